#pragma once
#include <windows.h>

#include "support/Unique.h"

// Tells whether the process runs on 64-bit Windows.
class CWow64 {
public:
    using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);

    CWow64();
    virtual ~CWow64() = default;

    // A 64-bit process always runs on 64-bit Windows; a 32-bit one does when
    // the system has IsWow64Process and it answers TRUE.
    static bool RunsOn64BitWindows(bool processIs64Bit, IsWow64ProcessFn isWow64Process, HANDLE process);

    UniqueModule m_hKernel32;
    IsWow64ProcessFn m_pfnIsWow64Process = nullptr;
    bool m_bIsWow64 = false;
};

extern CWow64 g_Wow64;

// The program's one instance, exported for the package's own components.
__declspec(dllexport) CWow64& QS3_Wow64();
