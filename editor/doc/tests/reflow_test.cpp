// Overflow test, rewrapping, range deletion with refilling, the reflow of
// pages and fold lines, and page counting.
#include "editor/doc/tests/range_fixture.h"

namespace {

using ReflowTest = RangeDocTest;

TEST_F(ReflowTest, OverflowToleratesTrailingBlanksAndEndMarks) {
    struct Case {
        std::string text;
        int indent;
        bool overflow;
    } cases[] = {
        {Cells(32), 0, false},
        {Cells(32) + " \r", 0, false},
        {Cells(32) + " " + Cells(1), 0, true},
        {Cells(32) + "\r", 0, false},
        {Cells(32) + " ", 0, false},
        {Cells(32) + "  \r", 0, false},
        {Cells(32) + "   \r", 0, true},
        {Cells(32) + "  ", 0, false},
        {Cells(31) + "   ", 0, true},
        {Cells(33), 0, true},
        {Cells(30) + "\r", 2, false},
        {Cells(30) + Cells(1), 2, true},
    };
    for (const Case& c : cases) {
        Load({MakeLine(c.text, 0, static_cast<BYTE>(c.indent << 2))});
        EXPECT_EQ(buf.IsLineOverflow(static_cast<int>(c.text.size())), c.overflow) << c.text.size();
    }
}

TEST_F(ReflowTest, RewrapBreaksAtTheLastBlankOrAtTheWidth) {
    // Words of 20, 14 and 4 cells; the second runs over column 32.
    std::string line = Cells(20) + " " + Cells(14, 0x83) + " " + Cells(4) + "\r";
    Load({MakeLine(line)});
    buf.RewrapLineRun(nullptr, buf.m_Lines.GetCursor());
    EXPECT_EQ(Texts(), (std::vector<std::string>{Cells(20) + " ", Cells(14, 0x83) + " " + Cells(4) + "\r"}));

    Load({MakeLine(line)});
    buf.m_nWordWrap = 0;
    buf.RewrapLineRun(nullptr, buf.m_Lines.GetCursor());
    EXPECT_EQ(Texts(), (std::vector<std::string>{Cells(20) + " " + Cells(11, 0x83),
                                                 Cells(3, 0x83) + " " + Cells(4) + "\r"}));
}

TEST_F(ReflowTest, RewrapForANarrowerWidthKeepsEveryCell) {
    std::vector<TenjiLine> lines;
    std::string all;
    for (int i = 0; i < 6; ++i) {
        std::string t = Cells(7, 0x81 + i) + " " + Cells(9, 0x90 + i) + " " + Cells(12, 0xE1 + i) + (i % 2 ? "\r" : "");
        lines.push_back(MakeLine(t));
        all += t;
    }
    Load(lines, 20);
    buf.RewrapLineRun(buf.m_Lines.LineStart(), buf.m_Lines.LineEnd()->prev);
    std::string after;
    for (const std::string& t : Texts()) {
        after += t;
        EXPECT_LE(t.size(), 21u);
    }
    EXPECT_EQ(after, all);
}

TEST_F(ReflowTest, DeletingALineEndJoinsTheNextParagraphUpToTheWidth) {
    Load({MakeLine(Cells(10) + "\r"), MakeLine(Cells(10, 0x82) + " " + Cells(10, 0x83) + " " + Cells(10, 0x84) + "\r")});
    TenjiRange r = RangeOf(0, 10, 0, 10);
    EXPECT_EQ(buf.DeleteRange(&r), nullptr);  // no line went
    EXPECT_EQ(Texts(), (std::vector<std::string>{Cells(10) + Cells(10, 0x82) + " " + Cells(10, 0x83) + " ",
                                                 Cells(10, 0x84) + "\r"}));
}

TEST_F(ReflowTest, ParagraphGuardKeepsAnIndentedParagraph) {
    std::vector<TenjiLine> lines = {MakeLine(Cells(10) + "\r"), MakeLine("  " + Cells(5) + "\r")};
    Load(lines);
    buf.m_nParagraphGuard = 1;
    TenjiRange r = RangeOf(0, 10, 0, 10);
    EXPECT_EQ(buf.DeleteRange(&r), nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{Cells(10), "  " + Cells(5) + "\r"}));

    Load(lines);
    buf.m_nParagraphGuard = 0;
    r = RangeOf(0, 10, 0, 10);
    EXPECT_NE(buf.DeleteRange(&r), nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{Cells(10) + "  " + Cells(5) + "\r"}));
}

TEST_F(ReflowTest, DeletingAcrossLinesRemovesTheMiddleAndRefills) {
    Load({MakeLine(Cells(6) + " " + Cells(6, 0x82)), MakeLine(Cells(20, 0x83)), MakeLine(Cells(5, 0x84) + " " + Cells(4, 0x85) + "\r"),
          MakeLine(Cells(3) + "\r")});
    // From the second word of line 0 to the first word of line 2, with the blank after it.
    TenjiRange r = RangeOf(0, 7, 2, 5);
    EXPECT_NE(buf.DeleteRange(&r), nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{Cells(6) + " " + Cells(4, 0x85) + "\r", Cells(3) + "\r"}));
    EXPECT_EQ(CursorIndex(), 0);
}

TEST_F(ReflowTest, DeleteRangeRefusesARangeThatEndsBeforeItStarts) {
    Load({MakeLine(Cells(3) + "\r"), MakeLine(Cells(4) + "\r")});
    TenjiRange r = RangeOf(1, 0, 0, 1);
    EXPECT_EQ(buf.DeleteRange(&r), nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{Cells(3) + "\r", Cells(4) + "\r"}));
}

TEST_F(ReflowTest, DeletingEverythingLeavesOneLine) {
    Load({MakeLine(Cells(3) + "\r"), MakeLine(Cells(4) + "\r")});
    TenjiRange r = RangeOf(0, 0, 1, 4);
    buf.DeleteRange(&r);
    EXPECT_EQ(Texts(), (std::vector<std::string>{""}));
    Load({MakeLine(Cells(3) + "\r"), MakeLine(Cells(4) + "\r")});
    buf.DeleteRangeLines(RangeOf(0, 0, 1, 0));
    EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(ReflowTest, WholeLineDeletionDuringAPasteKeepsTheLastPageNumberLine) {
    Load({PageLine(1), MakeLine(Cells(2) + "\r"), PageLine(2), MakeLine(Cells(3) + "\r"), PageLine(3),
          MakeLine(Cells(4) + "\r"), MakeLine(Cells(5) + "\r")},
         32, 22, true);
    buf.m_nKeepPageLine = 1;
    buf.DeleteRangeLines(RangeOf(1, 0, 5, 0));
    buf.m_nKeepPageLine = 0;
    EXPECT_EQ(Texts(), (std::vector<std::string>{TextOf(PageLine(1)), TextOf(PageLine(3)), Cells(5) + "\r"}));
}

// Three pages of 22 lines; ten lines go from the start of page 1.
TEST_F(ReflowTest, ReflowMovesPageNumberLinesUpAndDropsTheSurplus) {
    std::vector<TenjiLine> lines;
    int cell = 0;
    for (int page = 1; page <= 3; ++page) {
        lines.push_back(PageLine(page));
        for (int i = 0; i < (page < 3 ? 21 : 5); ++i) lines.push_back(MakeLine(Cells(1, 0x81 + (cell++ % 30)) + "\r"));
    }
    Load(lines, 32, 22, true);
    buf.DeleteRangeLines(RangeOf(1, 0, 10, 0));
    GoTo(0);
    buf.m_nPage = 1;
    buf.m_nLine = 1;
    buf.Reflow(1);
    auto after = Lines();
    ASSERT_EQ(after.size(), 2u + 37u);
    EXPECT_EQ(TextOf(after[0]), TextOf(PageLine(1)));
    EXPECT_EQ(TextOf(after[22]), TextOf(PageLine(2)));
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(IsPageNumberLine(after[i].flags), i == 0 || i == 22) << i;
    EXPECT_EQ(buf.m_nLayoutFaults, 0);
}

TEST_F(ReflowTest, ReflowInsertsMissingPageNumberLinesAndRenumbersWhileKeeping) {
    std::vector<TenjiLine> lines = {PageLine(4)};
    for (int i = 0; i < 30; ++i) lines.push_back(MakeLine(Cells(2) + "\r"));
    Load(lines, 32, 10, true);
    GoTo(1);
    buf.Reflow(2);
    auto after = Lines();
    ASSERT_EQ(after.size(), 34u);  // 31 lines and three new page-number lines, every ten lines
    EXPECT_EQ(TextOf(after[10]), TextOf(PageLine(5)));
    EXPECT_EQ(TextOf(after[20]), TextOf(PageLine(6)));
    EXPECT_EQ(TextOf(after[30]), TextOf(PageLine(7)));

    // A stale number is rewritten only while page-number lines are kept.
    GoTo(10);
    buf.m_Line = PageLine(9);
    buf.StoreCursorLine();
    GoTo(1);
    buf.Reflow(2);
    EXPECT_EQ(TextOf(Lines()[10]), TextOf(PageLine(9)));
    buf.m_nKeepPageLine = 1;
    GoTo(1);
    buf.Reflow(2);
    buf.m_nKeepPageLine = 0;
    EXPECT_EQ(TextOf(Lines()[10]), TextOf(PageLine(5)));
    EXPECT_EQ(TextOf(Lines()[30]), TextOf(PageLine(7)));
}

TEST_F(ReflowTest, ReflowStopsAtAPageBreakFollowedByItsPageNumberLine) {
    std::vector<TenjiLine> lines = {PageLine(1), MakeLine(Cells(2) + "\x0C"), PageLine(2), PageLine(7),
                                    MakeLine(Cells(2) + "\r"), MakeLine(Cells(2) + "\r"), MakeLine(Cells(2) + "\r")};
    Load(lines, 32, 3, true);
    GoTo(1);
    buf.Reflow(2);
    // The second page-number line after the break goes; the rest is left as it was.
    EXPECT_EQ(Texts(), (std::vector<std::string>{TextOf(PageLine(1)), Cells(2) + "\x0C", TextOf(PageLine(2)),
                                                 Cells(2) + "\r", Cells(2) + "\r", Cells(2) + "\r"}));
    buf.m_nAfterInsert = 1;
    GoTo(1);
    buf.Reflow(2);
    buf.m_nAfterInsert = 0;
    EXPECT_EQ(Lines().size(), 7u);
    EXPECT_TRUE(IsPageNumberLine(Lines()[5].flags));
}

TEST_F(ReflowTest, FoldLinesStandAtTheirRows) {
    std::vector<TenjiLine> lines;
    for (int i = 0; i < 40; ++i) lines.push_back(MakeLine(Cells(2) + "\r"));
    Load(lines, 32, 10, false);
    buf.m_Format.foldRows[0] = 4;
    buf.m_Format.foldRows[1] = 8;
    buf.RebuildFoldLines(1);
    auto after = Lines();
    std::vector<int> folds;
    for (std::size_t i = 0; i < after.size(); ++i)
        if (IsFoldLine(after[i].flags)) folds.push_back(static_cast<int>(i));
    // Rows 4 and 8 of every page of ten lines.
    EXPECT_EQ(folds, (std::vector<int>{3, 7, 13, 17, 23, 27, 33, 37, 43, 47}));

    // Double-sided printing folds only the even pages; a second rebuild moves nothing.
    buf.m_Format.printSides = 0x80;
    GoTo(0);
    buf.RebuildFoldLines(1);
    buf.RebuildFoldLines(1);
    folds.clear();
    after = Lines();
    for (std::size_t i = 0; i < after.size(); ++i)
        if (IsFoldLine(after[i].flags)) folds.push_back(static_cast<int>(i));
    EXPECT_EQ(folds, (std::vector<int>{13, 17, 33, 37}));
    EXPECT_EQ(after.size(), 44u);
}

TEST_F(ReflowTest, RelaysAPageNumberLineForANewWidth) {
    struct Case {
        std::string text;
        int cells;
        std::string expected;
    } cases[] = {
        {std::string(27, ' ') + "\xFC" + "12\r", 28, std::string(23, ' ') + "\xFC" + "12\r"},
        {std::string(23, ' ') + "\xFC" + "12\r", 32, std::string(27, ' ') + "\xFC" + "12\r"},
        {Cells(3) + std::string(24, ' ') + "\xFC" + "3\r", 20, Cells(3) + std::string(12, ' ') + "\xFC" + "3\r"},
        {Cells(26) + " \xFC" + "3\r", 20, std::string(15, ' ') + "\xFC" + "3\r"},
        {Cells(3) + "\r", 20, "\r"},
    };
    for (const Case& c : cases) {
        Load({MakeLine(c.text, kKindPageNumber)}, c.cells);
        EXPECT_EQ(buf.RelayPageNumberLine(1), 0);
        EXPECT_EQ(TextOf(buf.m_Line), c.expected);
    }
}

TEST_F(ReflowTest, CountsPages) {
    std::vector<TenjiLine> lines;
    for (int i = 0; i < 10; ++i) lines.push_back(MakeLine(Cells(2) + (i == 1 ? "\x0C" : "\r")));
    lines.push_back(MakeLine(""));
    Load(lines, 32, 4, false);
    LineNode* first = buf.m_Lines.LineStart()->next;
    // Lines 0-1 (a page break), 2-5, 6-9 and the empty last line that opens no page.
    EXPECT_EQ(buf.CountPagesTo(first, nullptr, 1, 1), 3);
    EXPECT_EQ(buf.CountPagesTo(first, first->next->next, 1, 1), 2);
    EXPECT_EQ(buf.CountPagesTo(nullptr, nullptr, 1, 1), 0);
}

TEST_F(ReflowTest, RewrapOfAPastedRunReflowsThePages) {
    std::vector<TenjiLine> lines = {PageLine(1)};
    for (int i = 0; i < 4; ++i) lines.push_back(MakeLine(Cells(40) + "\r"));
    Load(lines, 32, 5, true);
    buf.RewrapLineRun(buf.m_Lines.LineStart(), buf.m_Lines.LineEnd()->prev);
    auto after = Lines();
    ASSERT_EQ(after.size(), 10u);  // eight text lines and two page-number lines
    EXPECT_TRUE(IsPageNumberLine(after[5].flags));
    EXPECT_EQ(TextOf(after[5]), TextOf(PageLine(2)));
}

}  // namespace

// Pages of five rows. Taking out lines 3 to 5 of page 1 and the first text
// line of page 2 keeps page 2's page-number line, now at row 3 of page 1:
// the layout that follows must move it down to where page 2 begins.
TEST_F(ReflowTest, LineDeletionMovesAKeptPageNumberLineToTheNextPageStart) {
    auto text = [](int i) { return MakeLine(Cells(2, 0x81 + i) + "\r"); };
    Load({PageLine(1), text(0), text(1), text(2), text(3), PageLine(2), text(4), text(5), text(6), text(7),
          text(8), text(9)},
         32, 5, true);
    TenjiRange r = RangeOf(2, 0, 6, 2);
    ASSERT_TRUE(buf.GetPageLineOf(r.startBefore->next, &r.startPage, &r.startLine));
    ASSERT_EQ(r.startLine, 3);
    GoTo(6);
    ASSERT_EQ(buf.RemoveRange(r, kRangeLines), nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{TextOf(PageLine(1)), TextOf(text(0)), TextOf(text(5)),
                                                 TextOf(text(6)), TextOf(text(7)), TextOf(PageLine(2)),
                                                 TextOf(text(8)), TextOf(text(9))}));
    EXPECT_EQ(buf.m_nLayoutFaults, 0);

    // With too few lines left for a second page, it goes.
    Load({PageLine(1), text(0), text(1), text(2), text(3), PageLine(2), text(4), text(5)}, 32, 5, true);
    r = RangeOf(2, 0, 6, 2);
    ASSERT_TRUE(buf.GetPageLineOf(r.startBefore->next, &r.startPage, &r.startLine));
    GoTo(6);
    buf.RemoveRange(r, kRangeLines);
    EXPECT_EQ(Texts(), (std::vector<std::string>{TextOf(PageLine(1)), TextOf(text(0)), TextOf(text(5))}));
}

// Pages of four rows. A character range from page 1 into page 2, deleted
// with the page-number lines kept, pulls the rest of page 2 and page 3 (which
// ends with a page break) up to page 1. Pages 2 and 3 are gone: the page-number
// line kept from the range opens the page that follows, and the page-number
// lines of pages 3 and 4, left right after it, go.
TEST_F(ReflowTest, CharacterDeletionAcrossPagesDropsThePageNumberLinesOfEmptiedPages) {
    const std::string a = Cells(1) + "\r", b = Cells(4, 0x82), c = Cells(4, 0x83), d = Cells(1, 0x84) + "\r",
                      e = Cells(1, 0x85) + "\r", f = Cells(3, 0x86), g = Cells(3, 0x87), h = Cells(2, 0x88),
                      i = Cells(2, 0x89), j = Cells(1, 0x8A) + "\r", k = Cells(1, 0x8B) + "\r";
    Load({PageLine(1), MakeLine(a), MakeLine(b + " " + c), MakeLine(d), PageLine(2), MakeLine(e),
          MakeLine(f + " " + g + " "), MakeLine(h + " "), PageLine(3), MakeLine(i + "\x0C"), PageLine(4), MakeLine(j),
          MakeLine(k)},
         32, 4, true);
    TenjiRange r = RangeOf(2, 5, 6, 3);
    r.startPage = 1;
    r.startLine = 3;
    buf.RemoveRange(r, kRangeText);
    EXPECT_EQ(Texts(), (std::vector<std::string>{TextOf(PageLine(1)), a, b + " " + g + " " + h + " " + i + "\x0C",
                                                 TextOf(PageLine(2)), j, k}));
    EXPECT_EQ(buf.m_nLayoutFaults, 0);
}

// Pages of four rows with a fold line at row 3. Deleting the lines from the
// top of page 1 to its last line keeps the last line of the page-number kind
// in the range, page 1's fold line, which is left as the first line: page 1
// must still open with a page-number line, and the fold line goes.
TEST_F(ReflowTest, LineDeletionFromTheTopKeepingAFoldLineStillOpensThePageWithItsNumber) {
    const TenjiLine fold = MakeLine(std::string(32, static_cast<char>(kFoldCell)) + "\r", kKindPageNumber | kFoldMarker);
    auto text = [](int i) { return MakeLine(Cells(2, 0x81 + i) + "\r"); };
    Load({PageLine(1), text(0), fold, text(1), PageLine(2), text(2), fold, text(3), PageLine(3), text(4)}, 32, 4,
         true);
    buf.m_Format.foldRows[0] = 3;
    TenjiRange r = RangeOf(0, 0, 3, 2);
    r.startPage = r.startLine = 1;
    GoTo(3);
    buf.RemoveRange(r, kRangeLines);
    EXPECT_EQ(Texts(), (std::vector<std::string>{TextOf(buf.PageLineFor(1)), TextOf(text(2)), TextOf(fold),
                                                 TextOf(text(3)), TextOf(PageLine(3)), TextOf(text(4))}));
    EXPECT_TRUE(IsPageNumberLine(Lines()[0].flags));
}

// Pages of four rows; page 1 is full. Deleting page 2, the last, with the
// cursor on the document's last line leaves an empty line for the cursor.
// Whole pages are not laid out again, so that line, which begins a page,
// keeps page 2's page-number line. With the cursor higher up the page no line
// is left and the document ends with page 1.
TEST_F(ReflowTest, DeletingTheLastPagesLeavesTheCursorLineOnAPageOfItsOwn) {
    auto text = [](int i) { return MakeLine(Cells(2, 0x81 + i) + "\r"); };
    for (int cursor : {6, 5}) {
        SCOPED_TRACE(cursor);
        Load({PageLine(1), text(0), text(1), text(2), PageLine(2), text(3), text(4)}, 32, 4, true);
        TenjiRange r = RangeOf(4, 0, 6, 2);
        r.startPage = 2;
        r.startLine = 1;
        GoTo(cursor);
        LineNode* added = buf.RemoveRange(r, kRangePages);
        std::vector<std::string> expected = {TextOf(PageLine(1)), TextOf(text(0)), TextOf(text(1)), TextOf(text(2))};
        if (cursor == 6) {
            ASSERT_NE(added, nullptr);
            expected.push_back(TextOf(PageLine(2)));
            expected.push_back("\r");
            EXPECT_TRUE(IsPageNumberLine(Lines()[4].flags));
            // What stands in the pages' place begins with the page-number
            // line; the cursor is on the line after it.
            EXPECT_TRUE(IsPageNumberLine(added->flags));
            EXPECT_EQ(buf.m_Lines.GetCursor(), added->next);
        } else {
            EXPECT_EQ(added, nullptr);
        }
        EXPECT_EQ(Texts(), expected);
    }
}
