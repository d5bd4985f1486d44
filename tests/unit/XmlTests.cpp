/*
 * Tests CQSXML, which loads an XML file and answers path queries for an element's text, an
 * attribute, a node, or the names of the elements under INSTALL_COMPONENT. A table runs each query
 * on a fresh object, loaded from its own scratch file unless the row's document is empty, and
 * checks the status, the buffer and the name count. The statuses seen are 0 for success, 0xFFFE
 * for a found element or list with no value, 3 for a missing node or an unparsable query, 6 before
 * any load, 87 for empty or zero arguments, and 122 when the names do not fit. A failed load
 * returns 13, is logged, and keeps the earlier document. Failures explained by the parser's error
 * object set a message that GetErrorMessage returns.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <wrl/client.h>

#include <functional>
#include <regex>
#include <string>

#include "support/Unique.h"
#include "tests/support/TestSupport.h"
#include "xml/QSXML.h"

using Microsoft::WRL::ComPtr;
using testsupport::CapturedLog;
using testsupport::Narrow;
using testsupport::ScratchFolder;

namespace {

// The document covers plain, empty, child-only, mixed and long text, and component names with '-',
// '.', '_', digits, non-ASCII letters and a namespace prefix, with a comment among them.
const wchar_t kConfig[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    L"<QS3>\r\n"
    L"  <INFORMATION>\r\n"
    L"    <MFG>Quorvin</MFG>\r\n"
    L"    <EMPTY></EMPTY>\r\n"
    L"    <CHILDONLY><INNER>inner</INNER></CHILDONLY>\r\n"
    L"    <MIXED>first<INNER>inner</INNER>second</MIXED>\r\n"
    L"    <LONG>0123456789</LONG>\r\n"
    L"  </INFORMATION>\r\n"
    L"  <INSTALL_COMPONENT>\r\n"
    L"    <Printer1 CLASS=\"Printer\" INDEX=\"2\"><DRIVER_NAME>Office</DRIVER_NAME></Printer1>\r\n"
    L"    <!-- components may be commented -->\r\n"
    L"    <my-printer.v2_x CLASS=\"Image\">dash</my-printer.v2_x>\r\n"
    L"    <Drucker_\u00fc\u00df CLASS=\"Printer\">umlaut</Drucker_\u00fc\u00df>\r\n"
    L"    <_9 CLASS=\"NonDevice\">underscore</_9>\r\n"
    L"    <ns:part xmlns:ns=\"urn:quorvin\">prefixed</ns:part>\r\n"
    L"  </INSTALL_COMPONENT>\r\n"
    L"</QS3>\r\n";

const wchar_t kEmptyList[] = L"<QS3><INSTALL_COMPONENT></INSTALL_COMPONENT></QS3>";
const wchar_t kNoList[] = L"<QS3><INFORMATION/></QS3>";

// Element names whose list, each name with its NUL, takes `total` characters.
std::wstring ListOfLength(size_t total) {
    std::wstring document = L"<QS3><INSTALL_COMPONENT>";
    // Each name starts with a new letter and is at most 255 characters, or 256 with its NUL; the
    // last name takes what is left. For 4095, fifteen names use 3840 and the sixteenth is 254
    // characters plus a NUL; for 4096, all sixteen are 255.
    for (wchar_t letter = L'a'; total > 0; ++letter) {
        const size_t length = total > 256 ? 255 : total - 1;
        const std::wstring name = std::wstring(1, letter) + std::wstring(length - 1, L'n');
        document += L"<" + name + L"/>";
        total -= length + 1;
    }
    return document + L"</INSTALL_COMPONENT></QS3>";
}

enum class Query { Value, Attribute, Node, Names };

// The status field is the expected return, and counted is how much the count must rise.
struct Row {
    const char* name;
    std::wstring document;  // empty: the object is never loaded
    Query query;
    const wchar_t* path;
    const wchar_t* attribute;
    int capacity;
    int status;
    std::wstring value;  // for Names: the names joined by '|'; empty: buffer untouched
    int counted;
};

// Copied into the buffer before each query, so rows that expect no write can see it intact.
const wchar_t kUntouched[] = L"untouched";

class XmlTest : public testing::Test {
protected:
    std::wstring Write(const std::wstring& text) {
        // Each call writes a new numbered file, so several documents in one test never overwrite
        // each other.
        const std::wstring path = m_scratch / (L"doc" + std::to_wstring(++m_files) + L".qs3");
        testsupport::WriteFileBytes(path, Narrow(text));
        return path;
    }

    ScratchFolder m_scratch;
    int m_files = 0;
};

TEST_F(XmlTest, Queries) {
    // The count is added to, not set, so every row starts at 7. The 4096-character row adds 16
    // even though it fails with 122 and leaves the buffer untouched.
    const Row rows[] = {
        {"text", kConfig, Query::Value, L"INFORMATION/MFG", nullptr, 256, 0, L"Quorvin", 0},
        {"empty element", kConfig, Query::Value, L"INFORMATION/EMPTY", nullptr, 256, 0xFFFE, L"", 0},
        {"child element only", kConfig, Query::Value, L"INFORMATION/CHILDONLY", nullptr, 256, 0, L"", 0},
        {"text, element, text", kConfig, Query::Value, L"INFORMATION/MIXED", nullptr, 256, 0, L"first", 0},
        {"value cut to capacity - 1", kConfig, Query::Value, L"INFORMATION/LONG", nullptr, 5, 0, L"0123", 0},
        {"missing path, value", kConfig, Query::Value, L"INFORMATION/NONE", nullptr, 256, 0xFFFE, L"", 0},
        {"missing path, node", kConfig, Query::Node, L"INFORMATION/NONE", nullptr, 0, 3, L"", 0},
        {"nested path", kConfig, Query::Value, L"INSTALL_COMPONENT/Printer1/DRIVER_NAME", nullptr, 256, 0,
         L"Office", 0},
        {"attribute present", kConfig, Query::Attribute, L"INSTALL_COMPONENT/Printer1", L"INDEX", 256, 0, L"2", 0},
        {"attribute cut", kConfig, Query::Attribute, L"INSTALL_COMPONENT/Printer1", L"CLASS", 4, 0, L"Pri", 0},
        {"attribute missing", kConfig, Query::Attribute, L"INSTALL_COMPONENT/Printer1", L"PORT", 256, 0xFFFE, L"",
         0},
        {"attribute of a missing element", kConfig, Query::Attribute, L"INSTALL_COMPONENT/None", L"CLASS", 256, 3,
         L"", 0},
        {"names with a comment between", kConfig, Query::Names, nullptr, nullptr, 0, 0,
         L"Printer1|my-printer.v2_x|Drucker_\u00fc\u00df|_9|ns:part|", 5},
        {"empty component list", kEmptyList, Query::Names, nullptr, nullptr, 0, 0xFFFE, L"", 0},
        {"no component list", kNoList, Query::Names, nullptr, nullptr, 0, 3, L"", 0},
        {"names of 4095 characters", ListOfLength(4095), Query::Names, nullptr, nullptr, 0, 0, L"*", 16},
        {"names of 4096 characters", ListOfLength(4096), Query::Names, nullptr, nullptr, 0, 122, L"", 16},
        // Component names from the document become part of a query.
        {"name with '-', '.', '_', digit", kConfig, Query::Attribute, L"INSTALL_COMPONENT/my-printer.v2_x", L"CLASS",
         256, 0, L"Image", 0},
        {"name with non-ASCII letters", kConfig, Query::Value, L"INSTALL_COMPONENT/Drucker_\u00fc\u00df", nullptr,
         256, 0, L"umlaut", 0},
        {"name starting with '_'", kConfig, Query::Value, L"INSTALL_COMPONENT/_9", nullptr, 256, 0, L"underscore",
         0},
        {"prefixed name fails without a crash", kConfig, Query::Value, L"INSTALL_COMPONENT/ns:part", nullptr, 256,
         3, L"", 0},
        {"unparsable query fails without a crash", kConfig, Query::Value, L"INSTALL_COMPONENT/", nullptr, 256, 3,
         L"", 0},
        {"query starting with a digit", kConfig, Query::Attribute, L"INSTALL_COMPONENT/9x", L"CLASS", 256, 3, L"",
         0},
        {"fresh object, value", L"", Query::Value, L"INFORMATION/MFG", nullptr, 256, 6, L"", 0},
        {"fresh object, attribute", L"", Query::Attribute, L"INFORMATION", L"A", 256, 6, L"", 0},
        {"fresh object, node", L"", Query::Node, L"INFORMATION", nullptr, 0, 6, L"", 0},
        {"fresh object, names", L"", Query::Names, nullptr, nullptr, 0, 6, L"", 0},
        {"empty path", kConfig, Query::Value, L"", nullptr, 256, 87, L"", 0},
        {"zero capacity", kConfig, Query::Value, L"INFORMATION/MFG", nullptr, 0, 87, L"", 0},
        {"empty attribute name", kConfig, Query::Attribute, L"INSTALL_COMPONENT/Printer1", L"", 256, 87, L"", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CQSXML xml;
        if (!row.document.empty()) {
            ASSERT_EQ(xml.LoadFile(Write(row.document).c_str()), 0);
        }

        // The '#' fill under "untouched" shows where written text ends, since names end with NULs
        // rather than a final terminator.
        wchar_t buffer[CQSXML::kNameListChars];
        wmemset(buffer, L'#', CQSXML::kNameListChars);
        wcscpy(buffer, kUntouched);
        int count = 7;
        int status = -1;
        switch (row.query) {
            case Query::Value: status = xml.GetSingleNodeValue(row.path, buffer, row.capacity); break;
            case Query::Attribute:
                status = xml.GetAttributeValue(row.path, row.attribute, buffer, row.capacity);
                break;
            case Query::Node: {
                ComPtr<IXMLDOMNode> node;
                // A node comes back exactly when the status is 0.
                status = xml.GetPathedNode(row.path, node.GetAddressOf());
                EXPECT_EQ(node != nullptr, status == 0);
                break;
            }
            case Query::Names: status = xml.GetChileElementsName(buffer, &count); break;
        }
        EXPECT_EQ(status, row.status);
        EXPECT_EQ(count, 7 + row.counted);  // raised, never reset
        if (row.value.empty()) {
            EXPECT_EQ(std::wstring(buffer), kUntouched);
        } else if (row.query != Query::Names) {
            EXPECT_EQ(std::wstring(buffer), row.value);
        } else if (row.value == L"*") {
            // 4095 characters of names and NULs, nothing written after them.
            EXPECT_EQ(buffer[4094], L'\0');
            EXPECT_EQ(buffer[4095], L'#');
            EXPECT_EQ(buffer[0], L'a');
        } else {
            // Each NUL becomes '|', so "Printer1", NUL, …, "ns:part", NUL compares with the row
            // text and its trailing '|'.
            std::wstring names(buffer, row.value.size());
            for (wchar_t& c : names)
                if (c == L'\0') c = L'|';
            EXPECT_EQ(names, row.value);
            EXPECT_EQ(buffer[row.value.size()], L'#');  // no closing NUL of its own
        }
    }
}

// Group 1 captures the path named in the log. The code is eight hex digits, line and position may
// be negative, and the "Reason" line is optional.
const char kLoadFailure[] =
    R"(\[XML\] Load (.*) XML file Failed!!! <<XML Error \[CQSXML::LoadFile\]\r\n Error Code 0x[0-9A-F]{8} )"
    R"(on line -?\d+, position -?\d+(\r\nReason: [^>]*)?>>\r\n)";

TEST_F(XmlTest, FailedLoadsAreLoggedAndKeepTheEarlierDocument) {
    const struct {
        const char* name;
        std::wstring path;
    } cases[] = {
        {"missing file", m_scratch / L"absent.qs3"},
        {"malformed file", Write(L"<QS3><INFORMATION><MFG>Quorvin</INFORMATION>")},
        {"empty file", Write(L"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CQSXML xml;
        // Loading a good document first lets the check after the failed load confirm that
        // INFORMATION/MFG still answers "Quorvin".
        ASSERT_EQ(xml.LoadFile(Write(kConfig).c_str()), 0);
        CapturedLog log;

        EXPECT_EQ(xml.LoadFile(c.path.c_str()), 13);

        std::smatch match;
        const std::string text = log.Text();
        ASSERT_TRUE(std::regex_search(text, match, std::regex(kLoadFailure))) << text;
        EXPECT_EQ(match[1].str(), Narrow(c.path));
        wchar_t value[256] = {};
        EXPECT_EQ(xml.GetSingleNodeValue(L"INFORMATION/MFG", value, 256), 0);
        EXPECT_STREQ(value, L"Quorvin");
    }
    CQSXML xml;
    // A null or empty path is refused with 87.
    EXPECT_EQ(xml.LoadFile(nullptr), 87);
    EXPECT_EQ(xml.LoadFile(L""), 87);
}

// Each failure explained by the parse-error object names the operation that
// met it; plain numeric failures leave the record as it was.
TEST_F(XmlTest, ErrorMessageNamesTheFailedOperation) {
    CQSXML xml;
    wchar_t text[CQSXML::kErrorTextChars] = L"stale";
    // A fresh object reports an empty message, replacing the stale text.
    xml.GetErrorMessage(text);
    EXPECT_STREQ(text, L"");

    ASSERT_EQ(xml.LoadFile(Write(kConfig).c_str()), 0);
    wchar_t value[256] = {};
    const struct {
        std::function<int()> query;
        int status;
        const char* label;
    } steps[] = {
        {[&] { return xml.GetSingleNodeValue(L"INFORMATION/NONE", value, 256); }, 0xFFFE,
         "CQSXML::GetSingleNodeValue0"},
        {[&] { return xml.GetSingleNodeValue(L"INFORMATION/EMPTY", value, 256); }, 0xFFFE, "CQSXML::GetNodeValue"},
        {[&] { return xml.GetAttributeValue(L"INSTALL_COMPONENT/None", L"PORT", value, 256); }, 3,
         "CQSXML::GetNodeValue"},
        {[&] { return xml.GetAttributeValue(L"INSTALL_COMPONENT/Printer1", L"PORT", value, 256); }, 0xFFFE,
         "CQSXML::GetAttributeValue"},
        {[&] { return xml.GetSingleNodeValue(L"INFORMATION/MFG", value, 256); }, 0, "CQSXML::GetAttributeValue"},
    };
    // For example, the status-3 step keeps "CQSXML::GetNodeValue" from the empty-element step, and
    // the successful last step keeps "CQSXML::GetAttributeValue".
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        EXPECT_EQ(step.query(), step.status);
        xml.GetErrorMessage(text);
        const std::regex shape(std::string(R"(XML Error \[)") + step.label +
                               R"(\]\r\n Error Code 0x[0-9A-F]{8} on line -?\d+, position -?\d+(\r\nReason: .*)?)");
        EXPECT_TRUE(std::regex_match(Narrow(text), shape)) << Narrow(text);
    }

    CQSXML emptyList;
    ASSERT_EQ(emptyList.LoadFile(Write(kEmptyList).c_str()), 0);
    wchar_t names[CQSXML::kNameListChars] = {};
    // The count pointer may be null. An empty list gives 0xFFFE and a message that names
    // GetChileElementsName.
    EXPECT_EQ(emptyList.GetChileElementsName(names, nullptr), 0xFFFE);
    emptyList.GetErrorMessage(text);
    EXPECT_EQ(Narrow(text).rfind("XML Error [CQSXML::GetChileElementsName]\r\n Error Code 0x", 0), 0u)
        << Narrow(text);
}

}  // namespace
