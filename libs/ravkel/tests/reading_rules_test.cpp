// The reading driver's word rules on small dictionaries: kanji words taken
// as a prefix or refused by what surrounds them, suffixes after names, the
// blank before a work's 文 or 作, the blanks and long vowels of single
// hiragana, the paragraph-end mark, and how the candidate tables and word
// marks of the lookups change a reading. Each expected reading follows the
// rules from the dictionaries given here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/ravkel/reading_engine.h"
#include "libs/ravkel/tests/fixtures.h"

namespace {

using ravkel::CReadingEngine;
using ravkel_test::Entry;
using ravkel_test::Fixture;

struct Case {
    const char16_t* text;
    const char16_t* reading;
};

// Reads every case with the dictionaries and checks reading and map sizes.
void ExpectReadings(const char* name, const Fixture& f, const std::vector<Case>& cases) {
    CReadingEngine engine;
    ASSERT_EQ(engine.LoadDictionaries(ravkel_test::WriteFixture(name, f)), 0);
    std::u16string reading, map;
    for (const Case& c : cases) {
        engine.ReadText(c.text, reading, map, 9600);
        EXPECT_EQ(reading, c.reading) << name << " case " << (&c - cases.data());
        EXPECT_EQ(reading.size(), map.size());
    }
}

// 再 before 再開発: 再開 is a word, but 再 is one of the prefixes that a
// kanji word after it takes (両 元 再 前 各 非): 再 joins 開発. Another prefix
// (新) keeps the word; without a word after it 再開 stays.
TEST(ReadingRules, KanjiWordLeftToItsPrefix) {
    Fixture f;
    f.kanji = {{u"再開", u"ｻｲ ｶｲ", u'a', u'%'},
               {u"新開", u"ｼﾝ ｶｲ", u'a', u'%'},
               {u"開発", u"ｶｲ ﾊﾂ", u'a', u'%'}};
    f.prefixes = {{u"再", u"ｻｲ", u'a', u'-'}, {u"新", u"ｼﾝ", u'a', u'-'}};
    f.tan1 = {{u"発", u"ﾊｯ"}};
    ExpectReadings("rules_prefix", f,
                   {
                       {u"再開発", u"ｻｲｶｲﾊﾂ"},
                       {u"新開発", u"ｼﾝｶｲﾊｯ"},
                       {u"再開", u"ｻｲｶｲ"},
                   });
}

// Words refused where their first kanji belongs to what stands before:
// after a place that its 市 follows, 市中 and 市 before 川 are the place's
// 市; after a word, 県名 of 奈良県名産 is 県 and 名産; and a word found only
// in the user dictionary whose first kanji is a suffix, the rest beginning
// a word of its own, is cut (except for 中, 大 and 信).
TEST(ReadingRules, KanjiWordsRefusedAfterAPlaceOrAWord) {
    Fixture f;
    f.kanji = {
        {u"横浜", u"ﾖｺ ﾊﾏ", u'a', u'&'}, {u"大阪", u"ｵｵ ｻｶ", u'a', u'%'},
        {u"市中", u"ｼ ﾁｭｰ", u'a', u'%'}, {u"市川", u"ｲﾁ ｶﾜ", u'a', u'%'},
        {u"奈良", u"ﾅ ﾗ", u'a', u'%'},   {u"県名", u"ｹﾝ ﾒｲ", u'a', u'%'},
        {u"名産", u"ﾒｲ ｻﾝ", u'a', u'%'}, {u"川口", u"ｶﾜ ｸﾞﾁ", u'a', u'%'},
    };
    f.suffixes = {
        {u"市", u"ｼ", u'a', u'-'}, {u"県", u"ｹﾝ", u'a', u'-'}, {u"大", u"ﾀﾞｲ", u'a', u'-'}};
    f.tan1 = {{u"中", u"ﾁｭｰ"}, {u"川", u"ｶﾞﾜ"}, {u"産", u"ｻﾝ"}, {u"口", u"ｸﾁ"}};
    f.tan2 = {{u"山", u"ﾔﾏ"}};
    ExpectReadings("rules_refusals", f,
                   {
                       {u"横浜市中", u"ﾖｺﾊﾏｼﾁｭｰ"},
                       {u"横浜市川", u"ﾖｺﾊﾏｼｶﾞﾜ"},
                       {u"大阪市中", u"ｵｵｻｶ ｼﾁｭｰ"},  // no place mark: the word stands
                       {u"奈良県名産", u"ﾅﾗｹﾝ ﾒｲｻﾝ"},
                       {u"県名", u"ｹﾝﾒｲ"},           // at the start nothing is before it
                       {u"山市川口", u"ﾔﾏ ｲﾁｶﾜｸﾁ"},  // 市川 is in the system dictionary
                   });
    // 市川 only in the user dictionary: after a word it is 市 and 川口.
    f.kanji.erase(f.kanji.begin() + 3);
    f.userdic = u"市川,ｲﾁｶﾜ\n大川,ｵｵｶﾜ\n";
    ExpectReadings("rules_refusals_user", f,
                   {
                       {u"山市川口", u"ﾔﾏｼ ｶﾜｸﾞﾁ"},
                       {u"山大川口", u"ﾔﾏ ｵｵｶﾜｸﾁ"},  // 大 is never cut so
                       {u"市川口", u"ｲﾁｶﾜｸﾁ"},       // nor at the text's start
                   });
}

// A given-name suffix after a surname or a name prefix is a braille word of
// its own; a title after it is one too. Without a name before it the suffix
// is not read as one.
TEST(ReadingRules, SuffixAfterAName) {
    Fixture f;
    f.kanji = {{u"森田", u"ﾓﾘ ﾀ", u'a', u'#'}};
    f.suffixes = {{u"次郎", u"ｼﾞ ﾛｰ", u'a', u'!'}};
    f.prefixes = {{u"故", u"ｺ", u'a', u'#'}};
    f.tan1 = {{u"次", u"ﾂｷﾞ"}, {u"郎", u"ﾛｳ"}};
    ExpectReadings("rules_name_suffix", f,
                   {
                       {u"森田次郎", u"ﾓﾘﾀ ｼﾞﾛｰ"},
                       {u"森田次郎さん", u"ﾓﾘﾀ ｼﾞﾛｰ ｻﾝ"},
                       {u"故次郎", u"ｺ ｼﾞﾛｰ"},
                       {u"次郎", u"ﾂｷﾞﾛｳ"},
                   });
}

// 文 and 作 after a name (a work by that person) stand apart; other suffixes
// after a name, and 作 after a place, join.
TEST(ReadingRules, WorkOfANameStandsApart) {
    Fixture f;
    f.kanji = {{u"夏目", u"ﾅﾂ ﾒ", u'a', u'#'},
               {u"漱石", u"ｿｰ ｾｷ", u'a', u'!'},
               {u"大阪", u"ｵｵ ｻｶ", u'a', u'%'}};
    f.suffixes = {
        {u"作", u"ｻｸ", u'a', u'-'}, {u"文", u"ﾌﾞﾝ", u'a', u'-'}, {u"市", u"ｼ", u'a', u'-'}};
    ExpectReadings("rules_work", f,
                   {
                       {u"夏目漱石作", u"ﾅﾂﾒ ｿｰｾｷ ｻｸ"},
                       {u"夏目漱石文", u"ﾅﾂﾒ ｿｰｾｷ ﾌﾞﾝ"},
                       {u"夏目漱石市", u"ﾅﾂﾒ ｿｰｾｷｼ"},
                       {u"大阪作", u"ｵｵｻｶｻｸ"},
                   });
}

// A hiragana read by itself begins a braille word after a Latin letter,
// させ and され after a word of no particular class, and the words of the
// list after a particle.
TEST(ReadingRules, BlanksBeforeSingleHiragana) {
    Fixture f;
    f.kanji = {{u"勉強", u"ﾍﾞﾝ ｷｮｰ", u'a', u'P'},  // a class letter that names no word class
               {u"大阪", u"ｵｵ ｻｶ", u'a', u'%'}};
    f.tan2 = {{u"山", u"ﾔﾏ"}};
    ExpectReadings("rules_hiragana_blanks", f,
                   {
                       {u"abぬ", u"ab ﾇ"},
                       {u"ＡＢぬ", u"AB ﾇ"},
                       {u"勉強させ", u"ﾍﾞﾝｷｮｰ ｻｾ"},
                       {u"勉強され", u"ﾍﾞﾝｷｮｰ ｻﾚ"},
                       {u"大阪させ", u"ｵｵｻｶｻｾ"},  // after a noun of its own class
                       {u"山とおり", u"ﾔﾏﾄ ｵﾘ"},
                       {u"山にいた", u"ﾔﾏﾆ ｲﾀ"},
                       {u"山がそう", u"ﾔﾏｶﾞ ｿｰ"},
                       {u"山とおる", u"ﾔﾏﾄｵﾙ"},  // not a word of the list
                   });
}

// う after a kana's vowel is a long vowel, except at the text's start,
// before a small ぁ ぃ ぅ ぇ, and where it ends a verb whose stem stands
// before it (by the one, two or three characters before).
TEST(ReadingRules, LongVowelAndItsExceptions) {
    Fixture f;
    ExpectReadings("rules_long_vowel", f,
                   {
                       {u"とう", u"ﾄｰ"},
                       {u"う", u"ｳ"},
                       {u"とうぃ", u"ﾄｳｨ"},
                       {u"ぉう", u"ｫｳ"},
                       {u"しまう", u"ｼﾏｳ"},
                       {u"しもう", u"ｼﾓｰ"},
                       {u"よりそう", u"ﾖﾘｿｳ"},
                       {u"にぎわう", u"ﾆｷﾞﾜｳ"},
                       {u"にぎあう", u"ﾆｷﾞｱｰ"},
                       {u"向かう", u"ﾑｶｳ"},
                   });
}

// With the paragraph-marks flag a paragraph that ends after a word gets
// ⠸⠴ before its end (CR, form feed, mark 0x01 or the text's end), mapped to
// the end's position; after a blank or another end it gets none.
TEST(ReadingRules, ParagraphMarks) {
    Fixture f;
    f.tan2 = {{u"山", u"ﾔﾏ"}, {u"川", u"ｶﾜ"}};
    CReadingEngine engine;
    ASSERT_EQ(engine.LoadDictionaries(ravkel_test::WriteFixture("rules_paragraph", f)), 0);
    struct MarkCase {
        const char16_t* text;
        bool marks;
        const char16_t* reading;
    };
    const MarkCase cases[] = {
        {u"山\r川", true, u"ﾔﾏ⠸⠴\rｶﾜ⠸⠴"},
        {u"山\r川", false, u"ﾔﾏ\rｶﾜ"},
        {u"山\f川\x01", true, u"ﾔﾏ⠸⠴\fｶﾜ⠸⠴\x01"},
        {u"山\r\r", true, u"ﾔﾏ⠸⠴\r\r"},
        {u"山 ", true, u"ﾔﾏ "},
        {u"です。", true, u"ﾃﾞｽ｡⠸⠴"},
    };
    std::u16string reading, map;
    for (const MarkCase& c : cases) {
        engine.ReadText(c.text, reading, map, 9600, c.marks);
        EXPECT_EQ(reading, c.reading) << (&c - cases);
        EXPECT_EQ(reading.size(), map.size());
    }
    engine.ReadText(u"山\r川", reading, map, 9600, true);
    EXPECT_EQ(map, (std::u16string{1, 1, 2, 2, 2, 3, 3, 4, 4}));
}

// The candidate tables and word marks where they decide a reading: five
// candidates of one length at most (a sixth is never weighed), four
// suffixes (the last held is taken); a '-' word over a '%' word in either
// order and a place word over both before its place character; of two
// place words of one class the later; the first of two surnames; 町 and 村
// read as the place before them says.
TEST(ReadingRules, CandidatesAndMarksDecideTheReading) {
    Fixture f;
    f.kanji = {
        // five of one length: ties keep the first; a sixth of a higher class is not weighed
        {u"東西", u"ﾄｰ ｻﾞｲ", u'a', u'%'},
        {u"東西", u"ﾋｶﾞｼ ﾆｼ", u'a', u'%'},
        {u"東西", u"ｱｽﾞﾏ ﾆｼ", u'a', u'%'},
        {u"東西", u"ﾄｰ ｾｲ", u'a', u'%'},
        {u"東西", u"ﾄﾝ ｻﾞｲ", u'a', u'%'},
        {u"東西", u"ｱｽﾞﾏ ｻｲ", u'a', u'P'},
        // as the fifth it is weighed and wins
        {u"南北", u"ﾅﾝ ﾎﾞｸ", u'a', u'%'},
        {u"南北", u"ﾐﾅﾐ ｷﾀ", u'a', u'%'},
        {u"南北", u"ﾅﾝ ﾎｸ", u'a', u'%'},
        {u"南北", u"ﾅﾐ ｷﾀ", u'a', u'%'},
        {u"南北", u"ﾐﾅﾐ ﾎｸ", u'a', u'P'},
        // '-' first, '%' after it; a place of class '&'
        {u"西京", u"ｻｲ ｷｮｰ", u'a', u'-'},
        {u"西京", u"ﾆｼ ｷｮｰ", u'a', u'%'},
        {u"西京", u"ﾆｼ ｷﾞｮｰ", u'a', u'&'},
        // two places of one class: the later one's number is kept
        {u"神戸", u"ｺｳ ﾍﾞ", u'a', u'&'},
        {u"神戸", u"ｶﾝ ﾍﾞ", u'a', u'&'},
        // two surnames and a noun: the noun by its class, the first surname before a title
        {u"林", u"ﾊﾔｼ", u'a', u'#'},
        {u"林", u"ｼｹﾞ", u'a', u'#'},
        {u"林", u"ﾘﾝ", u'a', u'%'},
        // places read by their 町 and 村
        {u"本", u"ﾓﾄ", u'a', u'*'},
        {u"本", u"ﾎﾝ", u'a', u'.'},
        {u"奈良", u"ﾅ ﾗ", u'a', u'%'},
    };
    f.suffixes = {
        {u"市", u"ｼ", u'a', u'-'},
        {u"町", u"ﾁｮｰ", u'a', u'-'},
        {u"村", u"ﾑﾗ", u'a', u'-'},
        // five of one length: the fifth is not held, the fourth is taken
        {u"県", u"ｹﾝ", u'a', u'-'},
        {u"県", u"ｹﾞﾝ", u'a', u'-'},
        {u"県", u"ｶﾞﾀ", u'a', u'-'},
        {u"県", u"ｱｶﾞﾀ", u'a', u'-'},
        {u"県", u"ｹﾝｹﾝ", u'a', u'-'},
    };
    ExpectReadings("rules_candidates", f,
                   {
                       {u"東西", u"ﾄｰｻﾞｲ"},
                       {u"南北", u"ﾐﾅﾐﾎｸ"},
                       {u"西京", u"ｻｲｷｮｰ"},
                       {u"西京市", u"ﾆｼｷﾞｮｰｼ"},
                       {u"神戸市", u"ｶﾝﾍﾞｼ"},
                       {u"林さん", u"ﾊﾔｼ ｻﾝ"},
                       {u"林です", u"ﾘﾝﾃﾞｽ"},
                       {u"本町", u"ﾓﾄﾏﾁ"},
                       {u"本村", u"ﾎﾝｿﾝ"},
                       {u"奈良町", u"ﾅﾗﾁｮｰ"},  // no place mark: the suffix's own reading
                       {u"奈良県", u"ﾅﾗｱｶﾞﾀ"},
                   });
}

}  // namespace

namespace {

// Full-width square brackets read as the corner brackets: the opening one
// before any character beyond ASCII, the closing one after a word or a
// kana but not after a full-width letter.
TEST(ReadingRules, SquareBracketsAroundJapaneseReadAsCornerBrackets) {
    Fixture f;
    f.kanji = {{u"漢字", u"ｶﾝ ｼﾞ", u'a', u'-'}};
    ExpectReadings("rules_brackets", f,
                   {
                       {u"［漢字］", u"｢ｶﾝｼﾞ｣"},
                       {u"［ｶﾅ］", u"｢ｶﾅ｣"},
                       {u"［ａ］", u"｢a]"},
                   });
}

// A title after a name is read as the name's title also when a blank
// stands between them; the blank is the only one.
TEST(ReadingRules, TitleAfterANameAndABlank) {
    Fixture f;
    f.kanji = {{u"田中", u"ﾀ ﾅｶ", u'a', u'#'}};
    f.tan1 = {{u"様", u"ﾖｳ"}};
    f.tan2 = {{u"様", u"ﾖｳ"}};
    ExpectReadings("rules_title_blank", f,
                   {
                       {u"田中様", u"ﾀﾅｶ ｻﾏ"},
                       {u"田中　様", u"ﾀﾅｶ ｻﾏ"},
                       {u"田中 様", u"ﾀﾅｶ ｻﾏ"},
                   });
}

// The marks a word leaves (here: a title candidate seen) are cleared by an
// adjective's or adjectival noun's ending, a numeral word and a particle,
// so that a word that only follows a title (山 ｻﾝ) is not chosen after them.
TEST(ReadingRules, EndingsNumeralsAndParticlesClearTheMarks) {
    Fixture f;
    f.kanji = {
        {u"社長", u"ｼｬ ﾁｮｰ", u'a', u'"'},
        {u"高", u"ﾀｶ", u'a', u'A'},
        {u"高", u"ｺｳ", u'a', u'"'},
        {u"静", u"ｼｽﾞ", u'a', u'V'},
        {u"静", u"ｾｲ", u'a', u'"'},
        {u"山", u"ﾔﾏ", u'a', u'-'},
        {u"山", u"ｻﾝ", u'x', u'-'},
    };
    f.numerals = {{u"1つ", u"1 ﾂ", u'a', u'-'}};
    ExpectReadings("rules_marks_cleared", f,
                   {
                       {u"社長山", u"ｼｬﾁｮｰ ｻﾝ"},  // right after the title the mark holds
                       {u"社長の山", u"ｼｬﾁｮｰﾉ ﾔﾏ"},
                       {u"高い山", u"ﾀｶｲ ﾔﾏ"},
                       {u"静な山", u"ｼｽﾞﾅ ﾔﾏ"},
                       {u"社長1つ山", u"ｼｬﾁｮｰ 1ﾂ ﾔﾏ"},
                   });
}

// A katakana word keeps its class for the rules after it only when the
// class is one they look at; any other (here the class of '=') counts as
// katakana, after which a suffix joins it.
TEST(ReadingRules, KatakanaWordClassesKeptForLaterRules) {
    Fixture f;
    f.katakana = {{u"カナ", u"ｶ ﾅ", u'a', u'='}, {u"ヤマ", u"ﾔ ﾏ", u'a', u'%'}};
    f.suffixes = {{u"市", u"ｼ", u'a', u'-'}};
    f.tan1 = {{u"市", u"ｲﾁ"}};
    ExpectReadings("rules_katakana_class", f,
                   {
                       {u"カナ市", u"ｶﾅｼ"},
                       {u"ヤマ市", u"ﾔﾏｼ"},
                   });
}

// A prefix of a place class before its place character marks the place:
// the prefix stands apart from the suffix's rule and 町 reads as that place
// class says.
TEST(ReadingRules, PlacePrefixMarksItsPlace) {
    Fixture f;
    f.prefixes = {{u"本", u"ﾓﾄ", u'a', u'*'}, {u"新", u"ｼﾝ", u'a', u')'}};
    f.suffixes = {{u"町", u"ｿﾞｳ", u'a', u'-'}};
    f.tan1 = {{u"町", u"ﾁｮｳ"}};
    f.tan2 = {{u"町", u"ﾁｮｳ"}};
    ExpectReadings("rules_place_prefix", f,
                   {
                       {u"本町", u"ﾓﾄﾏﾁ"},
                       {u"新町", u"ｼﾝﾁｮｰ"},
                   });
}

}  // namespace
