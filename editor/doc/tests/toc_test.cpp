// The table of contents built from headings.
#include "editor/doc/tests/range_fixture.h"

namespace {

using TocTest = RangeDocTest;

// Braille 1 and 2 (cells a and b), and lowered braille 1.
const std::string kBraille12 = "\x81\x83";
const std::string kLowered1 = "\x82";

TenjiLine BraillePageLine(const std::string& digits) {
    return MakeLine(std::string(27, ' ') + "\xFC" + digits + "\r", kKindPageNumber);
}

TEST_F(TocTest, HeadingIndentation) {
    struct Case {
        std::string text;
        int indent;
    } cases[] = {
        {"    \x81\x82\r", 5}, {"      \x81\r", 7}, {"     \x81\r", 0}, {"    \x92\x92\x92\r", 0},
        {"\x81\x82\r", 0},   {"    \r", 0},        {"            \x81", 13}, {"              \x81", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTenjiBuffer::HeadingIndent(reinterpret_cast<const BYTE*>(c.text.c_str())), c.indent) << c.text.size();
}

TEST_F(TocTest, BuildsATablePageBeforeTheRange) {
    Load({BraillePageLine(kBraille12), MakeLine("\x81\x82\x83\r", kHeadingBit), MakeLine(Cells(5) + "\r"),
          MakeLine("      \x84\x85\r"), MakeLine("\r", kHeadingBit)},
         32, 22, true);
    TenjiRange range = RangeOf(0, 0, 4, 0);
    ASSERT_EQ(buf.MakeToc(false, &range), 1);
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 5u + 7u);
    EXPECT_EQ(texts[0], std::string(27, ' ') + "\xFC" + kLowered1 + "\r");
    EXPECT_TRUE(IsPageNumberLine(Lines()[0].flags));
    EXPECT_EQ(texts[1], "    ﾓｸｼﾞ\r");
    EXPECT_EQ(texts[2], "\r");
    // The heading on page 12: leaders up to column 26, the number sign at 28.
    EXPECT_EQ(texts[3], "\x81\x82\x83 " + std::string(23, '\x82') + " \xFC" + kBraille12 + "\r");
    // The indented paragraph is an entry at level 2.
    EXPECT_EQ(texts[4], "  \x84\x85  " + std::string(21, '\x82') + " \xFC" + kBraille12 + "\r");
    // An empty line and the closing rule of the page.
    EXPECT_EQ(texts[5], "\r");
    EXPECT_EQ(texts[6], std::string(10, ' ') + std::string(12, '\x92') + "\x0C");
    EXPECT_TRUE(IsPageEndLine(Lines()[6].flags));
    EXPECT_EQ(range.startBefore, buf.m_Lines.LineStart());
    // The empty heading line lost its heading bit.
    EXPECT_EQ(Lines()[11].flags & kHeadingBit, 0);

    // Headings only: the indented paragraph gives nothing.
    Load({BraillePageLine(kBraille12), MakeLine("\x81\r", kHeadingBit), MakeLine("      \x84\r")}, 32, 22, true);
    range = RangeOf(0, 0, 2, 0);
    ASSERT_EQ(buf.MakeToc(true, &range), 1);
    EXPECT_EQ(Texts().size(), 3u + 6u);
}

TEST_F(TocTest, DoubleSidedTablesHaveAnEvenNumberOfPages) {
    Load({BraillePageLine("\x81"), MakeLine("\x81\r", kHeadingBit)}, 32, 22, true);
    buf.m_Format.printSides = 0x80;
    TenjiRange range = RangeOf(0, 0, 1, 0);
    ASSERT_EQ(buf.MakeToc(true, &range), 1);
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 2u + 8u);
    EXPECT_EQ(texts[6], std::string(27, ' ') + "\xFC" + "\x86" + "\r");  // lowered braille 2
    EXPECT_EQ(texts[7], "\x0C");
}

TEST_F(TocTest, AnEntryThatDoesNotFitMovesToTheNextPage) {
    std::vector<TenjiLine> lines = {BraillePageLine("\x81")};
    for (int i = 0; i < 4; ++i) lines.push_back(MakeLine(Cells(20, 0x81 + i) + " " + Cells(20, 0x81 + i) + "\r", kHeadingBit));
    Load(lines, 32, 8, true);
    TenjiRange range = RangeOf(0, 0, 4, 0);
    ASSERT_EQ(buf.MakeToc(true, &range), 1);
    auto texts = Texts();
    // Page 1: its line, the title (3 rows), two entries of two lines, an empty line;
    // page 2: its line and the last two entries.
    ASSERT_GE(texts.size(), 16u);
    EXPECT_EQ(texts[7], "\r");
    EXPECT_TRUE(IsPageNumberLine(Lines()[8].flags));
    EXPECT_EQ(texts[9], Cells(20, 0x83) + "\r");
}

TEST_F(TocTest, NothingWithoutPageNumberLines) {
    Load({MakeLine("\x81\r", kHeadingBit)});
    TenjiRange range = RangeOf(0, 0, 0, 0);
    EXPECT_EQ(buf.MakeToc(true, &range), 0);
    EXPECT_EQ(Texts().size(), 1u);
}

TEST_F(TocTest, HeadingSearchFindsIndentedParagraphs) {
    Load({MakeLine(Cells(3) + "\r"), MakeLine("    \x81\r"), MakeLine("\x82"), MakeLine("    \x83\r")});
    GoTo(0);
    PageLinePos found;
    ASSERT_TRUE(buf.FindNextMark(1, 1, 1, &found));
    EXPECT_EQ(CursorIndex(), 1);
    // A continued line is no paragraph start.
    ASSERT_FALSE(buf.FindNextMark(1, 1, 2, &found));
}

}  // namespace
