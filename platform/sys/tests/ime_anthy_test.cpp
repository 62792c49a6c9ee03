// The input method over Anthy: what Anthy is given to read, and the calls of
// one conversion as the IME link makes them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/sjis.h"
#include "platform/sys/ime_anthy.h"

namespace plat {
namespace {

TEST(KanaToAnthyReadingTest, KanaOfEveryWidthBecomeHiragana) {
    struct Case {
        const char* sjis;
        const char8_t* reading;
    } cases[] = {
        {"ﾜﾀｼﾊｶﾞｯｺｳﾍ", u8"わたしはがっこうへ"},  // half-width, voiced mark joined
        {"ﾊﾟﾝｦ ｳﾞｧ", u8"ぱんを ゔぁ"},            // semi-voiced, ヴ, blank kept
        {"ｱﾞ", u8"あ゛"},                         // a mark no kana takes stands alone
        {"ﾂﾞﾃﾞﾄﾞﾎﾟｶﾞｿﾞ", u8"づでどぽがぞ"},      // every row of voiced kana
        {"｢ﾎﾝﾄｳ?｣｡､･ｰ", u8"「ほんとう?」。、・ー"},
        {"コーヒー", u8"こーひー"},
        {"ひらがな123", u8"ひらがな123"},
    };
    for (const Case& c : cases) {
        std::string expected = reinterpret_cast<const char*>(c.reading);
        EXPECT_EQ(KanaToAnthyReading(c.sjis), expected) << c.sjis;
    }
    EXPECT_EQ(KanaToAnthyReading("\x82"), "");  // a lead byte without its trail
}

class AnthyImeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ime = AnthyIme::Instance();
        if (!ime) GTEST_SKIP() << "Anthy cannot start on this system (anthy not installed?)";
        context = ime->CreateContext();
        ASSERT_NE(context, nullptr);
    }
    void TearDown() override {
        if (ime && context) ime->DestroyContext(context);
    }
    bool Set(const std::string& kana) {
        return ime->SetCompositionString(context, kScsSetStr, kana.c_str(), static_cast<unsigned>(kana.size()));
    }
    std::string Result() {
        char buffer[256] = {};
        long n = ime->GetCompositionString(context, buffer, sizeof buffer - 1);
        return n < 0 ? "error " + std::to_string(n) : std::string(buffer, static_cast<std::size_t>(n));
    }
    AnthyIme* ime = nullptr;
    HIMC context = nullptr;
};

TEST_F(AnthyImeTest, ConvertsAPhraseOfHalfWidthKana) {
    EXPECT_FALSE(ime->GetDescription().empty());
    ASSERT_TRUE(Set("ﾜﾀｼﾊｶﾞｯｺｳﾍｲｷﾏｽ｡"));
    ASSERT_TRUE(ime->NotifyIme(context, kNiCompositionStr, kCpsConvert));
    // Nothing is read back before the composition is completed.
    EXPECT_EQ(Result(), "error -1");
    ASSERT_TRUE(ime->NotifyIme(context, kNiCompositionStr, kCpsComplete));
    std::string text = Result();
    EXPECT_EQ(text.rfind("私は学校へ", 0), 0u) << Cp932ToUtf8(text).value_or("?");
    // The full stop stays the Japanese one.
    EXPECT_EQ(text.substr(text.size() - 2), "。");
}

TEST_F(AnthyImeTest, ACopyNeverEndsInsideACharacter) {
    ASSERT_TRUE(Set("ｶﾞｯｺｳ"));
    ASSERT_TRUE(ime->NotifyIme(context, kNiCompositionStr, kCpsConvert));
    ASSERT_TRUE(ime->NotifyIme(context, kNiCompositionStr, kCpsComplete));
    std::string whole = Result();
    ASSERT_GE(whole.size(), 4u);
    char buffer[8] = {};
    EXPECT_EQ(ime->GetCompositionString(context, buffer, 3), 2);
    EXPECT_EQ(std::string(buffer, 2), whole.substr(0, 2));
}

TEST_F(AnthyImeTest, UnknownCallsAndIndexesFail) {
    EXPECT_FALSE(ime->SetCompositionString(context, 1, "ｱ", 1));
    EXPECT_FALSE(ime->NotifyIme(context, 0, kCpsConvert));
    EXPECT_FALSE(ime->NotifyIme(context, kNiCompositionStr, 99));
    EXPECT_EQ(ime->GetCompositionString(nullptr, nullptr, 0), kImmErrorGeneral);
}

}  // namespace
}  // namespace plat
