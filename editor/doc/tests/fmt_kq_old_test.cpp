/*
 * Checks the readers and writers of the two older KQ layouts on byte strings in memory, without
 * files. Both start with the 256-byte header that OldHeader builds; after it, Kq2 holds rows ended
 * by line feeds, while Kq1 holds fixed pages of 1024 bytes, laid out by Kq1Page. The tests feed
 * such strings to a reader and compare the lines, or run a writer and compare its bytes, then read
 * them back. Damaged input must still give lines that pass ExpectSoundLines.
 */
#include <gtest/gtest.h>

#include "editor/doc/tests/fmt_test_util.h"
#include "platform/core/bytes.h"

namespace {

// Page and line counts are stored one lower than they are: lastPage counts from 0, and 22 lines
// are written as 21, so 256 lines still fit the byte. A tag of 0 marks Kq2 and a blank marks Kq1;
// bytes 10 to 255 stay blank.
std::string OldHeader(int lastPage, int cells, int lines, bool pageLines, char tag = 0) {
    std::string h(256, ' ');
    BYTE* b = reinterpret_cast<BYTE*>(h.data());
    plat::PutU16(b, static_cast<WORD>(lastPage));
    plat::PutU16(b + 2, 0);
    b[4] = static_cast<BYTE>(cells);
    b[5] = 0;
    b[6] = static_cast<BYTE>(lines - 1);
    b[7] = 0;
    b[8] = pageLines ? 1 : 0;
    b[9] = static_cast<BYTE>(tag);
    return h;
}

TEST(Kq2Format, ReadsLinesPagesAndHeaderFromAFixture) {
    // Pages have three lines, the first being the page number. The second page is cut short by a
    // form feed, and the text after it in that row is dropped. The header promises two pages but
    // three are read.
    std::string file = OldHeader(1, 28, 3, true) +
                       Br(u8"⠼⠁\r\n") + Br(u8"⠁⠃ ⠉\n") + Br(u8"⠙\r\n") +
                       Br(u8"⠼⠃\r\n") + Br(u8"⠑\f ignored\n") +
                       Br(u8"⠼⠉\r\n") + "\n" + Br(u8"\r\n\r\n");
    FormatReadResult r = ReadKq2(file, LoadArgs(kFormatKq2));
    ASSERT_EQ(r.result, kFmtOk);
    ExpectSoundLines(r.lines);
    // A line holding nothing gets a line end; the page filling at the end goes.
    std::vector<std::string> expected = {"#" + Br(u8"⠼⠁\r"), Br(u8"⠁⠃ ⠉"), Br(u8"⠙\r"),
                                         "#" + Br(u8"⠼⠃\r"), Br(u8"⠑\f"), "#" + Br(u8"⠼⠉\r")};
    EXPECT_EQ(Texts(r.lines), expected);
    EXPECT_TRUE(IsPageEndLine(r.lines[4].flags));
    EXPECT_EQ(r.format.cellsPerLine, 28);
    EXPECT_EQ(r.format.linesPerPage, 3);
    EXPECT_EQ(r.format.cursorPage, 1);
    EXPECT_EQ(r.format.cursorLine, 2);
    EXPECT_EQ(r.format.cursorCell, 1);
}

TEST(Kq2Format, RefusesBadHeaders) {
    // A native document gets a result of its own, so a caller can tell it from a damaged file. The
    // short header is 255 bytes, one below the least accepted.
    struct Case {
        const char* what;
        std::string file;
        int result;
    } cases[] = {
        {"empty", "", kFmtBadHeader},
        {"short header", OldHeader(0, 32, 22, true).substr(0, 255), kFmtBadHeader},
        {"native document", OldHeader(0, 32, 22, true, 0x13), kFmtNativeFile},
        {"other tag", OldHeader(0, 32, 22, true, 0x01), kFmtBadHeader},
        {"blank tag of the third layout", OldHeader(0, 32, 22, true, ' '), kFmtBadHeader},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadKq2(c.file, LoadArgs(kFormatKq2)).result, c.result) << c.what;
}

TEST(Kq2Format, CorruptBodiesStayWithinTheRecords) {
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"zero geometry", OldHeader(0, 0, 1, true) + "abc\n"},
        {"huge geometry", OldHeader(0xFFFF, 255, 256, true) + std::string(300, '\x81')},
        {"row without line feed", OldHeader(0, 32, 22, false) + std::string(1000, '\x83')},
        {"nul bytes", OldHeader(0, 32, 22, false) + std::string(20, '\0') + "\n"},
        {"only page breaks", OldHeader(0, 32, 22, true) + "\f\f\f\n\f"},
    };
    // Damage in the body is not an error: the geometry is brought into range instead. A width of 0
    // must become at least 1, a width of 255 at most 45, and 256 lines at most 64.
    for (const Case& c : cases) {
        FormatReadResult r = ReadKq2(c.file, LoadArgs(kFormatKq2));
        EXPECT_EQ(r.result, kFmtOk) << c.what;
        ExpectSoundLines(r.lines);
        EXPECT_GE(r.format.cellsPerLine, 1) << c.what;
        EXPECT_LE(r.format.cellsPerLine, 45) << c.what;
        EXPECT_LE(r.format.linesPerPage, 64) << c.what;
    }
    // A long row is wrapped into lines of the most cells a record holds.
    FormatReadResult r = ReadKq2(OldHeader(0, 32, 22, false) + std::string(100, '\x83'), LoadArgs(kFormatKq2));
    // 100 cells split into 45, 45 and 10; the header's width of 32 does not set the wrap.
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(LineText(r.lines[0]).size(), 45u);
    EXPECT_EQ(LineText(r.lines[2]).size(), 10u);
}

TEST(Kq2Format, InsertKeepsTheDocumentGeometryAndAsksForRewrapOnOtherWidths) {
    std::string file = OldHeader(0, 28, 22, false) + Br(u8"⠁\r\n");
    FormatReadArgs args = LoadArgs(kFormatKq2, Geometry(32, 22, false));
    // Mode 1 inserts into an open document, whose width of 32 is kept although the file says 28.
    // The differing width asks for a rewrap; with both at 28 below, none is needed.
    args.mode = 1;
    FormatReadResult r = ReadKq2(file, args);
    EXPECT_TRUE(r.rewrap);
    EXPECT_EQ(r.format.cellsPerLine, 32);
    args.format.cellsPerLine = 28;
    EXPECT_FALSE(ReadKq2(file, args).rewrap);
}

TEST(Kq2Format, WriterLaysOutHeaderIndentKanaPairsAndPageFill) {
    std::vector<TenjiLine> lines = {L(Br(u8"⠼⠁\r"), kKindPageNumber), L(Br(u8"⠁⠃\r"), 0, 2),
                                    L("\x16\xA8\x17\xAA\x16\xB1\r")};
    FormatWriteArgs args = WriteArgs(kFormatKq2, lines, Geometry(30, 5, true));
    args.cursorPage = 4;  // beyond the document: written as its last page
    FormatWriteResult w = WriteKq2(args);
    ASSERT_EQ(w.result, kFmtOk);
    const BYTE* b = reinterpret_cast<const BYTE*>(w.bytes.data());
    // One page is written, so the last page is 0, and the cursor page of 4 is brought down to the
    // same value.
    EXPECT_EQ(plat::GetU16(b), 0);
    EXPECT_EQ(plat::GetU16(b + 2), 0);
    EXPECT_EQ(b[4], 30);
    EXPECT_EQ(b[6], 4);
    EXPECT_EQ(b[8], 1);
    EXPECT_EQ(b[9], 0);
    EXPECT_EQ(w.bytes.substr(10, 246), std::string(246, ' '));
    // Two voiced pairs have cells; another 0x16 is left out.
    std::string body = Br(u8"⠼⠁\r\n") + "  " + Br(u8"⠁⠃\r\n") + "\x98\xF3\xF2\xEB\xB1\r\n" + "\n\n";
    EXPECT_EQ(w.bytes.substr(256), body);
}

TEST(Kq2Format, RoundTripKeepsTextsPageBreaksAndPageNumberLines) {
    std::vector<TenjiLine> lines = {
        L(Br(u8"⠼⠁\r"), kKindPageNumber), L(Br(u8"⠁⠃ ⠉⠙ ")), L(Br(u8"⠑\r")), L(Br(u8"⠋\f")),
        L(Br(u8"⠼⠃\r"), kKindPageNumber), L(Br(u8"⠛⠓\r")),
    };
    FormatWriteResult w = WriteKq2(WriteArgs(kFormatKq2, lines, Geometry(32, 4, true)));
    FormatReadResult r = ReadKq2(w.bytes, LoadArgs(kFormatKq2));
    ASSERT_EQ(r.result, kFmtOk);
    // The first page is full with four lines. The second has two, so the writer's filling must be
    // removed again on reading for the texts to match.
    EXPECT_EQ(Texts(r.lines), Texts(lines));
    EXPECT_EQ(r.format.linesPerPage, 4);
    EXPECT_EQ(r.format.pageLine, 1);
}

// A row takes 42 bytes and each six rows are followed by 4 spare ones: 6 * 42 + 4 = 256, so 24
// rows fill the 1024 bytes. Row 6 thus starts at 256, not 252. A longer row would run into the
// next.
std::string Kq1Page(const std::vector<std::string>& rows) {
    std::string page(1024, ' ');
    for (std::size_t r = 0; r < rows.size(); ++r)
        page.replace(r * 42 + (r / 6) * 4, rows[r].size(), rows[r]);
    return page;
}

TEST(Kq1Format, ReadsRowsIntoLinesFromAFixture) {
    std::string file = OldHeader(0, 32, 4, false, ' ') +
                       Kq1Page({Br(u8"⠼⠁"), Br(u8"⠁⠃ ⠉"), Br(u8"⠙⠲"), "", Br(u8"⠿ not used, beyond the lines per page")});
    FormatReadResult r = ReadKq1(file, LoadArgs(kFormatKq1));
    ASSERT_EQ(r.result, kFmtOk);
    // A row ending in the full stop gets two blanks; the blank last row goes.
    std::vector<std::string> expected = {"#" + Br(u8"⠼⠁\r"), Br(u8"⠁⠃ ⠉ "), Br(u8"⠙⠲  ")};
    EXPECT_EQ(Texts(r.lines), expected);
    // The header was built with page lines off, yet this layout reports them on.
    EXPECT_EQ(r.format.pageLine, 1);
    EXPECT_EQ(r.format.linesPerPage, 4);
}

TEST(Kq1Format, StopsAtTheEndOfTheFileWhateverThePageCountSays) {
    struct Case {
        const char* what;
        std::string file;
        std::size_t lines;
    } cases[] = {
        {"header only, 65536 pages promised", OldHeader(0xFFFF, 32, 22, false, ' '), 0},
        {"one page of many promised", OldHeader(500, 32, 3, false, ' ') + Kq1Page({"", Br(u8"⠁"), Br(u8"⠃")}), 3},
        {"a page cut inside its second row", OldHeader(3, 32, 3, false, ' ') + Kq1Page({"", Br(u8"⠁")}).substr(0, 60), 1},
        {"short header", std::string(255, ' '), 0},
    };
    // The bytes present decide, not the promised count. The cut page keeps 60 bytes: row 0 ends at
    // 42 and row 1 has 18 of its 42, so one line is returned. A blank row before text still
    // counts, hence 3 lines in the second case.
    for (const Case& c : cases) {
        FormatReadResult r = ReadKq1(c.file, LoadArgs(kFormatKq1));
        EXPECT_EQ(r.result, c.file.size() < 256 ? kFmtBadHeader : kFmtOk) << c.what;
        EXPECT_EQ(r.lines.size(), c.lines) << c.what;
        ExpectSoundLines(r.lines);
    }
}

TEST(Kq1Format, WriterPutsRowsInPagesAndReadsBack) {
    std::vector<TenjiLine> lines = {L(Br(u8"⠼⠁\r"), kKindPageNumber), L(Br(u8"⠁⠃ ⠉ "), 0, 1),
                                    L(Br(u8"⠙\f")), L(Br(u8"⠼⠃\r"), kKindPageNumber), L(Br(u8"⠑⠲\r"))};
    FormatWriteResult w = WriteKq1(WriteArgs(kFormatKq1, lines, Geometry(32, 4, true)));
    // The form feed sends the second page number to a new page: 256 + 2 * 1024 = 2304 bytes, with
    // 1 as the last page.
    ASSERT_EQ(w.bytes.size(), 256u + 2 * 1024u);
    EXPECT_EQ(w.bytes[9], ' ');
    EXPECT_EQ(plat::GetU16(reinterpret_cast<const BYTE*>(w.bytes.data())), 1);
    // One blank of indent, four cells and 37 blanks make up 42. The line's own trailing blank is
    // lost in the padding, and the indent comes back as text.
    std::string row = " " + Br(u8"⠁⠃ ⠉") + std::string(37, ' ');
    EXPECT_EQ(w.bytes.substr(256 + 42, 42), row);
    FormatReadResult r = ReadKq1(w.bytes, LoadArgs(kFormatKq1));
    // The layout keeps no page breaks: the rest of the page comes back blank.
    std::vector<std::string> expected = {"#" + Br(u8"⠼⠁\r"), Br(u8" ⠁⠃ ⠉ "), Br(u8"⠙ "), "\r",
                                         "#" + Br(u8"⠼⠃\r"), Br(u8"⠑⠲  ")};
    EXPECT_EQ(Texts(r.lines), expected);
}

}  // namespace
