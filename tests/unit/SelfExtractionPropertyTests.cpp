// CSelfExtraction's resource reads against this test program's own small
// resource store (SelfExtractionProperties.rc).
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "extract/SelfExtraction.h"
#include "support/Unique.h"
#include "tests/support/TestSupport.h"

using testsupport::CapturedLog;
using testsupport::Narrow;

namespace {

// The test program itself, whose resources hold the PROPERTIES entries read below.
HMODULE OwnModule() { return GetModuleHandleW(nullptr); }

// One property: its resource name, the string GetCommand must return, and the byte size the read
// logs.
struct PropertyCase {
    const wchar_t* name;
    const wchar_t* value;
    int bytes;
};

// The bytes are the resource sizes in UTF-16. For example, "QS3" with its NUL is 4 units, or 8
// bytes, and "Setup.exe" without a NUL is 9 units, or 18 bytes. The table checks that odd sizes,
// lone NULs, an inner NUL and missing terminators all read to the listed string.
const PropertyCase kPropertyCases[] = {
    {L"SE_WITH_NULL", L"QS3", 8},
    {L"SE_WITHOUT_NULL", L"Setup.exe", 18},
    {L"SE_ODD_SIZE", L"AB", 5},
    {L"SE_ONE_BYTE", L"", 1},
    {L"SE_ONLY_NULL", L"", 2},
    {L"SE_INNER_NULL", L"AB", 12},
    {L"SE_NON_ASCII", L"Ger\x00e4t", 12},
};

}  // namespace

TEST(SelfExtractionPropertyTest, ReadsEachEncodingAndLogsTheSizeInBytes) {
    for (const PropertyCase& c : kPropertyCases) {
        wchar_t out[256];
        // Filling with '#' first shows whether GetCommand terminated the string itself.
        wmemset(out, L'#', 256);
        CapturedLog log;

        // GetCommand(out, module, name, capacity) returns 0 on success.
        EXPECT_EQ(0, CSelfExtraction().GetCommand(out, OwnModule(), c.name, 256)) << Narrow(c.name);

        EXPECT_STREQ(c.value, out) << Narrow(c.name);
        const std::string expectedLine = "Get Properties [" + Narrow(c.name) + "]: [" + Narrow(c.value) + "] [" +
                                         std::to_string(c.bytes) + "]\r\n";
        // The log is ANSI text: only ASCII values read back the same.
        const std::wstring value = c.value;
        const bool asciiValue = std::all_of(value.begin(), value.end(), [](wchar_t ch) { return ch < 0x80; });
        if (asciiValue) {
            EXPECT_NE(std::string::npos, log.Text().find(expectedLine)) << log.Text();
        }
    }
}

TEST(SelfExtractionPropertyTest, CutsAValueThatDoesNotFitTheBuffer) {
    wchar_t out[12];
    wmemset(out, L'#', 12);

    // Capacity 8 gives 7 characters plus a NUL, and out[8] still reading '#' shows nothing was
    // written past the capacity.
    EXPECT_EQ(0, CSelfExtraction().GetCommand(out, OwnModule(), L"SE_LONG", 8));

    EXPECT_STREQ(L"0123456", out);
    EXPECT_EQ(L'#', out[8]);
}

TEST(SelfExtractionPropertyTest, MissingPropertyLeavesTheBufferAndLogsTheFind) {
    wchar_t out[16] = L"unchanged";
    CapturedLog log;

    // A missing name returns 1814 and leaves the buffer alone. It logs the failed find with type
    // and name, then a GetResource error line carrying code 1814, but no "Get Properties" line.
    EXPECT_EQ(ERROR_RESOURCE_NAME_NOT_FOUND, CSelfExtraction().GetCommand(out, OwnModule(), L"COMMAND64", 16));

    EXPECT_STREQ(L"unchanged", out);
    const std::string text = log.Text();
    const size_t find = text.find("Find Resource Fail!! [PROPERTIES],[COMMAND64]\r\n");
    ASSERT_NE(std::string::npos, find) << text;
    const size_t errorLine = text.find("GetResource\r\n", find);
    ASSERT_NE(std::string::npos, errorLine) << text;
    EXPECT_NE(std::string::npos, text.find("Error Code = 1814 :", errorLine)) << text;
    EXPECT_EQ(std::string::npos, text.find("Get Properties"));
}

TEST(SelfExtractionPropertyTest, ModuleWithoutPropertiesGives1813) {
    wchar_t out[16] = L"unchanged";
    // kernel32 has no PROPERTIES resource type at all, so the failure is 1813 rather than 1814.
    EXPECT_EQ(ERROR_RESOURCE_TYPE_NOT_FOUND,
              CSelfExtraction().GetCommand(out, GetModuleHandleW(L"kernel32.dll"), L"TYPE", 16));
    EXPECT_STREQ(L"unchanged", out);
}

TEST(SelfExtractionPropertyTest, RefusesANullModuleOrBufferWithoutReading) {
    wchar_t out[16] = L"unchanged";
    CapturedLog log;

    // A null module or a null buffer is refused with 87 before any read or log line.
    EXPECT_EQ(ERROR_INVALID_PARAMETER, CSelfExtraction().GetCommand(out, nullptr, L"SE_WITH_NULL", 16));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, CSelfExtraction().GetCommand(nullptr, OwnModule(), L"SE_WITH_NULL", 16));

    EXPECT_STREQ(L"unchanged", out);
    EXPECT_EQ("", log.Text());
}

TEST(SelfExtractionResourceTest, CopiesTheResourceIntoACallerOwnedBlock) {
    HGLOBAL block = nullptr;
    DWORD size = 0;

    // GetResource copies the resource into a global block that the caller owns and must free;
    // UniqueGlobal takes that duty here.
    ASSERT_EQ(0, CSelfExtraction().GetResource(L"DATALIST", OwnModule(), L"SE_BINARY", &block, &size));

    const UniqueGlobal owner(block);
    ASSERT_EQ(6u, size);
    EXPECT_EQ(6u, GlobalSize(block));
    EXPECT_EQ(0, memcmp("\x01\x02\x03\x04\x05\x06", block, 6));
}

TEST(SelfExtractionResourceTest, DeliversTheBlockWithoutASizeArgument) {
    HGLOBAL block = nullptr;
    // Windows resource names and types match regardless of case, and the size argument may be left
    // out.
    ASSERT_EQ(0, CSelfExtraction().GetResource(L"datalist", OwnModule(), L"se_binary", &block));
    const UniqueGlobal owner(block);
    EXPECT_EQ(0, memcmp("\x01\x02", block, 2));
}

TEST(SelfExtractionResourceTest, RefusesMissingArgumentsWith87) {
    HGLOBAL block = nullptr;
    HGLOBAL* const noData = nullptr;
    struct {
        const wchar_t* type;
        HMODULE module;
        const wchar_t* name;
        HGLOBAL* data;
    } const cases[] = {
        {L"DATALIST", nullptr, L"SE_BINARY", &block}, {nullptr, OwnModule(), L"SE_BINARY", &block},
        {L"", OwnModule(), L"SE_BINARY", &block},     {L"DATALIST", OwnModule(), nullptr, &block},
        {L"DATALIST", OwnModule(), L"", &block},      {L"DATALIST", OwnModule(), L"SE_BINARY", noData},
    };
    // A null module or output pointer, or a null or empty type or name, each give 87 and log
    // "GetResource" with "Error Code = 87 :"; block is never set.
    for (const auto& c : cases) {
        CapturedLog log;
        EXPECT_EQ(ERROR_INVALID_PARAMETER, CSelfExtraction().GetResource(c.type, c.module, c.name, c.data));
        EXPECT_NE(std::string::npos, log.Text().find("GetResource\r\n")) << log.Text();
        EXPECT_NE(std::string::npos, log.Text().find("Error Code = 87 :")) << log.Text();
    }
    EXPECT_EQ(nullptr, block);
}
