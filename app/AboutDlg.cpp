/*
 * Shows the about box from its dialog template; no field exchanges data.
 */
#include "app/AboutDlg.h"

#include "app/resource.h"

CAboutDlg::CAboutDlg(HWND parent) : CDialog(IDD_ABOUTBOX, parent) {}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DoDataExchange(CDataExchange& exchange) { CDialog::DoDataExchange(exchange); }
