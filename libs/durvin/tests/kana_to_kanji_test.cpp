// Kana to kanji-kana text through the fake IME.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/durvin/durvin_exports.h"
#include "libs/durvin/kana_to_kanji.h"
#include "platform/fakes/fake_ime.h"

namespace durvin {
namespace {

class KanaToKanjiTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetImeLibrary(&ime);
        ASSERT_EQ(engine.Init(TAV_STAGE_DIR), 1) << engine.Status();
    }
    void TearDown() override {
        engine.Close();
        plat::SetImeLibrary(nullptr);
    }
    std::string Run(const std::string& kana) {
        char out[512];
        engine.Convert(kana.c_str(), out, sizeof out, settings);
        return out;
    }
    plat::FakeIme ime;
    CKanaToKanjiEngine engine;
    BrailleSettings settings;
};

TEST_F(KanaToKanjiTest, WordsBecomeOnePhraseWithParticlesAndLongVowelsRestored) {
    ime.convert = [](const std::string&) { return std::string("私は学校へ行きます。"); };
    EXPECT_EQ(Run("ﾜﾀｼﾜ ｶﾞｯｺｰｴ ｲｷﾏｽ｡"), "私は学校へ行きます。");
    ASSERT_EQ(ime.compositions.size(), 1u);
    EXPECT_EQ(ime.compositions[0], "ﾜﾀｼﾊｶﾞｯｺｳﾍｲｷﾏｽ｡");
    EXPECT_EQ(ime.calls.back(), "SetOpenStatus 0");
}

TEST_F(KanaToKanjiTest, ParticleRule) {
    struct Case { const char* word; const char* fixed; } cases[] = {
        {"ｵﾄｺﾏｴ", "ｵﾄｺﾏｴ"}, {"ｽﾅﾊﾏｴ", "ｽﾅﾊﾏﾍ"}, {"ﾊﾏｴ", "ﾊﾏｴ"}, {"ﾄﾘﾜ", "ﾄﾘﾜ"},
        {"ﾄﾘﾀﾁﾜ", "ﾄﾘﾀﾁﾊ"}, {"ﾃﾞﾝﾜ", "ﾃﾞﾝﾜ"}, {"ｶﾞｯｺｰｴﾄ", "ｶﾞｯｺｰﾍﾄ"}, {"ｺﾄﾊﾞｶﾞﾜ", "ｺﾄﾊﾞｶﾞﾜ"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine.FixParticle(c.word), c.fixed) << c.word;
}

TEST_F(KanaToKanjiTest, LongVowelsKeptOnlyForListedKatakanaWords) {
    EXPECT_EQ(engine.FixLongVowels("ｺｰﾋｰ"), "ｺｰﾋｰ");
    EXPECT_EQ(engine.FixLongVowels("ｿｰﾀﾞ"), "ｿｳﾀﾞ");
    EXPECT_EQ(engine.FixLongVowels("ﾄﾞｰﾛ"), "ﾄﾞｳﾛ");
}

TEST_F(KanaToKanjiTest, LeadingBlanksAsciiRunsAndFixedWords) {
    EXPECT_EQ(Run("  ｱ"), "　ｱ");
    EXPECT_EQ(Run("   ｱ"), "　ｱ");
    settings.nAlnumWidth = 1;
    EXPECT_EQ(Run("abc 12"), "ａｂｃ　１２");
    settings.nAlnumWidth = 0;
    EXPECT_EQ(Run("ﾔﾏ ﾉ ｳｴ"), "ﾔﾏのｳｴ");
}

TEST_F(KanaToKanjiTest, FailedConversionKeepsThePhraseKana) {
    ime.failCall = "NotifyIme";
    EXPECT_EQ(Run("ﾔﾏ｡"), "ﾔﾏ｡");
}

TEST_F(KanaToKanjiTest, ResultErrorsBecomeStatusCodes) {
    ime.resultOverride = plat::kImmErrorNoData;
    EXPECT_EQ(Run("ﾔﾏ｡"), "ﾔﾏ｡");
}

TEST(KanaToKanjiInitTest, LinkFailuresGiveTheirCodes) {
    CKanaToKanjiEngine engine;
    plat::SetImeLibrary(plat::NoImeLibrary());
    EXPECT_EQ(engine.Init(TAV_STAGE_DIR), 0);
    EXPECT_EQ(engine.Status(), 128 + kImeNoLibrary);
    plat::FakeIme ime;
    ime.missingEntry = "ImmNotifyIME";
    plat::SetImeLibrary(&ime);
    EXPECT_EQ(engine.Init(TAV_STAGE_DIR), 0);
    EXPECT_EQ(engine.Status(), 128 + kImeNoEntry);
    ime.missingEntry.clear();
    EXPECT_EQ(engine.Init("/nonexistent"), 0);
    EXPECT_EQ(engine.Status(), 65);
    engine.Close();
    plat::SetImeLibrary(nullptr);
}

TEST(NarrowKanaTextTest, FullWidthKanaBecomeHalfWidth) {
    bool cut = true;
    EXPECT_EQ(NarrowKanaText("がっこう", &cut), "ｶﾞｯｺｳ");
    EXPECT_FALSE(cut);
    EXPECT_EQ(NarrowKanaText("ヴぱ亜"), "ｳﾞﾊﾟ亜");
}

// The narrowed text has a work area of its own: full-width kana beyond it
// must come back as a cut, never as a shorter text that looks whole.
TEST_F(KanaToKanjiTest, FullWidthKanaBeyondTheWorkAreaAreReportedCut) {
    std::string wide;
    for (int i = 0; i < 5000; ++i) wide += "あ";
    bool cut = false;
    EXPECT_EQ(NarrowKanaText(wide, &cut).size(), 4095u);
    EXPECT_TRUE(cut);

    settings.nInputForm = kInputFormWide;
    std::vector<char> out(DurvinKanjiRoom(wide.size()));
    EXPECT_EQ(engine.Convert(wide.c_str(), out.data(), out.size(), settings), kDurvinOutputCut);
    char small[64] = {};
    EXPECT_EQ(engine.Convert("がっこう", small, sizeof small, settings), 0);
}

TEST(MessageTest, CodesMapToTheirTexts) {
    EXPECT_STREQ(DurvinMessage(65), "KATA.DICの読み込みに失敗しました");
    EXPECT_STREQ(DurvinMessage(130), "漢字変換ライブラリの読み込みに失敗しました");
    EXPECT_EQ(DurvinMessage(66), nullptr);
    EXPECT_EQ(DurvinMessage(146), nullptr);
    EXPECT_STREQ(DurvinMessage(-1), "初期化処理を行っていません");
}

}  // namespace
}  // namespace durvin
