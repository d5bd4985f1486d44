#include "support/FileOperation.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cwchar>
#include <cwctype>

#include "support/LogFile.h"
#include "support/TempFolder.h"
#include "support/TextBuffer.h"
#include "support/Utl.h"
#include "support/Unique.h"

namespace {

// A folder path below kPathChars plus "\" and an entry name (at most 255)
// always fits, so a child path is never cut; the callee refuses it if overlong.
constexpr size_t kChildChars = 2 * kPathChars;
// Refusal code for a path that does not fit the work buffers.
constexpr int kPathTooLong = ERROR_FILENAME_EXCED_RANGE;

// A path that would be cut by the work buffers must not be acted on in its
// shortened form: the cut name could be another file or folder.
bool IsOverlong(const wchar_t* path) { return wcsnlen(path, kPathChars) >= kPathChars; }

// End of the first `count` backslash-separated components from `start`.
size_t SkipComponents(const wchar_t* path, size_t start, int count) {
    size_t end = start;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (path[end] != L'\\') return end;
            ++end;
        }
        while (path[end] != L'\0' && path[end] != L'\\') ++end;
    }
    return end;
}

// Length of the part of the path that names a drive or a volume, without a
// trailing backslash: "C:", "\\server\share", "\\?\C:", "\\?\UNC\server\share",
// "\\?\Volume{...}". A rooted path without a drive ("\folder") gives 0, as the
// empty text left by the climb then stands for the current drive's root.
size_t RootLength(const wchar_t* path) {
    if (path[0] == L'\\' && path[1] == L'\\') {
        const bool device = (path[2] == L'?' || path[2] == L'.') && path[3] == L'\\';
        if (!device) return SkipComponents(path, 2, 2);
        if (iswalpha(path[4]) && path[5] == L':') return 6;
        if (_wcsnicmp(path + 4, L"UNC\\", 4) == 0) return SkipComponents(path, 8, 2);
        return SkipComponents(path, 4, 1);
    }
    if (iswalpha(path[0]) && path[1] == L':') return 2;
    return 0;
}

bool IsVolumeRoot(const wchar_t* path) {
    return wcslen(path) <= RootLength(path) || ::PathIsRootW(path);
}

}  // namespace

int CFileOperation::DeletePath(const wchar_t* path) {
    if (TextIsEmpty(path)) return ERROR_INVALID_PARAMETER;
    // An overlong path is refused (and logged) by the file deletion.
    if (IsOverlong(path)) return QS3DeleteFile(path);

    // Blanks around a folder's path would make it look like no folder, and
    // the file deletion cannot remove a folder.
    wchar_t target[kPathChars] = {};
    TextCopy(target, path);
    CUtl::TrimLeft(target, L" \t");
    CUtl::TrimRight(target, L" \t");
    if (!::PathIsDirectoryW(target)) return QS3DeleteFile(path);

    const int result = QS3DeleteDir(target, true);
    if (result != 0) return result;

    // A target ending in a backslash first yields the deleted folder itself,
    // which no longer exists: then no parent is removed.
    wchar_t parent[kPathChars] = {};
    TextCopy(parent, target);
    for (;;) {
        wchar_t* lastSlash = wcsrchr(parent, L'\\');
        if (lastSlash == nullptr) break;
        *lastSlash = L'\0';
        // "C:" names the drive's current folder and "\\server\share" a whole
        // share: neither is a parent of ours to remove.
        if (IsVolumeRoot(parent)) break;
        if (!::PathIsDirectoryEmptyW(parent)) break;
        g_LogFile.WriteLog(L"[Delete empty parent directory] %s", parent);
        if (QS3DeleteDir(parent, false) != 0) break;
    }
    return 0;
}

int CFileOperation::QS3DeleteFile(const wchar_t* path) {
    try {
        if (TextIsEmpty(path)) return ERROR_INVALID_PARAMETER;
        if (IsOverlong(path)) {
            g_LogFile.WriteErrorLog(kPathTooLong, L"Delete File ([%s]", path);
            return kPathTooLong;
        }

        wchar_t file[kPathChars] = {};
        TextCopy(file, path);
        CUtl::TrimLeft(file, L" \t");
        CUtl::TrimRight(file, L" \t");

        if (::DeleteFileW(file)) return 0;

        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return 0;
        if (error == ERROR_SHARING_VIOLATION) return MoveFileAndDelete(file);
        if (error == ERROR_ACCESS_DENIED) {
            // A folder also answers "access denied"; it is not moved away as if it were a file.
            const DWORD attributes = ::GetFileAttributesW(file);
            if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                ::SetFileAttributesW(file, FILE_ATTRIBUTE_NORMAL);
                return MoveFileAndDelete(file);
            }
        }
        g_LogFile.WriteErrorLog(error, L"Delete File ([%s]", file);
        return static_cast<int>(error);
    } catch (...) {
        g_LogFile.WriteLog(L"GPF in CFileOperation::QS3DeleteFile!!");
        return 1;
    }
}

int CFileOperation::QS3DeleteDir(const wchar_t* path, bool recursive) {
    try {
        if (TextIsEmpty(path)) return ERROR_INVALID_PARAMETER;
        if (IsOverlong(path)) {
            g_LogFile.WriteLog(L"[%s] directory was not removed!!!", path);
            return kPathTooLong;
        }

        wchar_t folder[kPathChars] = {};
        TextCopy(folder, path);
        CUtl::TrimLeft(folder, L" \t");
        CUtl::TrimRight(folder, L" \t\\");
        // Trimming turns "C:\" into "C:" and "\" into "": walking either would
        // empty a whole drive.
        if (IsVolumeRoot(folder)) {
            g_LogFile.WriteLog(L"[%s] directory was not removed!!!", folder);
            return ERROR_INVALID_PARAMETER;
        }

        int result = 1;
        wchar_t pattern[kChildChars] = {};
        TextFormat(pattern, L"%s\\*.*", folder);
        WIN32_FIND_DATAW entry{};
        UniqueFindHandle find(::FindFirstFileW(pattern, &entry));
        if (find.valid()) {
            do {
                if (wcscmp(entry.cFileName, L".") == 0 || wcscmp(entry.cFileName, L"..") == 0) continue;
                wchar_t child[kChildChars] = {};
                TextFormat(child, L"%s\\%s", folder, entry.cFileName);
                if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && recursive) {
                    const int childResult = QS3DeleteDir(child, true);
                    if (childResult != 0) {
                        g_LogFile.WriteErrorLog(static_cast<DWORD>(childResult), L"Delete Directory :[%s]", child);
                        result = childResult;
                    }
                } else {
                    QS3DeleteFile(child);
                }
            } while (::FindNextFileW(find.get(), &entry));
            find.reset();
        }

        if (!::PathIsDirectoryEmptyW(folder)) {
            g_LogFile.WriteLog(L"[%s] directory was not empty!!!", folder);
            return result;
        }
        if (::RemoveDirectoryW(folder) || ::MoveFileExW(folder, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
            g_LogFile.WriteLog(L"[%s] directory was removed!!!", folder);
            return 0;
        }
        g_LogFile.WriteLog(L"[%s] directory was not removed!!!", folder);
        return result;
    } catch (...) {
        g_LogFile.WriteLog(L"GPF in CFileOperation::QS3DeleteDir!!");
        return 1;
    }
}

int CFileOperation::MoveFileAndDelete(const wchar_t* path) {
    try {
        if (TextIsEmpty(path)) return ERROR_INVALID_PARAMETER;
        const wchar_t* lastSlash = wcsrchr(path, L'\\');
        if (lastSlash == nullptr) return ERROR_INVALID_PARAMETER;
        if (IsOverlong(path)) {
            g_LogFile.WriteErrorLog(kPathTooLong, L"CFileOperation::MoveFileAndDelete");
            return kPathTooLong;
        }

        wchar_t tempFolder[kPathChars] = {};
        if (GetTempFolder(kPathChars, tempFolder) == 0) {
            const DWORD error = ::GetLastError();
            g_LogFile.WriteErrorLog(error, L"CFileOperation::MoveFileAndDelete");
            return static_cast<int>(error);
        }

        wchar_t tempFile[kPathChars] = {};
        if (::GetTempFileNameW(tempFolder, lastSlash + 1, 0, tempFile) == 0) {
            const DWORD error = ::GetLastError();
            g_LogFile.WriteErrorLog(error, L"CFileOperation::MoveFileAndDelete");
            return static_cast<int>(error);
        }

        if (!::MoveFileExW(path, tempFile, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
            const DWORD error = ::GetLastError();
            // The empty placeholder served only this move.
            ::DeleteFileW(tempFile);
            g_LogFile.WriteErrorLog(error, L"CFileOperation::MoveFileAndDelete");
            return static_cast<int>(error);
        }

        if (!::MoveFileExW(tempFile, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
            const DWORD error = ::GetLastError();
            g_LogFile.WriteErrorLog(error, L"CFileOperation::MoveFileAndDelete");
            return static_cast<int>(error);
        }

        g_LogFile.WriteLog(L"[%s] file was moved to [%s] and it will be deleted after reboot!!", path, tempFile);
        return 0;
    } catch (...) {
        g_LogFile.WriteLog(L"GPF in CFileOperation::MoveFileAndDelete!!");
        return 1;
    }
}

int CFileOperation::CreateDir(const wchar_t* path) {
    try {
        if (TextIsEmpty(path)) return ERROR_INVALID_PARAMETER;
        if (IsOverlong(path)) return kPathTooLong;

        const int result = ::SHCreateDirectoryExW(nullptr, path, nullptr);
        if (result == ERROR_FILE_EXISTS || result == ERROR_ALREADY_EXISTS) return 0;
        return result;
    } catch (...) {
        g_LogFile.WriteLog(L"GPF in CFileOperation::CreateDir!!");
        return 1;
    }
}
