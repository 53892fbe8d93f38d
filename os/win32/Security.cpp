// The token test over Win32: whether the caller's token holds a group.
#include <windows.h>

#include "os/Seam.h"
#include "os/Security.h"
#include "os/win32/Install.h"

#include <vector>

namespace os::win32 {

namespace {

class Win32Security : public Security {
  public:
    // Uses the thread's impersonation token if the thread has one, otherwise the process token.
    // Any other failure to open the thread token answers false.
    bool tokenHoldsGroup(const Sid& group) override {
        HANDLE token = nullptr;
        if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) {
            if (GetLastError() != ERROR_NO_TOKEN ||
                !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
                return false;
        }
        // The buffer is as large as the system says the groups need: a fixed size refuses an
        // administrator who belongs to many groups.
        DWORD needed = 0;
        // This first call has no buffer, so it fails and reports the size it needs in needed.
        GetTokenInformation(token, TokenGroups, nullptr, 0, &needed);
        // Storage is counted in whole TOKEN_GROUPS so that it is aligned for that type, with one
        // extra element so its bytes cover needed. If TOKEN_GROUPS were 12 bytes, 100 needed bytes
        // would give 9 elements, 108 bytes.
        std::vector<TOKEN_GROUPS> storage(needed / sizeof(TOKEN_GROUPS) + 1);
        BOOL read = needed != 0 &&
                    GetTokenInformation(token, TokenGroups, storage.data(),
                                        static_cast<DWORD>(storage.size() * sizeof(TOKEN_GROUPS)), &needed);
        CloseHandle(token);
        if (!read) return false;

        SID_IDENTIFIER_AUTHORITY authority{};
        // The 48-bit authority goes into six bytes, most significant first: an authority of 5 puts
        // 5 in Value[5] and zeros before it.
        for (int i = 0; i < 6; ++i)
            authority.Value[i] = static_cast<BYTE>(group.authority >> (8 * (5 - i)));
        DWORD sub[8] = {};
        for (size_t i = 0; i < group.subAuthorities.size() && i < 8; ++i)
            sub[i] = group.subAuthorities[i];
        PSID wanted = nullptr;
        // Builds the SID to look for from the group's authority and sub-authorities; it is freed
        // once the search ends.
        if (!AllocateAndInitializeSid(&authority, static_cast<BYTE>(group.subAuthorities.size()), sub[0],
                                      sub[1], sub[2], sub[3], sub[4], sub[5], sub[6], sub[7], &wanted))
            return false;
        const TOKEN_GROUPS* groups = storage.data();
        bool found = false;
        // The search stops at the first group whose SID equals the wanted one.
        for (DWORD i = 0; i < groups->GroupCount && !found; ++i)
            found = EqualSid(groups->Groups[i].Sid, wanted) != 0;
        FreeSid(wanted);
        return found;
    }
};

} // namespace

void installSecurity() {
    static Win32Security security;
    install<Security>(&security);
}

} // namespace os::win32
