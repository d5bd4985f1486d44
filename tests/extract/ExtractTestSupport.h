#pragma once
// Helpers of the extraction tests: where the build put the fixtures, folder
// trees as data, and log lines in order.
#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace extracttest {

// A path the build gave as UTF-8 text, as Wine's drive Z: sees it.
std::wstring WindowsPath(const char* unixPath);
std::wstring FixturePath(const wchar_t* name);
std::wstring PackageSourceFolder();

// Every file and folder under `root` by relative path; folders map to "<dir>".
std::map<std::wstring, std::string> ReadTree(const std::wstring& root);

// Folders under the temporary folder whose names start with "7zi".
std::vector<std::wstring> ExtractorFolders();

// The position after the last of `parts` when they all occur in this order,
// std::string::npos otherwise; `missing` names the first one not found.
size_t FindInOrder(const std::string& text, const std::vector<std::string>& parts, std::string* missing);

// What follows `label` (which ends in "[") up to the "]" that ends its line.
std::string BracketedValue(const std::string& text, const std::string& label);

}  // namespace extracttest
