#pragma once
// Drives a running installer's extraction dialog from outside, as a person
// would: finds its windows, reads and types texts, clicks buttons.
#include <windows.h>

#include <string>
#include <vector>

#include "support/Unique.h"
#include "tests/support/TestSupport.h"

namespace dialogtest {

using testsupport::LogPathOf;
using testsupport::PathExists;
using testsupport::ReadFileBytes;
using testsupport::StartDetached;
using testsupport::TempFolder;
using testsupport::Widen;
using testsupport::WindowsPath;

std::wstring EnvironmentText(const wchar_t* name);
std::wstring DocumentsFolder();

// Every visible top-level window of a class that the process shows.
std::vector<HWND> ProcessWindows(DWORD processId, const wchar_t* className);
std::wstring WindowText(HWND window);
// Waits (up to a minute) until the condition holds; returns whether it did.
template <typename Condition>
bool WaitFor(Condition condition) {
    for (int i = 0; i < 600; ++i) {
        if (condition()) return true;
        ::Sleep(100);
    }
    return condition();
}

// One run of an installer copied under a file name of the test's choice, so
// that its log file (named after the executable) belongs to this run alone.
class InstallerRun {
public:
    InstallerRun(const std::wstring& installer, const std::wstring& exeName, const std::wstring& commandLine);
    ~InstallerRun();
    InstallerRun(const InstallerRun&) = delete;
    InstallerRun& operator=(const InstallerRun&) = delete;

    // The dialog once it and all its controls are visible; null if it never came.
    HWND WaitForDialog();
    std::wstring ControlText(int id) const;
    void SetControlText(int id, const std::wstring& text) const;
    bool IsChecked(int id) const;
    void SetChecked(int id, bool checked) const;
    // Posted: a button that opens a modal window would block a sent click.
    void PostClick(int id) const;
    // Another dialog of the process in front of the main one (folder picker,
    // message box); null if none appeared.
    HWND WaitForSecondWindow() const;
    bool WaitForExit();
    // The run's log, once the process has ended.
    std::string Log() const;

    const std::wstring& ExePath() const { return m_exePath; }
    HWND Dialog() const { return m_dialog; }

private:
    std::wstring m_exePath;
    UniqueHandle m_process;
    DWORD m_processId = 0;
    HWND m_dialog = nullptr;
};

}  // namespace dialogtest
