// Helpers for the format tests: cells written as braille glyphs, lines and
// documents built in a line, and the checks every reader result must pass.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "editor/doc/fmt_codec.h"
#include "editor/doc/fmt_util.h"

// Cell codes of a text of braille glyphs (U+2800 + pattern); a blank stays
// the blank cell, ASCII control characters and other ASCII stay as they are.
// The text is a u8 literal, since the glyphs have no form in the program's
// character set.
inline std::string Br(std::u8string_view text) {
    std::string_view utf8(reinterpret_cast<const char*>(text.data()), text.size());
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == 0xE2 && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0xA0 &&
            static_cast<unsigned char>(utf8[i + 1]) <= 0xA3) {
            int code = ((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
            out += static_cast<char>(PatternToCell(static_cast<BYTE>(code - 0x2800)));
            i += 3;
        } else {
            out += static_cast<char>(c);
            ++i;
        }
    }
    return out;
}

inline TenjiLine L(std::string_view text, BYTE flags = 0, int indent = 0) {
    TenjiLine line = LineOf(text, flags);
    SetLineIndent(line, indent);
    return line;
}

inline PageFormatBlock Geometry(int cells, int lines, bool pageLines) {
    PageFormatBlock f;
    f.cellsPerLine = static_cast<BYTE>(cells);
    f.linesPerPage = static_cast<BYTE>(lines);
    f.pageLine = pageLines ? 1 : 0;
    return f;
}

inline FormatReadArgs LoadArgs(int id, const PageFormatBlock& format = Geometry(32, 22, true)) {
    FormatReadArgs args;
    args.formatId = id;
    args.format = format;
    return args;
}

inline FormatWriteArgs WriteArgs(int id, std::vector<TenjiLine> lines,
                                 const PageFormatBlock& format = Geometry(32, 22, true)) {
    FormatWriteArgs args;
    args.formatId = id;
    args.lines = std::move(lines);
    args.format = format;
    args.time.tm_year = 124;  // 2024-05-06 07:08:09
    args.time.tm_mon = 4;
    args.time.tm_mday = 6;
    args.time.tm_hour = 7;
    args.time.tm_min = 8;
    args.time.tm_sec = 9;
    args.path = "/docs/sample.x";
    return args;
}

// Texts of the lines, with a "#" before each page-number line.
inline std::vector<std::string> Texts(const std::vector<TenjiLine>& lines) {
    std::vector<std::string> out;
    for (const TenjiLine& line : lines)
        out.push_back((IsPageNumberLine(line.flags) ? "#" : "") + LineText(line));
    return out;
}

// What every line a reader gives must be: an end mark only at its end, the
// page-end kind exactly with a page break, text within the record.
inline void ExpectSoundLines(const std::vector<TenjiLine>& lines) {
    for (const TenjiLine& line : lines) {
        std::string text = LineText(line);
        ASSERT_LE(text.size(), kLineTextSize);
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            ASSERT_NE(text[i], '\r') << "end mark inside a line";
            ASSERT_NE(text[i], '\f') << "page break inside a line";
        }
        for (std::size_t i = text.size(); i < kLineTextSize; ++i) ASSERT_EQ(line.text[i], 0);
        ASSERT_EQ(IsPageEndLine(line.flags), !text.empty() && text.back() == '\f');
    }
}
