// Installers run as a deployment tool runs them, extracting only (/S /T):
// started without standard handles, so that they write their log file.
#include <gtest/gtest.h>

#include <shlwapi.h>

#include "support/Unique.h"
#include "tests/extract/ExtractTestSupport.h"
#include "tests/support/TestSupport.h"

using extracttest::BracketedValue;
using extracttest::ExtractorFolders;
using extracttest::FindInOrder;
using extracttest::FixturePath;
using extracttest::PackageSourceFolder;
using extracttest::ReadTree;
using testsupport::LogPathOf;
using testsupport::Narrow;
using testsupport::ReadFileBytes;
using testsupport::ScratchFolder;
using testsupport::StartDetached;

namespace {

// Fixture whose scratch folder gives each test a fresh output target, removed with its contents
// when the test ends.
class InstallerRunTest : public testing::Test {
protected:
    // Runs the installer with `arguments` and gives back its log.
    std::string Run(const wchar_t* installer, const std::wstring& arguments) {
        const std::wstring path = FixturePath(installer);
        const std::wstring logPath = LogPathOf(path);
        // The log path depends only on the installer's name, so a log left by an earlier run is
        // deleted first. Otherwise a run that writes nothing could hand back stale text that still
        // matches.
        DeleteFileW(logPath.c_str());

        const UniqueHandle process = StartDetached(path, arguments);
        if (!process) {
            // The failure is recorded without stopping the test, and an empty log is returned, so
            // the caller's checks fail on the missing text.
            ADD_FAILURE() << "cannot start " << Narrow(path) << ": " << GetLastError();
            return std::string();
        }
        // Waits up to two minutes. The log is read only after the process has ended, so it holds
        // everything the installer wrote.
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.get(), 120000));
        const std::string log = ReadFileBytes(logPath);
        // The log is deleted again after reading, so logs do not pile up in the temporary folder
        // across tests.
        DeleteFileW(logPath.c_str());
        return log;
    }

    ScratchFolder m_scratch;
};

}  // namespace

TEST_F(InstallerRunTest, ExtractsThePackageAndLeavesNoExtractorFolder) {
    // Snapshot taken before the run. The comparison at the end shows that the installer removed
    // the folder it made for itself.
    const std::vector<std::wstring> before = ExtractorFolders();
    const std::wstring target = m_scratch / L"out";

    // The target follows /T with no blank between them, because the switch reads its value right
    // after the letter.
    const std::string log = Run(L"extract-tree.exe", L"/S /T" + target);

    EXPECT_EQ(ReadTree(PackageSourceFolder()), ReadTree(target));
    // The extractor's temporary folder is not known in advance, so it is read from the log and
    // used to build each expected line below.
    const std::string folder = BracketedValue(log, "Temparary Directory Path : [");
    std::string missing;
    // FindInOrder requires all these lines in this order and puts the first one it cannot find
    // into `missing` for the failure message.
    EXPECT_NE(std::string::npos,
              FindInOrder(log,
                          {"<<Extract>> \r\n ===== Extract files to [" + Narrow(target) + "] ================\r\n",
                           "<<Extract>> =========================== [Get Required Directory Paths] "
                           "===========================\r\n",
                           "<<Extract>> Temparary Directory Path : [" + folder + "]\r\n",
                           "<<Extract>> Create File [" + folder + "\\7z.exe]\r\n",
                           "<<Extract>> Create File [" + folder + "\\7z.dll]\r\n",
                           "<<Extract>> Create File [" + folder + "\\package.7z]\r\n",
                           "<<Extract>> Create File [" + folder + "\\VK7Zip.dll]\r\n",
                           "<<Extract>> Load [" + folder + "\\VK7Zip.dll] DLL successed!!!\r\n",
                           "<<Extract>> Extract Command : [" + folder + "\\7z.exe]\r\n",
                           "<<Extract>> Extract Parameter : [x -t7z \"" + folder + "\\package.7z\" -o\"" +
                               Narrow(target) + "\" -aoa]\r\n"},
                          &missing))
        << "missing " << missing << " in\n" << log;
    EXPECT_EQ(before, ExtractorFolders());
    // Removes the file named after the extractor folder plus ".tmp" from the temporary folder.
    DeleteFileA((folder + ".tmp").c_str());
}

TEST_F(InstallerRunTest, TargetEndingInABackslash) {
    // The trailing backslash is handed to the installer exactly as written.
    const std::wstring target = m_scratch / L"out\\";

    const std::string log = Run(L"extract-tree.exe", L"/S /T" + target);

    // The files still land in "out" itself, which is read here without the backslash.
    EXPECT_EQ(ReadTree(PackageSourceFolder()), ReadTree(m_scratch / L"out"));
    // The extraction parameter keeps the backslash just as given, right before the closing quote.
    EXPECT_NE(std::string::npos, log.find("-o\"" + Narrow(target) + "\" -aoa]\r\n")) << log;
    DeleteFileA((BracketedValue(log, "Temparary Directory Path : [") + ".tmp").c_str());
}

TEST_F(InstallerRunTest, MissingExtractionLibraryKeepsTheExtractorFolder) {
    const std::wstring target = m_scratch / L"out";

    // This installer has no extraction library resource, so extraction stops once the package file
    // has been written.
    const std::string log = Run(L"extract-nolibrary.exe", L"/S /T" + target);

    const std::string folder = BracketedValue(log, "Temparary Directory Path : [");
    // Stops here if the folder name is empty, since every path check below is built from it.
    ASSERT_FALSE(folder.empty()) << log;
    // The failed resource lookup names its type and resource in brackets and is followed by a
    // Windows error code line.
    EXPECT_NE(std::string::npos, log.find("Find Resource Fail!! [DATALIST],[VKZIPDLL]\r\n")) << log;
    EXPECT_NE(std::string::npos, log.find("Error Code = 1814 :")) << log;
    // After the failure, the extractor folder still holds the package and the target was never
    // created. The test removes the folder and its ".tmp" file itself.
    EXPECT_TRUE(PathFileExistsA((folder + "\\package.7z").c_str()));
    EXPECT_FALSE(PathFileExistsW(target.c_str()));
    ScratchFolder::Remove(testsupport::Widen(folder));
    DeleteFileA((folder + ".tmp").c_str());
}
