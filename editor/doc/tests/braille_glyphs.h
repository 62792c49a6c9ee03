// Test helper: braille written as glyphs (U+2800 + pattern) turned into the
// cell codes of the document, so that expected cells in the tests can be
// read as braille.
#pragma once

#include <string>

#include "editor/doc/tenji_line.h"

// Each braille glyph becomes its cell code (U+2800 the blank cell 0x20);
// ASCII characters (the converter's markers) stay as they are.
inline std::string Cells(const char8_t* glyphs) {
    std::string out;
    for (const char8_t* s = glyphs; *s;) {
        if (*s < 0x80) {
            out.push_back(static_cast<char>(*s++));
            continue;
        }
        // U+2800-U+28FF is E2 A0-A3 xx in UTF-8.
        unsigned code = ((s[0] & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F);
        s += 3;
        out.push_back(static_cast<char>(PatternToCell(static_cast<BYTE>(code - 0x2800))));
    }
    return out;
}

// Bytes shown as hex, for failure messages.
inline std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out.push_back(' ');
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}
