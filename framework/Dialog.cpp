/*
 * Runs a modal dialog and routes its messages to virtual handlers. DoModal passes `this` through
 * DialogBoxParamW. DialogProc stores that pointer in DWLP_USER on WM_INITDIALOG and forwards later
 * messages through HandleMessage. OnInitDialog fills the controls from the fields, OnOK reads them
 * back before closing, and OnCancel closes without reading them.
 */
#include "framework/Dialog.h"

#include "framework/Application.h"

CDialog::CDialog(UINT templateId, HWND parent) : m_nIDTemplate(templateId), m_hParent(parent) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
    const INT_PTR result = ::DialogBoxParamW(GetAppResources(), MAKEINTRESOURCEW(m_nIDTemplate), m_hParent,
                                             &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    // The dialog window is gone once the modal loop returns, so the stored handle is cleared.
    m_hWnd = nullptr;
    return result;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange(m_hWnd, saveAndValidate != FALSE);
    DoDataExchange(exchange);
    // No validation runs here: the exchange always reports success.
    return TRUE;
}

void CDialog::EndDialog(INT_PTR result) const { ::EndDialog(m_hWnd, result); }

void CDialog::DoDataExchange(CDataExchange&) {}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

bool CDialog::OnCommand(WORD id, WORD notifyCode) {
    if (notifyCode != BN_CLICKED) return false;
    switch (id) {
        case IDOK:
            OnOK();
            return true;
        case IDCANCEL:
            OnCancel();
            return true;
        default:
            return false;
    }
}

void CDialog::OnOK() {
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

bool CDialog::OnSysCommand(WPARAM, LPARAM) { return false; }

bool CDialog::OnPaint() { return false; }

HBRUSH CDialog::OnCtlColor(HDC, HWND, UINT) { return nullptr; }

HICON CDialog::OnQueryDragIcon() { return nullptr; }

// A message that arrives before WM_INITDIALOG finds no stored pointer and gets FALSE, leaving it
// to the system's default handling.
INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        ::SetWindowLongPtrW(window, DWLP_USER, lParam);
        dialog->m_hWnd = window;
        return dialog->OnInitDialog();
    }
    auto* dialog = reinterpret_cast<CDialog*>(::GetWindowLongPtrW(window, DWLP_USER));
    return dialog != nullptr ? dialog->HandleMessage(message, wParam, lParam) : FALSE;
}

INT_PTR CDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            return OnCommand(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
        case WM_SYSCOMMAND:
            // A system command the handler took reports 0 through DWLP_MSGRESULT, and TRUE tells
            // the system the message was handled.
            if (!OnSysCommand(wParam, lParam)) return FALSE;
            ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, 0);
            return TRUE;
        case WM_PAINT:
            return OnPaint() ? TRUE : FALSE;
        // These messages return their answer from the dialog procedure
        // itself rather than through DWLP_MSGRESULT.
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSCROLLBAR:
            return reinterpret_cast<INT_PTR>(
                OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), message));
        case WM_QUERYDRAGICON:
            return reinterpret_cast<INT_PTR>(OnQueryDragIcon());
        default:
            return FALSE;
    }
}
