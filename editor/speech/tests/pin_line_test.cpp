// The display line builder on the staged braille tables.
#include "editor/speech/tests/pin_fixture.h"
#include "platform/core/files.h"

namespace pin_test {
namespace {

class PinLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto btf = plat::ReadFile(plat::JoinPath(StageDir(), "btf.dat"));
        ASSERT_TRUE(btf.has_value());
        // A few kanji strings of our own, as the shipped kanji table may be empty.
        std::string bzen(kBzenSize, '\0');
        PutKanji(&bzen, 0x3021, "\x11\x22");  // 亜
        PutKanji(&bzen, 0x2123, "\x32");      // 。
        b.SetTables(*btf, bzen);
    }
    static void PutKanji(std::string* bzen, WORD jis, const std::string& cells) {
        int row = jis >> 8, cell = jis & 0xFF;
        int index = row >= 0x30 ? 1219 + (row - 0x30) * 94 + (cell - 0x21) : (row - 0x21) * 94 + (cell - 0x22);
        bzen->replace(static_cast<std::size_t>(index) * 6, cells.size(), cells);
    }
    std::string Build(const std::string& text, int mode = kBuildTextAll, int from = 0, int to = 0,
                      int cells = 40) {
        b.BuildLines(text, mode, from, to, cells, 4);
        return Hex(b.Line(b.ShowIndex()));
    }
    CPinLineBuilder b;
};

TEST_F(PinLineTest, TranslatesTextWithItsIndicators) {
    struct Case {
        const char* what;
        std::string text;
        std::string cells;
    } cases[] = {
        {"number, connector before a kana", "123\xB1", "3C 01 03 09 24 01"},
        {"capitals: one sign pair for the word", "AB", "30 20 01 03"},
        {"lowercase: the foreign sign once", "ab", "30 01 03"},
        {"comma inside a number", "1,0", "3C 01 04 1A"},
        {"blank ends the number", "1 1", "3C 01 40 3C 01"},
        {"question mark after kana", "\xB1?", "01 22"},
        {"voiced kana", "\xB6\xDE", "10 21"},
        {"small ya after ki", "\xB7\xAC", "08 21"},
        {"a mark after nothing is dropped", "\xDE\xB1", "01"},
        {"kana after a foreign word gets a blank", "a\xB1", "30 01 40 01"},
        {"kanji after half-width text opens a run", "a\x88\x9F", "30 01 08 34 11 22"},
        {"half-width text after a kanji run ends it", "\x88\x9F" "a", "11 22 08 26 01"},
        {"digit after a kanji run", "\x88\x9F" "1", "11 22 08 3C 01"},
        {"full-width katakana gets its mark", "\x83\x4A", "20 24 21"},
        {"full-width voiced hiragana splits", "\x82\xAA", "10 21"},
        {"kuten is followed by a blank", "\x81\x42", "32 40"},
        {"line end marker", "\r", "B8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Build(c.text), Hex(Bytes(c.cells))) << c.what;
    }
}

// The shipped kanji table: punctuation as Japanese braille writes it, kanji
// in six-dot kanji braille (a lead cell and two reading cells), the braille
// whose part markers the display writes around them.
TEST(PinLineShippedTest, KanjiAndPunctuationFromTheShippedTable) {
    auto btf = plat::ReadFile(plat::JoinPath(StageDir(), "btf.dat"));
    auto bzen = plat::ReadFile(plat::JoinPath(StageDir(), "bzen.dat"));
    ASSERT_TRUE(btf && bzen);
    ASSERT_EQ(bzen->size(), kBzenSize);
    CPinLineBuilder b;
    b.SetTables(*btf, *bzen);
    struct Case {
        const char* text;
        const char* cells;
    } cases[] = {
        {"。", "32 40"},     // ⠲ and a blank
        {"、", "30 40"},     // ⠰
        {"日", "22 07 27"},                // ⠢⠇⠧
        {"学校", "32 02 35 28 2A 23"},      // ⠲⠂⠵ ⠨⠪⠣
    };
    for (const Case& c : cases) {
        b.BuildLines(c.text, kBuildTextAll, 0, 0, 40, 4);
        EXPECT_EQ(Hex(b.Line(b.ShowIndex())), Hex(Bytes(c.cells))) << c.cells;
    }
    // Nearly every kanji of both JIS levels has its cells.
    int filled = 0;
    for (std::size_t i = 1219; i < kBzenSize / 6; ++i) filled += (*bzen)[i * 6] != 0;
    EXPECT_GE(filled, 6000);
}

TEST_F(PinLineTest, CellCodesPassUnchanged) {
    EXPECT_EQ(Build("\x81\xFF \x0C\x05", kBuildCells), "013F40584" "0");
}

TEST_F(PinLineTest, TheCursorRangeIsMarkedAndItsLineShown) {
    // Mode 4 with the cursor at position 90 of a long text on 40 cells.
    std::string text(200, '\xB1');
    b.BuildLines(text, kBuildTextAll, 90, 0, 40, 4);
    EXPECT_EQ(b.ShowIndex(), 2);
    EXPECT_EQ(b.LineCount(), 3);  // nothing after the cursor's line
    EXPECT_EQ(b.StopState(), 1);
    std::string line = b.Line(2);
    EXPECT_EQ(static_cast<BYTE>(line[9]), 0xC1);
    EXPECT_EQ(static_cast<BYTE>(line[8]), 0x01);
    // A range marks each of its pieces, a marked blank included.
    EXPECT_EQ(Build("\xB1 \xB1", kBuildText, 2, 3), "01C0C1");
    // When the last write mode builds every line, lines after the cursor's follow.
    b.BuildLines(text, kBuildTextRead, 90, 0, 40, 3);
    EXPECT_EQ(b.LineCount(), 5);
}

TEST_F(PinLineTest, PiecesAreNotSplitAcrossLines) {
    // On five cells "AB" takes four; the number sign and its digit go on
    // together to the next line.
    b.BuildLines("AB1", kBuildTextAll, 0, 0, 5, 4);
    EXPECT_EQ(Hex(b.Line(0)), "30200103");
    EXPECT_EQ(Hex(b.Line(1)), "3C01");
}

TEST_F(PinLineTest, ALongTextStopsWhenTheBufferIsFull) {
    std::string text(6000, '\xB1');
    for (int cells : {40, 80, 46}) {
        b.BuildLines(text, kBuildTextAll, 0, 0, cells, 4);
        EXPECT_EQ(b.StopState(), 2) << cells;
        // The last line starts at or before position 4000 and fits the buffer.
        EXPECT_LE((b.LineCount() - 1) * cells, 4000) << cells;
        EXPECT_EQ(b.Line(b.LineCount() - 1).size(), static_cast<std::size_t>(cells)) << cells;
    }
}

TEST_F(PinLineTest, CombinationsBeyondTheTableAreRefused) {
    // ﾝ voiced, semi-voiced, then a small kana: indices past the table's end.
    EXPECT_EQ(Build("\xDD\xDE\xDF\xAB"), Build("\xDD") + Hex(b.Entry(0xAB)));
}

TEST_F(PinLineTest, KanjiTableIndex) {
    EXPECT_EQ(Hex(b.KanjiCells(0x3021)), "1122");
    EXPECT_EQ(b.KanjiCells(0x7521), "");  // between the rows
    EXPECT_EQ(b.KanjiCells(0x2121), "");  // the ideographic space has no entry
}

TEST_F(PinLineTest, FullWidthToHalf) {
    struct Case {
        BYTE lead, trail;
        std::string half;
    } cases[] = {
        {0x82, 0xA0, "\xB1"},      // あ
        {0x83, 0x94, "\xB3\xDE"},  // ヴ
        {0x82, 0xCF, "\xCA\xDF"},  // ぱ
        {0x82, 0xCE, "\xCA\xDE"},  // ば
        {0x82, 0x60, "A"},         // Ａ
        {0x81, 0x5B, "\xB0"},      // ー
        {0x83, 0x95, ""},          // ヵ has no half-width form
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(CPinLineBuilder::FullWidthToHalf(c.lead, c.trail)), Hex(c.half))
            << std::hex << int(c.lead) << int(c.trail);
    }
}

}  // namespace
}  // namespace pin_test
