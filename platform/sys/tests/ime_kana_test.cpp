// The program's input method before conversion: romaji typed letter by
// letter, the forms of each character type, and character code entry with
// its guide line.
#include "platform/sys/ime_kana.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/sys/ime_code_entry.h"

namespace {

using namespace plat::ime;

// Typing `keys` one by one: what they made, and the letters still waiting.
RomajiStep TypeAll(const std::string& keys) {
    RomajiStep all;
    for (char c : keys) {
        if (!TakesRomaji(all.pending, c)) {
            all.made += FlushRomaji(all.pending) + c;
            all.pending.clear();
            continue;
        }
        RomajiStep step = FeedRomaji(all.pending, c);
        all.made += step.made;
        all.pending = step.pending;
    }
    return all;
}

TEST(ImeRomaji, LettersBecomeKanaAsTheyAreTyped) {
    // clang-format off
    const struct {
        const char* keys;
        const char* made;
        const char* pending;
    } cases[] = {
        {"ka", "か", ""},
        {"k", "", "k"},
        {"sh", "", "sh"},
        {"shi", "し", ""},
        {"si", "し", ""},
        {"tsu", "つ", ""},
        {"kya", "きゃ", ""},
        {"bunsho", "ぶんしょ", ""},     // n before a consonant
        {"kanji", "かんじ", ""},
        {"n", "", "n"},                 // a lone n waits
        {"nn", "ん", ""},
        {"n'a", "んあ", ""},
        {"nya", "にゃ", ""},
        {"tta", "った", ""},            // a doubled consonant
        {"tt", "っ", "t"},
        {"xtu", "っ", ""},
        {"ltsu", "っ", ""},
        {"lya", "ゃ", ""},
        {"vu", "う゛", ""},             // Shift-JIS has no hiragana ヴ
        {"va", "う゛ぁ", ""},
        {"KA", "か", ""},               // capitals read as romaji
        {"tT", "っ", "T"},              // and keep their case while waiting
        {"qq", "っ", "q"},
        {"kq", "k", "q"},               // letters that make nothing stay letters
        {"x", "", "x"},
        {"n-", "ん-", ""},              // a mark ends the letters
        {"'", "'", ""},                 // an apostrophe on its own is a mark
    };
    // clang-format on
    for (const auto& c : cases) {
        const RomajiStep got = TypeAll(c.keys);
        EXPECT_EQ(got, (RomajiStep{c.made, c.pending})) << c.keys;
    }
    EXPECT_EQ(FlushRomaji("n"), "ん");
    EXPECT_EQ(FlushRomaji("N"), "ん");
    EXPECT_EQ(FlushRomaji("ky"), "ky");
}

TEST(ImeRomaji, TextInEachCharacterType) {
    // clang-format off
    const struct {
        const char* text;
        DWORD type;
        const char* shown;
    } cases[] = {
        {"がっこうｋ", kTypeHiragana, "がっこうｋ"},
        {"k", kTypeHiragana, "ｋ"},              // waiting letters full width
        {"がっこう", kTypeKatakana, "ガッコウ"},
        {"う゛ぁ", kTypeKatakana, "ヴァ"},
        {"がっこう", kTypeHalfKatakana, "ｶﾞｯｺｳ"},
        {"ぱーと", kTypeHalfKatakana, "ﾊﾟｰﾄ"},
        {"う゛", kTypeHalfKatakana, "ｳﾞ"},
        {"、。「」・", kTypeHalfKatakana, "､｡｢｣･"},
        {"t", kTypeHalfKatakana, "t"},
        {"A1 ", kTypeFullLetters, "Ａ１　"},
        {"A1 ", kTypeHalfLetters, "A1 "},
        {"\\~", kTypeHiragana, "＼～"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(InType(c.text, c.type), c.shown) << c.text << " " << c.type;
    EXPECT_EQ(InType(KanaPunctuation('-'), kTypeHiragana), "ー");
    EXPECT_EQ(InType(KanaPunctuation('\\'), kTypeHalfKatakana), "\\");
    EXPECT_EQ(SplitChars("かaｶ表"), (std::vector<std::string>{"か", "a", "ｶ", "表"}));
}

// Kana input: a key's kana by its place on the keyboard, Shift giving the
// small kana and marks where the layout has them; the voicing marks join
// the kana that take them.
TEST(ImeKanaInput, KeysAndVoicingMarks) {
    const struct {
        unsigned scan;
        bool shift;
        const char* kana;
    } keys[] = {
        {0x02, false, "ぬ"}, {0x14, false, "か"}, {0x04, true, "ぁ"},  {0x0B, true, "を"},
        {0x2C, true, "っ"},  {0x33, true, "、"},  {0x34, true, "。"},  {0x1B, true, "「"},
        {0x1A, false, "゛"}, {0x1B, false, "゜"}, {0x7D, false, "ー"}, {0x73, false, "ろ"},
        {0x14, true, "か"},  // no shifted kana: as without Shift
        {0x39, false, ""},   // the space bar has none
        {0x3B, false, ""},
    };
    for (const auto& k : keys) EXPECT_EQ(KanaOfKey(k.scan, k.shift), k.kana) << std::hex << k.scan;

    const struct {
        const char* kana;
        const char* mark;
        const char* joined;
    } marks[] = {
        {"か", "゛", "が"}, {"ほ", "゜", "ぽ"}, {"ハ", "゛", "バ"}, {"ウ", "゛", "ヴ"},
        {"う", "゛", ""},  // Shift-JIS has no hiragana ゔ
        {"か", "゜", ""},   {"あ", "゛", ""},   {"ｶ", "゛", ""},    {"かき", "゛", ""},
    };
    for (const auto& m : marks)
        EXPECT_EQ(WithVoicingMark(m.kana, m.mark), m.joined) << m.kana << m.mark;
}

// Code entry: the guide line shows the kind, the digits so far and the
// character they name; digits of another kind are refused.
TEST(ImeCodeEntry, DigitsAndTheirCharacter) {
    CodeEntry code(false);
    EXPECT_EQ(code.GuideLine(), "ｼﾌﾄJIS    ____  ");
    EXPECT_FALSE(code.Type('g'));
    for (char c : std::string("889f")) EXPECT_TRUE(code.Type(c));
    EXPECT_FALSE(code.Type('0'));  // four at most
    EXPECT_EQ(code.Digits(), "889F");
    EXPECT_EQ(code.Candidate(), "亜");
    EXPECT_EQ(code.GuideLine(), "ｼﾌﾄJIS    889F  亜");
    EXPECT_TRUE(code.Erase());
    EXPECT_EQ(code.GuideLine(), "ｼﾌﾄJIS    889_  ");

    ASSERT_TRUE(code.NextKind());
    EXPECT_EQ(code.GuideLine(), "  JIS     ____  ");
    for (char c : std::string("3021")) code.Type(c);
    EXPECT_EQ(code.Candidate(), "亜");
    ASSERT_TRUE(code.NextKind());
    EXPECT_FALSE(code.Type('a'));  // kuten is decimal
    for (char c : std::string("1601")) code.Type(c);
    // Kuten digits are read up to one place further: a blank ends them.
    EXPECT_EQ(code.GuideLine(), " 区点     1601  亜");
    EXPECT_FALSE(code.NextKind());

    const struct {
        CodeEntry::Kind kind;
        const char* digits;
        unsigned sjis;
    } codes[] = {
        {CodeEntry::kShiftJis, "8140", 0x8140}, {CodeEntry::kShiftJis, "817F", 0},  // no trail 7F
        {CodeEntry::kShiftJis, "A040", 0},      {CodeEntry::kJis, "2121", 0x8140},
        {CodeEntry::kJis, "7F21", 0},           {CodeEntry::kKuten, "0101", 0x8140},
        {CodeEntry::kKuten, "9494", 0xEFFC},    {CodeEntry::kKuten, "9501", 0},
        {CodeEntry::kKuten, "123", 0},
    };
    for (const auto& c : codes) EXPECT_EQ(CodeToSjis(c.kind, c.digits), c.sjis) << c.digits;
}

// Symbol entry lists the characters whose codes begin with the digits.
TEST(ImeCodeEntry, SymbolsListTheRow) {
    CodeEntry symbols(true);
    EXPECT_EQ(symbols.GuideLine(), "ｼﾌﾄJIS    ____  　、。，．・：；？！゛゜´｀¨＾");
    for (char c : std::string("824")) symbols.Type(c);
    // 824F-8258 are the digits; 8240-824E hold nothing.
    EXPECT_EQ(symbols.GuideLine(), "ｼﾌﾄJIS    824_  ０");
    symbols.Type('f');
    EXPECT_EQ(symbols.GuideLine(), "ｼﾌﾄJIS    824F  ０");
    EXPECT_EQ(symbols.Candidate(), "０");
}

}  // namespace
