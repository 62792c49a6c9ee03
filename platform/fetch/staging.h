// A folder made beside an installed folder, to unpack a new set into. It takes
// the installed folder's place in one rename only when complete, so that a
// failed or partial unpacking never touches the installed set.
#pragma once

#include <string>

namespace fetch {

class StagingFolder {
public:
    StagingFolder() = default;
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    // Removes the staging folder: the new set when it was not swapped in, the
    // old one after a swap.
    ~StagingFolder();

    // Makes an empty private folder beside `target` (whose parent must
    // exist; the target itself need not). Staging folders that an earlier run
    // left a day or more ago are removed.
    bool Make(const std::string& target, std::string* why);
    const std::string& path() const { return path_; }

    // Puts the staged folder in the target's place in one step: exchanged
    // with an existing target, which must be a real folder (not a link), or
    // renamed to a missing one. The staged folder gets mode 0755 first.
    bool SwapIn(std::string* why);

private:
    std::string target_, path_;
};

}  // namespace fetch
