/*
 * End-to-end tests that run fixture installers through the deployment harness. They check the exit
 * code, the progress messages, the programs the recording double saw started, the log lines and
 * what stays on disk. Some tests serve the pipe themselves from the main thread while the
 * installer runs on another, so they control its timing: a busy single instance, or a server that
 * leaves after the first message. The last test runs instwatch.exe with its output sent to a file
 * and compares what it printed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "support/Unique.h"
#include "tests/deploy/DeploymentHarness.h"
#include "tests/support/TestSupport.h"

using namespace deploytest;

namespace {

// The three progress messages a full run is expected to send, in this order.
const std::vector<std::wstring> kThreeMessages = {L"INDEX:1;COMPONENT_NAME:Apply Policy;STATUS:2", L"STATUS:0",
                                                  L"STATUS:255"};

// The work folder the installer logged, or empty if it logged none.
std::wstring WorkFolderOf(const RunResult& run) { return Widen(LoggedValue(run.log, "Temparary Directory Path : ")); }

// Counts the cleaned log lines that equal the message exactly, not lines that merely contain it.
size_t CountLines(const RunResult& run, const std::string& message) {
    const std::vector<std::string> lines = LogMessages(run.log);
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), message));
}

std::wstring CurrentFolder() {
    wchar_t folder[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, folder);
    return folder;
}

// A single-instance pipe server under the test's own control.
UniqueHandle CreateServerPipe(const std::wstring& name) {
    // A maximum of one instance means a second client cannot connect while another holds the pipe.
    // Byte mode delivers the installer's writes as raw bytes.
    return UniqueHandle(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT,
                                           1, 4096, 65536, 0, nullptr));
}

std::wstring UniquePipeName(const wchar_t* tag) {
    // The process id and tick count keep the name apart from other tests and runs.
    return std::wstring(L"\\\\.\\pipe\\deploy-test-") + tag + L"-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
           std::to_wstring(::GetTickCount64());
}

}  // namespace

TEST(Deployment, StartupLogsTheBannerAndTheSwitches) {
    // The plain program carries no payload: the run stops at the extraction.
    const RunResult run = RunInstaller(FixturePath(L"Inst.exe"), L"/S /Qpipe");
    // The fixture has no payload resource, so the run ends with that lookup error.
    EXPECT_EQ(static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND), run.exitCode);
    // The banner must open the log at offset 0.
    EXPECT_EQ(0u, run.log.find("////////////////////////////////////////////////////////////\r\n")) << run.log;
    EXPECT_NE(std::string::npos, run.log.find("//          Quorvin Setup 3             //\r\n"));
    const std::vector<std::string> lines = LogMessages(run.log);
    ASSERT_FALSE(lines.empty());
    // The first message of the log is the command line's switches.
    EXPECT_EQ("Parameter : /S /Qpipe", lines[0]);
    EXPECT_NE(std::string::npos, run.log.find("]  <<Extract>> Parameter : /S /Qpipe\r\n"));
    // Only one message about a missing TYPE property is expected.
    EXPECT_EQ(1u, CountLines(run, "Fail to get GetPropertyData(TYPE]"));
}

TEST(Deployment, FullRunReportsThreeMessagesInstallsAndCleansUp) {
    const std::wstring installer = FixturePath(L"deploy-basic.exe");
    const RunResult run = RunWithPipe(installer);

    EXPECT_EQ(0u, run.exitCode);
    EXPECT_EQ(kThreeMessages, run.messages);

    const std::wstring work = WorkFolderOf(run);
    ASSERT_FALSE(work.empty()) << run.log;
    ASSERT_EQ(1u, run.runs.size()) << run.log;
    const std::wstring pipe = Widen(LoggedValue(run.log, "Pipe Name : "));
    EXPECT_EQ(L"Setup.exe", run.runs[0].program);
    // The command line is the quoted Setup.exe path in the work folder, then "/s /Z", then "/S /Q"
    // followed by the installer's own pipe name. The folder it runs in is the test's current
    // folder.
    EXPECT_EQ(L"\"" + work + L"\\Setup.exe\" /s /Z /S /Q" + pipe, run.runs[0].commandLine);
    EXPECT_EQ(CurrentFolder(), run.runs[0].folder);

    EXPECT_FALSE(PathExists(work)) << "the work folder is deleted";
    // The work folder goes, but the ".tmp" file that reserved its unique name stays.
    EXPECT_TRUE(PathExists(work + L".tmp")) << "the placeholder of the unique name stays";

    const std::vector<std::string> lines = LogMessages(run.log);
    const std::string commandLine = "Command : " + testsupport::Narrow(work) + "\\Setup.exe";
    const auto command = std::find(lines.begin(), lines.end(), commandLine);
    ASSERT_NE(lines.end(), command) << run.log;
    // The Parameter line must come directly after its Command line.
    EXPECT_EQ("Parameter : /s /Z /S /Q" + testsupport::Narrow(pipe), *(command + 1));
    // The last status message is written once.
    EXPECT_EQ(1u, CountLines(run, "Write File : [STATUS:255] !!"));
}

TEST(Deployment, ChoosesTheInstallCommandForThisWindows) {
    struct Case {
        const wchar_t* installer;
        const wchar_t* program;
        const wchar_t* parameters;
        bool commandFallbackLogged;
        bool parameterFallbackLogged;
    };
    // The tests run a 64-bit process, which always runs on 64-bit Windows.
    const Case cases[] = {
        {L"deploy-platform.exe", L"Setup64.exe", L"/p64 /Z /S /Q", false, false},
        {L"deploy-fallback.exe", L"Setup.exe", L"/p /Z /S /Q", false, false},
        {L"deploy-defaults.exe", L"Setup.exe", L"/Z /S /Q", true, true},
    };
    // Each case needs its own run, because the fixture decides which program and parameters are
    // used.
    for (const Case& c : cases) {
        const RunResult run = RunWithPipe(FixturePath(c.installer));
        const std::wstring pipe = Widen(LoggedValue(run.log, "Pipe Name : "));
        ASSERT_EQ(1u, run.runs.size()) << run.log;
        EXPECT_EQ(c.program, run.runs[0].program) << c.installer;
        // The parameters end with "/Q" and the pipe name follows it directly, as in the full run.
        EXPECT_EQ(L"\"" + WorkFolderOf(run) + L"\\" + c.program + L"\" " + c.parameters + pipe, run.runs[0].commandLine);
        // Only the defaults fixture falls back, and it logs each fallback once.
        EXPECT_EQ(c.commandFallbackLogged ? 1u : 0u, CountLines(run, "Get Command Fail!!")) << c.installer;
        EXPECT_EQ(c.parameterFallbackLogged ? 1u : 0u, CountLines(run, "Get Parameter Fail!!")) << c.installer;
        EXPECT_EQ(kThreeMessages, run.messages) << c.installer;
    }
}

TEST(Deployment, WithoutAUsablePipeStillInstalls) {
    struct Case {
        const wchar_t* installer;
        const wchar_t* switches;
        const char* expectedLine;
    };
    const Case cases[] = {
        {L"deploy-qs3.exe", nullptr, "NOT Create PiPe !! cuz Installation Type is (QS3)"},
        {L"deploy-notype.exe", nullptr, "Fail to get GetPropertyData(TYPE]"},
        {L"deploy-basic.exe", L"/S", "Invalid Parameter !!!"},
        {L"deploy-basic.exe", L"/S /Q\\\\.\\pipe\\nobody-serves-this", "Could not open pipe !!"},
    };
    for (const Case& c : cases) {
        // A case without switches uses a served pipe, so the fixture's type property decides the
        // outcome. A case with switches gets no server, so a bad or dead pipe name decides it.
        const RunResult run =
            c.switches != nullptr ? RunInstaller(FixturePath(c.installer), c.switches) : RunWithPipe(FixturePath(c.installer));
        EXPECT_TRUE(run.messages.empty()) << c.installer;
        EXPECT_EQ(1u, CountLines(run, c.expectedLine)) << run.log;
        // With no pipe, each of the three messages fails once in WritePipeData, yet the install
        // program still runs.
        EXPECT_EQ(3u, CountLines(run, "Invalid Parameter in WritePipeData !!  ")) << run.log;
        ASSERT_EQ(1u, run.runs.size()) << run.log;
        EXPECT_EQ(L"Setup.exe", run.runs[0].program);
        EXPECT_FALSE(PathExists(WorkFolderOf(run)));
    }
    const RunResult noType = RunWithPipe(FixturePath(L"deploy-notype.exe"));
    // In the fixture without a type, the pipe name is never logged.
    EXPECT_EQ(std::string::npos, noType.log.find("Pipe Name :")) << "the pipe name is logged only after the type";
}

TEST(Deployment, WaitsForABusyPipeToFreeUp) {
    const std::wstring name = UniquePipeName(L"busy");
    const UniqueHandle server = CreateServerPipe(name);
    ASSERT_TRUE(server.valid());
    // Another client holds the only instance when the installer starts.
    UniqueHandle occupant(::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(occupant.valid());
    ::ConnectNamedPipe(server.get(), nullptr);

    RunResult run;
    std::thread installer([&] { run = RunInstaller(FixturePath(L"deploy-basic.exe"), L"/S /Q" + name); });
    ::Sleep(1500);
    // Closing the occupant and disconnecting frees the instance for the installer's retry.
    occupant.reset();
    ::DisconnectNamedPipe(server.get());
    // ERROR_PIPE_CONNECTED means the installer connected before this call. ERROR_NO_DATA means it
    // connected and already closed its end. Either way the data can still be read.
    if (!::ConnectNamedPipe(server.get(), nullptr)) {
        const DWORD error = ::GetLastError();
        ASSERT_TRUE(error == ERROR_PIPE_CONNECTED || error == ERROR_NO_DATA) << error;
    }
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(server.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    installer.join();

    EXPECT_EQ(0u, CountLines(run, "Could not open pipe !!")) << run.log;
    // Each message is sent as UTF-16 text followed by its null character.
    const std::wstring expected = std::wstring(L"INDEX:1;COMPONENT_NAME:Apply Policy;STATUS:2") + L'\0' + L"STATUS:0" +
                                  L'\0' + L"STATUS:255" + L'\0';
    // For the same bytes, the sizes must match in bytes, not characters.
    ASSERT_EQ(expected.size() * sizeof(wchar_t), bytes.size());
    EXPECT_EQ(0, memcmp(expected.data(), bytes.data(), bytes.size())) << "exactly the three messages, byte for byte";
    EXPECT_EQ(1u, run.runs.size());
}

TEST(Deployment, ServerThatLeavesEarlyDoesNotStopTheRun) {
    const std::wstring name = UniquePipeName(L"leaves");
    UniqueHandle server = CreateServerPipe(name);
    ASSERT_TRUE(server.valid());
    RunResult run;
    std::thread installer([&] { run = RunInstaller(FixturePath(L"deploy-basic.exe"), L"/S /Q" + name); });
    ::ConnectNamedPipe(server.get(), nullptr);
    char buffer[90];
    DWORD read = 0;
    // The first message is 44 characters and its null: 90 bytes.
    std::string first;
    // Reads exactly the 90 bytes of the first message, in several pieces if need be, and nothing
    // of the next one.
    while (first.size() < 90 && ::ReadFile(server.get(), buffer, static_cast<DWORD>(90 - first.size()), &read, nullptr))
        first.append(buffer, read);
    // Closing the server breaks the pipe, so the installer's two remaining writes fail.
    server.reset();
    installer.join();

    EXPECT_EQ(90u, first.size());
    // Each failed write is logged once, and the run carries on to the install program and the
    // cleanup.
    EXPECT_EQ(1u, CountLines(run, "Fail to write file : [STATUS:0] !!")) << run.log;
    EXPECT_EQ(1u, CountLines(run, "Fail to write file : [STATUS:255] !!")) << run.log;
    EXPECT_EQ(1u, run.runs.size());
    EXPECT_FALSE(PathExists(WorkFolderOf(run)));
}

TEST(Deployment, TargetFolderOnlyExtracts) {
    testsupport::ScratchFolder scratch;
    const std::wstring target = scratch / L"unpacked";
    // /T with a quoted folder asks for extraction into that folder only.
    const RunResult run = RunWithPipe(FixturePath(L"deploy-basic.exe"), L"/T\"" + target + L"\"");
    EXPECT_EQ(0u, run.exitCode);
    EXPECT_TRUE(run.messages.empty());
    EXPECT_TRUE(run.runs.empty());
    EXPECT_TRUE(PathExists(target + L"\\Setup.exe"));
    EXPECT_TRUE(PathExists(target + L"\\data\\readme.txt"));
    // The pipe is opened, but nothing is written to it, because no install runs.
    EXPECT_NE(std::string::npos, run.log.find("Pipe Name : ")) << "the pipe was opened";
    EXPECT_EQ(std::string::npos, run.log.find("Write File")) << run.log;
}

TEST(Deployment, DamagedPackageIsNotInstalledAndFailsTheRun) {
    const RunResult run = RunWithPipe(FixturePath(L"deploy-damaged.exe"));
    // A damaged package must give a non-zero exit code.
    EXPECT_NE(0u, run.exitCode) << "a deployment system must not record a success";
    EXPECT_TRUE(run.messages.empty());
    EXPECT_TRUE(run.runs.empty());
    const std::wstring work = WorkFolderOf(run);
    ASSERT_FALSE(work.empty());
    EXPECT_TRUE(PathExists(work)) << "the work folder stays for inspection";
    // The test removes the work folder itself, because the installer leaves it behind.
    testsupport::ScratchFolder::Remove(work);
}

TEST(Deployment, MissingInstallProgramIsLoggedAndReported) {
    const RunResult run = RunWithPipe(FixturePath(L"deploy-missing.exe"));
    // A missing install program still gives exit code 0 and all three messages.
    EXPECT_EQ(0u, run.exitCode);
    EXPECT_EQ(kThreeMessages, run.messages);
    EXPECT_TRUE(run.runs.empty());
    // The log names the full missing path in brackets.
    EXPECT_EQ(1u, CountLines(run, "[" + testsupport::Narrow(WorkFolderOf(run)) + "\\NotThere.exe] file not found!!"))
        << run.log;
}

TEST(InstWatch, PrintsEveryMessageAndReturnsTheInstallersExitCode) {
    struct Case {
        const wchar_t* installer;
        bool succeeds;
    };
    // The basic fixture should succeed and the damaged one should fail.
    for (const Case c : {Case{L"deploy-basic.exe", true}, Case{L"deploy-damaged.exe", false}}) {
        testsupport::ScratchFolder scratch;
        const std::wstring outputPath = scratch / L"out.txt";
        // The handle is inheritable, and CreateProcessW passes TRUE for inheritance, so instwatch
        // writes into this file.
        SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
        UniqueHandle output(::CreateFileW(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = output.get();
        startup.hStdError = output.get();
        PROCESS_INFORMATION started{};
        std::wstring commandLine = L"instwatch.exe \"" + FixturePath(c.installer) + L"\"";
        const std::wstring program = FixturePath(L"instwatch.exe");
        ASSERT_TRUE(::CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                     &startup, &started));
        const UniqueHandle process(started.hProcess);
        const UniqueHandle thread(started.hThread);
        ::WaitForSingleObject(process.get(), INFINITE);
        DWORD exitCode = 0;
        ::GetExitCodeProcess(process.get(), &exitCode);
        // Closing the test's handle before reading ends its use of the file.
        output.reset();

        const std::string printed = testsupport::ReadFileBytes(outputPath);
        if (c.succeeds) {
            EXPECT_EQ(0u, exitCode);
            // instwatch prints each message on its own CRLF line.
            EXPECT_EQ("INDEX:1;COMPONENT_NAME:Apply Policy;STATUS:2\r\nSTATUS:0\r\nSTATUS:255\r\n", printed);
        } else {
            EXPECT_NE(0u, exitCode);
            // A failed install prints nothing.
            EXPECT_EQ("", printed);
        }
    }
}
