#pragma once
// Helpers shared by the test programs.
#include <windows.h>

#include <string>

#include "support/LogFile.h"
#include "support/Unique.h"

namespace testsupport {

// Sends the global log into a fresh temporary file for the lifetime of the
// object and gives back what was written, as the bytes the file holds.
class CapturedLog {
public:
    CapturedLog();
    ~CapturedLog();
    std::string Text() const;

private:
    HANDLE m_previous;
    HANDLE m_file;
    std::wstring m_path;
};

// A fresh, empty folder under the temporary folder, removed with its contents.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::wstring& Path() const { return m_path; }
    std::wstring operator/(const std::wstring& name) const { return m_path + L"\\" + name; }
    // Removes a folder tree that a test made or found.
    static void Remove(const std::wstring& path);

private:
    std::wstring m_path;
};

// The recording test double, copied into `folder` as `name` (a relative path),
// with its record file in the folder too.
class RecordedProgram {
public:
    RecordedProgram(const ScratchFolder& folder, const std::wstring& name);
    const std::wstring& path() const { return m_path; }
    // Every start so far: one "program<TAB>folder<TAB>command line" line each.
    std::string Recorded() const;

private:
    std::wstring m_path;
    std::wstring m_record;
};

// The temporary folder, with its trailing backslash.
std::wstring TempFolder();
bool PathExists(const std::wstring& path);
// A path of the Linux side as Wine's drive Z: sees it; Windows paths pass unchanged.
std::wstring WindowsPath(const std::wstring& path);
// Where a program started by the tests writes its log: its file name with
// ".log", in the temporary folder.
std::wstring LogPathOf(const std::wstring& program);
// Starts `"program" arguments` detached, as a deployment service starts an
// installer: without standard handles, so that it writes its log file.
// Gives back the process (empty when it could not start) and its id.
UniqueHandle StartDetached(const std::wstring& program, const std::wstring& arguments, DWORD* processId = nullptr);

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& text);
size_t CountOccurrences(const std::string& text, const std::string& part);
void WriteFileBytes(const std::wstring& path, const std::string& bytes);
std::string ReadFileBytes(const std::wstring& path);

}  // namespace testsupport
