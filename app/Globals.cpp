// The program's global objects live in one translation unit so that they are
// constructed in this order and destroyed in the reverse order.
#include "app/ExtractApp.h"
#include "support/LogFile.h"
#include "support/Wow64.h"

CExtractApp theApp;
CLogFile g_LogFile;
CWow64 g_Wow64;

CApplication& TheApplication() { return theApp; }
