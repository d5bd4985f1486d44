#include "framework/Application.h"

namespace {
CApplication* g_currentApplication = nullptr;
}

// The first application object constructed is the process's one; others (as
// tests make) never replace it.
CApplication::CApplication() {
    if (g_currentApplication == nullptr) g_currentApplication = this;
}

CApplication::~CApplication() {
    if (g_currentApplication == this) g_currentApplication = nullptr;
}

CApplication* CApplication::Current() { return g_currentApplication; }

HINSTANCE GetAppInstance() {
    const CApplication* app = CApplication::Current();
    return app != nullptr && app->m_hInstance != nullptr ? app->m_hInstance : ::GetModuleHandleW(nullptr);
}

HINSTANCE GetAppResources() { return GetAppInstance(); }
