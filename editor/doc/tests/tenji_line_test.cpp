#include "editor/doc/tenji_line.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TenjiLine FlaggedLine(BYTE flags, const char* text) {
    TenjiLine line{};
    line.flags = flags;
    std::memcpy(line.text, text, std::strlen(text));
    return line;
}

TEST(CellCode, PatternsAndCodes) {
    struct Case {
        BYTE pattern;
        BYTE cell;
    } cases[] = {
        {0x00, 0x20},  // no dots: the blank cell, never 0x80
        {0x01, 0x81},  // dot 1
        {0x1F, 0x9F},  // dots 1-5
        {0x20, 0xE0},  // dot 6 alone
        {0x3F, 0xFF},  // all six dots
        {0x3C, 0xFC},  // dots 3-4-5-6, the number sign
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PatternToCell(c.pattern), c.cell) << int(c.pattern);
        EXPECT_EQ(CellToPattern(c.cell), c.pattern) << int(c.cell);
    }
}

TEST(CellCode, CellCodeTest) {
    EXPECT_FALSE(IsCellCode(0x20));
    EXPECT_FALSE(IsCellCode(0x80));
    EXPECT_TRUE(IsCellCode(0x81));
    EXPECT_TRUE(IsCellCode(0x9F));
    EXPECT_FALSE(IsCellCode(0xA0));
    EXPECT_FALSE(IsCellCode(0xDF));
    EXPECT_TRUE(IsCellCode(0xE0));
    EXPECT_TRUE(IsCellCode(0xFF));
    // Cells and Shift-JIS lead bytes overlap except at 0xFD-0xFF.
    EXPECT_TRUE(IsLeadByte(0xFC));
    EXPECT_FALSE(IsLeadByte(0xFD));
    EXPECT_FALSE(IsLeadByte(0xFF));
}

TEST(CellCode, MirrorImage) {
    EXPECT_EQ(MirrorCell(0x81), 0x88);  // dot 1 -> dot 4
    EXPECT_EQ(MirrorCell(0x84), 0xE0);  // dot 3 -> dot 6
    EXPECT_EQ(MirrorCell(0xE0), 0x84);  // dot 6 -> dot 3
    EXPECT_EQ(MirrorCell(0xFF), 0xFF);
    EXPECT_EQ(MirrorCell(0x20), 0x20);
    EXPECT_EQ(MirrorCell(0x0D), 0x0D);
    for (int c = 0x80; c <= 0xFF; ++c) {
        if (!IsCellCode(static_cast<BYTE>(c))) continue;
        EXPECT_EQ(MirrorCell(MirrorCell(static_cast<BYTE>(c))), c);
        EXPECT_TRUE(IsCellCode(MirrorCell(static_cast<BYTE>(c))));
    }
}

TEST(LineRecord, ScanAndLength) {
    struct Case {
        const char* text;
        int scanLow, scanHigh, length;
    } cases[] = {
        {"", 0, 0, 0},
        {"\x81\x82", 2, 0, 2},
        {"\x81\x82\x0D", 3, 1, 2},
        {"\x81\x0C", 2, 2, 1},
        {"\x0D", 1, 1, 0},
    };
    for (const auto& c : cases) {
        TenjiLine line = FlaggedLine(0, c.text);
        WORD scan = ScanLineEnd(line);
        EXPECT_EQ(scan & 0xFF, c.scanLow) << c.text;
        EXPECT_EQ(scan >> 8, c.scanHigh) << c.text;
        EXPECT_EQ(LineLength(line), c.length) << c.text;
    }
}

TEST(LineRecord, FullLineWithEndMarkAndWithout) {
    TenjiLine line{};
    std::memset(line.text, 0x81, 45);
    line.text[45] = kLineEnd;
    EXPECT_EQ(ScanLineEnd(line), 0x0100 | 46);
    EXPECT_EQ(LineLength(line), 45);
    // 46 cells fill the text: no room for an end mark, and the scan stops at
    // the record's end rather than running into the spare bytes.
    std::memset(line.text, 0x81, 46);
    line.spare[0] = 0x0C;
    EXPECT_EQ(ScanLineEnd(line), 46);
    EXPECT_EQ(LineLength(line), 46);
}

TEST(LineRecord, SyncPageEndKeepsInvariants) {
    struct Case {
        BYTE flags;
        const char* text;
        BYTE expected;
    } cases[] = {
        {0x00, "\x81\x0C", 0x20},   // page break gains the page-end kind
        {0x40, "\x81\x0C", 0x60},   // even when stored with other kind bits
        {0x20, "\x81\x0D", 0x00},   // no page break: the bit goes
        {0x80, "\x81", 0x00},       // bit 7 takes bit 6 and 7 away
        {0xC0, "\x81", 0x00},
        {0xC0, "\x81\x0C", 0x20},
        {0x17, "\x81", 0x17},       // alignment and heading bits untouched
        {0x48, "\x92\x92", 0x48},   // a fold line stays a fold line
    };
    for (const auto& c : cases) {
        TenjiLine line = FlaggedLine(c.flags, c.text);
        SyncPageEnd(line);
        EXPECT_EQ(line.flags, c.expected) << int(c.flags);
    }
}

TEST(LineRecord, KindsAndIndent) {
    EXPECT_TRUE(IsPageNumberLine(0x40));
    EXPECT_FALSE(IsPageNumberLine(0x48));
    EXPECT_TRUE(IsFoldLine(0x48));
    EXPECT_TRUE(IsPageEndLine(0x20));
    EXPECT_TRUE(IsOrdinaryLine(0x17));
    TenjiLine line{};
    line.attr = kMarkBit | kLineMarkBit;
    SetLineIndent(line, 63);
    EXPECT_EQ(LineIndent(line), 63);
    EXPECT_EQ(line.attr & 0x03, 0x03);  // mark and the reader's line mark kept
}

TEST(PageFormat, DefaultsAndByteLayout) {
    PageFormatBlock pf;
    pf.pageCount = 0x1234;
    pf.cursorPage = 0x0201;
    pf.lineCount = 0xBEEF;
    pf.remarks[0] = 'R';
    pf.remarks[29] = 'Z';
    pf.SetTabStop(1, true);
    pf.SetTabStop(80, true);
    pf.reserved53 = 7;
    pf.printerId = 30;
    pf.printSides = 0xC1;
    pf.foldRows[0] = 11;
    BYTE bytes[kPageFormatSize];
    std::memset(bytes, 0xAA, sizeof bytes);
    pf.Write(bytes);
    EXPECT_EQ(bytes[0], 0x34);
    EXPECT_EQ(bytes[1], 0x12);
    EXPECT_EQ(bytes[2], 0x01);
    EXPECT_EQ(bytes[3], 0x02);
    EXPECT_EQ(bytes[4], 32);
    EXPECT_EQ(bytes[5], 1);
    EXPECT_EQ(bytes[6], 22);
    EXPECT_EQ(bytes[7], 2);
    EXPECT_EQ(bytes[8], 1);
    EXPECT_EQ(bytes[9], 0x13);
    EXPECT_EQ(bytes[10], 'R');
    EXPECT_EQ(bytes[39], 'Z');
    EXPECT_EQ(bytes[40], 0xEF);
    EXPECT_EQ(bytes[41], 0xBE);
    EXPECT_EQ(bytes[42], 0x01);
    EXPECT_EQ(bytes[51], 0x80);
    EXPECT_EQ(bytes[53], 7);
    EXPECT_EQ(bytes[56], 30);
    EXPECT_EQ(bytes[57], 0xC1);
    EXPECT_EQ(bytes[64], 11);
    EXPECT_EQ(bytes[73], 0);
    PageFormatBlock back;
    back.Read(bytes);
    BYTE again[kPageFormatSize];
    back.Write(again);
    EXPECT_EQ(std::memcmp(bytes, again, sizeof bytes), 0);
    EXPECT_TRUE(back.IsTabStop(1));
    EXPECT_FALSE(back.IsTabStop(2));
    EXPECT_TRUE(back.IsTabStop(80));
    EXPECT_FALSE(back.IsTabStop(81));
}

}  // namespace
