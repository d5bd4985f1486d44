/*
 * Performs one exchange step in the direction chosen at construction. Text and Check move values
 * between a control and a field. Control only binds a handle, and only while the field has none.
 */
#include "framework/DataExchange.h"

#include "framework/Window.h"

void CDataExchange::Text(int controlId, std::wstring& value) const {
    CWindow control;
    control.Attach(::GetDlgItem(m_hDlg, controlId));
    if (m_bSaveAndValidate)
        value = control.GetText();
    else
        control.SetText(value);
}

void CDataExchange::Check(int controlId, int& value) const {
    if (m_bSaveAndValidate)
        value = ::IsDlgButtonChecked(m_hDlg, controlId) == BST_CHECKED ? 1 : 0;
    else
        ::CheckDlgButton(m_hDlg, controlId, value != 0 ? BST_CHECKED : BST_UNCHECKED);
}

// A control that is already bound keeps its handle, so later exchanges do not look it up again.
void CDataExchange::Control(int controlId, CWindow& control) const {
    if (control.m_hWnd == nullptr) control.Attach(::GetDlgItem(m_hDlg, controlId));
}
