#pragma once
#include <windows.h>

#include <string>

// A string of the program's string table in the user's interface language;
// empty when the table has no such string.
std::wstring LoadResourceText(UINT id);
