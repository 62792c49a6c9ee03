// Ordinary sentences read through the staged library and its generated
// dictionaries, against readings written by hand the way a braille
// transcriber writes them: long vowels of the u and o rows as ｰ (東京 ﾄｰｷｮｰ)
// while えい and おお stay (先生 ｾﾝｾｲ, 大きい ｵｵｷｲ), the particles は and へ as
// ﾜ and ｴ, a blank between braille words, and numbers in digits.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <string>
#include <vector>

#include "libs/ravkel/ravkel_exports.h"
#include "platform/core/files.h"

namespace {

std::string Utf8(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

class StagedReading : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string path = plat::JoinPath(TAV_STAGE_DIR, "Ravkel.so");
        s_module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(s_module, nullptr) << dlerror();
        auto init = reinterpret_cast<RavkelInitFn>(dlsym(s_module, "RavkelInit"));
        s_read = reinterpret_cast<RavkelKanjiToKanaFn>(dlsym(s_module, "RavkelKanjiToKana"));
        ASSERT_NE(init, nullptr);
        ASSERT_NE(s_read, nullptr);
        s_initResult = init(1);
    }
    static void TearDownTestSuite() {
        if (s_module) dlclose(s_module);
        s_module = nullptr;
    }
    void SetUp() override { ASSERT_EQ(s_initResult, 0) << "the staged dictionaries do not load"; }

    static std::u16string Read(const std::u16string& text, int englishMode = 0) {
        std::u16string copy = text;
        RavkelParams params;
        params.text = copy.c_str();
        params.mode = kRavkelReadingOnly;
        params.englishMode = englishMode;
        if (s_read(&params) != 0 || !params.reading) return u"(failed)";
        return params.reading;
    }

    struct Case {
        const char16_t* text;
        const char16_t* reading;
    };
    static void Check(const Case* cases, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            std::u16string got = Read(cases[i].text);
            if (got != cases[i].reading)
                ADD_FAILURE() << "text:     " << Utf8(cases[i].text) << "\n  read:     " << Utf8(got)
                              << "\n  expected: " << Utf8(cases[i].reading);
        }
    }

    static inline void* s_module = nullptr;
    static inline RavkelKanjiToKanaFn s_read = nullptr;
    static inline int s_initResult = -1;
};

TEST_F(StagedReading, EverydaySentences) {
    const Case cases[] = {
        {u"私は学校へ行きます。", u"ﾜﾀｼﾜ ｶﾞｯｺｰｴ ｲｷﾏｽ｡"},
        {u"今日はいい天気です。", u"ｷｮｰﾜ ｲｲ ﾃﾝｷﾃﾞｽ｡"},
        {u"先生に本を借りました。", u"ｾﾝｾｲﾆ ﾎﾝｦ ｶﾘﾏｼﾀ｡"},
        {u"大きい犬が走っている。", u"ｵｵｷｲ ｲﾇｶﾞ ﾊｼｯﾃ ｲﾙ｡"},
        {u"母と一緒に買い物に行った。", u"ﾊﾊﾄ ｲｯｼｮﾆ ｶｲﾓﾉﾆ ｲｯﾀ｡"},
        {u"毎朝コーヒーを飲みます。", u"ﾏｲｱｻ ｺｰﾋｰｦ ﾉﾐﾏｽ｡"},
        {u"友達に手紙を書きました。", u"ﾄﾓﾀﾞﾁﾆ ﾃｶﾞﾐｦ ｶｷﾏｼﾀ｡"},
        {u"駅まで歩きます。", u"ｴｷﾏﾃﾞ ｱﾙｷﾏｽ｡"},
        {u"この部屋はとても静かです。", u"ｺﾉ ﾍﾔﾜ ﾄﾃﾓ ｼｽﾞｶﾃﾞｽ｡"},
        {u"明日は雨が降るでしょう。", u"ｱｼﾀﾜ ｱﾒｶﾞ ﾌﾙﾃﾞｼｮｰ｡"},
        {u"窓を開けてください。", u"ﾏﾄﾞｦ ｱｹﾃ ｸﾀﾞｻｲ｡"},
        {u"冷たい水が飲みたい。", u"ﾂﾒﾀｲ ﾐｽﾞｶﾞ ﾉﾐﾀｲ｡"},
        {u"彼女は日本語を勉強しています。", u"ｶﾉｼﾞｮﾜ ﾆﾎﾝｺﾞｦ ﾍﾞﾝｷｮｰｼﾃ ｲﾏｽ｡"},
        {u"山田さんは東京に住んでいます。", u"ﾔﾏﾀﾞ ｻﾝﾜ ﾄｰｷｮｰﾆ ｽﾝﾃﾞ ｲﾏｽ｡"},
        {u"新しい車を買いました。", u"ｱﾀﾗｼｲ ｸﾙﾏｦ ｶｲﾏｼﾀ｡"},
        {u"夏休みに海へ行きたい。", u"ﾅﾂﾔｽﾐﾆ ｳﾐｴ ｲｷﾀｲ｡"},
        {u"猫が好きです。", u"ﾈｺｶﾞ ｽｷﾃﾞｽ｡"},
        {u"ご飯を食べましたか。", u"ｺﾞﾊﾝｦ ﾀﾍﾞﾏｼﾀｶ｡"},
        {u"本当にありがとうございます。", u"ﾎﾝﾄｰﾆ ｱﾘｶﾞﾄｰ ｺﾞｻﾞｲﾏｽ｡"},
        {u"思うことを言う。", u"ｵﾓｳ ｺﾄｦ ｲｳ｡"},  // a verb's final う stays ｳ
        {u"通りを歩く人が多い。", u"ﾄｵﾘｦ ｱﾙｸ ﾋﾄｶﾞ ｵｵｲ｡"},
    };
    Check(cases, std::size(cases));
}

TEST_F(StagedReading, NewsSentences) {
    const Case cases[] = {
        {u"政府は新しい計画を発表した。", u"ｾｲﾌﾜ ｱﾀﾗｼｲ ｹｲｶｸｦ ﾊｯﾋﾟｮｰｼﾀ｡"},
        {u"首相が記者会見を開いた。", u"ｼｭｼｮｰｶﾞ ｷｼｬ ｶｲｹﾝｦ ﾋﾗｲﾀ｡"},
        {u"経済の成長が続いている。", u"ｹｲｻﾞｲﾉ ｾｲﾁｮｰｶﾞ ﾂﾂﾞｲﾃ ｲﾙ｡"},
        {u"台風が九州に近づいています。", u"ﾀｲﾌｰｶﾞ ｷｭｰｼｭｰﾆ ﾁｶﾂﾞｲﾃ ｲﾏｽ｡"},
        {u"選挙の結果が明らかになった。", u"ｾﾝｷｮﾉ ｹｯｶｶﾞ ｱｷﾗｶﾆ ﾅｯﾀ｡"},
        {u"警察は事故の原因を調べている。", u"ｹｲｻﾂﾜ ｼﾞｺﾉ ｹﾞﾝｲﾝｦ ｼﾗﾍﾞﾃ ｲﾙ｡"},
        {u"雨が降っても試合は行われる。", u"ｱﾒｶﾞ ﾌｯﾃﾓ ｼｱｲﾜ ｵｺﾅﾜﾚﾙ｡"},
    };
    Check(cases, std::size(cases));
}

TEST_F(StagedReading, NumbersAndDates) {
    const Case cases[] = {
        {u"会議は3時に始まります。", u"ｶｲｷﾞﾜ 3ｼﾞﾆ ﾊｼﾞﾏﾘﾏｽ｡"},
        {u"りんごを3個ください。", u"ﾘﾝｺﾞｦ 3ｺ ｸﾀﾞｻｲ｡"},
        {u"参加者は120人でした。", u"ｻﾝｶｼｬﾜ 120ﾆﾝﾃﾞｼﾀ｡"},
        {u"値段は1500円です。", u"ﾈﾀﾞﾝﾜ 1500ｴﾝﾃﾞｽ｡"},
        {u"二人で映画を見た。", u"ﾌﾀﾘﾃﾞ ｴｲｶﾞｦ ﾐﾀ｡"},
        {u"三千五百二十", u"3520"},
        {u"5月に会いましょう。", u"5ｶﾞﾂﾆ ｱｲﾏｼｮｰ｡"},
        {u"2024年に入学した。", u"2024ﾈﾝﾆ ﾆｭｰｶﾞｸｼﾀ｡"},
        {u"鉛筆を1本ください。", u"ｴﾝﾋﾟﾂｦ 1ﾎﾟﾝ ｸﾀﾞｻｲ｡"},  // the counter keeps its sound change
        {u"１人で行く。", u"ﾋﾄﾘﾃﾞ ｲｸ｡"},
    };
    Check(cases, std::size(cases));
}

// Days of the month and ひとつ to ここのつ: the digits stay and only the
// counter's own sound is written (3日 みっか 3ｶ), except inside a longer
// number (12日 じゅうににち).
TEST_F(StagedReading, DayAndThingCounters) {
    const Case cases[] = {
        {u"3日に会う。", u"3ｶﾆ ｱｳ｡"},
        {u"5月14日に会う。", u"5ｶﾞﾂ 14ｶﾆ ｱｳ｡"},
        {u"12日に会う。", u"12ﾆﾁﾆ ｱｳ｡"},
        {u"２０日に会う。", u"20ｶﾆ ｱｳ｡"},
        {u"1つください。", u"1ﾂ ｸﾀﾞｻｲ｡"},
    };
    Check(cases, std::size(cases));
}

// Ordinary texts once misread, each against the reading rule it needs:
// full-width letters after full-width letters take no word blank; 上手 is
// ｳﾏ only before an adjective's ending; numbers in kanji are digits and the
// first of a month ﾂｲﾀﾁ; the rain's 降ります and the passenger's; a ward
// read by the 区 after it.
TEST_F(StagedReading, OnceMisreadTexts) {
    const Case cases[] = {
        {u"ＵＳＢメモリー", u"USB ﾒﾓﾘｰ"},
        {u"上手に話す。", u"ｼﾞｮｰｽﾞﾆ ﾊﾅｽ｡"},
        {u"上手い料理", u"ｳﾏｲ ﾘｮｰﾘ"},
        {u"一月一日", u"1ｶﾞﾂ ﾂｲﾀﾁ"},
        {u"十二月十七日", u"12ｶﾞﾂ 17ﾆﾁ"},
        {u"雪が降ります。", u"ﾕｷｶﾞ ﾌﾘﾏｽ｡"},
        {u"電車を降ります。", u"ﾃﾞﾝｼｬｦ ｵﾘﾏｽ｡"},
        {u"港区に住む。", u"ﾐﾅﾄｸﾆ ｽﾑ｡"},
        {u"同じ日", u"ｵﾅｼﾞ ﾋ"},
        {u"一人で三人を待つ。", u"ﾋﾄﾘﾃﾞ 3ﾆﾝｦ ﾏﾂ｡"},
    };
    Check(cases, std::size(cases));
}

// The first of a month is ﾂｲﾀﾁ only right after 月; elsewhere 1日 is a day
// counted (1ﾆﾁ), in ASCII and full-width digits alike.
TEST_F(StagedReading, FirstOfTheMonthOnlyAfterItsMonth) {
    const Case cases[] = {
        {u"1日に3回飲みます。", u"1ﾆﾁﾆ 3ｶｲﾉﾐﾏｽ｡"},
        {u"１日に２回", u"1ﾆﾁﾆ 2ｶｲ"},
        {u"1月1日は休みです。", u"1ｶﾞﾂ ﾂｲﾀﾁﾜ ﾔｽﾐﾃﾞｽ｡"},
        {u"3月１日", u"3ｶﾞﾂ ﾂｲﾀﾁ"},
    };
    Check(cases, std::size(cases));
}

// Prefixes: お, ご and most kanji prefixes join the word after them; the few
// that braille writes apart (前, 各 ...) stand apart. Terms of address are
// read by the kana after them (お母さん ｵｶｰｻﾝ), not as the dictionary spells
// their words.
TEST_F(StagedReading, PrefixesAndTermsOfAddress) {
    const Case cases[] = {
        {u"お手紙をありがとうございました。", u"ｵﾃｶﾞﾐｦ ｱﾘｶﾞﾄｰ ｺﾞｻﾞｲﾏｼﾀ｡"},
        {u"ご意見をください。", u"ｺﾞｲｹﾝｦ ｸﾀﾞｻｲ｡"},
        {u"新発売の本です。", u"ｼﾝﾊﾂﾊﾞｲﾉ ﾎﾝﾃﾞｽ｡"},
        {u"前社長に会った。", u"ｾﾞﾝ ｼｬﾁｮｰﾆ ｱｯﾀ｡"},
        {u"各学校で行う。", u"ｶｸ ｶﾞｯｺｰﾃﾞ ｵｺﾅｳ｡"},
        {u"お兄さんはどこですか。", u"ｵﾆｰｻﾝﾜ ﾄﾞｺﾃﾞｽｶ｡"},
        {u"お姉さんと話しました。", u"ｵﾈｰｻﾝﾄ ﾊﾅｼﾏｼﾀ｡"},
        {u"お母さんが作った料理です。", u"ｵｶｰｻﾝｶﾞ ﾂｸｯﾀ ﾘｮｰﾘﾃﾞｽ｡"},
        {u"母さん", u"ｶｰｻﾝ"},
        {u"兄ちゃんと遊ぶ。", u"ﾆｰﾁｬﾝﾄ ｱｿﾌﾞ｡"},
        {u"父と母に会いました。", u"ﾁﾁﾄ ﾊﾊﾆ ｱｲﾏｼﾀ｡"},
    };
    Check(cases, std::size(cases));
}

// Common phrases once misread where a rare word spelt in kana (もい, たらい,
// いで, すか, かもし, しま, たで, ばい) or a verb form spelt like an ending (ません) hid the
// particle or the ending and the words after it, or where a particle after a kanji
// read by its okurigana rule was taken as the kanji's inflection.
TEST_F(StagedReading, CommonPhrasesAfterParticlesAndEndings) {
    const Case cases[] = {
        {u"してもいいですか。", u"ｼﾃﾓ ｲｲﾃﾞｽｶ｡"},
        {u"窓を開けてもいいですか。", u"ﾏﾄﾞｦ ｱｹﾃﾓ ｲｲﾃﾞｽｶ｡"},
        {u"少し休んでもいいですか。", u"ｽｺｼ ﾔｽﾝﾃﾞﾓ ｲｲﾃﾞｽｶ｡"},
        {u"したらいいですか。", u"ｼﾀﾗ ｲｲﾃﾞｽｶ｡"},
        {u"ここにいますか。", u"ｺｺﾆ ｲﾏｽｶ｡"},
        {u"まだ分かりません。", u"ﾏﾀﾞ ﾜｶﾘﾏｾﾝ｡"},
        {u"雨が降りそうです。", u"ｱﾒｶﾞ ﾌﾘｿｰﾃﾞｽ｡"},
        {u"そうかもしれません。", u"ｿｰｶﾓ ｼﾚﾏｾﾝ｡"},
        {u"何かしましたか。", u"ﾅﾆｶ ｼﾏｼﾀｶ｡"},
        {u"おいしかったです。", u"ｵｲｼｶｯﾀﾃﾞｽ｡"},
        {u"どうやって行けばいいですか。", u"ﾄﾞｰ ﾔｯﾃ ｲｹﾊﾞ ｲｲﾃﾞｽｶ｡"},
        // a kanji that is no verb's stem takes the particle after it as one
        {u"何をしていますか。", u"ﾅﾆｦ ｼﾃ ｲﾏｽｶ｡"},
        {u"何もしない。", u"ﾅﾆﾓ ｼﾅｲ｡"},
        {u"主に使う。", u"ｵﾓﾆ ﾂｶｳ｡"},
    };
    Check(cases, std::size(cases));
}

TEST_F(StagedReading, PlaceNames) {
    const Case cases[] = {
        {u"大阪から京都まで電車で行く。", u"ｵｵｻｶｶﾗ ｷｮｰﾄﾏﾃﾞ ﾃﾞﾝｼｬﾃﾞ ｲｸ｡"},
        {u"北海道は寒い。", u"ﾎｯｶｲﾄﾞｰﾜ ｻﾑｲ｡"},
        {u"名古屋で会いましょう。", u"ﾅｺﾞﾔﾃﾞ ｱｲﾏｼｮｰ｡"},
        {u"横浜市に住んでいる。", u"ﾖｺﾊﾏｼﾆ ｽﾝﾃﾞ ｲﾙ｡"},
        {u"富士山に登りたい。", u"ﾌｼﾞｻﾝﾆ ﾉﾎﾞﾘﾀｲ｡"},
        {u"京都の寺を見学した。", u"ｷｮｰﾄﾉ ﾃﾗｦ ｹﾝｶﾞｸｼﾀ｡"},
    };
    Check(cases, std::size(cases));
}

// Names: surname and given name are two braille words, and a title after
// a name is a word of its own, except ちゃん and the family's 家. Compounds of
// two words are divided between them.
TEST_F(StagedReading, NamesTitlesAndCompounds) {
    const Case cases[] = {
        {u"田中さんに会った。", u"ﾀﾅｶ ｻﾝﾆ ｱｯﾀ｡"},
        {u"佐藤花子さんと話す。", u"ｻﾄｰ ﾊﾅｺ ｻﾝﾄ ﾊﾅｽ｡"},
        {u"中村君が来た。", u"ﾅｶﾑﾗ ｸﾝｶﾞ ｷﾀ｡"},
        {u"佐藤様へ", u"ｻﾄｰ ｻﾏｴ"},
        {u"花子ちゃん", u"ﾊﾅｺﾁｬﾝ"},
        {u"徳川家", u"ﾄｸｶﾞﾜｹ"},
        {u"山田が来た。", u"ﾔﾏﾀﾞｶﾞ ｷﾀ｡"},
        {u"大学生活", u"ﾀﾞｲｶﾞｸ ｾｲｶﾂ"},
        {u"高校生活を楽しむ。", u"ｺｰｺｰ ｾｲｶﾂｦ ﾀﾉｼﾑ｡"},
        {u"それはもう終わった。", u"ｿﾚﾜ ﾓｰ ｵﾜｯﾀ｡"},
    };
    Check(cases, std::size(cases));
}

// A kanji that no word covers: its own reading before a verb's stem or an
// adjective's ending, and the fixed readings of idioms.
TEST_F(StagedReading, SingleKanjiReadings) {
    const Case cases[] = {
        {u"業を煮やす。", u"ｺﾞｰｦ ﾆﾔｽ｡"},
        {u"山歩きが好きだ。", u"ﾔﾏｱﾙｷｶﾞ ｽｷﾀﾞ｡"},
        {u"熱いお茶", u"ｱﾂｲ ｵﾁｬ"},
    };
    Check(cases, std::size(cases));
}

TEST_F(StagedReading, OkuriganaVerbsAndAdjectives) {
    const Case cases[] = {
        {u"荷物を届けてもらった。", u"ﾆﾓﾂｦ ﾄﾄﾞｹﾃ ﾓﾗｯﾀ｡"},
        {u"早く起きなければならない。", u"ﾊﾔｸ ｵｷﾅｹﾚﾊﾞ ﾅﾗﾅｲ｡"},
        {u"彼は急いで家に帰った。", u"ｶﾚﾜ ｲｿｲﾃﾞ ｲｴﾆ ｶｴｯﾀ｡"},
        {u"昨日は暑かったが、今日は涼しい。", u"ｷﾉｰﾜ ｱﾂｶｯﾀｶﾞ､ ｷｮｰﾜ ｽｽﾞｼｲ｡"},
        {u"美しい花が咲いた。", u"ｳﾂｸｼｲ ﾊﾅｶﾞ ｻｲﾀ｡"},
        {u"大きな声で話さないでください。", u"ｵｵｷﾅ ｺｴﾃﾞ ﾊﾅｻﾅｲﾃﾞ ｸﾀﾞｻｲ｡"},
        {u"高くない山に登った。", u"ﾀｶｸ ﾅｲ ﾔﾏﾆ ﾉﾎﾞｯﾀ｡"},  // ない after an adjective's く stands apart
        {u"手紙を読んで泣いた。", u"ﾃｶﾞﾐｦ ﾖﾝﾃﾞ ﾅｲﾀ｡"},
    };
    Check(cases, std::size(cases));
}

// Kanji whose reading before their okurigana depends on more than the next
// kana: the words before them, the kana two places on, the voicing of a
// compound's second part.
TEST_F(StagedReading, OkuriganaWithTheirSurroundings) {
    const Case cases[] = {
        {u"彼女を愛している。", u"ｶﾉｼﾞｮｦ ｱｲｼﾃ ｲﾙ｡"},
        {u"無理を強いられた。", u"ﾑﾘｦ ｼｲﾗﾚﾀ｡"},
        {u"服を汚した。", u"ﾌｸｦ ﾖｺﾞｼﾀ｡"},
        {u"嘘を吐くな。", u"ｳｿｦ ﾂｸﾅ｡"},
        {u"行く末が心配だ。", u"ﾕｸｽｴｶﾞ ｼﾝﾊﾟｲﾀﾞ｡"},
        {u"毎月の小遣い", u"ﾏｲﾂｷﾉ ｺﾂﾞｶｲ"},
        {u"道が滑らかだ。", u"ﾐﾁｶﾞ ﾅﾒﾗｶﾀﾞ｡"},
        {u"駅に着いた。", u"ｴｷﾆ ﾂｲﾀ｡"},  // not the rare noun 着い
        {u"日帰りの旅", u"ﾋｶﾞｴﾘﾉ ﾀﾋﾞ"},
    };
    Check(cases, std::size(cases));
}

TEST_F(StagedReading, Particles) {
    const Case cases[] = {
        {u"駅へ向かう道はこちらです。", u"ｴｷｴ ﾑｶｳ ﾐﾁﾜ ｺﾁﾗﾃﾞｽ｡"},
        {u"これは私の本ではありません。", u"ｺﾚﾜ ﾜﾀｼﾉ ﾎﾝﾃﾞﾜ ｱﾘﾏｾﾝ｡"},
        {u"東京へは新幹線で行きます。", u"ﾄｰｷｮｰｴﾜ ｼﾝｶﾝｾﾝﾃﾞ ｲｷﾏｽ｡"},
        {u"父も母も元気です。", u"ﾁﾁﾓ ﾊﾊﾓ ｹﾞﾝｷﾃﾞｽ｡"},
        {u"水をください。お茶もください。", u"ﾐｽﾞｦ ｸﾀﾞｻｲ｡  ｵﾁｬﾓ ｸﾀﾞｻｲ｡"},
    };
    Check(cases, std::size(cases));
}

// Kana braille of a text, one line wide enough for it, as braille glyphs
// (a blank cell as ⠀).
std::u16string Braille(RavkelKanjiToKanaFn read, const std::u16string& text, int englishMode) {
    std::u16string copy = text;
    std::vector<std::uint8_t> cells(kRavkelOutputSize), sources(kRavkelOutputSize);
    RavkelParams params;
    params.text = copy.c_str();
    params.cells = cells.data();
    params.cellSources = sources.data();
    params.lineWidth = 200;
    params.englishMode = englishMode;
    if (read(&params) != 0) return u"(failed)";
    std::u16string out;
    for (std::size_t i = 0; i < 200; ++i) out += static_cast<char16_t>(0x2800 + cells[2 * i]);
    while (!out.empty() && out.back() == 0x2800) out.pop_back();
    return out;
}

// English words in Japanese text, numbers and capitals, written from the
// Japanese braille rules.
TEST_F(StagedReading, KanaBrailleWithEnglishAndNumbers) {
    struct BrailleCase {
        const char16_t* text;
        int englishMode;
        const char16_t* braille;
    };
    const BrailleCase cases[] = {
        // one word: the foreign-letter sign
        {u"これは book です。", 0, u"⠪⠛⠄⠀⠰⠃⠕⠕⠅⠀⠐⠟⠹⠲"},
        // two words: the passage opening, and its closing before the Japanese
        {u"これは good book です。", 0, u"⠪⠛⠄⠀⠦⠛⠕⠕⠙⠀⠃⠕⠕⠅⠴⠀⠐⠟⠹⠲"},
        // contracted: the ⠮ of the, the indicators from the contraction
        {u"これは the book です。", 1, u"⠪⠛⠄⠀⠦⠮⠀⠃⠕⠕⠅⠴⠀⠐⠟⠹⠲"},
        // capitals: one capital sign, the double one before a run of capitals
        {u"NHK", 0, u"⠰⠠⠠⠝⠓⠅"},
        {u"Tom", 0, u"⠰⠠⠞⠕⠍"},
        // the digit group separator, the connector before an a-row kana
        {u"3,000円", 0, u"⠼⠉⠄⠚⠚⠚⠤⠋⠴"},
        // the question mark: 26 after kana, 236 after a letter
        {u"あ?", 0, u"⠁⠢"},
        {u"a?", 0, u"⠰⠁⠦"},
        // computer braille: the letters' cells, and dot 7 on @ in eight dots
        {u"ab@c", 2, u"⠁⠃⠈⠉"},
        {u"ab@c", 3, u"⠁⠃⡈⠉"},
        // a marked passage: open from the start, a symbol of its own, closed
        // by the kana without a cell (the blank is the reading's word blank)
        {u"ab#あ", 4, u"⠁⠃⠩⠀⠁"},
    };
    for (const BrailleCase& c : cases)
        EXPECT_EQ(Utf8(Braille(s_read, c.text, c.englishMode)), Utf8(c.braille)) << Utf8(c.text);
    const std::u16string contracted = u"ｺﾚﾜ ⠦⠮ book⠴ ﾃﾞｽ｡";
    EXPECT_EQ(Utf8(Read(u"これは the book です。", 1)), Utf8(contracted));
}

// The caret's line: the conversion stops once it is complete and tells
// where the next line starts; the marked range marks its cells.
TEST_F(StagedReading, CaretLineAndMarkedRange) {
    std::u16string text = u"ヌヌヌヌヌヌヌヌヌヌ";  // ten one-cell characters
    std::vector<std::uint8_t> cells(kRavkelOutputSize), sources(kRavkelOutputSize);
    RavkelParams params;
    params.text = text.c_str();
    params.cells = cells.data();
    params.cellSources = sources.data();
    params.lineWidth = 4;
    params.caretSource = 2;                           // the caret on the second
    params.rangeStart = params.rangeEnd = 3;   // the third marked
    ASSERT_EQ(s_read(&params), 0);
    EXPECT_EQ(params.linesUsed, 1);  // lines used
    EXPECT_EQ(params.caretLine, 0);  // the caret's line
    EXPECT_EQ(params.nextLineSource, 5);  // line 1 would start at the fifth
    EXPECT_EQ(params.caretLineLastSource, 4);  // the last cell of line 0
    EXPECT_EQ(cells[2 * 1 + 1], 0x01);    // caret bit of the second cell
    EXPECT_EQ(cells[2 * 2 + 1], 0x02);    // range bit of the third
    EXPECT_EQ(cells[2 * 0 + 1], 0x00);
    EXPECT_EQ(cells[2 * 4], 0);           // nothing past the caret's line

    // Without a caret every line is made and the caret fields stay 0.
    params.caretSource = 0;
    ASSERT_EQ(s_read(&params), 0);
    EXPECT_EQ(params.linesUsed, 3);
    EXPECT_EQ(params.nextLineSource, 0);
    EXPECT_EQ(params.caretLineLastSource, 0);
}

// Eight-dot kanji braille through the staged module and its kanji file:
// every kanji gives cells, its first marked with dot 1 and its last with
// dot 4 as eight-dot kanji braille frames a kanji; kana sit in the lower
// three rows.
TEST_F(StagedReading, EightDotKanjiBraille) {
    std::u16string text = u"漢字とかな";
    std::vector<std::uint8_t> cells(kRavkelOutputSize), sources(kRavkelOutputSize);
    RavkelParams params;
    params.text = text.c_str();
    params.cells = cells.data();
    params.cellSources = sources.data();
    params.lineWidth = 40;
    params.mode = 2;
    ASSERT_EQ(s_read(&params), 0);
    for (int position : {1, 2}) {
        std::vector<std::uint8_t> kanji;
        for (std::size_t i = 0; i < 40; ++i)
            if (sources[2 * i] == position) kanji.push_back(cells[2 * i]);
        ASSERT_FALSE(kanji.empty()) << position;
        EXPECT_TRUE(kanji.front() & 0x01) << position;
        EXPECT_TRUE(kanji.back() & 0x08) << position;
    }
    for (std::size_t i = 0; i < 40; ++i) {
        if (sources[2 * i] >= 3) {
            EXPECT_FALSE(cells[2 * i] & 0x09) << i;  // no dot 1 or 4 in kana
        }
    }
}

// The detailed reading is brailled instead of the text's reading.
TEST_F(StagedReading, DetailReadingInBraille) {
    std::u16string text = u"あア";
    std::vector<std::uint8_t> cells(kRavkelOutputSize), sources(kRavkelOutputSize);
    RavkelParams params;
    params.text = text.c_str();
    params.cells = cells.data();
    params.cellSources = sources.data();
    params.lineWidth = 40;
    params.detailReading = 1;
    ASSERT_EQ(s_read(&params), 0);
    std::u16string got;
    for (std::size_t i = 0; i < 40; ++i) got += static_cast<char16_t>(0x2800 + cells[2 * i]);
    while (!got.empty() && got.back() == 0x2800) got.pop_back();
    // ﾋﾗｶﾞﾅ ｱ  ｶﾀｶﾅ ｱ
    const std::u16string expected = u"⠧⠑⠐⠡⠅⠀⠁⠀⠀⠡⠕⠡⠅⠀⠁";
    EXPECT_EQ(Utf8(got), Utf8(expected));
}

}  // namespace
