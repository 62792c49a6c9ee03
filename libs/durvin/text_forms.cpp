// Shift-JIS forms the engine writes: JIS to Shift-JIS, half-width to
// full-width text, NABCC text to cells.
#include <cstring>

#include "libs/durvin/braille_to_kana.h"
#include "libs/durvin/text_tables.h"

namespace durvin {

std::string JisToSjis(unsigned jis) {
    unsigned j1 = (jis >> 8) & 0xFF, j2 = jis & 0xFF;
    if (j1 < 0x21 || j1 > 0x7E || j2 < 0x21 || j2 > 0x7E || jis > 0xFFFF) return {};
    unsigned s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
    unsigned s2 = j2 + ((j1 & 1) ? (j2 < 0x60 ? 0x1F : 0x20) : 0x7E);
    return std::string{static_cast<char>(s1), static_cast<char>(s2)};
}

unsigned HalfKanaJis(unsigned char c, bool katakana) {
    if (c < 0xA1 || c > 0xDF) return 0;
    char16_t u = kHalfKanaFull[c - 0xA1];
    if (u >= 0x30A1 && u <= 0x30F6) return katakana ? 0x2521 + (u - 0x30A1) : 0x2421 + (u - 0x30A1);
    switch (u) {
        case u'。': return 0x2123;
        case u'「': return 0x2156;
        case u'」': return 0x2157;
        case u'、': return 0x2122;
        case u'・': return 0x2126;
        case u'ー': return 0x213C;
        case u'゛': return 0x212B;
        case u'゜': return 0x212C;
        default: return 0;
    }
}

unsigned AsciiJis(unsigned char c) {
    if (c < 0x20 || c > 0x7E) return 0;
    return kAsciiJis[c - 0x20];
}

std::string HalfToFullWidth(const std::string& text, bool katakana) {
    std::string out;
    unsigned char previous = 0;
    for (unsigned char c : text) {
        if (c == 0xDE && previous == 0xB3 && katakana && out.size() >= 2) {
            out.resize(out.size() - 2);
            out += JisToSjis(0x2574);  // ヴ
        } else if (c == 0xDE && ((previous >= 0xB6 && previous <= 0xC4) || (previous >= 0xCA && previous <= 0xCE)) &&
                   !out.empty()) {
            out.back() = static_cast<char>(out.back() + 1);
        } else if (c == 0xDF && previous >= 0xCA && previous <= 0xCE && !out.empty()) {
            out.back() = static_cast<char>(out.back() + 2);
        } else if (c >= 0x20 && c <= 0x7E) {
            out += JisToSjis(c == 0x60 ? 0x2146 : AsciiJis(c));
        } else if (c >= 0xA1 && c <= 0xDF) {
            out += JisToSjis(HalfKanaJis(c, katakana));
        }
        previous = c;
    }
    return out;
}

std::string NabccToCells(const char* nabcc) {
    std::string cells;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(nabcc); *p; ++p) {
        unsigned char b = *p;
        if (b < 0x20) break;
        // Lower-case letters and the marks above them read as the cell of
        // their upper-case partner; bytes above 0x7F have no cell.
        if (b >= 0x60 && b <= 0x7F) b = static_cast<unsigned char>(b - 0x20);
        if (b > 0x7F) continue;
        int pattern = kNabccPatterns[b - 0x20];
        if (pattern == 0) {
            cells += ' ';
        } else {
            cells += static_cast<char>(pattern < 0x20 ? 0x80 + pattern : 0xC0 + pattern);
        }
    }
    cells += '\r';
    return cells;
}

}  // namespace durvin
