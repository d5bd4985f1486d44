/*
 * Runs the self-extracting package either through the extraction dialog or unattended.
 * InitInstance restores the switches' defaults, reads the command line through ParseParam and then
 * picks the run. With /S the package is extracted to the /T folder or to a fresh private folder,
 * then installed and that folder deleted unless /T was given, with progress reported to the pipe
 * named by /Q. Both runs pass the process command line on, to setup.exe or to the install command.
 */
#include "app/ExtractApp.h"

#include <commctrl.h>

#include <string>

#include "app/ExtractDlg.h"
#include "deploy/Unpackage.h"
#include "support/LogFile.h"
#include "support/SystemLibrary.h"
#include "support/TextBuffer.h"

namespace {

// Blanks, tabs and quotes around a switch value are not part of it.
std::wstring TrimSwitchValue(const std::wstring& value) {
    // Example: for ` "C:\Pkg" ` the first kept index is 2 and the last is 7, so six characters
    // give C:\Pkg.
    const wchar_t* const blanks = L" \t\"";
    const size_t first = value.find_first_not_of(blanks);
    // An empty value, or one made only of blanks and quotes, comes back empty, and the switches
    // treat that as not given.
    if (first == std::wstring::npos) return std::wstring();
    return value.substr(first, value.find_last_not_of(blanks) - first + 1);
}

}  // namespace

BOOL CExtractApp::InitInstance() {
    // Comes first, before the common controls, the log or any other part of the run is set up.
    RestrictDllSearchToSystemFolder();

    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);

    g_LogFile.OpenLog(m_hInstance);
    TextCopy(g_LogFile.m_szModuleName, L"Extract");

    // The defaults are restored before parsing: an interactive run that installs after extraction,
    // with no target folder and no pipe.
    TextClear(m_szTargetFolder);
    TextClear(m_szPipeName);
    m_bInstall = true;
    m_bShowDialog = true;

    ParseParam();

    if (m_bShowDialog)
        RunInteractive();
    else
        RunDeployment();
    return FALSE;
}

int CExtractApp::ParseParam() {
    try {
        // The whole command line is parsed, however long: a switch is never
        // read from a line cut short.
        const std::wstring commandLine = m_lpCmdLine != nullptr ? m_lpCmdLine : L"";
        g_LogFile.WriteLog(L"Parameter : %s", commandLine.c_str());

        size_t position = 0;
        while (position < commandLine.size()) {
            // Example: "/S /T C:\Pkg" gives S with the value " " (trimmed to empty), then T with "
            // C:\Pkg", trimmed to C:\Pkg. Runs of slashes are skipped.
            const size_t start = commandLine.find_first_not_of(L'/', position);
            if (start == std::wstring::npos) break;
            size_t end = commandLine.find(L'/', start);
            if (end == std::wstring::npos) end = commandLine.size();
            // A value ends at the next '/', so it cannot itself contain one; the text after that
            // slash is read as a further switch.
            position = end;

            // Only the first character after the slash names the switch, in either case. Unknown
            // letters are ignored, and a later /Q or /T overwrites an earlier one.
            const wchar_t letter = commandLine[start];
            const std::wstring value = TrimSwitchValue(commandLine.substr(start + 1, end - start - 1));
            switch (letter) {
                case L'Q':
                case L'q':
                    if (!value.empty()) TextCopy(m_szPipeName, value.c_str());
                    break;
                case L'S':
                case L's':
                    m_bShowDialog = false;
                    break;
                case L'T':
                case L't':
                    if (!value.empty()) {
                        m_bInstall = false;
                        TextCopy(m_szTargetFolder, value.c_str());
                    }
                    break;
                default:
                    break;
            }
        }
    } catch (...) {
        g_LogFile.WriteLog(L"CParameter : GPF in CVKBootApp::ParseParam() !!!!!!!");
    }
    return 0;
}

void CExtractApp::RunDeployment() {
    CUnpackage unpackage;
    unpackage.Init(m_szPipeName);
    const int extracted = unpackage.RunExtracting(m_szTargetFolder);
    // Installing and deleting follow only a successful extraction with no /T folder. A package
    // extracted to a chosen folder stays there.
    if (extracted == 0 && m_bInstall) {
        unpackage.RunInstalling(m_lpCmdLine);
        unpackage.DeleteTempFiles();
    }
    // A deployment system reads the exit code: a package that could not be
    // extracted must not be reported as installed.
    m_nExitCode = extracted;
}

void CExtractApp::RunInteractive() {
    CExtractDlg dialog;
    if (m_lpCmdLine != nullptr) {
        TextClear(dialog.m_szCmdLine);
        TextCopy(dialog.m_szCmdLine, m_lpCmdLine);
    }
    dialog.DoModal();
}
