#include "platform/core/sjis.h"

#include <cerrno>
#include <iconv.h>

namespace plat {

std::size_t SjisFind(std::string_view text, char c, std::size_t from) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (i >= from && text[i] == c) return i;
        i += IsSjisLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    }
    return std::string_view::npos;
}

std::size_t SjisFindLast(std::string_view text, char c) {
    std::size_t found = std::string_view::npos;
    for (std::size_t i = SjisFind(text, c); i != std::string_view::npos; i = SjisFind(text, c, i + 1))
        found = i;
    return found;
}

std::vector<std::string> SjisSplit(std::string_view text, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = SjisFind(text, sep); i != std::string_view::npos; i = SjisFind(text, sep, i + 1)) {
        parts.emplace_back(text.substr(start, i - start));
        start = i + 1;
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

namespace {

// Converts `size` bytes at `in` from one iconv encoding to another.
std::optional<std::string> Convert(const char* to, const char* from, const char* in, std::size_t size) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    out.resize(size * 4 + 16);
    char* src = const_cast<char*>(in);
    std::size_t srcLeft = size;
    std::size_t done = 0;
    bool ok = true;
    while (srcLeft > 0) {
        char* dst = out.data() + done;
        std::size_t dstLeft = out.size() - done;
        std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        done = out.size() - dstLeft;
        if (r == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            ok = false;  // EILSEQ or EINVAL: invalid or truncated input
            break;
        }
    }
    iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(done);
    return out;
}

std::optional<std::u16string> ToU16(std::optional<std::string> bytes) {
    if (!bytes) return std::nullopt;
    std::u16string s(bytes->size() / 2, u'\0');
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<char16_t>(static_cast<unsigned char>((*bytes)[2 * i]) |
                                     (static_cast<unsigned char>((*bytes)[2 * i + 1]) << 8));
    return s;
}

std::string FromU16(std::u16string_view text) {
    std::string bytes(text.size() * 2, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return bytes;
}

}  // namespace

std::optional<std::string> Cp932ToUtf8(std::string_view text) {
    return Convert("UTF-8", "CP932", text.data(), text.size());
}

std::optional<std::string> Utf8ToCp932(std::string_view text) {
    return Convert("CP932", "UTF-8", text.data(), text.size());
}

std::optional<std::u16string> Cp932ToUtf16(std::string_view text) {
    return ToU16(Convert("UTF-16LE", "CP932", text.data(), text.size()));
}

std::optional<std::string> Utf16ToCp932(std::u16string_view text) {
    std::string bytes = FromU16(text);
    return Convert("CP932", "UTF-16LE", bytes.data(), bytes.size());
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view text) {
    return ToU16(Convert("UTF-16LE", "UTF-8", text.data(), text.size()));
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view text) {
    std::string bytes = FromU16(text);
    return Convert("UTF-8", "UTF-16LE", bytes.data(), bytes.size());
}

bool SjisEqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (IsSjisLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
        } else if (fold(a[i]) != fold(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace plat
