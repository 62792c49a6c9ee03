#include <gtest/gtest.h>

#include "editor/doc/device_cell.h"
#include "editor/doc/tests/fmt_test_util.h"
#include "platform/core/bytes.h"

namespace {

TEST(DocFormatIds, ExtensionsChooseTheFormat) {
    struct Case {
        const char* path;
        int id;
    } cases[] = {
        {"a.kq", kFormatKq},      {"a.KQ2", kFormatKq2},    {"dir/a.Kq2", kFormatKq2}, {"a.kq1", kFormatKq1},
        {"a.bse", kFormatBse},    {"a.BES", kFormatBes},    {"a.bet", kFormatBet},     {"a.nab", kFormatNab},
        {"a.nb", kFormatNb},      {"a.txn", kFormatTxn},    {"a.kan", kFormatKan},     {"a.blt", kFormatBlt},
        {"a.blf", kFormatBlf},    {"a.bmt", kFormatBmt},    {"a.kq2x", -1},         {"a", -1},
        {"dir.kq/file", -1},   {"a.", -1},            {"a.txt", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(DocFormatOfPath(c.path), c.id) << c.path;
}

// ---- NABCC text --------------------------------------------------------------

TEST(NabccTextFormat, ReadsMarksLinesAndPages) {
    std::string file = "ab\n $c cd\r $jr ef $p gh $f ij";
    FormatReadArgs args = LoadArgs(kFormatBlt, Geometry(32, 22, true));
    args.makePageLine = [](TenjiLine& line, int page) { line = LineOf(std::string(1, '0' + page) + "\r"); };
    FormatReadResult r = ReadNabccText(file, args);
    ExpectSoundLines(r.lines);
    // The marks lay the line out as the alignment commands do: centred with
    // half the free cells rounded down to even (14 of 29), right-aligned so
    // that the cells end in the last cell.
    std::vector<std::string> expected = {"#1\r", Br(u8"⠁⠃\r"), std::string(14, ' ') + Br(u8"⠉⠙\r"),
                                         std::string(30, ' ') + Br(u8"⠑⠋\r"), Br(u8"⠛⠓\f"), "#2\r", Br(u8"⠊⠚")};
    EXPECT_EQ(Texts(r.lines), expected);
    EXPECT_EQ(r.lines[2].flags & kAlignMask, 2);  // centred
    EXPECT_EQ(r.lines[3].flags & kAlignMask, 1);  // right
    EXPECT_EQ(r.lines[4].flags & kAlignMask, 0);

    // TXN takes only the line feed as a line end; a CR is no character. BLT
    // and BLF end a line at a CR too, and a CR LF pair is one line end there.
    for (int id : {kFormatTxn, kFormatBlt, kFormatBlf}) {
        r = ReadNabccText("ab\r\ncd\r\ref\n\ngh", LoadArgs(id, Geometry(32, 22, false)));
        expected = {Br(u8"⠁⠃\r"), Br(u8"⠉⠙\r"), "\r", Br(u8"⠑⠋\r"), "\r", Br(u8"⠛⠓")};
        if (id == kFormatTxn) expected = {Br(u8"⠁⠃\r"), Br(u8"⠉⠙⠑⠋\r"), "\r", Br(u8"⠛⠓")};
        EXPECT_EQ(Texts(r.lines), expected) << id;
    }
}

TEST(NabccTextFormat, AlignmentMarksPadTheLineTheyEnd) {
    struct Case {
        const char* what;
        int cells;
        std::string file;
        std::string line;  // the aligned line read
    } cases[] = {
        {"centre with 11 free cells", 15, " $c abc\n", std::string(4, ' ') + Br(u8"⠁⠃⠉\r")},
        {"centre with even free cells", 12, " $c ab\n", std::string(4, ' ') + Br(u8"⠁⠃\r")},
        {"right", 32, " $jr ab\n", std::string(30, ' ') + Br(u8"⠁⠃\r")},
        {"right without end mark", 10, " $jr ab", std::string(8, ' ') + Br(u8"⠁⠃")},
        {"leading blanks replaced", 10, " $jr    ab\n", std::string(8, ' ') + Br(u8"⠁⠃\r")},
        {"full line gets no blanks", 4, " $c abcd\n", Br(u8"⠁⠃⠉⠙\r")},
        {"only the wrapped last piece", 6, " $jr abc de f\n", std::string(5, ' ') + Br(u8"⠋\r")},
    };
    for (const Case& c : cases) {
        FormatReadResult r = ReadNabccText(c.file, LoadArgs(kFormatBlf, Geometry(c.cells, 22, false)));
        ExpectSoundLines(r.lines);
        ASSERT_FALSE(r.lines.empty()) << c.what;
        EXPECT_EQ(LineText(r.lines.back()), c.line) << c.what;
        EXPECT_NE(r.lines.back().flags & kAlignMask, 0) << c.what;
        if (r.lines.size() > 1) {
            EXPECT_EQ(r.lines.front().flags & kAlignMask, 0) << c.what;
        }
    }
}

TEST(NabccTextFormat, WrapsAtTheLastBlankAndKeepsABlankJustPastTheEnd) {
    FormatReadResult r = ReadNabccText("abc de fgh ijklmnopq\n", LoadArgs(kFormatTxn, Geometry(6, 22, false)));
    ExpectSoundLines(r.lines);
    // "abc de" fills the line; its blank stays; a word longer than a line is cut.
    std::vector<std::string> expected = {Br(u8"⠁⠃⠉ ⠙⠑ "), Br(u8"⠋⠛⠓ "), Br(u8"⠊⠚⠅⠇⠍⠝"), Br(u8"⠕⠏⠟\r")};
    EXPECT_EQ(Texts(r.lines), expected);
}

TEST(NabccTextFormat, CorruptTextIsReadWithinBounds) {
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"binary", std::string("\x00\x01\xFF\x80\x0C\x0C\x0A", 7)},
        {"one long word", std::string(5000, 'A')},
        {"blanks only", std::string(300, ' ')},
        {"marks cut at the end", "ab $j"},
        {"marks back to back", " $c  $jr  $p  $f  $l "},
    };
    for (const Case& c : cases) {
        FormatReadResult r = ReadNabccText(c.file, LoadArgs(kFormatBlf, Geometry(45, 3, true)));
        EXPECT_EQ(r.result, kFmtOk) << c.what;
        ExpectSoundLines(r.lines);
    }
}

TEST(NabccTextFormat, WritersOfEachFlavour) {
    // An aligned line keeps its indent; BLF drops only the blanks that the
    // alignment put before the text.
    std::vector<TenjiLine> lines = {L(Br(u8"⠼⠁\r"), kKindPageNumber), L(Br(u8"⠁⠃ ")), L(Br(u8"⠉\r"), 0, 1),
                                    L(Br(u8"  ⠙\r"), 2), L(Br(u8"⠑\f"), 1), L(Br(u8"   ⠋\r"), 1, 2)};
    struct Case {
        int id;
        std::string text;
    } cases[] = {
        {kFormatTxn, "AB  C\r\n  D\r\nE\f     F\r\n"},
        {kFormatBlt, "ab  c\r  d\re\f     f\r"},
        {kFormatBlf, "ab  c $p  $c d $p  $jr e\f $jr   f $p "},
    };
    for (const Case& c : cases) EXPECT_EQ(WriteText(WriteArgs(c.id, lines)).bytes, c.text) << c.id;
}

// BRL, the converter's NABCC output, is one text line per braille line: a
// line the text runs on from ends all the same, and the last line of a page
// (by its page break or by the page's line count) ends with a form feed
// instead. TXN keeps its paragraphs whole.
TEST(NabccTextFormat, BrlWritesEveryBrailleLineOnALineOfItsOwn) {
    // Four lines a page: page 1 ends by its count, page 2 by its break.
    std::vector<TenjiLine> lines = {L(Br(u8"⠼⠁\r"), kKindPageNumber), L(Br(u8"⠁⠃ ")), L(Br(u8"⠉\r")),
                                    L(Br(u8"⠙"), 0, 2),
                                    L(Br(u8"⠼⠃\r"), kKindPageNumber), L(Br(u8"⠑\f")),
                                    L(Br(u8"⠼⠉\r"), kKindPageNumber), L(Br(u8"⠋"), 0, 3)};
    const PageFormatBlock format = Geometry(32, 4, true);
    EXPECT_EQ(WriteText(WriteArgs(kFormatBrl, lines, format)).bytes, "AB \r\nC\r\n  D\fE\f   F\r\n");
    EXPECT_EQ(WriteText(WriteArgs(kFormatTxn, lines, format)).bytes, "AB C\r\n  DE\f   F");
    // The empty line after the last line end is where typing would go on.
    lines = {L(Br(u8"⠁\r")), L("")};
    EXPECT_EQ(WriteText(WriteArgs(kFormatBrl, lines, format)).bytes, "A\r\n");
}

TEST(NabccTextFormat, RoundTripsThroughEachFlavour) {
    // The centred line stands as the centring command leaves it.
    std::vector<TenjiLine> lines = {L(Br(u8"⠁⠃ ⠉⠙\r")), L(std::string(14, ' ') + Br(u8"⠑⠋\r"), 2),
                                    L(Br(u8"⠛\f")), L(Br(u8"⠓⠊ ⠚"))};
    for (int id : {kFormatTxn, kFormatBlt, kFormatBlf}) {
        FormatReadResult r = ReadNabccText(WriteText(WriteArgs(id, lines)).bytes,
                                           LoadArgs(id, Geometry(32, 22, false)));
        std::vector<std::string> expected = Texts(lines);
        EXPECT_EQ(Texts(r.lines), expected) << id;
        // Only the marks of BLF carry the alignment.
        EXPECT_EQ(r.lines[1].flags & kAlignMask, id == kFormatBlf ? 2 : 0) << id;
    }
}

// ---- Kana text ---------------------------------------------------------------------

TEST(KanaTextFormat, PacksVoicedKanaWithASmallKana) {
    struct Case {
        const char* text;
        std::string stored;
    } cases[] = {
        {"ｽﾞｨ", "\x16\xA8"},        {"ｸﾞｧ", "\x17\xA7"},   {"ｸﾞｩ", "\xB8\xDE\xA9"}, {"ｳﾞｭ", "\x18\xAD"},
        {"ｼﾞｪ", "\x1A\xAA"},        {"ﾃﾞｭ", "\x1C\xAD"},   {"ﾄﾞｩ", "\x1D\xA9"},    {"ﾋﾟｮ", "\x1F\xAE"},
        {"ｽﾞｧ", "\xBD\xDE\xA7"},    {"ヴュ", "\x18\xAD"},  {"じゃ", "\x1A\xAC"},
    };
    for (const Case& c : cases) {
        FormatReadResult r = ReadKanaText(c.text, LoadArgs(kFormatKan, Geometry(32, 22, false)));
        ASSERT_EQ(r.lines.size(), 1u) << c.text;
        EXPECT_EQ(LineText(r.lines[0]), c.stored) << c.text;
    }
}

TEST(KanaTextFormat, FullWidthTextBecomesHalfWidthAndFollowsTabsAndLines) {
    PageFormatBlock f = Geometry(32, 22, false);
    f.SetTabStop(9, true);
    std::string file = "ガッコウ\x09Ａ１\x09ｱ\r\n漢\x0C\r\nｱ";
    FormatReadResult r = ReadKanaText(file, LoadArgs(kFormatKan, f));
    ExpectSoundLines(r.lines);
    // The first tab moves from cell 6 to the stop at cell 9; the second finds
    // no stop left on the line. A line end (CR LF) right after a form feed gives no
    // line of its own; a character without a half-width form is a blank.
    std::vector<std::string> expected = {"ｶﾞｯｺｳ   A1ｱ\r", " \f", "ｱ"};
    EXPECT_EQ(Texts(r.lines), expected);

    // An insert ends its last piece with a line end.
    FormatReadArgs insert = LoadArgs(kFormatKan, f);
    insert.mode = 1;
    EXPECT_EQ(LineText(ReadKanaText("ｱｲ", insert).lines.back()), "ｱｲ\r");
}

TEST(KanaTextFormat, TypedCharacterRulesSeeEveryCharacter) {
    FormatReadArgs args = LoadArgs(kFormatKan, Geometry(32, 22, false));
    args.typedChar = [](std::string& line, BYTE c) {
        if (c >= '0' && c <= '9') line += '#';
        line += static_cast<char>(c);
    };
    EXPECT_EQ(LineText(ReadKanaText("ｱ1", args).lines[0]), "ｱ#1");
}

TEST(KanaTextFormat, WriterGivesTheTextAndLeavesCellsOut) {
    std::vector<TenjiLine> lines = {L(Br(u8"⠼⠁\r"), kKindPageNumber), L("\x16\xA8 \xE6\x81\xF4ｱ\r", 0, 1),
                                    L("\x1F\xAC\f")};
    EXPECT_EQ(WriteText(WriteArgs(kFormatKan, lines)).bytes, " ｽﾞｨ \"\"ｱ\r\nﾋﾟｬ\f");
}

TEST(KanaTextFormat, CorruptTextIsReadWithinBounds) {
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"lead byte at the end", "ｱ\x82"},
        {"invalid pairs", "\x81\x20\xFC\xFC\x85\x40\xEF\xFF"},
        {"controls", std::string("\x00\x01\x09\x09\x0B\x7F\xFF", 7)},
        {"long run", std::string(3000, '\xB1')},
        {"tabs only", std::string(200, '\x09')},
    };
    for (const Case& c : cases) {
        PageFormatBlock f = Geometry(10, 3, true);
        for (int cell = 1; cell <= 80; cell += 3) f.SetTabStop(cell, true);
        FormatReadResult r = ReadKanaText(c.file, LoadArgs(kFormatKan, f));
        EXPECT_EQ(r.result, kFmtOk) << c.what;
        ExpectSoundLines(r.lines);
    }
}

// ---- Note-taker format --------------------------------------------------------------

TEST(BmFormat, WritesHeaderRecordsAndPageNumberRecords) {
    std::vector<TenjiLine> lines = {
        L(Br(u8"⠼⠁   ⠁\r"), kKindPageNumber), L(Br(u8"⠁⠃ "), kHeadingBit), L(Br(u8"⠉\r")),
        L(Br(u8"⠙\f")), L(Br(u8"⠼⠃\r"), kKindPageNumber), L(Br(u8"⠑\r"), kHeadingBit),
        L(Br(u8"⠼⠉\r"), kKindPageNumber), L(""),
    };
    FormatWriteArgs args = WriteArgs(kFormatBmt, lines, Geometry(30, 20, true));
    args.path = "/docs/ab.bmt";
    args.kana = [](std::string_view text, bool) {
        if (text == "ab") return Br(u8"⠁⠃");
        return CellsOnly(text, false);
    };
    FormatWriteResult w = WriteBm(args);
    ASSERT_EQ(w.result, kFmtOk);
    const BYTE* h = reinterpret_cast<const BYTE*>(w.bytes.data());
    EXPECT_EQ(h[0], 1);
    EXPECT_EQ(h[1], 2);
    EXPECT_EQ(h[2], 0x10);  // dot 1 as a note-taker cell
    EXPECT_EQ(h[3], 0x30);
    EXPECT_EQ(h[4], 0);
    const BYTE time[] = {9, 0, 8, 0, 7, 0, 6, 0, 5, 0, 4, 2, 0, 0, 1};
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h + 67), 15), std::string(reinterpret_cast<const char*>(time), 15));
    EXPECT_EQ(h[82], 20);
    EXPECT_EQ(h[83], 30);
    EXPECT_EQ(h[84], 1);
    EXPECT_EQ(plat::GetU16(h + 90), 5);   // three paragraphs, two page numbers
    EXPECT_EQ(plat::GetU16(h + 92), 2);
    // Paragraphs: attribute (page break before, heading), cells, 0.
    std::string body = w.bytes.substr(128);
    std::string expected = std::string("\x02\x10\x30\x80\x11\x00", 6) + std::string("\x00\x13\x00", 3) +
                           std::string("\x03\x12\x00", 3) +
                           // page numbers: the third blank in a row is left out
                           std::string("\x80\x47\x10\x80\x80\x10\x00", 7) + std::string("\x80\x47\x30\x00", 4);
    EXPECT_EQ(body, expected);
    EXPECT_EQ(plat::GetU32(h + 86), 4u + 1 + 1 + 5 + 2);
}

TEST(BmFormat, RoundTripKeepsHeadingsPageBreaksAndPageNumbers) {
    std::vector<TenjiLine> lines = {
        L(Br(u8"⠼⠁\r"), kKindPageNumber), L(Br(u8"⠁⠃\r"), kHeadingBit), L(Br(u8"⠉⠙ ⠑⠋ ")),
        L(Br(u8"⠛\f")), L(Br(u8"⠼⠃\r"), kKindPageNumber), L(Br(u8"⠓\r")), L(Br(u8"⠊"))};
    FormatWriteResult w = WriteBm(WriteArgs(kFormatBmt, lines, Geometry(6, 20, true)));
    FormatReadResult r = ReadBm(w.bytes, LoadArgs(kFormatBmt));
    ASSERT_EQ(r.result, kFmtOk);
    ExpectSoundLines(r.lines);
    EXPECT_EQ(Texts(r.lines), Texts(lines));
    EXPECT_EQ(r.lines[1].flags & kHeadingBit, kHeadingBit);
    EXPECT_EQ(r.lines[2].flags & kHeadingBit, 0);
    EXPECT_EQ(r.format.cellsPerLine, 6);
    EXPECT_EQ(r.format.linesPerPage, 20);
    EXPECT_EQ(r.keptHeader.size(), 128u);

    // Written again over its own header, the title and geometry stay as read.
    FormatWriteArgs again = WriteArgs(kFormatBmt, r.lines, Geometry(32, 22, false));
    std::string kept = r.keptHeader;
    kept[10] = '\x77';
    again.keptHeader = kept;
    FormatWriteResult w2 = WriteBm(again);
    EXPECT_EQ(w2.bytes[10], '\x77');
    EXPECT_EQ(w2.bytes[82], 20);
    EXPECT_EQ(w2.bytes[84], 0);
}

TEST(BmFormat, FoldLinesAreTextAndNoPageNumbers) {
    const std::string fold(6, '\x92');
    std::vector<TenjiLine> lines = {
        L(Br(u8"⠼⠁\r"), kKindPageNumber), L(Br(u8"⠁\r")), L(fold + "\r", kKindPageNumber | kFoldMarker),
        L(Br(u8"⠃\f")), L(Br(u8"⠼⠃\r"), kKindPageNumber), L(Br(u8"⠉"))};
    FormatWriteResult w = WriteBm(WriteArgs(kFormatBmt, lines, Geometry(6, 4, true)));
    ASSERT_EQ(w.result, kFmtOk);
    const BYTE* h = reinterpret_cast<const BYTE*>(w.bytes.data());
    EXPECT_EQ(plat::GetU16(h + 92), 2);  // the page count
    EXPECT_EQ(plat::GetU16(h + 90), 6);  // four paragraphs, two page numbers
    FormatReadResult r = ReadBm(w.bytes, LoadArgs(kFormatBmt));
    ASSERT_EQ(r.result, kFmtOk);
    std::vector<std::string> expected = {"#" + Br(u8"⠼⠁\r"), Br(u8"⠁\r"), fold + "\r", Br(u8"⠃\f"),
                                         "#" + Br(u8"⠼⠃\r"), Br(u8"⠉")};
    EXPECT_EQ(Texts(r.lines), expected);
}

TEST(BmFormat, TheRecordLimitWritesNothingAndSaysWhy) {
    std::vector<TenjiLine> lines(7999, L(Br(u8"⠁\r")));
    FormatWriteResult w = WriteBm(WriteArgs(kFormatBmt, lines));
    EXPECT_EQ(w.result, kFmtOk);
    EXPECT_EQ(plat::GetU16(reinterpret_cast<const BYTE*>(w.bytes.data()) + 90), 7999);
    lines.push_back(L(Br(u8"⠃")));
    w = WriteBm(WriteArgs(kFormatBmt, lines));
    EXPECT_EQ(w.result, kFmtLimit);
    EXPECT_TRUE(w.bytes.empty());
    EXPECT_FALSE(w.reason.empty());
    EXPECT_FALSE(w.clearKeptHeader);
}

TEST(BmFormat, LongParagraphsAreSplitIntoRecords) {
    std::vector<TenjiLine> lines(30, L(std::string(40, '\x81')));
    lines.push_back(L(Br(u8"⠃\r")));
    FormatWriteResult w = WriteBm(WriteArgs(kFormatBmt, lines, Geometry(40, 22, false)));
    std::string body = w.bytes.substr(128);
    // 25 lines fill 1000 cells; the 26th would pass 1024 and opens a record.
    EXPECT_EQ(body.find('\0', 1), 1u + 1000u);
    EXPECT_EQ(plat::GetU16(reinterpret_cast<const BYTE*>(w.bytes.data()) + 90), 2);
}

TEST(BmFormat, CorruptFilesAreRefusedOrReadWithinBounds) {
    std::string head(128, '\0');
    head[82] = 20;
    head[83] = 30;
    struct Case {
        const char* what;
        std::string file;
        int result;
    } cases[] = {
        {"empty", "", kFmtBadHeader},
        {"short header", head.substr(0, 127), kFmtBadHeader},
        {"header only", head, kFmtOk},
        {"bytes with no dots of a cell", head + std::string("\x00\x08\x88\x10\xFF\x80\x00", 7), kFmtOk},
        {"record without terminator", head + "\x01" + std::string(3000, '\x10'), kFmtOk},
        {"only page-number records", head + std::string("\x80\x10\x00\x80\x00\x80", 6), kFmtOk},
        {"zero geometry", std::string(128, '\0') + std::string("\x00\x10\x10\x00", 4), kFmtOk},
        {"huge geometry", std::string(82, '\0') + "\xFF\xFF" + std::string(44, '\xFF') + "\x02\x10", kFmtOk},
    };
    for (const Case& c : cases) {
        FormatReadResult r = ReadBm(c.file, LoadArgs(kFormatBmt));
        EXPECT_EQ(r.result, c.result) << c.what;
        ExpectSoundLines(r.lines);
        EXPECT_LE(r.format.cellsPerLine, 45) << c.what;
        EXPECT_LE(r.format.linesPerPage, 64) << c.what;
    }
    // Bytes with bit 3 or bit 7 set are no cells and are skipped.
    FormatReadResult r = ReadBm(head + std::string("\x00\x08\x88\x10\xFF\x80\x00", 7), LoadArgs(kFormatBmt));
    std::string cells = Br(u8"⠁ ");
    EXPECT_EQ(LineText(r.lines[1]), cells);
}

}  // namespace
