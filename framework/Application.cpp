/*
 * Gives the stored instance, or the executable's own module handle when none has been stored yet.
 */
#include "framework/Application.h"

HINSTANCE GetAppInstance() {
    const HINSTANCE instance = TheApplication().m_hInstance;
    return instance != nullptr ? instance : ::GetModuleHandleW(nullptr);
}

HINSTANCE GetAppResources() { return GetAppInstance(); }
