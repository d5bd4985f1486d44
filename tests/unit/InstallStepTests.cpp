/*
 * Checks that the install step launches Setup.exe from the temporary folder with "/Z" followed by
 * any extra parameters, reading the launch back from a recorded program in a scratch folder. It
 * also counts the log lines the step writes.
 */
#include <gtest/gtest.h>

#include <string>

#include "deploy/Unpackage.h"
#include "tests/support/TestSupport.h"

using testsupport::CapturedLog;
using testsupport::CountOccurrences;
using testsupport::Narrow;
using testsupport::RecordedProgram;
using testsupport::ScratchFolder;

// This test program's resource store holds no command or parameter property,
// so the install step falls back to Setup.exe with no parameters of its own.
TEST(InstallStep, ParametersAreAtLeastTheZSwitch) {
    struct Case {
        const wchar_t* extraParameters;
        const char* parameters;
    };
    // A null extra string and an empty one both give just "/Z", while a non-empty string is added
    // after a single space.
    const Case cases[] = {{nullptr, "/Z"}, {L"", "/Z"}, {L"/S /Qpipe", "/Z /S /Qpipe"}};
    for (const Case& c : cases) {
        ScratchFolder work;
        RecordedProgram setup(work, L"Setup.exe");
        CapturedLog log;
        CUnpackage unpackage;
        unpackage.m_strTempDir = work.Path();
        EXPECT_EQ(0, unpackage.RunInstalling(c.extraParameters));

        const std::string path = Narrow(setup.path());
        // Each recorded launch is a tab, the quoted full path, a space, the parameters and CRLF,
        // so a count of one means Setup.exe ran exactly once with exactly these parameters.
        EXPECT_EQ(1u, CountOccurrences(setup.Recorded(), "\t\"" + path + "\" " + c.parameters + "\r\n"))
            << setup.Recorded();
        const std::string text = log.Text();
        EXPECT_EQ(1u, CountOccurrences(text, "Get Command Fail!!\r\n"));
        EXPECT_EQ(1u, CountOccurrences(text, "Get Parameter Fail!!\r\n"));
        EXPECT_EQ(1u, CountOccurrences(text, ">> Parameter : " + std::string(c.parameters) + "\r\n")) << text;
        EXPECT_EQ(3u, CountOccurrences(text, "Invalid Parameter in WritePipeData !!  \r\n"));
    }
}
