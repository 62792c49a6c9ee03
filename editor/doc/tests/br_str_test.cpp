/*
 * Converts short texts through CBrStr and compares the resulting bytes with braille written as
 * glyphs. The BrStrTest fixture points the program folder at the staged tables before Init reads
 * them. Its table-driven tests then go through Convert, and Cells turns the expected glyphs into
 * the document's cell codes. Hex on both sides makes a mismatch readable. The BrStrInit tests do
 * without the fixture: one builds its own folder of partial tables, the other never calls Init.
 * The program folder is shared by the whole process, so a test that changes it sets it back to
 * empty.
 */
#include "editor/doc/br_str.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "editor/doc/tests/braille_glyphs.h"
#include "platform/core/files.h"

namespace {

// The converter with the tables the build stages.
class BrStrTest : public ::testing::Test {
protected:
    // The folder must be set before Init, which looks for its table files there. A fatal failure
    // here skips the test body, so no test runs on a converter without tables.
    void SetUp() override {
        plat::SetProgramFolder(TAV_STAGE_DIR);
        ASSERT_TRUE(conv.Init()) << "error " << conv.Error();
    }
    void TearDown() override { plat::SetProgramFolder(""); }

    // The output starts with old text to show that the converter replaces the string and does not
    // append to it. A lone voicing mark, for example, must leave it empty. The mark is the 1-based
    // position of a source character, with 0 for none.
    std::string Convert(const std::string& text, int rules, int mark = 0) {
        std::string out = "stale";
        EXPECT_EQ(conv.KanaToBraille(text, out, rules, mark), 0);
        return out;
    }

    // Letters among the glyphs, such as the A for a blank, are the converter's markers and are
    // compared as plain ASCII.
    struct Case {
        const char* text;
        const char8_t* braille;
        const char* what;
    };

    // N is deduced from the array, so a table can grow without a count to keep in step. EXPECT
    // lets the remaining rows run after a mismatch, and the row's description names the one that
    // failed.
    template <std::size_t N>
    void ExpectCases(const Case (&cases)[N], int rules) {
        for (const auto& c : cases) {
            EXPECT_EQ(Hex(Convert(c.text, rules)), Hex(Cells(c.braille))) << c.what;
        }
    }

    CBrStr conv;
};

// Kana words as the Japanese braille rules write them, cell by cell.
TEST_F(BrStrTest, KanaWords) {
    // Voicing and contraction share one prefix cell placed before the base kana. The contraction
    // sign ⠈ and the voicing sign ⠐ merge into ⠘, so ｷﾞｭ is ⠘⠩, and with the semi-voicing sign ⠠
    // the prefix is ⠨, as in ﾋﾟｮ. The connector ⠤ is needed where a kana has the same cell as a
    // digit: ｴ is also 6, so 1ｴﾝ without it would start like 16.
    const Case cases[] = {
        {"ｶﾞｯｺｳ", u8"⠐⠡⠂⠪⠉", "voiced ka, sokuon"},
        {"ｺｰﾋｰ", u8"⠪⠒⠧⠒", "long vowel mark"},
        {"ｼｬｼﾝ", u8"⠈⠱⠳⠴", "yoon sha, n"},
        {"ﾄｳｷｮｳ", u8"⠞⠉⠈⠪⠉", "yoon kyo"},
        {"ｷﾞｭｳﾆｭｳ", u8"⠘⠩⠉⠈⠍⠉", "voiced yoon gyu, nyu"},
        {"ﾋﾟｱﾉ", u8"⠠⠧⠁⠎", "semi-voiced pi"},
        {"ﾋﾟｮﾝ", u8"⠨⠮⠴", "semi-voiced yoon pyo"},
        {"ﾋﾞｮｳｲﾝ", u8"⠘⠮⠉⠃⠴", "voiced yoon byo"},
        {"ﾐｮｳｼﾞ", u8"⠈⠾⠉⠐⠳", "yoon myo, voiced ji"},
        {"ﾘｮｺｳ", u8"⠈⠚⠪⠉", "yoon ryo"},
        {"ﾁｮｺﾚｰﾄ", u8"⠈⠞⠪⠛⠒⠞", "yoon cho"},
        {"ｼﾞｬｽﾞ", u8"⠘⠱⠐⠹", "voiced yoon ja, zu"},
        {"ﾍﾞﾝｷｮｳ", u8"⠐⠯⠴⠈⠪⠉", "voiced be"},
        {"ｺﾚｦ", u8"⠪⠛⠔", "wo"},
        {"ﾊﾟｰﾃｨｰ", u8"⠠⠥⠒⠈⠗⠒", "special sound ti"},
        {"ﾃﾞｨｽｸ", u8"⠘⠗⠹⠩", "special sound di"},
        {"ﾌｧｲﾙ", u8"⠢⠥⠃⠙", "special sound fa"},
        {"ﾌｫｰｸ", u8"⠢⠮⠒⠩", "special sound fo"},
        {"ｳｨｽｷｰ", u8"⠢⠃⠹⠣⠒", "special sound wi"},
        {"ｸｫｰﾀｰ", u8"⠢⠪⠒⠕⠒", "special sound kwo"},
        {"ｳﾞｧｲｵﾘﾝ", u8"⠲⠥⠃⠊⠓⠴", "special sound va"},
        {"ｳﾞ", u8"⠐⠉", "vu"},
        {"ｼｪｱ", u8"⠈⠻⠁", "special sound she"},
        {"ｼﾞｪｯﾄ", u8"⠘⠻⠂⠞", "special sound je"},
        {"ﾁｪｯｸ", u8"⠈⠟⠂⠩", "special sound che"},
        {"ｲｪｽ", u8"⠈⠋⠹", "special sound ye"},
        {"ﾃﾞｭｴｯﾄ", u8"⠸⠝⠋⠂⠞", "special sound dyu"},
        {"ﾌｭｰｼﾞｮﾝ", u8"⠨⠬⠒⠘⠺⠴", "special sound fyu, voiced yoon jo"},
        {"ﾄｩｰ", u8"⠢⠝⠒", "special sound tu"},
        {"ﾂｧｰ", u8"⠢⠕⠒", "special sound tsa"},
        {"ｸﾞｧﾑ", u8"⠲⠡⠽", "special sound gwa"},
        {"ｺﾝﾆﾁﾊ｡", u8"⠪⠴⠇⠗⠥⠲", "full stop"},
        {"ｱ､ｲ", u8"⠁⠰⠃", "comma"},
        {"｢ﾊｲ｣", u8"⠤⠥⠃⠤", "brackets"},
        {"3ｶﾞﾂ", u8"⠼⠉⠐⠡⠝", "number before a ka-row kana: no connector"},
        {"1ｴﾝ", u8"⠼⠁⠤⠋⠴", "number before an a-row kana: connector"},
        {"5ﾘｯﾄﾙ", u8"⠼⠑⠤⠓⠂⠞⠙", "number before a ra-row kana: connector"},
        {"ﾀﾞｲ2", u8"⠐⠕⠃⠼⠃", "number after kana"},
    };
    ExpectCases(cases, 1);
}

// The number, connector, foreign-letter and capital rules.
TEST_F(BrStrTest, RulesOn) {
    // These rows follow the running state from character to character. In ab12cd the number ends
    // the effect of the first ⠰, and since c and d share cells with 3 and 4, the sign is written
    // again. In a1B the capital sign already separates the letter from the digit, so no second ⠰
    // appears. The apostrophe row changes the order: the number sign comes out first, then the
    // apostrophe.
    const Case cases[] = {
        {"12", u8"⠼⠁⠃", "number sign once"},
        {"12ｱ", u8"⠼⠁⠃⠤⠁", "connector before an a-row kana"},
        {"3.5", u8"⠼⠉⠂⠑", "decimal point, no second number sign"},
        {"1,000", u8"⠼⠁⠄⠚⠚⠚", "digit separator"},
        {"12 3", u8"⠼⠁⠃A⠼⠉", "a blank ends the number"},
        {"ABC", u8"⠰⠠⠠⠁⠃⠉", "double capital sign for a word of capitals"},
        {"CD", u8"⠰⠠⠠⠉⠙", "two capitals are a word of capitals too"},
        {"Abc", u8"⠰⠠⠁⠃⠉", "one capital sign, the small letters follow"},
        {"ABc", u8"⠰⠠⠁⠠⠃⠉", "each capital its own sign when a small letter follows"},
        {"ABCd", u8"⠰⠠⠠⠁⠃⠠⠉⠙", "inside a word of capitals, a sign before a capital a small letter follows"},
        {"abc", u8"⠰⠁⠃⠉", "foreign-letter sign once"},
        {"ab cd", u8"⠰⠁⠃A⠰⠉⠙", "a blank ends foreign text"},
        {"ab12cd", u8"⠰⠁⠃⠼⠁⠃⠰⠉⠙", "letters a-j after a number in foreign text"},
        {"a1B", u8"⠰⠁⠼⠁⠠⠃", "capital A-J after a number in foreign text"},
        {"abｱ", u8"⠰⠁⠃⠤⠁", "connector before kana after foreign text"},
        {"Tｼｬﾂ", u8"⠰⠠⠞⠤⠈⠱⠝", "connector after a capital letter"},
        {"aｷｬ", u8"⠰⠁⠤⠈⠡", "the connector stays before a contracted sound after foreign text"},
        {"aｶﾞ", u8"⠰⠁⠤⠐⠡", "the connector stays before a voiced kana after foreign text"},
        {"50%", u8"⠼⠑⠚⠰⠏", "the percent sign is 56-1234"},
        {"a-b", u8"⠰⠁⠤⠰⠃", "a hyphen ends the foreign word: the next one has its own sign"},
        {"a;b", u8"⠰⠁⠆⠃", "semicolon is not the foreign-letter sign"},
        {"#1", u8"⠰⠼⠼⠁", "a symbol begins foreign text"},
        {"ｱ?", u8"⠁⠢", "question mark after kana"},
        {"a?", u8"⠰⠁⠦", "question mark after other text"},
        {"a:b", u8"⠰⠁⠐⠂⠃", "colon"},
        {"~", u8"⠐⠉", "tilde"},
        {"x=y", u8"⠰⠭⠒⠒⠽", "equals written twice"},
        {"1<2", u8"⠼⠁⠔⠔⠼⠃", "less-than ends the number"},
        {"'\xFC", u8"⠼⠄", "apostrophe before a number sign"},
        {"\x81\xFF\xE0", u8"⠁⠿⠠", "cells pass unchanged"},
        {"ｱ\rｲ\x0Cｳ\x01", u8"⠁C⠃E⠉G", "markers of line end, page break and 0x01"},
    };
    ExpectCases(cases, 1);
}

TEST_F(BrStrTest, RulesOff) {
    // Switching the rules off removes the signs that depend on running state, but not the joining
    // of kana or the decimal point between digits. A lone ｬ is ⠌ here and ⠠⠌ with the rules on.
    const Case cases[] = {
        {"12", u8"⠁⠃", "no number sign"},
        {"1ｱ", u8"⠁⠁", "no connector"},
        {"Ab", u8"⠁⠃", "no foreign-letter or capital sign"},
        {"3.5", u8"⠉⠂⠑", "the point between digits is still the decimal point"},
        {"ｷｬ", u8"⠈⠡", "combinations still combine"},
        {"ｬ", u8"⠌", "a small kana alone is the full-size kana"},
        {"a b", u8"⠁A⠃", "blank marker"},
    };
    ExpectCases(cases, 0);
}

// Small kana and voicing marks join only the kana they belong to.
TEST_F(BrStrTest, Combinations) {
    // A packed code is one byte for a kana that already carries its voicing, and it must combine
    // like the two-character spelling: 0x1A with small ya gives ⠘⠱, the same cells as ｼﾞｬ in
    // KanaWords.
    const Case cases[] = {
        {"ｷｬ", u8"⠈⠡", "one combination entry, not two characters"},
        {"ｷﾞｬ", u8"⠘⠡", "voiced kana with small ya"},
        {"ｱｧ", u8"⠁⠁", "no combination: the full-size kana"},
        {"ｬ", u8"⠠⠌", "small kana alone, rules on"},
        {"ｱｬ", u8"⠁⠌", "a number that belongs to another character is no combination"},
        {"bｬ", u8"⠰⠃⠌", "small kana after a letter"},
        {"bﾞ", u8"⠰⠃", "a voicing mark after a letter is dropped"},
        {"tﾟ", u8"⠰⠞", "semi-voicing mark after a letter is dropped"},
        {"ｱﾞ", u8"⠁", "a kana without a voiced form drops the mark"},
        {"ﾞ", u8"", "a mark alone gives nothing"},
        {"\x1Aｬ", u8"⠘⠱", "packed ｼﾞ with small ya"},
        {"\x18ｧ", u8"⠲⠥", "packed ｳﾞ with small a"},
        {"\x1Fｮ", u8"⠨⠮", "packed ﾋﾟ with small yo"},
        {"\x1F", u8"⠠⠧", "packed ﾋﾟ alone stays semi-voiced"},
        {"\x16", u8"⠐⠹", "packed ｽﾞ alone stays voiced"},
    };
    ExpectCases(cases, 1);
}

// The marked character comes out in pattern form; the signs of the running
// state stay cells.
TEST_F(BrStrTest, Mark) {
    // Expected values are raw bytes because Cells can only produce cell codes, not the pattern
    // form of a marked character. Pattern form is the bare dot pattern: a marked 1 is 0x01 where
    // the cell is 0x81. The literal before B is split because B is a hex digit and would otherwise
    // be read as part of the escape.
    struct MarkCase {
        const char* text;
        int mark;
        std::string expected;
        const char* what;
    } cases[] = {
        {"12", 1, "\xFC\x01\x83", "number sign kept, digit as pattern"},
        {"12", 2, "\xFC\x81\x03", "second digit"},
        {"Ab", 1, "\xF0\xE0\x01\x83", "signs of foreign text kept"},
        {"ｷｬ", 1, "\x08\x21", "a combination keeps the mark of its first character"},
        {"ｶﾞ", 1, "\x10\x21", "so does a voiced kana"},
        {"3.5", 2, "\xFC\x89\x02\x91", "a marked decimal point is dot 2"},
        {"a b", 2, "\xF0\x81" "B\xF0\x83", "the blank marker moves on by one"},
        {"12", 0, "\xFC\x81\x83", "no mark"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(Convert(c.text, 1, c.mark)), Hex(c.expected)) << c.what;
    }
    // Rules off ignore the mark.
    const std::string plain = Cells(u8"⠁⠃");
    // With the rules on, the same call would give a number sign and 0x01 for the first digit.
    EXPECT_EQ(Convert("12", 0, 1), plain);
}

TEST_F(BrStrTest, DestinationGrowsWithTheSource) {
    // Every "<" gives two cells and every capital after a digit three: far
    // more than the source length, and nothing is cut off.
    std::string text(1000, '<');
    EXPECT_EQ(Convert(text, 1).size(), 2000u);
    std::string mixed;
    // The blank ends both the number and the foreign text, so each group starts afresh and writes
    // all its signs again. Four characters become seven bytes, 2100 in all.
    for (int i = 0; i < 300; ++i) mixed += "a1B ";
    std::string out = Convert(mixed, 1);
    EXPECT_EQ(out.size(), 300u * 7);
    const std::string group = Cells(u8"⠰⠁⠼⠁⠠⠃A");
    EXPECT_EQ(Hex(out.substr(0, 7)), Hex(group));
    // Conversion stops at a zero byte.
    const std::string a = Cells(u8"⠁");
    // The explicit length keeps the zero and the kana after it in the string; a plain literal
    // would already end at the zero and prove nothing.
    EXPECT_EQ(Convert(std::string("ｱ\0ｲ", 3), 1), a);
}

// The index is the dot pattern minus one, so dots 3-4-5-6 (0x3C) are entry 59. The blank has no
// dots and takes the last entry, 63. An index outside 0 to 63 gives 0.
TEST_F(BrStrTest, Nabcc) {
    EXPECT_EQ(conv.GetNabcc(0), 'A');          // dot 1
    EXPECT_EQ(conv.GetNabcc(0x3C - 1), '#');   // dots 3-4-5-6
    EXPECT_EQ(conv.GetNabcc(0x3F - 1), '=');   // all six dots
    EXPECT_EQ(conv.GetNabcc(63), ' ');
    EXPECT_EQ(conv.GetNabcc(-1), 0);
    EXPECT_EQ(conv.GetNabcc(64), 0);
}

// Init reports which table is missing and keeps none on failure.
TEST(BrStrInit, Errors) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(plat::TempFolder()) / "brstr_init";
    // Tables left by an interrupted run would let the first Init get past the missing cell table.
    fs::remove_all(folder);
    fs::create_directories(folder);
    plat::SetProgramFolder(folder.string());

    CBrStr conv;
    EXPECT_FALSE(conv.Init());
    EXPECT_EQ(conv.Error(), CBrStr::kNoCellTable);
    EXPECT_FALSE(conv.HasTables());

    // A short tf.dat is read as far as it goes: only entry 0x31 ("1") here.
    std::string tf(0x31 * 3 + 1, '\0');
    tf.back() = '\x81';
    // The temporary stream closes at the end of the statement, so the file is complete before Init
    // reads it.
    std::ofstream(folder / "tf.dat", std::ios::binary) << tf;
    EXPECT_FALSE(conv.Init());
    EXPECT_EQ(conv.Error(), CBrStr::kNoNabccTable);
    // The cell table was found this time, yet the lookup still gives 0 because Init failed as a
    // whole.
    EXPECT_EQ(conv.GetNabcc(0), 0);

    // A one-byte table is enough for Init: entry 0 is A and the entries after it read as 0.
    std::ofstream(folder / "nab.dat", std::ios::binary) << "A";
    ASSERT_TRUE(conv.Init());
    EXPECT_EQ(conv.Error(), CBrStr::kNoError);
    EXPECT_EQ(conv.GetNabcc(0), 'A');
    EXPECT_EQ(conv.GetNabcc(1), 0);
    std::string out;
    // With the rules off no number sign or connector is added, so the output holds table cells
    // alone: one for each 1 and none for the kana.
    conv.KanaToBraille("11ｱ", out, 0, 0);
    EXPECT_EQ(out, "\x81\x81");  // the rest of the table is empty

    plat::SetProgramFolder("");
    fs::remove_all(folder);
}

TEST(BrStrInit, WithoutTablesNothingIsRead) {
    CBrStr conv;
    std::string out = "x";
    // The kana, the digit and the letter have no cells without tables. What remains is the number
    // sign 0xFC, the blank marker A and the foreign-letter sign 0xF0.
    EXPECT_EQ(conv.KanaToBraille("ｱ1 a", out, 1, 0), 0);
    EXPECT_EQ(out, "\xFC" "A\xF0");  // only the signs and markers of the rules
    EXPECT_EQ(conv.GetNabcc(0), 0);
}

}  // namespace
