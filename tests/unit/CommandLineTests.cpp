/*
 * Checks how CExtractApp::ParseParam turns a command line into four settings: whether the dialog
 * shows, whether it installs, the pipe name and the target folder. Each row sets m_lpCmdLine on a
 * fresh app, parses it, and compares all four fields, labelling any failure with the first 60
 * characters of the line. The rows show that switch letters match in either case, that /S hides
 * the dialog, that a /T value clears the install flag, and that pipe names and folders are cut to
 * 255 and 1023 characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/ExtractApp.h"

namespace {

// One row: the command line, followed by the four values ParseParam should leave behind.
struct SwitchCase {
    std::wstring commandLine;
    bool showDialog;
    bool install;
    std::wstring pipeName;
    std::wstring targetFolder;
};

}  // namespace

TEST(ParseParam, ReadsTheSwitchGrammar) {
    // Both are longer than the limits, so the rows can show the cuts: 300 becomes 255 and 1100
    // becomes 1023.
    const std::wstring longPipe(300, L'p');
    const std::wstring longFolder(1100, L'f');
    const SwitchCase cases[] = {
        {L"", true, true, L"", L""},
        {L"/S", false, true, L"", L""},
        {L"/s /qPipe1 /tC:\\x", false, false, L"Pipe1", L"C:\\x"},
        {L"/S /Q\\\\.\\pipe\\tool", false, true, L"\\\\.\\pipe\\tool", L""},
        {L"/S /QMyPipe", false, true, L"MyPipe", L""},
        {L"/T", true, true, L"", L""},
        {L"/T \t\"\" ", true, true, L"", L""},
        {L"/T\"C:\\Program Files\\Pkg\"   /S", false, false, L"", L"C:\\Program Files\\Pkg"},
        {L"/T\t C:\\a \"b\" c\t/S", false, false, L"", L"C:\\a \"b\" c"},
        {L"/TC:\\first/tshort", true, false, L"", L"short"},  // a slash inside a value starts a new switch
        {L"run /QPipeA", true, true, L"PipeA", L""},
        {L"silent /QPipeA", false, true, L"PipeA", L""},  // text before the first slash is a token too
        {L"/ S /X /Qa///Qb", true, true, L"b", L""},
        {L"/Qfirst /Q /Q\"\"", true, true, L"first", L""},
        {L"/TC:\\a /T", true, false, L"", L"C:\\a"},
        {L"/Q" + longPipe, true, true, longPipe.substr(0, 255), L""},
        {L"/T" + longFolder, true, false, L"", longFolder.substr(0, 1023)},
        // Beyond the 4096 characters of a plain work buffer: nothing is cut.
        {L"/T" + std::wstring(4200, L' ') + L"C:\\far /S /Qend", false, false, L"end", L"C:\\far"},
    };
    for (const SwitchCase& c : cases) {
        // A fresh app for each row, so no setting carries over from the previous line.
        CExtractApp app;
        // The app keeps only this pointer. The row's string stays alive for the whole loop body.
        app.m_lpCmdLine = c.commandLine.c_str();
        EXPECT_EQ(0, app.ParseParam());
        // The label is capped at 60 characters so the row with 4200 blanks stays readable.
        const std::string line = testing::PrintToString(c.commandLine.substr(0, 60));
        EXPECT_EQ(c.showDialog, app.m_bShowDialog) << line;
        EXPECT_EQ(c.install, app.m_bInstall) << line;
        EXPECT_EQ(c.pipeName, app.m_szPipeName) << line;
        EXPECT_EQ(c.targetFolder, app.m_szTargetFolder) << line;
    }
}
