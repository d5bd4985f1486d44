// The dialog in the user's interface language, which the test's environment
// sets (LC_ALL): its texts come from that language's string table, and Arabic
// and Hebrew lay it out from right to left. With INST_SHOT_READY set, the open
// dialog is held still for a screenshot (see run-dialog-tests.sh).
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>

#include "app/resource.h"
#include "support/TextBuffer.h"
#include "tests/dialog/DialogDriver.h"

using namespace dialogtest;

namespace {

// The table the program ships for a user language, and a text only that
// table holds, so that a fallback to another table cannot pass.
struct LanguageCase {
    LANGID userLanguage;
    LANGID tableLanguage;
    const wchar_t* cancelText;
    bool rightToLeft;
};
constexpr LanguageCase kLanguages[] = {
    {0x0409, 0x0409, L"Cancel", false},
    {0x0407, 0x0007, L"Abbrechen", false},
    {0x0401, 0x0401, L"\x0625\x0644\x063A\x0627\x0621 \x0627\x0644\x0623\x0645\x0631", true},
    {0x040D, 0x040D, L"\x05D1\x05D9\x05D8\x05D5\x05DC", true},
};

std::wstring TableString(const std::wstring& executable, LANGID language, UINT id) {
    const UniqueModule module(::LoadLibraryExW(executable.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    std::wstring text;
    HRSRC block = ::FindResourceExW(module.get(), RT_STRING, MAKEINTRESOURCEW(id / 16 + 1), language);
    const auto* data = block != nullptr
                           ? static_cast<const wchar_t*>(::LockResource(::LoadResource(module.get(), block)))
                           : nullptr;
    for (UINT i = 0; data != nullptr && i < 16; ++i) {
        const size_t length = *data++;
        if (i == id % 16) text.assign(data, length);
        data += length;
    }
    return text;
}

// The conversions of a format text in order ("%s%d%s"): a translation that
// drops, adds or reorders one would format garbage or read past the values.
std::wstring Conversions(const std::wstring& format) {
    std::wstring conversions;
    for (size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != L'%') continue;
        conversions += format.substr(i, 2);
        ++i;
    }
    return conversions;
}

void HoldForScreenshot(HWND dialog) {
    const std::wstring ready = EnvironmentText(L"INST_SHOT_READY");
    const std::wstring done = EnvironmentText(L"INST_SHOT_DONE");
    if (ready.empty() || done.empty()) return;
    // Painting now (across processes the paint is sent and waited for) puts
    // the finished dialog on the screen before the picture is taken.
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT rect{};
    ::GetWindowRect(dialog, &rect);
    const std::wstring partial = ready + L".part";
    {
        std::ofstream file(partial.c_str());
        file << rect.left << ' ' << rect.top << ' ' << rect.right - rect.left << ' ' << rect.bottom - rect.top << '\n';
    }
    ::MoveFileW(partial.c_str(), ready.c_str());
    WaitFor([&] { return PathExists(done); });
}

}  // namespace

TEST(DialogLanguage, TextsComeFromTheUserLanguageTable) {
    const LANGID user = ::GetUserDefaultUILanguage();
    const LanguageCase* language = nullptr;
    for (const LanguageCase& c : kLanguages)
        if (c.userLanguage == user) language = &c;
    ASSERT_NE(language, nullptr) << "no expectations for user language " << user;

    const std::wstring installer = WindowsPath(EnvironmentText(L"INST_DIALOG_PLAIN"));
    InstallerRun run(installer, L"Language Check.exe", L"");
    ASSERT_NE(run.WaitForDialog(), nullptr);

    EXPECT_EQ(run.ControlText(IDCANCEL), language->cancelText);
    const struct {
        int control;
        UINT text;
    } texts[] = {{IDC_NOTE, IDS_NOTE},         {IDC_RUN_SETUP, IDS_RUN_SETUP}, {IDC_OPEN_FOLDER, IDS_OPEN_FOLDER},
                 {IDC_BROWSE, IDS_BROWSE},     {IDOK, IDS_OK},                 {IDCANCEL, IDS_CANCEL}};
    for (const auto& t : texts) {
        const std::wstring expected = TableString(run.ExePath(), language->tableLanguage, t.text);
        EXPECT_FALSE(expected.empty()) << "string " << t.text;
        EXPECT_EQ(run.ControlText(t.control), expected) << "control " << t.control;
    }
    wchar_t message[1024] = {};
    TextFormat(message, TableString(run.ExePath(), language->tableLanguage, IDS_MESSAGE).c_str(),
             L"Language Check.exe", TableString(run.ExePath(), language->tableLanguage, IDS_OK).c_str());
    EXPECT_EQ(run.ControlText(IDC_MESSAGE), message);

    const bool mirrored = (::GetWindowLongPtrW(run.Dialog(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    EXPECT_EQ(mirrored, language->rightToLeft);
    if (language->rightToLeft) {
        // The logo leads the top row from the right, the message follows on its left.
        RECT logo{}, text{};
        ::GetWindowRect(::GetDlgItem(run.Dialog(), IDC_LOGO), &logo);
        ::GetWindowRect(::GetDlgItem(run.Dialog(), IDC_MESSAGE), &text);
        EXPECT_LT(text.right, logo.left);
        EXPECT_EQ(text.top, logo.top);
    }

    HoldForScreenshot(run.Dialog());
    run.PostClick(IDCANCEL);
    EXPECT_TRUE(run.WaitForExit());
}

TEST(StringTable, EveryLanguageHasEveryTextWithTheSameConversions) {
    const LANGID languages[] = {7,    10,   29,   1025, 1028, 1029, 1030, 1032, 1033, 1035, 1036, 1037, 1038,
                                1040, 1042, 1043, 1044, 1045, 1046, 1049, 1055, 2052, 2070, 3076, 14337};
    const struct {
        UINT id;
        const wchar_t* conversions;
    } strings[] = {{IDS_ABOUTBOX, L""},         {IDS_MESSAGE, L"%s%s"},   {IDS_NOTE, L""},
                   {IDS_EXTRACT_FAILED, L"%s%d%s"}, {IDS_OPEN_FOLDER, L""}, {IDS_RUN_SETUP, L""},
                   {IDS_OK, L""},               {IDS_BROWSE, L""},        {IDS_CANCEL, L""}};
    const std::wstring installer = WindowsPath(EnvironmentText(L"INST_DIALOG_PLAIN"));
    for (const LANGID language : languages) {
        for (const auto& s : strings) {
            const std::wstring text = TableString(installer, language, s.id);
            EXPECT_FALSE(text.empty()) << "language " << language << ", string " << s.id;
            EXPECT_EQ(Conversions(text), s.conversions) << "language " << language << ", string " << s.id;
        }
    }
}
