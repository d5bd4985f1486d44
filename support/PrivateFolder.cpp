/*
 * Creates a new folder and never reuses one that exists: it tries numbered names in turn. For a
 * process with administrator rights it attaches a protected access list built from SDDL text.
 * RunsAsAdministrator decides whether that list is built. MakePrivateDescriptor gets the user SID
 * through GetProcessUserSid and turns the SDDL into a descriptor owned by a UniqueLocal, which
 * must stay alive through the CreateDirectoryW calls that point at it.
 */
#include "support/PrivateFolder.h"

#include <windows.h>
#include <sddl.h>

#include <cwchar>

#include "support/TextBuffer.h"
#include "support/Unique.h"

namespace {

// The base name followed by -1 through -999: 1000 names in all.
constexpr unsigned kMaxNameAttempts = 1000;

bool RunsAsAdministrator() {
    BYTE sidBuffer[SECURITY_MAX_SID_SIZE] = {};
    DWORD sidSize = sizeof(sidBuffer);
    if (!::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sidBuffer, &sidSize)) return false;
    BOOL isMember = FALSE;
    // A null token checks the calling thread's token. Under UAC a filtered token holds this group
    // only for deny, so only an elevated process counts.
    return ::CheckTokenMembership(nullptr, sidBuffer, &isMember) && isMember;
}

// The process user's SID as SDDL text, owned by the caller.
int GetProcessUserSid(UniqueLocal& sidText) {
    UniqueHandle token;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) return static_cast<int>(::GetLastError());
    // Room for the structure plus the largest possible SID, so one call always has enough space.
    BYTE userBuffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE] = {};
    DWORD userSize = 0;
    if (!::GetTokenInformation(token.get(), TokenUser, userBuffer, sizeof(userBuffer), &userSize))
        return static_cast<int>(::GetLastError());
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(userBuffer)->User.Sid, &text))
        return static_cast<int>(::GetLastError());
    sidText.reset(text);
    return 0;
}

// Full control for SYSTEM, Administrators and the process user, inherited by
// everything inside; nothing inherited from the parent.
int MakePrivateDescriptor(UniqueLocal& descriptor) {
    UniqueLocal userSid;
    const int sidResult = GetProcessUserSid(userSid);
    if (sidResult != 0) return sidResult;
    wchar_t sddl[kPathChars] = {};
    // In this SDDL, P blocks inheritance from the parent, OICI passes each entry on to files and
    // subfolders, and FA grants full access.
    TextFormat(sddl, L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;%s)",
               static_cast<const wchar_t*>(userSid.get()));
    PSECURITY_DESCRIPTOR created = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &created, nullptr))
        return static_cast<int>(::GetLastError());
    descriptor.reset(created);
    return 0;
}

}  // namespace

int CreatePrivateFolder(wchar_t* path, size_t capacity) {
    if (TextIsEmpty(path) || capacity == 0) return ERROR_INVALID_PARAMETER;

    UniqueLocal descriptor;
    // Without administrator rights the descriptor stays null, and the folder gets the default
    // permissions from its parent.
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), nullptr, FALSE};
    if (RunsAsAdministrator()) {
        const int descriptorResult = MakePrivateDescriptor(descriptor);
        if (descriptorResult != 0) return descriptorResult;
        attributes.lpSecurityDescriptor = descriptor.get();
    }

    wchar_t chosenName[kPathChars] = {};
    TextCopy(chosenName, path);
    wchar_t candidate[kPathChars] = {};
    TextCopy(candidate, chosenName);
    for (unsigned attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        if (::CreateDirectoryW(candidate, &attributes)) {
            TextCopy(path, capacity, candidate);
            return 0;
        }
        const DWORD error = ::GetLastError();
        // Only a taken name leads to another try; any other error, such as a missing parent, ends
        // the search.
        if (error != ERROR_ALREADY_EXISTS) return static_cast<int>(error);
        // A name cut short by the buffer would point at the taken folder again.
        if (!TextFormat(candidate, L"%s-%u", chosenName, attempt) || wcslen(candidate) >= capacity)
            return ERROR_FILENAME_EXCED_RANGE;
    }
    // Reached when X and X-1 through X-999 all exist.
    return ERROR_ALREADY_EXISTS;
}
