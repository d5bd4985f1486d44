#include "vk7zip/VK7Zip.h"

#include "support/LastError.h"
#include "support/TextBuffer.h"
#include "support/Unique.h"

namespace {

constexpr size_t kCommandLineChars = 4096;

}  // namespace

extern "C" int WINAPI VK7Zip_Extract(const wchar_t* extractorPath, const wchar_t* parameters) {
    try {
        if (TextIsEmpty(extractorPath) || parameters == nullptr) return ERROR_INVALID_PARAMETER;

        // The extractor finds its codec library beside itself, so it runs in
        // its own folder.
        wchar_t workingFolder[kPathChars] = {};
        TextCopy(workingFolder, extractorPath);
        wchar_t* lastSlash = wcsrchr(workingFolder, L'\\');
        if (lastSlash == nullptr) return ERROR_INVALID_PARAMETER;
        *lastSlash = L'\0';

        // CreateProcessW may write into the command line, and a text cut
        // short would hand the extractor other paths than the caller named.
        wchar_t commandLine[kCommandLineChars] = {};
        if (!TextFormat(commandLine, L"\"%s\" %s", extractorPath, parameters)) return ERROR_FILENAME_EXCED_RANGE;

        // No console at all rather than a hidden one: creating a console costs
        // more than a small extraction (a console host process under Wine),
        // and an extractor that asked for input would wait on it forever.
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process{};
        if (!::CreateProcessW(extractorPath, commandLine, nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                              workingFolder, &startup, &process))
            return LastErrorOr(ERROR_INVALID_FUNCTION);
        const UniqueHandle processHandle(process.hProcess);
        const UniqueHandle threadHandle(process.hThread);

        if (::WaitForSingleObject(processHandle.get(), INFINITE) != WAIT_OBJECT_0)
            return LastErrorOr(ERROR_INVALID_FUNCTION);
        DWORD exitCode = 0;
        if (!::GetExitCodeProcess(processHandle.get(), &exitCode)) return LastErrorOr(ERROR_INVALID_FUNCTION);
        return static_cast<int>(exitCode);
    } catch (...) {
        return ERROR_INVALID_FUNCTION;
    }
}
