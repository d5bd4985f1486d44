// VK7Zip.dll, loaded by full path as the installer loads it, running the
// recording double in place of the extractor.
#include <gtest/gtest.h>

#include "support/Unique.h"
#include "tests/extract/ExtractTestSupport.h"
#include "tests/support/TestSupport.h"
#include "vk7zip/VK7Zip.h"

using extracttest::WindowsPath;
using testsupport::Narrow;
using testsupport::ReadFileBytes;
using testsupport::ScratchFolder;

namespace {

class ExtractionLibraryTest : public testing::Test {
protected:
    // The recording double is copied in as 7z.exe so the record names the extractor, and the
    // record file lives in the scratch folder.
    void SetUp() override {
        m_library.reset(LoadLibraryW(WindowsPath(EXTRACT_LIBRARY).c_str()));
        ASSERT_TRUE(m_library.valid()) << GetLastError();
        m_extract = reinterpret_cast<VK7ZipExtractFunction>(
            reinterpret_cast<void*>(GetProcAddress(m_library.get(), "VK7Zip_Extract")));
        ASSERT_NE(nullptr, m_extract);
        m_extractor = m_scratch / L"7z.exe";
        ASSERT_TRUE(CopyFileW(WindowsPath(EXTRACT_RECORDING_PROGRAM).c_str(), m_extractor.c_str(), FALSE));
        SetEnvironmentVariableW(L"INST_RECORD_FILE", (m_scratch / L"record.txt").c_str());
    }
    void TearDown() override {
        // Both variables are cleared so a later test does not inherit a record file or a forced
        // exit code.
        SetEnvironmentVariableW(L"INST_RECORD_FILE", nullptr);
        SetEnvironmentVariableW(L"INST_RECORD_EXIT_CODE", nullptr);
    }

    ScratchFolder m_scratch;
    UniqueModule m_library;
    VK7ZipExtractFunction m_extract = nullptr;
    std::wstring m_extractor;
};

}  // namespace

TEST_F(ExtractionLibraryTest, RunsTheExtractorInItsOwnFolderWithTheParameters) {
    const wchar_t* parameters = L"x -t7z \"C:\\some where\\package.7z\" -o\"C:\\out dir\\\" -aoa";

    EXPECT_EQ(0, m_extract(m_extractor.c_str(), parameters));

    // The record shows the extractor started in its own folder, with a command line of its quoted
    // path, a space, then the parameters unchanged, including the backslash before the closing
    // quote.
    EXPECT_EQ("7z.exe\t" + Narrow(m_scratch.Path()) + "\t\"" + Narrow(m_extractor) + "\" " + Narrow(parameters) +
                  "\r\n",
              ReadFileBytes(m_scratch / L"record.txt"));
}

TEST_F(ExtractionLibraryTest, PassesTheExtractorsExitCodeOn) {
    // Codes up to 255 must come back unchanged, including 0.
    for (const int exitCode : {0, 1, 2, 7, 8, 255}) {
        SetEnvironmentVariableW(L"INST_RECORD_EXIT_CODE", std::to_wstring(exitCode).c_str());
        EXPECT_EQ(exitCode, m_extract(m_extractor.c_str(), L"x")) << exitCode;
    }
}

TEST_F(ExtractionLibraryTest, FailsWhenTheExtractorCannotStart) {
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, m_extract((m_scratch / L"missing.exe").c_str(), L"x"));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, m_extract(nullptr, L"x"));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, m_extract(L"", L"x"));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, m_extract(m_extractor.c_str(), nullptr));
    // A text cut to the command-line buffer would name other paths.
    EXPECT_EQ(ERROR_FILENAME_EXCED_RANGE, m_extract(m_extractor.c_str(), std::wstring(5000, L'x').c_str()));
    // An empty record shows that none of these calls started the double.
    EXPECT_EQ("", ReadFileBytes(m_scratch / L"record.txt"));
}
