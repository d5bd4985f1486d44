#pragma once
#include <windows.h>

// The process's application object. Exactly one exists, as a global of the
// program; the entry point hands it the instance and the command line and
// calls InitInstance once. The process ends when InitInstance returns, with
// m_nExitCode as its exit code.
class CApplication {
public:
    CApplication() = default;
    virtual ~CApplication() = default;
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    virtual BOOL InitInstance() = 0;

    HINSTANCE m_hInstance = nullptr;
    // The command line after the program's own path and the blanks behind it.
    const wchar_t* m_lpCmdLine = L"";
    HWND m_hMainWnd = nullptr;
    int m_nExitCode = 0;
};

// Defined by the program: its one application object. The entry point reaches
// the program through it, which also makes the linker keep the program's code.
CApplication& TheApplication();

// The module whose resources the program reads: the executable itself.
HINSTANCE GetAppInstance();
HINSTANCE GetAppResources();
