/*
 * Helpers for the extraction tests. They turn paths the build gives as Unix text into Wine paths,
 * read whole folder trees into maps that compare by relative path and content, and list extractor
 * folders in the temporary folder. Two scanners read log text: FindInOrder checks that lines
 * appear in sequence, and BracketedValue pulls the value out of one labelled line.
 */
#include "tests/extract/ExtractTestSupport.h"

#include "support/Unique.h"
#include "tests/support/TestSupport.h"

namespace extracttest {

std::wstring WindowsPath(const char* unixPath) { return testsupport::WindowsPath(testsupport::Widen(unixPath)); }

// EXTRACT_FIXTURES is a build-defined UTF-8 folder; the name is appended with a backslash.
std::wstring FixturePath(const wchar_t* name) { return WindowsPath(EXTRACT_FIXTURES) + L"\\" + name; }

std::wstring PackageSourceFolder() { return WindowsPath(EXTRACT_PACKAGE_SOURCE); }

namespace {
void ReadTreeInto(const std::wstring& root, const std::wstring& relative, std::map<std::wstring, std::string>& tree) {
    WIN32_FIND_DATAW found{};
    const std::wstring folder = relative.empty() ? root : root + L"\\" + relative;
    // A folder that cannot be listed adds nothing, and the find handle closes when search leaves
    // scope.
    const UniqueFindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (!search) return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = relative.empty() ? name : relative + L"\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Folders get their own entry so that empty folders also count when two trees are
            // compared.
            tree[path] = "<dir>";
            ReadTreeInto(root, path, tree);
        } else {
            tree[path] = testsupport::ReadFileBytes(root + L"\\" + path);
        }
    } while (FindNextFileW(search.get(), &found));
}
}  // namespace

std::map<std::wstring, std::string> ReadTree(const std::wstring& root) {
    std::map<std::wstring, std::string> tree;
    ReadTreeInto(root, L"", tree);
    return tree;
}

std::vector<std::wstring> ExtractorFolders() {
    const std::wstring temp = testsupport::TempFolder();
    std::vector<std::wstring> folders;
    WIN32_FIND_DATAW found{};
    // "7zi*" also matches files, so only directories are kept.
    const UniqueFindHandle search(FindFirstFileW((temp + L"7zi*").c_str(), &found));
    if (!search) return folders;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) folders.push_back(temp + found.cFileName);
    } while (FindNextFileW(search.get(), &found));
    return folders;
}

size_t FindInOrder(const std::string& text, const std::vector<std::string>& parts, std::string* missing) {
    size_t position = 0;
    for (const std::string& part : parts) {
        // Each search starts after the end of the previous match, so parts cannot overlap: parts
        // {"ab", "c"} in "xabyc" give matches at 1 and 4 and return 5. No parts at all return 0.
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
    // Only the first occurrence of the label counts; a missing label or line end gives an empty
    // string.
    const size_t close = text.find("]\r\n", start);
    if (close == std::string::npos) return std::string();
    return text.substr(start, close - start);
}

}  // namespace extracttest
