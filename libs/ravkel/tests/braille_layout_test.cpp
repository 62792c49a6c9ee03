#include <gtest/gtest.h>

#include <vector>

#include "libs/ravkel/braille_layout.h"

namespace {

using namespace ravkel;

struct Buffers {
    std::vector<std::uint16_t> cells = std::vector<std::uint16_t>(kCellUnits, 7);
    std::vector<std::uint16_t> sources = std::vector<std::uint16_t>(kCellUnits, 7);
    std::string Line(int n, int width) {
        std::string out;
        for (int c = 0; c < width; ++c) {
            std::uint16_t v = cells[n * width + c];
            if (!v) break;
            out += static_cast<char>(v & 0xFF);
        }
        return out;
    }
};

TEST(BrailleLayout, AWordThatFillsTheLineStaysOnIt) {
    struct Case { std::string second; std::string line0; std::string line1; };
    const Case cases[] = {
        {"\x03\x03", "\x01\x01\x01\x03\x03", ""},
        {"\x03\x03\x03", "\x01\x01\x01", "\x03\x03\x03"},
    };
    std::u16string text = u"ab";
    for (const Case& c : cases) {
        Buffers b;
        CBrailleLayout layout(b.cells.data(), b.sources.data(), 5, false, text);
        layout.Place("\x01\x01\x01", 1);
        layout.Place(c.second, 2);
        layout.Place("\x40", 2);  // a blank never starts a line
        EXPECT_EQ(layout.Finish(), c.line1.empty() ? 1 : 2);
        EXPECT_EQ(b.Line(0, 5), c.line0);
        EXPECT_EQ(b.Line(1, 5), c.line1);
        EXPECT_EQ(b.sources[0], 1);
    }
}

// A blank that a word brings to the start of a line gives its column to
// the word's first cell; a second blank of the word stays where it is.
TEST(BrailleLayout, AWordsOwnBlankDoesNotOpenALine) {
    struct Case { std::string word; std::vector<std::uint16_t> line1; };
    const Case cases[] = {
        {"\x40\x02\x02", {0x02, 0x02, 0, 0}},
        {"\x40\x40\x02", {0, 0, 0x02, 0}},
    };
    std::u16string text = u"ab";
    for (const Case& c : cases) {
        Buffers b;
        CBrailleLayout layout(b.cells.data(), b.sources.data(), 4, false, text);
        layout.Place("\x01\x01\x01", 1);
        layout.Place(c.word, 2);
        EXPECT_EQ(layout.Finish(), 2);
        std::vector<std::uint16_t> line1(b.cells.begin() + 4, b.cells.begin() + 8);
        EXPECT_EQ(line1, c.line1) << c.word.size();
    }
}

TEST(BrailleLayout, AClosingBracketPullsTheCharacterBeforeItDown) {
    std::u16string text = u"あいうえおかきく」";
    Buffers b;
    CBrailleLayout layout(b.cells.data(), b.sources.data(), 8, false, text);
    for (int pos = 1; pos <= 8; ++pos) layout.Place("\x09", pos);
    layout.Place("\x11", 9);
    EXPECT_EQ(layout.Finish(), 2);
    EXPECT_EQ(b.Line(0, 8), std::string(7, '\x09'));
    EXPECT_EQ(b.Line(1, 8), "\x09\x11");
    EXPECT_EQ(b.sources[8], 8);  // the moved cell keeps its source
}

TEST(BrailleLayout, WrapAtBlanksMovesTheLastWordAndDropsItsBlank) {
    std::u16string text = u"abcdef";
    Buffers b;
    CBrailleLayout layout(b.cells.data(), b.sources.data(), 6, true, text);
    layout.Place("\x01\x01", 1);
    layout.Place("\x40", 2);
    layout.Place("\x02\x02", 3);
    layout.Place("\x03\x03", 4);
    EXPECT_EQ(layout.Finish(), 2);
    EXPECT_EQ(b.Line(0, 6), "\x01\x01");
    EXPECT_EQ(b.Line(1, 6), "\x02\x02\x03\x03");
}

TEST(BrailleLayout, AFullBufferStops) {
    std::u16string text = u"a";
    Buffers b;
    CBrailleLayout layout(b.cells.data(), b.sources.data(), 1, false, text);
    for (std::size_t i = 0; i <= kCellUnits; ++i) layout.Place("\x01", 1);
    EXPECT_TRUE(layout.Full());
    EXPECT_EQ(b.cells[kCellUnits - 1], 1);
}

TEST(BrailleLayout, ALineWiderThanTheBufferEndsWithIt) {
    // Buffers of exactly the library's size, so that a cell written past
    // them is caught.
    std::vector<std::uint16_t> cells(kCellUnits), sources(kCellUnits);
    std::u16string text = u"A ";
    for (int width : {9600, 9601, 20000, 1 << 30}) {
        CBrailleLayout layout(cells.data(), sources.data(), width, false, text);
        for (std::size_t i = 0; i < kCellUnits && !layout.Full(); ++i) layout.Place("\x01\x02", 1);
        EXPECT_TRUE(layout.Full()) << width;
        EXPECT_EQ(layout.Finish(), 1) << width;
        EXPECT_EQ(cells[kCellUnits - 1], 0x02) << width;  // filled to its last cell, no further
    }
}

// A cell table that gives every used entry a cell of its own.
std::vector<unsigned char> Table() {
    std::vector<unsigned char> t(3015, 0);
    auto set = [&](int entry, unsigned char cell) { t[entry * 3] = cell; };
    for (int d = 0; d < 10; ++d) set(u'0' + d, static_cast<unsigned char>(0x01 + d));
    set(u'.', 0x32);
    set(u'a', 0x21);
    set(0xFF71 - 0xFEC0, 0x11);        // ｱ
    set(0xFF76 - 0xFEC0, 0x12);        // ｶ
    set(0xFF76 - 0xFEC0 + 360, 0x13);  // ｶﾞ
    set(0xFF77 - 0xFEC0, 0x14);        // ｷ
    set(0xFF77 - 0xFEC0 + 40, 0x15);   // ｷｬ
    return t;
}

TEST(GenerateKanaBraille, NumbersKanaAndMarks) {
    struct Case { std::u16string reading; std::string cells; };
    const Case cases[] = {
        {u"1.5", "\x3C\x02\x02\x06"},               // number sign, 1, decimal point, 5
        {u"3,000", "\x3C\x04\x04\x01\x01\x01"},     // separator before three digits
        {u"3,00", "\x3C\x04\x02\x3C\x01\x01"},      // else a point and a new number
        {u"1ｱ", "\x3C\x02\x24\x11"},                // connector before an a-row kana
        {u"1ｶ", "\x3C\x02\x12"},
        {u"ｶﾞ", "\x13"},                            // one voiced cell
        {u"ｷﾟ", "\x14\x18\x04"},                    // a mark without its sound stands alone
        {u"ｷｬ", "\x15"},
        {u"a", "\x30\x21"},                         // foreign-letter sign
        {u"\t", std::string(2, '\0')},              // blanks become empty cells at the end
    };
    std::vector<unsigned char> table = Table();
    for (const Case& c : cases) {
        Buffers b;
        std::u16string map(c.reading.size(), 1);
        std::u16string text(c.reading.size(), u'x');
        CBrailleLayout layout(b.cells.data(), b.sources.data(), 32, false, text);
        BrailleOptions options;
        options.tabBlanks = 1;
        GenerateKanaBraille(c.reading, map, table.data(), options, layout);
        layout.Finish();
        std::string got;
        for (std::size_t i = 0; i < c.cells.size(); ++i) got += static_cast<char>(b.cells[i] & 0xFF);
        EXPECT_EQ(got, c.cells);
        EXPECT_EQ(b.cells[c.cells.size()], 0);
    }
}

TEST(MakeDetailReading, LabelsWhereTheKindChanges) {
    struct Case { const char16_t* text; const char16_t* reading; };
    const Case cases[] = {
        {u"あアｱA", u"ﾋﾗｶﾞﾅ ｱ  ｶﾀｶﾅ ｱ  ﾊﾝｶｸ ｶﾅ ｱ  ﾊﾝｶｸ A"},
        {u"あい", u"ﾋﾗｶﾞﾅ ｱｲ"},
        {u"あ。い", u"ﾋﾗｶﾞﾅ ｱ｡ ｲ"},           // a full stop after kana is read in the flow
        {u"Ａ１", u"ｾﾞﾝｶｸ ｴｲｽｰ A1"},
        {u"⠁a", u"ﾃﾝｼﾞ ⠁  ﾊﾝｶｸ a"},
        {u"山川あ", u"ﾕﾆｺｰﾄﾞ     ﾋﾗｶﾞﾅ ｱ"},  // kanji: no detail text without the kanji braille library
    };
    for (const Case& c : cases) {
        std::u16string reading, map;
        MakeDetailReading(c.text, reading, map);
        EXPECT_EQ(reading, c.reading) << "case " << &c - cases;
        EXPECT_EQ(map.size(), reading.size());
    }
    std::u16string reading, map;
    MakeDetailReading(u"あア", reading, map);
    // ﾋﾗｶﾞﾅ ｱ belong to the first character, the separator on to the second
    EXPECT_EQ(map, (std::u16string(7, 1) + std::u16string(8, 2)));
}

TEST(GenerateKanaBraille, EnglishIndicators) {
    struct Case { std::u16string reading; std::string cells; };
    const Case cases[] = {
        // a kana after a foreign letter: the connector 36
        {u"aｶ", "\x30\x21\x24\x12"},
        // two words before Japanese: 236 opens, 356 closes at the blank
        {u"a b ｱ", std::string("\x26\x21\x00\x23\x34\x00\x11", 7)},
        // a letter a..j after a number of a foreign word: 56 again, else
        // it would read as a digit
        {u"a1a", "\x30\x21\x3C\x02\x30\x21"},
    };
    std::vector<unsigned char> table = Table();
    table[u'b' * 3] = 0x23;
    for (const Case& c : cases) {
        Buffers b;
        std::u16string map, text(c.reading.size(), u'x');
        for (std::size_t i = 0; i < c.reading.size(); ++i) map += static_cast<char16_t>(i + 1);
        CBrailleLayout layout(b.cells.data(), b.sources.data(), 32, false, text);
        GenerateKanaBraille(c.reading, map, table.data(), BrailleOptions{}, layout);
        layout.Finish();
        std::string got;
        for (std::size_t i = 0; i < c.cells.size(); ++i) got += static_cast<char>(b.cells[i] & 0xFF);
        EXPECT_EQ(got, c.cells) << "case " << &c - cases;
        EXPECT_EQ(b.cells[c.cells.size()], 0);
    }
}

TEST(BrailleLayout, TheCaretLineEndsTheConversion) {
    // twelve one-cell characters on lines of four, the caret on the second
    std::u16string text = u"あいうえおかきくけこさし";
    Buffers b;
    CBrailleLayout layout(b.cells.data(), b.sources.data(), 4, false, text);
    for (int pos = 1; pos <= 12; ++pos) layout.Place("\x01", pos, pos == 2, pos >= 3 && pos <= 4);
    EXPECT_TRUE(layout.CaretLineDone());
    EXPECT_EQ(layout.Finish(), 1);
    EXPECT_EQ(layout.NextLineSource(), 5);  // the character that starts line 1
    EXPECT_EQ(layout.LastLineSource(), 4);
    EXPECT_EQ(b.cells[1], kCaretCell | 0x01);
    EXPECT_EQ(b.cells[2], kRangeCell | 0x01);
    EXPECT_EQ(b.cells[0], 0x01);
    EXPECT_EQ(b.cells[4], 0);  // nothing after the caret's line
}

TEST(BrailleLayout, ContinuationLinesAreIndented) {
    struct Case { int width; int indent; };
    // a first line indented by one blank: continuation lines by three, unless
    // the line is too narrow for it
    const Case cases[] = {{12, 3}, {10, 0}};
    std::u16string text = u"あいうえおかきくけこさしすせそ";
    for (const Case& c : cases) {
        Buffers b;
        CBrailleLayout layout(b.cells.data(), b.sources.data(), c.width, false, text, true);
        layout.Place("\x40", 1);
        for (int pos = 2; pos <= c.width + 1; ++pos) layout.Place("\x01", pos);
        EXPECT_EQ(layout.Finish(), 2);
        const std::uint16_t* next = b.cells.data() + c.width;
        for (int col = 0; col < c.indent; ++col) EXPECT_EQ(next[col], 0) << col;  // blank cells
        EXPECT_EQ(next[c.indent], 0x01) << c.width;
        EXPECT_EQ(b.sources[c.width + c.indent], c.width + 1);
    }
}

TEST(BrailleLayout, EightDotCellsTakeTheHostsDotOrder) {
    std::u16string text = u"あい";
    Buffers b;
    CBrailleLayout layout(b.cells.data(), b.sources.data(), 8, false, text);
    layout.Place("\x01\x40\x24\x80", 1);  // dot 1, dot 7 alone, dots 3 6, dot 8
    layout.Finish(true);
    EXPECT_EQ(b.cells[0], 0x02);  // dot 1 -> bit 1
    EXPECT_EQ(b.cells[1], 0x00);  // dot 7 alone is the blank cell
    EXPECT_EQ(b.cells[2], 0xC0);  // dots 3 and 6 -> bits 6 and 7
    EXPECT_EQ(b.cells[3], 0x08);  // dot 8 -> bit 3
}

}  // namespace

namespace {

// A run of letters or digits at a line's end moves to the next line, but
// the line keeps at least five cells: the break falls at column 5 with five
// cells before the run, and inside the run with four.
TEST(BrailleLayout, ARunOfLettersMovesWhenFiveCellsStayBehind) {
    struct Case {
        std::u16string text;
        int kana;
        std::string line0, line1;
    };
    const Case cases[] = {
        {u"あいうえおabcd", 5, std::string(5, '\x09'), "\x01\x01\x01\x05\x05"},
        {u"あいうえabcd", 4, std::string(4, '\x09') + "\x01", "\x01\x01\x05\x05"},
        {u"あいうえお123４", 5, std::string(5, '\x09'), "\x01\x01\x01\x05\x05"},
    };
    for (const Case& c : cases) {
        Buffers b;
        CBrailleLayout layout(b.cells.data(), b.sources.data(), 8, false, c.text);
        int pos = 1;
        for (; pos <= c.kana; ++pos) layout.Place("\x09", pos);
        for (int i = 0; i < 3; ++i, ++pos) layout.Place("\x01", pos);
        layout.Place("\x05\x05", pos);
        EXPECT_EQ(layout.Finish(), 2);
        EXPECT_EQ(b.Line(0, 8), c.line0) << c.kana;
        EXPECT_EQ(b.Line(1, 8), c.line1) << c.kana;
    }
}

}  // namespace
