/*
 * Trims the characters of a set from the start or the end of a wide text in place, working on a
 * fixed 4096-character copy. Each trim first checks with Trimmable, then copies the text, finds
 * the cut in the copy, clears the original and copies the result back. Both trims return 0 on
 * every path, and an exception thrown inside is logged rather than passed on.
 */
#include "support/Utl.h"

#include <cwchar>

#include "support/LogFile.h"
#include "support/TextBuffer.h"

namespace {

constexpr size_t kWorkChars = 4096;

// Texts that do not fit the work buffer are left alone rather than cut.
bool Trimmable(const wchar_t* text, const wchar_t* set) {
    // wcsnlen stops counting at kWorkChars, so a text of 4096 or more characters gives 4096 and
    // fails the check. Any text that passes fits the work buffer together with its terminator.
    return !TextIsEmpty(text) && !TextIsEmpty(set) && wcsnlen(text, kWorkChars) < kWorkChars;
}

}  // namespace

int CUtl::TrimLeft(wchar_t* text, const wchar_t* set) {
    try {
        if (!Trimmable(text, set)) return 0;
        wchar_t work[kWorkChars] = {};
        TextCopy(work, text);

        size_t first = 0;
        while (work[first] != L'\0' && wcschr(set, work[first]) != nullptr) ++first;
        // A value of 0 means no leading character is in the set. Reaching the terminator means
        // every character is in the set, so "  " with set " " comes back unchanged.
        if (first == 0 || work[first] == L'\0') return 0;

        const size_t length = wcslen(text);
        // The whole old length is cleared first, so no stale characters are left after the shorter
        // result. For example, "xxab" with set "x" gives first 2 and becomes "ab" followed by
        // zeros.
        wmemset(text, L'\0', length);
        TextCopy(text, length + 1, work + first);
    } catch (...) {
        g_LogFile.WriteLog(L"GPF occurred in CUtl::TrimLeft");
    }
    return 0;
}

int CUtl::TrimRight(wchar_t* text, const wchar_t* set) {
    try {
        if (!Trimmable(text, set)) return 0;
        wchar_t work[kWorkChars] = {};
        TextCopy(work, text);

        size_t length = wcslen(work);
        const size_t original = length;
        while (length > 0 && wcschr(set, work[length - 1]) != nullptr) work[--length] = L'\0';
        if (length == original) return 0;

        wmemset(text, L'\0', original);
        TextCopy(text, original + 1, work);
    } catch (...) {
        g_LogFile.WriteLog(L"GPF occurred in CUtl::TrimRight");
    }
    return 0;
}
