#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "platform/core/files.h"

#include "libs/ravkel/reading_engine.h"
#include "libs/ravkel/tests/fixtures.h"

namespace {

using ravkel::CReadingEngine;
using ravkel_test::Entry;
using ravkel_test::Fixture;

// A small dictionary set that shows each reader at work.
Fixture SmallDictionaries() {
    Fixture f;
    f.kanji = {
        {u"歌", u"ｳﾀ", u'a', u'W'},
        {u"行", u"ｲ", u'a', u'K'},
        {u"学校", u"ｶﾞｯ ｺｰ", u'a', u'-'},
        {u"東京", u"ﾄｰ ｷｮｰ", u'a', u'%'},
        {u"東京", u"ﾋｶﾞｼ ｷｮｰ", u'a', u'-'},  // same length, higher letter wins
        {u"東", u"ﾋｶﾞｼ", u'a', u'%'},
        {u"高", u"ﾀｶ", u'a', u'A'},
        {u"静", u"ｼｽﾞｶ", u'a', u'V'},
        {u"大阪", u"ｵｵ ｻｶ", u'a', u'%'},
    };
    f.suffixes = {{u"市", u"ｼ", u'a', u'-'}, {u"氏", u"ｼ", u'a', u'!'}};
    f.prefixes = {{u"お", u"ｵ", u'a', u'-'}};
    f.hiragana = {
        {u"です", u"ﾃﾞ ｽ", u'a', u'-'},
        {u"ます", u"ﾏ ｽ", u'a', u'-'},
    };
    f.katakana = {{u"テレビ", u"ﾃ ﾚ ﾋﾞ", u'a', u'-'}};
    f.numerals = {{u"1日", u"ﾂｲ ﾀﾁ", u'a', u'%'}};
    f.tan2 = {{u"山", u"ﾔﾏ"}, {u"川", u"ｶﾜ"}, {u"茶", u"ﾁｬ"}};
    f.tan1 = {{u"山", u"ｻﾝ"}, {u"川", u"ｾﾝ"}};
    f.symbols = u"※ ⠔⠔\n仝 ⠐⠤\n";
    return f;
}

class ReadTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(engine.LoadDictionaries(ravkel_test::WriteFixture("read_text", SmallDictionaries())), 0);
    }
    std::u16string Read(const std::u16string& text) {
        engine.ReadText(text, reading, map, 9600);
        EXPECT_EQ(reading.size(), map.size());
        return reading;
    }
    CReadingEngine engine;
    std::u16string reading, map;
};

TEST_F(ReadTextTest, ReadsTexts) {
    struct Case { const char16_t* text; const char16_t* reading; };
    const Case cases[] = {
        {u"", u""},
        {u"です。ます", u"ﾃﾞｽ｡  ﾏｽ"},     // two blanks after a full stop with text after it
        {u"です。", u"ﾃﾞｽ｡"},
        {u"1.5", u"1.5"},                 // the point between digits keeps one number
        {u"学校", u"ｶﾞｯｺｰ"},
        {u"東京", u"ﾋｶﾞｼｷｮｰ"},
        {u"テレビ", u"ﾃﾚﾋﾞ"},
        {u"ラジオ", u"ﾗｼﾞｵ"},              // katakana without a word, by character
        {u"１日", u"ﾂｲﾀﾁ"},                // an ASCII digit of a headword matches a full-width one
        {u"山", u"ﾔﾏ"},                    // standing alone: its own reading
        {u"山川", u"ｻﾝｾﾝ"},                // inside a compound: the compound reading
        {u"鬱", u"\u2824\u2824"},          // no reading anywhere
        {u"仝", u"⠐⠤"},                    // a symbol of kigou.txt
        {u"行こう", u"ｲｺｰ"},               // volitional ending after a verb
        {u"歌う", u"ｳﾀｳ"},                 // a verb ending stays ｳ
        {u"とう", u"ﾄｰ"},                  // after a kana's vowel it becomes a long vowel
        {u"三千五百二十", u"3520"},
        {u"二十", u"20"},
        {u"千百", u"1100"},
        {u"三千", u"3ｾﾞﾝ"},
        {u"学校（山）", u"ｶﾞｯｺｰ(ﾔﾏ)"},    // "（" never takes a blank
        {u"学校「山」", u"ｶﾞｯｺｰ ｢ﾔﾏ｣"},   // "「" takes one after a kanji
        {u"ab", u"ab"},
        {u"山です", u"ﾔﾏﾃﾞｽ"},
        {u"高かった", u"ﾀｶｶｯﾀ"},          // an adjective with its ending
        {u"高る", u"\u2824\u2824ﾙ"},      // a one-character adjective needs its ending
        {u"静でした", u"ｼｽﾞｶﾃﾞｼﾀ"},        // an adjectival noun with its auxiliary
        {u"静ない", u"ｼｽﾞｶ ﾅｲ"},           // ない after it stands as a word
        {u"行く", u"ｲｸ"},                  // a verb stem with its inflection
        {u"行る", u"\u2824\u2824ﾙ"},      // the wrong row refuses the verb
        {u"上がる", u"ｱｶﾞﾙ"},              // a kanji before its okurigana
        {u"大阪市", u"ｵｵｻｶｼ"},             // a place suffix joins its word
        {u"大阪氏", u"ｵｵｻｶ\u2824\u2824"}, // a title suffix needs a name before it
        {u"お茶", u"ｵﾁｬ"},                 // a prefix joins the word after it             // an auxiliary joins the word before it
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.text), c.reading);
}

TEST_F(ReadTextTest, MapsEveryUnitToItsSource) {
    Read(u"山を川");
    EXPECT_EQ(reading, u"ﾔﾏｦ ｶﾜ");
    EXPECT_EQ(map, (std::u16string{1, 1, 2, 3, 3, 3}));  // a word blank carries the next position
    Read(u"学校");
    EXPECT_EQ(map, (std::u16string{1, 1, 1, 2, 2}));
}

TEST_F(ReadTextTest, ParticlesSeparateWords) {
    EXPECT_EQ(Read(u"山を"), u"ﾔﾏｦ");
    EXPECT_EQ(Read(u"山を川"), u"ﾔﾏｦ ｶﾜ");
}

TEST_F(ReadTextTest, StaysInsideItsCapacity) {
    std::u16string text(5000, u'鬱');
    engine.ReadText(text, reading, map, 9600);
    EXPECT_LT(reading.size(), 9600u);
    EXPECT_EQ(reading.size(), map.size());
}

// Names and their titles, a headword cut so that its last character begins
// the next word, and the short words that begin a braille word after a
// particle.
TEST(ReadTextWords, NamesShorteningAndWordsAfterParticles) {
    Fixture f = SmallDictionaries();
    f.kanji.insert(f.kanji.end(), {
        {u"大学生", u"ﾀﾞｲ ｶﾞｸ ｾｲ", u'a', u'%'},
        {u"大学", u"ﾀﾞｲ ｶﾞｸ", u'a', u'%'},
        {u"生活", u"ｾｲ ｶﾂ", u'a', u'%'},
        {u"森", u"ﾓﾘ", u'a', u'#'},
        {u"森", u"ﾓﾘ", u'a', u'%'},
        {u"森田", u"ﾓﾘ ﾀ", u'a', u'#'},
        {u"花子", u"ﾊﾅ ｺ", u'a', u'!'},
        {u"生協", u"ｾｲ ｷｮｰ", u'a', u'%'},
    });
    f.suffixes.push_back({u"君", u"ｸﾝ", u'a', u'!'});
    CReadingEngine engine;
    ASSERT_EQ(engine.LoadDictionaries(ravkel_test::WriteFixture("read_words", f)), 0);
    struct Case { const char16_t* text; const char16_t* reading; };
    const Case cases[] = {
        {u"大学生活", u"ﾀﾞｲｶﾞｸ ｾｲｶﾂ"},     // 活 begins nothing: 大学生 is cut
        {u"大学生です", u"ﾀﾞｲｶﾞｸｾｲﾃﾞｽ"},    // no kanji after it: kept whole
        {u"森田さん", u"ﾓﾘﾀ ｻﾝ"},          // a title after a surname stands apart
        {u"森田ちゃん", u"ﾓﾘﾀﾁｬﾝ"},        // ちゃん joins
        {u"森田家", u"ﾓﾘﾀｹ"},              // so does 家
        {u"森田花子さん", u"ﾓﾘﾀ ﾊﾅｺ ｻﾝ"},  // a given name after a surname
        {u"花子", u"\u2824\u2824\u2824\u2824"},  // a given name alone is no word
        {u"学校にいい", u"ｶﾞｯｺｰﾆ ｲｲ"},     // いい after a particle begins a word
        {u"学校にもっと", u"ｶﾞｯｺｰﾆ ﾓｯﾄ"},
        {u"学校に君さま", u"ｶﾞｯｺｰﾆ ｸﾝ ｻﾏ"},  // a title after a particle, before an honorific
    };
    std::u16string reading, map;
    for (const Case& c : cases) {
        engine.ReadText(c.text, reading, map, 9600);
        EXPECT_EQ(reading, c.reading);
        EXPECT_EQ(reading.size(), map.size());
    }
}

TEST(ReadTextUser, UserDictionaryComesFirstInFileOrder) {
    Fixture f = SmallDictionaries();
    f.userdic = u"学,ﾏﾅ\n学校,ｶﾞｯｺｰ ｺｰ\n";
    CReadingEngine engine;
    ASSERT_EQ(engine.LoadDictionaries(ravkel_test::WriteFixture("read_user", f)), 0);
    std::u16string reading, map;
    engine.ReadText(u"学校", reading, map, 9600);
    // the first line whose headword starts the text wins, not the longest
    EXPECT_EQ(reading.substr(0, 2), u"ﾏﾅ");
}

}  // namespace

namespace {

// The choices that settle a kanji word at once or override the class order:
// bound forms, words after a verb form or a title, places before their place
// character, and names in kana or after a name prefix.
Fixture ChoiceDictionaries() {
    Fixture f = SmallDictionaries();
    f.kanji.insert(f.kanji.end(), {
        // a class-1 form is taken at once although a higher letter follows
        {u"生物", u"ｲｷ ﾓﾉ", u'a', u'1'},
        {u"生物", u"ｾｲ ﾌﾞﾂ", u'a', u'P'},
        // a class-2 form bound to a noun before it, else one of the others
        {u"中", u"ﾁｭｰ", u'l', u'2'},
        {u"中", u"ﾅｶ", u'a', u'P'},
        // bound to the noun before it; skipped where it cannot be
        {u"後", u"ｺﾞ", u'd', u'%'},
        {u"後", u"ｱﾄ", u'a', u'%'},
        // a word that joins only the verb form before it
        {u"書", u"ｶ", u'a', u'K'},
        {u"方", u"ﾎｰ", u'a', u'-'},
        {u"方", u"ｶﾀ", u'h', u'%'},
        // a title, and a word that only follows a title or name
        {u"部長", u"ﾌﾞ ﾁｮｰ", u'a', u'"'},
        {u"殿", u"ﾃﾞﾝ", u'a', u'%'},
        {u"殿", u"ﾄﾉ", u'x', u'P'},
        // a place read by its place character
        {u"大和", u"ﾔﾏ ﾄ", u'a', u'&'},
        {u"大和", u"ﾀｲ ﾜ", u'a', u')'},
        {u"白川", u"ｼﾗ ｶﾜ", u'a', u'+'},
        {u"大和", u"ﾀﾞｲ ﾜ", u'a', u'-'},
        // names
        {u"森田", u"ﾓﾘ ﾀ", u'a', u'#'},
        {u"花子", u"ﾊﾅ ｺ", u'a', u'!'},
    });
    f.suffixes.push_back({u"町", u"ﾏﾁ", u'a', u'-'});
    f.suffixes.push_back({u"村", u"ｿﾝ", u'a', u'-'});
    f.prefixes.push_back({u"故", u"ｺ", u'a', u'#'});
    f.hiragana.push_back({u"はなこ", u"ﾊ ﾅ ｺ", u'a', u'!'});
    f.katakana.push_back({u"スミス", u"ｽ ﾐ ｽ", u'a', u'#'});
    return f;
}

TEST(ReadTextChoices, ImmediateContextPlaceAndNameChoices) {
    CReadingEngine engine;
    ASSERT_EQ(engine.LoadDictionaries(ravkel_test::WriteFixture("read_choices", ChoiceDictionaries())), 0);
    struct Case { const char16_t* text; const char16_t* reading; };
    const Case cases[] = {
        {u"生物", u"ｲｷﾓﾉ"},                 // class 1 ends the choice
        {u"大阪中", u"ｵｵｻｶﾁｭｰ"},            // bound to the noun: joined to it
        {u"中", u"ﾅｶ"},                     // nothing before: the class order decides
        {u"大阪後", u"ｵｵｻｶｺﾞ"},
        {u"学校後", u"ｶﾞｯｺｰ ｱﾄ"},          // after a word of another class it cannot be
        {u"後", u"ｱﾄ"},
        {u"書き方", u"ｶｷｶﾀ"},               // after a verb's i-row form, joined
        {u"方", u"ﾎｰ"},
        {u"部長殿", u"ﾌﾞﾁｮｰ ﾄﾉ"},          // after a title
        {u"殿", u"ﾃﾞﾝ"},                    // elsewhere the word before it is taken
        {u"大和市", u"ﾔﾏﾄｼ"},               // the place before its 市
        {u"大和町", u"ﾀｲﾜﾁｮｰ"},             // another before its 町, read as it reads it
        {u"白川村", u"ｼﾗｶﾜﾑﾗ"},             // and the 村 as that place reads it
        {u"大和", u"ﾀﾞｲﾜ"},                 // no place character: the class order
        {u"故花子", u"ｺ ﾊﾅｺ"},              // a name prefix lets the given name stand
        {u"森田はなこさん", u"ﾓﾘﾀ ﾊﾅｺ ｻﾝ"}, // a given name in hiragana after a surname
        {u"はなこ", u"ﾊﾅｺ"},                // with no name before it: read by kana
        {u"スミスさん", u"ｽﾐｽ ｻﾝ"},         // a surname in katakana before its title
    };
    std::u16string reading, map;
    for (const Case& c : cases) {
        engine.ReadText(c.text, reading, map, 9600);
        EXPECT_EQ(reading, c.reading) << "case " << (&c - cases);
        EXPECT_EQ(reading.size(), map.size());
    }
}

// A kanji that no word covers, between kanji: before a particle or a word it
// stands as a word and takes its own reading; a counter after a numeral
// keeps its compound reading.
TEST(ReadTextSingleKanji, OwnReadingBeforeAParticleOrWord) {
    Fixture f = SmallDictionaries();
    f.tan2.push_back({u"三", u"ｻﾝ"});
    f.tan1.push_back({u"三", u"ｻﾝ"});
    CReadingEngine engine;
    ASSERT_EQ(engine.LoadDictionaries(ravkel_test::WriteFixture("read_single", f)), 0);
    struct Case { const char16_t* text; const char16_t* reading; };
    const Case cases[] = {
        {u"学校山で", u"ｶﾞｯｺｰﾔﾏﾃﾞ"},      // before a particle
        {u"学校山川", u"ｶﾞｯｺｰｻﾝｾﾝ"},      // inside a compound
        {u"三川で", u"ｻﾝｾﾝﾃﾞ"},           // after a numeral
    };
    std::u16string reading, map;
    for (const Case& c : cases) {
        engine.ReadText(c.text, reading, map, 9600);
        EXPECT_EQ(reading, c.reading) << (&c - cases);
    }
}

}  // namespace

namespace {

// A dictionary file rewritten in place while loaded (cp over it truncates it
// first, then writes the new bytes): reading goes on from what was loaded.
TEST(ReadTextRewrittenFiles, ATruncatedOrRewrittenDictionaryDoesNotStopReading) {
    std::string folder = ravkel_test::WriteFixture("read_rewritten", SmallDictionaries());
    CReadingEngine engine;
    ASSERT_EQ(engine.LoadDictionaries(folder), 0);
    const std::u16string texts[] = {u"学校です", u"東京の山川", u"テレビ１日", u"大阪市のお茶"};
    std::vector<std::u16string> before;
    std::u16string reading, map;
    for (const std::u16string& text : texts) {
        engine.ReadText(text, reading, map, 9600);
        before.push_back(reading);
    }
    EXPECT_EQ(before[0], u"ｶﾞｯｺｰﾃﾞｽ");
    for (const char* name : {"ravkel_u_kwa.dic", "ravkel_u_hir.dic", "ravkel_u_kat.dic", "setubiu.dic",
                             "settouu.dic", "suushiu.dic", "tan1u.dic", "tan2u.dic"}) {
        // truncated in place: the same file, not a new one in its place
        std::FILE* f = std::fopen(plat::JoinPath(folder, name).c_str(), "r+b");
        ASSERT_NE(f, nullptr) << name;
        ASSERT_EQ(ftruncate(fileno(f), 0), 0);
        std::fclose(f);
    }
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        engine.ReadText(texts[i], reading, map, 9600);
        EXPECT_EQ(reading, before[i]);
    }
    // Rewritten with other bytes, longer than before.
    ravkel_test::WriteBytes(plat::JoinPath(folder, "ravkel_u_kwa.dic"), std::string(300000, '\x5A'));
    engine.ReadText(texts[0], reading, map, 9600);
    EXPECT_EQ(reading, before[0]);
}

}  // namespace
