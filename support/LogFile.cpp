/*
 * Implements the run log declared in LogFile.h. OpenLog finds a path in the temporary folder,
 * opens it without following links and writes a banner. WriteLog and WriteErrorLog then format a
 * message and pass it to WriteStampedLine, which adds the time and hands the line to WriteText.
 * WriteText converts it to the ANSI code page and writes it to m_hLog, the one target all writers
 * share. m_hLog starts as the standard error handle, so OpenLog only opens a file when the process
 * has none; when standard error is used, the module tag is never filled and stays empty. Every
 * writing method catches all exceptions instead of passing them on.
 */
#include "support/LogFile.h"

#include <cstdarg>

#include "support/TempFolder.h"
#include "support/TextBuffer.h"

namespace {

// Characters in each formatted line, tag and time stamp included; WriteText converts into a byte
// buffer of the same count.
constexpr size_t kLineChars = 40960;
// WriteErrorLog uses smaller buffers, so its message and its error line are each cut to 4095
// characters.
constexpr size_t kErrorChars = 4096;

// Opens the log without ever writing through a link: a log in a temporary
// folder that others can write must not be redirected onto another file by a
// planted symbolic or hard link. Such a name is removed and made anew.
HANDLE OpenLogFileNoFollow(const wchar_t* path) {
    const DWORD access = GENERIC_READ | GENERIC_WRITE;
    // FILE_FLAG_OPEN_REPARSE_POINT opens a symbolic link or junction itself rather than its
    // target, so the attribute check below can see it.
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    // OPEN_ALWAYS opens an existing log or creates one; sharing only for reading lets others view
    // the log but not write it while it is open.
    HANDLE file = ::CreateFileW(path, access, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, flags, nullptr);
    if (file == INVALID_HANDLE_VALUE) return file;

    BY_HANDLE_FILE_INFORMATION info{};
    // A failed query also counts as a link. A count above one means a hard link gives the same
    // data another name.
    const bool isLink = !::GetFileInformationByHandle(file, &info) || info.nNumberOfLinks > 1 ||
                        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (!isLink) return file;

    ::CloseHandle(file);
    ::DeleteFileW(path);
    // CREATE_NEW fails if the name exists again by now, so INVALID_HANDLE_VALUE comes back instead
    // of a handle to whatever took the name.
    return ::CreateFileW(path, access, FILE_SHARE_READ, nullptr, CREATE_NEW, flags, nullptr);
}

}  // namespace

// GetStdHandle gives null when the process has no standard error, and that null is what lets
// OpenLog go on to create the file.
CLogFile::CLogFile() : m_hLog(::GetStdHandle(STD_ERROR_HANDLE)), m_szModuleName{} {}

CLogFile::~CLogFile() {
    // Only a handle that OpenLog opened is closed; a borrowed standard error handle is left to the
    // process.
    if (m_logFile.valid()) {
        m_logFile.reset();
        m_hLog = nullptr;
    }
}

bool CLogFile::OpenLog(HINSTANCE instance) {
    // Any target already set, standard error included, counts as open, so calling OpenLog again
    // opens nothing new.
    if (m_hLog != nullptr) return true;
    try {
        wchar_t logPath[1024] = {};
        if (!GetLogPath(instance, logPath)) return false;

        m_hLog = OpenLogFileNoFollow(logPath);
        // m_logFile owns the handle and closes it; m_hLog is the copy that every write uses.
        m_logFile.reset(m_hLog);

        TextCopy(m_szModuleName, kProductName);
        WriteBanner();
        return true;
    } catch (...) {
        return false;
    }
}

bool CLogFile::GetLogPath(HINSTANCE instance, wchar_t (&path)[1024]) {
    wchar_t modulePath[1024] = {};
    if (::GetModuleFileNameW(instance, modulePath, 1024) == 0) return false;

    const wchar_t* lastSlash = wcsrchr(modulePath, L'\\');
    // Example: C:\Setup\setup.exe gives the base name setup.exe. The literal is used only for a
    // module path with no backslash.
    const wchar_t* baseName = lastSlash != nullptr ? lastSlash + 1 : L"VKLog";

    wchar_t tempFolder[1024] = {};
    // Only 260 of the buffer's 1024 characters are offered to the call.
    GetTempFolder(260, tempFolder);
    // The temporary folder already ends in a backslash, so the two parts join directly.
    TextFormat(path, L"%s%s.log", tempFolder, baseName);
    return true;
}

BOOL CLogFile::WriteLog(const wchar_t* format, ...) {
    try {
        wchar_t message[kLineChars] = {};
        va_list args;
        va_start(args, format);
        // The caller's arguments are formatted into their own buffer first, so a % inside them is
        // not read as a format again when the tag is added.
        TextFormatV(message, kLineChars, format, args);
        va_end(args);

        wchar_t tagged[kLineChars] = {};
        // Example: tag X and message Done give <<X>> Done.
        TextFormat(tagged, L"<<%s>> %s", m_szModuleName, message);
        return WriteStampedLine(tagged);
    } catch (...) {
        return FALSE;
    }
}

void CLogFile::WriteErrorLog(DWORD errorCode, const wchar_t* format, ...) {
    // Nothing is formatted or written while there is no target at all.
    if (m_hLog == nullptr) return;
    try {
        wchar_t message[kErrorChars] = {};
        va_list args;
        va_start(args, format);
        TextFormatV(message, kErrorChars, format, args);
        va_end(args);

        wchar_t errorLine[kErrorChars] = {};
        if (errorCode != 0) {
            wchar_t* systemText = nullptr;
            // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text with LocalAlloc
            // and store its address through the cast pointer; the owner below frees it on every
            // path.
            const DWORD length = ::FormatMessageW(
                FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, errorCode,
                MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<wchar_t*>(&systemText), 0,
                nullptr);
            const UniqueLocal systemTextOwner(systemText);
            // When the system has no English text for the code, errorLine stays empty and only the
            // time stamp is written on the line after the message.
            if (length != 0 && systemText != nullptr)
                TextFormat(errorLine, L"<<%s>> Error Code = %d :%s ", m_szModuleName,
                           static_cast<int>(errorCode), systemText);
        }

        ::SetEndOfFile(m_hLog);
        WriteStampedLine(message);
        if (errorCode != 0) WriteStampedLine(errorLine);
    } catch (...) {
    }
}

BOOL CLogFile::WriteBanner() {
    try {
        const wchar_t* const slashes = L"////////////////////////////////////////////////////////////";
        const wchar_t* const frame = L"//                                                        //";
        wchar_t line[1024] = {};

        // The banner goes through WriteText directly, so its lines carry no time stamp.
        WriteText(slashes);
        WriteText(L"\r\n");
        WriteText(frame);
        WriteText(L"\r\n");
        TextFormat(line, L"//          %s             //", kProductName);
        WriteText(line);
        WriteText(L"\r\n");
        WriteText(frame);
        WriteText(L"\r\n");
        WriteText(slashes);
        WriteText(L"\r\n\r\n");

        // GetSystemTime gives UTC, so near midnight this date can differ from the local-time
        // stamps on later lines.
        SYSTEMTIME now{};
        ::GetSystemTime(&now);
        wchar_t date[256] = {};
        // %02d pads month and day to two digits, so month 3 and day 7 become 03 and 07.
        TextFormat(date, L"%4d,%02d,%02d", now.wYear, now.wMonth, now.wDay);
        TextFormat(line, L"Data : %s", date);
        WriteText(line);
        return WriteText(L"\r\n\r\n\r\n");
    } catch (...) {
        return FALSE;
    }
}

BOOL CLogFile::WriteStampedLine(const wchar_t* text) {
    try {
        // The user's locale is used but the format is fixed, giving stamps such as [14:05:09]
        // followed by two spaces.
        wchar_t time[256] = {};
        ::GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_FORCE24HOURFORMAT, nullptr, L"HH:mm:ss", time, 256);
        wchar_t line[kLineChars] = {};
        TextFormat(line, L"[%s]  %s", time, text);
        WriteText(line);
        return WriteText(L"\r\n");
    } catch (...) {
        return FALSE;
    }
}

BOOL CLogFile::WriteText(const wchar_t* text) {
    try {
        // Falls back to standard error when no target is set, for example after the destructor
        // cleared m_hLog.
        if (m_hLog == nullptr) m_hLog = ::GetStdHandle(STD_ERROR_HANDLE);
        if (m_hLog == nullptr) return FALSE;

        // The file is opened at its start, so the first write of a run cuts
        // away what an earlier run left; later cuts find the end already.
        ::SetEndOfFile(m_hLog);

        char converted[kLineChars];
        // A length of -1 also converts the terminating null, so a successful count includes it;
        // that is why one is taken off below.
        int bytes = ::WideCharToMultiByte(CP_ACP, 0, text, -1, converted, kLineChars, nullptr, nullptr);
        if (bytes == 0) {
            // Too long for the buffer: write the part that surely fits, as no
            // code page needs more than four bytes for one character.
            const int fitting = static_cast<int>(wcsnlen(text, (kLineChars - 1) / 4));
            // At most (40960 - 1) / 4 = 10239 characters are taken. The output is limited to 40959
            // bytes, which keeps room for the null written next, as an explicit length converts
            // none.
            bytes = ::WideCharToMultiByte(CP_ACP, 0, text, fitting, converted, kLineChars - 1, nullptr, nullptr);
            converted[bytes] = '\0';
            // Counts that null, so the subtraction below works the same in both branches.
            ++bytes;
        }
        const DWORD length = static_cast<DWORD>(bytes - 1);
        DWORD written = 0;
        // Each write lands at the file's current pointer, which the previous write moved forward.
        return ::WriteFile(m_hLog, converted, length, &written, nullptr);
    } catch (...) {
        return FALSE;
    }
}
