/*
 * Drives the interactive run's dialog. OnInitDialog sets the icons, the system-menu about item,
 * the reading direction, the logo and the localized texts, then proposes a folder under Documents,
 * and UpdateData(FALSE) shows the result. Browse replaces the folder. OK extracts into the
 * confirmed folder, creating it first if needed, and then either starts setup.exe and/or opens the
 * folder, or shows an error naming the log file. The dialog closes after OK whatever the outcome.
 * Painting, control colours and the drag icon are handled here as well.
 */
#include "app/ExtractDlg.h"

#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <iterator>
#include <utility>
#include <vector>

#include "app/AboutDlg.h"
#include "app/resource.h"
#include "deploy/Unpackage.h"
#include "framework/Application.h"
#include "framework/ResourceText.h"
#include "framework/WaitCursor.h"
#include "support/FileOperation.h"
#include "support/LogFile.h"
#include "support/SystemLibrary.h"
#include "support/TextBuffer.h"

namespace {

// The controls that follow the reading direction, in the order they are switched.
constexpr int kDirectionalControls[] = {IDC_NOTE, IDC_MESSAGE, IDC_RUN_SETUP, IDC_OPEN_FOLDER,
                                        IDC_BROWSE, IDCANCEL, IDOK, IDC_FOLDER};

// The gap between the logo and the message in the right-to-left top row, in pixels.
constexpr int kLogoGap = 10;
// The top row's distance from the client area's top edge, in dialog units.
constexpr int kTopRowDialogUnits = 7;

}  // namespace

// The icon is loaded once and shared by WM_SETICON, the minimized painting and the drag icon.
CExtractDlg::CExtractDlg(HWND parent)
    : CDialog(IDD_EXTRACT_DIALOG, parent),
      m_hIcon(::LoadIconW(GetAppResources(), MAKEINTRESOURCEW(IDR_MAINFRAME))) {}

CExtractDlg::~CExtractDlg() = default;

void CExtractDlg::DoDataExchange(CDataExchange& exchange) {
    CDialog::DoDataExchange(exchange);
    // Two checkboxes map to int fields: run setup starts checked and open folder starts unchecked.
    exchange.Text(IDC_MESSAGE, m_strMessage);
    exchange.Text(IDC_NOTE, m_strNote);
    exchange.Check(IDC_RUN_SETUP, m_bRunSetup);
    exchange.Check(IDC_OPEN_FOLDER, m_bOpenFolder);
    exchange.Text(IDC_FOLDER, m_strFolder);
    exchange.Control(IDC_LOGO, m_wndLogo);
}

BOOL CExtractDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The dialog becomes the application's main window for the length of the modal run.
    TheApplication().m_hMainWnd = m_hWnd;

    AddAboutItem();
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    // The direction is settled before the logo and the texts are placed, and the result is kept so
    // the error box can read the same way.
    m_bRightToLeft = IsRightToLeftUser();
    ApplyReadingDirection(m_bRightToLeft);

    // The bitmap stays in m_bmpLogo for the dialog's lifetime, because the static control only
    // shows it.
    m_bmpLogo.reset(::LoadImageW(GetAppResources(), MAKEINTRESOURCEW(IDB_LOGO), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    m_wndLogo.SetBitmap(static_cast<HBITMAP>(m_bmpLogo.get()));

    SetControlTexts();

    // Paths longer than the classic 260 characters still name the right file.
    wchar_t modulePath[1024] = {};
    ::GetModuleFileNameW(nullptr, modulePath, static_cast<DWORD>(std::size(modulePath)));
    // IDS_MESSAGE is formatted with the executable's file name and the OK button's text. For
    // example, Pkg.exe names the package in the prompt.
    wchar_t message[1024] = {};
    TextFormat(message, LoadResourceText(IDS_MESSAGE).c_str(), ::PathFindFileNameW(modulePath),
               LoadResourceText(IDS_OK).c_str());
    m_strMessage = message;
    ProposeFolder(modulePath);

    // Pushes the message, the note, the proposed folder and the default checks into the controls,
    // so it must come after all of them are set.
    UpdateData(FALSE);
    return TRUE;
}

void CExtractDlg::AddAboutItem() const {
    HMENU systemMenu = ::GetSystemMenu(m_hWnd, FALSE);
    if (systemMenu == nullptr) return;
    // With no about text there is no separator and no menu item.
    const std::wstring about = LoadResourceText(IDS_ABOUTBOX);
    if (about.empty()) return;
    ::AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, about.c_str());
}

bool CExtractDlg::IsRightToLeftUser() const {
    // Looked up at run time: a system without the function reads left to right.
    using GetLanguageFunction = LANGID(WINAPI*)();
    const UniqueModule kernel = LoadSystemLibrary(L"Kernel32.dll");
    const auto getLanguage = GetLibraryFunction<GetLanguageFunction>(kernel.get(), "GetUserDefaultUILanguage");
    if (getLanguage == nullptr) return false;
    // The low ten bits are the primary language. Example: 0x040D gives 0x0D, which is LANG_HEBREW,
    // so the user reads right to left.
    const WORD primary = getLanguage() & 0x3FF;
    return primary == LANG_ARABIC || primary == LANG_HEBREW;
}

void CExtractDlg::ApplyReadingDirection(bool rightToLeft) {
    // Left to right: the mirroring style is removed from the dialog and from every directional
    // control, and nothing is moved.
    if (!rightToLeft) {
        ModifyExStyle(WS_EX_LAYOUTRTL, 0);
        for (const int id : kDirectionalControls) {
            CWindow control;
            control.Attach(::GetDlgItem(m_hWnd, id));
            control.ModifyExStyle(WS_EX_LAYOUTRTL, 0);
        }
        return;
    }

    // Some systems leave existing children where they are on screen when the
    // parent turns mirrored: place each one again at its old client position,
    // which the mirrored parent now counts from the right.
    std::vector<std::pair<HWND, RECT>> placements;
    // Each child's position is recorded before the parent is mirrored. Recording afterwards would
    // read positions already counted from the other edge.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        CWindow control;
        control.Attach(child);
        placements.emplace_back(child, control.GetRectInParent());
    }
    ModifyExStyle(0, WS_EX_LAYOUTRTL);
    for (const auto& placement : placements) {
        CWindow control;
        control.Attach(placement.first);
        control.MoveTo(placement.second.left, placement.second.top);
    }
    // Only the listed controls mirror their own contents. The logo, for example, keeps its image
    // unflipped.
    for (const int id : kDirectionalControls) {
        CWindow control;
        control.Attach(::GetDlgItem(m_hWnd, id));
        control.ModifyExStyle(0, WS_EX_LAYOUTRTL);
    }

    // The logo leads the top row from the options' edge; the message follows it.
    CWindow logo, message, openFolder;
    logo.Attach(::GetDlgItem(m_hWnd, IDC_LOGO));
    message.Attach(::GetDlgItem(m_hWnd, IDC_MESSAGE));
    openFolder.Attach(::GetDlgItem(m_hWnd, IDC_OPEN_FOLDER));
    // Seven dialog units are mapped to pixels for the current font, so the top row sits at the
    // same height as in the template.
    RECT top{0, kTopRowDialogUnits, 0, kTopRowDialogUnits};
    ::MapDialogRect(m_hWnd, &top);
    const RECT logoRect = logo.GetRectInParent();
    const int x = openFolder.GetRectInParent().left;
    logo.MoveTo(x, top.top);
    // Example: with the open-folder option at x 20 and a logo 48 pixels wide, the logo goes to 20
    // and the message to 20 + 48 + 10 = 78, counted from the mirrored right edge.
    message.MoveTo(x + (logoRect.right - logoRect.left) + kLogoGap, top.top);
}

void CExtractDlg::SetControlTexts() {
    // m_strNote is set too, so the later UpdateData(FALSE) writes the same note back rather than
    // an empty one.
    m_strNote = LoadResourceText(IDS_NOTE);
    const struct {
        int control;
        UINT text;
    } texts[] = {{IDC_NOTE, IDS_NOTE},     {IDC_RUN_SETUP, IDS_RUN_SETUP}, {IDC_OPEN_FOLDER, IDS_OPEN_FOLDER},
                 {IDC_BROWSE, IDS_BROWSE}, {IDCANCEL, IDS_CANCEL},        {IDOK, IDS_OK}};
    for (const auto& entry : texts) ::SetDlgItemTextW(m_hWnd, entry.control, LoadResourceText(entry.text).c_str());
}

// Example: C:\Dl\Pkg.exe gives Pkg, so the proposal is <Documents>\Pkg. Without a Documents folder
// it is C:\Dl\Pkg.
void CExtractDlg::ProposeFolder(const wchar_t* modulePath) {
    wchar_t name[1024] = {};
    TextCopy(name, ::PathFindFileNameW(modulePath));
    ::PathRemoveExtensionW(name);

    wchar_t documents[1024] = {};
    UniqueItemIdList location;
    if (FAILED(::SHGetSpecialFolderLocation(m_hWnd, CSIDL_PERSONAL, location.put())) ||
        !::SHGetPathFromIDListW(location.get(), documents)) {
        // Without a Documents folder the package goes beside the executable.
        TextCopy(documents, modulePath);
        ::PathRemoveFileSpecW(documents);
    }
    ::PathRemoveBackslashW(documents);
    wchar_t folder[1024] = {};
    TextFormat(folder, L"%s\\%s", documents, name);
    m_strFolder = folder;
}

bool CExtractDlg::OnCommand(WORD id, WORD notifyCode) {
    // Only a click on Browse is taken here; every other command goes to the base dialog.
    if (id == IDC_BROWSE && notifyCode == BN_CLICKED) {
        OnBnClickedBrowse();
        return true;
    }
    return CDialog::OnCommand(id, notifyCode);
}

void CExtractDlg::OnBnClickedBrowse() {
    // COM stays initialized for the whole browse, which the new dialog style needs.
    const ComInitialization com;
    try {
        // Reading the controls first keeps a typed folder and the checkbox states, which
        // UpdateData(FALSE) would otherwise overwrite.
        UpdateData(TRUE);
        BROWSEINFOW request{};
        request.hwndOwner = m_hWnd;
        request.ulFlags = BIF_NEWDIALOGSTYLE;
        const UniqueItemIdList chosen(::SHBrowseForFolderW(&request));
        wchar_t path[1024] = {};
        // Cancelling, or picking something without a file-system path, leaves the previous folder
        // in place.
        if (chosen && ::SHGetPathFromIDListW(chosen.get(), path) && !TextIsEmpty(path)) m_strFolder = path;
        UpdateData(FALSE);
    } catch (...) {
        g_LogFile.WriteLog(L"GPF in CExtractDlg::OnBnClickedBrowse() !!!");
    }
}

void CExtractDlg::OnOK() {
    // The extraction runs to its end, including any error box, before the dialog closes; the
    // dialog closes on failure as well.
    OnBnClickedOk();
    CDialog::OnOK();
}

void CExtractDlg::OnBnClickedOk() {
    try {
        UpdateData(TRUE);
        CUnpackage unpackage;
        // The pipe name is always empty here, so Init logs it and opens no pipe.
        unpackage.Init(m_szPipeName);

        CWaitCursor waitCursor;
        // A missing target folder is created first, so a proposed folder under Documents need not
        // exist yet.
        if (!::PathFileExistsW(m_strFolder.c_str())) CFileOperation::CreateDir(m_strFolder.c_str());
        g_LogFile.WriteLog(L"Extract to : %s", m_strFolder.c_str());
        const int result = unpackage.RunExtracting(m_strFolder.c_str());
        // The normal cursor comes back before setup starts or an error box appears.
        waitCursor.Restore();

        if (result == 0)
            StartPackage();
        else
            ReportFailedExtraction(result);
    } catch (...) {
        g_LogFile.WriteLog(L"GPF in CExtractDlg::OnBnClickedOk() !!!");
    }
}

void CExtractDlg::StartPackage() const {
    // Neither start is waited for: the dialog closes while setup.exe runs.
    if (m_bRunSetup != 0) {
        // The whole process command line becomes setup.exe's parameters.
        g_LogFile.WriteLog(L"Execute : %s %s", m_strFolder.c_str(), m_szCmdLine);
        wchar_t setupPath[1024] = {};
        TextFormat(setupPath, L"%s\\setup.exe", m_strFolder.c_str());
        ::ShellExecuteW(nullptr, L"open", setupPath, m_szCmdLine, nullptr, SW_SHOW);
    }
    if (m_bOpenFolder != 0 && !m_strFolder.empty()) {
        g_LogFile.WriteLog(L"Open Folder : %s", m_strFolder.c_str());
        ::ShellExecuteW(nullptr, L"open", m_strFolder.c_str(), nullptr, nullptr, SW_SHOW);
    }
}

void CExtractDlg::ReportFailedExtraction(int error) const {
    wchar_t logPath[1024] = {};
    // The log's path is put in the error text so the user can find the details.
    CLogFile::GetLogPath(GetAppInstance(), logPath);

    wchar_t text[4096] = {};
    TextFormat(text, LoadResourceText(IDS_EXTRACT_FAILED).c_str(), m_strFolder.c_str(), error, logPath);
    // A right-to-left user gets the text aligned and read right to left, matching the dialog.
    const UINT direction = m_bRightToLeft ? MB_RTLREADING | MB_RIGHT : 0;
    ::MessageBoxW(m_hWnd, text, GetText().c_str(), MB_OK | MB_ICONERROR | direction);
}

bool CExtractDlg::OnSysCommand(WPARAM command, LPARAM) {
    // The system uses the low four bits of the command, so they are masked off before the compare.
    // Other commands return false and are handled by default.
    if ((command & 0xFFF0) != IDM_ABOUTBOX) return false;
    CAboutDlg about(m_hWnd);
    about.DoModal();
    return true;
}

bool CExtractDlg::OnPaint() {
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    if (::IsIconic(m_hWnd)) {
        ::SendMessageW(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        // Centres the icon. Example: a 40-pixel client area and a 32-pixel icon give (40 - 32 + 1)
        // / 2 = 4.
        const int x = (client.right - client.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
        const int y = (client.bottom - client.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
        ::DrawIcon(dc, x, y, m_hIcon);
    } else {
        ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    }
    ::EndPaint(m_hWnd, &paint);
    return true;
}

HBRUSH CExtractDlg::OnCtlColor(HDC dc, HWND control, UINT message) {
    // The base handler is called and its brush discarded. Transparent text then sits on the
    // window-colour brush, which the system owns.
    CDialog::OnCtlColor(dc, control, message);
    ::SetBkMode(dc, TRANSPARENT);
    return ::GetSysColorBrush(COLOR_WINDOW);
}

// The same icon stands for the minimized window while it is dragged.
HICON CExtractDlg::OnQueryDragIcon() { return m_hIcon; }
