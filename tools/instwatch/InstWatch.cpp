// instwatch: tries an installer the way a deployment tool runs it. Serves a
// fresh progress pipe, starts `<installer> /S /Q<pipe> [extra switches]`,
// prints every progress message as it arrives and ends with the installer's
// exit code.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/Unique.h"
#include "tools/instwatch/ProgressPipeServer.h"

namespace {

void PrintLine(const std::wstring& text) {
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(bytes > 0 ? bytes - 1 : 0, '\0');
    if (bytes > 1) ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &utf8[0], bytes, nullptr, nullptr);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::wstring Quoted(const std::wstring& argument) {
    return argument.find_first_of(L" \t\"") == std::wstring::npos ? argument : L"\"" + argument + L"\"";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fputs("usage: instwatch <installer.exe> [extra switches]\n", stderr);
        return 2;
    }
    ProgressPipeServer server;
    if (!server.valid()) {
        std::fprintf(stderr, "instwatch: cannot create the progress pipe (error %lu)\n", ::GetLastError());
        return 2;
    }

    std::wstring commandLine = Quoted(argv[1]) + L" /S /Q" + server.name();
    for (int i = 2; i < argc; ++i) commandLine += L" " + std::wstring(argv[i]);

    // Started detached, as a deployment service starts it: the installer then
    // has no standard-error handle and writes its log file.
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(argv[1], &commandLine[0], nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr,
                          &startup, &started)) {
        std::fprintf(stderr, "instwatch: cannot start the installer (error %lu)\n", ::GetLastError());
        return 2;
    }
    const UniqueHandle process(started.hProcess);
    const UniqueHandle thread(started.hThread);

    if (server.WaitForClient(process.get())) {
        std::vector<std::wstring> messages;
        bool open = true;
        while (open) {
            open = server.ReadMessages(messages);
            for (const std::wstring& message : messages) PrintLine(message);
            messages.clear();
        }
    }

    ::WaitForSingleObject(process.get(), INFINITE);
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.get(), &exitCode);
    return static_cast<int>(exitCode);
}
