#pragma once
#include <cstddef>

// Creates `path` as a new folder, never reusing one that exists already: a
// folder planted under a predictable name in a shared temporary folder could
// hold files that a privileged process then loads. When the name is taken,
// "-1", "-2", ... is appended until a free name is found, and `path` (capacity
// in characters) receives the name actually created. When the process runs
// with administrator rights, the folder only lets SYSTEM, Administrators and
// the process's own user in. The parent folder must exist.
// Returns 0, or the Win32 error code of the failed step.
int CreatePrivateFolder(wchar_t* path, size_t capacity);
