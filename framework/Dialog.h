#pragma once
#include <windows.h>

#include "framework/DataExchange.h"
#include "framework/Window.h"

// A modal dialog from a template of the program's resources. The system runs
// the modal loop (DialogBoxParamW); messages reach the virtual handlers below,
// and a handler that does not take a message leaves it to the system's
// default dialog handling.
class CDialog : public CWindow {
public:
    explicit CDialog(UINT templateId, HWND parent = nullptr);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Returns the value given to EndDialog, or -1 when the dialog could not be created.
    INT_PTR DoModal();
    // TRUE: controls into fields; FALSE: fields into controls.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    void EndDialog(INT_PTR result) const;

protected:
    virtual void DoDataExchange(CDataExchange& exchange);
    // Fills the controls from the fields. TRUE lets the system set the focus.
    virtual BOOL OnInitDialog();
    // Returns false to leave the command to the default handling.
    virtual bool OnCommand(WORD id, WORD notifyCode);
    virtual void OnOK();
    virtual void OnCancel();
    virtual bool OnSysCommand(WPARAM command, LPARAM position);
    virtual bool OnPaint();
    // A brush for the control's (or, for the dialog itself, the client
    // area's) background; null leaves the system's colours.
    virtual HBRUSH OnCtlColor(HDC dc, HWND control, UINT message);
    virtual HICON OnQueryDragIcon();

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    UINT m_nIDTemplate;
    HWND m_hParent;
};
