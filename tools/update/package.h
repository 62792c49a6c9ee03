// An update package as the updater trusts it: its files are taken only as a
// signed list names them. The list ("update.sha256" beside "update.ini" for
// the program "update": the SHA-256 of each file and its name, as sha256sum
// writes them) carries a detached Ed25519 signature ("update.sha256.sig") that
// must verify against a key installed with the suite's programs, never one
// from the package. Every file is read with its digest checked, so that what
// is installed is exactly what was signed.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace update {

inline constexpr char kInfoExtension[] = ".ini";
inline constexpr char kListExtension[] = ".sha256";
// Bounds on what one package file may hold.
inline constexpr std::size_t kMaxInfoBytes = 256 * 1024;
inline constexpr std::size_t kMaxFileBytes = std::size_t{512} << 20;

class Package {
public:
    // Opens the package in `folder` of the program `programName`: reads and
    // verifies the signed list with the keys found in `keyFolders`, then
    // reads the information file, which must be on the list. False, with the
    // reason, otherwise.
    bool Open(const std::string& folder, const std::string& programName, const std::vector<std::string>& keyFolders,
              std::string* why);

    const std::string& folder() const { return folder_; }
    const std::string& InfoText() const { return info_; }
    // Whether the file is on the list and there.
    bool Has(const std::string& relative) const;
    std::string Path(const std::string& relative) const;
    // The whole file, when its digest is the listed one.
    std::optional<std::string> Read(const std::string& relative, std::size_t maxBytes = kMaxFileBytes) const;
    // Copies the file into `fd`; false when it cannot be read or written or
    // its digest is not the listed one (what was written is then not to be
    // used).
    bool CopyTo(const std::string& relative, int fd) const;

private:
    std::string folder_;
    std::string info_;
    std::map<std::string, std::string> digests_;  // relative path -> SHA-256 hex
};

// The information file of a program at `folder`/`programName`: its name with
// the extension (after the last '.') replaced by ".ini", or ".ini" appended
// when it has none; found without regard to case when not there exactly.
std::string InfoFileName(const std::string& folder, const std::string& programName);

}  // namespace update
