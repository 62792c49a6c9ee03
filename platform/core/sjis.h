// Shift-JIS (code page 932) text: lead-byte tests, lead-byte-aware searching,
// and conversion to and from UTF-8 and UTF-16 through iconv's "CP932".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Lead byte of a two-byte Shift-JIS character: 0x81-0x9F or 0xE0-0xFC.
constexpr bool IsSjisLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Position of the first single-byte character `c` in `text` at or after `from`,
// never matching the trail byte of a two-byte character (表 is 0x95 0x5C).
// std::string_view::npos when there is none.
std::size_t SjisFind(std::string_view text, char c, std::size_t from = 0);

// Position of the last single-byte `c`, with the same care; npos when none.
std::size_t SjisFindLast(std::string_view text, char c);

// Whether two texts are equal when ASCII letters are folded to one case; the
// bytes of two-byte characters are compared exactly (trail bytes are never
// folded).
bool SjisEqualNoCase(std::string_view a, std::string_view b);

// Splits `text` at every single-byte `sep`.
std::vector<std::string> SjisSplit(std::string_view text, char sep);

// Conversions. They fail (nullopt) on input that is not valid in the source
// encoding or has no form in the target one.
std::optional<std::string> Cp932ToUtf8(std::string_view text);
std::optional<std::string> Utf8ToCp932(std::string_view text);
std::optional<std::u16string> Cp932ToUtf16(std::string_view text);
std::optional<std::string> Utf16ToCp932(std::u16string_view text);
std::optional<std::u16string> Utf8ToUtf16(std::string_view text);
std::optional<std::string> Utf16ToUtf8(std::u16string_view text);

}  // namespace plat
