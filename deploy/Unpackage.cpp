#include "deploy/Unpackage.h"

#include <shellapi.h>
#include <shlwapi.h>

#include "extract/SelfExtraction.h"
#include "framework/Application.h"
#include "support/FileOperation.h"
#include "support/LogFile.h"
#include "support/TempFolder.h"
#include "support/TextBuffer.h"
#include "support/Utl.h"
#include "support/Wow64.h"

namespace {

constexpr size_t kPathChars = 1024;
constexpr DWORD kPipeBusyWaitMs = 60000;

// Progress messages, identified by the kind the install step passes.
enum PipeMessageKind {
    kPipeMessageStarted = 6,
    kPipeMessageInstalled = 2,
    kPipeMessageFinished = 3,
};

}  // namespace

CUnpackage::CUnpackage() = default;

CUnpackage::~CUnpackage() = default;

int CUnpackage::Init(const wchar_t* pipeName) {
    if (TextIsEmpty(pipeName)) {
        g_LogFile.WriteLog(L"Invalid Parameter !!!");
        return ERROR_INVALID_DATA;
    }
    try {
        TextClear(m_szInstallType);
        CSelfExtraction selfExtraction;
        if (selfExtraction.GetCommand(m_szInstallType, GetAppInstance(), L"TYPE", 256) != 0) {
            g_LogFile.WriteLog(L"Fail to get GetPropertyData(%s]", L"TYPE");
            return 0;
        }
        g_LogFile.WriteLog(L"Pipe Name : [%s]", pipeName);
        g_LogFile.WriteLog(L"Installation Type : [%s]", m_szInstallType);

        if (_wcsicmp(m_szInstallType, L"QS3") == 0) {
            g_LogFile.WriteLog(L"NOT Create PiPe !! cuz Installation Type is (%s)", L"QS3");
            return 0;
        }

        // Identification level only: the deployment tool reads every byte but
        // cannot act with this process's (often SYSTEM's) rights.
        for (;;) {
            m_hPipe.reset(::CreateFileW(pipeName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
            if (m_hPipe.valid()) return 0;
            if (::GetLastError() != ERROR_PIPE_BUSY || !::WaitNamedPipeW(pipeName, kPipeBusyWaitMs)) break;
        }
        g_LogFile.WriteLog(L"Could not open pipe !!");
        return 0;
    } catch (...) {
        g_LogFile.WriteLog(L"!!!!!!! GPF in CUnpackage::Init !!!!!! ");
        return 1;
    }
}

int CUnpackage::RunExtracting(const wchar_t* workFolder) {
    try {
        wchar_t folder[kPathChars] = {};
        if (!TextIsEmpty(workFolder))
            TextCopy(folder, workFolder);
        else
            GetDirectoryPath(folder);
        if (folder[0] != L'\0') m_strTempDir = folder;

        const HMODULE resources = GetAppResources();
        if (resources == nullptr) {
            g_LogFile.WriteLog(L"Fail to AfxGetResourceHandle()");
            return static_cast<int>(::GetLastError());
        }
        CSelfExtraction selfExtraction;
        return selfExtraction.Extract(resources, m_strTempDir.c_str());
    } catch (...) {
        g_LogFile.WriteLog(L"!!!!!!! GPF in CUnpackage::RunExtracting !!!!!! ");
        return 1;
    }
}

int CUnpackage::GetDirectoryPath(wchar_t* output) {
    try {
        g_LogFile.WriteLog(
            L"=========================== [Get Required Directory Paths] ===========================");
        wchar_t tempFolder[kPathChars] = {};
        wchar_t name[kPathChars] = {};
        int result = 0;
        if (GetTempFolder(kPathChars, tempFolder) == 0) {
            result = ERROR_PATH_NOT_FOUND;
        } else {
            if (::GetTempFileNameW(tempFolder, L"Install", 0, name) == 0) {
                g_LogFile.WriteErrorLog(::GetLastError(), L"Get Temp File Name fail!!");
                TextFormat(name, L"%s\\%s000", tempFolder, L"Install");
            }
            wchar_t* lastSlash = wcsrchr(name, L'\\');
            wchar_t* lastDot = wcsrchr(lastSlash != nullptr ? lastSlash : name, L'.');
            if (lastDot != nullptr) *lastDot = L'\0';
            const size_t length = wcslen(name);
            if (length > 0 && name[length - 1] == L'\\') name[length - 1] = L'\0';
            TextCopy(output, kPathChars, name);
        }
        g_LogFile.WriteLog(L"Temparary Directory Path : [%s]", name);
        return result;
    } catch (...) {
        g_LogFile.WriteLog(L"!!!!!!! GPF in CUnpackage::GetDirectoryPath !!!!!! ");
        return 1;
    }
}

void CUnpackage::DeleteTempFiles() {
    try {
        g_LogFile.WriteLog(L"=========================== [Delete Temp Directory] ===========================");
        g_LogFile.WriteLog(L"Temp Dir : [%s]", m_strTempDir.c_str());
        if (CFileOperation::DeletePath(m_strTempDir.c_str()) != 0) g_LogFile.WriteLog(L"Delete Temp folder Fail!!");
    } catch (...) {
        g_LogFile.WriteLog(L"GPF in CUnpackage::DeleteTempFiles!!!");
    }
}

int CUnpackage::WritePipeData(int kind) {
    if (!m_hPipe.valid()) {
        g_LogFile.WriteLog(L"Invalid Parameter in WritePipeData !!  ");
        return ERROR_INVALID_PARAMETER;
    }
    try {
        wchar_t message[kPathChars] = {};
        if (kind == kPipeMessageStarted)
            TextFormat(message, L"INDEX:%d;COMPONENT_NAME:%s;STATUS:%d", 1, L"Apply Policy", 2);
        else if (kind == kPipeMessageInstalled)
            TextFormat(message, L"STATUS:%d", 0);
        else
            TextFormat(message, L"STATUS:%d", 255);

        DWORD written = 0;
        const DWORD bytes = static_cast<DWORD>((wcslen(message) + 1) * sizeof(wchar_t));
        const BOOL wrote = ::WriteFile(m_hPipe.get(), message, bytes, &written, nullptr);
        const DWORD error = ::GetLastError();
        if (wrote)
            g_LogFile.WriteErrorLog(error, L"Write File : [%s] !!", message);
        else
            g_LogFile.WriteErrorLog(error, L"Fail to write file : [%s] !!", message);
        return 0;
    } catch (...) {
        g_LogFile.WriteLog(L"!!!!!!! GPF in CUnpackage::WritePipeData !!!!!! ");
        return 1;
    }
}

namespace {

// Reads the entry for this Windows (64-bit or 32-bit) and, when that yields no
// text, the common entry. Returns the result of the last read made.
int ReadPlatformProperty(const wchar_t* name64, const wchar_t* name32, const wchar_t* commonName,
                         wchar_t (&value)[kPathChars]) {
    CSelfExtraction selfExtraction;
    const CWow64 wow64;
    int result = selfExtraction.GetCommand(value, GetAppInstance(), wow64.m_bIsWow64 ? name64 : name32, kPathChars);
    if (result != 0) TextClear(value);
    if (value[0] != L'\0') return 0;
    result = selfExtraction.GetCommand(value, GetAppInstance(), commonName, kPathChars);
    if (result != 0) TextClear(value);
    return result;
}

}  // namespace

int CUnpackage::RunInstalling(const wchar_t* extraParameters) {
    try {
        WritePipeData(kPipeMessageStarted);

        wchar_t command[kPathChars] = {};
        wchar_t parameters[kPathChars] = {};
        // An empty command property counts as none: the work folder itself
        // must never be what is started and waited for.
        if (ReadPlatformProperty(L"COMMAND64", L"COMMAND32", L"COMMAND", command) != 0 || command[0] == L'\0') {
            TextCopy(command, L"Setup.exe");
            g_LogFile.WriteLog(L"Get Command Fail!!");
        }
        g_LogFile.WriteLog(L"Command from Resource : [%s]", command);

        if (_wcsicmp(command, L"INF") == 0) {
            InstallInfComponents();
        } else {
            if (ReadPlatformProperty(L"PARAM64", L"PARAM32", L"PARAM", parameters) != 0)
                g_LogFile.WriteLog(L"Get Parameter Fail!!");
            g_LogFile.WriteLog(L"Parameter from Resource : [%s]", parameters);
        }

        wchar_t commandPath[kPathChars] = {};
        bool fits = TextFormat(commandPath, L"%s\\%s", m_strTempDir.c_str(), command);
        if (parameters[0] != L'\0') fits = TextAppend(parameters, L" ") && fits;
        fits = TextAppend(parameters, L"/Z") && fits;
        if (!TextIsEmpty(extraParameters)) {
            fits = TextAppend(parameters, L" ") && fits;
            fits = TextAppend(parameters, extraParameters) && fits;
        }
        // A command line cut short could start something else than the package
        // asked for, or drop the deployment tool's switches: start nothing.
        if (fits)
            ExecuteCommand(commandPath, parameters);
        else
            g_LogFile.WriteLog(L"Install command line too long, not started!!");

        g_LogFile.WriteLog(L"Command : %s", commandPath);
        g_LogFile.WriteLog(L"Parameter : %s", parameters);
        WritePipeData(kPipeMessageInstalled);
        WritePipeData(kPipeMessageFinished);
        return 0;
    } catch (...) {
        g_LogFile.WriteLog(L"!!!!!!! GPF in CUnpackage::GetDirectoryPath !!!!!! ");
        return 1;
    }
}

int CUnpackage::InstallInfComponents() { return 0; }

void CUnpackage::CallPrinter(CQSXML*, const wchar_t*, const wchar_t*, bool) {}

void CUnpackage::CallScanner(CQSXML*, const wchar_t*, const wchar_t*, const wchar_t*) {}

void CUnpackage::CallNoneDevice() {}

void CUnpackage::ExecuteCommand(const wchar_t* command, const wchar_t* parameters) {
    if (TextIsEmpty(command)) return;
    try {
        wchar_t commandCopy[kPathChars] = {};
        wchar_t pathCopy[kPathChars] = {};
        wchar_t parameterCopy[kPathChars] = {};
        TextCopy(commandCopy, command);
        TextCopy(pathCopy, command);
        g_LogFile.WriteLog(L"Run Command : %s", commandCopy);
        if (parameters != nullptr) {
            TextCopy(parameterCopy, parameters);
            g_LogFile.WriteLog(L"Run Command Parameter : %s", parameterCopy);
        }

        SHELLEXECUTEINFOW execute{};
        execute.cbSize = sizeof(execute);
        execute.fMask = SEE_MASK_NOCLOSEPROCESS;
        execute.lpVerb = L"open";
        execute.lpFile = commandCopy;
        execute.lpParameters = parameterCopy;
        execute.nShow = SW_SHOWNORMAL;

        const wchar_t* const quotesAndBlanks = L" \t\"";
        CUtl::TrimLeft(pathCopy, quotesAndBlanks);
        CUtl::TrimRight(pathCopy, quotesAndBlanks);
        if (!::PathFileExistsW(pathCopy)) {
            g_LogFile.WriteLog(L"[%s] file not found!!", commandCopy);
            return;
        }

        if (::ShellExecuteExW(&execute)) {
            const UniqueHandle process(execute.hProcess);
            g_LogFile.WriteErrorLog(::GetLastError(), L"[%s,%s] Executed!!", commandCopy, parameterCopy);
            ::WaitForSingleObject(process.get(), INFINITE);
            g_LogFile.WriteLog(L"call Shell execute End");
        } else {
            g_LogFile.WriteErrorLog(::GetLastError(), L"Run execut[%s]  Fail!!", commandCopy);
        }
    } catch (...) {
        g_LogFile.WriteLog(L"GPF in CUnpackage::ExecuteCommand!!!");
    }
}
