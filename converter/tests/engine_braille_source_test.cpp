// Desk tests of the engine's braille sources: braille documents and braille
// text into other braille formats (with the conditions' page range and layout)
// and into kana and kanji-kana text; the eight-dot note-taker file and back.
#include "converter/lom_formats.h"
#include "converter/tests/engine_fixture.h"

namespace lom_test {
namespace {

// ⠐⠡⠂⠪⠒⠋⠀⠃⠩⠲ がっこーえ いく。 and ⠁⠃⠉ あいう.
const std::string kSchool = Cells(u8"⠐⠡⠂⠪⠒⠋⠀⠃⠩⠲");
const std::string kAiu = Cells(u8"⠁⠃⠉");
const std::string kAi = Cells(u8"⠁⠃");
const std::string kUeo = Cells(u8"⠉⠋⠊");
const std::string kE = Cells(u8"⠋");
const std::string kO = Cells(u8"⠊");
// ⠐⠡⠂⠪⠒⠋⠀ and ⠃⠩⠲: the first paragraph broken after its first word.
const std::string kSchoolFirst = Cells(u8"⠐⠡⠂⠪⠒⠋⠀");
const std::string kSchoolSecond = Cells(u8"⠃⠩⠲");
// ⠼⠛ 7 and ⠼⠓ 8 in braille digits.
const std::string kSeven = Cells(u8"⠼⠛");
const std::string kEight = Cells(u8"⠼⠓");

std::string Strip(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != 0x0D && c != 0x0C) out += c;
    return out;
}

TEST_F(EngineDesk, ABrailleDocumentBecomesKanaTextParagraphByParagraph) {
    InstallDurvin();
    const std::string source = Path("in.kq");
    // A paragraph over two lines (the first without a line end), a page
    // break, and the second page's paragraph.
    ASSERT_TRUE(MakeDocument(source, {kAi, kUeo + "\r", kSchool + "\f", kAiu + "\r"}, -1));
    struct Case {
        int form;
        const char8_t* want;
    };
    // Page-number lines give no text; the page end stays as a form feed; the
    // blank between words stays half-width with half-width alphanumerics.
    const Case cases[] = {
        {3, u8"ｱｲｳｴｵ\nｶﾞｯｺｰｴ ｲｸ｡\f\nｱｲｳ\n"},
        {5, u8"あいうえお\nがっこーえ いく。\f\nあいう\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        lom::ConversionConditions r;
        r.CharForm() = c.form;
        ASSERT_EQ(Run(1, source, 7, Path("out.kan"), r), 1) << Utf8OfSjis(error_);
        EXPECT_EQ(Utf8OfSjis(ReadBytes(Path("out.kan"))), reinterpret_cast<const char*>(c.want));
    }
    EXPECT_TRUE(WorkFilesLeft().empty());
}

TEST_F(EngineDesk, ABrailleDocumentBecomesKanjiTextThroughTheInputMethod) {
    InstallDurvin();
    const std::string source = Path("in.kq");
    ASSERT_TRUE(MakeDocument(source, {kSchool + "\r"}, -1));
    lom::ConversionConditions r;
    r.BrailleKind() = 0;  // kana braille: read into kana, then into kanji
    if (!Run(1, source, 0, Path("out.txt"), r)) {
        GTEST_SKIP() << "no input method converts here: " << Utf8OfSjis(error_);
    }
    const std::string text = Utf8OfSjis(ReadBytes(Path("out.txt")));
    EXPECT_EQ(text.rfind(reinterpret_cast<const char*>(u8"学校へ"), 0), 0u) << text;
}

TEST_F(EngineDesk, ABrailleDocumentBecomesOtherBrailleFormats) {
    const std::string source = Path("in.kq");
    ASSERT_TRUE(MakeDocument(source, {kSchool + "\r", kAiu + "\r"}, -1));
    // Braille text: NABCC lines, no page-number lines.
    ASSERT_EQ(Run(1, source, 8, Path("out.brl"), lom::ConversionConditions{}), 1)
        << Utf8OfSjis(error_);
    EXPECT_EQ(ReadBytes(Path("out.brl")), "\"*1[3F B%4\r\nABC\r\n");
    // A braille document in the conditions' layout: 8 cells a line breaks
    // the first paragraph (10 cells) after its first word.
    lom::ConversionConditions r = Layout(8, 18, 1);
    const std::string kq2 = Path("in.kq2");
    ASSERT_TRUE(MakeDocument(kq2, {kSchool + "\r", kAiu + "\r"}, 1));
    ASSERT_EQ(Run(2, kq2, 1, Path("out.kq"), r), 1) << Utf8OfSjis(error_);
    int cells = 0;
    const std::vector<std::string> text = TextLines(LoadDocument(Path("out.kq"), -1, &cells));
    EXPECT_EQ(cells, 8);
    ASSERT_EQ(text.size(), 3u);
    EXPECT_EQ(Hex(Strip(text[0])), Hex(kSchoolFirst));
    EXPECT_EQ(Hex(Strip(text[1])), Hex(kSchoolSecond));
    EXPECT_EQ(Hex(Strip(text[2])), Hex(kAiu));
    // The formatted NABCC output: a 512-byte header ending in the page count,
    // cells and lines, then the page's NABCC lines.
    ASSERT_EQ(Run(1, source, 9, Path("out.brf"), r), 1) << Utf8OfSjis(error_);
    const std::string brf = ReadBytes(Path("out.brf"));
    ASSERT_GT(brf.size(), 514u);
    EXPECT_EQ(brf.substr(504, 8), "00010818");
}

TEST_F(EngineDesk, ThePageRangeCutsTheDocumentDown) {
    const std::string source = Path("pages.kq");
    // Three pages of one line each, ⠁, ⠋ and ⠊ (え, お), page breaks between.
    ASSERT_TRUE(MakeDocument(source, {kAiu + "\f", kE + "\f", kO + "\r"}, -1));
    struct Case {
        int first, last;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {2, 0, {kE, kO}},  // from page 2 to the end
        {0, 1, {kAiu}},    // up to page 1
        {2, 2, {kE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first * 10 + c.last);
        lom::ConversionConditions r = Layout();
        r.firstPage = c.first;
        r.lastPage = c.last;
        ASSERT_EQ(Run(1, source, 8, Path("range.brl"), r), 1) << Utf8OfSjis(error_);
        const std::vector<std::string> text = TextLines(LoadDocument(Path("range.brl"), 8));
        std::vector<std::string> got;
        for (const std::string& t : text) got.push_back(Hex(Strip(t)));
        std::vector<std::string> want;
        for (const std::string& t : c.want) want.push_back(Hex(t));
        EXPECT_EQ(got, want);
    }
    lom::ConversionConditions r = Layout();
    r.firstPage = 5;
    EXPECT_EQ(Run(1, source, 8, Path("range.brl"), r), 0);
    EXPECT_EQ(error_, source + "の先頭頁が見つかりません。");
}

TEST_F(EngineDesk, SeveralDocumentsKeepTheirOwnLayout) {
    const std::string source = Path("keep.kq");
    ASSERT_TRUE(MakeDocument(source, {kSchool + "\r"}, -1, 32, 22, 1));
    // The conditions ask for 10 cells; a run of several files applies none.
    ASSERT_EQ(Run(1, source, 5, Path("keep.bse"), Layout(10, 18, 1), 1), 1) << Utf8OfSjis(error_);
    int cells = 0, lines = 0;
    LoadDocument(Path("keep.bse"), -1, &cells, &lines);
    EXPECT_EQ(cells, 32);
    EXPECT_EQ(lines, 22);
}

// NABCC and formatted NABCC files are sources too: the document core reads
// them as NABCC text and as NABCC pages.
TEST_F(EngineDesk, NabccSourcesAreRead) {
    const std::string brl = Path("in.brl");
    WriteBytes(brl, "\"*1[3F B%4\r\nABC\r\n");
    ASSERT_EQ(Run(8, brl, 1, Path("from-brl.kq"), Layout(32, 18, 1)), 1) << Utf8OfSjis(error_);
    std::vector<std::string> text = TextLines(LoadDocument(Path("from-brl.kq")));
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(Hex(text[0]), Hex(kSchool + "\r"));
    EXPECT_EQ(Hex(text[1]), Hex(kAiu + "\r"));

    InstallDurvin();
    const std::string brf = Path("in.brf");
    // Two pages of two rows; without page numbers the first row of a page is
    // text like the others. A full page needs no form feed.
    WriteBytes(brf, "ABC\r\nF\r\n\fB\r\n");
    lom::ConversionConditions r;
    r.SourceCells() = 32;
    r.SourceLines() = 2;
    r.SourcePageNumbers() = 0;
    r.CharForm() = 3;
    ASSERT_EQ(Run(9, brf, 7, Path("from-brf.kan"), r), 1) << Utf8OfSjis(error_);
    // The page reader's last line carries no end mark.
    EXPECT_EQ(Utf8OfSjis(ReadBytes(Path("from-brf.kan"))),
              reinterpret_cast<const char*>(u8"ｱｲｳ\nｴ\nｲ"));
}

// A formatted NABCC file the converter wrote starts with its 512-byte
// header (blanks, then the page count, cells and lines, CR LF); read back,
// the header is the file's layout and none of it becomes text.
TEST_F(EngineDesk, AFormattedNabccFileWithItsHeaderReadsBack) {
    const std::string kana = Path("in.kan");
    WriteBytes(kana, "\xB1\xB2\xB3\r\n\xB4\r\n");  // ｱｲｳ, ｴ
    // 20 cells and 4 lines a page, with page numbers.
    ASSERT_EQ(Run(7, kana, 9, Path("mid.brf"), Layout(20, 4, 1)), 1) << Utf8OfSjis(error_);
    const std::string brf = ReadBytes(Path("mid.brf"));
    ASSERT_GT(brf.size(), 514u);
    ASSERT_EQ(brf.substr(504, 10), "00012004\r\n");
    // The source layout the conditions give is not the file's: the header's wins.
    lom::ConversionConditions r = Layout(32, 18, 1);
    r.SourceCells() = 32;
    r.SourceLines() = 18;
    r.SourcePageNumbers() = 1;
    ASSERT_EQ(Run(9, Path("mid.brf"), 1, Path("back.kq"), r), 1) << Utf8OfSjis(error_);
    std::vector<std::string> got;
    for (const std::string& t : TextLines(LoadDocument(Path("back.kq")))) got.push_back(Hex(Strip(t)));
    EXPECT_EQ(got, (std::vector<std::string>{Hex(kAiu), Hex(kE)}));
    // A file whose first bytes only look like such a header in part is read
    // as it stands: rows of NABCC before the digits make it no header.
    std::string lookalike = "ABC\r\n" + std::string(498, ' ') + "00010818\r\nF\r\n";
    WriteBytes(Path("look.brf"), lookalike);
    r = Layout(32, 64, 0);
    r.SourceCells() = 32;
    r.SourceLines() = 64;
    r.SourcePageNumbers() = 0;
    ASSERT_EQ(Run(9, Path("look.brf"), 1, Path("look.kq"), r), 1) << Utf8OfSjis(error_);
    const std::vector<std::string> look = TextLines(LoadDocument(Path("look.kq")));
    ASSERT_FALSE(look.empty());
    EXPECT_EQ(Hex(Strip(look[0])), Hex(kAiu)) << "the first row is text";
}

TEST_F(EngineDesk, BrailleTextBecomesADocumentNumberedFromTheFirstPage) {
    const std::string source = Path("in.brl");
    WriteBytes(source, "ABC\r\n\fF\r\n");
    lom::ConversionConditions r = Layout(32, 18, 1);
    r.FirstPageNumber() = 7;
    ASSERT_EQ(Run(8, source, 1, Path("numbered.kq"), r), 1) << Utf8OfSjis(error_);
    const auto doc = LoadDocument(Path("numbered.kq"));
    std::vector<std::string> numbers;
    for (const auto& l : doc)
        if ((l.flags & 0xE0) == 0x40)
            numbers.push_back(Hex(l.text.substr(l.text.size() >= 3 ? l.text.size() - 3 : 0)));
    // 7 and 8 at the end of the page-number lines, in braille digits.
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers[0], Hex(kSeven + "\r"));
    EXPECT_EQ(numbers[1], Hex(kEight + "\r"));
}

// The native formats shown as kana number their pages in plain digits: the
// first page number holds there too, only the digits differ.
TEST_F(EngineDesk, KanaShownDocumentsAreNumberedFromTheFirstPageInPlainDigits) {
    // ｱ, a page break, ｲ: as kana text, and as kanji-kana text read as the same kana.
    WriteBytes(Path("pages.kan"), "\xB1\r\n\f\xB2\r\n");
    WriteBytes(Path("pages.txt"), Utf16File(u8"あ\r\n\fい\r\n"));
    struct Case {
        int from;
        int to;
        const char* name;
        int form;
        std::vector<std::string> want;  // the ends of the page-number lines
    };
    // The number sign ⠼ (FC), then the number: 5 and 6 as text, or as the
    // braille digits ⠑ (91) and ⠋ (8B).
    const std::vector<std::string> plain = {"FC 35 0D", "FC 36 0D"};
    const std::vector<std::string> braille = {"FC 91 0D", "FC 8B 0D"};
    const Case cases[] = {
        {7, 1, "pages.kq", 1, plain},
        {7, 1, "pages.kq", 2, plain},
        {7, 1, "pages.kq", 0, braille},
        {7, 2, "pages.kq2", 2, plain},
        {7, 2, "pages.kq2", 0, braille},
        {0, 1, "kanji.kq", 1, plain},
        {0, 2, "kanji.kq2", 0, braille},
        // Only the two native formats show kana: any other document has
        // braille digits whatever the record's character form.
        {7, 5, "pages.bse", 1, braille},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " form " + std::to_string(c.form));
        lom::ConversionConditions r = Layout(32, 18, 1);
        r.FirstPageNumber() = 5;
        r.CharForm() = c.form;
        ASSERT_EQ(Run(c.from, Path(c.from == 0 ? "pages.txt" : "pages.kan"), c.to, Path(c.name), r), 1)
            << Utf8OfSjis(error_);
        std::vector<std::string> numbers;
        for (const auto& l : LoadDocument(Path(c.name)))
            if ((l.flags & 0xE0) == 0x40)
                numbers.push_back(Hex(l.text.substr(l.text.size() >= 3 ? l.text.size() - 3 : 0)));
        EXPECT_EQ(numbers, c.want);
    }
}

TEST_F(EngineDesk, AnEightDotNoteTakerFileComesBackAsText) {
    InstallDurvin();
    const std::string source = Path("round.txt");
    WriteBytes(source, Utf16File(u8"あいう\r\nえ\fお\r\n"));
    lom::ConversionConditions r = Layout();
    r.BrailleKind() = 2;
    r.CharForm() = 5;
    ASSERT_EQ(Run(0, source, 6, Path("round.bmt"), r), 1) << Utf8OfSjis(error_);
    ASSERT_EQ(Run(6, Path("round.bmt"), 0, Path("back.txt"), r), 1) << Utf8OfSjis(error_);
    // The page break comes back after the paragraph it followed.
    EXPECT_EQ(Utf8OfSjis(ReadBytes(Path("back.txt"))),
              reinterpret_cast<const char*>(u8"あいう\nえ\f\nお\n"));
}

TEST_F(EngineDesk, AShortEightDotNoteTakerFileIsRefused) {
    InstallDurvin();
    const std::string source = Path("short.bmt");
    WriteBytes(source, std::string(127, '\x01'));
    lom::ConversionConditions r;
    r.BrailleKind() = 2;
    EXPECT_EQ(Run(6, source, 0, Path("short.txt"), r), 0);
    EXPECT_EQ(error_, source + "は不正なファイルか壊れています。");
    EXPECT_FALSE(fs::exists(Path("short.txt")));
    // Only kanji-kana text comes from such a file.
    WriteBytes(source, std::string(130, '\x01'));
    EXPECT_EQ(Run(6, source, 7, Path("short.kan"), r), 0);
    EXPECT_EQ(error_, "変換パラメータエラーです。");
}

// Fold lines are layout, not text: a document with them reads as without.
TEST_F(EngineDesk, FoldLinesGiveNoText) {
    InstallDurvin();
    const std::string kana = Path("rows.kan");
    WriteBytes(kana, "\xB1\r\n\xB2\r\n\xB3\r\n\xB4\r\n");  // ｱ ｲ ｳ ｴ, a line each
    lom::ConversionConditions layout = Layout(32, 18, 0);
    layout.foldFace = 1;
    layout.foldRows[0] = 3;
    ASSERT_EQ(Run(7, kana, 1, Path("rows.kq"), layout), 1) << Utf8OfSjis(error_);
    int folds = 0;
    for (const auto& l : LoadDocument(Path("rows.kq"))) folds += (l.flags & 0xE8) == 0x48;
    ASSERT_EQ(folds, 1) << "the document has its fold line";
    lom::ConversionConditions r;
    r.CharForm() = 3;
    ASSERT_EQ(Run(1, Path("rows.kq"), 7, Path("rows-back.kan"), r), 1) << Utf8OfSjis(error_);
    EXPECT_EQ(ReadBytes(Path("rows-back.kan")), "\xB1\n\xB2\n\xB3\n\xB4\n");
}

}  // namespace
}  // namespace lom_test
