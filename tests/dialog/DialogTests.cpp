// The extraction dialog of real installers under Wine and Xvfb, driven from
// outside through its windows.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "app/resource.h"
#include "tests/dialog/DialogDriver.h"

using namespace dialogtest;

namespace {

// Both installers come from paths named by environment variables; the plain one carries no package
// and is used only where extraction must fail.
std::wstring PackageInstaller() { return WindowsPath(EnvironmentText(L"INST_DIALOG_PACKAGE")); }
std::wstring PlainInstaller() { return WindowsPath(EnvironmentText(L"INST_DIALOG_PLAIN")); }

// A folder of the test's own under the temporary folder, gone again afterwards.
class Scratch {
public:
    // Any folder left at the path by an earlier run is removed before use and again on
    // destruction; the name "cancel" gives TempFolder() + "dialog-cancel".
    explicit Scratch(const std::wstring& name) : m_path(TempFolder() + L"dialog-" + name) { Remove(); }
    ~Scratch() { Remove(); }
    const std::wstring& Path() const { return m_path; }

private:
    void Remove() const {
        // SHFileOperationW reads pFrom as a list ended by an empty string, so one NUL is appended
        // and the string's own terminator ends the list. The result is ignored, so a folder that
        // does not exist is no error.
        std::wstring from = m_path + L'\0';
        SHFILEOPSTRUCTW operation{};
        operation.wFunc = FO_DELETE;
        operation.pFrom = from.c_str();
        operation.fFlags = FOF_NO_UI;
        ::SHFileOperationW(&operation);
    }
    // The tests put their ".record" files beside this folder, not in it, so Remove leaves them and
    // each test deletes its record file itself.
    std::wstring m_path;
};

// What the recording setup.exe wrote: its command line after its own quoted path.
struct Recorded {
    bool started = false;
    std::wstring parameters;
};

// A missing or empty record gives started false. rfind of the tab takes the command line of the
// last recorded line, and the quote after position 0 ends the quoted program path;
// "\"C:\\x\\setup.exe\" /v\r\n" leaves "/v" once the spaces and line ends are trimmed.
Recorded ReadRecord(const std::wstring& recordFile) {
    Recorded record;
    const std::wstring text = Widen(ReadFileBytes(recordFile));
    if (text.empty()) return record;
    record.started = true;
    const std::wstring commandLine = text.substr(text.rfind(L'\t') + 1);
    const size_t afterPath = commandLine.find(L'"', 1) + 1;
    record.parameters = commandLine.substr(afterPath);
    while (!record.parameters.empty() && (record.parameters.front() == L' ')) record.parameters.erase(0, 1);
    while (!record.parameters.empty() && (record.parameters.back() == L'\n' || record.parameters.back() == L'\r' ||
                                          record.parameters.back() == L' '))
        record.parameters.pop_back();
    return record;
}

// The first call with length -1 returns the size including the terminating NUL, which pop_back
// removes again; empty text gives an empty string.
std::string Narrow(const std::wstring& text) {
    std::string narrow(static_cast<size_t>(::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr,
                                                                 nullptr)), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &narrow[0], static_cast<int>(narrow.size()), nullptr, nullptr);
    narrow.pop_back();
    return narrow;
}

// Closes the shell window that opening a folder brings up, and ends its
// program: without a window manager it would never end by itself.
bool CloseFolderWindow(const std::wstring& folder) {
    // The window is found by the folder's last path component appearing in its title, e.g.
    // "Package SetupThenFolder".
    const std::wstring leaf = folder.substr(folder.find_last_of(L'\\') + 1);
    DWORD desktopProcess = 0;
    ::GetWindowThreadProcessId(::GetDesktopWindow(), &desktopProcess);
    HWND found = nullptr;
    // The search runs again on each try, and the callback returns FALSE at the first visible match
    // to stop EnumWindows; the state goes through LPARAM because the callback cannot capture.
    WaitFor([&] {
        struct Search {
            const std::wstring* leaf;
            HWND found;
        } search{&leaf, nullptr};
        ::EnumWindows(
            [](HWND window, LPARAM parameter) -> BOOL {
                auto* s = reinterpret_cast<Search*>(parameter);
                if (::IsWindowVisible(window) && WindowText(window).find(*s->leaf) != std::wstring::npos)
                    s->found = window;
                return s->found == nullptr;
            },
            reinterpret_cast<LPARAM>(&search));
        found = search.found;
        return found != nullptr;
    });
    // Returns false when no matching window appeared within WaitFor.
    if (found == nullptr) return false;
    DWORD processId = 0;
    ::GetWindowThreadProcessId(found, &processId);
    ::PostMessageW(found, WM_CLOSE, 0, 0);
    // A window owned by the desktop window's process only gets WM_CLOSE, so that process is never
    // terminated. Any other owner gets 5000 ms to exit after WM_CLOSE before TerminateProcess.
    if (processId != desktopProcess) {
        const UniqueHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId));
        if (process && ::WaitForSingleObject(process.get(), 5000) == WAIT_TIMEOUT) ::TerminateProcess(process.get(), 0);
    }
    return true;
}

}  // namespace

TEST(DialogBehaviour, ProposesFolderAndMessageAfterTheExecutableAndCancelDoesNothing) {
    Scratch scratch(L"cancel");
    // The record path is set before the run starts so that a setup.exe started by the installer
    // would write there; its absence proves Cancel started nothing.
    const std::wstring record = scratch.Path() + L".record";
    ::DeleteFileW(record.c_str());
    ::SetEnvironmentVariableW(L"INST_RECORD_FILE", record.c_str());

    InstallerRun run(PackageInstaller(), L"Quorvin Driver 7.exe", L"/x");
    ASSERT_NE(run.WaitForDialog(), nullptr);
    // The proposed folder is the Documents folder plus the installer's file name without ".exe".
    EXPECT_EQ(run.ControlText(IDC_FOLDER), DocumentsFolder() + L"\\Quorvin Driver 7");
    const std::wstring message = run.ControlText(IDC_MESSAGE);
    EXPECT_NE(message.find(L"Quorvin Driver 7.exe"), std::wstring::npos) << Narrow(message);
    // The message must quote the OK button's caption as the button shows it, whatever that text
    // is.
    EXPECT_NE(message.find(run.ControlText(IDOK)), std::wstring::npos) << Narrow(message);
    EXPECT_TRUE(run.IsChecked(IDC_RUN_SETUP));
    EXPECT_FALSE(run.IsChecked(IDC_OPEN_FOLDER));

    // The folder is changed before Cancel so that the three checks below can show nothing was
    // created, started or logged for it.
    run.SetControlText(IDC_FOLDER, scratch.Path());
    run.PostClick(IDCANCEL);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_FALSE(PathExists(scratch.Path()));
    EXPECT_FALSE(PathExists(record));
    EXPECT_EQ(run.Log().find("Extract to"), std::string::npos) << run.Log();
}

TEST(DialogBehaviour, CancelledFolderPickerKeepsTheFolder) {
    Scratch scratch(L"picker");
    InstallerRun run(PackageInstaller(), L"Picker Test.exe", L"");
    ASSERT_NE(run.WaitForDialog(), nullptr);
    run.SetControlText(IDC_FOLDER, scratch.Path());

    run.PostClick(IDC_BROWSE);
    // The folder picker is the dialog's second window; after its cancel, the typed folder must
    // stay. WaitFor allows for a late update of the field.
    HWND picker = run.WaitForSecondWindow();
    ASSERT_NE(picker, nullptr);
    ::PostMessageW(picker, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(picker) || !::IsWindowVisible(picker); }));

    EXPECT_TRUE(WaitFor([&] { return run.ControlText(IDC_FOLDER) == scratch.Path(); }))
        << Narrow(run.ControlText(IDC_FOLDER));
    run.PostClick(IDCANCEL);
    EXPECT_TRUE(run.WaitForExit());
}

TEST(DialogBehaviour, SystemMenuOpensTheAboutBox) {
    InstallerRun run(PackageInstaller(), L"About Test.exe", L"");
    ASSERT_NE(run.WaitForDialog(), nullptr);
    ::PostMessageW(run.Dialog(), WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    HWND about = run.WaitForSecondWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(WindowText(about), L"About Quorvin Setup 3");
    ::PostMessageW(about, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(about) || !::IsWindowVisible(about); }));
    EXPECT_TRUE(::IsWindowVisible(run.Dialog()));
    run.PostClick(IDCANCEL);
    EXPECT_TRUE(run.WaitForExit());
}

// name serves as the test name, scratch name, installer file name and folder suffix, so it must be
// a valid test-name identifier; commandLine is both the installer's command line and what
// setup.exe must receive.
struct ExtractionCase {
    const char* name;
    const wchar_t* commandLine;
    bool runSetup;
    bool openFolder;
};

class DialogExtraction : public testing::TestWithParam<ExtractionCase> {};

// A folder that does not exist yet, two levels deep: the dialog creates it
// with its parents, extracts into it and then starts what the options say.
TEST_P(DialogExtraction, ExtractsIntoNewFolderAndStartsWhatTheOptionsSay) {
    const ExtractionCase& c = GetParam();
    Scratch scratch(Widen(c.name));
    // E.g. "SetupThenFolder" gives <scratch>\new parent\Package SetupThenFolder, whose parent does
    // not exist yet either.
    const std::wstring folder = scratch.Path() + L"\\new parent\\Package " + Widen(c.name);
    const std::wstring record = scratch.Path() + L".record";
    ::DeleteFileW(record.c_str());
    ::SetEnvironmentVariableW(L"INST_RECORD_FILE", record.c_str());

    InstallerRun run(PackageInstaller(), Widen(c.name) + L".exe", c.commandLine);
    ASSERT_NE(run.WaitForDialog(), nullptr);
    run.SetControlText(IDC_FOLDER, folder);
    run.SetChecked(IDC_RUN_SETUP, c.runSetup);
    run.SetChecked(IDC_OPEN_FOLDER, c.openFolder);
    run.PostClick(IDOK);
    ASSERT_TRUE(run.WaitForExit());

    EXPECT_TRUE(PathExists(folder + L"\\setup.exe"));
    EXPECT_TRUE(PathExists(folder + L"\\Driver\\qvprint.inf"));
    const std::string log = run.Log();
    const std::string narrowFolder = Narrow(folder);
    EXPECT_NE(log.find("Extract to : " + narrowFolder), std::string::npos) << log;

    // Execute lines read "<folder> <command line>"; with an empty command line the line ends in a
    // single space after the folder.
    const size_t executeLine = log.find("Execute : " + narrowFolder + " " + Narrow(c.commandLine));
    const size_t openLine = log.find("Open Folder : " + narrowFolder);
    EXPECT_EQ(executeLine != std::string::npos, c.runSetup) << log;
    EXPECT_EQ(openLine != std::string::npos, c.openFolder) << log;
    if (c.runSetup && c.openFolder) {
        // Both positions are known to exist here, so the comparison checks the log's order.
        EXPECT_LT(executeLine, openLine) << "setup.exe starts before the folder opens";
    }

    if (c.runSetup) {
        // setup.exe runs on its own after the installer exits, so the record is waited for; its
        // parameters must equal the command line verbatim, quotes included.
        ASSERT_TRUE(WaitFor([&] { return ReadRecord(record).started; }));
        EXPECT_EQ(ReadRecord(record).parameters, c.commandLine);
    } else {
        EXPECT_FALSE(ReadRecord(record).started);
    }
    if (c.openFolder) {
        // Closing the folder window keeps its program from outliving the test.
        EXPECT_TRUE(CloseFolderWindow(folder)) << "no window shows the opened folder";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Options, DialogExtraction,
    testing::Values(ExtractionCase{"SetupWithCommandLine", L"/x \"quoted value\" /Tnot-a-target tail", true, false},
                    ExtractionCase{"SetupWithoutCommandLine", L"", true, false},
                    ExtractionCase{"SetupThenFolder", L"/v", true, true},
                    ExtractionCase{"NeitherOption", L"/v", false, false}),
    [](const testing::TestParamInfo<ExtractionCase>& info) { return std::string(info.param.name); });

// An installer without a package cannot extract: the user is told, with the
// error number and the log file, and nothing is started.
TEST(DialogBehaviour, FailedExtractionIsReportedAndStartsNothing) {
    // Opening the folder is checked so that the log can show the option is skipped after a
    // failure.
    Scratch scratch(L"failed");
    const std::wstring record = scratch.Path() + L".record";
    ::DeleteFileW(record.c_str());
    ::SetEnvironmentVariableW(L"INST_RECORD_FILE", record.c_str());

    InstallerRun run(PlainInstaller(), L"No Package.exe", L"/x");
    ASSERT_NE(run.WaitForDialog(), nullptr);
    run.SetControlText(IDC_FOLDER, scratch.Path());
    run.SetChecked(IDC_OPEN_FOLDER, true);
    run.PostClick(IDOK);

    HWND box = run.WaitForSecondWindow();
    ASSERT_NE(box, nullptr);
    std::wstring text;
    // The longest child text of the message box is taken as its message, being longer than any
    // button caption.
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const std::wstring childText = WindowText(child);
        if (childText.size() > text.size()) text = childText;
    }
    // The log file is named after the installer: TempFolder() + "No Package.exe.log".
    EXPECT_NE(text.find(TempFolder() + L"No Package.exe.log"), std::wstring::npos) << Narrow(text);
    EXPECT_NE(text.find(scratch.Path()), std::wstring::npos) << Narrow(text);
    EXPECT_NE(text.find(L"Error "), std::wstring::npos) << Narrow(text);
    EXPECT_TRUE(::IsWindowVisible(run.Dialog())) << "the dialog stays until the message is read";
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(run.WaitForExit());

    const std::string log = run.Log();
    // Extraction is still attempted and logged; only what follows it is skipped.
    EXPECT_NE(log.find("Extract to : " + Narrow(scratch.Path())), std::string::npos) << log;
    EXPECT_EQ(log.find("Execute :"), std::string::npos) << log;
    EXPECT_EQ(log.find("Open Folder :"), std::string::npos) << log;
    EXPECT_FALSE(ReadRecord(record).started);
}
