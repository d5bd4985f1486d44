#pragma once
#include <windows.h>

#include <string>

#include "framework/Dialog.h"
#include "framework/StaticControl.h"
#include "support/Unique.h"

// The interactive run's dialog: proposes a folder, extracts the package into
// the folder the user confirms, then starts setup.exe and/or opens the folder.
class CExtractDlg : public CDialog {
public:
    explicit CExtractDlg(HWND parent = nullptr);
    ~CExtractDlg() override;

    // A shared icon of the executable: the system frees it, never the dialog.
    HICON m_hIcon;
    std::wstring m_strMessage;
    std::wstring m_strNote;
    std::wstring m_strFolder;
    // The process command line, handed on to setup.exe as its parameters.
    wchar_t m_szCmdLine[1024] = {};
    int m_bRunSetup = 1;
    int m_bOpenFolder = 0;
    // Stays empty: the dialog's extraction reports to no deployment tool.
    wchar_t m_szPipeName[256] = {};
    UniqueGdiObject m_bmpLogo;
    CStaticControl m_wndLogo;

protected:
    void DoDataExchange(CDataExchange& exchange) override;
    BOOL OnInitDialog() override;
    bool OnCommand(WORD id, WORD notifyCode) override;
    void OnOK() override;
    bool OnSysCommand(WPARAM command, LPARAM position) override;
    bool OnPaint() override;
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT message) override;
    HICON OnQueryDragIcon() override;

private:
    void OnBnClickedBrowse();
    void OnBnClickedOk();
    void AddAboutItem() const;
    bool IsRightToLeftUser() const;
    void ApplyReadingDirection(bool rightToLeft);
    void SetControlTexts();
    void ProposeFolder(const wchar_t* modulePath);
    void StartPackage() const;
    void ReportFailedExtraction(int error) const;

    bool m_bRightToLeft = false;
};
