/*
 * Tests CreatePrivateFolder, which makes a folder from the path in a caller buffer and writes the
 * name it used back into that buffer. When the name is taken by a folder or a file, it tries
 * name-1, name-2 and so on. It returns 0 or a Win32 code: a missing parent gives 3, an empty path
 * 87, and a next name that would not fit the buffer 122-style range error 206. For administrators,
 * the test also checks that the folder's access list admits only SYSTEM, Administrators and the
 * user.
 */
#include <gtest/gtest.h>

#include <aclapi.h>

#include "support/PrivateFolder.h"
#include "support/Unique.h"
#include "tests/support/TestSupport.h"

using testsupport::ReadFileBytes;
using testsupport::ScratchFolder;
using testsupport::WriteFileBytes;

namespace {

// True only for an existing path that is a directory, so a file under the same name reads false.
bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

TEST(PrivateFolderTest, CreatesTheFolderUnderTheChosenName) {
    ScratchFolder scratch;
    wchar_t path[1024] = {};
    wcscpy(path, (scratch / L"7zi1A2B").c_str());

    EXPECT_EQ(0, CreatePrivateFolder(path, 1024));

    EXPECT_EQ(scratch / L"7zi1A2B", path);
    EXPECT_TRUE(IsFolder(path));
}

TEST(PrivateFolderTest, NeverReusesAFolderOrFileThatExists) {
    ScratchFolder scratch;
    CreateDirectoryW((scratch / L"work").c_str(), nullptr);
    // Both "work" (a folder holding a file) and "work-1" (a file) are taken, so the folder lands
    // on "work-2" and neither existing item is touched.
    WriteFileBytes(scratch / L"work\\VK7Zip.dll", "planted");
    WriteFileBytes(scratch / L"work-1", "a file under the next name");
    wchar_t path[1024] = {};
    wcscpy(path, (scratch / L"work").c_str());

    EXPECT_EQ(0, CreatePrivateFolder(path, 1024));

    EXPECT_EQ(scratch / L"work-2", path);
    EXPECT_TRUE(IsFolder(path));
    EXPECT_EQ("planted", ReadFileBytes(scratch / L"work\\VK7Zip.dll"));
    EXPECT_EQ("a file under the next name", ReadFileBytes(scratch / L"work-1"));
}

TEST(PrivateFolderTest, FailsWithoutCreatingWhenThePathCannotBeMade) {
    ScratchFolder scratch;
    wchar_t path[1024] = {};
    wcscpy(path, (scratch / L"missing\\work").c_str());
    // The parent folder "missing" does not exist: the call fails with 3 and creates nothing on the
    // way.
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, CreatePrivateFolder(path, 1024));
    EXPECT_FALSE(IsFolder(scratch / L"missing"));

    wchar_t empty[8] = {};
    // An empty path is refused with 87.
    EXPECT_EQ(ERROR_INVALID_PARAMETER, CreatePrivateFolder(empty, 8));
}

TEST(PrivateFolderTest, AnotherNameThatDoesNotFitTheBufferIsRefused) {
    ScratchFolder scratch;
    CreateDirectoryW((scratch / L"w").c_str(), nullptr);
    const std::wstring taken = scratch / L"w";
    std::wstring buffer = taken;
    // The capacity counts the NUL. For a taken name of n characters, "w-1" needs n + 2 characters
    // plus a NUL, which is 3 more than n, but only n + 2 are given, so the call fails with 206 and
    // makes no "-1" folder.
    buffer.resize(taken.size() + 2);

    EXPECT_EQ(ERROR_FILENAME_EXCED_RANGE, CreatePrivateFolder(&buffer[0], taken.size() + 2));
    EXPECT_FALSE(IsFolder(taken + L"-1"));
}

// Wine keeps only what its Unix file modes can express (no Administrators
// entry, no protection flag), so the test asks what both systems show: the
// access list names SYSTEM and the user and nobody else, where a folder made
// without one lets everyone read.
TEST(PrivateFolderTest, AdministratorsGetAFolderOnlySystemAdministratorsAndTheUserMayEnter) {
    // The test only applies to administrators; other users skip it.
    if (!IsUserAnAdmin()) GTEST_SKIP() << "the access list is only set for administrators";
    ScratchFolder scratch;
    wchar_t path[1024] = {};
    wcscpy(path, (scratch / L"private").c_str());
    ASSERT_EQ(0, CreatePrivateFolder(path, 1024));

    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, GetNamedSecurityInfoW(path, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                                   &dacl, nullptr, &descriptor));
    // The descriptor owns the memory that dacl points into, so it must outlive the loop below.
    const UniqueLocal descriptorOwner(descriptor);
    ASSERT_NE(nullptr, dacl);

    UniqueHandle token;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put()));
    // Room for TOKEN_USER plus the largest SID, so a single call fills it.
    BYTE userBuffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE] = {};
    DWORD userSize = 0;
    ASSERT_TRUE(GetTokenInformation(token.get(), TokenUser, userBuffer, sizeof(userBuffer), &userSize));
    const PSID user = reinterpret_cast<TOKEN_USER*>(userBuffer)->User.Sid;

    bool systemAllowed = false;
    bool userAllowed = false;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
        // Every entry must be an allow entry; any entry whose SID is not SYSTEM, the user or
        // Administrators fails the check.
        ASSERT_EQ(ACCESS_ALLOWED_ACE_TYPE, ace->Header.AceType);
        const PSID sid = &ace->SidStart;
        const bool isSystem = IsWellKnownSid(sid, WinLocalSystemSid);
        const bool isUser = EqualSid(sid, user);
        EXPECT_TRUE(isSystem || isUser || IsWellKnownSid(sid, WinBuiltinAdministratorsSid)) << "entry " << i;
        systemAllowed = systemAllowed || isSystem;
        userAllowed = userAllowed || isUser;
    }
    EXPECT_TRUE(systemAllowed);
    EXPECT_TRUE(userAllowed);
}
