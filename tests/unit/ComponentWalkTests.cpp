/*
 * Checks that CUnpackage::InstallInfComponents picks, for each printer component in the package
 * document, whether it applies to 32-bit or 64-bit Windows and which inf file it installs.
 * PlatformWalk overrides the global WOW64 flag for its lifetime, so one process can walk as either
 * platform. Each case writes the document and the inf files into a scratch folder and copies the
 * recording program under the name the walk runs. The recorded command lines are then cut down to
 * "inf" /o "driver name" pieces and compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "deploy/Unpackage.h"
#include "support/Wow64.h"
#include "tests/support/TestSupport.h"

using testsupport::Narrow;
using testsupport::RecordedProgram;
using testsupport::ScratchFolder;

namespace {

// Runs the walk as on 32-bit or 64-bit Windows, whatever this process is.
class PlatformWalk {
public:
    // The saved flag is restored in the destructor, so later tests see the platform this process
    // really runs on.
    explicit PlatformWalk(bool on64BitWindows) : m_saved(g_Wow64.m_bIsWow64) { g_Wow64.m_bIsWow64 = on64BitWindows; }
    ~PlatformWalk() { g_Wow64.m_bIsWow64 = m_saved; }

private:
    bool m_saved;
};

// From the expected results: x86='FALSE' drops P32 on 32-bit Windows and x64='false' drops P64 on
// 64-bit Windows, whatever the letter case. inf_x86 and inf_x64 take precedence over inf, and an
// empty inf_x64 falls back to inf.
const char kDocument[] =
    "<PACKAGE><INSTALL_COMPONENT>"
    "<P32 class='Printer' x86='FALSE' inf='any.inf'><DRIVER_NAME>Only 64</DRIVER_NAME></P32>"
    "<P64 class='Printer' x64='false' inf='any.inf'><DRIVER_NAME>Only 32</DRIVER_NAME></P64>"
    "<BOTH class='Printer' inf_x86='x86.inf' inf_x64='x64.inf' inf='any.inf'><DRIVER_NAME>Both</DRIVER_NAME></BOTH>"
    "<EMPTY64 class='Printer' inf_x64='' inf='any.inf'><DRIVER_NAME>Fallback</DRIVER_NAME></EMPTY64>"
    "</INSTALL_COMPONENT></PACKAGE>";

}  // namespace

TEST(ComponentWalk, PicksTheComponentsAndInfFilesOfThisWindows) {
    struct Case {
        bool on64BitWindows;
        std::string expected;
    };
    const Case cases[] = {
        {false, "any.inf\" /o \"Only 32\" |x86.inf\" /o \"Both\" |any.inf\" /o \"Fallback\" |"},
        {true, "any.inf\" /o \"Only 64\" |x64.inf\" /o \"Both\" |any.inf\" /o \"Fallback\" |"},
    };
    for (const Case& c : cases) {
        ScratchFolder work;
        // Copied under the name the walk starts, so each start of the printer tool lands in this
        // record.
        RecordedProgram printerTool(work, L"vkinstAD.exe");
        testsupport::WriteFileBytes(work / L"config.qs3", kDocument);
        // Every inf file the document names exists in the work folder.
        for (const wchar_t* inf : {L"any.inf", L"x86.inf", L"x64.inf"}) testsupport::WriteFileBytes(work / inf, "[Version]");

        const PlatformWalk platform(c.on64BitWindows);
        CUnpackage unpackage;
        unpackage.m_strTempDir = work.Path();
        EXPECT_EQ(0, unpackage.InstallInfComponents());

        // Reduce each recorded command line to what tells the components apart.
        std::string seen;
        const std::string recorded = printerTool.Recorded();
        // For each match, keeps the text from the last backslash before ".inf" /o " up to the line
        // end and appends "|". For example, a line ending in \x64.inf" /o "Both" gives x64.inf" /o
        // "Both" |, and the blank before "|" is the trailing blank of the recorded line.
        for (size_t at = recorded.find(".inf\" /o "); at != std::string::npos; at = recorded.find(".inf\" /o ", at + 1)) {
            const size_t nameStart = recorded.rfind('\\', at) + 1;
            seen += recorded.substr(nameStart, recorded.find("\r\n", at) - nameStart) + "|";
        }
        EXPECT_EQ(c.expected, seen) << (c.on64BitWindows ? "64-bit" : "32-bit") << "\n" << recorded;
    }
}
