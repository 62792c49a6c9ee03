#include "platform/fetch/safe_names.h"

#include <cstdio>

#include "platform/core/sjis.h"

namespace fetch {

namespace {

// Length of the UTF-8 sequence that starts at `at`, 0 when it is not one.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || at + n > text.size()) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
    }
    return n;
}

bool IsControlAt(std::string_view text, std::size_t at, std::size_t length) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (length == 1) return c < 0x20 || c == 0x7F;
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
    return length == 2 && c == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
}

}  // namespace

bool HasControlCharacter(std::string_view utf8) {
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t n = SequenceLength(utf8, at);
        if (n == 0) n = 1;  // not UTF-8: not a control character either
        if (IsControlAt(utf8, at, n)) return true;
        at += n;
    }
    return false;
}

std::string Printable(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t n = SequenceLength(text, at);
        if (n == 0 || IsControlAt(text, at, n)) {
            std::size_t bad = n == 0 ? 1 : n;
            for (std::size_t i = 0; i < bad; ++i) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[at + i]));
                out += hex;
            }
            at += bad;
        } else {
            out.append(text, at, n);
            at += n;
        }
    }
    return out;
}

std::optional<EntryPath> SplitEntryPath(const std::string& name, bool isFolder) {
    if (!name.empty() && name.front() == '/') return std::nullopt;
    if (name.find('\\') != std::string::npos) return std::nullopt;
    if (HasControlCharacter(name)) return std::nullopt;
    EntryPath entry;
    entry.isFolder = isFolder;
    // The name is UTF-8 by now, where "/" never occurs inside a character.
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        start = end + 1;
        if (part == "..") return std::nullopt;
        if (part.empty() || part == ".") continue;
        entry.parts.push_back(std::move(part));
    }
    if (!entry.isFolder && entry.parts.empty()) return std::nullopt;
    return entry;
}

std::optional<std::string> EntryNameToFileSystem(const std::string& name, bool flaggedUtf8) {
    if (name.find('\0') != std::string::npos) return std::nullopt;
    if (!flaggedUtf8) return plat::Cp932ToUtf8(name);
    if (!plat::Utf8ToUtf16(name)) return std::nullopt;
    return name;
}

}  // namespace fetch
