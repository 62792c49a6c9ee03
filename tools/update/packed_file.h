// The packed file of an update ("_XE"): 577 bytes not read, a 64-byte header
// (0x1A, the minimum installed version, the name of the file to install, the
// payload length, the payload's local time), then the payload from byte 641.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace update {

inline constexpr std::size_t kPackedHeaderAt = 577;
inline constexpr std::size_t kPackedPayloadAt = 641;
inline constexpr std::size_t kPackedMinimumSize = 642;

struct PackedHeader {
    std::string minVersion;  // decimal digits
    std::string fileName;    // Shift-JIS, as the header gives it
    std::uint32_t payloadLength = 0;
    std::string timeText;    // YYYY/MM/DD HH:MM:SS
};

// Reads the header of a packed file's bytes: 0, or the update's error code
// (102 too short, 105 not starting with 0x1A, 106 wrong length, 107 no
// minimum version).
int ReadPackedHeader(std::string_view bytes, PackedHeader* header);

// The packed time as universal time, through the packed date and time form
// (two-second steps, years from 1980): 0, or the error code (124 not a time,
// 125 outside the form, 126 no such local time).
int PackedTimeToUtc(const std::string& text, std::time_t* utc);

// The digits of an installed version text, in order, at most `count`.
std::string VersionDigits(const std::string& version, std::size_t count);

// Time stamps as the update compares them: universal time as the text
// "%04u/%02u/%02u %02u:%02u:%02u"; an installed file is not older when its
// text is equal to or above the new one's.
std::string UtcText(std::time_t time);
bool InstalledNotOlder(std::time_t installed, std::time_t fresh);

}  // namespace update
