/*
 * Turns the digits of a character code into a Shift-JIS character and builds the guide line around
 * them. CodeToSjis is the one conversion: kuten and JIS codes both become a row and a cell for
 * KutenToSjis, a Shift-JIS code is only checked for range, and CharOf then asks the code page
 * whether a character stands there. Symbol entry walks the codes of the kind with ForEachCode and
 * sends each matching one through the same two steps, so nothing is stored beyond the kind and the
 * digits.
 */
#include "platform/sys/ime_code_entry.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/core/sjis.h"

namespace plat::ime {

namespace {

constexpr std::size_t kDigits = 4;
constexpr std::size_t kListLength = 16;
const char* const kKindNames[] = {"ｼﾌﾄJIS ", "  JIS  ", " 区点  "};

// Two rows share a lead byte: the odd one takes the trails from 0x40, stepping over 0x7F after
// cell 63, the even one those from 0x9F. Row 16, cell 1 gives lead 0x88 and trail 0x9F, so 0x889F.
// Leads jump from 0x9F to 0xE0 after row 62.
unsigned KutenToSjis(int ku, int ten) {
    if (ku < 1 || ku > 94 || ten < 1 || ten > 94) return 0;
    const unsigned lead = ku <= 62 ? (ku + 1) / 2 + 0x80 : (ku + 1) / 2 + 0xC0;
    const unsigned trail = ku % 2 == 1 ? ten + (ten <= 63 ? 0x3F : 0x40) : ten + 0x9E;
    return (lead << 8) | trail;
}

// The character of a Shift-JIS code, or empty when the code page has none.
std::string CharOf(unsigned code) {
    if (code <= 0xFF) return {};
    const std::string ch{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    return Cp932ToUtf16(ch) ? ch : std::string();
}

bool IsDigitOf(CodeEntry::Kind kind, char c) {
    return kind == CodeEntry::kKuten ? std::isdigit(static_cast<unsigned char>(c)) != 0
                                     : std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Calls `each` with every code of the kind, in order, as its four digits.
template <typename Each>
void ForEachCode(CodeEntry::Kind kind, Each each) {
    char text[8];
    auto emit = [&](const char* format, unsigned a, unsigned b) {
        std::snprintf(text, sizeof text, format, a, b);
        return each(std::string(text));
    };
    if (kind == CodeEntry::kKuten) {
        for (unsigned ku = 1; ku <= 94; ++ku)
            for (unsigned ten = 1; ten <= 94; ++ten)
                if (!emit("%02u%02u", ku, ten)) return;
    } else if (kind == CodeEntry::kJis) {
        for (unsigned row = 0x21; row <= 0x7E; ++row)
            for (unsigned cell = 0x21; cell <= 0x7E; ++cell)
                if (!emit("%02X%02X", row, cell)) return;
    } else {
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsSjisLeadByte(static_cast<unsigned char>(lead))) continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
                if (trail != 0x7F && !emit("%02X%02X", lead, trail)) return;
        }
    }
}

}  // namespace

unsigned CodeToSjis(CodeEntry::Kind kind, const std::string& digits) {
    if (digits.size() != kDigits) return 0;
    for (char c : digits)
        if (!IsDigitOf(kind, c)) return 0;
    const unsigned value = static_cast<unsigned>(
        std::strtoul(digits.c_str(), nullptr, kind == CodeEntry::kKuten ? 10 : 16));
    switch (kind) {
        case CodeEntry::kKuten:
            return KutenToSjis(static_cast<int>(value / 100), static_cast<int>(value % 100));
        case CodeEntry::kJis:
            // Bytes below 0x21 come out as zero or negative here, which KutenToSjis refuses. JIS
            // 3021 is row 16, cell 1, the same character as kuten 1601.
            return KutenToSjis(static_cast<int>(value >> 8) - 0x20,
                               static_cast<int>(value & 0xFF) - 0x20);
        default: {
            const unsigned lead = value >> 8, trail = value & 0xFF;
            if (!IsSjisLeadByte(static_cast<unsigned char>(lead)) || trail < 0x40 ||
                trail == 0x7F || trail > 0xFC)
                return 0;
            return value;
        }
    }
}

bool CodeEntry::Type(char c) {
    if (m_Digits.size() >= kDigits || !IsDigitOf(m_Kind, c)) return false;
    // Upper case matches what ForEachCode prints; GuideLine compares the two as text and would
    // list nothing for a lower-case letter.
    m_Digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return true;
}

bool CodeEntry::Erase() {
    if (m_Digits.empty()) return false;
    m_Digits.pop_back();
    return true;
}

bool CodeEntry::NextKind() {
    m_Digits.clear();
    if (m_Kind == kKuten) return false;
    m_Kind = static_cast<Kind>(m_Kind + 1);
    return true;
}

std::string CodeEntry::Candidate() const { return CharOf(CodeToSjis(m_Kind, m_Digits)); }

std::string CodeEntry::GuideLine() const {
    std::string line = std::string(kKindNames[m_Kind]) + "   " + m_Digits;
    line.append(kDigits - m_Digits.size(), '_');
    line += "  ";
    if (!m_bSymbols) return line + Candidate();
    std::size_t listed = 0;
    ForEachCode(m_Kind, [&](const std::string& code) {
        // True goes on to the next code. With no digits typed each code matches, so the list shows
        // the kind's first sixteen characters.
        if (code.compare(0, m_Digits.size(), m_Digits) != 0) return true;
        const std::string ch = CharOf(CodeToSjis(m_Kind, code));
        if (!ch.empty()) {
            line += ch;
            ++listed;
        }
        return listed < kListLength;
    });
    return line;
}

}  // namespace plat::ime
