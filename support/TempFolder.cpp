/*
 * Finds the temporary folder, using GetTempPath2W when kernel32 exports it, and derives a fresh
 * folder name from a unique temporary file name.
 */
#include "support/TempFolder.h"

#include <cwchar>

#include "support/LogFile.h"
#include "support/TextBuffer.h"

DWORD GetTempFolder(DWORD capacity, wchar_t* buffer) {
    using GetTempPath2Fn = DWORD(WINAPI*)(DWORD, LPWSTR);
    // A function-local static, so the lookup runs once on the first call and later calls reuse it.
    static const auto getTempPath2 = reinterpret_cast<GetTempPath2Fn>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetTempPath2W")));
    return getTempPath2 != nullptr ? getTempPath2(capacity, buffer) : ::GetTempPathW(capacity, buffer);
}

int ChooseTempFolderName(const wchar_t* prefix, wchar_t (&name)[kPathChars]) {
    wchar_t tempFolder[kPathChars] = {};
    if (GetTempFolder(kPathChars, tempFolder) == 0) return ERROR_PATH_NOT_FOUND;

    // A unique value of 0 makes the system choose a number and create the empty file, which keeps
    // the name taken.
    if (::GetTempFileNameW(tempFolder, prefix, 0, name) == 0) {
        g_LogFile.WriteErrorLog(::GetLastError(), L"Get Temp File Name fail!!");
        TextFormat(name, L"%s\\%s000", tempFolder, prefix);
    }
    wchar_t* const lastSlash = wcsrchr(name, L'\\');
    // The dot is searched for after the last backslash, so a dot in a folder name is never cut;
    // for example C:\Temp\QS31A2F.tmp becomes C:\Temp\QS31A2F.
    wchar_t* const lastDot = wcsrchr(lastSlash != nullptr ? lastSlash : name, L'.');
    if (lastDot != nullptr) *lastDot = L'\0';
    const size_t length = wcslen(name);
    if (length > 0 && name[length - 1] == L'\\') name[length - 1] = L'\0';
    return 0;
}
