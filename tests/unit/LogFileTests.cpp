/*
 * Tests CLogFile while the process has no standard-error handle: it writes to the file that
 * LogPathOf derives from the module file name. That file holds a banner and a date line, then
 * lines stamped with the time and, for WriteLog, the module name. A second run replaces an old
 * log, and a hard link at the log path is not written through. When standard error exists, output
 * goes there with no banner and no log file. The fixture clears the standard-error handle in SetUp
 * and restores it in TearDown, deleting the log file before and after each test.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/support/TestSupport.h"
#include "support/LogFile.h"

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

// A log object made while the process has no standard-error handle, as a GUI
// program started by a deployment service has none.
class LogFileTest : public testing::Test {
protected:
    // Clearing the handle makes OpenLog choose the file, and deleting the log file gives each test
    // a missing file to start from.
    void SetUp() override {
        m_savedStdErr = GetStdHandle(STD_ERROR_HANDLE);
        SetStdHandle(STD_ERROR_HANDLE, nullptr);
        wchar_t module[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, module, MAX_PATH);
        m_logPath = testsupport::LogPathOf(module);
        DeleteFileW(m_logPath.c_str());
    }
    void TearDown() override {
        SetStdHandle(STD_ERROR_HANDLE, m_savedStdErr);
        DeleteFileW(m_logPath.c_str());
    }

    HANDLE m_savedStdErr = nullptr;
    std::wstring m_logPath;
};

// Used as a regex, so only the date digits vary; the three CRLFs after the date line mark where
// the banner ends.
const char kBannerPattern[] =
    "////////////////////////////////////////////////////////////\r\n"
    "//                                                        //\r\n"
    "//          Quorvin Setup 3             //\r\n"
    "//                                                        //\r\n"
    "////////////////////////////////////////////////////////////\r\n"
    "\r\n"
    "Data : \\d{4},\\d{2},\\d{2}\r\n\r\n\r\n";

}  // namespace

TEST_F(LogFileTest, WritesTheBannerAndStampedLines) {
    {
        // The inner block destroys the log object before the file is read back.
        CLogFile log;
        ASSERT_TRUE(log.OpenLog(GetModuleHandleW(nullptr)));
        EXPECT_STREQ(L"Quorvin Setup 3", log.m_szModuleName);
        // Overwriting the module name makes every WriteLog line carry "<<Extract>>".
        wcscpy(log.m_szModuleName, L"Extract");
        log.WriteLog(L"Pipe Name : [%s]", L"p1");
        // The percent sign arrives as an argument, so it is written as text and not read as a
        // format.
        log.WriteLog(L"%s", L"100% sure");
        // The file holds narrow text, so the CJK character comes back as '?'.
        log.WriteLog(L"wide \x4E2D end");
    }
    const std::string text = ReadFileBytes(m_logPath);
    const std::regex expected(std::string(kBannerPattern) +
                              "\\[\\d{2}:\\d{2}:\\d{2}\\]  <<Extract>> Pipe Name : \\[p1\\]\r\n"
                              "\\[\\d{2}:\\d{2}:\\d{2}\\]  <<Extract>> 100% sure\r\n"
                              "\\[\\d{2}:\\d{2}:\\d{2}\\]  <<Extract>> wide \\? end\r\n");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST_F(LogFileTest, WriteErrorLogAddsTheSystemTextForNonZeroCodes) {
    {
        CLogFile log;
        log.OpenLog(GetModuleHandleW(nullptr));
        wcscpy(log.m_szModuleName, L"Extract");
        // WriteErrorLog writes the stamped message without the module name; code 0 adds nothing
        // more.
        log.WriteErrorLog(0, L"no error %d", 0);
        // A code with system text adds a second line, "<<Extract>> Error Code = 2 :" with that
        // text, followed by a line holding one space.
        log.WriteErrorLog(ERROR_FILE_NOT_FOUND, L"GetResource");
        // A code with no system text adds a stamped line that is empty instead.
        log.WriteErrorLog(0x2FFFFFFF, L"unknown");
    }
    const std::string text = ReadFileBytes(m_logPath);
    // Skips the banner by finding the triple CRLF after the date line and moving 6 characters past
    // it.
    const std::string body = text.substr(text.find("\r\n\r\n\r\n") + 6);
    const std::regex expected(
        "\\[\\d\\d:\\d\\d:\\d\\d\\]  no error 0\r\n"
        "\\[\\d\\d:\\d\\d:\\d\\d\\]  GetResource\r\n"
        "\\[\\d\\d:\\d\\d:\\d\\d\\]  <<Extract>> Error Code = 2 :[^\r\n]+\r\n \r\n"
        "\\[\\d\\d:\\d\\d:\\d\\d\\]  unknown\r\n"
        "\\[\\d\\d:\\d\\d:\\d\\d\\]  \r\n");
    EXPECT_TRUE(std::regex_match(body, expected)) << body;
}

TEST_F(LogFileTest, ASecondRunReplacesTheFirstRunsLog) {
    // Fills the old log with 100000 'o' bytes; afterwards no "oo" may remain and the banner must
    // start at offset 0, so the file was replaced and not appended to.
    WriteFileBytes(m_logPath, std::string(100000, 'o'));
    {
        CLogFile log;
        log.OpenLog(GetModuleHandleW(nullptr));
        log.WriteLog(L"second run");
    }
    const std::string text = ReadFileBytes(m_logPath);
    EXPECT_EQ(std::string::npos, text.find('o' + std::string("o")));
    EXPECT_NE(std::string::npos, text.find("second run"));
    EXPECT_EQ(0u, text.find("//////"));
}

TEST_F(LogFileTest, NeverWritesThroughAHardLink) {
    testsupport::ScratchFolder scratch;
    const std::wstring victim = scratch / L"victim.txt";
    WriteFileBytes(victim, "precious");
    // The log path becomes a second name for a file outside the log; after the run, that file
    // still reads "precious" while the log path holds the new line.
    ASSERT_TRUE(CreateHardLinkW(m_logPath.c_str(), victim.c_str(), nullptr));
    {
        CLogFile log;
        log.OpenLog(GetModuleHandleW(nullptr));
        log.WriteLog(L"after the link");
    }
    EXPECT_EQ("precious", ReadFileBytes(victim));
    EXPECT_NE(std::string::npos, ReadFileBytes(m_logPath).find("after the link"));
}

TEST_F(LogFileTest, WritesToStandardErrorWhenTheProcessHasOne) {
    testsupport::ScratchFolder scratch;
    const std::wstring stderrPath = scratch / L"stderr.txt";
    // When standard error is a file, OpenLog still succeeds; the log path never comes into being
    // and standard error receives only the stamped line.
    HANDLE stderrFile = CreateFileW(stderrPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    SetStdHandle(STD_ERROR_HANDLE, stderrFile);
    {
        CLogFile log;
        EXPECT_TRUE(log.OpenLog(GetModuleHandleW(nullptr)));
        wcscpy(log.m_szModuleName, L"Extract");
        log.WriteLog(L"to stderr");
    }
    CloseHandle(stderrFile);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(m_logPath.c_str()));
    const std::regex expected("\\[\\d\\d:\\d\\d:\\d\\d\\]  <<Extract>> to stderr\r\n");
    const std::string text = ReadFileBytes(stderrPath);
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}
