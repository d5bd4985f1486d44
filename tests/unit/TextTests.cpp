/*
 * Tests the bounded text helpers, which take their limit from the destination array and truncate
 * instead of overrunning. It also tests CUtl::TrimLeft and TrimRight over a set of characters, and
 * CWow64::RunsOn64BitWindows with injected IsWow64Process-shaped functions, together with the
 * global g_Wow64.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/TextBuffer.h"
#include "support/Utl.h"
#include "support/Wow64.h"

TEST(TextBuffer, CopyAppendAndFormatNeverOverrunTheBuffer) {
    wchar_t buffer[6] = {L'x', L'x', L'x', L'x', L'x', L'x'};
    // Six characters hold five plus the NUL, so "abcdefgh" becomes "abcde".
    TextCopy(buffer, L"abcdefgh");
    EXPECT_STREQ(L"abcde", buffer);

    TextCopy(buffer, L"ab");
    TextAppend(buffer, L"cdefgh");
    EXPECT_STREQ(L"abcde", buffer);

    TextCopy(buffer, L"a");
    // The count limits how much is appended: "a" plus two of "bcdef" gives "abc".
    TextAppend(buffer, L"bcdef", 2);
    EXPECT_STREQ(L"abc", buffer);

    // TextFormat returns false when the output was cut, keeping the first five characters of
    // "abc-42".
    EXPECT_FALSE(TextFormat(buffer, L"%s-%d", L"abc", 42));
    EXPECT_STREQ(L"abc-4", buffer);
    EXPECT_TRUE(TextFormat(buffer, L"%d", 7));
    EXPECT_STREQ(L"7", buffer);

    // A null source leaves an empty string.
    TextCopy(buffer, nullptr);
    EXPECT_STREQ(L"", buffer);
}

struct TrimCase {
    const wchar_t* text;
    const wchar_t* set;
    const wchar_t* left;
    const wchar_t* right;
};

TEST(Utl, TrimsAsTheTableSays) {
    const TrimCase cases[] = {
        {L"   ", L" \t", L"   ", L""},  // only set characters: left keeps them, right empties
        {L" \tabc\t ", L" \t", L"abc\t ", L" \tabc"},
        {L"C:\\dir\\\\\\", L" \t\\", L"C:\\dir\\\\\\", L"C:\\dir"},
        {L"\"C:\\a b\\x.exe\"", L" \t\"", L"C:\\a b\\x.exe\"", L"\"C:\\a b\\x.exe"},
        {L"abc", L" ", L"abc", L"abc"},
        {L"", L" ", L"", L""},
        {L" a ", L"", L" a ", L" a "},
    };
    for (const TrimCase& c : cases) {
        wchar_t left[64];
        wchar_t right[64];
        TextCopy(left, c.text);
        TextCopy(right, c.text);
        // Both trims return 0 for every row, and for a null text as well.
        EXPECT_EQ(0, CUtl::TrimLeft(left, c.set));
        EXPECT_EQ(0, CUtl::TrimRight(right, c.set));
        EXPECT_STREQ(c.left, left) << "TrimLeft of [" << testing::PrintToString(std::wstring(c.text)) << "]";
        EXPECT_STREQ(c.right, right) << "TrimRight of [" << testing::PrintToString(std::wstring(c.text)) << "]";
    }
    EXPECT_EQ(0, CUtl::TrimLeft(nullptr, L" "));
    EXPECT_EQ(0, CUtl::TrimRight(nullptr, L" "));
}

TEST(Utl, LeavesTextsLongerThanItsWorkBufferAlone) {
    // Here the text is 5002 characters, so both trims return without changing anything.
    std::wstring text = L" " + std::wstring(5000, L'a') + L" ";
    std::wstring original = text;
    CUtl::TrimLeft(&text[0], L" ");
    CUtl::TrimRight(&text[0], L" ");
    EXPECT_EQ(original, text);
}

namespace {
// These fakes stand in for IsWow64Process: the first answers WOW64, the second native, and the
// third reports failure while still setting TRUE.
BOOL WINAPI AnswersWow64(HANDLE, PBOOL wow64) { *wow64 = TRUE; return TRUE; }
BOOL WINAPI AnswersNative(HANDLE, PBOOL wow64) { *wow64 = FALSE; return TRUE; }
BOOL WINAPI Fails(HANDLE, PBOOL wow64) { *wow64 = TRUE; return FALSE; }
}  // namespace

TEST(Wow64, AnswersForBothKindsOfProcess) {
    // When the first argument is true, the answer is true without any callback. Otherwise a TRUE
    // answer counts only if the callback succeeds, and a failing or null callback gives false.
    EXPECT_TRUE(CWow64::RunsOn64BitWindows(true, nullptr, GetCurrentProcess()));
    EXPECT_TRUE(CWow64::RunsOn64BitWindows(false, AnswersWow64, GetCurrentProcess()));
    EXPECT_FALSE(CWow64::RunsOn64BitWindows(false, AnswersNative, GetCurrentProcess()));
    EXPECT_FALSE(CWow64::RunsOn64BitWindows(false, Fails, GetCurrentProcess()));
    EXPECT_FALSE(CWow64::RunsOn64BitWindows(false, nullptr, GetCurrentProcess()));
    // This test build is a 64-bit process.
    EXPECT_TRUE(g_Wow64.m_bIsWow64);
    // QS3_Wow64 returns the same global object.
    EXPECT_EQ(&g_Wow64, &QS3_Wow64());
}
