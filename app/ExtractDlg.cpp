#include "app/ExtractDlg.h"

INT_PTR CExtractDlg::DoModal() { return IDCANCEL; }
