// CSelfExtraction::Extract on real installers made by make-installer, read as
// resource modules in this process, with the real 7-Zip extractor under Wine.
#include <gtest/gtest.h>

#include <shlwapi.h>

#include "extract/SelfExtraction.h"
#include "support/Unique.h"
#include "tests/extract/ExtractTestSupport.h"
#include "tests/support/TestSupport.h"

using extracttest::BracketedValue;
using extracttest::ExtractorFolders;
using extracttest::FindInOrder;
using extracttest::FixturePath;
using extracttest::PackageSourceFolder;
using extracttest::ReadTree;
using testsupport::CapturedLog;
using testsupport::Narrow;
using testsupport::ReadFileBytes;
using testsupport::ScratchFolder;
using testsupport::WriteFileBytes;

namespace {

class ExtractTest : public testing::Test {
protected:
    // As a data file and image resource the installer's code never runs; only its resources are
    // read.
    static UniqueModule OpenInstaller(const wchar_t* name) {
        return UniqueModule(LoadLibraryExW(FixturePath(name).c_str(), nullptr,
                                           LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    }

    void SetUp() override {
        m_installer = OpenInstaller(L"extract-tree.exe");
        ASSERT_TRUE(m_installer.valid()) << GetLastError();
    }

    UniqueModule m_installer;
    ScratchFolder m_scratch;
};

}  // namespace

TEST_F(ExtractTest, InstallerCarriesItsPayloadInTheNeutralLanguage) {
    const WORD neutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);
    // All four payload resources must exist in the neutral language, not just in some language.
    for (const wchar_t* name : {L"7ZIP", L"7ZIPDLL", L"PACKAGE", L"VKZIPDLL"})
        EXPECT_NE(nullptr, FindResourceExW(m_installer.get(), L"DATALIST", name, neutral)) << Narrow(name);
    const HRSRC type = FindResourceExW(m_installer.get(), L"PROPERTIES", L"TYPE", neutral);
    ASSERT_NE(nullptr, type);
    ASSERT_EQ(8u, SizeofResource(m_installer.get(), type));
    // TYPE holds L"QS3" with its terminator: 4 wide characters of 2 bytes, hence 8 bytes.
    EXPECT_EQ(0, memcmp(L"QS3", LockResource(LoadResource(m_installer.get(), type)), 8));
    // Properties without their option are not stored at all.
    EXPECT_EQ(nullptr, FindResourceW(m_installer.get(), L"COMMAND64", L"PROPERTIES"));
    EXPECT_EQ(nullptr, FindResourceW(m_installer.get(), L"PARAM", L"PROPERTIES"));
}

TEST_F(ExtractTest, ExtractsTheWholeTreeAndRemovesItsExtractorFolder) {
    const std::wstring target = m_scratch / L"out";
    CapturedLog log;

    EXPECT_EQ(0, CSelfExtraction().Extract(m_installer.get(), target.c_str()));

    // The extracted tree must match the package source exactly, folders and file contents alike.
    EXPECT_EQ(ReadTree(PackageSourceFolder()), ReadTree(target));
    const std::string text = log.Text();
    // The extractor folder's name is read from the log, since every run picks a new one.
    const std::string folder = BracketedValue(text, "Temparary Directory Path : [");
    ASSERT_FALSE(folder.empty()) << text;
    const std::string extractor = folder + "\\7z.exe";
    const std::string package = folder + "\\package.7z";
    const std::string library = folder + "\\VK7Zip.dll";
    std::string missing;
    // The log must show the target, the temporary folder, the four files written, the library
    // loaded and the 7-Zip command in this order; missing names the first line not found.
    EXPECT_NE(std::string::npos,
              FindInOrder(text,
                          {"\r\n ===== Extract files to [" + Narrow(target) + "] ================\r\n",
                           "=========================== [Get Required Directory Paths] ===========================\r\n",
                           "Temparary Directory Path : [" + folder + "]\r\n",
                           "Create File [" + extractor + "]\r\n", "Create File [" + folder + "\\7z.dll]\r\n",
                           "Create File [" + package + "]\r\n", "Create File [" + library + "]\r\n",
                           "Load [" + library + "] DLL successed!!!\r\n",
                           "Extract Command : [" + extractor + "]\r\n",
                           "Extract Parameter : [x -t7z \"" + package + "\" -o\"" + Narrow(target) + "\" -aoa]\r\n"},
                          &missing))
        << "missing " << missing << " in\n" << text;
    // Once extraction ends, the extractor folder itself must be gone.
    EXPECT_FALSE(PathFileExistsA(folder.c_str()));
    // The unique name's placeholder file stays, as the name's owner.
    EXPECT_TRUE(PathFileExistsA((folder + ".tmp").c_str()));
    // The placeholder is deleted here so the temporary folder does not fill up over runs.
    DeleteFileA((folder + ".tmp").c_str());
}

TEST_F(ExtractTest, TargetEndingInABackslashIsPassedOnAsGiven) {
    const std::wstring target = m_scratch / L"out\\";
    CapturedLog log;

    EXPECT_EQ(0, CSelfExtraction().Extract(m_installer.get(), target.c_str()));

    EXPECT_EQ(ReadTree(PackageSourceFolder()), ReadTree(m_scratch / L"out"));
    // The trailing backslash reaches the -o parameter unchanged, yet the files still land in out.
    EXPECT_NE(std::string::npos, log.Text().find("\" -o\"" + Narrow(target) + "\" -aoa]\r\n")) << log.Text();
}

TEST_F(ExtractTest, OverwritesOlderFilesAndKeepsOthers) {
    const std::wstring target = m_scratch / L"out";
    CreateDirectoryW(target.c_str(), nullptr);
    // The older readme is longer than the new one, so a partial overwrite would leave its tail
    // behind.
    WriteFileBytes(target + L"\\readme.txt", "an older readme that is longer than the new one");
    WriteFileBytes(target + L"\\left over.txt", "not part of the package");

    EXPECT_EQ(0, CSelfExtraction().Extract(m_installer.get(), target.c_str()));

    EXPECT_EQ(ReadFileBytes(PackageSourceFolder() + L"\\readme.txt"), ReadFileBytes(target + L"\\readme.txt"));
    // Files outside the package survive, so the target is not emptied before extraction.
    EXPECT_EQ("not part of the package", ReadFileBytes(target + L"\\left over.txt"));
}

TEST_F(ExtractTest, EachRunUsesAFreshExtractorFolder) {
    std::string folders[2];
    for (std::string& folder : folders) {
        CapturedLog log;
        // Each run's log is captured separately so each folder name comes from its own run.
        ASSERT_EQ(0, CSelfExtraction().Extract(m_installer.get(), (m_scratch / L"out").c_str()));
        folder = BracketedValue(log.Text(), "Temparary Directory Path : [");
        EXPECT_FALSE(PathFileExistsA(folder.c_str()));
        DeleteFileA((folder + ".tmp").c_str());
    }
    EXPECT_NE(folders[0], folders[1]);
}

TEST_F(ExtractTest, MissingExtractionLibraryStopsAndKeepsTheExtractorFolder) {
    const UniqueModule installer = OpenInstaller(L"extract-nolibrary.exe");
    ASSERT_TRUE(installer.valid());
    CapturedLog log;

    // Without the VKZIPDLL resource, Extract returns ERROR_RESOURCE_NAME_NOT_FOUND after writing
    // the earlier files, starts no extractor and never creates the target.
    EXPECT_EQ(ERROR_RESOURCE_NAME_NOT_FOUND, CSelfExtraction().Extract(installer.get(), (m_scratch / L"out").c_str()));

    const std::string text = log.Text();
    const std::string folder = BracketedValue(text, "Temparary Directory Path : [");
    ASSERT_FALSE(folder.empty()) << text;
    EXPECT_TRUE(PathFileExistsA((folder + "\\package.7z").c_str()));
    EXPECT_FALSE(PathFileExistsA((folder + "\\VK7Zip.dll").c_str()));
    EXPECT_NE(std::string::npos, text.find("Find Resource Fail!! [DATALIST],[VKZIPDLL]\r\n")) << text;
    EXPECT_EQ(std::string::npos, text.find("Extract Command")) << text;
    EXPECT_FALSE(PathFileExistsW((m_scratch / L"out").c_str()));
    // This path leaves the extractor folder behind, so the test removes it and the placeholder
    // itself.
    ScratchFolder::Remove(testsupport::Widen(folder));
    DeleteFileA((folder + ".tmp").c_str());
}

TEST_F(ExtractTest, FailedExtractionIsPassedOnAndTheFolderStillDeleted) {
    const UniqueModule installer = OpenInstaller(L"extract-corrupt.exe");
    ASSERT_TRUE(installer.valid());
    CapturedLog log;

    // 7-Zip's exit code for a fatal error: the archive cannot be opened.
    EXPECT_EQ(2, CSelfExtraction().Extract(installer.get(), (m_scratch / L"out").c_str()));

    const std::string folder = BracketedValue(log.Text(), "Temparary Directory Path : [");
    ASSERT_FALSE(folder.empty());
    // The folder is removed even though extraction failed.
    EXPECT_FALSE(PathFileExistsA(folder.c_str()));
    DeleteFileA((folder + ".tmp").c_str());
}

TEST_F(ExtractTest, RefusesMissingArgumentsBeforeDoingAnything) {
    const std::vector<std::wstring> before = ExtractorFolders();
    CapturedLog log;

    EXPECT_EQ(ERROR_INVALID_PARAMETER, CSelfExtraction().Extract(nullptr, (m_scratch / L"out").c_str()));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, CSelfExtraction().Extract(m_installer.get(), nullptr));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, CSelfExtraction().Extract(m_installer.get(), L""));

    // Each of the three refused calls logs exactly one GPF line.
    EXPECT_EQ(3u, testsupport::CountOccurrences(log.Text(), "GPF in CSelfExtraction::Extract!!\r\n"));
    EXPECT_EQ(std::string::npos, log.Text().find("Extract files to"));
    // No new extractor folder appeared, so the calls stopped before creating anything.
    EXPECT_EQ(before, ExtractorFolders());
}
