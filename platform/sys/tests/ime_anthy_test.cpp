// The input method over Anthy: what Anthy is given to read, and the calls of
// one conversion as the IME link makes them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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

TEST(SplitAnthyReadingTest, NumbersStayOutAndTextComesInBoundedPieces) {
    auto s8 = [](const char8_t* t) { return std::string(reinterpret_cast<const char*>(t)); };
    struct Case {
        const char8_t* reading;
        std::vector<AnthyPiece> pieces;
    } cases[] = {
        {u8"ひらがな", {{s8(u8"ひらがな"), true}}},
        {u8"3にん", {{s8(u8"3にん"), true}}},  // a lone digit goes with its counter
        {u8"12345678901234567890えん", {{"1234567890123456789", false}, {s8(u8"0えん"), true}}},
        {u8"１２３えん", {{"12", false}, {s8(u8"３えん"), true}}},  // written as Anthy writes digits
        {u8"12,345.6えん", {{"12,345.", false}, {s8(u8"6えん"), true}}},
        {u8"1,えん", {{s8(u8"1,えん"), true}}},  // a separator not between digits is text
        {u8"100。つぎ", {{"100", false}, {s8(u8"。つぎ"), true}}},
        {u8"あ12", {{s8(u8"あ"), true}, {"12", false}}},
        {u8"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitAnthyReading(s8(c.reading)), c.pieces) << s8(c.reading);

    // Long text: cut after a sentence mark near the limit, else at it.
    std::string a30, i30, bar;
    for (int k = 0; k < 30; ++k) a30 += s8(u8"あ"), i30 += s8(u8"い");
    for (int k = 0; k < 100; ++k) bar += s8(u8"ー");
    EXPECT_EQ(SplitAnthyReading(a30 + s8(u8"。") + i30),
              (std::vector<AnthyPiece>{{a30 + s8(u8"。"), true}, {i30, true}}));
    std::vector<AnthyPiece> bars = SplitAnthyReading(bar);
    ASSERT_EQ(bars.size(), 3u);
    std::string joined;
    for (const AnthyPiece& p : bars) {
        EXPECT_TRUE(p.convert);
        EXPECT_LE(Utf8ToUtf16(p.text)->size(), kAnthyPieceLimit);
        joined += p.text;
    }
    EXPECT_EQ(joined, bar);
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

// What once held the caller for seconds (a dozen digits before a counter) or
// for good (twenty), and what was lost (a segment longer than Anthy's answer
// buffer), now converts whole.
TEST_F(AnthyImeTest, LongNumbersAndLongSegmentsConvertWhole) {
    auto convert = [&](const std::string& kana) {
        std::string out;
        if (!Set(kana) || !ime->NotifyIme(context, kNiCompositionStr, kCpsConvert) ||
            !ime->NotifyIme(context, kNiCompositionStr, kCpsComplete))
            return std::string("failed");
        std::vector<char> buffer(4096);
        long n = ime->GetCompositionString(context, buffer.data(), static_cast<unsigned>(buffer.size()));
        return n < 0 ? "error " + std::to_string(n) : std::string(buffer.data(), static_cast<std::size_t>(n));
    };
    EXPECT_EQ(convert("123456789012ｴﾝ"), "123456789012円");
    EXPECT_EQ(convert("12345678901234567890ｴﾝ"), "12345678901234567890円");
    EXPECT_EQ(convert("3ﾆﾝ"), "3人");
    std::string bars(360, '\xB0');  // ｰ
    std::string longBars;
    for (int i = 0; i < 360; ++i) longBars += "ー";
    EXPECT_EQ(convert(bars), longBars);
}

TEST_F(AnthyImeTest, UnknownCallsAndIndexesFail) {
    EXPECT_FALSE(ime->SetCompositionString(context, 1, "ｱ", 1));
    EXPECT_FALSE(ime->NotifyIme(context, 0, kCpsConvert));
    EXPECT_FALSE(ime->NotifyIme(context, kNiCompositionStr, 99));
    EXPECT_EQ(ime->GetCompositionString(nullptr, nullptr, 0), kImmErrorGeneral);
}

}  // namespace
}  // namespace plat
