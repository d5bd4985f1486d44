/*
 * Controls where DLLs are loaded from. LoadSystemLibrary loads a named DLL from the system folder
 * by its full path. RestrictDllSearchToSystemFolder narrows the search for all later loads and
 * uses SetDllDirectoryW when SetDefaultDllDirectories is unavailable.
 */
#include "support/SystemLibrary.h"

#include "support/TextBuffer.h"

UniqueModule LoadSystemLibrary(const wchar_t* fileName) {
    wchar_t path[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(path, MAX_PATH);
    // A result of MAX_PATH or more is the size the path would need, not a path written, so nothing
    // is loaded.
    if (length == 0 || length >= MAX_PATH) return UniqueModule();
    TextAppend(path, L"\\");
    TextAppend(path, fileName);
    return UniqueModule(::LoadLibraryW(path));
}

void RestrictDllSearchToSystemFolder() {
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    // The export is looked up at run time so the program still starts where kernel32 lacks it; an
    // empty string passed to SetDllDirectoryW removes the current folder from the search.
    const auto setDefaultDllDirectories = GetLibraryFunction<SetDefaultDllDirectoriesFn>(
        ::GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
    // Older systems lack the call; removing the current folder is what they offer.
    if (setDefaultDllDirectories == nullptr || !setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32))
        ::SetDllDirectoryW(L"");
}
