#pragma once
#include <windows.h>

// Reads the installer's own resource store and extracts the package it carries.
class CSelfExtraction {
public:
    // Copies a resource into a new GlobalAlloc block that the caller frees.
    int GetResource(const wchar_t* type, HMODULE module, const wchar_t* name, HGLOBAL* data, DWORD* size = nullptr);
    // Reads a "PROPERTIES" value as text into `out` (capacity in characters).
    int GetCommand(wchar_t* out, HMODULE module, const wchar_t* name, size_t outChars);
    // Extracts the package into `target`; 0 when it is there.
    int Extract(HMODULE module, const wchar_t* target);
    // Chooses a fresh extractor folder under the temporary folder (1024 characters).
    int GetDirectoryPath(wchar_t* out);
};
