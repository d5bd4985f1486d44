#pragma once

// Deletes files and folder trees (deferring what is in use to the next
// restart, and removing parent folders left empty) and creates folders.
class CFileOperation {
public:
    static int DeletePath(const wchar_t* path);
    static int QS3DeleteFile(const wchar_t* path);
    static int QS3DeleteDir(const wchar_t* path, bool recursive);
    static int MoveFileAndDelete(const wchar_t* path);
    static int CreateDir(const wchar_t* path);
};
