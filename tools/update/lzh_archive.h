// LZH archives of an update, read in-process with libarchive from the
// verified bytes: members are listed with their names and times, and one is
// written into a file. Nothing is ever run to unpack them.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace update {

struct LzhMember {
    std::string name;  // UTF-8 as the archive gives it (not yet checked)
    std::time_t time = 0;
    bool hasTime = false;
    bool regular = false;  // a plain file (not a folder, link or device)
    bool folder = false;
};

enum class LzhResult { kNotArchive, kFailed, kOk };

// Lists the members of an LZH archive. kNotArchive for bytes that are no LZH
// archive, kFailed for a damaged one.
LzhResult ListLzh(std::string_view bytes, std::vector<LzhMember>* members);

// Writes the member at `index` (of the listing) into `fd`; false when it
// cannot be read, or holds more than `maxBytes`.
bool ExtractLzhMember(std::string_view bytes, std::size_t index, int fd, std::uint64_t maxBytes);

}  // namespace update
