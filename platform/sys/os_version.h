// The version the platform reports to the programs: the NT family, version 6.1.
#pragma once

#include "platform/core/types.h"

namespace plat {

inline constexpr DWORD kPlatformWin9x = 1;
inline constexpr DWORD kPlatformNt = 2;

struct OsVersionInfo {
    DWORD dwOSVersionInfoSize = 148;
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    char szCSDVersion[128] = {};
};

inline OsVersionInfo GetOsVersion() {
    OsVersionInfo v;
    v.dwMajorVersion = 6;
    v.dwMinorVersion = 1;
    v.dwBuildNumber = 7601;
    v.dwPlatformId = kPlatformNt;
    return v;
}

}  // namespace plat
