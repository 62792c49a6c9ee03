#include "tools/update/packed_file.h"

#include <cstdio>
#include <cstring>

namespace update {

namespace {

// Header fields, relative to the header's start.
constexpr std::size_t kMarkAt = 0;
constexpr std::size_t kVersionAt = 1, kVersionSize = 5;
constexpr std::size_t kNameAt = 6, kNameSize = 32;
constexpr std::size_t kLengthAt = 38;
constexpr std::size_t kTimeAt = 42, kTimeSize = 19;
constexpr unsigned char kMark = 0x1A;

std::string CString(std::string_view field) { return std::string(field.substr(0, field.find('\0'))); }

}  // namespace

int ReadPackedHeader(std::string_view bytes, PackedHeader* header) {
    if (bytes.size() < kPackedMinimumSize) return 102;
    std::string_view h = bytes.substr(kPackedHeaderAt, kPackedPayloadAt - kPackedHeaderAt);
    if (static_cast<unsigned char>(h[kMarkAt]) != kMark) return 105;
    const auto* len = reinterpret_cast<const unsigned char*>(h.data() + kLengthAt);
    header->payloadLength = static_cast<std::uint32_t>(len[0] | len[1] << 8 | len[2] << 16) |
                            static_cast<std::uint32_t>(len[3]) << 24;
    if (header->payloadLength == 0 || header->payloadLength != bytes.size() - kPackedPayloadAt) return 106;
    header->minVersion = CString(h.substr(kVersionAt, kVersionSize));
    if (header->minVersion.empty()) return 107;
    header->fileName = CString(h.substr(kNameAt, kNameSize));
    header->timeText = CString(h.substr(kTimeAt, kTimeSize));
    return 0;
}

int PackedTimeToUtc(const std::string& text, std::time_t* utc) {
    unsigned year, month, day, hour, minute, second;
    char tail;
    if (std::sscanf(text.c_str(), "%4u/%2u/%2u %2u:%2u:%2u%c", &year, &month, &day, &hour, &minute, &second,
                    &tail) != 6)
        return 124;
    if (year < 1980 || year > 2107 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        second > 59)
        return 125;
    // The packed form keeps seconds in steps of two.
    const unsigned date = (year - 1980) * 512 + month * 32 + day;
    const unsigned time = hour * 2048 + minute * 32 + second / 2;
    std::tm local{};
    local.tm_year = static_cast<int>((date >> 9) + 1980 - 1900);
    local.tm_mon = static_cast<int>(((date >> 5) & 15) - 1);
    local.tm_mday = static_cast<int>(date & 31);
    local.tm_hour = static_cast<int>(time >> 11);
    local.tm_min = static_cast<int>((time >> 5) & 63);
    local.tm_sec = static_cast<int>((time & 31) * 2);
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1)) return 126;
    *utc = t;
    return 0;
}

std::string VersionDigits(const std::string& version, std::size_t count) {
    std::string digits;
    for (char c : version) {
        if (digits.size() >= count) break;
        if (c >= '0' && c <= '9') digits += c;
    }
    return digits;
}

std::string UtcText(std::time_t time) {
    std::tm t{};
    gmtime_r(&time, &t);
    char text[64];
    std::snprintf(text, sizeof text, "%04u/%02u/%02u %02u:%02u:%02u", static_cast<unsigned>(t.tm_year + 1900),
                  static_cast<unsigned>(t.tm_mon + 1), static_cast<unsigned>(t.tm_mday),
                  static_cast<unsigned>(t.tm_hour), static_cast<unsigned>(t.tm_min), static_cast<unsigned>(t.tm_sec));
    return text;
}

bool InstalledNotOlder(std::time_t installed, std::time_t fresh) { return UtcText(installed) >= UtcText(fresh); }

}  // namespace update
