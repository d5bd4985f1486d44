#pragma once
#include <windows.h>

// The extraction library's one export, shared by the library and its caller so
// that both agree on the calling convention. Runs the extractor at
// `extractorPath` with `parameters` and waits for it: 0 when it ended with exit
// code 0, its exit code when it ended otherwise, a Win32 error code when it
// could not be started.
extern "C" int WINAPI VK7Zip_Extract(const wchar_t* extractorPath, const wchar_t* parameters);

using VK7ZipExtractFunction = decltype(&VK7Zip_Extract);
