/*
 * Works out once, at construction, whether the process runs on 64-bit Windows. It looks up
 * IsWow64Process in Kernel32, passes it with the process's pointer size to RunsOn64BitWindows, and
 * keeps the answer in m_bIsWow64.
 */
#include "support/Wow64.h"

#include "support/SystemLibrary.h"

CWow64::CWow64() : m_hKernel32(LoadSystemLibrary(L"Kernel32.dll")) {
    m_pfnIsWow64Process = GetLibraryFunction<IsWow64ProcessFn>(m_hKernel32.get(), "IsWow64Process");
    m_bIsWow64 = RunsOn64BitWindows(sizeof(void*) == 8, m_pfnIsWow64Process, ::GetCurrentProcess());
}

bool CWow64::RunsOn64BitWindows(bool processIs64Bit, IsWow64ProcessFn isWow64Process, HANDLE process) {
    if (processIs64Bit) return true;
    if (isWow64Process == nullptr) return false;
    BOOL wow64 = FALSE;
    return isWow64Process(process, &wow64) && wow64;
}

CWow64& QS3_Wow64() { return g_Wow64; }
