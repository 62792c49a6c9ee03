// The range state, block counts, separator searches, reading pieces and ruled
// lines.
#include "editor/doc/tests/range_fixture.h"

namespace {

using RangeTest = RangeDocTest;

// The pointer leads into the string itself, so the string has to outlive its use. c_str also
// provides a closing zero byte after texts that have no line end.
const BYTE* Bytes(const std::string& s) { return reinterpret_cast<const BYTE*>(s.c_str()); }

TEST_F(RangeTest, ARangeClosedBeforeItsStartIsStoredInDocumentOrder) {
    Load({MakeLine(Cells(5) + "\r"), MakeLine(Cells(6) + "\r"), MakeLine(Cells(7) + "\r")});
    GoTo(2);
    // GoTo places the cursor; the page, line and cell that the range records are set by hand.
    buf.m_nPage = 1, buf.m_nLine = 3, buf.m_nCell = 4;
    buf.SetRange(40, 1, kRangeText, 0);
    GoTo(0);
    buf.m_nLine = 1, buf.m_nCell = 2;
    buf.SetRangeEnd();
    const TenjiRange& r = RangeState().range;
    EXPECT_EQ(r.startBefore, buf.m_Lines.LineStart());
    EXPECT_EQ(r.startCell, 2);
    EXPECT_EQ(r.endNode, buf.m_Lines.LineEnd()->prev);
    EXPECT_EQ(r.endLine, 3);
    EXPECT_EQ(r.endCell, 4);

    // On one line only the cells change places.
    buf.SetRange(40, 1, kRangeText, 0);
    buf.m_nCell = 0;
    buf.SetRangeEnd();
    EXPECT_EQ(RangeState().range.startCell, 0);
    EXPECT_EQ(RangeState().range.endCell, 2);

    // Clearing is a static call because the range state belongs to no single buffer. That is why
    // the fixture resets it before and after a test.
    CTenjiBuffer::ClearRange();
    EXPECT_EQ(RangeState().active, 0);
    EXPECT_EQ(RangeState().range.endNode, nullptr);
}

TEST_F(RangeTest, APageRangeCoversWholePages) {
    std::vector<TenjiLine> lines;
    for (int page = 1; page <= 5; ++page) {
        lines.push_back(PageLine(page));
        for (int i = 0; i < 5; ++i) lines.push_back(MakeLine(Cells(i + 1) + "\r"));
    }
    Load(lines, 32, 6, true);
    GoTo(6 + 4);  // page 2, line 5
    buf.m_nPage = 2, buf.m_nLine = 5, buf.m_nCell = 1;
    buf.SetRange(1, 1, kRangePages, 1);
    GoTo(18 + 2);  // page 4, line 3
    buf.m_nPage = 4, buf.m_nLine = 3;
    buf.SetRangeEnd();
    const TenjiRange& r = RangeState().range;
    EXPECT_EQ(TextOf(RecordOf(r.startBefore->next)), TextOf(PageLine(2)));
    EXPECT_EQ(r.startLine, 1);
    EXPECT_EQ(r.startCell, 0);
    EXPECT_EQ(r.endLine, 6);
    EXPECT_EQ(TextOf(RecordOf(r.endNode)), Cells(5) + "\r");
    EXPECT_EQ(r.endCell, 5);
}

// A block is 4096 bytes, and a started block counts as a whole one, so 4097 bytes need 2. The
// limit is 150 blocks, 614400 bytes; a single byte more gives -1. An empty document gives 0.
TEST_F(RangeTest, BlockCountsRoundUpAndRefuseLargeRanges) {
    struct Case {
        int bytes;
        int blocks;
    } cases[] = {{4096, 1}, {4097, 2}, {150 * 4096, 150}, {150 * 4096 + 1, -1}};
    for (const Case& c : cases) {
        std::vector<TenjiLine> lines;
        int left = c.bytes;
        while (left > 0) {
            int n = std::min(left, 32);
            // The lines carry no carriage return, so the text adds up to exactly the wanted number
            // of bytes.
            lines.push_back(MakeLine(Cells(n)));
            left -= n;
        }
        Load(lines);
        EXPECT_EQ(buf.GetRangeBlockCount(RangeOf(0, 0, static_cast<int>(lines.size()) - 1, 0)), c.blocks) << c.bytes;
    }
    Load({MakeLine("")});
    EXPECT_EQ(buf.GetRangeBlockCount(RangeOf(0, 0, 0, 0)), 0);
}

TEST_F(RangeTest, SeparatorsInText) {
    struct Case {
        int kind;
        bool forward;
        std::string text;
        // 0x100 marks a hit, and the low byte is the position of the separator's last cell,
        // following blanks included; 0 means none. In two cells, 0xF2, a blank and 0x81, the blank
        // is at 3, so the result is 0x103.
        int result;
    } cases[] = {
        {0, true, "\xE0  \x81", 0x102},
        {0, true, "\xE0\x81  ", 0},
        {0, true, "\xE0 \r", 0x101},
        {1, true, Cells(3) + "\r", 0x103},
        {1, true, Cells(2) + "\xF2 \x81", 0x103},
        {1, true, Cells(2) + "\xF2\x81.", 0x104},
        {2, true, "\x81\xF0 \x82", 0x102},
        {2, true, "\x81,\x82", 0x101},
        {1, true, "\x81,\x82", 0},
        {0, false, "\x81 \x82 \x83", 0x103},
        {0, false, " \x81\x82", 0},
        {1, false, "\x81\xF2 \x82\xF2\x83", 0x102},
        {2, false, "\x81\xA4\x82\r", 0x101},
    };
    // Searching backward, the last separator in the text wins. A 0xF2 with a cell right behind it
    // is no sentence end, so the sixth text from the end of the table's backward cases style gives
    // way to the earlier 0xF2 with its blank.
    for (const Case& c : cases) {
        int r = c.forward ? CTenjiBuffer::FindNextSepInText(c.kind, Bytes(c.text))
                          : CTenjiBuffer::FindPrevSepInText(c.kind, Bytes(c.text));
        EXPECT_EQ(r, c.result) << c.kind << (c.forward ? " forward " : " backward ") << c.text.size();
    }
}

TEST_F(RangeTest, ReadingPiecesEndAfterTheirSeparators) {
    struct Case {
        std::string text;
        bool stopAtBlank;
        int position;
    } cases[] = {
        {"\x81\xF2\x82\x83", false, 4},
        {"\x81\xF2 \x82", false, 3},
        {"\x81\x82\r\x83", false, 3},
        {"\x81 \x82\xA1", true, 1},
        {"\x81 \x82\xA1", false, 4},
    };
    // The position is the one after the separator: for 0x81, 0xF2 and a blank it is 3. A 0xF2
    // without a blank does not end the piece. With stopAtBlank the result is the position of the
    // blank itself, 1, and not the one behind it.
    for (const Case& c : cases) EXPECT_EQ(CTenjiBuffer::NextReadWord(Bytes(c.text), c.stopAtBlank), c.position);
}

TEST_F(RangeTest, ForwardSentenceSearchMovesPastALineEnd) {
    Load({MakeLine(Cells(4) + "\r"), MakeLine(Cells(2) + "\xF2 " + Cells(3) + "\r")});
    PageLinePos pos{1, 0};
    int lines = 0, cell = -1;
    ASSERT_TRUE(buf.FindNextSep(1, &pos, &lines, &cell));
    // The line end of the first line is at its end: the search goes on to the next line's start.
    EXPECT_EQ(CursorIndex(), 1);
    EXPECT_EQ(cell, 0);
    EXPECT_EQ(pos.line, 2);
    EXPECT_EQ(lines, 3);

    GoTo(1);
    int page = 1, back = 0;
    // The sentence end is 0xF2 at cell 2 with its blank at 3, so the sentence starts at cell 4.
    // The cursor can stay on its line.
    ASSERT_TRUE(buf.FindPrevSep(1, &page, &back, &cell));
    EXPECT_EQ(CursorIndex(), 1);
    EXPECT_EQ(cell, 4);
}

TEST_F(RangeTest, ThinBoxOverThreeEmptyLines) {
    Load({MakeLine("\r"), MakeLine("\r"), MakeLine("\r"), MakeLine("\r")});
    // The width 4 counts cells, while the height 2 counts the rows below the first, so the box
    // covers three lines and the fourth stays empty. The line ends move behind the drawn cells.
    buf.DrawRuledLine(0, 0, buf.m_Lines.LineStart()->next, 4, 2);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"\x96\x92\x92\xF2\r", "\x87  \xF8\r", "\x93\x92\x92\x9A\r", "\r"}));
    EXPECT_EQ(CursorIndex(), 0);
}

TEST_F(RangeTest, RuledLinesOfEachStyle) {
    struct Case {
        int style, x, w, h;
        std::vector<std::string> texts;
    } cases[] = {
        {1, 1, 3, 0, {" \xF6\xF6\xF6\xF6\r", Cells(2) + "\r"}},
        {2, 0, 3, 0, {"\xEA\x95\xEA\x95\xEA\r", Cells(2) + "\r"}},
        {0, 2, 0, 1, {"  \xF8\r", Cells(2) + "\xF8\r"}},
        {2, 0, 0, 0, {"\xEA\x95\r", Cells(2) + "\r"}},
    };
    for (const Case& c : cases) {
        Load({MakeLine("\r"), MakeLine(Cells(2) + "\r")});
        // With height 0 the line runs from x to x + w: from cell 1 with width 3 it fills cells 1
        // to 4. Style 2 repeats a pair of cells. Width 0 with height 1 draws one cell in each of
        // two lines, behind the text already there.
        buf.DrawRuledLine(c.style, c.x, buf.m_Lines.LineStart()->next, c.w, c.h);
        EXPECT_EQ(Texts(), c.texts) << c.style << " " << c.w << "x" << c.h;
    }
    // A page-number line is left as it was; a page break stays a page break.
    Load({PageLine(1), MakeLine("\x0C")}, 32, 22, true);
    // The page-number line is skipped but still uses up a row of the box, so the line after it
    // gets the bottom edge.
    buf.DrawRuledLine(0, 0, buf.m_Lines.LineStart()->next, 2, 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{TextOf(PageLine(1)), "\x93\x9A\x0C"}));
    EXPECT_TRUE(IsPageEndLine(Lines()[1].flags));
}

TEST_F(RangeTest, RuledLineDrawingNeedsARuledLineRange) {
    Load({PageLine(1), MakeLine(Cells(2) + "\r")}, 32, 22, true);
    GoTo(1);
    EXPECT_FALSE(buf.IsDrawingRuledLine());
    // The first argument of SetRange decides: the same kind of range counts as ruled-line drawing
    // with 11, but not with 13 further down.
    buf.SetRange(11, 1, kRangeLines, 3);
    EXPECT_TRUE(buf.IsDrawingRuledLine());
    // The answer also depends on the cursor: on a page-number line it is false, though the range
    // is still open.
    GoTo(0);
    EXPECT_FALSE(buf.IsDrawingRuledLine());
    GoTo(1);
    buf.SetRange(13, 1, kRangeLines, 3);
    EXPECT_FALSE(buf.IsDrawingRuledLine());
}

}  // namespace

namespace {

// Turns every cell into "k" and every text byte into the cell 0x81.
struct FakeConverter : TenjiTextConverter {
    // One cell for each byte keeps the length of the text, so the expected lines are easy to work
    // out.
    bool KanaToBraille(std::string_view text, std::string* cells) override {
        cells->assign(text.size(), '\x81');
        return true;
    }
    // Counts conversions begun and not yet ended. The test expects 0 afterwards, which shows that
    // each begin was paired with an end.
    void BeginCellToKana(bool) override { ++runs; }
    std::string CellToKana(BYTE cell) override { return cell == kBlankCell ? "" : "k"; }
    void EndCellToKana() override { --runs; }
    int runs = 0;
};

TEST_F(RangeTest, ExchangeConvertsTheRangeInPlace) {
    // The buffer works through the pointer given to Attach, so the converter has to live until the
    // last exchange.
    FakeConverter converter;
    buf.Init();
    ASSERT_EQ(buf.Attach(nullptr, &converter), 1);
    Load({MakeLine("\x82\x83\x84\r"), MakeLine("\x82" "a\x84\r"), MakeLine("\x82\x83\x84\x85\r")});
    // Cells to kana from cell 1 of the first line to cell 1 of the last; the
    // line holding a letter stays as it is.
    buf.ExchangeRange(1, RangeOf(0, 1, 2, 1), true);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"\x82kk\r", "\x82" "a\x84\r", "kk\x84\x85\r"}));
    EXPECT_EQ(converter.runs, 0);
    EXPECT_EQ(CursorIndex(), 0);
    // Text to cells over whole lines.
    buf.ExchangeRange(0, RangeOf(1, 0, 1, 0), false);
    EXPECT_EQ(Texts()[1], "\x81\x81\x81\r");
}

}  // namespace
