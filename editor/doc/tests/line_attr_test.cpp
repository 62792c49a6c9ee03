/*
 * Exercises the buffer's line attributes and the lines it derives from the page layout: alignment,
 * marks, headings, indents, tab stops, fold lines and page-number lines. A test loads records
 * through the fixture, calls one operation on the buffer and then compares the stored records, the
 * cursor and the modified flag. Two copies of the current line matter here: the record in the list
 * and the working line m_Line, which an operation has to keep in step. The tab stop tests also go
 * through a file outside the document, so they remove it around their own use.
 */
#include <fstream>

#include "editor/doc/tests/doc_fixture.h"

namespace {

class LineAttrTest : public DocTest {};

// The pad is what the text leaves free of 32 cells after the indent. Two cells aligned right get
// 32 - 2 = 30 blanks; one cell with indent 4 gets 32 - 4 - 1 = 27. The closing carriage return
// takes no part in the width.
TEST_F(LineAttrTest, RightAndCentreAlignmentPadWithBlanks) {
    struct Case {
        std::string text;
        int code;
        int indent;
        std::string aligned;
        // The cursor cell moves with the text: 1 + 30 = 31, and 1 + 4 = 5. Code 3 strips two
        // leading blanks, and 1 - 2 stops at 0 instead of going negative.
        int cellAfter;  // from cell 1
    } cases[] = {
        // 32 - 3 + 1: the two cells end in cells 30 and 31.
        {"\x81\x82\r", 1, 0, std::string(30, ' ') + "\x81\x82\r", 31},
        // 11 free cells: 5, rounded down to even.
        {Cells(21), 2, 0, std::string(4, ' ') + Cells(21), 5},
        {"  \x81\x82\r", 3, 0, "\x81\x82\r", 0},
        {"  \x81\x82\r", 0, 0, "  \x81\x82\r", 1},
        {"\x81\r", 1, 4, std::string(27, ' ') + "\x81\r", 28},
    };
    for (const Case& c : cases) {
        Load({MakeLine(c.text)});
        // The indent is set only in the working line, not in the stored record. The last case
        // therefore also shows that the pad is worked out from m_Line: with the stored indent of 0
        // it would be 31 blanks, not 27.
        SetLineIndent(buf.m_Line, c.indent);
        buf.m_nCell = 1;
        EXPECT_EQ(buf.SetLineFormat(c.code), c.code);
        EXPECT_EQ(TextOf(Lines()[0]), c.aligned) << "code " << c.code;
        EXPECT_EQ(buf.m_nCell, c.cellAfter) << "code " << c.code;
        // Code 3 only removes the blanks. It is returned like the others, but the alignment stored
        // in the flags is 0.
        EXPECT_EQ(Lines()[0].flags & kAlignMask, c.code == 3 ? 0 : c.code);
        // Code 0 leaves the text as it was and still marks the document modified.
        EXPECT_EQ(buf.m_nModified, 1);
    }
    // An unknown code is refused with -1.
    EXPECT_EQ(buf.SetLineFormat(5), -1);
}

// Code -1 asks without changing anything. A stored alignment is given back as it is; a line
// without one reads as 0 when its text starts with a blank and as 4 when it starts with a cell.
TEST_F(LineAttrTest, StoredAlignmentReadsBackByTheTextForNormalLines) {
    Load({MakeLine(" \x81\r"), MakeLine("\x81\r"), MakeLine("\x81\r", 2)});
    EXPECT_EQ(buf.SetLineFormat(-1), 0);
    GoTo(1);
    EXPECT_EQ(buf.SetLineFormat(-1), 4);
    GoTo(2);
    EXPECT_EQ(buf.SetLineFormat(-1), 2);
    // Three queries have run by now, and none may count as an edit.
    EXPECT_EQ(buf.m_nModified, 0);
}

// The mark shares the attr byte with the line mark and the indent, here 5, so setting or clearing
// it must touch its own bit only. The heading is a bit of flags instead.
TEST_F(LineAttrTest, MarkAndHeadingAreStoredWithTheLineMarkKept) {
    Load({MakeLine(Cells(2) + "\r", 0, kLineMarkBit | (5 << kIndentShift))});
    EXPECT_EQ(buf.SetMark(1), 1);
    EXPECT_EQ(buf.SetHeading(1), 1);
    // As with the alignment, -1 reads the state. A value above 1 is refused with -1 and leaves the
    // mark set, as the check of the stored record shows.
    EXPECT_EQ(buf.SetMark(-1), 1);
    EXPECT_EQ(buf.SetMark(2), -1);
    TenjiLine stored = Lines()[0];
    EXPECT_EQ(stored.attr, kMarkBit | kLineMarkBit | (5 << kIndentShift));
    EXPECT_EQ(stored.flags & kHeadingBit, kHeadingBit);
    EXPECT_EQ(buf.SetMark(0), 0);
    EXPECT_EQ(Lines()[0].attr, kLineMarkBit | (5 << kIndentShift));
}

TEST_F(LineAttrTest, ClearMarksClearsOneKindAndPutsTheCursorBack) {
    Load({MakeLine("\x81", kHeadingBit, kMarkBit), MakeLine("\x82", 0, kMarkBit), MakeLine("\x83", kHeadingBit)});
    GoTo(1);
    EXPECT_TRUE(buf.ClearMarks(0));
    EXPECT_EQ(CursorIndex(), 1);
    // The working line has to lose the bit too, or writing it back later would restore the mark in
    // the list.
    EXPECT_EQ(buf.m_Line.attr & kMarkBit, 0);
    for (const TenjiLine& line : Lines()) EXPECT_EQ(line.attr & kMarkBit, 0);
    EXPECT_EQ(Lines()[2].flags & kHeadingBit, kHeadingBit);
    // Reset by hand so that the next call can show that clearing nothing returns false and leaves
    // the document unmodified.
    buf.m_nModified = 0;
    EXPECT_FALSE(buf.ClearMarks(0));
    EXPECT_EQ(buf.m_nModified, 0);
    EXPECT_TRUE(buf.ClearMarks(1));
    for (const TenjiLine& line : Lines()) EXPECT_EQ(line.flags & kHeadingBit, 0);
}

TEST_F(LineAttrTest, FindNextAndPreviousMarkWithPageAndLine) {
    // 3 lines a page; page 2 ends early with a page break.
    Load({MakeLine("\x81", 0, kMarkBit), MakeLine("\x81"), MakeLine("\x81"),  // page 1
          MakeLine("\x81", kHeadingBit), MakeLine("\x81\x0C"),                 // page 2
          MakeLine("\x81"), MakeLine("\x81", 0, kMarkBit)},                   // page 3
         32, 3);
    PageLinePos at;
    ASSERT_TRUE(buf.FindNextMark(0, 1, 1, &at));
    EXPECT_EQ(at.page, 3);
    EXPECT_EQ(at.line, 2);
    EXPECT_EQ(CursorIndex(), 6);
    // From the last marked line there is nothing further, and the cursor stays.
    EXPECT_FALSE(buf.FindNextMark(0, 3, 2, &at));
    EXPECT_EQ(CursorIndex(), 6);
    // Backwards over the short page 2: its last line is line 2.
    ASSERT_TRUE(buf.FindPrevMark(1, 3, 2, &at));
    EXPECT_EQ(at.page, 2);
    EXPECT_EQ(at.line, 1);
    ASSERT_TRUE(buf.FindPrevMark(0, 2, 1, &at));
    EXPECT_EQ(at.page, 1);
    EXPECT_EQ(at.line, 1);
    // Without an out the cursor goes back to where it was.
    GoTo(2);
    // Kind 1 finds the heading on the line right after the cursor. With a null out the call only
    // answers whether there is one.
    EXPECT_TRUE(buf.FindNextMark(1, 1, 3, nullptr));
    EXPECT_EQ(CursorIndex(), 2);
    // Kinds other than 0 and 1 find nothing.
    EXPECT_FALSE(buf.FindNextMark(2, 1, 3, &at));
}

// The first line has no carriage return, so its paragraph runs on. The return on the page-number
// line does not end it; the one on the third line does, which leaves the fourth line without an
// indent.
TEST_F(LineAttrTest, IndentGoesToTheEndOfTheParagraphSkippingPageNumberLines) {
    Load({MakeLine(Cells(30)), MakeLine("\r", kKindPageNumber), MakeLine(Cells(5) + "\r"),
          MakeLine(Cells(4) + "\r")});
    buf.SetIndent(2);
    auto lines = Lines();
    EXPECT_EQ(LineIndent(lines[0]), 2);
    EXPECT_EQ(LineIndent(lines[1]), 0);
    EXPECT_EQ(LineIndent(lines[2]), 2);
    EXPECT_EQ(LineIndent(lines[3]), 0);
    EXPECT_EQ(CursorIndex(), 0);
    EXPECT_EQ(buf.m_nModified, 1);
}

TEST_F(LineAttrTest, TabStopsAndTheNextStop) {
    Load({MakeLine("")});
    // Bits count from the lowest: 0x88 has bits 3 and 7 set, which gives stops at cells 3 and 7,
    // then 11 and so on.
    std::memcpy(buf.m_Format.tabStops, "\x88\x88\x88\x88\x88\x88\x88\x88\x88\x00", 10);
    struct Case {
        int from, next;
    } cases[] = {{0, 3}, {3, 3}, {4, 7}, {29, 31}, {32, 0}};
    // The starting cell itself counts, so 3 gives 3. From 32 the result is 0, though the map has
    // further stops, because the line ends at cell 31.
    for (const Case& c : cases) EXPECT_EQ(buf.NextTabStop(c.from), c.next) << c.from;

    // The first argument picks the action: -1 reads, 0 toggles, 1 sets. Stops are numbered from 1
    // here, while NextTabStop counts cells from 0, so stop 4 is cell 3.
    EXPECT_EQ(buf.SetTab(-1, 4), 1);
    EXPECT_EQ(buf.SetTab(0, 4), 1);  // toggles a set stop off
    EXPECT_EQ(buf.SetTab(-1, 4), 0);
    EXPECT_EQ(buf.SetTab(0, 4), 1);  // and a clear one on
    EXPECT_EQ(buf.SetTab(-1, 4), 1);
    EXPECT_EQ(buf.SetTab(1, 2), 1);
    EXPECT_EQ(buf.NextTabStop(0), 1);
    // The ten bytes of the map hold stops 1 to 80. Numbers 0 and 81 and the unknown action 2 are
    // refused with 0.
    EXPECT_EQ(buf.SetTab(1, 0), 0);
    EXPECT_EQ(buf.SetTab(2, 5), 0);
    EXPECT_EQ(buf.SetTab(1, 81), 0);
}

TEST_F(LineAttrTest, TabFileDefaultIsWrittenWhenMissingAndKeptOtherwise) {
    // The file outlives a buffer, so one left behind would hide the case of the missing file.
    std::filesystem::remove(CTenjiBuffer::TabFilePath());
    Load({MakeLine("")});
    buf.LoadSaveTabFile(0);
    EXPECT_EQ(plat::ReadFile(CTenjiBuffer::TabFilePath()).value_or(""),
              std::string("\x88\x88\x88\x88\x88\x88\x88\x88\x88\x00", 10));
    buf.SetTab(1, 1);
    buf.LoadSaveTabFile(1);
    CTenjiBuffer other;
    ASSERT_EQ(other.Attach(nullptr, nullptr), 1);
    ASSERT_EQ(other.NewDocument(""), 1);  // a new document takes the saved map
    EXPECT_TRUE(other.m_Format.IsTabStop(1));
    // Without this the changed map would reach documents created by later tests.
    std::filesystem::remove(CTenjiBuffer::TabFilePath());
}

TEST_F(LineAttrTest, FoldLinesStandAtTheirRowOfEveryPage) {
    struct Case {
        BYTE sides;
        std::vector<int> pagesWithFold;
    } cases[] = {{0, {1, 2, 3}}, {0x80, {2}}};
    for (const Case& c : cases) {
        // Three pages of 22 lines, page-number lines on.
        std::vector<TenjiLine> lines;
        for (int p = 0; p < 3; ++p) {
            lines.push_back(MakeLine("\r", kKindPageNumber));
            for (int i = 1; i < 22; ++i) lines.push_back(MakeLine(Cells(2)));
        }
        Load(lines, 32, 22, true);
        buf.m_Format.foldRows[0] = 11;
        buf.m_Format.printSides = c.sides;
        buf.InsertFoldLines();
        EXPECT_EQ(CursorIndex(), 0);
        std::vector<int> pages;
        int page = 0, line = 0;
        // Walking the nodes leaves the cursor alone. The page and line are worked out for each
        // fold line after the insertions, when the lines below have already moved down.
        for (LineNode* n = buf.m_Lines.LineStart()->next; n->IsData(); n = n->next) {
            if (!IsFoldLine(n->flags)) continue;
            ASSERT_TRUE(buf.GetPageLineOf(n, &page, &line));
            EXPECT_EQ(line, 11);
            EXPECT_EQ(TextOf(RecordOf(n)), std::string(32, '\x92') + "\r");
            pages.push_back(page);
        }
        EXPECT_EQ(pages, c.pagesWithFold);

        buf.RemoveFoldLines();
        for (const TenjiLine& l : Lines()) EXPECT_FALSE(IsFoldLine(l.flags));
        // Removal takes out just the inserted lines: 3 pages of 22 lines are 66 again.
        EXPECT_EQ(Lines().size(), 66u);
    }
}

TEST_F(LineAttrTest, FoldRowOnAPageNumberOrPageEndLineInsertsNothingOnThatPage) {
    // Row 2 follows page 1's page-number line; page 2 (after the break) gets its fold line.
    Load({MakeLine("\r", kKindPageNumber), MakeLine(Cells(1)), MakeLine(Cells(1) + "\x0C"),
          MakeLine(Cells(1)), MakeLine(Cells(1))});
    // Page 2 starts at index 3, so its row 2 is index 4. Page 1 gets none, which makes 5 + 1 = 6
    // lines.
    buf.m_Format.foldRows[0] = 2;
    buf.InsertFoldLines();
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_TRUE(IsFoldLine(lines[4].flags));

    // Row 3 follows page 1's page-break line.
    Load({MakeLine(Cells(1)), MakeLine(Cells(1) + "\x0C"), MakeLine(Cells(1)), MakeLine(Cells(1)),
          MakeLine(Cells(1))});
    // Page 1 has only two lines, and a fold line after its page break would fall on page 2. Page 2
    // starts at index 2, so its row 3 is index 4.
    buf.m_Format.foldRows[0] = 3;
    buf.InsertFoldLines();
    lines = Lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_TRUE(IsFoldLine(lines[4].flags));
}

TEST_F(LineAttrTest, PageNumberKindGoesOnAndOffByPage) {
    // 3 lines a page; page 1 ends early with a page break.
    Load({MakeLine(Cells(1)), MakeLine(Cells(1) + "\x0C"), MakeLine(Cells(1)), MakeLine(Cells(1)),
          MakeLine(Cells(1)), MakeLine(Cells(1))},
         32, 3, true);
    // The first line of each page takes the kind. The break ends page 1 after two lines, so the
    // pages start at 0, 2 and 5 rather than at 0 and 3.
    buf.MarkPageNumberLines();
    std::vector<bool> kinds;
    for (const TenjiLine& l : Lines()) kinds.push_back(IsPageNumberLine(l.flags));
    EXPECT_EQ(kinds, (std::vector<bool>{true, false, true, false, false, true}));
    // Only the kind is taken away; the lines and their text stay.
    buf.DemotePageNumberLines();
    for (const TenjiLine& l : Lines()) EXPECT_FALSE(IsPageNumberLine(l.flags));
    EXPECT_EQ(Texts()[0], Cells(1));

    // A document of one empty line gets a new page-number line above it.
    Load({MakeLine("")}, 32, 22, true);
    buf.MarkPageNumberLines();
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(IsPageNumberLine(lines[0].flags));
}

}  // namespace
