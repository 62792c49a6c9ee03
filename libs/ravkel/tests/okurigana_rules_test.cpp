#include <gtest/gtest.h>

#include "libs/ravkel/okurigana_rules.h"

namespace {

using ravkel::ReadKanjiBeforeOkurigana;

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

}  // namespace
