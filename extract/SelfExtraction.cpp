#include "extract/SelfExtraction.h"

// Placeholder until the self-extraction lands.
int CSelfExtraction::GetResource(const wchar_t*, HMODULE, const wchar_t*, HGLOBAL*, DWORD*) { return 1; }
int CSelfExtraction::GetCommand(wchar_t*, HMODULE, const wchar_t*, size_t) { return 1; }
int CSelfExtraction::Extract(HMODULE, const wchar_t*) { return 1; }
int CSelfExtraction::GetDirectoryPath(wchar_t*) { return 1; }
