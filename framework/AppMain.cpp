/*
 * Entry point: it gives the single application object its instance and command line, runs
 * InitInstance, and exits with m_nExitCode rather than InitInstance's return value.
 */
#include "framework/Application.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    CApplication& app = TheApplication();
    app.m_hInstance = instance;
    app.m_lpCmdLine = commandLine != nullptr ? commandLine : L"";
    app.InitInstance();
    return app.m_nExitCode;
}
