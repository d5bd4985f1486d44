/*
 * Implements the helpers shared by the test programs: unique temporary names, log capture, scratch
 * folders, a recording program copied into place, detached process start, UTF-8 conversion and
 * whole-file reads and writes. CapturedLog swaps the global log file's handle for a fresh
 * temporary file and puts the previous handle back on destruction, so it must outlive the code
 * whose output it collects. CapturedLog and ScratchFolder both take their names from
 * UniqueTempName, so several of them in one process get distinct paths. ReadFileBytes opens with
 * full sharing, so it can read a log that is still open for writing.
 */
#include "tests/support/TestSupport.h"

#include <shellapi.h>

#include "support/TempFolder.h"
#include "support/Unique.h"

namespace testsupport {

namespace {
// The name is the temporary folder, the prefix, the process id, the tick count and a per-process
// counter. For example, prefix "scratch_" in process 4100 at tick 90000 on the third call gives
// "<temp>scratch_4100_90000_3". The counter keeps names apart when two are made within the same
// tick.
std::wstring UniqueTempName(const wchar_t* prefix) {
    static unsigned counter = 0;
    return TempFolder() + prefix + std::to_wstring(GetCurrentProcessId()) + L"_" +
           std::to_wstring(GetTickCount()) + L"_" + std::to_wstring(++counter);
}
}  // namespace

// m_previous is read in the initializer list, before the body replaces the global handle, so the
// destructor can restore it.
CapturedLog::CapturedLog() : m_previous(g_LogFile.m_hLog), m_path(UniqueTempName(L"captured_log_")) {
    // Shared read and write access lets Text() reopen the file by path while this handle is still
    // the one being written.
    m_file = CreateFileW(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    g_LogFile.m_hLog = m_file;
}

// The global handle is restored before this file is closed, so the global log never holds a closed
// handle.
CapturedLog::~CapturedLog() {
    g_LogFile.m_hLog = m_previous;
    CloseHandle(m_file);
    DeleteFileW(m_path.c_str());
}

std::string CapturedLog::Text() const { return ReadFileBytes(m_path); }

ScratchFolder::ScratchFolder() : m_path(UniqueTempName(L"scratch_")) { CreateDirectoryW(m_path.c_str(), nullptr); }

ScratchFolder::~ScratchFolder() { Remove(m_path); }

// SHFileOperationW needs pFrom to end with two null characters. The pushed null and the string's
// own terminator supply them. FOF_NO_UI deletes without asking, and the result is not checked.
void ScratchFolder::Remove(const std::wstring& path) {
    std::wstring from = path;
    from.push_back(L'\0');
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    SHFileOperationW(&op);
}

RecordedProgram::RecordedProgram(const ScratchFolder& folder, const std::wstring& name)
    : m_path(folder / name), m_record(folder / L"record.txt") {
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring source(module);
    // The recording program must sit beside the running test executable. Passing FALSE to
    // CopyFileW overwrites any earlier copy.
    source = source.substr(0, source.rfind(L'\\')) + L"\\recording_program.exe";
    CopyFileW(source.c_str(), m_path.c_str(), FALSE);
    // The copied program finds its record file through this variable, which programs started from
    // this process receive. A later RecordedProgram in the same process repoints it to its own
    // folder.
    SetEnvironmentVariableW(L"INST_RECORD_FILE", m_record.c_str());
}

std::string RecordedProgram::Recorded() const { return ReadFileBytes(m_record); }

std::wstring TempFolder() {
    wchar_t folder[MAX_PATH] = {};
    GetTempFolder(MAX_PATH, folder);
    return folder;
}

bool PathExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring WindowsPath(const std::wstring& path) {
    // Only paths that begin with a forward slash are rewritten: "/home/x" becomes "Z:\home\x".
    if (path.empty() || path[0] != L'/') return path;
    std::wstring windows = L"Z:" + path;
    for (wchar_t& c : windows)
        if (c == L'/') c = L'\\';
    return windows;
}

std::wstring LogPathOf(const std::wstring& program) {
    // If there is no backslash, find_last_of returns npos and npos + 1 wraps to 0, so the whole
    // name is kept. For example, "C:\fx\setup.exe" gives "<temp>setup.exe.log".
    return TempFolder() + program.substr(program.find_last_of(L'\\') + 1) + L".log";
}

UniqueHandle StartDetached(const std::wstring& program, const std::wstring& arguments, DWORD* processId) {
    // The program path is quoted so blanks in it do not split the command line. CreateProcessW may
    // write into the command-line buffer, which is why the mutable &commandLine[0] is passed.
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    // DETACHED_PROCESS, together with no inherited handles, starts the child without a console or
    // standard handles.
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr,
                        &startup, &started))
        return UniqueHandle();
    // The thread handle is wrapped only so that it is closed when the function returns.
    const UniqueHandle thread(started.hThread);
    if (processId != nullptr) *processId = started.dwProcessId;
    return UniqueHandle(started.hProcess);
}

std::wstring Widen(const std::string& utf8) {
    // With length -1 the count includes the terminating null: "abc" gives 4, the string is sized
    // 3, and the second call's null lands on the string's own terminator. Empty input counts 1, so
    // the conversion is skipped.
    const int chars = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring wide(chars > 0 ? chars - 1 : 0, L'\0');
    if (chars > 1) MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], chars);
    return wide;
}

std::string Narrow(const std::wstring& text) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(bytes > 0 ? bytes - 1 : 0, '\0');
    if (bytes > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], bytes, nullptr, nullptr);
    return out;
}

size_t CountOccurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    // The search resumes after each match, so overlapping matches are not counted: "aaa" holds
    // "aa" once.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    // CREATE_ALWAYS replaces any existing file. Share mode 0 keeps others out while it is written.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::string ReadFileBytes(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    // A missing or unopenable file reads as empty, so callers cannot tell it apart from an empty
    // file.
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

}  // namespace testsupport
