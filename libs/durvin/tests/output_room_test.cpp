// The output room the exports promise for an input of n bytes: the inputs
// that need the most fit it whole, and a text that would need more is cut at
// a whole character and reported. Every buffer here is exactly the promised
// room, so that a write beyond it shows under the address sanitizer.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "libs/durvin/braille_to_kana.h"
#include "libs/durvin/durvin_app.h"
#include "libs/durvin/durvin_exports.h"
#include "libs/durvin/tests/cells.h"
#include "libs/durvin/kana_to_kanji.h"
#include "platform/fakes/fake_ime.h"

namespace durvin {
namespace {

std::string RepeatText(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

class OutputRoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetImeLibrary(&ime);
        ASSERT_EQ(app.Init(TAV_STAGE_DIR), 0);
        ASSERT_EQ(app.KanjiError(), 0);
    }
    void TearDown() override { plat::SetImeLibrary(nullptr); }

    plat::FakeIme ime;
    CDurvinApp app;
};

// English grade 2 from the first cell: a wordsign of one or two cells stands
// for a whole word, and in full width each of its letters takes two bytes.
TEST_F(OutputRoomTest, Grade2WordsignsFitTheRoomOfTheirCells) {
    struct Case {
        const char* name;
        std::string cells;
        bool fullWidth;
        std::string want;
    };
    // ⠅ knowledge, ⠏ people, ⠐⠟ question, ⠐⠡ character, ⠠⠠ a capital word;
    // ⠮⠯⠷⠾⠿ the, and, of, with, for written together.
    const std::string k = Cells({13}), p = Cells({1234});
    const std::vector<Case> cases = {
        {"one cell, one word", k, false, "knowledge"},
        {"one cell in full width", k, true, "ｋｎｏｗｌｅｄｇｅ"},
        {"a capital word", Cells({6, 6, 13}), true, "ＫＮＯＷＬＥＤＧＥ"},
        {"two-cell wordsigns", Cells({5, 12345, 0, 5, 16}), true, "ｑｕｅｓｔｉｏｎ　ｃｈａｒａｃｔｅｒ"},
        {"words written together", Cells({2346, 12346, 12356, 23456, 123456}), true, "ｔｈｅ　ａｎｄ　ｏｆ　ｗｉｔｈ　ｆｏｒ"},
        // Runs that end in a blank, as the text then does.
        {"a long run of wordsigns", RepeatText(k + ' ' + p + ' ', 150), false, RepeatText("knowledge people ", 150)},
        {"a long run in full width", RepeatText(k + ' ', 300), true, RepeatText("ｋｎｏｗｌｅｄｇｅ　", 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrailleSettings settings;
        settings.nEnglishMode = 5;
        settings.nStartLanguage = 1;
        settings.nDisplayChars = c.fullWidth ? 4 : 3;
        settings.nAlnumWidth = c.fullWidth ? 1 : 0;
        std::vector<char> out(DurvinKanaRoom(c.cells.size()));
        EXPECT_EQ(app.TavToKana(reinterpret_cast<const unsigned char*>(c.cells.c_str()), out.data(), &settings), 0);
        EXPECT_EQ(std::string(out.data()), c.want);
    }
}

// Kana in full width, the most a byte of kana becomes: the room is exactly
// used. Japanese braille kana of one cell each, ⠁⠃⠉⠡⠣ あいうかき.
TEST_F(OutputRoomTest, KanaAndTheirKanjiFitTheirRooms) {
    ime.convert = [](const std::string& kana) { return KanaToFullWidth(kana, false); };
    BrailleSettings settings;
    settings.nDisplayChars = 5;
    const std::string cells = RepeatText(Cells({1, 12, 14, 16, 126}), 40);
    std::vector<char> kana(DurvinKanaRoom(cells.size()));
    ASSERT_EQ(app.TavToKana(reinterpret_cast<const unsigned char*>(cells.c_str()), kana.data(), &settings), 0);
    EXPECT_EQ(std::string(kana.data()), RepeatText("あいうかき", 40));

    settings.nDisplayChars = 3;
    ASSERT_EQ(app.TavToKana(reinterpret_cast<const unsigned char*>(cells.c_str()), kana.data(), &settings), 0);
    const std::string halfWidth = kana.data();
    ASSERT_EQ(halfWidth, RepeatText("ｱｲｳｶｷ", 40));
    std::vector<char> kanji(DurvinKanjiRoom(halfWidth.size()));
    EXPECT_EQ(app.KanaToKanji(halfWidth.c_str(), kanji.data(), &settings), 0);
    EXPECT_EQ(std::string(kanji.data()), RepeatText("あいうかき", 40));
    EXPECT_EQ(std::string(kanji.data()).size() + 1, kanji.size()) << "the room is used to its last byte";
}

// NABCC text to kanji-kana text: ⠅ "K" is knowledge in grade 2, and the
// letters come back in full width: nine times two bytes for one byte of input.
// The line end the conversion adds to the text leaves no line feed behind.
TEST_F(OutputRoomTest, NabccWordsignToFullWidthKanjiText) {
    BrailleSettings settings;
    settings.nEnglishMode = 5;
    settings.nStartLanguage = 1;
    settings.nAlnumWidth = 1;
    std::vector<char> kana(DurvinKanaRoom(1));
    EXPECT_EQ(app.NabccToKana("K", kana.data(), &settings), 0);
    EXPECT_EQ(std::string(kana.data()), "knowledge");
    std::vector<char> text(DurvinNabccKanjiRoom(1));
    EXPECT_EQ(app.NabccToKanji("K", text.data(), &settings), 0);
    EXPECT_EQ(std::string(text.data()), "ｋｎｏｗｌｅｄｇｅ");
}

// An input method may give back more than a full-width character for each
// byte of kana; the text is cut at a whole character inside the room and the
// call says so.
TEST_F(OutputRoomTest, ALongerConversionIsCutAndReported) {
    ime.convert = [](const std::string&) { return std::string("あいうえおかきくけこ"); };
    BrailleSettings settings;
    const std::string kana = "ｱ｡";
    std::vector<char> out(DurvinKanjiRoom(kana.size()));
    EXPECT_EQ(app.KanaToKanji(kana.c_str(), out.data(), &settings), kDurvinOutputCut);
    EXPECT_EQ(std::string(out.data()), "あい");
    // The callers show the code's text, as for every other code.
    EXPECT_STREQ(DurvinMessage(kDurvinOutputCut), "変換結果が出力領域に収まらないので、途中で打ち切りました");
}

}  // namespace
}  // namespace durvin
