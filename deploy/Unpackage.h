#pragma once
#include <windows.h>

#include <string>

#include "support/Unique.h"

class CQSXML;

// One deployment run: the progress pipe, the work folder, the install step and
// the clean-up. The extraction dialog uses it for the extraction alone.
class CUnpackage {
public:
    int Init(const wchar_t* pipeName);
    int RunExtracting(const wchar_t* workFolder);
    int GetDirectoryPath(wchar_t* output);
    void DeleteTempFiles();

    int WritePipeData(int kind);
    int RunInstalling(const wchar_t* extraParameters);
    int InstallInfComponents();
    void CallPrinter(CQSXML* document, const wchar_t* componentPath, const wchar_t* port, bool isDefaultPrinter);
    void CallScanner(CQSXML* document, const wchar_t* componentPath, const wchar_t* port,
                     const wchar_t* manufacturer);
    void CallNoneDevice();
    void ExecuteCommand(const wchar_t* command, const wchar_t* parameters);

    // Client end of the deployment tool's pipe, closed with the object; null
    // until Init tried to open it, INVALID_HANDLE_VALUE when opening failed.
    UniqueHandle m_hPipe;
    wchar_t m_szInstallType[256] = {};
    // The work folder the package is extracted into.
    std::wstring m_strTempDir;
};
