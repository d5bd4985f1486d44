// Test double for the programs the installer starts (an install program,
// setup.exe, the printer and scanner installer tools). It appends one line to
// the file named by INST_RECORD_FILE: its own file name, its working folder and
// its whole command line, tab-separated, UTF-8, and exits with the code given
// in INST_RECORD_EXIT_CODE (0 when unset).
#include <windows.h>

#include <cwchar>
#include <cstdlib>
#include <string>

int wmain() {
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    const wchar_t* fileName = wcsrchr(module, L'\\') != nullptr ? wcsrchr(module, L'\\') + 1 : module;
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);

    const std::wstring line = std::wstring(fileName) + L"\t" + folder + L"\t" + GetCommandLineW() + L"\r\n";
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(bytes, '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, &utf8[0], bytes, nullptr, nullptr);

    wchar_t recordPath[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"INST_RECORD_FILE", recordPath, MAX_PATH) > 0) {
        HANDLE file = CreateFileW(recordPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size() - 1), &written, nullptr);
        CloseHandle(file);
    }

    wchar_t exitCode[32] = {};
    if (GetEnvironmentVariableW(L"INST_RECORD_EXIT_CODE", exitCode, 32) > 0) return _wtoi(exitCode);
    return 0;
}
