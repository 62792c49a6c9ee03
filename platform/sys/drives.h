// Drive letters: a letter names a configured folder, marked removable or not,
// and the free space of the file system that holds it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plat {

struct DriveInfo {
    std::string folder;
    bool removable = false;
};

// A drive set for this run wins over one stored in the registry, under the key
// "SYSTEM\Drives" of the machine: the value named by the letter holds the
// folder, the number "<letter>Removable" is 1 for a removable drive.
void SetDrive(char letter, std::string folder, bool removable);
void ClearDrives();
std::optional<DriveInfo> GetDrive(char letter);

// Bytes free to the caller on the file system of `folder`.
std::optional<std::uint64_t> FreeBytesAvailable(const std::string& folder);

// The same in the old cluster form; counts are clamped to 32 bits.
struct ClusterSpace {
    std::uint32_t sectorsPerCluster = 0;
    std::uint32_t bytesPerSector = 0;
    std::uint32_t freeClusters = 0;
};
std::optional<ClusterSpace> FreeClusters(const std::string& folder);

}  // namespace plat
