#pragma once
#include "support/Unique.h"

// Loads a DLL of the system folder by its full path, so that no copy planted in
// the program's own folder or the current folder can be loaded in its place.
UniqueModule LoadSystemLibrary(const wchar_t* fileName);

// Looks up an export and casts it to the function type the caller names.
template <typename Function>
Function GetLibraryFunction(HMODULE module, const char* name) {
    if (module == nullptr) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

// Restricts where the process looks for DLLs it loads later to the system
// folder, so that a DLL planted beside a downloaded installer is never loaded.
void RestrictDllSearchToSystemFolder();
