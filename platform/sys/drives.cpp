#include "platform/sys/drives.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "platform/sys/registry.h"

namespace plat {

namespace {

std::mutex g_lock;
std::map<char, DriveInfo> g_drives;

constexpr char kDriveKey[] = "SYSTEM\\Drives";

}  // namespace

void SetDrive(char letter, std::string folder, bool removable) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_drives[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))] =
        DriveInfo{std::move(folder), removable};
}

void ClearDrives() {
    std::lock_guard<std::mutex> lock(g_lock);
    g_drives.clear();
}

std::optional<DriveInfo> GetDrive(char letter) {
    char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (up < 'A' || up > 'Z') return std::nullopt;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        auto it = g_drives.find(up);
        if (it != g_drives.end()) return it->second;
    }
    std::string name(1, up);
    std::optional<std::string> folder = RegGetString(RegRoot::LocalMachine, kDriveKey, name);
    if (!folder || folder->empty()) return std::nullopt;
    std::optional<DWORD> rem = RegGetDword(RegRoot::LocalMachine, kDriveKey, name + "Removable");
    return DriveInfo{*folder, rem && *rem == 1};
}

std::optional<std::uint64_t> FreeBytesAvailable(const std::string& folder) {
    struct statvfs st;
    if (statvfs(folder.c_str(), &st) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
}

std::optional<ClusterSpace> FreeClusters(const std::string& folder) {
    struct statvfs st;
    if (statvfs(folder.c_str(), &st) != 0 || st.f_frsize == 0) return std::nullopt;
    ClusterSpace cs;
    cs.bytesPerSector = 512;
    cs.sectorsPerCluster = static_cast<std::uint32_t>(std::max<unsigned long>(1, st.f_frsize / 512));
    cs.freeClusters = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(st.f_bavail, UINT32_MAX));
    return cs;
}

}  // namespace plat
