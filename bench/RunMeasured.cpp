// Runs one command line without standard handles (as a deployment tool starts
// an installer, so that it writes its log file), waits for it, and prints
// "<milliseconds> <peak working set bytes> <peak private bytes> <exit code>".
// The counters are read while the child runs: Wine reports none for a process
// that has ended.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        fwprintf(stderr, L"usage: RunMeasured <program> [arguments...]\n");
        return 2;
    }
    std::wstring commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += L' ';
        commandLine += argv[i];
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr,
                        &startup, &process)) {
        fwprintf(stderr, L"cannot start: %lu\n", GetLastError());
        return 2;
    }
    SIZE_T peakWorkingSet = 0;
    SIZE_T peakPrivate = 0;
    do {
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof(counters);
        if (GetProcessMemoryInfo(process.hProcess, &counters, sizeof(counters))) {
            if (counters.PeakWorkingSetSize > peakWorkingSet) peakWorkingSet = counters.PeakWorkingSetSize;
            if (counters.PeakPagefileUsage > peakPrivate) peakPrivate = counters.PeakPagefileUsage;
        }
    } while (WaitForSingleObject(process.hProcess, 5) == WAIT_TIMEOUT);
    QueryPerformanceCounter(&end);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    wprintf(L"%.1f %llu %llu %lu\n", (end.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart,
            static_cast<unsigned long long>(peakWorkingSet), static_cast<unsigned long long>(peakPrivate), exitCode);
    return 0;
}
