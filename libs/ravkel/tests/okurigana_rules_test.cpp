#include <gtest/gtest.h>

#include "libs/ravkel/okurigana_rules.h"

namespace {

using ravkel::ReadKanjiBeforeOkurigana;

// Every kanji the rules are kept for has at least one rule, and a kanji
// outside them has none (it reads as no key, whatever follows it).
TEST(ReadKanjiBeforeOkurigana, EveryKeyHasRules) {
    ASSERT_EQ(ravkel::OkuriganaKeyCount(), 963u);
    std::u16string without;
    for (std::size_t i = 0; i < ravkel::OkuriganaKeyCount(); ++i) {
        char16_t key = ravkel::OkuriganaKey(i);
        EXPECT_TRUE(ravkel::IsOkuriganaKey(key));
        if (!ravkel::HasOkuriganaRules(key)) without += key;
    }
    EXPECT_TRUE(without.empty()) << without.size() << " keys without a rule";
    EXPECT_FALSE(ravkel::IsOkuriganaKey(u'漢'));
}

// Terms of address and adverbs: the character before the kanji decides
// between the readings of 父 and 母; the kana after it between those of 何.
TEST(ReadKanjiBeforeOkurigana, TermsOfAddressAndAdverbs) {
    struct Case { const char16_t* text; std::size_t p; const char16_t* reading; };
    const Case cases[] = {
        {u"お父さん", 1, u"ﾄｰ"},     {u"叔父さん", 1, u"ｼﾞ"},     {u"祖父さん", 1, u"ｼﾞｰ"},
        {u"母さん", 0, u"ｶｰ"},       {u"伯母さん", 1, u"ﾊﾞ"},     {u"祖母ちゃん", 1, u"ﾊﾞｰ"},
        {u"兄さん", 0, u"ﾆｰ"},       {u"姉ちゃん", 0, u"ﾈｰ"},     {u"父の", 0, nullptr},
        {u"何か", 0, u"ﾅﾆ"},         {u"何で", 0, u"ﾅﾝ"},         {u"必ず", 0, u"ｶﾅﾗ"},
        {u"雨が降ります", 2, u"ﾌ"},   {u"電車を降ります", 3, u"ｵ"}, {u"幸せ", 0, u"ｼｱﾜ"},
        {u"幸い", 0, u"ｻｲﾜ"},
    };
    for (const Case& c : cases) {
        std::u16string out = u"keep";
        bool found = ReadKanjiBeforeOkurigana(c.text, c.p, out);
        EXPECT_EQ(found, c.reading != nullptr) << c.p;
        EXPECT_EQ(out, c.reading ? c.reading : u"keep");
    }
}

TEST(ReadKanjiBeforeOkurigana, KanaAroundTheKanjiChooseTheReading) {
    struct Case { const char16_t* text; std::size_t p; const char16_t* reading; };
    const Case cases[] = {
        {u"上がる", 0, u"ｱ"},       {u"上る", 0, u"ﾉﾎﾞ"},       {u"上の", 0, nullptr},
        {u"気付く", 1, u"ﾂﾞ"},      {u"付く", 0, u"ﾂ"},         {u"交わし", 0, u"ｶ"},
        {u"交わる", 0, u"ﾏｼﾞ"},     {u"争な", 0, nullptr},      {u"漢", 0, nullptr},
        {u"埒が開く", 2, u"ｱ"},     {u"開く", 0, u"ﾋﾗ"},        {u"夢を抱く", 2, u"ｲﾀﾞ"},
        {u"抱く", 0, u"ﾀﾞ"},        {u"降りた", 0, u"ｵ"},       {u"頂く", 0, u"ｲﾀﾀﾞ"},
        {u"細い", 0, u"ﾎｿ"},        {u"生まれ", 0, u"ｳ"},       {u"丸やか", 0, u"ﾏﾛ"},
        {u"臭", 0, u"ﾆｵ"},          {u"降", 0, nullptr},        // nothing after the text
    };
    for (const Case& c : cases) {
        std::u16string out = u"keep";
        bool found = ReadKanjiBeforeOkurigana(c.text, c.p, out);
        EXPECT_EQ(found, c.reading != nullptr) << c.p;
        EXPECT_EQ(out, c.reading ? c.reading : u"keep");  // untouched on a miss
    }
}

// Conditions beyond the next kana: the text before the kanji, the kana two
// places on, the character before, and the row of the ending.
TEST(ReadKanjiBeforeOkurigana, StringsAndCharactersAroundTheKanji) {
    struct Case { const char16_t* text; std::size_t p; const char16_t* reading; };
    const Case cases[] = {
        {u"気に入る", 2, u"ｲ"},       {u"入る", 0, u"ﾊｲ"},         {u"嘘を吐く", 2, u"ﾂ"},
        {u"吐く", 0, u"ﾊ"},           {u"酔っ払い", 2, u"ﾊﾟﾗ"},    {u"消え行く", 2, u"ﾕ"},
        {u"行く末", 0, u"ﾕ"},         {u"行く", 0, u"ｲ"},          {u"見惚れる", 1, u"ﾄ"},
        {u"強いる", 0, u"ｼ"},         {u"強い", 0, u"ﾂﾖ"},         {u"愛している", 0, u"ｱｲ"},
        {u"愛しい", 0, u"ｲﾄ"},        {u"滑らか", 0, u"ﾅﾒ"},       {u"滑る", 0, u"ｽﾍﾞ"},
        {u"楽して", 0, u"ﾗｸ"},        {u"楽しい", 0, u"ﾀﾉ"},       {u"欲して", 0, u"ﾎｯ"},
        {u"汚す", 0, u"ﾖｺﾞ"},         {u"手助け", 1, u"ﾀﾞｽ"},      {u"助け", 0, u"ﾀｽ"},
        {u"小遣い", 1, u"ﾂﾞｶ"},       {u"遣い", 0, u"ﾂｶ"},         {u"引っ張る", 2, u"ﾊﾟ"},
        {u"頑張る", 1, u"ﾊﾞ"},        {u"張る", 0, u"ﾊ"},          {u"身振り", 1, u"ﾌﾞ"},
        {u"日帰り", 1, u"ｶﾞｴ"},       {u"元通り", 1, u"ﾄﾞｵ"},      {u"通り", 0, u"ﾄｵ"},
        {u"啀む", 0, u"ｲｶﾞ"},         {u"啀の", 0, nullptr},       {u"疼こう", 0, u"ｳｽﾞ"},
        {u"均しい", 0, u"ﾋﾄ"},
    };
    for (const Case& c : cases) {
        std::u16string out = u"keep";
        bool found = ReadKanjiBeforeOkurigana(c.text, c.p, out);
        EXPECT_EQ(found, c.reading != nullptr) << c.p;
        EXPECT_EQ(out, c.reading ? c.reading : u"keep");  // untouched on a miss
    }
}

// The lists of 極, 啀, 忍 and 零 go on with those after them in the chain
// 極 啀 忍 零 疼, and those of 与 and 誉 in 与 誉 預: a key's own rules
// first, then each following list in turn; 疼 and 預 end their chains.
TEST(ReadKanjiBeforeOkurigana, ContinuedLists) {
    struct Case { const char16_t* text; const char16_t* reading; };
    const Case cases[] = {
        {u"極める", u"ｷﾜ"},   // its own rules first
        {u"極く", u"ｺﾞ"},     // own, before 疼's ka-row rule
        {u"極ん", u"ｲｶﾞ"},    // 啀's ma-row rule
        {u"極ば", u"ｼﾉ"},     // 忍's
        {u"極そ", u"ｺﾎﾞ"},    // 零's
        {u"極か", u"ｳｽﾞ"},    // 疼's
        {u"啀ぶ", u"ｼﾉ"},     // 啀 goes on with 忍
        {u"啀く", u"ｳｽﾞ"},    // and with 疼
        {u"忍す", u"ｺﾎﾞ"},    // 忍 with 零
        {u"零く", u"ｳｽﾞ"},    // 零 with 疼: its ka-row ending reads as 疼's
        {u"零ぶ", nullptr},   // but not with 忍, which stands before it
        {u"疼ぶ", nullptr},   // 疼's list goes on with none
        {u"与め", u"ﾎ"},      // 与 with 誉
        {u"与かる", u"ｱｽﾞ"},  // and with 預
        {u"与れ", u"ｱｽﾞｶ"},   // its own れ comes before 誉's
        {u"誉れ", u"ﾎﾏ"},
        {u"誉け", u"ｱﾂﾞ"},    // 誉 with 預
        {u"預め", nullptr},   // 預's list goes on with none
    };
    for (const Case& c : cases) {
        std::u16string out = u"keep";
        bool found = ReadKanjiBeforeOkurigana(c.text, 0, out);
        EXPECT_EQ(found, c.reading != nullptr) << (&c - cases);
        EXPECT_EQ(out, c.reading ? c.reading : u"keep") << (&c - cases);
    }
}

}  // namespace
