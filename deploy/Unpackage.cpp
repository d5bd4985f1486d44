/*
 * Extracts the package's embedded files into a work folder and installs them, optionally reporting
 * progress to a deployment tool through a named pipe. The calls go in order: Init opens the pipe,
 * RunExtracting fixes the work folder in m_strTempDir and unpacks into it, RunInstalling starts
 * the package's command from that folder, and DeleteTempFiles removes it. RunInstalling reads its
 * command and parameters from the executable's properties. The value INF instead walks config.qs3
 * and hands each printer or scanner component to its own installer, waiting for each to finish.
 * Nearly every step catches every exception, logs it and returns a code.
 */
#include "deploy/Unpackage.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <cstdarg>

#include "extract/SelfExtraction.h"
#include "framework/Application.h"
#include "support/FileOperation.h"
#include "support/LogFile.h"
#include "support/PrivateFolder.h"
#include "support/TempFolder.h"
#include "support/TextBuffer.h"
#include "support/Utl.h"
#include "support/Wow64.h"
#include "xml/QSXML.h"

namespace {

// How long to wait for a busy pipe instance before each new open attempt: one minute.
constexpr DWORD kPipeBusyWaitMs = 60000;

// Progress messages, identified by the kind the install step passes.
enum PipeMessageKind {
    // WritePipeData compares against these kinds. Finished, and any other kind, writes status 255.
    kPipeMessageStarted = 6,
    kPipeMessageInstalled = 2,
    kPipeMessageFinished = 3,
};

// Reads the entry for this Windows (64-bit or 32-bit) and, when that yields no
// text, the common entry. Returns the result of the last read made.
int ReadPlatformProperty(const wchar_t* name64, const wchar_t* name32, const wchar_t* commonName,
                         wchar_t (&value)[kPathChars]) {
    CSelfExtraction selfExtraction;
    const CWow64 wow64;
    // A 32-bit process on 64-bit Windows reads the 64-bit entry. A failed read is cleared, so it
    // counts the same as an empty entry.
    int result = selfExtraction.GetCommand(value, GetAppInstance(), wow64.m_bIsWow64 ? name64 : name32, kPathChars);
    if (result != 0) TextClear(value);
    // Example: on 64-bit Windows with COMMAND64 missing, the cleared value sends the read on to
    // COMMAND, and that read's result is returned.
    if (value[0] != L'\0') return 0;
    result = selfExtraction.GetCommand(value, GetAppInstance(), commonName, kPathChars);
    if (result != 0) TextClear(value);
    return result;
}

// Reads an element's text; a value that cannot be read is empty.
template <size_t N>
void ReadElement(CQSXML& document, const wchar_t* path, wchar_t (&value)[N]) {
    if (document.GetSingleNodeValue(path, value, static_cast<int>(N)) != 0) TextClear(value);
}

// Reads an attribute; returns false (and leaves the value empty) when it cannot be read.
template <size_t N>
bool ReadAttribute(CQSXML& document, const wchar_t* elementPath, const wchar_t* name, wchar_t (&value)[N]) {
    // An attribute that is read but empty still returns true.
    if (document.GetAttributeValue(elementPath, name, value, static_cast<int>(N)) == 0) return true;
    TextClear(value);
    return false;
}


// The component's INF file name: the entry for this Windows, else the common one.
template <size_t N>
bool ReadInfName(CQSXML& document, const wchar_t* componentPath, wchar_t (&infName)[N]) {
    // Example: on 64-bit Windows an absent or empty inf_x64 falls back to inf. An inf attribute
    // that is present but empty still counts as read.
    if (ReadAttribute(document, componentPath, g_Wow64.m_bIsWow64 ? L"inf_x64" : L"inf_x86", infName) &&
        infName[0] != L'\0')
        return true;
    if (ReadAttribute(document, componentPath, L"inf", infName)) return true;
    g_LogFile.WriteLog(L"Invalid printer component (Inf Name was not defined!!!) [%s]", componentPath);
    return false;
}

// Builds the INF file's path in the work folder; logs and returns false when
// the file is not there.
bool LocateInf(const std::wstring& workFolder, const wchar_t* componentPath, const wchar_t* infFolder,
               const wchar_t* infName, wchar_t (&infPath)[kPathChars]) {
    // Example: work folder C:\T, dir drv and a.inf give C:\T\drv\a.inf. Without dir the path is
    // C:\T\a.inf.
    if (infFolder[0] != L'\0')
        TextFormat(infPath, L"%s\\%s\\%s", workFolder.c_str(), infFolder, infName);
    else
        TextFormat(infPath, L"%s\\%s", workFolder.c_str(), infName);
    g_LogFile.WriteLog(L"INF : [%s]", infPath);
    if (::PathFileExistsW(infPath)) return true;
    g_LogFile.WriteLog(L"Invalid Inf Path [%s] : [%s]", componentPath, infPath);
    return false;
}

bool HasDriverName(CQSXML& document, const wchar_t* componentPath, wchar_t (&driverName)[256]) {
    wchar_t path[kPathChars] = {};
    TextFormat(path, L"%s/%s", componentPath, L"DRIVER_NAME");
    // The driver name is the component's DRIVER_NAME element, at most 256 characters. A component
    // without it is skipped.
    if (document.GetSingleNodeValue(path, driverName, 256) == 0) return true;
    g_LogFile.WriteLog(L"Invalid printer component (Driver Name was not defined!!!) [%s]", componentPath);
    return false;
}

// Appends one formatted switch, cut to what a switch buffer holds.
void AppendSwitch(wchar_t (&parameters)[kPathChars], const wchar_t* format, ...) {
    wchar_t piece[kPathChars] = {};
    va_list args;
    va_start(args, format);
    TextFormatV(piece, kPathChars, format, args);
    va_end(args);
    TextAppend(parameters, piece, kPathChars - 1);
}

}  // namespace

int CUnpackage::Init(const wchar_t* pipeName) {
    // An empty name opens no pipe. Every later WritePipeData then returns ERROR_INVALID_PARAMETER
    // without writing.
    if (TextIsEmpty(pipeName)) {
        g_LogFile.WriteLog(L"Invalid Parameter !!!");
        return ERROR_INVALID_DATA;
    }
    try {
        TextClear(m_szInstallType);
        CSelfExtraction selfExtraction;
        // Failing to read the type still returns 0: the run goes on without a pipe.
        if (selfExtraction.GetCommand(m_szInstallType, GetAppInstance(), L"TYPE", 256) != 0) {
            g_LogFile.WriteLog(L"Fail to get GetPropertyData(%s]", L"TYPE");
            return 0;
        }
        g_LogFile.WriteLog(L"Pipe Name : [%s]", pipeName);
        g_LogFile.WriteLog(L"Installation Type : [%s]", m_szInstallType);

        // The QS3 installation type never reports progress through a pipe.
        if (_wcsicmp(m_szInstallType, L"QS3") == 0) {
            g_LogFile.WriteLog(L"NOT Create PiPe !! cuz Installation Type is (%s)", L"QS3");
            return 0;
        }

        // Identification level only: the deployment tool reads every byte but
        // cannot act with this process's (often SYSTEM's) rights.
        for (;;) {
            // Share mode 0 asks for the pipe exclusively.
            m_hPipe.reset(::CreateFileW(pipeName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
            if (m_hPipe.valid()) return 0;
            // A busy pipe is waited for and the open retried. Any other error, or a failed wait,
            // ends the attempts.
            if (::GetLastError() != ERROR_PIPE_BUSY || !::WaitNamedPipeW(pipeName, kPipeBusyWaitMs)) break;
        }
        g_LogFile.WriteLog(L"Could not open pipe !!");
        // A pipe that cannot be opened is only logged; extraction and installation go on
        // unreported.
        return 0;
    } catch (...) {
        g_LogFile.WriteLog(L"!!!!!!! GPF in CUnpackage::Init !!!!!! ");
        return 1;
    }
}

int CUnpackage::RunExtracting(const wchar_t* workFolder) {
    try {
        wchar_t folder[kPathChars] = {};
        // With no folder given, a new private temporary folder is made. If that fails,
        // m_strTempDir keeps its value, because it is set only for a non-empty folder.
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
        // The extraction's result is returned as is. Callers take 0 as success, and the deployment
        // run passes it on as the exit code.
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
        wchar_t name[kPathChars] = {};
        // Example prefix Install: a fresh name is chosen, and only a folder this call creates is
        // used.
        int result = ChooseTempFolderName(L"Install", name);
        // Made here, never found: a folder planted under this predictable name
        // must not be what the package is unpacked into and run from.
        if (result == 0) result = CreatePrivateFolder(name, kPathChars);
        // The output is written only when the folder was created. On failure it stays as the
        // caller left it.
        if (result == 0) TextCopy(output, kPathChars, name);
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
        // A folder that cannot be deleted is only logged.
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
        // The terminating null is sent too. Example: STATUS:0 is 8 characters, so 9 × 2 = 18
        // bytes.
        const DWORD bytes = static_cast<DWORD>((wcslen(message) + 1) * sizeof(wchar_t));
        const BOOL wrote = ::WriteFile(m_hPipe.get(), message, bytes, &written, nullptr);
        // The error is taken straight after WriteFile, before logging can change it.
        const DWORD error = ::GetLastError();
        if (wrote)
            g_LogFile.WriteErrorLog(error, L"Write File : [%s] !!", message);
        else
            g_LogFile.WriteErrorLog(error, L"Fail to write file : [%s] !!", message);
        // The result does not depend on the write: a failed write is only logged.
        return 0;
    } catch (...) {
        g_LogFile.WriteLog(L"!!!!!!! GPF in CUnpackage::WritePipeData !!!!!! ");
        return 1;
    }
}

int CUnpackage::RunInstalling(const wchar_t* extraParameters) {
    try {
        // The progress messages are sent in a fixed order: started before anything runs, then
        // installed and finished afterwards, even when nothing was started.
        WritePipeData(kPipeMessageStarted);

        wchar_t command[kPathChars] = {};
        wchar_t parameters[kPathChars] = {};
        // An empty command property counts as none: the work folder itself
        // must never be what is started and waited for.
        if (ReadPlatformProperty(L"COMMAND64", L"COMMAND32", L"COMMAND", command) != 0 || command[0] == L'\0') {
            // A missing command falls back to Setup.exe in the work folder.
            TextCopy(command, L"Setup.exe");
            g_LogFile.WriteLog(L"Get Command Fail!!");
        }
        g_LogFile.WriteLog(L"Command from Resource : [%s]", command);

        // With INF the components are installed here and the parameters stay empty. The command
        // path is still built afterwards, and ExecuteCommand starts it only if a file of that name
        // exists.
        if (_wcsicmp(command, L"INF") == 0) {
            InstallInfComponents();
        } else {
            if (ReadPlatformProperty(L"PARAM64", L"PARAM32", L"PARAM", parameters) != 0)
                g_LogFile.WriteLog(L"Get Parameter Fail!!");
            g_LogFile.WriteLog(L"Parameter from Resource : [%s]", parameters);
        }

        wchar_t commandPath[kPathChars] = {};
        // Each append runs before the && test, so every piece is still appended after an earlier
        // one failed to fit. fits is true only if all of them fit.
        bool fits = TextFormat(commandPath, L"%s\\%s", m_strTempDir.c_str(), command);
        // Example: PARAM -q and extra "/S" give "-q /Z /S". Without PARAM the line starts with /Z.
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
        // Both messages follow whether the command ran, failed or was not started.
        WritePipeData(kPipeMessageInstalled);
        WritePipeData(kPipeMessageFinished);
        return 0;
    } catch (...) {
        g_LogFile.WriteLog(L"!!!!!!! GPF in CUnpackage::GetDirectoryPath !!!!!! ");
        return 1;
    }
}

int CUnpackage::InstallInfComponents() {
    try {
        CQSXML document;
        wchar_t documentPath[kPathChars] = {};
        // The component list is read from config.qs3 in the work folder.
        TextFormat(documentPath, L"%s\\%s", m_strTempDir.c_str(), L"config.qs3");

        const int loaded = document.LoadFile(documentPath);
        if (loaded != 0) {
            // The load error is returned to RunInstalling, which does not use it.
            g_LogFile.WriteErrorLog(static_cast<DWORD>(loaded), L"Load Config file fail! [%s]", documentPath);
            return loaded;
        }

        wchar_t manufacturer[256] = {};
        wchar_t connectionType[256] = {};
        wchar_t port[256] = {};
        wchar_t defaultPrinter[256] = {};
        ReadElement(document, L"INFORMATION/MFG", manufacturer);
        ReadElement(document, L"INFORMATION/CONNECTION_TYPE", connectionType);
        // A port is read only for a network connection; otherwise it stays empty and no port
        // switch is passed.
        if (_wcsicmp(connectionType, L"Network") == 0) ReadElement(document, L"INFORMATION/PORT", port);
        ReadElement(document, L"INFORMATION/DEFAULT_PRINTER", defaultPrinter);

        wchar_t names[4096] = {};
        int count = 0;
        const int listed = document.GetChileElementsName(names, &count);
        if (listed != 0) {
            g_LogFile.WriteErrorLog(static_cast<DWORD>(listed), L"Getting Components List fail!! [%s]", documentPath);
            return listed;
        }

        const wchar_t* name = names;
        // The names arrive as count strings packed one after another, each followed by its null
        // terminator.
        for (int i = 0; i < count; ++i, name += wcslen(name) + 1) {
            wchar_t componentPath[kPathChars] = {};
            // Example: component Prn1 is read under INSTALL_COMPONENT/Prn1.
            TextFormat(componentPath, L"%s/%s", L"INSTALL_COMPONENT", name);
            g_LogFile.WriteLog(L"Install Component [%s]", componentPath);

            wchar_t componentClass[256] = {};
            if (!ReadAttribute(document, componentPath, L"class", componentClass)) {
                g_LogFile.WriteLog(L"Get Comp Class Fail!!");
                continue;
            }
            wchar_t supported[256] = {};
            // Only an explicit FALSE, in any case, skips the component. An absent attribute reads
            // as empty and the component is installed.
            ReadAttribute(document, componentPath, g_Wow64.m_bIsWow64 ? L"x64" : L"x86", supported);
            if (_wcsicmp(supported, L"FALSE") == 0) {
                g_LogFile.WriteLog(L"[%s] does not support this OS !!", componentPath);
                continue;
            }
            g_LogFile.WriteLog(L"Class Name [%s]", componentClass);

            // The default printer is chosen by component name, compared without regard to case.
            const bool isDefaultPrinter = _wcsicmp(defaultPrinter, name) == 0;
            if (_wcsicmp(componentClass, L"Printer") == 0) {
                g_LogFile.WriteLog(L"Install Printer");
                CallPrinter(&document, componentPath, port, isDefaultPrinter);
            } else if (_wcsicmp(componentClass, L"Image") == 0) {
                g_LogFile.WriteLog(L"Install Scanner");
                CallScanner(&document, componentPath, port, manufacturer);
            } else if (_wcsicmp(componentClass, L"NonDevice") == 0) {
                g_LogFile.WriteLog(L"Install NonDevice");
                CallNoneDevice();
            } else {
                g_LogFile.WriteLog(L"Invalid Class Name [%s]", componentClass);
            }
        }
        g_LogFile.WriteLog(L"End Inf Installation!! : Count [%d]", count);
        return 0;
    } catch (...) {
        g_LogFile.WriteLog(L"!!!!!!! GPF in CUnpackage::GetDirectoryPath !!!!!! ");
        return 0;
    }
}

void CUnpackage::CallPrinter(CQSXML* document, const wchar_t* componentPath, const wchar_t* port,
                             bool isDefaultPrinter) {
    // Without a document or a component path, nothing is installed.
    if (document == nullptr || TextIsEmpty(componentPath)) return;
    try {
        wchar_t driverName[256] = {};
        if (!HasDriverName(*document, componentPath, driverName)) return;
        wchar_t infName[256] = {};
        if (!ReadInfName(*document, componentPath, infName)) return;
        wchar_t infFolder[kPathChars] = {};
        ReadAttribute(*document, componentPath, L"dir", infFolder);
        wchar_t infPath[kPathChars] = {};
        if (!LocateInf(m_strTempDir, componentPath, infFolder, infName, infPath)) return;

        wchar_t path[kPathChars] = {};
        wchar_t printerName[256] = {};
        wchar_t shareName[256] = {};
        TextFormat(path, L"%s/%s", componentPath, L"PRINTER_NAME");
        ReadElement(*document, path, printerName);
        g_LogFile.WriteLog(L"PRINTER NAME : [%s]", printerName);
        TextFormat(path, L"%s/%s", componentPath, L"SHARE_NAME");
        ReadElement(*document, path, shareName);
        g_LogFile.WriteLog(L"SHARE NAME : [%s]", shareName);

        wchar_t parameters[kPathChars] = {};
        // Example: "\"C:\T\drv\a.inf\" /o \"Drv\" /n \"P1\" /d". Each optional switch is added
        // only when its value is set.
        AppendSwitch(parameters, L"\"%s\" /o \"%s\" ", infPath, driverName);
        if (printerName[0] != L'\0') AppendSwitch(parameters, L"/n \"%s\" ", printerName);
        if (!TextIsEmpty(port)) {
            AppendSwitch(parameters, L"/p \"%s\" ", port);
            g_LogFile.WriteLog(L"Port Name : [%s]", port);
        }
        if (shareName[0] != L'\0') AppendSwitch(parameters, L"/s \"%s\" ", shareName);
        if (isDefaultPrinter) {
            AppendSwitch(parameters, L"/d");
            g_LogFile.WriteLog(L"Default Printer: true");
        }

        wchar_t command[kPathChars] = {};
        // The installer's path is quoted; ExecuteCommand strips the quotes only for its existence
        // check.
        TextFormat(command, L"\"%s\\vkinstAD.exe\"", m_strTempDir.c_str());
        ExecuteCommand(command, parameters);
    } catch (...) {
        g_LogFile.WriteLog(L"GPF in CUnpackage::CallPrinter!!");
    }
}

void CUnpackage::CallScanner(CQSXML* document, const wchar_t* componentPath, const wchar_t* port,
                             const wchar_t* manufacturer) {
    if (document == nullptr || TextIsEmpty(componentPath)) return;
    try {
        wchar_t driverName[256] = {};
        if (!HasDriverName(*document, componentPath, driverName)) return;
        wchar_t infName[256] = {};
        if (!ReadInfName(*document, componentPath, infName)) return;
        wchar_t infFolder[256] = {};
        ReadAttribute(*document, componentPath, L"dir", infFolder);
        wchar_t indexText[kPathChars] = {};
        // An absent index gives -1 and no /i switch. Text that is not a number converts to 0 and
        // gives /i0.
        const int index = ReadAttribute(*document, componentPath, L"index", indexText) ? _wtoi(indexText) : -1;

        wchar_t infPath[kPathChars] = {};
        if (!LocateInf(m_strTempDir, componentPath, infFolder, infName, infPath)) return;

        wchar_t parameters[kPathChars] = {};
        AppendSwitch(parameters, L"\"%s\" /W /r ", infPath);
        if (!TextIsEmpty(port)) {
            AppendSwitch(parameters, L"/N \"%s\" ", port);
            g_LogFile.WriteLog(L"Port Name : [%s]", port);
        }
        if (!TextIsEmpty(manufacturer)) {
            AppendSwitch(parameters, L"/M\"%s\"", manufacturer);
            g_LogFile.WriteLog(L"MFG Name : [%s]", manufacturer);
        }
        if (index != -1) {
            AppendSwitch(parameters, L"/i%d ", index);
            g_LogFile.WriteLog(L"Index : [%d]", index);
        }

        wchar_t command[kPathChars] = {};
        TextFormat(command, L"\"%s\\wiainst.exe\"", m_strTempDir.c_str());
        ExecuteCommand(command, parameters);
    } catch (...) {
        g_LogFile.WriteLog(L"GPF in CUnpackage::CallScanner!!");
    }
}

void CUnpackage::CallNoneDevice() {}

void CUnpackage::ExecuteCommand(const wchar_t* command, const wchar_t* parameters) {
    if (TextIsEmpty(command)) return;
    try {
        // The parameters copy starts empty, so a null parameters pointer passes an empty line.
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
        // Asks for the process handle so the run can wait for the installer to end. The handle is
        // closed when process goes out of scope.
        execute.fMask = SEE_MASK_NOCLOSEPROCESS;
        execute.lpVerb = L"open";
        execute.lpFile = commandCopy;
        execute.lpParameters = parameterCopy;
        execute.nShow = SW_SHOWNORMAL;

        const wchar_t* const quotesAndBlanks = L" \t\"";
        // Example: "\"C:\T\vkinstAD.exe\"" is checked as C:\T\vkinstAD.exe. A missing file is
        // logged and nothing is started.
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
            // Reached only after the started process has ended, so components install one after
            // another, and the work folder is deleted only after the installation is done.
            g_LogFile.WriteLog(L"call Shell execute End");
        } else {
            g_LogFile.WriteErrorLog(::GetLastError(), L"Run execut[%s]  Fail!!", commandCopy);
        }
    } catch (...) {
        g_LogFile.WriteLog(L"GPF in CUnpackage::ExecuteCommand!!!");
    }
}
