// The data files shipped beside the library: their size and content, and a
// sample of entries read through the engines as the braille rules write them.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "libs/durvin/braille_to_kana.h"
#include "libs/durvin/kana_to_kanji.h"
#include "libs/durvin/tests/cells.h"
#include "platform/core/bytes.h"
#include "platform/core/files.h"
#include "platform/fakes/fake_ime.h"

namespace durvin {
namespace {

std::string Staged(const char* name) {
    return plat::ReadFile(plat::JoinPath(TAV_STAGE_DIR, name)).value_or("");
}

// An eight-dot cell as the device sends it, from the dot pattern (dot n in
// bit n - 1): the device sends dots 4, 5, 6, 8, 1, 2, 3, 7 in bits 0-7.
unsigned char DeviceCell(unsigned pattern) {
    static const int kBitOfDot[8] = {4, 5, 6, 0, 1, 2, 7, 3};
    unsigned char b = 0;
    for (int dot = 0; dot < 8; ++dot)
        if (pattern & (1u << dot)) b |= static_cast<unsigned char>(1u << kBitOfDot[dot]);
    return b;
}

// Braille glyphs (U+2800 + pattern, UTF-8) as device cells.
std::string DeviceCells(const std::u8string& glyphs) {
    std::string out;
    for (std::size_t i = 0; i + 3 <= glyphs.size(); i += 3) {
        unsigned pattern = ((glyphs[i + 1] & 0x03u) << 6) | (glyphs[i + 2] & 0x3Fu);
        out += static_cast<char>(DeviceCell(pattern));
    }
    return out;
}

// The text a fresh engine reads from the cells in a braille kind, kana in
// full-width hiragana.
std::string ReadBack(const std::string& cells, int kind) {
    CBrailleToKanaEngine engine;
    if (!engine.Init(TAV_STAGE_DIR)) return "(no tables)";
    BrailleSettings settings;
    settings.nBrailleKind = kind;
    settings.nDisplayChars = 5;
    char out[64] = {};
    engine.Convert(reinterpret_cast<const unsigned char*>(cells.c_str()), out, sizeof out, settings);
    return out;
}

TEST(ShippedTablesTest, EightDotKanjiListCoversTheJisKanji) {
    std::string list = Staged("ostrel8.dat");
    ASSERT_EQ(list.size(), 26704u);
    int level1 = 0, level2 = 0;
    for (int n = 282; n <= 6676; ++n) {
        std::uint32_t value = plat::GetU32(reinterpret_cast<const unsigned char*>(list.data()) + 4 * (n - 1));
        if (value == 0) continue;
        // One cell gives 1-63, two cells 64-4032, three cells above.
        EXPECT_LE(value, 63u * 3969u + 63u * 63u + 63u) << n;
        (n <= 3246 ? level1 : level2) += 1;
    }
    // The kantenji table writes nearly every kanji of both JIS levels.
    EXPECT_GE(level1, 2900);
    EXPECT_GE(level2, 3000);
}

TEST(ShippedTablesTest, EightDotKanjiReadBack) {
    CBrailleToKanaEngine engine;
    ASSERT_EQ(engine.Init(TAV_STAGE_DIR), 1) << engine.InitError();
    BrailleSettings settings;
    settings.nBrailleKind = 2;
    struct Case {
        std::u8string cells;
        const char* text;
    } cases[] = {
        // Cells of the kantenji table: a kanji's last cell has dot 8, the
        // first of two or three dot 7, one cell both.
        {u8"⣦", "日"},
        {u8"⣤⡣⢗", "学校"},
        {u8"⡁⢁", "亜"},
        {u8"⡭⠒⢝", "娃"},  // three cells: the middle one has neither dot
        {u8"⡸⢩⡉⢪", "漢字"},
    };
    for (const Case& c : cases) {
        std::string in = DeviceCells(c.cells);
        char out[64] = {};
        engine.Convert(reinterpret_cast<const unsigned char*>(in.c_str()), out, sizeof out, settings);
        EXPECT_EQ(std::string(out), c.text) << c.text;
    }
}

// Six-dot kanji braille as the six-dot kanji table writes it: a lead cell
// (6, 4-6, 4-5-6, 2-6, 2-5-6, 5-6) and two reading cells, the second level
// after 2-3-5. In hiragana the leads also make kana and signs: where the
// cells after a lead form no kanji, they are read as the kana or the sign,
// and nothing is dropped.
TEST(ShippedTablesTest, SixDotKanjiAndTheKanaTheirLeadsMake) {
    struct Case {
        std::string cells;
        const char* text;
    } cases[] = {
        {Cells({456, 156, 34}), "山"},
        {Cells({256, 2, 1356, 46, 246, 126}), "学校"},
        {Cells({235, 245, 125, 123}), "凛"},              // second level
        {Cells({6, 12, 123}), "以"},                      // 6, 1-2 alone is a small ぃ
        {Cells({46, 136, 146}), "ぴゃく"},                // no kanji starts 4-6 1-3-6
        {Cells({6, 36, 46, 136, 23}), "ピャ"},            // in a katakana section
        {Cells({36, 1, 256, 36}), "「あ。」"},            // 2-5-6 before the bracket
        {Cells({36, 1, 26, 36}), "「あ？」"},
        {Cells({1, 56, 0, 12}), "あ、い"},                // 5-6 before a blank
        {Cells({1, 235, 0, 12}), "あ！い"},
        {Cells({5, 3456, 1, 12}), "一二"},                // a run of kanji numerals
        {Cells({5, 3456, 14, 36, 12}), "三い"},           // the connector ends it
    };
    for (const Case& c : cases) EXPECT_EQ(ReadBack(c.cells, 1), c.text) << c.text;
}

// The signs of kanji braille that the shipped state table leads to their
// states: 2-3-5-6 to the closing signs (2 closes the parenthesis, 2-3 the
// square bracket), 5 then 2-3-5-6 opening the parenthesis, and 4-5 with the
// number sign to the circled and Roman numerals. A 2-3-5-6 before any other
// cell is the parenthesis of kana braille, and nothing after it is lost.
TEST(ShippedTablesTest, KanjiBrailleSignStatesAreReached) {
    struct Case {
        std::string cells;
        const char* text;
    } cases[] = {
        {Cells({5, 2356, 1, 12, 2356, 2}), "（あい）"},
        {Cells({5, 2356, 1, 2356, 2, 56, 0, 12}), "（あ）、い"},
        {Cells({1, 2356, 23}), "あ］"},
        {Cells({2356, 1, 2356}), "（あ）"},              // the kana braille form
        {Cells({2356, 0, 1}), "（　あ"},                  // the blank after it stays
        {Cells({45, 3456, 12, 25}), "②"},                 // circled number
        {Cells({45, 3456, 14, 36}), "Ⅲ"},                 // Roman numeral
    };
    for (int kind : {1, 2}) {
        for (const Case& c : cases) {
            // Eight-dot kanji braille writes these signs in the six dots of
            // its cells, the blank as dot 7 alone.
            std::string in;
            for (unsigned char b : c.cells) {
                unsigned pattern = b == ' ' ? 0x40 : (b >= 0xE0 ? b - 0xC0u : b - 0x80u);
                in += kind == 2 ? static_cast<char>(DeviceCell(pattern)) : static_cast<char>(b);
            }
            EXPECT_EQ(ReadBack(in, kind), c.text) << c.text << " (kind " << kind << ")";
        }
    }
}

// Eight-dot kanji braille writes its punctuation and numbers in the six
// dots of kana braille: 5-6 and a blank is the comma, and a number sign
// after a kanji of any length starts a new number.
TEST(ShippedTablesTest, EightDotPunctuationAndNumbersAroundKanji) {
    struct Case {
        std::u8string cells;
        const char* text;
    } cases[] = {
        {u8"⠁⠰⡀⠃", "あ、い"},      // the blank is dot 7 alone
        {u8"⠼⠃⡦⢡⠼⠁", "２年１"},    // 年 ⡦⢡: two cells
        {u8"⠼⠃⣦⠼⠁", "２日１"},     // 日 ⣦: one cell
        {u8"⠤⠁⠤", "「あ」"},
        {u8"⠰⠠⠁⠃⠤⠁", "Ａｂあ"},    // the foreign-letter sign, a capital, the connector
    };
    for (const Case& c : cases) EXPECT_EQ(ReadBack(DeviceCells(c.cells), 2), c.text) << c.text;
}

TEST(ShippedTablesTest, Grade2DictionaryFollowsTheContractions) {
    std::string dic = Staged("2to1.dic");
    const unsigned char* p = reinterpret_cast<const unsigned char*>(dic.data());
    std::size_t at = 0;
    int counts[7] = {};
    for (int s = 0; s < 7; ++s) {
        ASSERT_LE(at + 16, dic.size());
        EXPECT_LE(plat::GetU16(p + at), 8);
        counts[s] = plat::GetU16(p + at + 2);
        at += 16 + 32u * static_cast<unsigned>(counts[s]);
    }
    EXPECT_EQ(at, dic.size());
    EXPECT_EQ(counts[0], 6);    // the, and, of, with, for, a
    EXPECT_EQ(counts[1], 4);    // be, com, con, dis at the start of a word
    EXPECT_GE(counts[2], 60);   // group signs and contractions inside words
    EXPECT_GE(counts[3], 35);   // one-cell wordsigns
    EXPECT_GE(counts[4] + counts[5] + counts[6], 150);

    CBrailleToKanaEngine engine;
    ASSERT_EQ(engine.Init(TAV_STAGE_DIR), 1) << engine.InitError();
    // Words in the NABCC text of their cells (letters in lower case).
    struct Case {
        const char* word;
        const char* english;
    } cases[] = {
        {"ab", "about"},        // ⠁⠃ short form
        {"\"d", "day"},         // ⠐⠙ dot 5 and d
        {",\"d", "Day"},        // ⠠⠐⠙
        {"na;n", "nation"},     // ⠝⠁⠰⠝ tion is 5-6 and n
        {"la4}", "ladder"},     // ⠇⠁⠲⠻ dd and er
        {"2g9", "begin"},       // ⠆⠛⠔ be at the start, in inside
        {"3t5t", "content"},    // ⠒⠞⠢⠞ con at the start, en inside
        {"4cov}", "discover"},  // ⠲⠉⠕⠧⠻ dis at the start
        {"\"s\"o", "someone"},  // ⠐⠎⠐⠕
        {"_!", "their"},        // ⠸⠮
        {"f/", "first"},        // ⠋⠌
        {"2c", "because"},      // ⠆⠉
        {"brl", "braille"},     // ⠃⠗⠇
        {"x", "it"},            // ⠭ wordsign
        {"z", "as"},            // ⠵
        {"0", "was"},           // ⠴ lower wordsign
        {"*", "child"},         // ⠡
        {"|t", "out"},          // ⠳⠞: ou and t
    };
    for (const Case& c : cases) EXPECT_EQ(engine.TranslateGrade2Word(c.word), c.english) << c.word;
}

// The word lists of kana-to-kanji conversion, from a Japanese dictionary:
// loan words keep their long-vowel marks, words of Japanese origin get う
// back; a final わ or え of the word itself is not a particle.
TEST(ShippedTablesTest, KanaWordListsKeepLoanWordsAndWordEndings) {
    for (const char* name : {"KATA.dic", "nojoshi.dic"}) {
        std::string list = Staged(name);
        int words = 0;
        for (char c : list) words += c == 0;
        EXPECT_GE(words, 1000) << name;
    }
    plat::FakeIme ime;
    plat::SetImeLibrary(&ime);
    CKanaToKanjiEngine engine;
    ASSERT_EQ(engine.Init(TAV_STAGE_DIR), 1) << engine.Status();
    struct Case {
        const char* braille;  // the word as braille writes it
        const char* kana;     // as the input method is given it
    } cases[] = {
        {"ｺﾝﾋﾟｭｰﾀｰ", "ｺﾝﾋﾟｭｰﾀｰ"},  // コンピューター
        {"ｽｰﾌﾟ", "ｽｰﾌﾟ"},          // スープ
        {"ｿｰﾀﾞﾝ", "ｿｳﾀﾞﾝ"},        // 相談: そうだん
        {"ﾎﾞｰｼ", "ﾎﾞｳｼ"},          // 帽子: ぼうし
    };
    for (const Case& c : cases) EXPECT_EQ(engine.FixLongVowels(c.braille), c.kana) << c.braille;
    const Case particles[] = {
        {"ﾃﾞﾝﾜ", "ﾃﾞﾝﾜ"},      // 電話
        {"ﾃﾞﾝﾜﾜ", "ﾃﾞﾝﾜﾊ"},    // 電話は
        {"ｶﾝｶﾞｴ", "ｶﾝｶﾞｴ"},    // 考え
        {"ｺﾝﾆﾁﾜ", "ｺﾝﾆﾁﾊ"},    // こんにちは
        {"ﾄｰｷｮｰｴ", "ﾄｰｷｮｰﾍ"},  // 東京へ
    };
    for (const Case& c : particles) EXPECT_EQ(engine.FixParticle(c.braille), c.kana) << c.braille;
    engine.Close();
    plat::SetImeLibrary(nullptr);
}

}  // namespace
}  // namespace durvin
