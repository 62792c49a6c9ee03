// The suite's unpacker of zip archives (the system dictionary): the archive is
// untrusted input; names are checked, links are never followed or made, sizes
// are bounded, and each file appears under its name only once complete.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace fetch {

// Bounds on what one archive may write, so that a forged or broken archive
// cannot fill the disk.
struct UnzipLimits {
    std::uint64_t maxEntryBytes = std::uint64_t{1} << 30;
    std::uint64_t maxTotalBytes = std::uint64_t{4} << 30;
    std::uint64_t maxEntries = 100000;  // empty files and folders cost no bytes
};

struct UnzipOptions {
    // The folder named in the printed lines; the unpacking folder itself when
    // empty (a staging folder is shown as the folder it will become).
    std::string shownAs;
    // Refuse entries outside the archive's top folder "sysdic/".
    bool onlyTopFolder = false;
};

// Unpacks every entry of `archive` into the existing folder `target`; the
// archive's top folder "sysdic/" maps onto `target` itself. Stops at the first
// entry that fails, with one line on `err`; files written before stay (the
// callers unpack into a staging folder). Returns true only when every entry
// was handled.
bool UnzipDictionary(const std::string& archive, const std::string& target, std::FILE* out, std::FILE* err,
                     const UnzipLimits& limits = {}, const UnzipOptions& options = {});

}  // namespace fetch
