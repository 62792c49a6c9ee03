// Six-dot and eight-dot kanji braille: part switches, katakana sections, the
// kanji and symbol tables.
#include "libs/fensil/tests/engine_fixture.h"

#include <fstream>

#include "platform/core/files.h"

namespace fensil_test {
namespace {

TEST_F(EngineTest, SixDotKanjiText) {
    settings.nBrailleKind = 1;
    const Case cases[] = {
        {u"山", u"⠫⠹", "a kanji from the six-dot table"},
        {u"山ABC", u"⠫⠹⠈⠦⠠⠠⠁⠃⠉⠴", "a half-width part of letters opens with 4, 236"},
        {u"山12川", u"⠫⠹⠈⠼⠁⠃⠈⠴⠣⠵⠂", "a number part opens with 4, 3456 and returns with 4, 356"},
        {u"山ｶ山", u"⠫⠹⠈⠤⠡⠈⠴⠫⠹", "half-width katakana open with 4, 36"},
        {u"山カナ山", u"⠫⠹⠠⠤⠡⠅⠆⠫⠹", "a katakana section: 6, 36 ... 23"},
        {u"カナ", u"⠠⠤⠡⠅⠆", "an open section is closed at the end"},
        {u"カ・ナ", u"⠠⠤⠡⠐ ⠅⠆", "the middle dot keeps the section open"},
        {u"一二", u"⠐⠼⠁⠃", "a run of kanji numerals: dot 5 and the number sign once"},
        {u"一い", u"⠐⠼⠁⠤⠃", "an a-row kana after the run takes the connector"},
        {u"三か", u"⠐⠼⠉⠡", "other kana do not"},
        {u"二山一", u"⠐⠼⠃⠫⠹⠐⠼⠁", "a kanji ends the run"},
        {u"「山", u"⠰⠄⠫⠹", "a symbol from the symbol table"},
        {u"山。山", u"⠫⠹⠲ ⠫⠹", "a blank after the full stop"},
        {u"山 山", u"⠫⠹ ⠫⠹", "a blank between full-width words opens no half-width part"},
        {u"山 ABC", u"⠫⠹ ⠈⠦⠠⠠⠁⠃⠉⠴", "the half-width part opens at its first letter"},
        {u"山。」", u"⠫⠹⠲", "none before a closing bracket"},
        {u"！？", u"⠖⠢", "a two-character symbol"},
        {u"海", u"", "a kanji without an entry gives nothing"},
        {u"か\uFF9Eｱ", u"⠡⠈⠤⠘⠂⠁", "the half-width part opens before a lone voiced mark"},
        {u"山．1", u"⠫⠹⠰⠲⠈⠼⠁", "a period and a digit with a part switch between are no decimal point"},
    };
    for (const Case& c : cases) EXPECT_EQ(Joined(c.text), Cells(c.glyphs)) << c.why;
}

TEST_F(EngineTest, Grade2InKanjiModesContractsAsTheLettersCome) {
    settings.nBrailleKind = 1;
    settings.nEnglishMode = 5;
    const Case cases[] = {
        {u"山the boy", u"⠫⠹⠈⠦⠮ ⠃⠕⠽", "the half-width part opens before its first word"},
        {u"山to be山", u"⠫⠹⠈⠦⠖⠃⠑⠈⠴⠫⠹", "be after to keeps its letters; the joined to drops the blank"},
        {u"山ｔｏ　ｂｅ山", u"⠫⠹⠦⠖⠃⠑⠴⠫⠹", "full-width letters: the same, inside a passage"},
    };
    for (const Case& c : cases) EXPECT_EQ(Joined(c.text), Cells(c.glyphs)) << c.why;
}

// Contracted English loses neither its capitals nor its joined words in the
// kanji modes: the capital sign 6 once before a word with one capital, twice
// before a word with more; and, for, of, the, with (and a) run on without
// the blank after a word of their kind. Eight-dot writes the same cells as
// bare patterns.
TEST_F(EngineTest, Grade2InKanjiModesKeepsCapitalsAndJoinsWords) {
    settings.nEnglishMode = 5;
    const Case cases[] = {
        {u"あTokyoあ", u"⠁⠈⠦⠠⠞⠕⠅⠽⠕⠈⠴⠁", "one capital: one sign"},
        {u"あTOKYOあ", u"⠁⠈⠦⠠⠠⠞⠕⠅⠽⠕⠈⠴⠁", "all capitals: two signs"},
        {u"あtokyoあ", u"⠁⠈⠦⠞⠕⠅⠽⠕⠈⠴⠁", "no capital: none"},
        {u"あThe boyあ", u"⠁⠈⠦⠠⠮ ⠃⠕⠽⠈⠴⠁", "the sign goes before the contraction"},
        {u"あＴＯＫＹＯあ", u"⠁⠰⠠⠠⠞⠕⠅⠽⠕⠤⠁", "full-width capitals count as well (a foreign word)"},
        {u"あthe and theあ", u"⠁⠈⠦⠮⠯⠮⠈⠴⠁", "joining words run on"},
        {u"あfor a boyあ", u"⠁⠈⠦⠿⠁ ⠃⠕⠽⠈⠴⠁", "a joins the word before it, boy does not"},
        {u"あthe  andあ", u"⠁⠈⠦⠮  ⠯⠈⠴⠁", "two blanks are kept"},
        {u"あboy andあ", u"⠁⠈⠦⠃⠕⠽ ⠯⠈⠴⠁", "only after a joining word"},
    };
    for (int kind : {1, 2}) {
        settings.nBrailleKind = kind;
        for (const Case& c : cases) {
            std::string want = kind == 1 ? Cells(c.glyphs) : EightDot(c.glyphs);
            EXPECT_EQ(Joined(c.text), want) << c.why << " (kind " << kind << ")";
        }
    }
}

TEST_F(EngineTest, DisplayCharsAreClearedInKanjiModes) {
    settings.nBrailleKind = 1;
    settings.nDisplayChars = 2;
    const std::string cells = Cells(u"⠈⠤⠁");
    EXPECT_EQ(Joined(u"ｱ"), cells) << "converted as braille cells";
    EXPECT_EQ(settings.nDisplayChars, 0);
}

TEST_F(EngineTest, FirstSymbolLineWins) {
    std::ofstream(plat::JoinPath(folder, "kigou.txt"), std::ios::binary)
        << LineTable(u"！ ⠖\n！？ ⠖⠢\n");
    ASSERT_EQ(engine.Start(folder), 0);
    settings.nBrailleKind = 1;
    const Case c = {u"！？", u"⠖", "the one-character line hides the two-character one"};
    EXPECT_EQ(Joined(c.text), Cells(c.glyphs)) << c.why;
}

TEST_F(EngineTest, UnmarkedTableCountsAsAbsent) {
    std::ofstream(plat::JoinPath(folder, "kigou.txt"), std::ios::binary) << "x";
    ASSERT_EQ(engine.Start(folder), 0) << "the start-up still succeeds";
    settings.nBrailleKind = 1;
    EXPECT_EQ(Joined(u"山「"), "") << "all three tables are closed together";
}

// With nInputForm 2 the kanji modes keep what the normalising pass would
// lose: kana stay in the full-width part, katakana open their section.
TEST_F(EngineTest, WideInputFormKeepsPartsAndKatakanaSections) {
    settings.nBrailleKind = 1;
    settings.nInputForm = 2;
    const Case cases[] = {
        {u"かな山", u"⠡⠅⠫⠹", "hiragana belong to the full-width part"},
        {u"山カナ山", u"⠫⠹⠠⠤⠡⠅⠆⠫⠹", "katakana in their section: 6, 36 ... 23"},
        {u"山ｶ山", u"⠫⠹⠈⠤⠡⠈⠴⠫⠹", "half-width katakana still make a half-width part"},
        {u"山。", u"⠫⠹⠲", "the full stop comes from the symbol table"},
    };
    for (const Case& c : cases) EXPECT_EQ(Joined(c.text), Cells(c.glyphs)) << c.why;
    settings.nBrailleKind = 2;
    EXPECT_EQ(Joined(u"やま山"), "\x0C\x35\x6B\xB9") << "eight-dot: no part indicators around the kana";
}

// The indicators of a half-width part around kanji are bare eight-dot
// patterns like every other cell: 4, 236 before the letters (0x08 0x26), 6, 6
// for the capitals word, 4, 356 back before the kanji (0x08 0x34), never the
// six-dot cell codes 0x88 0xF4.
TEST_F(EngineTest, EightDotPartIndicatorsBeforeKanjiAreBarePatterns) {
    settings.nBrailleKind = 2;
    const std::pair<std::u16string, std::string> cases[] = {
        {u"山ABC山", "\x6B\xB9\x08\x26\x20\x20\x01\x03\x09\x08\x34\x6B\xB9"},
        {u"山1山", "\x6B\xB9\x08\x3C\x01\x08\x34\x6B\xB9"},  // 4, 3456 opens a number part
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(Joined(text), bytes);
}

TEST_F(EngineTest, EightDotKanjiText) {
    settings.nBrailleKind = 2;
    const std::pair<std::u16string, std::string> cases[] = {
        {u"山", "\x6B\xB9"},                        // dot 7 on the first cell, dot 8 on the last
        {u"口", "\xCF"},                            // one cell takes both
        {u"山\u3000山", "\x6B\xB9\x40\x6B\xB9"},    // the blank is 0x40
        {u"かな", "\x21\x05"},                      // kana cells as bare patterns
        {u"「", "\x24\x24"},                        // a symbol is not framed
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(Joined(text), bytes);
}

}  // namespace
}  // namespace fensil_test
