#pragma once
#include "framework/Dialog.h"

// The about box reached from the extraction dialog's system menu.
class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(HWND parent = nullptr);
    ~CAboutDlg() override;

protected:
    void DoDataExchange(CDataExchange& exchange) override;
};
