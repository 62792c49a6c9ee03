// The internal clipboard files and the insertion of a stream of cells.
#include "editor/doc/tests/range_fixture.h"

namespace {

class ClipTest : public RangeDocTest {
protected:
    static std::string ReadAll(const std::string& path) {
        auto data = plat::ReadFile(path);
        return data ? *data : std::string();
    }

    // A clip file starts with ten bytes: TAV padded with zeros to eight, the unit, and the cells
    // per line of the source document. The length 8 is passed because the literal holds zeros.
    // Text copies store 0 for the cells per line.
    static std::string Header(int unit, int cells) { return std::string("TAV\0\0\0\0\0", 8) + char(unit) + char(cells); }
};

TEST_F(ClipTest, TextCopySkipsALeadingPageNumberLineAndIncludesTheEndCell) {
    Load({PageLine(1), MakeLine(Cells(3, 0x82) + "\r"), MakeLine(Cells(5, 0x83) + "\r")}, 32, 22, true);
    RangeState().unit = kRangeText;
    // The range starts at cell 4 of the page-number line. That line is left out and the start cell
    // with it, so the next line is copied from its first cell. The end cell counts as part of the
    // range: end cell 1 takes two cells.
    ASSERT_TRUE(buf.CopyTextToClip(RangeOf(0, 4, 2, 1)));
    EXPECT_EQ(ReadAll(CTenjiBuffer::ClipFilePath(false)), Header(1, 0) + Cells(3, 0x82) + "\r" + Cells(2, 0x83));

    // An area copy goes to the other clip file but still carries the text unit 1 in its header.
    RangeState().unit = kRangeArea;
    ASSERT_TRUE(buf.CopyTextToClip(RangeOf(1, 1, 1, 1)));
    EXPECT_EQ(ReadAll(CTenjiBuffer::ClipFilePath(true)), Header(1, 0) + Cells(1, 0x82));

    RangeState().unit = kRangeNone;
    EXPECT_FALSE(buf.CopyTextToClip(RangeOf(1, 1, 1, 1)));
}

TEST_F(ClipTest, LineCopiesLeaveOutFoldLinesAndPageNumberLinesOfLineUnits) {
    // The third line, index 2, is the fold line. It is missing from the expected indexes for both
    // units.
    std::vector<TenjiLine> lines = {PageLine(1), MakeLine(Cells(3) + "\r"), MakeLine(Cells(32, kFoldCell) + "\r", 0x48),
                                    MakeLine(Cells(4) + "\r")};
    Load(lines, 32, 22, true);
    for (int unit : {kRangeLines, kRangePages}) {
        RangeState().unit = unit;
        ASSERT_TRUE(buf.CopyLinesToClip(RangeOf(0, 0, 3, 0)));
        std::string expected = Header(unit, 32);
        for (int i : {0, 1, 3}) {
            if (i == 0 && unit == kRangeLines) continue;
            // Whole line records are stored, flags and indent included, not just their text.
            expected.append(reinterpret_cast<const char*>(&lines[i]), kLineSize);
        }
        EXPECT_EQ(ReadAll(CTenjiBuffer::ClipFilePath(false)), expected) << unit;
        EXPECT_EQ(CTenjiBuffer::GetClipUnit(), unit);
    }
}

TEST_F(ClipTest, MissingOrDamagedFilesPasteNothing) {
    Load({MakeLine(Cells(3) + "\r")});
    EXPECT_EQ(CTenjiBuffer::GetClipUnit(), 0);
    EXPECT_FALSE(buf.PasteTextFromClip());
    EXPECT_FALSE(buf.PasteLinesFromClip());
    // The first file is a bare header with nothing after it, the second has data but a wrong
    // signature. A paste that refuses such a file also deletes it.
    for (const std::string& bad : {std::string("TAV\0\0\0\0\0\x01\0", 10), std::string("XYZ\0\0\0\0\0\x01\0\x81", 11)}) {
        plat::ReplaceFileWith(CTenjiBuffer::ClipFilePath(false), bad);
        EXPECT_FALSE(buf.PasteTextFromClip());
        EXPECT_FALSE(std::filesystem::exists(CTenjiBuffer::ClipFilePath(false)));
    }
    EXPECT_EQ(Texts(), (std::vector<std::string>{Cells(3) + "\r"}));
}

TEST_F(ClipTest, FilesThatSendEachOtherBackEndAfterOneHandOver) {
    Load({MakeLine(Cells(3) + "\r")});
    std::filesystem::create_directories(std::filesystem::path(CTenjiBuffer::ClipFilePath(false)).parent_path());
    // The area file holds lines, the line file holds text.
    std::string lines = Header(2, 32);
    TenjiLine l = MakeLine(Cells(2) + "\r");
    lines.append(reinterpret_cast<const char*>(&l), kLineSize);
    plat::ReplaceFileWith(CTenjiBuffer::ClipFilePath(true), lines);
    plat::ReplaceFileWith(CTenjiBuffer::ClipFilePath(false), Header(1, 0) + Cells(1, 0x83));
    RangeState().unit = kRangeArea;
    EXPECT_FALSE(buf.PasteTextFromClip());
    EXPECT_EQ(Texts(), (std::vector<std::string>{Cells(3) + "\r"}));
}

TEST_F(ClipTest, TextPasteInsertsAtTheCursorCellPaddingShortLines) {
    Load({MakeLine(Cells(4) + "\r"), MakeLine(Cells(2, 0x82) + "\r")});
    RangeState().unit = kRangeText;
    // Cells 0 and 1 of the second line go to the clip file, which both pastes below read.
    ASSERT_TRUE(buf.CopyTextToClip(RangeOf(1, 0, 1, 1)));
    GoTo(0);
    buf.m_nCell = 2;
    ASSERT_TRUE(buf.PasteTextFromClip());
    EXPECT_EQ(Texts(), (std::vector<std::string>{Cells(2) + Cells(2, 0x82) + Cells(2) + "\r", Cells(2, 0x82) + "\r"}));
    EXPECT_EQ(CursorIndex(), 0);
    EXPECT_EQ(buf.m_nCell, 2);

    GoTo(1);
    // The line has two cells and the cursor stands at cell 5, so three blanks fill cells 2 to 4
    // before the pasted cells.
    buf.m_nCell = 5;
    ASSERT_TRUE(buf.PasteTextFromClip());
    EXPECT_EQ(Texts()[1], Cells(2, 0x82) + "   " + Cells(2, 0x82) + "\r");
}

TEST_F(ClipTest, LinesFromAWiderDocumentAreRewrapped) {
    Load({MakeLine(Cells(30) + "\r"), MakeLine(Cells(3, 0x82) + "\r")}, 32);
    RangeState().unit = kRangeLines;
    ASSERT_TRUE(buf.CopyLinesToClip(RangeOf(0, 0, 0, 0)));
    // The clip file outlives the document it came from. Its header says 32 cells, the new document
    // has 28, so the 30-cell line is split into 28 and 2, and only the second part keeps the line
    // end.
    Load({MakeLine(Cells(2, 0x83) + "\r")}, 28);
    ASSERT_TRUE(buf.PasteLinesFromClip());
    EXPECT_EQ(Texts(), (std::vector<std::string>{Cells(28), Cells(2) + "\r", Cells(2, 0x83) + "\r"}));
    EXPECT_EQ(RangeState().unit, kRangeLines);
    EXPECT_EQ(CursorIndex(), 0);
}

TEST_F(ClipTest, AShortPastedPageEndsWithAPageBreak) {
    // The copied page fills ten of 22 lines. Pasted before the target's page-number line it needs
    // a page break, or that line would stand in the middle of a page.
    std::vector<TenjiLine> source = {PageLine(1)};
    for (int i = 0; i < 9; ++i) source.push_back(MakeLine(Cells(2) + "\r"));
    Load(source, 32, 22, true);
    RangeState().unit = kRangePages;
    ASSERT_TRUE(buf.CopyLinesToClip(RangeOf(0, 0, 9, 0)));
    std::vector<TenjiLine> target = {PageLine(1)};
    for (int i = 0; i < 5; ++i) target.push_back(MakeLine(Cells(3, 0x84) + "\r"));
    Load(target, 32, 22, true);
    GoTo(0);
    ASSERT_TRUE(buf.PasteLinesFromClip());
    auto after = Lines();
    ASSERT_EQ(after.size(), 17u);  // ten pasted lines, a page break, then the six lines
    EXPECT_EQ(TextOf(after[10]), "\x0C");
    EXPECT_TRUE(IsPageEndLine(after[10].flags));
    EXPECT_TRUE(IsPageNumberLine(after[11].flags));
}

TEST_F(ClipTest, InsertStringWrapsHardOrAtTheLastBlank) {
    Load({MakeLine("\r")});
    // InsertString gets a pointer and no length, so a zero byte marks the end of the stream. Forty
    // cells without a blank break at the width of 32, and the line end already in the document
    // follows the remaining 8.
    std::string hard = Cells(40) + '\0';
    buf.InsertString(0, reinterpret_cast<const BYTE*>(hard.data()));
    EXPECT_EQ(Texts(), (std::vector<std::string>{Cells(32), Cells(8) + "\r"}));

    Load({MakeLine("\r")});
    // The first word, its blank and the second word need 36 cells. The break therefore falls after
    // the blank, which stays on the first line, and the other words follow with 15 + 1 + 3 cells.
    std::string words = Cells(20) + " " + Cells(15, 0x82) + " " + Cells(3, 0x83) + '\0';
    buf.InsertString(0, reinterpret_cast<const BYTE*>(words.data()));
    EXPECT_EQ(Texts(), (std::vector<std::string>{Cells(20) + " ", Cells(15, 0x82) + " " + Cells(3, 0x83) + "\r"}));
}

TEST_F(ClipTest, InsertStringInTheMiddleOfALineJoinsBothSides) {
    Load({MakeLine(Cells(4) + Cells(4, 0x82) + "\r"), MakeLine(Cells(2, 0x84) + "\r")});
    // The line end inside the text splits the line at cell 4. The second part of the text has no
    // line end, so the old right-hand side joins it and keeps its own.
    std::string text = Cells(3, 0x83) + "\r" + Cells(2, 0x85) + '\0';
    buf.m_nCell = 4;
    buf.InsertString(4, reinterpret_cast<const BYTE*>(text.data()));
    EXPECT_EQ(Texts(), (std::vector<std::string>{Cells(4) + Cells(3, 0x83) + "\r", Cells(2, 0x85) + Cells(4, 0x82) + "\r",
                                                 Cells(2, 0x84) + "\r"}));
    EXPECT_EQ(CursorIndex(), 0);
    EXPECT_EQ(buf.m_nKeepPageLine, 0);
}

TEST_F(ClipTest, InsertStringRenumbersThePagesItPushesOn) {
    std::vector<TenjiLine> lines = {PageLine(1)};
    for (int i = 0; i < 3; ++i) lines.push_back(MakeLine(Cells(2) + "\r"));
    lines.push_back(PageLine(5));  // a stale number
    lines.push_back(MakeLine(Cells(2) + "\r"));
    // With four lines to a page, one is the page-number line and three hold text. Four text lines
    // plus three inserted ones make seven, which need three pages and so ten lines, with page
    // numbers at indexes 0, 4 and 8. The stale 5 must become 2.
    Load(lines, 32, 4, true);
    GoTo(1);
    std::string text = "\x81\r\x82\r\x83\r";
    buf.InsertString(0, reinterpret_cast<const BYTE*>(text.c_str()));
    auto after = Lines();
    // Three lines pushed on: the second page-number line moves up, a third page opens.
    ASSERT_EQ(after.size(), 10u);
    EXPECT_EQ(TextOf(after[4]), TextOf(PageLine(2)));
    EXPECT_EQ(TextOf(after[8]), TextOf(PageLine(3)));
}

}  // namespace
