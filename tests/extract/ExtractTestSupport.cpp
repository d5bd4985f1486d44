#include "tests/extract/ExtractTestSupport.h"

#include <shellapi.h>

#include "support/TempFolder.h"
#include "tests/support/TestSupport.h"

namespace extracttest {

std::wstring WindowsPath(const char* unixPath) {
    const int chars = MultiByteToWideChar(CP_UTF8, 0, unixPath, -1, nullptr, 0);
    std::wstring path(chars > 0 ? chars - 1 : 0, L'\0');
    if (chars > 1) MultiByteToWideChar(CP_UTF8, 0, unixPath, -1, &path[0], chars);
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return L"Z:" + path;
}

std::wstring FixturePath(const wchar_t* name) { return WindowsPath(EXTRACT_FIXTURES) + L"\\" + name; }

std::wstring PackageSourceFolder() { return WindowsPath(EXTRACT_PACKAGE_SOURCE); }

namespace {
void ReadTreeInto(const std::wstring& root, const std::wstring& relative, std::map<std::wstring, std::string>& tree) {
    WIN32_FIND_DATAW found{};
    const std::wstring folder = relative.empty() ? root : root + L"\\" + relative;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = relative.empty() ? name : relative + L"\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            tree[path] = "<dir>";
            ReadTreeInto(root, path, tree);
        } else {
            tree[path] = testsupport::ReadFileBytes(root + L"\\" + path);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}
}  // namespace

std::map<std::wstring, std::string> ReadTree(const std::wstring& root) {
    std::map<std::wstring, std::string> tree;
    ReadTreeInto(root, L"", tree);
    return tree;
}

std::vector<std::wstring> ExtractorFolders() {
    wchar_t temp[MAX_PATH] = {};
    GetTempFolder(MAX_PATH, temp);
    std::vector<std::wstring> folders;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((std::wstring(temp) + L"7zi*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return folders;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) folders.push_back(std::wstring(temp) + found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return folders;
}

size_t FindInOrder(const std::string& text, const std::vector<std::string>& parts, std::string* missing) {
    size_t position = 0;
    for (const std::string& part : parts) {
        const size_t found = text.find(part, position);
        if (found == std::string::npos) {
            if (missing != nullptr) *missing = part;
            return std::string::npos;
        }
        position = found + part.size();
    }
    return position;
}

std::string BracketedValue(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    if (at == std::string::npos) return std::string();
    const size_t start = at + label.size();
    const size_t close = text.find("]\r\n", start);
    if (close == std::string::npos) return std::string();
    return text.substr(start, close - start);
}

size_t CountOccurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

void RemoveTree(const std::string& path) {
    std::string from = path;
    from.push_back('\0');
    SHFILEOPSTRUCTA operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_NO_UI;
    SHFileOperationA(&operation);
}

}  // namespace extracttest
