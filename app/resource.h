#pragma once
// Resource and control ids of the program, shared by the resource script, the
// dialogs and the tests that drive them.

#define IDD_ABOUTBOX 100
#define IDD_EXTRACT_DIALOG 102
#define IDR_MAINFRAME 128
#define IDB_LOGO 131

// String table.
#define IDS_ABOUTBOX 101
#define IDS_MESSAGE 102
#define IDS_NOTE 103
#define IDS_EXTRACT_FAILED 104
#define IDS_OPEN_FOLDER 105
#define IDS_RUN_SETUP 106
#define IDS_OK 107
#define IDS_BROWSE 108
#define IDS_CANCEL 109

// Controls of the extraction dialog.
#define IDC_BROWSE 4
#define IDC_FOLDER 1000
#define IDC_RUN_SETUP 1003
#define IDC_OPEN_FOLDER 1004
#define IDC_MESSAGE 1005
#define IDC_NOTE 1006
#define IDC_LOGO 1011

// System-menu command of the about box; the system reserves the low four bits.
#define IDM_ABOUTBOX 0x0010

// Controls that code never addresses.
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
