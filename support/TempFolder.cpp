#include "support/TempFolder.h"

DWORD GetTempFolder(DWORD capacity, wchar_t* buffer) {
    using GetTempPath2Fn = DWORD(WINAPI*)(DWORD, LPWSTR);
    static const auto getTempPath2 = reinterpret_cast<GetTempPath2Fn>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetTempPath2W")));
    return getTempPath2 != nullptr ? getTempPath2(capacity, buffer) : ::GetTempPathW(capacity, buffer);
}
