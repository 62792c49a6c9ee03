// The loadable module: start-up, exports before and after it, and the whole
// way from braille to kanji-kana text through the system's input method.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "libs/durvin/braille_to_kana.h"
#include "libs/durvin/durvin_app.h"
#include "libs/durvin/durvin_exports.h"
#include "libs/durvin/tests/cells.h"
#include "platform/fakes/fake_ime.h"
#include "platform/sys/ime_anthy.h"

namespace {

template <typename F>
F Bind(void* module, const char* name) {
    return reinterpret_cast<F>(dlsym(module, name));
}

using durvin::Cells;

// わたしは がっこうへ いきます。 as braille writes it: the particles は and へ
// as ⠄ (わ) and ⠋ (え), the long vowel of こう as ⠒.
// ⠄⠕⠳⠄ ⠐⠡⠂⠪⠒⠋ ⠃⠣⠵⠹⠲
std::string Sentence() {
    return Cells({3, 135, 1256, 3, 0, 5, 16, 2, 246, 25, 124, 0, 12, 126, 1356, 1456, 256});
}

class DurvinModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        module = dlopen(TAV_STAGE_DIR "/Durvin.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        init = Bind<DurvinInitFn>(module, "DurvinInit");
        getInitError = Bind<DurvinGetInitErrorFn>(module, "DurvinGetInitError");
        tavToKana = Bind<DurvinTavToKanaFn>(module, "DurvinTavToKana");
        kanaToKanji = Bind<DurvinKanaToKanjiFn>(module, "DurvinKanaToKanji");
        ravkel = Bind<DurvinGetRavkelInfoFn>(module, "DurvinGetRavkelInfo");
        message = Bind<DurvinGetErrorMessageFn>(module, "DurvinGetErrorMessage");
        ASSERT_TRUE(init && getInitError && tavToKana && kanaToKanji && ravkel && message);
    }
    void TearDown() override {
        if (module) dlclose(module);
    }
    void* module = nullptr;
    DurvinInitFn init = nullptr;
    DurvinGetInitErrorFn getInitError = nullptr;
    DurvinTavToKanaFn tavToKana = nullptr;
    DurvinKanaToKanjiFn kanaToKanji = nullptr;
    DurvinGetRavkelInfoFn ravkel = nullptr;
    DurvinGetErrorMessageFn message = nullptr;
    BrailleSettings settings;
};

TEST_F(DurvinModuleTest, ConversionsWaitForTheStartUp) {
    settings.nEnglishMode = 3;
    char out[64] = "keep";
    EXPECT_EQ(getInitError(), -1);
    EXPECT_EQ(kanaToKanji("ｱ", out, &settings), 256);
    EXPECT_EQ(tavToKana(reinterpret_cast<const unsigned char*>("\x81"), out, &settings), 256);
    EXPECT_EQ(ravkel(&settings), -1);
    EXPECT_EQ(settings.nEnglishMode, 3);

    char text[80];
    int needed = message(65, nullptr, 0);
    EXPECT_EQ(message(65, text, static_cast<unsigned>(needed - 1)), -1);
    EXPECT_EQ(message(65, text, sizeof text), 1);
    EXPECT_STREQ(text, "KATA.DICの読み込みに失敗しました");
    EXPECT_EQ(message(66, text, sizeof text), 0);

    // The braille tables ship beside the module: start-up succeeds whether
    // or not an input method starts, and braille to kana works.
    EXPECT_EQ(init(), 0);
    EXPECT_EQ(getInitError(), 0);
    EXPECT_EQ(tavToKana(reinterpret_cast<const unsigned char*>(Cells({1, 16}).c_str()), out, &settings), 0);
    EXPECT_STREQ(out, "ｱｶ");
}

// A long run of one kana in full width fills the caller's room of twice the
// cells and a zero exactly, and loses none of them.
TEST_F(DurvinModuleTest, LongRunOfOneKanaFillsTheCallersRoom) {
    ASSERT_EQ(init(), 0);
    std::string cells;
    for (int i = 0; i < 20; ++i) cells += Cells({1});  // ⠁ twenty times
    BrailleSettings wide;
    wide.nDisplayChars = 5;
    std::string out(2 * cells.size() + 1, 'x');
    ASSERT_EQ(tavToKana(reinterpret_cast<const unsigned char*>(cells.c_str()), out.data(), &wide), 0);
    std::string expected;
    for (int i = 0; i < 20; ++i) expected += "あ";
    EXPECT_EQ(std::string(out.c_str()), expected);
}

TEST_F(DurvinModuleTest, BrailleToKanaAndKanjiThroughAnthy) {
    if (!plat::AnthyIme::Instance()) GTEST_SKIP() << "Anthy cannot start on this system (anthy not installed?)";
    ASSERT_EQ(init(), 0);
    std::string cells = Sentence();
    char kana[128] = {};
    ASSERT_EQ(tavToKana(reinterpret_cast<const unsigned char*>(cells.c_str()), kana, &settings), 0);
    EXPECT_STREQ(kana, "ﾜﾀｼﾜ ｶﾞｯｺｰｴ ｲｷﾏｽ｡");

    char kanji[128] = {};
    ASSERT_EQ(kanaToKanji(kana, kanji, &settings), 0);
    // Which candidate comes first is the input method's; the particles and
    // the long vowel must have been restored for it to find these words.
    std::string text = kanji;
    EXPECT_EQ(text.rfind("私は学校へ", 0), 0u) << text;
    EXPECT_NE(text.find("ます。"), std::string::npos) << text;
}

// Without an input method, braille to kana still works and only the kanji
// conversions report the input method's error.
TEST(DurvinAppTest, KanjiConversionAloneReportsAMissingInputMethod) {
    {
        plat::SetImeLibrary(plat::NoImeLibrary());
        durvin::CDurvinApp app;
        EXPECT_EQ(app.Init(TAV_STAGE_DIR), 0);
        EXPECT_EQ(app.KanjiError(), 130);  // "漢字変換ライブラリの読み込みに失敗しました"
        char out[8] = "keep";
        BrailleSettings settings;
        EXPECT_EQ(app.KanaToKanji("ｱ", out, &settings), 130);
        EXPECT_STREQ(out, "");
    }
    plat::FakeIme ime;
    ime.missingEntry = "ImmNotifyIME";
    plat::SetImeLibrary(&ime);
    durvin::CDurvinApp app;
    EXPECT_EQ(app.Init(TAV_STAGE_DIR), 0);
    EXPECT_EQ(app.KanjiError(), 128 + durvin::kImeNoEntry);

    BrailleSettings settings;
    char out[64] = "keep";
    std::string cells = Cells({1, 16});
    EXPECT_EQ(app.TavToKana(reinterpret_cast<const unsigned char*>(cells.c_str()), out, &settings), 0);
    EXPECT_STREQ(out, "ｱｶ");
    EXPECT_EQ(app.NabccToKana("A", out, &settings), 0);
    EXPECT_STREQ(out, "ｱ");
    std::strcpy(out, "keep");
    EXPECT_EQ(app.KanaToKanji("ｱｶ", out, &settings), 131);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(app.NabccToKanji("A", out, &settings), 131);
    EXPECT_STREQ(durvin::DurvinMessage(131), "漢字変換ライブラリの関数取得に失敗しました");

    // Once the input method is there, a new start-up brings the kanji back.
    ime.missingEntry.clear();
    ime.convert = [](const std::string&) { return std::string("赤"); };
    EXPECT_EQ(app.Init(TAV_STAGE_DIR), 0);
    EXPECT_EQ(app.KanjiError(), 0);
    EXPECT_EQ(app.KanaToKanji("ｱｶ", out, &settings), 0);
    EXPECT_STREQ(out, "赤");
    plat::SetImeLibrary(nullptr);
}

TEST(DurvinAppTest, MissingBrailleTablesStopEverything) {
    durvin::CDurvinApp app;
    EXPECT_EQ(app.Init("/nonexistent"), durvin::kInitNoKan);
    BrailleSettings settings;
    char out[8];
    EXPECT_EQ(app.TavToKana(reinterpret_cast<const unsigned char*>("\x81"), out, &settings), 256);
    EXPECT_EQ(app.KanaToKanji("ｱ", out, &settings), 256);
}

}  // namespace
