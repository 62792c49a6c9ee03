// Desk tests of the engine's text sources through the real libraries: kanji-kana
// text and kana text into every braille format, kana text and an eight-dot
// note-taker file. Expected cells are written from the braille rules (shown as
// glyphs) and expected readings from the reading rules.
#include "converter/lom_formats.h"
#include "converter/tests/engine_fixture.h"
#include "platform/core/bytes.h"

namespace lom_test {
namespace {

using lom::RunConversion;

// 学校へ行く。 read がっこうへ いく。: the long う as ー, the particle へ as え, a
// blank after it: ⠐⠡ が, ⠂ っ, ⠪ こ, ⠒ ー, ⠋ え, ⠃ い, ⠩ く, ⠲ 。, and the two
// blank cells that follow a full stop.
const std::string kTextSchool = Cells(u8"⠐⠡⠂⠪⠒⠋⠀⠃⠩⠲⠀⠀");
// The same cells in NABCC.
const std::string kSchoolNabcc = "\"*1[3F B%4  ";
// ⠁ あ
const std::string kTextA = Cells(u8"⠁");

std::string StripText(std::string s) {
    std::string out;
    for (char c : s)
        if (c != 0x0D && c != 0x0C) out += c;
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += StripText(l);
    return all;
}

TEST_F(EngineDesk, KanjiTextBecomesEveryBrailleDocumentFormat) {
    const std::string source = Path("school.txt");
    WriteBytes(source, Utf16File(u8"学校へ行く。\r\n"));
    struct Case {
        int index;
        const char* name;
        int readAs;  // the document core's reader of the written file
    };
    const Case cases[] = {
        {1, "out.kq", -1},  {2, "out.kq2", -1},  {3, "out.bes", -1},
        {4, "out.bet", -1}, {5, "out.bse", -1},  {6, "out.bmt", -1},
        {9, "out.brf", 3},  {12, "out.kq1", -1}, {13, "out.nab", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Run(0, source, c.index, Path(c.name), Layout()), 1) << error_;
        const auto lines = LoadDocument(Path(c.name), c.readAs);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(Hex(Joined(TextLines(lines))), Hex(kTextSchool));
    }
    EXPECT_TRUE(WorkFilesLeft().empty());
}

TEST_F(EngineDesk, KanjiTextBecomesTheNativeDocumentWithItsLayout) {
    const std::string source = Path("two.txt");
    // Two paragraphs and a page break between them.
    WriteBytes(source, Utf16File(u8"学校へ行く。\r\n\f学校へ行く。\r\n"));
    int cells = 0, lines = 0;
    ASSERT_EQ(Run(0, source, 1, Path("two.kq"), Layout(28, 12, 1)), 1) << error_;
    const auto doc = LoadDocument(Path("two.kq"), -1, &cells, &lines);
    EXPECT_EQ(cells, 28);
    EXPECT_EQ(lines, 12);
    ASSERT_GE(doc.size(), 4u);
    // Page 1: its page-number line, the paragraph, the page break; page 2
    // starts with its page-number line.
    EXPECT_EQ(doc[0].flags & 0xE0, 0x40) << "a page-number line opens the document";
    EXPECT_EQ(Hex(doc[1].text), Hex(kTextSchool + "\r"));
    std::vector<std::string> text = TextLines(doc);
    ASSERT_EQ(text.size(), 3u);
    EXPECT_EQ(Hex(text[1]), Hex("\f"));
    EXPECT_EQ(Hex(text[2]), Hex(kTextSchool + "\r"));
    EXPECT_EQ(doc[3].flags & 0xE0, 0x40) << "page 2 has its page-number line";
}

TEST_F(EngineDesk, KanjiTextBecomesBrailleText) {
    const std::string source = Path("school.txt");
    WriteBytes(source, Utf16File(u8"学校へ行く。\r\n"));
    struct Case {
        int index;
        const char* name;
        std::string bytes;
    };
    // NABCC: capitals and CR LF; Braille Lite: small letters (and "{" for the
    // "[" of ⠪), CR; formatted Braille Lite: its paragraph code.
    const Case cases[] = {
        {8, "out.brl", kSchoolNabcc + "\r\n"},
        {10, "out.blt", "\"*1{3f b%4  \r"},
        {11, "out.blf", "\"*1{3f b%4   $p "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Run(0, source, c.index, Path(c.name), Layout()), 1) << error_;
        EXPECT_EQ(ReadBytes(Path(c.name)), c.bytes);
    }
    // The Braille Lite size in blocks of 4096 bytes: ten cells make one.
    EXPECT_EQ(last_.blockCount, 1);
}

TEST_F(EngineDesk, KanjiTextBecomesKanaTextInEachForm) {
    const std::string source = Path("school.txt");
    WriteBytes(source, Utf16File(u8"学校へ行く。ABC 1\r\n"));
    struct Case {
        int form;
        int alnum;
        const char8_t* want;
    };
    // The reading as the reading rules write it, in half-width katakana with
    // its word blanks (two after a full stop); full-width forms turn letters,
    // digits and the blanks too.
    const Case cases[] = {
        {3, 0, u8"ｶﾞｯｺｰｴ ｲｸ｡  ABC 1\n"},
        {4, 0, u8"ガッコーエ　イク。　　ＡＢＣ　１\n"},
        {5, 0, u8"がっこーえ　いく。　　ＡＢＣ　１\n"},
        {3, 1, u8"ｶﾞｯｺｰｴ　ｲｸ｡　　ＡＢＣ　１\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form * 10 + c.alnum);
        lom::ConversionConditions r;
        r.CharForm() = c.form;
        r.Alnum() = c.alnum;
        ASSERT_EQ(Run(0, source, 7, Path("out.kan"), r), 1) << error_;
        const std::string bytes = ReadBytes(Path("out.kan"));
        ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
        EXPECT_EQ(Utf8OfUtf16File(bytes), reinterpret_cast<const char*>(c.want));
    }
}

TEST_F(EngineDesk, KanaTextBecomesBraille) {
    const std::string source = Path("school.kan");
    WriteBytes(source, Sjis(u8"ｶﾞｯｺｰｴ ｲｸ｡\r\n\fｱ\r\n"));
    ASSERT_EQ(Run(7, source, 1, Path("kana.kq"), Layout()), 1) << error_;
    const std::vector<std::string> text = TextLines(LoadDocument(Path("kana.kq")));
    ASSERT_EQ(text.size(), 3u);
    EXPECT_EQ(Hex(text[0]), Hex(kTextSchool + "\r"));
    EXPECT_EQ(Hex(text[1]), Hex("\f")) << "a form feed gives a page break of its own";
    EXPECT_EQ(Hex(text[2]), Hex(kTextA + "\r"));

    ASSERT_EQ(Run(7, source, 8, Path("kana.brl"), Layout()), 1) << error_;
    EXPECT_EQ(ReadBytes(Path("kana.brl")), kSchoolNabcc + "\r\n\fA\r\n");
}

// NABCC output keeps the braille lines: a paragraph longer than a line is
// two lines of the file, not one.
TEST_F(EngineDesk, NabccOutputHasALineForEveryBrailleLine) {
    const std::string source = Path("long.kan");
    // Seven words of あいうえお (⠁⠃⠉⠋⠊, ABCFI): five and their blanks fill 30
    // of the 32 cells, the sixth does not fit.
    std::string words;
    for (int i = 0; i < 7; ++i) words += std::string(i ? " " : "") + "\xB1\xB2\xB3\xB4\xB5";
    WriteBytes(source, words + "\r\n");
    ASSERT_EQ(Run(7, source, 8, Path("long.brl"), Layout()), 1) << error_;
    const std::string brl = ReadBytes(Path("long.brl"));
    const std::size_t firstEnd = brl.find("\r\n");
    ASSERT_NE(firstEnd, std::string::npos) << brl;
    EXPECT_EQ(brl.substr(0, 29), "ABCFI ABCFI ABCFI ABCFI ABCFI");
    EXPECT_EQ(brl.substr(firstEnd), "\r\nABCFI ABCFI\r\n");
}

TEST_F(EngineDesk, KanaTextBecomesKanjiTextThroughTheInputMethod) {
    InstallDurvin();
    const std::string source = Path("school.kan");
    WriteBytes(source, Sjis(u8"ｶﾞｯｺｰｴ ｲｸ｡\r\n"));
    lom::ConversionConditions r;
    const int result = Run(7, source, 0, Path("school.txt"), r);
    if (!result && error_.find("エラーコード") != std::string::npos)
        GTEST_SKIP() << "the braille-to-kana library does not start here: " << Utf8OfSjis(error_);
    ASSERT_EQ(result, 1) << Utf8OfSjis(error_);
    const std::string text = Utf8OfSjis(ReadBytes(Path("school.txt")));
    if (!host_.notices.empty())
        GTEST_SKIP() << "no input method converts here: " << Utf8OfSjis(host_.notices[0]);
    // Which candidate comes first is the input method's; the particle and the
    // long vowel are restored for it to find the word.
    EXPECT_EQ(text.rfind(reinterpret_cast<const char*>(u8"学校へ"), 0), 0u) << text;
    EXPECT_EQ(text.back(), '\n');
}

// The eight-dot note-taker file: a header the note-taker reads, one record a
// paragraph, its cells in the device's bit order.
TEST_F(EngineDesk, KanjiTextBecomesAnEightDotNoteTakerFile) {
    const std::string source = Path("kana.txt");
    // あいう, a page break, え.
    WriteBytes(source, Utf16File(u8"あいう\r\n\fえ\r\n"));
    lom::ConversionConditions r = Layout(32, 22, 1);
    r.BrailleKind() = 2;
    ASSERT_EQ(Run(0, source, 6, Path("kana.bmt"), r), 1) << error_;
    const std::string file = ReadBytes(Path("kana.bmt"));
    ASSERT_GT(file.size(), 128u);
    const auto* h = reinterpret_cast<const std::uint8_t*>(file.data());
    EXPECT_EQ(h[0], 1);
    EXPECT_EQ(h[1], 2);
    EXPECT_EQ(h[81], 1);
    EXPECT_EQ(h[82], 22);
    EXPECT_EQ(h[83], 32);
    // Device order: dots 1-3 in bits 4-6, dots 4-6 in bits 0-2. あ ⠁ 0x10, い ⠃
    // 0x30, う ⠉ 0x11; え ⠋ 0x31; the record after a page break opens with 1.
    // The line end is the record's end: no cell of its own.
    const std::string body = file.substr(128);
    EXPECT_EQ(Hex(body), Hex(std::string("\x00\x10\x30\x11\x00", 5) + std::string("\x00\x00", 2) +
                             std::string("\x01\x31\x00", 3)));
    // The header counts the cells written, the braille lines and the pages.
    EXPECT_EQ(plat::GetU32(h + 86), 4u);
    EXPECT_EQ(plat::GetU16(h + 90), 3);
    EXPECT_EQ(plat::GetU16(h + 92), 2);
}

TEST_F(EngineDesk, ConversionsTheEngineRefusesSayWhy) {
    const std::string kanji = Path("k.txt");
    const std::string kana = Path("k.kan");
    const std::string empty = Path("empty.txt");
    WriteBytes(kanji, Utf16File(u8"学校\r\n"));
    WriteBytes(kana, "\xB1\r\n");
    WriteBytes(empty, "\xFF\xFE");
    struct Case {
        const char* what;
        int from;
        std::string source;
        int to;
        int kind;
        std::string error;
    };
    const Case cases[] = {
        {"kanji-kana text to itself", 0, kanji, 0, 0, "内部エラー Code 003"},
        {"UJBCC from kanji-kana text", 0, kanji, 1, 3, "内部エラー Code 005"},
        {"kana text to itself", 7, kana, 7, 0, "内部エラー Code 002"},
        {"UJBCC from kana text", 7, kana, 1, 3, "内部エラー Code 004"},
        {"an index without a format", 0, kanji, 14, 0, "変換パラメータエラーです。"},
        {"no source path", 0, "", 1, 0, "変換パラメータエラーです。"},
        {"a missing source", 0, Path("none.txt"), 1, 0,
         Path("none.txt") + "のオープンに失敗しました。"},
        {"nothing to convert", 0, empty, 1, 0, "書き込みデータが存在しません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lom::ConversionConditions r = Layout();
        r.BrailleKind() = c.kind;
        EXPECT_EQ(Run(c.from, c.source, c.to, Path("refused.out"), r), 0);
        EXPECT_EQ(error_, c.error);
        EXPECT_FALSE(fs::exists(Path("refused.out")));
    }
    EXPECT_TRUE(WorkFilesLeft().empty());
}

}  // namespace
}  // namespace lom_test
