#pragma once
#include <windows.h>

// The interactive run's extraction dialog.
class CExtractDlg {
public:
    INT_PTR DoModal();

    wchar_t m_szCmdLine[1024] = {};
};
