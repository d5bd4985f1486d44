/*
 * Tests that an INF-driven package runs the right installer tool for each of its components and
 * logs why it skips others. Recorded keeps only the program and command line of each recorded run.
 * operator== and PrintTo let gtest compare those pairs and print them on failure. Logged looks for
 * an exact cleaned log line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/deploy/DeploymentHarness.h"
#include "tests/support/TestSupport.h"

using namespace deploytest;

namespace {

struct ExpectedRun {
    std::wstring program;
    std::wstring commandLine;
};

std::vector<ExpectedRun> Recorded(const RunResult& run) {
    std::vector<ExpectedRun> runs;
    for (const RecordedRun& recorded : run.runs) runs.push_back({recorded.program, recorded.commandLine});
    return runs;
}

// gtest compares vectors of ExpectedRun with this operator.
bool operator==(const ExpectedRun& a, const ExpectedRun& b) {
    return a.program == b.program && a.commandLine == b.commandLine;
}

// gtest uses this to print an ExpectedRun when a comparison fails.
void PrintTo(const ExpectedRun& run, std::ostream* out) {
    *out << testsupport::Narrow(run.program) << ": " << testsupport::Narrow(run.commandLine);
}

bool Logged(const RunResult& run, const std::string& message) {
    for (const std::string& line : LogMessages(run.log))
        if (line == message) return true;
    return false;
}

}  // namespace

TEST(InfPackage, InstallsEachComponentWithItsInstallerTool) {
    const RunResult run = RunWithPipe(FixturePath(L"inf-network.exe"));
    // w is the work folder in wide form, for command lines. n is the narrow form, for log lines.
    const std::wstring w = Widen(LoggedValue(run.log, "Temparary Directory Path : "));
    const std::string n = testsupport::Narrow(w);
    ASSERT_FALSE(w.empty()) << run.log;

    // Each tool runs from the work folder, quoted, followed by a space and its arguments.
    const std::wstring printer = L"\"" + w + L"\\vkinstAD.exe\" ";
    const std::wstring scanner = L"\"" + w + L"\\wiainst.exe\" ";
    const std::wstring fullPrinter = printer + L"\"" + w +
                                     L"\\drivers\\printer\\prn64.inf\" /o \"Quorvin P100\" /n \"Office P100\" "
                                     L"/p \"IP_10.0.0.5\" /s \"P100\" /d";
    // The text ends with no trailing space, so an /i option is appended right after it.
    const std::wstring scannerInf = L"\"" + w + L"\\drivers\\scanner\\scan.inf\" /W /r /N \"IP_10.0.0.5\" /M\"Quorvin\"";
    // The order of this list must match the order of the runs.
    const std::vector<ExpectedRun> expected = {
        {L"vkinstAD.exe", fullPrinter},
        {L"wiainst.exe", scanner + scannerInf + L"/i2 "},
        {L"wiainst.exe", scanner + scannerInf},
        {L"wiainst.exe", scanner + scannerInf + L"/i0 "},
        // x86="false" does not exclude a component on 64-bit Windows.
        {L"vkinstAD.exe", printer + L"\"" + w + L"\\plain.inf\" /o \"Quorvin P200\" /p \"IP_10.0.0.5\" "},
        // Every query finds the first of two components with one name.
        {L"vkinstAD.exe", fullPrinter},
    };
    EXPECT_EQ(expected, Recorded(run)) << run.log;

    // Each line must appear exactly, time stamp and tag removed.
    for (const std::string& line : {
             std::string("[INSTALL_COMPONENT/SKIP_64] does not support this OS !!"),
             std::string("Invalid printer component (Driver Name was not defined!!!) [INSTALL_COMPONENT/NODRIVER]"),
             std::string("Invalid printer component (Inf Name was not defined!!!) [INSTALL_COMPONENT/NOINF]"),
             "Invalid Inf Path [INSTALL_COMPONENT/BADPATH] : [" + n + "\\drivers\\printer\\missing.inf]",
             std::string("Invalid Class Name [Fax]"),
             std::string("Get Comp Class Fail!!"),
             std::string("Install NonDevice"),
             std::string("Default Printer: true"),
             std::string("End Inf Installation!! : Count [13]"),
             "[" + n + "\\INF] file not found!!",
         })
        EXPECT_TRUE(Logged(run, line)) << line << "\n" << run.log;

    const std::vector<std::wstring> threeMessages = {L"INDEX:1;COMPONENT_NAME:Apply Policy;STATUS:2", L"STATUS:0",
                                                     L"STATUS:255"};
    EXPECT_EQ(threeMessages, run.messages);
    // The work folder is removed after a successful run.
    EXPECT_FALSE(PathExists(w));
}

TEST(InfPackage, OnlyANetworkConnectionPassesThePort) {
    const RunResult run = RunWithPipe(FixturePath(L"inf-usb.exe"));
    const std::wstring w = Widen(LoggedValue(run.log, "Temparary Directory Path : "));
    const std::vector<ExpectedRun> expected = {
        {L"vkinstAD.exe", L"\"" + w + L"\\vkinstAD.exe\" \"" + w + L"\\plain.inf\" /o \"Quorvin P200\" "},
        {L"wiainst.exe", L"\"" + w + L"\\wiainst.exe\" \"" + w + L"\\scan.inf\" /W /r /i1 "},
    };
    EXPECT_EQ(expected, Recorded(run)) << run.log;
    EXPECT_FALSE(Logged(run, "Default Printer: true")) << "a scanner never becomes the default printer";
    // The lowercase "inf" in this message is the name the package gives.
    EXPECT_TRUE(Logged(run, "[" + testsupport::Narrow(w) + "\\inf] file not found!!")) << run.log;
}
