#pragma once
#include <windows.h>

#include "support/TextBuffer.h"

// The user's temporary folder, ending in a backslash. Uses GetTempPath2W where
// the system has it: a process running as SYSTEM then gets a folder that only
// administrators can write, every other process the same folder as before.
// Returns the length written, or 0 on failure, like GetTempPathW.
DWORD GetTempFolder(DWORD capacity, wchar_t* buffer);

// Chooses a fresh folder name under the temporary folder: a unique temporary
// file name made with `prefix` (only its first three characters count), its
// extension removed; the empty placeholder file stays. Without a unique name,
// falls back to "<temp>\<prefix>000". Returns 0, or ERROR_PATH_NOT_FOUND (and
// leaves `name` empty) when there is no temporary folder.
int ChooseTempFolderName(const wchar_t* prefix, wchar_t (&name)[kPathChars]);
