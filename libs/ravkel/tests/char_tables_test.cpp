#include <gtest/gtest.h>

#include "libs/ravkel/char_tables.h"

namespace {

using namespace ravkel;

TEST(CharClass, ClassesOfTellingCharacters) {
    struct Case { char16_t c; int cls; };
    const Case cases[] = {
        {u'仝', 7}, {u'〇', 14}, {u'一', 14}, {u'々', 12}, {u'ヴ', 11}, {u'ー', 13},
        {u'ｱ', 6},  {u'｡', 7},  {u'１', 8},  {u'Ａ', 9},  {u'あ', 10}, {u'山', 12},
        {u'\t', 1}, {u' ', 2},  {u'7', 3},  {u'a', 5},  {u'⠁', 17}, {u'！', 7},
    };
    for (const Case& c : cases) EXPECT_EQ(CharClass(c.c), c.cls) << (int)c.c;
}

TEST(ReadCharacter, KanaPunctuationAndWideForms) {
    struct Case { char16_t c; const char16_t* reading; };
    const Case cases[] = {
        {u'が', u"ｶﾞ"}, {u'っ', u"ｯ"}, {u'ぱ', u"ﾊﾟ"}, {u'ヴ', u"ｳﾞ"}, {u'を', u"ｦ"},
        {u'ヲ', u"ｦ"},  {u'ン', u"ﾝ"}, {u'。', u"｡"},  {u'　', u" "},  {u'Ａ', u"A"},
        {u'”', u"\""},  {u'￥', u"\\"}, {u'ゐ', u""},  {u'ヶ', u""},   {u'＂', u""},
        {u'山', u""},
    };
    for (const Case& c : cases) {
        std::u16string out;
        int n = ReadCharacter(c.c, out);
        EXPECT_EQ(n, (int)out.size());
        EXPECT_EQ(out, c.reading) << (int)c.c;
    }
}

TEST(InflectionTests, RowsAcceptTheirContinuations) {
    struct Case { char16_t letter; const char16_t* text; bool holds; };
    const Case cases[] = {
        {u'W', u"いう", false}, {u'W', u"いい", true}, {u'W', u"おう", true},
        {u'G', u"いた", true},  {u'G', u"ごう", true}, {u'K', u"かな", true},
        {u'K', u"かる", false}, {u'K', u"こう", true}, {u'K', u"く", true},
        {u'M', u"ん", true},    {u'R', u"っ", true},   {u'S', u"さ", false},
        {u'C', u"さ", true},    {u'Z', u"ず", true},   {u'H', u"く", false},
        {u'T', u"", false},     {u'N', u"", true},
    };
    for (const Case& c : cases) EXPECT_EQ(TestInflection(c.letter, c.text), c.holds) << (char)c.letter;
}

TEST(ReadingTables, EndingsParticlesAndNumbers) {
    EXPECT_EQ(LookupAdjectiveEnding(u"いう", nullptr), 0);
    EXPECT_EQ(LookupAdjectiveEnding(u"いい", nullptr), 1);
    const char16_t* reading = nullptr;
    std::size_t key = 0;
    EXPECT_EQ(LookupAuxiliary(u"なかったら", &reading, &key), 3);
    EXPECT_EQ(key, 4u);
    EXPECT_EQ(std::u16string(reading), u"~ﾅ ｶ ｯ ﾀ");
    EXPECT_EQ(LookupParticle(u"からだ", &reading), 2u);  // never the row for か
    EXPECT_TRUE(IsHonorificSuffix(u" さん"));
    EXPECT_FALSE(IsHonorificSuffix(u"家族"));
    EXPECT_TRUE(IsVerbEnding(u"ませ"));
    struct Num { const char16_t* run; const char16_t* digits; };
    const Num nums[] = {{u"三千五百二十", u"3520"}, {u"二十", u"20"}, {u"千百", u"1100"},
                        {u"一〇", u"10"}, {u"三千", u"3ｾﾞﾝ"}, {u"十十", u"1/"}, {u"百五", u"105"}};
    for (const Num& n : nums) {
        std::u16string out, map;
        int run = CountKanjiNumerals(n.run);
        ReadKanjiNumber(n.run, run, 1, out, map);
        EXPECT_EQ(out, n.digits);
        EXPECT_EQ(map.size(), out.size());
    }
}

TEST(InflectionTables, VerbStemsParticlePairsAndStems) {
    // The row number of the first row the text begins with; two rows hold
    // two characters; kanji that repeat answer their first row.
    struct Stem { const char16_t* text; int row; };
    const Stem stems[] = {
        {u"愛する", 1}, {u"握る", 2}, {u"軋む", 665}, {u"軋", 0}, {u"諂諍", 683},
        {u"和む", 616}, {u"頂く", 803}, {u"搔く", 1}, {u"嚙む", 1}, {u"漢", 0}, {u"", 0},
    };
    for (const Stem& s : stems) EXPECT_EQ(IsVerbStemKanji(s.text), s.row) << (int)s.text[0];

    // Word rows are odd, their readings even; the longer word of a shared
    // beginning comes first where the table puts it first.
    EXPECT_EQ(LookupParticlePair(u"から来た"), 1);
    EXPECT_EQ(LookupParticlePair(u"ｶ ﾗ"), 2);
    EXPECT_EQ(LookupParticlePair(u"そうだろう"), 21);
    EXPECT_EQ(LookupParticlePair(u"そうだ"), 23);
    EXPECT_EQ(LookupParticlePair(u"れる"), 121);
    EXPECT_EQ(LookupParticlePair(u"の"), 0);

    const char16_t* reading = nullptr;
    EXPECT_EQ(LookupPostParticlePair(u"もっと", &reading), 2u);
    EXPECT_EQ(std::u16string(reading), u"ﾓ ｯ");  // half-width: a reading holds no hiragana
    EXPECT_EQ(LookupPostParticlePair(u"もう少し", &reading), 2u);
    EXPECT_EQ(std::u16string(reading), u"ﾓ ｰ");
    EXPECT_EQ(LookupPostParticlePair(u"わけ", &reading), 2u);
    EXPECT_EQ(LookupPostParticlePair(u"ﾓ ｰ", &reading), 0u);
    EXPECT_EQ(LookupPostParticlePair(u"も", &reading), 0u);

    EXPECT_TRUE(IsAdjectiveStemKanji(u'青'));
    EXPECT_TRUE(IsAdjectiveStemKanji(u'酷'));
    EXPECT_FALSE(IsAdjectiveStemKanji(u'山'));
    EXPECT_FALSE(IsAdjectiveStemKanji(0));
}

TEST(NormalizeRadicals, RadicalsBecomeIdeographs) {
    std::u16string text = u"\u2F00\u2FD5\u2F2A\u2E80あ";
    NormalizeRadicals(text);
    EXPECT_EQ(text, u"\u4E00\u9FA0\u2F2A\u2E80あ");  // U+2F2A has no partner
}

// Counts that read as words: in each digit form, 1日 only after 月, and none
// at the end of a longer number.
TEST(MatchDateCounter, FormsPlacesAndRefusals) {
    struct Case { const char16_t* text; char16_t before; std::size_t length; const char16_t* reading; };
    const Case cases[] = {
        {u"１日", u'月', 2, u"ﾂｲ ﾀﾁ"}, {u"1日", u'月', 2, u"ﾂｲ ﾀﾁ"},  {u"一日", u'月', 2, u"ﾂｲ ﾀﾁ"},
        {u"１日", 0, 0, nullptr},        {u"１日", u'の', 0, nullptr},   {u"２日", 0, 2, u"ﾌﾂ ｶ"},
        {u"２日", u'1', 0, nullptr},     {u"２日", u'１', 0, nullptr},   {u"２日", u'0', 2, u"ﾌﾂ ｶ"},
        {u"１０日", 0, 3, u"ﾄｵ ｶ"},     {u"20日", 0, 3, u"ﾊﾂ ｶ"},      {u"1０日", 0, 0, nullptr},
        {u"九日", 0, 2, u"ｺｺﾉ ｶ"},      {u"2人", 0, 2, u"ﾌﾀﾘ"},        {u"３人", 0, 0, nullptr},
        {u"三つ", 0, 2, u"ﾐｯ ﾂ"},       {u"９ツ", 0, 2, u"ｺｺﾉ ﾂ"},     {u"８", 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        const char16_t* reading = nullptr;
        EXPECT_EQ(MatchDateCounter(c.text, c.before, &reading), c.length) << (&c - cases);
        if (c.reading) {
            EXPECT_EQ(std::u16string(reading), c.reading) << (&c - cases);
        }
    }
}

TEST(LookupStemKanji, StemsOfCompoundVerbs) {
    EXPECT_TRUE(LookupStemKanji(u"打ち合わせ"));
    EXPECT_TRUE(LookupStemKanji(u"\u6414き"));
    EXPECT_FALSE(LookupStemKanji(u"漢"));
    EXPECT_FALSE(LookupStemKanji(u""));
}

// Braille generation reads a lone voicing mark as nothing; the reader reads
// it as the half-width mark.
TEST(HalfWidthReading, LoneVoicingMarksHaveNone) {
    std::u16string r;
    EXPECT_EQ(HalfWidthReading(u'゛', r), 0);
    EXPECT_EQ(HalfWidthReading(u'゜', r), 0);
    EXPECT_EQ(r, u"");
    EXPECT_EQ(HalfWidthReading(u'が', r), 2);
    EXPECT_EQ(r, u"ｶﾞ");
    r.clear();
    EXPECT_EQ(ReadCharacter(u'゛', r), 1);
    EXPECT_EQ(r, u"ﾞ");
}

}  // namespace
