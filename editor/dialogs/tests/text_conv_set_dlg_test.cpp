// The text conversion settings through the commands' own use: the stored
// record read into the radio groups, the groups' voicing, cycling and access
// letters by direction, the English options following the character kind,
// and the fields written back on OK (and nothing on Cancel).
#include "editor/dialogs/text_conv_set_dlg.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "editor/dialogs/tests/desk_fixture.h"
#include "libs/fensil/braille_settings.h"

namespace {

using namespace dialogs_test;
using Lines = std::vector<std::string>;

class TextConvTest : public DialogDesk {
protected:
    void SetUp() override {
        folder_ = ::testing::TempDir() + "/convset_" + std::to_string(getpid());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ + "/qor/tav");
        const char* old = std::getenv("XDG_DATA_HOME");
        oldData_ = old ? old : "";
        hadData_ = old != nullptr;
        setenv("XDG_DATA_HOME", folder_.c_str(), 1);
        DialogDesk::SetUp();
    }
    void TearDown() override {
        DialogDesk::TearDown();
        if (hadData_) setenv("XDG_DATA_HOME", oldData_.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(folder_);
    }
    static void Store(int copy, int kana, const BrailleSettings& s) {
        std::uint8_t raw[kBrailleSettingsSize] = {};
        WriteBrailleSettings(s, raw);
        theApp.WriteConvParam(copy, kana, raw);
    }
    static BrailleSettings Stored(int copy, int kana) {
        std::uint8_t raw[kBrailleSettingsSize] = {};
        theApp.ReadConvParam(copy, kana, raw);
        return ReadBrailleSettings(raw);
    }
    void Edit(int copy, int kana, int ujbcc) {
        result = -2;
        runner_->work = [=, this] { result = EditTextConvSettings(nullptr, copy, kana, ujbcc); };
        runner_->PostMessage(WM_RUN);
        desk().RunUntilIdle();
        hwnd = desk().ActiveWindow();
        ASSERT_TRUE(Open());
    }
    bool Checked(int id) { return desk().CheckState(Item(id)) == BST_CHECKED; }

    std::string folder_, oldData_;
    bool hadData_ = false;
};

// Paste settings of kanji-kana text with UJBCC stored: shown and stored back
// as kana braille; the English mode 2 shows as grade 1 and is stored as 0;
// the copy-only group is hidden and its letter refused; other fields stay.
TEST_F(TextConvTest, KanjiPasteMapsUnofferedValuesBack) {
    BrailleSettings s;
    s.nBrailleKind = 3;
    s.nEnglishMode = 2;
    s.nLineCells = 32;
    s.nAlnumWidth = 1;
    Store(0, 0, s);
    Edit(0, 0, 1);
    EXPECT_EQ(desk().Text(hwnd), "クリップボードから変換して貼り付け設定");
    EXPECT_EQ(desk().Text(Item(1060)), "変換先文字種(&M)");
    EXPECT_FALSE(desk().Visible(Item(1061)));
    EXPECT_FALSE(desk().Visible(Item(1050)));
    EXPECT_FALSE(desk().Enabled(Item(1049)));
    EXPECT_EQ(FocusId(), 1047);
    EXPECT_TRUE(Checked(1047));
    EXPECT_EQ(rec.Take(), (Lines{"stop", "say ｸﾘｯﾌﾟﾎﾞｰﾄﾞｶﾗ ﾍﾝｶﾝ ｼﾃ ﾊﾘﾂｹ  ｾｯﾃｲ  ﾍﾝｶﾝｻｷ ﾓｼﾞｼｭ  m  ｶﾅ ﾜｶﾁｶﾞｷ",
                                 "show ﾍﾝｶﾝｻｷ ﾓｼﾞｼｭ  m  ｶﾅ ﾜｶﾁｶﾞｷ|0|0"}));
    desk().Chord({kDot1, kDot3, kDot5, kDot6});  // ⠵ z: no such group when pasting
    EXPECT_EQ(rec.Take("beep"), (Lines{"beep 1"}));
    desk().Chord({kDot1, kDot2});  // ⠃ b: the English group, on its value
    EXPECT_EQ(FocusId(), 1042);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "say ﾍﾝｶﾝｻｷ ｴｲｼﾞ ｼｮﾘ  b  ｲｯｷｭｰ", "show ﾍﾝｶﾝｻｷ ｴｲｼﾞ ｼｮﾘ  b  1ｷｭｰ|0|0"}));
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    const BrailleSettings back = Stored(0, 0);
    EXPECT_EQ(back.nBrailleKind, 0);
    EXPECT_EQ(back.nEnglishMode, 0);
    EXPECT_EQ(back.nLineCells, 32);
    EXPECT_EQ(back.nAlnumWidth, 1);  // not shown when pasting: kept
}

// Copy settings on a library without UJBCC: the choice is disabled, Space
// toggles the first two kinds, and the English groups follow the kind.
TEST_F(TextConvTest, KanjiCopyWithoutUjbcc) {
    BrailleSettings s;
    s.nBrailleKind = 3;
    Store(1, 0, s);
    Edit(1, 0, 0);
    EXPECT_EQ(desk().Text(hwnd), "クリップボードへ変換してコピー設定");
    EXPECT_TRUE(desk().Visible(Item(1050)));
    EXPECT_FALSE(desk().Enabled(Item(1049)));
    ASSERT_EQ(FocusId(), 1047);
    rec.Take();
    desk().PressKey(VK_SPACE, {VK_SHIFT});
    EXPECT_EQ(FocusId(), 1048);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "say 6ﾃﾝ ｶﾝｼﾞ", "show ﾍﾝｶﾝﾓﾄ ﾓｼﾞｼｭ  m  6ﾃﾝ ｶﾝｼﾞ|0|0"}));
    for (int id : {1058, 1042, 1052, 1043, 1059, 1044, 1045, 1061, 1050, 1051}) EXPECT_FALSE(desk().Enabled(Item(id))) << id;
    desk().PressKey(VK_SPACE, {VK_SHIFT});
    EXPECT_EQ(FocusId(), 1047);  // wraps before UJBCC
    for (int id : {1042, 1045, 1051}) EXPECT_TRUE(desk().Enabled(Item(id))) << id;
    desk().PressKey(VK_SPACE, {VK_SHIFT});
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Stored(1, 0).nBrailleKind, 1);
}

// With UJBCC offered the kind cycles over three and UJBCC is stored as 3;
// the alphanumerics letter works when copying.
TEST_F(TextConvTest, KanjiCopyWithUjbcc) {
    Store(1, 0, BrailleSettings{});
    Edit(1, 0, 1);
    desk().PressKey(VK_SPACE, {VK_SHIFT});
    desk().PressKey(VK_SPACE, {VK_SHIFT});
    EXPECT_EQ(FocusId(), 1049);
    EXPECT_EQ(rec.Take("say").back(), "say ﾕｰｼﾞｪｰﾋﾞｰｼｰｼｰ");
    desk().PressKey(VK_SPACE, {VK_SHIFT});
    EXPECT_EQ(FocusId(), 1047);
    desk().Chord({kDot1, kDot3, kDot5, kDot6});  // ⠵ z
    EXPECT_EQ(FocusId(), 1050);
    desk().PressKey(VK_SPACE, {VK_SHIFT});       // 全角
    desk().Chord({kDot1, kDot3, kDot4});         // ⠍ m
    desk().PressKey(VK_SPACE, {VK_SHIFT});
    desk().PressKey(VK_SPACE, {VK_SHIFT});       // UJBCC
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    const BrailleSettings back = Stored(1, 0);
    EXPECT_EQ(back.nBrailleKind, 3);
    EXPECT_EQ(back.nAlnumWidth, 1);
}

// Kana text, copy: the focus starts on "１級" while the stored grade 2 is
// what is said and shown; the letters go to their groups' values; entering
// the alphanumerics group from OK names the group. Cancel writes nothing.
TEST_F(TextConvTest, KanaCopyVoicesTheStoredValue) {
    BrailleSettings s;
    s.nEnglishMode = 5;
    s.nDisplayChars = 4;  // 全角カタカナ
    Store(1, 1, s);
    Edit(1, 1, 0);
    EXPECT_EQ(FocusId(), 1042);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "say ｸﾘｯﾌﾟ ﾎﾞｰﾄﾞｴ ﾍﾝｶﾝ ｼﾃ ｺﾋﾟｰ ｾｯﾃｲ  ﾍﾝｶﾝﾓﾄ ｴｲｼﾞ ｼｮﾘ  b  2ｷｭｰ",
                                 "show ﾍﾝｶﾝﾓﾄ ｴｲｼﾞ ｼｮﾘ  b  2ｷｭｰ|0|0"}));
    desk().Chord({kDot1, kDot3, kDot4});  // ⠍ m
    EXPECT_EQ(FocusId(), 1047);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "say ﾍﾝｶﾝｻｷ ｶﾅ ｼｮﾘ  m  ｾﾞﾝｶｸ ｶﾀｶﾅ", "show ﾍﾝｶﾝｻｷ ｶﾅ ｼｮﾘ  m  ｾﾞﾝｶｸ ｶﾀｶﾅ|0|0"}));
    desk().PressKey(VK_TAB);
    desk().PressKey(VK_TAB);
    ASSERT_EQ(FocusId(), IDOK);
    rec.Take();
    desk().PressKey(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(FocusId(), 1050);
    EXPECT_EQ(rec.Take("say"), (Lines{"say ﾍﾝｶﾝｻｷ ｴｲｽｰ ｼｮﾘ  z  ﾊﾝｶｸ"}));
    desk().PressKey(VK_SPACE, {VK_SHIFT});
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
    const BrailleSettings back = Stored(1, 1);
    EXPECT_EQ(back.nEnglishMode, 5);
    EXPECT_EQ(back.nAlnumWidth, 0);
}

// Kana text, paste: only the two shared groups, M and Z refused; OK stores
// the English choice and leaves the display characters alone.
TEST_F(TextConvTest, KanaPaste) {
    BrailleSettings s;
    s.nDisplayChars = 2;
    Store(0, 1, s);
    Edit(0, 1, 0);
    EXPECT_FALSE(desk().Visible(Item(1046)));
    EXPECT_FALSE(desk().Visible(Item(1051)));
    EXPECT_EQ(desk().Text(Item(1059)), "変換元英字初期動作(&I)");
    rec.Take();
    desk().Chord({kDot1, kDot3, kDot4});          // ⠍ m
    desk().Chord({kDot1, kDot3, kDot5, kDot6});  // ⠵ z
    EXPECT_EQ(rec.Take("beep"), (Lines{"beep 1", "beep 1"}));
    desk().PressKey(VK_SPACE, {VK_SHIFT});
    desk().PressKey(VK_SPACE, {VK_SHIFT});  // 情報処理
    desk().Chord({kDot2, kDot4});            // ⠊ i
    EXPECT_EQ(FocusId(), 1044);
    desk().PressKey(VK_SPACE, {VK_SHIFT});  // 英語
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    const BrailleSettings back = Stored(0, 1);
    EXPECT_EQ(back.nEnglishMode, kEnglishComputer);
    EXPECT_EQ(back.nStartLanguage, 1);
    EXPECT_EQ(back.nDisplayChars, 2);
}

// A settings file that cannot be written is reported after OK.
TEST_F(TextConvTest, FailedWriteIsReported) {
    // A file where the settings folder should be: nothing can be made below it.
    std::filesystem::remove_all(folder_ + "/qor");
    std::ofstream(folder_ + "/qor") << "x";
    Edit(1, 1, 0);
    desk().PressKey(VK_SPACE, {VK_SHIFT});  // ２級
    desk().PressKey(VK_RETURN);
    auto box = desk().MessageBoxShown();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->caption, "保存エラー");
    EXPECT_EQ(box->text, "変換設定を保存できませんでした。");
    EXPECT_EQ(theApp.m_strMsgTenji, "ｴﾗｰ  ﾍﾝｶﾝ ｾｯﾃｲｦ ﾎｿﾞﾝ ﾃﾞｷﾏｾﾝﾃﾞｼﾀ");
    desk().AnswerMessageBox(IDOK);
    EXPECT_EQ(result, IDOK);
}

}  // namespace
