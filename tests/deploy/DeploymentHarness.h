#pragma once
// Runs a built installer the way a deployment tool does and collects what it
// left behind: the progress messages, the programs it started, its log.
#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace deploytest {

using testsupport::PathExists;
using testsupport::Widen;

// One program start recorded by the recording test double.
struct RecordedRun {
    std::wstring program;
    std::wstring folder;
    std::wstring commandLine;
};

struct RunResult {
    DWORD exitCode = 0;
    std::vector<std::wstring> messages;
    std::vector<RecordedRun> runs;
    std::string log;
};

// Folder that holds the fixture installers and test programs.
std::wstring FixturePath(const std::wstring& name);
// Starts `installer switches` detached (no standard handles, so it writes its
// log file), with the recording double's output going to a fresh file, and
// waits for it.
RunResult RunInstaller(const std::wstring& installer, const std::wstring& switches);

// Serves a fresh pipe, starts `installer /S /Q<pipe> extraSwitches` and reads
// every message until the installer closes its end.
RunResult RunWithPipe(const std::wstring& installer, const std::wstring& extraSwitches = L"");

// Log lines with their time stamps and module tags removed, in order.
std::vector<std::string> LogMessages(const std::string& log);
// The value logged in "<prefix>[value]" (first occurrence), or empty.
std::string LoggedValue(const std::string& log, const std::string& prefix);

}  // namespace deploytest
