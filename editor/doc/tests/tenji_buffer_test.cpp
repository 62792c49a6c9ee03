#include <fstream>

#include "editor/doc/tests/doc_fixture.h"

namespace {

class BufferTest : public DocTest {};

TEST_F(BufferTest, NewDocumentWithPageNumberLinesHasTwoLines) {
    TenjiSettings settings;
    settings.inputChars = 0;  // braille input: the page number is in braille digits
    buf.ApplySettings(settings, true);
    ASSERT_EQ(buf.NewDocument(""), 1);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(IsPageNumberLine(lines[0].flags));
    // The 0xFC mark stands five cells before the line width, here at 32 - 5 = 27, and the page
    // number follows it.
    EXPECT_EQ(TextOf(lines[0]), std::string(27, ' ') + "\xFC\x81\r");
    EXPECT_EQ(TextOf(lines[1]), "");
    EXPECT_EQ(CursorIndex(), 1);
    EXPECT_EQ(buf.m_nCursorRow, 1);
    EXPECT_EQ(buf.m_nPage, 1);
    EXPECT_EQ(buf.m_nLine, 2);
    EXPECT_EQ(buf.m_nCell, 0);
    EXPECT_EQ(buf.m_nFormatID, kFormatKq);
    EXPECT_EQ(buf.m_nUntitled, 1);
    EXPECT_EQ(buf.m_Format.cellsPerLine, 32);
    EXPECT_EQ(buf.m_Format.linesPerPage, 22);
    EXPECT_EQ(buf.m_Format.formatTag, kNativeFormatTag);
}

TEST_F(BufferTest, NewDocumentWithoutPageNumberLinesHasOneEmptyLine) {
    TenjiSettings settings;
    settings.pageLine = 0;
    settings.maxCol = 40;
    settings.maxLine = 30;
    buf.ApplySettings(settings, true);
    ASSERT_EQ(buf.NewDocument(""), 1);
    EXPECT_EQ(Texts(), std::vector<std::string>{""});
    EXPECT_EQ(CursorIndex(), 0);
    EXPECT_EQ(buf.m_nCursorRow, 0);
    EXPECT_EQ(buf.m_nLine, 1);
    EXPECT_EQ(buf.m_Format.cursorLine, 1);
    EXPECT_EQ(buf.m_Format.cellsPerLine, 40);
    EXPECT_EQ(buf.m_Format.linesPerPage, 30);
}

// In these cases formAttr sets the high bits of printSides (1 gives 0x80, 2 gives 0xC0) and
// revAttr the low ones (2 adds 1, 3 adds 2). With formAttr 0 the byte is 0 although revAttr is 3.
TEST_F(BufferTest, PageFormatCarriesThePrinterSettings) {
    struct Case {
        int formAttr, revAttr;
        BYTE sides;
    } cases[] = {{0, 3, 0x00}, {1, 0, 0x80}, {1, 2, 0x81}, {2, 3, 0xC2}};
    for (const Case& c : cases) {
        TenjiSettings settings;
        settings.formAttr = c.formAttr;
        settings.revAttr = c.revAttr;
        settings.printerId = 7;
        settings.printerFiller = 2;
        // The page format keeps the low byte of the port, so 0x102 arrives as 0x02.
        settings.printerPort = 0x102;
        settings.revMap[0] = 11;
        buf.ApplySettings(settings, true);
        ASSERT_EQ(buf.NewDocument(""), 1);
        EXPECT_EQ(buf.m_Format.printSides, c.sides) << c.formAttr << "/" << c.revAttr;
        EXPECT_EQ(buf.m_Format.printerId, 7);
        EXPECT_EQ(buf.m_Format.filler, 2);
        EXPECT_EQ(buf.m_Format.printerPort, 0x02);
        EXPECT_EQ(buf.m_Format.foldRows[0], 11);
    }
}

// Zero, oversized and negative sizes all fall back to 32 cells by 22 lines. Reopening the saved
// file proves that the header holds the replaced size and not the rejected one, which the reader
// would have to cope with.
TEST_F(BufferTest, APageSizeNoDocumentCanHaveGivesTheDefaultsAndSavesAFileThatOpens) {
    struct Case {
        int maxCol, maxLine;
    } cases[] = {{0, 0}, {46, 65}, {-3, -1}};
    for (const Case& c : cases) {
        TenjiSettings settings;
        settings.maxCol = c.maxCol;
        settings.maxLine = c.maxLine;
        buf.ApplySettings(settings, true);
        ASSERT_EQ(buf.NewDocument(Path("size.kq")), 1);
        EXPECT_EQ(buf.m_Format.cellsPerLine, 32) << c.maxCol;
        EXPECT_EQ(buf.m_Format.linesPerPage, 22) << c.maxLine;
        // Stored by hand, since changing m_Line alone leaves the list as it was.
        buf.m_Line = MakeLine(Cells(3) + "\r");
        buf.StoreCursorLine();
        ASSERT_EQ(buf.SaveFile(Path("size.kq"), nullptr, -1), 1);
        CTenjiBuffer back;
        ASSERT_EQ(back.Attach(nullptr, nullptr), 1);
        EXPECT_EQ(back.OpenFile(Path("size.kq"), 0, -1), 1) << c.maxCol << "/" << c.maxLine;
    }
}

// A refused call returns 0 and must leave the document alone. A missing file is turned down before
// the current lines are dropped, so the two lines of the new document are still there at the end.
TEST_F(BufferTest, EntryPointsRefuseWithoutAttachOrPath) {
    CTenjiBuffer loose;
    EXPECT_EQ(loose.NewDocument(""), 0);
    EXPECT_EQ(loose.OpenFile(Path("a.kq"), 0, -1), 0);
    EXPECT_EQ(loose.SaveFile(Path("a.kq"), nullptr, -1), 0);
    ASSERT_EQ(buf.NewDocument(""), 1);
    EXPECT_EQ(buf.SaveFile("", nullptr, -1), 0);
    EXPECT_EQ(buf.SaveFile(Path("a.xyz"), nullptr, -1), 0);
    EXPECT_EQ(buf.LoadFile(Path("a.kq"), 2, -1), 0);
    EXPECT_EQ(buf.LoadFile(Path("missing.kq"), 0, -1), 0);
    EXPECT_EQ(Lines().size(), 2u);  // nothing was lost on the way
}

// The extension is matched whole and without regard to case, in the last part of the path:
// "a.kq2x" is not taken for kq2, and the dot in "dir.kq/file" belongs to the directory. No match
// gives -1.
TEST_F(BufferTest, FormatIdsByExtension) {
    struct Case {
        const char* path;
        int id;
    } cases[] = {
        {"a.kq", 0},    {"a.Kq2", 1},   {"a.KQ1", 2},   {"a.bse", 3},  {"a.BES", 4},
        {"a.bet", 5},   {"a.nab", 6},   {"a.nb", 7},    {"a.txn", 8},  {"a.kan", 9},
        {"a.blt", 10},  {"a.blf", 11},  {"a.bmt", 12},  {"a.kq2x", -1}, {"noext", -1},
        {"dir.kq/file", -1}, {"a.", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(CTenjiBuffer::GetFormatID(c.path), c.id) << c.path;
}

// Unlike a missing file, one that exists but fails while being read has already cost the old
// document. A caller then finds format -1 and no lines, and has nothing to go back to.
TEST_F(BufferTest, AForeignFileTooShortForItsHeaderLeavesNoDocument) {
    ASSERT_EQ(buf.NewDocument(""), 1);
    std::ofstream(Path("b.bes")) << "x";
    EXPECT_EQ(buf.OpenFile(Path("b.bes"), 0, -1), 0);
    EXPECT_EQ(buf.m_nFormatID, -1);
    EXPECT_FALSE(buf.HasLines());
}

// Records the argument the dispatcher passes. Read also adds a line and sets a page size, so that
// OpenFile has a document to carry on with after the reader returns.
struct FakeFormat : TenjiFormatIO {
    int readArg = 0, writeArg = 0;
    int Read(CTenjiBuffer& b, const std::string&, int arg) override {
        readArg = arg;
        TenjiLine line = MakeLine("\r");
        b.m_Lines.InsertAfter(&line);
        b.m_Format.cellsPerLine = 32;
        b.m_Format.linesPerPage = 22;
        return 1;
    }
    int Write(CTenjiBuffer&, const std::string&, int arg, const TenjiRange*) override {
        writeArg = arg;
        return 1;
    }
};

// The .kan format gets its id in the argument, above the low byte: with id 9, saving passes 256 *
// 9 + 2 = 2306 and opening passes 2304. The .bes format gets the bare 2 when saving. Both calls
// also make the file's format the document's current one.
TEST_F(BufferTest, DispatchPassesTheArgumentsEachFormatTakes) {
    FakeFormat fake;
    CTenjiBuffer::SetFormatIO(kFormatKan, &fake);
    CTenjiBuffer::SetFormatIO(kFormatBes, &fake);
    ASSERT_EQ(buf.NewDocument(""), 1);
    EXPECT_EQ(buf.SaveFile(Path("t.kan"), nullptr, -1), 1);
    EXPECT_EQ(fake.writeArg, 256 * kFormatKan + 2);
    EXPECT_EQ(buf.SaveFile(Path("t.bes"), nullptr, -1), 1);
    EXPECT_EQ(fake.writeArg, 2);
    EXPECT_EQ(buf.m_nFormatID, kFormatBes);
    // The file has to exist for OpenFile to reach the reader; the fake ignores what is in it.
    std::ofstream(Path("in.kan")) << "x";
    EXPECT_EQ(buf.OpenFile(Path("in.kan"), 0, -1), 1);
    EXPECT_EQ(fake.readArg, 256 * kFormatKan);
    EXPECT_EQ(buf.m_nFormatID, kFormatKan);
    // The format table is static and shared between buffers, while the fake lives on this test's
    // stack. Left registered, it would be a dangling pointer for later tests.
    CTenjiBuffer::SetFormatIO(kFormatKan, nullptr);
    CTenjiBuffer::SetFormatIO(kFormatBes, nullptr);
}

TEST_F(BufferTest, MoveToPageLineFollowsThePageRule) {
    // 22 lines a page; page 2 has only 3 lines, the last ending with a page break.
    std::vector<TenjiLine> lines(22, MakeLine(Cells(1)));
    lines.push_back(MakeLine(Cells(1)));
    lines.push_back(MakeLine(Cells(1)));
    lines.push_back(MakeLine(Cells(1) + "\x0C"));
    for (int i = 0; i < 10; ++i) lines.push_back(MakeLine(Cells(2)));
    Load(lines);
    ASSERT_EQ(buf.MoveToPageLine(2, 5, 1, 1), 1);
    EXPECT_EQ(CursorIndex(), 25 + 4);  // line 5 of page 3
    int page = 0, line = 0;
    ASSERT_TRUE(buf.GetPageLineOf(buf.m_Lines.GetCursor(), &page, &line));
    EXPECT_EQ(page, 3);
    EXPECT_EQ(line, 5);

    GoTo(0);
    // A target past the end of the document fails and leaves the cursor where it was.
    EXPECT_EQ(buf.MoveToPageLine(3, 11, 1, 1), 0);  // page 3 has 10 lines
    EXPECT_EQ(CursorIndex(), 0);
}

TEST_F(BufferTest, MoveBackToPageLineCountsFullPagesAndRestartsAtEarlyBreaks) {
    // 3 lines a page: pages 1 and 2 full, page 3 ends early, page 4.
    std::vector<TenjiLine> lines(6, MakeLine(Cells(1)));
    lines.push_back(MakeLine(Cells(1) + "\x0C"));
    lines.push_back(MakeLine(Cells(2)));
    lines.push_back(MakeLine(Cells(2)));
    Load(lines, 32, 3);
    struct Case {
        int fromIndex, fromPage, fromLine, page, line, index;
    } cases[] = {
        {5, 2, 3, 1, 2, 1},  // back over full pages
        {5, 2, 3, 2, 1, 3},  // to line 1 of the same page
        {8, 4, 2, 2, 2, 4},  // over the early page break: counted from the top
        {8, 4, 2, 1, 1, 0},
    };
    for (const Case& c : cases) {
        GoTo(c.fromIndex);
        EXPECT_EQ(buf.MoveBackToPageLine(c.page, c.line, c.fromPage, c.fromLine), 1)
            << c.page << "/" << c.line;
        EXPECT_EQ(CursorIndex(), c.index) << c.page << "/" << c.line;
    }
}

TEST_F(BufferTest, ViewTopStaysInTheCursorsPage) {
    std::vector<TenjiLine> lines(30, MakeLine(Cells(1)));
    Load(lines, 32, 22);
    buf.m_nViewRows = 5;
    struct Case {
        int index, line, row, top;
    } cases[] = {{10, 11, 5, 5}, {2, 3, 2, 0}, {23, 2, 1, 22}, {22, 1, 0, 22}};
    for (const Case& c : cases) {
        GoTo(c.index);
        // SetViewTop takes the distance to the page start from m_nLine, so it must match the
        // cursor before the call.
        buf.m_nLine = c.line;
        buf.SetViewTop();
        EXPECT_EQ(buf.m_nCursorRow, c.row) << c.index;
        int top = 0;
        for (LineNode* n = buf.m_Lines.LineStart()->next; n != buf.m_pViewTop; n = n->next) ++top;
        EXPECT_EQ(top, c.top) << c.index;
        EXPECT_EQ(CursorIndex(), c.index);
    }
}

// Gives fixed answers that make the buffer's own steps visible: the blank marker it must turn back
// into a blank, and a three-character kana it must pack. runs goes up at the start of a conversion
// and down at its end, so 0 afterwards means the calls were paired.
class FakeConverter : public TenjiTextConverter {
public:
    bool KanaToBraille(std::string_view text, std::string* cells) override {
        // Every kana becomes one cell 0x81; blanks come back as the marker "A".
        for (char c : text) *cells += c == ' ' ? 'A' : '\x81';
        return true;
    }
    void BeginCellToKana(bool english) override { englishRun = english; ++runs; }
    std::string CellToKana(BYTE cell) override {
        if (cell == 0x20) return " ";
        return cell == 0x81 ? "ｽﾞｧ" : "ｱ";
    }
    void EndCellToKana() override { --runs; }
    bool englishRun = false;
    int runs = 0;
};

// chars is the text row and cells the raw bytes from m_nFirstCell on. The braille cells here all
// show as the same pair 0x81 0x7F, so cells is what tells them apart. The last character tells how
// the line ends: a down arrow for a paragraph end, a right arrow for a page break, a double circle
// when the line continues.
TEST_F(BufferTest, DisplayStringsShowCellsMarksAndContinuation) {
    struct Case {
        std::string text;
        int first;
        std::string chars;
    } cases[] = {
        {"\x81 \r", 0, "\x81\x7F" "　↓"},
        {"\x81\x82", 0, "\x81\x7F\x81\x7F◎"},
        {"\x81\x0C", 0, "\x81\x7F→"},
        {"\x16\x1F" "A1\xB1\xDE", 0, "ずぴＡ１あ゛◎"},
        {"\x81\x82", 5, ""},  // scrolled past a continued line: no mark
        {"\x81\x82\x83", 1, "\x81\x7F\x81\x7F◎"},
    };
    for (const Case& c : cases) {
        Load({MakeLine(c.text)});
        buf.m_nFirstCell = c.first;
        std::string chars, cells;
        int n = buf.GetDispString(&chars, &cells, false, 0);
        EXPECT_EQ(chars, c.chars) << c.text;
        // The result is the length of chars in bytes, not the number of cells.
        EXPECT_EQ(n, static_cast<int>(chars.size()));
        EXPECT_EQ(cells, c.text.size() > static_cast<std::size_t>(c.first) ? c.text.substr(c.first) : "");
    }
}

// With the indent at 2 and the first visible cell also 2, output starts at the first stored cell.
// Mirroring reverses the order, end mark included, and swaps the dot columns in each cell: 0x81
// becomes 0x88 and 0x84 becomes 0xE0.
TEST_F(BufferTest, DisplayStringsSkipTheIndentAndMirror) {
    Load({MakeLine("\x81\x84\r", 0, 2 << kIndentShift)});
    buf.m_nFirstCell = 2;  // the view draws the indent itself
    std::string chars, cells;
    buf.GetDispString(&chars, &cells, false, 0);
    EXPECT_EQ(cells, "\x81\x84\r");
    buf.GetDispString(&chars, &cells, true, 0);
    EXPECT_EQ(cells, "\r\xE0\x88");  // reversed, each cell mirrored
    EXPECT_EQ(chars, "↓\x81\x7F\x81\x7F");
}

// The last argument picks the conversion: 4 turns cells into kana, 1 turns kana into cells. Both
// work on a copy, so showing a line does not change the document.
TEST_F(BufferTest, DisplayStringsConvertACopyOfTheLine) {
    // Declared before the buffer and so destroyed after it, which keeps the pointer given to
    // Attach valid. The buffer does not own it, as m_nOwnsConverter shows at the end.
    FakeConverter converter;
    CTenjiBuffer b;
    ASSERT_EQ(b.Attach(nullptr, &converter), 1);
    ASSERT_EQ(b.NewDocument(""), 1);
    b.m_Line = MakeLine("\x81\x82 \r");
    b.StoreCursorLine();
    std::string chars, cells;
    // Three places stand before the end mark. The first two cells yield three bytes, so the
    // blank's result finds no room and is dropped.
    b.GetDispString(&chars, &cells, false, 4);
    // 0x81 gives "ｽﾞｧ", packed to 0x16 "ｧ"; the results fill the three copied places.
    EXPECT_EQ(cells, "\x16\xA7\xB1\r");
    EXPECT_EQ(converter.runs, 0);
    EXPECT_FALSE(converter.englishRun);
    EXPECT_EQ(TextOf(b.m_Line), "\x81\x82 \r");  // the working line is the stored line

    b.m_Line = MakeLine("ｱ ｲ\r");
    b.StoreCursorLine();
    b.GetDispString(&chars, &cells, false, 1);
    EXPECT_EQ(cells, "\x81 \x81\r");
    b.GetDispString(&chars, &cells, false, 5);  // not all cells: left as it is
    EXPECT_EQ(cells, "ｱ ｲ\r");
    EXPECT_EQ(b.m_nOwnsConverter, 0);
}

// A base kana and its voicing mark become one byte when a third character follows, so three bytes
// shrink to two. The new byte is one that GetDispString knows: it shows 0x16 and 0x1F as single
// voiced kana.
TEST_F(BufferTest, PackVoicedKanaJoinsTheLeadingPair) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"ｽﾞｧ", "\x16\xA7"}, {"ﾋﾟｬ", "\x1F\xAC"}, {"ﾃﾞｨ", "\x1C\xA8"},
        {"ｽﾞ", "ｽﾞ"},          // too short
        {"ｶﾞｧ", "ｶﾞｧ"},        // not one of the ten
        {"ｧｽﾞ", "ｧｽﾞ"},        // only at the start
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        CTenjiBuffer::PackVoicedKana(s);
        EXPECT_EQ(s, c.out);
    }
}

// The insert begins after the line passed in, here with the cursor on its last line. The empty
// last line goes, and the page break before it turns into a paragraph end, so the document's own
// next line stays on the same page.
TEST_F(BufferTest, FinishInsertDropsTheTrailingEmptyLineAndPageBreak) {
    // After line 1 the lines 2-3 were inserted; line 4 is the document's own.
    Load({MakeLine(Cells(1) + "\r"), MakeLine(Cells(2) + "\x0C"), MakeLine(""), MakeLine(Cells(9) + "\r")});
    LineNode* before = buf.m_Lines.LineStart()->next;
    GoTo(2);
    buf.FinishInsert(before, false);
    EXPECT_EQ(Texts(), (std::vector<std::string>{Cells(1) + "\r", Cells(2) + "\r", Cells(9) + "\r"}));

    // Here the inserted line is nothing but a page break, so once that is taken away the line goes
    // as well.
    Load({MakeLine(Cells(1) + "\r"), MakeLine("\x0C"), MakeLine(""), MakeLine(Cells(9) + "\r")});
    before = buf.m_Lines.LineStart()->next;
    GoTo(2);
    buf.FinishInsert(before, false);
    EXPECT_EQ(Texts(), (std::vector<std::string>{Cells(1) + "\r", Cells(9) + "\r"}));
    EXPECT_EQ(CursorIndex(), 0);  // back on the line before the insert

    // A lone empty inserted line goes; the document's own page-break line stays.
    Load({MakeLine("\x0C"), MakeLine("")});
    before = buf.m_Lines.LineStart()->next;
    GoTo(1);
    buf.FinishInsert(before, false);
    EXPECT_EQ(Texts(), std::vector<std::string>{"\x0C"});
}

// The inserted text has no end mark and would run on into the heading, so it gets one, and the
// empty line between them goes. The heading is centred by (32 - 3) / 2 = 14 blanks.
TEST_F(BufferTest, FinishInsertEndsAParagraphBeforeAnAlignedLine) {
    Load({MakeLine(Cells(1) + "\r"), MakeLine(Cells(4)), MakeLine(""), MakeLine(Cells(3) + "\r", 2),
          MakeLine(Cells(5))});
    LineNode* before = buf.m_Lines.LineStart()->next;
    GoTo(4);
    buf.FinishInsert(before, true);
    auto lines = Lines();
    // The heading keeps its alignment and is centred again for the width.
    EXPECT_EQ(Texts(), (std::vector<std::string>{Cells(1) + "\r", Cells(4) + "\r",
                                                 std::string(14, ' ') + Cells(3) + "\r", Cells(5)}));
    EXPECT_EQ(lines[2].flags & kAlignMask, 2);
}

// The line before the insert can change too: it gets an end mark, and its alignment 1 is reset to
// 0, while the inserted heading keeps alignment 2.
TEST_F(BufferTest, FinishInsertEndsTheParagraphTheInsertStartedIn) {
    // The cursor line continued when a centred heading was inserted after it.
    Load({MakeLine(Cells(4), 1), MakeLine(Cells(3) + "\r", 2), MakeLine(Cells(5) + "\r")});
    LineNode* before = buf.m_Lines.LineStart()->next;
    GoTo(2);
    buf.FinishInsert(before, true);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(TextOf(lines[0]), Cells(4) + "\r");
    EXPECT_EQ(lines[0].flags & kAlignMask, 0);
    EXPECT_EQ(lines[1].flags & kAlignMask, 2);
}

// A closing page-number line goes, together with an empty paragraph after it, and the text line
// that becomes last loses its end mark, whether 0x0D or 0x0C. A page-number line that is the first
// line stays, and the line after it is emptied instead.
TEST_F(BufferTest, TrimLoadedEndRemovesTheTrailingPageNumberPair) {
    struct Case {
        std::vector<TenjiLine> lines;
        std::vector<std::string> texts;
    } cases[] = {
        {{MakeLine(Cells(1) + "\r"), MakeLine(Cells(2) + "\r"), MakeLine("\r", kKindPageNumber)},
         {Cells(1) + "\r", Cells(2)}},
        {{MakeLine("\r", kKindPageNumber), MakeLine(Cells(2) + "\x0C"), MakeLine("\r", kKindPageNumber),
          MakeLine("\r")},
         {"\r", Cells(2)}},
        {{MakeLine("\r", kKindPageNumber), MakeLine("\r")}, {"\r", ""}},  // the first line stays
    };
    for (const Case& c : cases) {
        Load(c.lines, 32, 22, true);
        buf.TrimLoadedEnd();
        EXPECT_EQ(Texts(), c.texts);
        // Checked apart from the text, because the page end is also held in the line's flags.
        EXPECT_FALSE(IsPageEndLine(Lines().back().flags));
    }
}

// Close writes to the path given to NewDocument because m_nModified is set, then detaches. The
// buffer would refuse calls from then on, so a second one reads the file back. Opening leaves the
// working line on the text and not on a page-number line.
TEST_F(BufferTest, CloseSavesAModifiedDocument) {
    ASSERT_EQ(buf.NewDocument(Path("c.kq")), 1);
    buf.m_Line = MakeLine(Cells(3) + "\r");
    buf.StoreCursorLine();
    buf.m_nModified = 1;
    buf.Close();
    EXPECT_EQ(buf.m_nFormatID, -1);
    EXPECT_EQ(buf.m_nAttached, 0);
    CTenjiBuffer back;
    ASSERT_EQ(back.Attach(nullptr, nullptr), 1);
    ASSERT_EQ(back.OpenFile(Path("c.kq"), 0, -1), 1);
    EXPECT_EQ(TextOf(back.m_Line), Cells(3) + "\r");
}

}  // namespace
