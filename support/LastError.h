#pragma once
#include <windows.h>

// The calling thread's last error, or `fallback` when a failed call left none:
// a failure must never turn into the result 0.
inline int LastErrorOr(int fallback) {
    const DWORD error = ::GetLastError();
    return error != 0 ? static_cast<int>(error) : fallback;
}
