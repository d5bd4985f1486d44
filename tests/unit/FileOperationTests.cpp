/*
 * Tests CFileOperation's delete and folder-creation calls on real files in scratch folders. Each
 * test checks the return code, the global log captured by CapturedLog, and the system's
 * pending-rename list. FileHolder starts hold_file.exe from the test executable's folder so that
 * another process keeps a file open, or keeps a program running, and waits for its ready event
 * before the test acts. A file that cannot be deleted in place is expected to move into the
 * temporary folder and be listed for deletion at the next restart; MovedTo and PendingRenames read
 * back where it went. Other tests cover the removal of emptied parent folders, blanks and trailing
 * backslashes, missing paths, drive and volume roots, and the 1023-character path limit.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <shlwapi.h>

#include <string>
#include <vector>

#include "support/FileOperation.h"
#include "support/Unique.h"
#include "tests/support/TestSupport.h"

using testsupport::CapturedLog;
using testsupport::Narrow;
using testsupport::PathExists;
using testsupport::ScratchFolder;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

namespace {

// An ASSERT inside a void helper ends only the helper, so the calling test carries on after a
// failure here.
void MakeFolder(const std::wstring& path) { ASSERT_EQ(CFileOperation::CreateDir(path.c_str()), 0) << Narrow(path); }

// The target of the "[old] file was moved to [new] ..." line, or "" without one.
std::string MovedTo(const std::string& log, const std::wstring& original) {
    const std::string head = "[" + Narrow(original) + "] file was moved to [";
    const size_t start = log.find(head);
    if (start == std::string::npos) return std::string();
    const size_t from = start + head.size();
    // Gives an empty string both when the opening text is missing and when the closing text is
    // missing.
    const size_t end = log.find("] and it will be deleted after reboot!!", from);
    return end == std::string::npos ? std::string() : log.substr(from, end - from);
}

// The files the system deletes at the next restart, as the pending-rename list holds them.
std::string PendingRenames() {
    DWORD bytes = 0;
    const wchar_t* key = L"System\\CurrentControlSet\\Control\\Session Manager";
    // The first call only asks for the size in bytes. The second fills a buffer of that many
    // bytes, which is half as many wide characters.
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key, L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr, nullptr,
                     &bytes) != ERROR_SUCCESS)
        return std::string();
    std::wstring list(bytes / sizeof(wchar_t), L'\0');
    RegGetValueW(HKEY_LOCAL_MACHINE, key, L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr, &list[0],
                 &bytes);
    // The nulls between entries become "|", so one search spans the whole list, and a path
    // followed by "|" matches a complete entry.
    for (wchar_t& c : list)
        if (c == L'\0') c = L'|';
    // Uppercased because file names compare without regard to case. Upper treats the searched
    // paths the same way.
    return Narrow(CharUpperW(&list[0]));
}

std::string Upper(std::string text) {
    // Each char is cast to unsigned char first, because passing toupper a negative value other
    // than EOF is undefined.
    for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return text;
}

// Files in the temporary folder whose names start with `prefix`.
int CountTempFiles(const std::wstring& prefix) {
    WIN32_FIND_DATAW entry{};
    // Matches names that begin with the prefix. An invalid handle means nothing matched, so the
    // count is 0.
    UniqueFindHandle find(FindFirstFileW((TempFolder() + prefix + L"*").c_str(), &entry));
    if (!find.valid()) return 0;
    int count = 0;
    // The do-while also counts the first entry, which FindFirstFileW has already returned.
    do ++count;
    while (FindNextFileW(find.get(), &entry));
    return count;
}

// Another process holding a file open (or, with "-", just running), until destroyed.
class FileHolder {
public:
    FileHolder(const std::wstring& program, const std::wstring& path, DWORD share) {
        // The event names carry the process id and a per-process counter, so holders in one run,
        // or in runs side by side, never share events.
        const std::wstring tag = std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++s_counter);
        const std::wstring readyName = L"hold_file_ready_" + tag;
        const std::wstring quitName = L"hold_file_quit_" + tag;
        // Manual-reset events, created unset. The helper opens them by these names.
        m_ready.reset(CreateEventW(nullptr, TRUE, FALSE, readyName.c_str()));
        m_quit.reset(CreateEventW(nullptr, TRUE, FALSE, quitName.c_str()));
        // The arguments follow hold_file's order: path, share mode, ready event, quit event. The
        // share mode is written in decimal, which the helper's base-0 wcstoul reads back.
        std::wstring command = L"\"" + program + L"\" \"" + path + L"\" " + std::to_wstring(share) + L" " +
                               readyName + L" " + quitName;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &info))
            return;
        m_process.reset(info.hProcess);
        CloseHandle(info.hThread);
        const HANDLE waits[] = {m_ready.get(), m_process.get()};
        // The wait also watches the process, so a helper that exits early, for example because it
        // cannot open the file, ends the wait at once. Holding() is then false.
        m_holding = WaitForMultipleObjects(2, waits, FALSE, 10000) == WAIT_OBJECT_0;
    }
    ~FileHolder() {
        SetEvent(m_quit.get());
        // The helper also gives up by itself after waiting 60 seconds for the quit event.
        if (m_process.valid()) WaitForSingleObject(m_process.get(), 10000);
    }
    bool Holding() const { return m_holding; }

private:
    static inline int s_counter = 0;
    UniqueHandle m_ready;
    UniqueHandle m_quit;
    UniqueHandle m_process;
    bool m_holding = false;
};

std::wstring HelperProgram() {
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring path = module;
    // hold_file.exe must sit beside the test executable.
    return path.substr(0, path.rfind(L'\\') + 1) + L"hold_file.exe";
}

TEST(FileOperationTest, ReadOnlyFileIsMovedToTempAndScheduled) {
    ScratchFolder scratch;
    const std::wstring file = scratch / L"locked.txt";
    WriteFileBytes(file, "driver");
    // Read-only, so the file cannot simply be deleted. The test expects success through a move
    // instead.
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    CapturedLog log;

    EXPECT_EQ(CFileOperation::DeletePath(file.c_str()), 0);

    EXPECT_FALSE(PathExists(file));
    const std::string moved = MovedTo(log.Text(), file);
    ASSERT_FALSE(moved.empty()) << log.Text();
    // The moved file's path starts with the temporary folder followed by "LOC", the first letters
    // of "locked.txt", compared without regard to case.
    EXPECT_EQ(Upper(moved).rfind(Upper(Narrow(TempFolder())) + "LOC", 0), 0u) << moved;
    EXPECT_NE(PendingRenames().find(Upper(moved)), std::string::npos) << moved;
    // Widens byte by byte, so the match holds only for plain ASCII paths.
    const std::wstring movedPath(moved.begin(), moved.end());
    // The moved file still holds the original bytes.
    EXPECT_EQ(testsupport::ReadFileBytes(movedPath), "driver");
    DeleteFileW(movedPath.c_str());
}

// A file open without any sharing can be neither deleted nor renamed, on
// Windows as under Wine: the error comes back and no placeholder is left.
TEST(FileOperationTest, FileHeldOpenWithoutSharingIsReportedAndKept) {
    ScratchFolder scratch;
    // The "qzw" prefix lets CountTempFiles detect any placeholder file left behind in the
    // temporary folder.
    const std::wstring file = scratch / L"qzwheld.dat";
    WriteFileBytes(file, "in use");
    const int placeholdersBefore = CountTempFiles(L"qzw");
    // Share mode 0: while the helper holds the file, no other open, delete or rename can succeed.
    FileHolder holder(HelperProgram(), file, 0);
    ASSERT_TRUE(holder.Holding());
    CapturedLog log;

    EXPECT_EQ(CFileOperation::DeletePath(file.c_str()), ERROR_SHARING_VIOLATION);

    EXPECT_TRUE(PathExists(file));
    // The log shows the move was attempted and failed with code 32, matching the returned
    // ERROR_SHARING_VIOLATION.
    EXPECT_NE(log.Text().find("CFileOperation::MoveFileAndDelete\r\n"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("Error Code = 32 :"), std::string::npos) << log.Text();
    EXPECT_EQ(CountTempFiles(L"qzw"), placeholdersBefore);
}

TEST(FileOperationTest, RunningProgramIsMovedToTempAndScheduled) {
    ScratchFolder scratch;
    const std::wstring program = scratch / L"running.exe";
    // A copy of the helper is run and then deleted while it runs. With "-" it opens no file, so
    // only its own running image holds the program file.
    ASSERT_TRUE(CopyFileW(HelperProgram().c_str(), program.c_str(), FALSE));
    FileHolder running(program, L"-", 0);
    ASSERT_TRUE(running.Holding());
    CapturedLog log;

    EXPECT_EQ(CFileOperation::DeletePath(program.c_str()), 0) << log.Text();

    EXPECT_FALSE(PathExists(program));
    const std::string moved = MovedTo(log.Text(), program);
    ASSERT_FALSE(moved.empty()) << log.Text();
    EXPECT_NE(PendingRenames().find(Upper(moved)), std::string::npos) << moved;
}

TEST(FileOperationTest, FolderTreeIsDeletedWithParentsLeftEmpty) {
    struct Case {
        // Where the kept file sits decides the first parent that is not empty.
        const wchar_t* keep;  // a file that stops the climb
        // The parents expected to be removed, innermost first.
        std::vector<const wchar_t*> removedParents;
    };
    // With keep.txt directly in scratch, c, b and a all become empty and are removed. A file
    // inside a stops the climb at a, and a file inside c stops it at once. The scratch folder
    // always holds the kept file, so it stays.
    const Case cases[] = {
        {L"keep.txt", {L"a\\b\\c", L"a\\b", L"a"}},
        {L"a\\keep.txt", {L"a\\b\\c", L"a\\b"}},
        {L"a\\b\\c\\keep.txt", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.keep));
        ScratchFolder scratch;
        const std::wstring tree = scratch / L"a\\b\\c\\tree";
        MakeFolder(tree + L"\\sub\\deeper");
        WriteFileBytes(tree + L"\\one.txt", "1");
        WriteFileBytes(tree + L"\\sub\\two.txt", "2");
        WriteFileBytes(tree + L"\\sub\\deeper\\three.txt", "3");
        WriteFileBytes(scratch / c.keep, "keep");
        CapturedLog log;

        EXPECT_EQ(CFileOperation::DeletePath(tree.c_str()), 0);

        const std::string text = log.Text();
        EXPECT_FALSE(PathExists(tree));
        EXPECT_TRUE(PathExists(scratch / c.keep));
        for (const wchar_t* parent : c.removedParents) {
            EXPECT_FALSE(PathExists(scratch / parent)) << Narrow(parent);
            EXPECT_NE(text.find("[Delete empty parent directory] " + Narrow(scratch / parent) + "\r\n"),
                      std::string::npos)
                << text;
        }
        size_t announced = 0;
        // Every announcement is counted, so the check fails if any parent beyond the expected ones
        // was removed.
        for (size_t at = text.find("[Delete empty parent directory]"); at != std::string::npos;
             at = text.find("[Delete empty parent directory]", at + 1))
            ++announced;
        EXPECT_EQ(announced, c.removedParents.size()) << text;
    }
}

TEST(FileOperationTest, BlanksAndTrailingBackslashesAreIgnored) {
    struct Case {
        const char* name;
        bool folder;
        const wchar_t* before;
        const wchar_t* after;
        bool parentRemoved;
    };
    // A trailing backslash makes the climb start at the deleted folder itself,
    // so its parent stays even when empty.
    const Case cases[] = {
        {"file with blanks and tabs", false, L" \t", L"\t ", false},
        {"folder with trailing backslashes", true, L"", L"\\\\", false},
        {"folder with leading blanks", true, L"  ", L"", true},
        {"folder with blanks after a backslash", true, L"", L"\\ \t", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const std::wstring target = scratch / L"parent\\target";
        if (c.folder) {
            MakeFolder(target + L"\\inner");
            WriteFileBytes(target + L"\\inner\\file.txt", "x");
        } else {
            MakeFolder(scratch / L"parent");
            WriteFileBytes(target, "x");
        }
        CapturedLog log;

        // The target is wrapped in each case's before and after text. Deleting a file leaves its
        // emptied parent in place, and leading blanks still let a folder's parent be removed.
        EXPECT_EQ(CFileOperation::DeletePath((c.before + target + c.after).c_str()), 0) << log.Text();

        EXPECT_FALSE(PathExists(target));
        // The parent exists exactly when the case says it is not removed.
        EXPECT_EQ(PathExists(scratch / L"parent"), !c.parentRemoved);
    }
}

TEST(FileOperationTest, MissingPaths) {
    ScratchFolder scratch;
    {
        CapturedLog log;
        // A missing file inside an existing folder counts as success and writes nothing to the
        // log.
        EXPECT_EQ(CFileOperation::DeletePath((scratch / L"absent.txt").c_str()), 0);
        EXPECT_EQ(log.Text(), "");
    }
    CapturedLog log;
    const std::wstring missing = scratch / L"no folder\\absent.txt";
    // When a folder in the path is missing, the call returns ERROR_PATH_NOT_FOUND and logs the
    // path together with error code 3.
    EXPECT_EQ(CFileOperation::DeletePath(missing.c_str()), ERROR_PATH_NOT_FOUND);
    EXPECT_NE(log.Text().find("Delete File ([" + Narrow(missing) + "]\r\n"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("Error Code = 3 :"), std::string::npos) << log.Text();
}

TEST(FileOperationTest, FolderStillHoldingAFileIsReportedNotEmpty) {
    ScratchFolder scratch;
    const std::wstring folder = scratch / L"busy";
    MakeFolder(folder + L"\\emptied");
    WriteFileBytes(folder + L"\\emptied\\gone.txt", "x");
    const std::wstring held = folder + L"\\held.dat";
    WriteFileBytes(held, "in use");
    FileHolder holder(HelperProgram(), held, 0);
    ASSERT_TRUE(holder.Holding());
    CapturedLog log;

    // Any nonzero result counts. The emptied subfolder is still removed, while the held file
    // stays.
    EXPECT_NE(CFileOperation::DeletePath(folder.c_str()), 0);

    EXPECT_FALSE(PathExists(folder + L"\\emptied"));
    EXPECT_TRUE(PathExists(held));
    EXPECT_NE(log.Text().find("[" + Narrow(folder) + "] directory was not empty!!!"), std::string::npos)
        << log.Text();
}

TEST(FileOperationTest, NullAndEmptyArgumentsAreRefused) {
    // The cast makes both entries of the list const wchar_t*, so nullptr and L"" are tried with
    // each call.
    for (const wchar_t* path : {static_cast<const wchar_t*>(nullptr), L""}) {
        EXPECT_EQ(CFileOperation::DeletePath(path), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(CFileOperation::QS3DeleteFile(path), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(CFileOperation::QS3DeleteDir(path, true), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(CFileOperation::MoveFileAndDelete(path), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(CFileOperation::CreateDir(path), ERROR_INVALID_PARAMETER);
    }
    // A name without a backslash is refused by the move as well.
    EXPECT_EQ(CFileOperation::MoveFileAndDelete(L"no-backslash.txt"), ERROR_INVALID_PARAMETER);
}

TEST(FileOperationTest, CreateDir) {
    ScratchFolder scratch;
    const std::wstring nested = scratch / L"one\\two\\three";
    EXPECT_EQ(CFileOperation::CreateDir(nested.c_str()), 0);
    EXPECT_TRUE(PathIsDirectoryW(nested.c_str()));
    // Creating a folder that already exists returns 0, and so does passing the scratch folder
    // itself.
    EXPECT_EQ(CFileOperation::CreateDir(nested.c_str()), 0);
    EXPECT_EQ(CFileOperation::CreateDir(scratch.Path().c_str()), 0);
    // A relative path is refused with ERROR_BAD_PATHNAME.
    EXPECT_EQ(CFileOperation::CreateDir(L"relative\\folder"), ERROR_BAD_PATHNAME);
}

// Drive and volume roots that do not exist here: were one walked instead of
// refused, the walk would find nothing and answer 1, not 87.
TEST(FileOperationTest, DriveAndVolumeRootsAreNeverWalked) {
    const wchar_t* roots[] = {
        L"Y:\\", L"Y:", L" Y:\\\\ ", L"\\", L" \\ ", L"\\\\noserver\\noshare\\", L"\\\\noserver\\noshare",
        L"\\\\?\\Y:\\", L"\\\\?\\UNC\\noserver\\noshare\\", L"\\\\?\\Volume{00000000-0000-0000-0000-000000000000}\\",
    };
    for (const wchar_t* root : roots) {
        SCOPED_TRACE(Narrow(root));
        CapturedLog log;
        // Each root is refused with ERROR_INVALID_PARAMETER, and the log says it was not removed.
        EXPECT_EQ(CFileOperation::QS3DeleteDir(root, true), ERROR_INVALID_PARAMETER);
        EXPECT_NE(log.Text().find("] directory was not removed!!!"), std::string::npos) << log.Text();
    }
}

// A drive whose root becomes empty: the climb removes the folders on it but
// never the drive letter itself, which would schedule the mapped folder.
TEST(FileOperationTest, ParentClimbStopsAtTheDriveRoot) {
    ScratchFolder scratch;
    const wchar_t* drive = L"Q:";
    if (!DefineDosDeviceW(0, drive, scratch.Path().c_str()) || !PathIsDirectoryW(L"Q:\\"))
        GTEST_SKIP() << "no drive mapping here";
    MakeFolder(L"Q:\\a\\b");
    CapturedLog log;

    EXPECT_EQ(CFileOperation::DeletePath(L"Q:\\a\\b"), 0);

    // The mapping is removed right after the delete and before any check, so a failing check does
    // not leave Q: defined.
    DefineDosDeviceW(DDD_REMOVE_DEFINITION, drive, nullptr);
    EXPECT_FALSE(PathExists(scratch / L"a"));
    EXPECT_TRUE(PathExists(scratch.Path()));
    EXPECT_NE(log.Text().find("[Delete empty parent directory] Q:\\a\r\n"), std::string::npos) << log.Text();
    EXPECT_EQ(log.Text().find("[Delete empty parent directory] Q:\r\n"), std::string::npos) << log.Text();
    // The scratch folder followed by "|" would be an entry for the mapped root. Its absence shows
    // the root was not scheduled for deletion at restart.
    EXPECT_EQ(PendingRenames().find(Upper(Narrow(scratch.Path()) + "|")), std::string::npos);
}

// The first 1023 characters of the refused path name a real file (the ".\"
// steps fold away): acting on a shortened form would delete it.
TEST(FileOperationTest, PathsOf1024CharactersAreRefused) {
    ScratchFolder scratch;
    // Adds ".\" steps until the path is within 20 characters of 1023, then fills the rest with
    // 'f'. For example, a 60-character scratch path plus "\" is 61 characters; 471 steps bring it
    // to 1003, then 20 'f's bring it to 1023.
    std::wstring fitting = scratch.Path() + L"\\";
    while (fitting.size() < 1023 - 20) fitting += L".\\";
    fitting += std::wstring(1023 - fitting.size(), L'f');
    ASSERT_EQ(fitting.size(), 1023u);
    // The file's name is the run of 'f's after the last backslash, so `file` names the same file
    // without the ".\" steps.
    const std::wstring file = scratch / std::wstring(fitting.size() - fitting.rfind(L'\\') - 1, L'f');
    WriteFileBytes(file, "x");
    ASSERT_TRUE(PathExists(fitting));
    // One more 'f' makes 1024 characters. Every call refuses this path with
    // ERROR_FILENAME_EXCED_RANGE and leaves the file alone.
    const std::wstring overlong = fitting + L"f";

    CapturedLog log;
    EXPECT_EQ(CFileOperation::DeletePath(overlong.c_str()), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(CFileOperation::QS3DeleteFile(overlong.c_str()), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(CFileOperation::QS3DeleteDir(overlong.c_str(), true), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(CFileOperation::MoveFileAndDelete(overlong.c_str()), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(CFileOperation::CreateDir(overlong.c_str()), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_TRUE(PathExists(file));
    EXPECT_NE(log.Text().find("Delete File ([" + Narrow(overlong) + "]\r\n"), std::string::npos);
    EXPECT_NE(log.Text().find("Error Code = 206 :"), std::string::npos);

    // At 1023 characters the same path is accepted and the file is deleted.
    EXPECT_EQ(CFileOperation::DeletePath(fitting.c_str()), 0);
    EXPECT_FALSE(PathExists(file));
}

}  // namespace
