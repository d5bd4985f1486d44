#pragma once
#include <windows.h>

// The user's temporary folder, ending in a backslash. Uses GetTempPath2W where
// the system has it: a process running as SYSTEM then gets a folder that only
// administrators can write, every other process the same folder as before.
// Returns the length written, or 0 on failure, like GetTempPathW.
DWORD GetTempFolder(DWORD capacity, wchar_t* buffer);
