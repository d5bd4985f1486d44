/*
 * Helpers for driving an installer's dialog from another process. They cover environment and
 * folder lookups, a search over top-level windows, and InstallerRun. InstallerRun copies the
 * installer under a chosen name, starts it detached and works its dialog through window messages.
 * The control methods act on the handle that WaitForDialog stores, so that call comes first. The
 * destructor ends a process that is still running and deletes the copy.
 */
#include "tests/dialog/DialogDriver.h"

#include <shlobj.h>


namespace dialogtest {

std::wstring EnvironmentText(const wchar_t* name) {
    wchar_t value[4096] = {};
    const DWORD length = ::GetEnvironmentVariableW(name, value, 4096);
    // GetEnvironmentVariableW returns 0 for an unset variable and the needed size when the buffer
    // is too small. Both cases give an empty string.
    return length > 0 && length < 4096 ? std::wstring(value, length) : std::wstring();
}

std::wstring DocumentsFolder() {
    wchar_t path[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

// The EnumWindows callback cannot capture, so the search state reaches it as a pointer passed
// through LPARAM.
std::vector<HWND> ProcessWindows(DWORD processId, const wchar_t* className) {
    struct Search {
        DWORD processId;
        const wchar_t* className;
        std::vector<HWND> found;
    } search{processId, className, {}};
    ::EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            // Class names longer than 63 characters are cut short and will not match.
            wchar_t name[64] = {};
            ::GetClassNameW(window, name, 64);
            if (owner == s->processId && ::IsWindowVisible(window) &&
                (s->className == nullptr || wcscmp(name, s->className) == 0))
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring WindowText(HWND window) {
    // WM_GETTEXT crosses processes; GetWindowTextW would not ask the window.
    wchar_t text[4096] = {};
    ::SendMessageW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text));
    // A text of more than 4095 characters comes back cut short.
    return text;
}

InstallerRun::InstallerRun(const std::wstring& installer, const std::wstring& exeName,
                           const std::wstring& commandLine) {
    // The old log is deleted so that Log reads only this run's file.
    m_exePath = TempFolder() + exeName;
    ::DeleteFileW(LogPathOf(m_exePath).c_str());
    // If the copy fails, m_process stays empty. WaitForDialog then returns null and WaitForExit
    // returns false.
    if (!::CopyFileW(installer.c_str(), m_exePath.c_str(), FALSE)) return;

    m_process = StartDetached(m_exePath, commandLine, &m_processId);
}

InstallerRun::~InstallerRun() {
    if (m_process) {
        // A process still running is ended with code 1. The wait of up to 10 seconds lets it
        // finish exiting before its executable is deleted.
        if (::WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT) ::TerminateProcess(m_process.get(), 1);
        ::WaitForSingleObject(m_process.get(), 10000);
    }
    ::DeleteFileW(m_exePath.c_str());
}

HWND InstallerRun::WaitForDialog() {
    if (!m_process) return nullptr;
    // The dialog counts as ready only when it is the process's only #32770 window and all these
    // controls are visible.
    const int controls[] = {1005, 1006, 1003, 1004, 1000, 1011, 4, IDOK, IDCANCEL};
    WaitFor([&] {
        const std::vector<HWND> dialogs = ProcessWindows(m_processId, L"#32770");
        if (dialogs.size() != 1) return false;
        for (const int id : controls) {
            HWND control = ::GetDlgItem(dialogs[0], id);
            if (control == nullptr || !::IsWindowVisible(control)) return false;
        }
        m_dialog = dialogs[0];
        return true;
    });
    return m_dialog;
}

std::wstring InstallerRun::ControlText(int id) const { return WindowText(::GetDlgItem(m_dialog, id)); }

void InstallerRun::SetControlText(int id, const std::wstring& text) const {
    ::SendMessageW(::GetDlgItem(m_dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

bool InstallerRun::IsChecked(int id) const {
    return ::SendMessageW(::GetDlgItem(m_dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void InstallerRun::SetChecked(int id, bool checked) const {
    // A real click is sent only when the state differs, so the dialog's own click handling runs.
    if (IsChecked(id) != checked) ::SendMessageW(::GetDlgItem(m_dialog, id), BM_CLICK, 0, 0);
}

void InstallerRun::PostClick(int id) const {
    ::PostMessageW(m_dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(m_dialog, id)));
}

HWND InstallerRun::WaitForSecondWindow() const {
    HWND second = nullptr;
    WaitFor([&] {
        for (HWND window : ProcessWindows(m_processId, L"#32770"))
            if (window != m_dialog) second = window;
        return second != nullptr;
    });
    return second;
}

bool InstallerRun::WaitForExit() {
    // Allows up to two minutes for the exit.
    return m_process && ::WaitForSingleObject(m_process.get(), 120000) == WAIT_OBJECT_0;
}

std::string InstallerRun::Log() const {
    return ReadFileBytes(LogPathOf(m_exePath));
}

}  // namespace dialogtest
