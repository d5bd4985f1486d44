#include "support/FileOperation.h"

// Placeholder until the file operations land.
int CFileOperation::DeletePath(const wchar_t*) { return 0; }
int CFileOperation::QS3DeleteFile(const wchar_t*) { return 0; }
int CFileOperation::QS3DeleteDir(const wchar_t*, bool) { return 0; }
int CFileOperation::MoveFileAndDelete(const wchar_t*) { return 0; }
int CFileOperation::CreateDir(const wchar_t*) { return 0; }
