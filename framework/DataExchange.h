#pragma once
#include <windows.h>

#include <string>

class CWindow;

// One pass of moving values between a dialog's controls and its fields: from
// the controls into the fields when saving, the other way round otherwise.
class CDataExchange {
public:
    CDataExchange(HWND dialog, bool saveAndValidate) : m_hDlg(dialog), m_bSaveAndValidate(saveAndValidate) {}

    void Text(int controlId, std::wstring& value) const;
    // A set box is 1, a clear one 0; a field other than 0 sets the box.
    void Check(int controlId, int& value) const;
    // Binds the control object to the dialog's control on the first pass.
    void Control(int controlId, CWindow& control) const;

    const HWND m_hDlg;
    const bool m_bSaveAndValidate;
};
