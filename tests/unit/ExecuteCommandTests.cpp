/*
 * Checks CUnpackage::ExecuteCommand, WritePipeData and Init through the lines they write to the
 * captured global log. For ExecuteCommand it also checks what the recording program wrote each
 * time it started. RecordedProgram copies the recorder into the scratch folder, and CapturedLog
 * redirects the log for the length of each test. The cases cover a quoted path with a blank, null
 * and empty parameters, missing programs, and refusal when there is no pipe or no pipe name.
 */
#include <gtest/gtest.h>

#include <string>

#include "deploy/Unpackage.h"
#include "tests/support/TestSupport.h"

using testsupport::CapturedLog;
using testsupport::CountOccurrences;
using testsupport::ReadFileBytes;
using testsupport::RecordedProgram;
using testsupport::ScratchFolder;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(ExecuteCommand, StartsQuotedAndPlainCommandsAndWaitsForThem) {
    ScratchFolder scratch;
    // The folder name holds a blank, so the program path only works when quoted.
    CreateDirectoryW((scratch / L"with blank").c_str(), nullptr);
    RecordedProgram program(scratch, L"with blank\\tool.exe");
    RecordedProgram plain(scratch, L"plain.exe");
    const std::string path = testsupport::Narrow(program.path());

    CapturedLog log;
    CUnpackage unpackage;
    // The quoted path is the command. The parameters keep their trailing blank, which shows up
    // again in the record and in the log lines.
    unpackage.ExecuteCommand((L"\"" + program.path() + L"\"").c_str(), L"/o \"x y\" ");
    unpackage.ExecuteCommand(plain.path().c_str(), nullptr);

    const std::string recorded = program.Recorded();
    EXPECT_TRUE(Contains(recorded, "tool.exe\t")) << recorded;
    // The record's last field is the command line the program received: the quoted path, a blank,
    // then the parameters unchanged.
    EXPECT_TRUE(Contains(recorded, "\t\"" + path + "\" /o \"x y\" \r\n")) << recorded;
    EXPECT_TRUE(Contains(recorded, "plain.exe\t")) << recorded;
    const std::string text = log.Text();
    EXPECT_TRUE(Contains(text, "<<>> Run Command : \"" + path + "\"\r\n")) << text;
    EXPECT_TRUE(Contains(text, "Run Command Parameter : /o \"x y\" \r\n"));
    EXPECT_TRUE(Contains(text, "[\"" + path + "\",/o \"x y\" ] Executed!!"));
    // Both calls log the end line, including the second one with null parameters.
    EXPECT_EQ(2u, CountOccurrences(text, "call Shell execute End\r\n"));
    EXPECT_EQ(1u, CountOccurrences(text, "Run Command Parameter")) << "a null parameter text logs no parameter line";
}

TEST(ExecuteCommand, EmptyParametersAreStillLoggedAndMissingProgramsAreNotStarted) {
    ScratchFolder scratch;
    RecordedProgram program(scratch, L"tool.exe");
    const std::wstring missing = L"\"" + (scratch / L"missing.exe") + L"\"";

    CapturedLog log;
    CUnpackage unpackage;
    // Empty parameters still log a "Run Command Parameter" line; only null parameters skip it.
    unpackage.ExecuteCommand(program.path().c_str(), L"");
    unpackage.ExecuteCommand(missing.c_str(), L"/x");
    unpackage.ExecuteCommand(L"", L"/x");
    unpackage.ExecuteCommand(nullptr, nullptr);

    const std::string text = log.Text();
    EXPECT_TRUE(Contains(text, "Run Command Parameter : \r\n")) << text;
    // The not-found line shows the command exactly as passed, quotes included.
    EXPECT_TRUE(Contains(text, "[" + testsupport::Narrow(missing) + "] file not found!!")) << text;
    // The record holds one line per start, so a single line shows that only the first call started
    // a program.
    EXPECT_EQ(1u, CountOccurrences(program.Recorded(), "\r\n")) << "only the existing program ran";
    EXPECT_FALSE(Contains(text, "Run Command : \r\n")) << "an empty command logs nothing";
}

TEST(WritePipeData, RefusesWithoutAPipe) {
    CapturedLog log;
    CUnpackage unpackage;
    // A fresh CUnpackage has no pipe. Both an empty handle and INVALID_HANDLE_VALUE are refused
    // with 87, with one log line each.
    EXPECT_EQ(87, unpackage.WritePipeData(6));
    unpackage.m_hPipe.reset(INVALID_HANDLE_VALUE);
    EXPECT_EQ(87, unpackage.WritePipeData(2));
    EXPECT_EQ(2u, CountOccurrences(log.Text(), "Invalid Parameter in WritePipeData !!  \r\n"));
}

TEST(Init, WithoutAPipeNameReadsNothing) {
    CapturedLog log;
    CUnpackage unpackage;
    EXPECT_EQ(13, unpackage.Init(L""));
    EXPECT_EQ(13, unpackage.Init(nullptr));
    // An empty or null name leaves the pipe handle empty.
    EXPECT_EQ(nullptr, unpackage.m_hPipe.get());
    const std::string text = log.Text();
    EXPECT_TRUE(Contains(text, "Invalid Parameter !!!\r\n"));
    EXPECT_FALSE(Contains(text, "TYPE"));
}
