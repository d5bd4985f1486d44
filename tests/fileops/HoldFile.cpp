// Test helper: holds a file open with the share mode it is given until told to
// quit, so the file operations meet a file that another process has in use.
// Usage: hold_file <path or -> <share mode> <ready event> <quit event>
#include <windows.h>

#include <cwchar>

#include "support/Unique.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) return 87;
    const DWORD share = static_cast<DWORD>(wcstoul(argv[2], nullptr, 0));
    UniqueHandle file;
    if (wcscmp(argv[1], L"-") != 0) {
        file.reset(CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) return static_cast<int>(GetLastError());
    }
    UniqueHandle ready(OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[3]));
    UniqueHandle quit(OpenEventW(SYNCHRONIZE, FALSE, argv[4]));
    if (!ready.valid() || !quit.valid()) return 2;
    SetEvent(ready.get());
    return WaitForSingleObject(quit.get(), 60000) == WAIT_OBJECT_0 ? 0 : 1;
}
