/*
 * Runs fixture installers as child processes and gathers what they leave: the exit code, the
 * recording double's records, the installer's log and, for pipe runs, the progress messages. Both
 * run functions start through StartRecorded and end through Finish, which waits for the process to
 * exit before reading any file. LogMessages and LoggedValue pick text back out of a log for the
 * tests.
 */
#include "tests/deploy/DeploymentHarness.h"

#include <sstream>

#include "support/Unique.h"
#include "tests/support/TestSupport.h"
#include "tools/instwatch/ProgressPipeServer.h"

namespace deploytest {

using testsupport::LogPathOf;
using testsupport::TempFolder;
using testsupport::Widen;

namespace {

std::wstring RecordFilePath() { return TempFolder() + L"deploy_tests_record.txt"; }

// Each record line is "program TAB folder TAB command line". A line with fewer than two tabs is
// skipped, and any further tabs stay in the command line.
std::vector<RecordedRun> ReadRecordedRuns() {
    std::vector<RecordedRun> runs;
    std::istringstream lines(testsupport::ReadFileBytes(RecordFilePath()));
    std::string line;
    while (std::getline(lines, line)) {
        // Drops the carriage return of CRLF line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t firstTab = line.find('\t');
        const size_t secondTab = line.find('\t', firstTab + 1);
        if (firstTab == std::string::npos || secondTab == std::string::npos) continue;
        runs.push_back({Widen(line.substr(0, firstTab)), Widen(line.substr(firstTab + 1, secondTab - firstTab - 1)),
                        Widen(line.substr(secondTab + 1))});
    }
    return runs;
}

// Deleting the old record file means the records read later can come only from this run. The
// double finds the file through INST_RECORD_FILE, which the child inherits.
UniqueHandle StartRecorded(const std::wstring& installer, const std::wstring& switches) {
    ::DeleteFileW(RecordFilePath().c_str());
    ::SetEnvironmentVariableW(L"INST_RECORD_FILE", RecordFilePath().c_str());
    return testsupport::StartDetached(installer, switches);
}

// Waiting for the exit first ensures the installer is done with its record and log files before
// they are read.
void Finish(const std::wstring& installer, HANDLE process, RunResult& result) {
    ::WaitForSingleObject(process, INFINITE);
    ::GetExitCodeProcess(process, &result.exitCode);
    result.runs = ReadRecordedRuns();
    result.log = testsupport::ReadFileBytes(LogPathOf(installer));
}

}  // namespace

std::wstring FixturePath(const std::wstring& name) {
    wchar_t module[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring folder(module);
    // Cuts the executable's name off its path, leaving its folder; the fixtures sit in the deploy
    // folder beside that folder's parent.
    folder.erase(folder.rfind(L'\\'));
    return folder + L"\\..\\deploy\\" + name;
}


RunResult RunInstaller(const std::wstring& installer, const std::wstring& switches) {
    RunResult result;
    const UniqueHandle process = StartRecorded(installer, switches);
    if (!process.valid()) {
        // The DWORD form of -1 marks a run that never started; runs and log stay empty.
        result.exitCode = static_cast<DWORD>(-1);
        return result;
    }
    Finish(installer, process.get(), result);
    return result;
}

RunResult RunWithPipe(const std::wstring& installer, const std::wstring& extraSwitches) {
    RunResult result;
    ProgressPipeServer server;
    // The pipe name follows /Q with no space, as the installer expects.
    std::wstring switches = L"/S /Q" + server.name();
    if (!extraSwitches.empty()) switches += L" " + extraSwitches;
    const UniqueHandle process = StartRecorded(installer, switches);
    if (!process.valid()) {
        result.exitCode = static_cast<DWORD>(-1);
        return result;
    }
    // If no client ever connects, no messages are read and the run goes straight to Finish.
    // Otherwise messages are read until ReadMessages returns false.
    if (server.WaitForClient(process.get()))
        while (server.ReadMessages(result.messages)) {
        }
    Finish(installer, process.get(), result);
    return result;
}

std::vector<std::string> LogMessages(const std::string& log) {
    std::vector<std::string> messages;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // "[HH:mm:ss]  " then, for WriteLog lines, "<<Extract>> ".
        if (line.size() < 12 || line[0] != '[' || line[9] != ']') continue;
        // Offset 12 skips the ten characters of "[HH:mm:ss]" and the two spaces. Lines that fail
        // the check above, such as the banner, are dropped.
        std::string message = line.substr(12);
        // An rfind at position 0 only tests for the prefix.
        if (message.rfind("<<Extract>> ", 0) == 0) message.erase(0, 12);
        messages.push_back(message);
    }
    return messages;
}

std::string LoggedValue(const std::string& log, const std::string& prefix) {
    const size_t start = log.find(prefix + "[");
    if (start == std::string::npos) return std::string();
    const size_t valueStart = start + prefix.size() + 1;
    // For the prefix "Pipe Name : " and the log text "Pipe Name : [abc]", this returns "abc". If
    // no ']' follows, find gives npos and substr takes the rest of the log.
    return log.substr(valueStart, log.find(']', valueStart) - valueStart);
}

}  // namespace deploytest
