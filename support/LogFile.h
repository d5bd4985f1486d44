#pragma once
#include <windows.h>

#include "support/Unique.h"

// The process-wide run log: a banner when opened, then one time-stamped line
// per step. Lines go to the log file in the temporary folder, or to standard
// error when the process was started with one.
class CLogFile {
public:
    static constexpr const wchar_t* kProductName = L"Quorvin Setup 3";

    CLogFile();
    ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    bool OpenLog(HINSTANCE instance);
    // Where OpenLog puts the log of this module: the executable's file name
    // with ".log" added, in the temporary folder. False without a module path.
    static bool GetLogPath(HINSTANCE instance, wchar_t (&path)[1024]);
    BOOL WriteLog(const wchar_t* format, ...);
    void WriteErrorLog(DWORD errorCode, const wchar_t* format, ...);
    BOOL WriteBanner();
    BOOL WriteStampedLine(const wchar_t* text);
    BOOL WriteText(const wchar_t* text);

    // Where lines are written: standard error, the log file, or nothing.
    HANDLE m_hLog;
    // Tag written between "<<" and ">>" in front of every WriteLog line.
    wchar_t m_szModuleName[256];

private:
    // The log file, when OpenLog created one; closed at exit.
    UniqueHandle m_logFile;
};

extern CLogFile g_LogFile;
