/*
 * Checks the page-image codec, under its BSE, NAB and NB ids, and the BES/BET codec against
 * hand-written bytes. Read tests put a body behind a header from BseHeader or BesHead, decode it
 * and compare the lines through Texts, where a leading # marks a page-number line. Write tests go
 * the other way and compare byte ranges at fixed offsets. Round-trip tests join the two, so their
 * input lines must already have the form a reader gives back. Tables of damaged input fix the
 * result code and hold lines and geometry within limits.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "editor/doc/tests/fmt_test_util.h"
#include "platform/core/bytes.h"

namespace {

// Gives 512 header bytes plus a line end, so a body begins at offset 514. The texts must be
// exactly 4, 2 and 2 characters long: replace swaps a fixed span for the whole text, and any other
// length would shift what follows.
std::string BseHeader(const char* pages, const char* cells, const char* lines) {
    std::string h(512, ' ');
    h.replace(504, 4, pages);
    h.replace(508, 2, cells);
    h.replace(510, 2, lines);
    return h + "\r\n";
}

TEST(PageImageFormat, NabccCharactersGiveTheirCells) {
    // Letters, digits and signs of the computer braille code; small letters
    // read as their capitals and bytes outside the code give nothing.
    struct Case {
        char ch;
        std::u8string cell;
    } cases[] = {{'A', u8"⠁"}, {'a', u8"⠁"}, {'Z', u8"⠵"}, {'z', u8"⠵"}, {'4', u8"⠲"}, {'#', u8"⠼"},
                 {'=', u8"⠿"}, {'@', u8"⠈"}, {'_', u8"⠸"}, {' ', u8" "}, {',', u8"⠠"}};
    // One-byte strings let cell codes compare as raw bytes. Br passes a space through unchanged,
    // so the blank cell is 0x20.
    for (const Case& c : cases) EXPECT_EQ(std::string(1, static_cast<char>(NabccToCell(c.ch))), Br(c.cell)) << c.ch;
    EXPECT_EQ(NabccToCell('\x7F'), 0);
    EXPECT_EQ(NabccToCell('\x10'), 0);
    // Where char is signed this byte is negative, so a lookup has to treat it as unsigned before
    // using it as an index.
    EXPECT_EQ(NabccToCell('\xB1'), 0);
    // Every pattern has one character, and the table reads back.
    for (int p = 1; p < 64; ++p) {
        BYTE cell = PatternToCell(static_cast<BYTE>(p));
        EXPECT_EQ(NabccToCell(CellToNabcc(cell, "")), cell) << p;
    }
}

TEST(PageImageFormat, ReadsPagesRowsAndParagraphsFromAFixture) {
    // The 28 cells and 4 rows differ from the 32 and 22 that LoadArgs passes in, so the geometry
    // checks below show that the header wins. Four rows a page put "#a" to "  ij" on page 1 and
    // "#b" to "op" on page 2.
    std::string file = BseHeader("0002", "28", "04") +
                       "#a\r\n"            // page-number row
                       "ab cd\r\n"         // blanks, next row a text row: continues
                       "ef gh4\r\n"        // full stop; next row opens a paragraph
                       "  ij\r\n"          // last row of page 1; the look-ahead skips #b
                       "#b\r\n"
                       "kl mn\r\n"
                       "\r\n"              // empty row ends the paragraph above
                       "op\r\n";
    FormatReadResult r = ReadPageImage(file, LoadArgs(kFormatBse));
    ASSERT_EQ(r.result, kFmtOk);
    ExpectSoundLines(r.lines);
    // How a row ends depends on the row after it. "ab cd" gets one blank because text follows; "ef
    // gh4" gets two blanks after its full stop and an end mark because the next row is indented. "
    // ij" runs on to "kl mn" across the page-number row, and "op" has no end mark because nothing
    // follows it.
    std::vector<std::string> expected = {
        "#" + Br(u8"⠼⠁\r"), Br(u8"⠁⠃ ⠉⠙ "), Br(u8"⠑⠋ ⠛⠓⠲  \r"), Br(u8"  ⠊⠚ "),
        "#" + Br(u8"⠼⠃\r"), Br(u8"⠅⠇ ⠍⠝ \r"), "\r", Br(u8"⠕⠏"),
    };
    EXPECT_EQ(Texts(r.lines), expected);
    EXPECT_EQ(r.format.cellsPerLine, 28);
    EXPECT_EQ(r.format.linesPerPage, 4);
    EXPECT_EQ(r.format.pageCount, 2);
    EXPECT_EQ(r.format.pageLine, 1);
    EXPECT_TRUE(r.keepHeader);
    // The line end after the header is not part of what is kept.
    EXPECT_EQ(r.keptHeader.size(), 512u);
}

TEST(PageImageFormat, FormFeedsEndPagesAndSplitRows) {
    // With two rows a page, a page can end by its count or by a form feed, and the body uses both.
    std::string file = BseHeader("0003", "32", "02") +
                       "#a\r\n"
                       "ab\fcd\r\n"   // the form feed ends page 1; "cd" opens page 2
                       "ef\r\n"
                       "\f#c\r\n";    // a form feed at the start of a page is dropped
    FormatReadResult r = ReadPageImage(file, LoadArgs(kFormatNab));
    ASSERT_EQ(r.result, kFmtOk);
    ExpectSoundLines(r.lines);
    // The first row of a page is its page-number line whatever it holds: "cd" has no number sign
    // and is still marked. "ab" carries the form feed that ended its page, while "ef" ends page 2
    // by the row count and so keeps a plain end mark.
    std::vector<std::string> expected = {"#" + Br(u8"⠼⠁\r"), Br(u8"⠁⠃\f"), "#" + Br(u8"⠉⠙\r"),
                                         Br(u8"⠑⠋\r"), "#" + Br(u8"⠼⠉")};
    EXPECT_EQ(Texts(r.lines), expected);
}

TEST(PageImageFormat, CorruptFilesAreReadWithinBounds) {
    // The header limit is tried from both sides: 511 bytes are refused, 512 without a line end are
    // accepted. The NB form has no header, so its 50 form feeds are all body. The binary body
    // needs an explicit length, since a plain literal would stop at its first zero byte.
    struct Case {
        const char* what;
        int id;
        std::string file;
        int result;
    } cases[] = {
        {"no header", kFormatBse, "", kFmtBadHeader},
        {"second block cut", kFormatNab, std::string(511, ' '), kFmtBadHeader},
        {"header without line end", kFormatBse, std::string(512, ' '), kFmtOk},
        {"letters for numbers", kFormatBse, BseHeader("ABCD", "xx", "yy") + "ab\r\n", kFmtOk},
        {"huge geometry", kFormatBse, BseHeader("9999", "99", "99") + std::string(2000, 'A') + "\n", kFmtOk},
        {"binary body", kFormatNab, BseHeader("0001", "32", "22") + std::string("\x00\xFF\x0C\x0C\x80\n\n\x0C", 8), kFmtOk},
        {"no header and only form feeds", kFormatNb, std::string(50, '\f'), kFmtOk},
    };
    for (const Case& c : cases) {
        FormatReadResult r = ReadPageImage(c.file, LoadArgs(c.id));
        EXPECT_EQ(r.result, c.result) << c.what;
        ExpectSoundLines(r.lines);
        // Both bounds matter: "xx" gives no number to use and "99" is too large, yet the width
        // must come out as 1 to 45 and the row count as 1 to 64.
        EXPECT_GE(r.format.cellsPerLine, 1) << c.what;
        EXPECT_LE(r.format.cellsPerLine, 45) << c.what;
        EXPECT_GE(r.format.linesPerPage, 1) << c.what;
        EXPECT_LE(r.format.linesPerPage, 64) << c.what;
    }
}

TEST(PageImageFormat, WriterNeverPadsRowsAndFillsPages) {
    std::vector<TenjiLine> lines = {L(Br(u8"⠼⠁\r"), kKindPageNumber), L(Br(u8"⠁⠃⠉⠙⠑⠋⠛⠓⠊⠚\r")),
                                    L(Br(u8"⠅ ⠇\f"), 0, 2), L(Br(u8"⠼⠃\r"), kKindPageNumber), L(Br(u8"⠍"))};
    FormatWriteResult w = WritePageImage(WriteArgs(kFormatBse, lines, Geometry(32, 4, true)));
    ASSERT_EQ(w.result, kFmtOk);
    // Two pages, 32 cells and 4 rows, in the field order that BseHeader uses.
    EXPECT_EQ(w.bytes.substr(504, 8), "00023204");
    // Page 1 has three lines, so one empty row brings it to four, and the form feed after "K L" is
    // not written itself. The indent of 2 turns into two blanks, but no row gets blanks at its
    // end.
    EXPECT_EQ(w.bytes.substr(514), "#A\r\nABCDEFGHIJ\r\n  K L\r\n\r\n#B\r\nM\r\n\r\n");

    // The third form: no header, a form feed closes every page.
    w = WritePageImage(WriteArgs(kFormatNb, lines, Geometry(32, 4, true)));
    EXPECT_EQ(w.bytes, "#A\r\nABCDEFGHIJ\r\n  K L\r\n\f#B\r\nM\r\n\f");
    // A last line with an ordinary end mark still leaves its page to be closed, hence the form
    // feed after the row.
    w = WritePageImage(WriteArgs(kFormatNb, {L(Br(u8"⠁\r"))}, Geometry(32, 4, true)));
    EXPECT_EQ(w.bytes, "A\r\n\f");
}

TEST(PageImageFormat, WriterCutsRowsAtTheLineWidthAndKeepsTheHeaderWithRemarks) {
    FormatWriteArgs args = WriteArgs(kFormatNab, {L(Br(u8"⠁⠃⠉⠙⠑⠋"), 0, 2)}, Geometry(5, 22, false));
    args.keptHeader = std::string(512, 'k');
    std::memcpy(args.format.remarks, "note", 4);
    FormatWriteResult w = WritePageImage(args);
    // The first 256 bytes pass through untouched; the remarks field lies in the second block, at
    // offset 102, and is filled up to 50 bytes with blanks.
    EXPECT_EQ(w.bytes.substr(0, 256), std::string(256, 'k'));
    EXPECT_EQ(w.bytes.substr(256 + 102, 50), "note" + std::string(46, ' '));
    // The page count and geometry replace the kept bytes: 1 page, 5 cells, 22 rows.
    EXPECT_EQ(w.bytes.substr(504, 8), "00010522");
    // The indent counts towards the width: two blanks and three cells make five. Only this first
    // row is compared, so the test does not settle what becomes of the other three cells.
    EXPECT_EQ(w.bytes.substr(514, 7), "  ABC\r\n");
}

TEST(PageImageFormat, RoundTripsThroughEachForm) {
    // Lines in the forms the rows give back: a continued line ends with a
    // blank, a paragraph ends before an empty row, a row without blanks ends
    // its paragraph.
    std::vector<TenjiLine> lines = {L(Br(u8"⠼⠁\r"), kKindPageNumber), L(Br(u8"⠁⠃ ⠉⠙ ")),
                                    L(Br(u8"⠑⠋ ⠛⠓ \r")), L("\r"), L(Br(u8"⠊⠚\r")),
                                    L(Br(u8"⠼⠃\r"), kKindPageNumber), L(Br(u8"⠅⠇\r"))};
    for (int id : {kFormatBse, kFormatNab, kFormatNb}) {
        FormatReadArgs args = LoadArgs(id);
        // The NB form has no header to carry the row count, so the reader must be told the same
        // five rows that the writer uses.
        args.defaultLines = 5;
        FormatWriteResult w = WritePageImage(WriteArgs(id, lines, Geometry(32, 5, true)));
        FormatReadResult r = ReadPageImage(w.bytes, args);
        ASSERT_EQ(r.result, kFmtOk) << id;
        ExpectSoundLines(r.lines);
        std::vector<std::string> expected = Texts(lines);
        // The third form closes a full page with a form feed after its last row.
        if (id == kFormatNb) expected[4] = Br(u8"⠊⠚\f");
        // Must come before the resize below, which would otherwise fill a short result with empty
        // strings.
        ASSERT_GE(r.lines.size(), lines.size()) << id;
        std::vector<std::string> got = Texts(r.lines);
        got.resize(lines.size());
        EXPECT_EQ(got, expected) << id;
        // What follows is the filling of the last page.
        for (std::size_t i = lines.size(); i < r.lines.size(); ++i) EXPECT_EQ(LineBody(r.lines[i]), "") << id;
    }
}

// ---- BES and BET --------------------------------------------------------------

TEST(BesFormat, WritesTheHeaderBlocksAndPageRecords) {
    std::vector<TenjiLine> lines = {L(Br(u8"⠼⠁\r"), kKindPageNumber), L(Br(u8"⠁ ⠿\r"), 0, 3)};
    FormatWriteResult w = WriteBes(WriteArgs(kFormatBes, lines, Geometry(32, 22, true)));
    ASSERT_EQ(w.result, kFmtOk);
    EXPECT_TRUE(w.clearKeptHeader);
    // The width is stored as one more than the cells: 32 cells and 22 lines give "33" and "22"
    // after "E5".
    EXPECT_EQ(w.bytes.substr(0, 34), "%BET400%2024/05/06  E53322     1  ");
    EXPECT_EQ(w.bytes.substr(512, 4), "\xFF\xFF\xFFT");
    EXPECT_EQ(static_cast<BYTE>(w.bytes[1024]), 0xFF);
    // One record: its length, the page start, the page-number line without
    // its end mark, the indented line, then the end of the body.
    std::string record = w.bytes.substr(1025);
    // Cells are 0xA0 plus the dot pattern, so the full cell is 0xDF and the blank 0xA0. 0xF5 and
    // 0xA3 give the indent of 3, 0x0D is the end mark and 0xFE closes each line. The length has
    // its own std::string with a size because it contains a zero byte.
    std::string expected = std::string("\x0D\x00", 2) + "\xFD\xDC\xA1\xFE" + "\xF5\xA3\xA1\xA0\xDF\x0D\xFE" + "\xFF";
    EXPECT_EQ(record, expected);
    // The length counts its own two bytes but not the closing 0xFF: 2 + 4 + 7 = 13, stored low
    // byte first.
    EXPECT_EQ(plat::GetU16(reinterpret_cast<const BYTE*>(record.data())), record.size() - 1);
}

TEST(BesFormat, RoundTripKeepsIndentsPageBreaksAndPageNumberLines) {
    std::vector<TenjiLine> lines = {
        L(Br(u8"⠼⠁\r"), kKindPageNumber), L(Br(u8"⠁⠃ ⠉"), 0, 2), L(Br(u8"⠙\r")), L(Br(u8"⠑\f"), 0, 5),
        L(Br(u8"⠼⠃\r"), kKindPageNumber), L(Br(u8"⠋⠛\r")),
        L(Br(u8"⠼⠉\r"), kKindPageNumber), L(""),  // a final page begun and not used
    };
    for (int id : {kFormatBes, kFormatBet}) {
        FormatWriteResult w = WriteBes(WriteArgs(id, lines, Geometry(30, 4, true)));
        FormatReadResult r = ReadBes(w.bytes, LoadArgs(id));
        ASSERT_EQ(r.result, kFmtOk) << id;
        ExpectSoundLines(r.lines);
        // The unused last page is not written, so its two lines do not come back and the page
        // count below is 2.
        std::vector<std::string> expected = Texts({lines.begin(), lines.end() - 2});
        if (id == kFormatBet) {  // BET writes an indent as blanks
            expected[1] = "  " + expected[1];
            expected[3] = "     " + expected[3];
        }
        EXPECT_EQ(Texts(r.lines), expected) << id;
        // In BET the indent has become part of the text, so the indent field reads back as 0.
        EXPECT_EQ(LineIndent(r.lines[1]), id == kFormatBes ? 2 : 0);
        EXPECT_EQ(LineIndent(r.lines[3]), id == kFormatBes ? 5 : 0);
        EXPECT_EQ(r.format.cellsPerLine, 30);
        EXPECT_EQ(r.format.linesPerPage, 4);
        EXPECT_EQ(r.format.pageCount, 2);
        EXPECT_EQ(r.format.cursorLine, 2);
        // These sizes are also the least a load accepts, as the table of corrupt files shows.
        EXPECT_EQ(r.keptHeader.size(), id == kFormatBes ? 1025u : 513u);
    }
}

// Gives the 1025 bytes that a BES load keeps, ending in 0xFF, so a body can be appended directly.
// "E53322" stands for 32 cells and 22 lines.
std::string BesHead() {
    std::string h(1024, ' ');
    h.replace(0, 26, "%BET400%2024/01/01  E53322");
    return h + "\xFF";
}

TEST(BesFormat, ReadsLongRecordLengthsSkipBlocksAndLineMarks) {
    // A zero length is followed by four bytes of a longer length counted
    // from the zero; 0xFC skips 32 bytes per count; 0xF4 marks the line.
    std::string page = "\xFD\xA1\x0D\xFE\xF4\xA3\xFC" + std::string("\x01\x00", 2) + std::string(32, '\xA1') + "\x0D\xFE";
    // The page is 43 bytes; adding the two zeros and the four length bytes gives 49. Only the
    // lowest length byte is filled in, so the page must stay under 250 bytes.
    std::string body = std::string("\x00\x00", 2) + std::string(1, static_cast<char>(page.size() + 6)) +
                       std::string("\x00\x00\x00", 3) + page + "\xFF";
    FormatReadResult r = ReadBes(BesHead() + body, LoadArgs(kFormatBes));
    ASSERT_EQ(r.result, kFmtOk);
    // The skip block holds 32 bytes that would read as cells. If it were not passed over, the
    // second line would have 32 more of them after its one cell.
    std::vector<std::string> expected = {"#" + Br(u8"⠁\r"), Br(u8"⠃\r")};
    EXPECT_EQ(Texts(r.lines), expected);
    EXPECT_EQ(r.lines[1].attr & kLineMarkBit, kLineMarkBit);
}

TEST(BesFormat, CorruptFilesAreRefusedOrReadWithinBounds) {
    std::string head = BesHead();
    struct Case {
        const char* what;
        int id;
        // 0 loads a document and 1 inserts into one. The least size differs: a load needs the
        // whole kept header, an insert only 256 bytes.
        int mode;
        std::string file;
        int result;
    } cases[] = {
        {"BES load shorter than the kept header", kFormatBes, 0, head.substr(0, 1024), kFmtBadHeader},
        {"BET load shorter than the kept header", kFormatBet, 0, head.substr(0, 512), kFmtBadHeader},
        {"insert of less than a block", kFormatBes, 1, head.substr(0, 255), kFmtBadHeader},
        {"insert of a bare block", kFormatBes, 1, head.substr(0, 256), kFmtOk},
        {"record length of one", kFormatBes, 0, head + std::string("\x01\x00\xA1\xFE", 4), kFmtOk},
        {"record longer than the file", kFormatBes, 0, head + std::string("\xFF\xFF\xFD\xA1\xFE", 5), kFmtOk},
        {"long length shorter than itself", kFormatBes, 0, head + std::string("\x00\x00\x03\x00\x00\x00\xA1", 7), kFmtOk},
        {"skip count past the end", kFormatBes, 0, head + std::string("\x08\x00\xFD\xFC\xFF\xFF\xA1\xFE", 8), kFmtOk},
        {"indent code at the end", kFormatBet, 0, head.substr(0, 513) + "\xFD\xA1\xF5", kFmtOk},
        {"long line", kFormatBet, 0, head.substr(0, 513) + std::string(500, '\xC5') + "\xFE", kFmtOk},
        {"huge geometry", kFormatBet, 0, std::string("%BET400%2024/01/01  E59999999") + std::string(600, '\xA1'), kFmtOk},
    };
    for (const Case& c : cases) {
        FormatReadArgs args = LoadArgs(c.id);
        args.mode = c.mode;
        FormatReadResult r = ReadBes(c.file, args);
        // Damage behind a complete header is no error: a record length too small to cover itself,
        // or one that runs past the file, still gives kFmtOk.
        EXPECT_EQ(r.result, c.result) << c.what;
        ExpectSoundLines(r.lines);
        EXPECT_LE(r.format.cellsPerLine, 45) << c.what;
        EXPECT_LE(r.format.linesPerPage, 64) << c.what;
    }
}

TEST(BesFormat, WriterReusesTheKeptHeader) {
    std::string kept = BesHead();
    // Offset 100 lies outside the date and geometry fields, which the writer fills in anew.
    kept.replace(100, 5, "kept!");
    FormatWriteArgs args = WriteArgs(kFormatBes, {L(Br(u8"⠁\r"))}, Geometry(20, 10, false));
    args.keptHeader = kept;
    FormatWriteResult w = WriteBes(args);
    EXPECT_EQ(w.bytes.substr(100, 5), "kept!");
    // 20 cells are stored as 21, followed by 10 lines; the "33" and "22" of the kept header are
    // gone.
    EXPECT_EQ(w.bytes.substr(20, 6), "E52110");
    EXPECT_EQ(w.bytes.substr(8, 10), "2024/05/06");
}

}  // namespace
