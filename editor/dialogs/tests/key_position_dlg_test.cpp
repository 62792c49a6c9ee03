// The key position dialog by keys alone: the opening texts, keys assigned
// from the list with the duplicate notice, the duplicate refused on OK with
// its voiced box, Space and Enter on the choices, the factory tables, the
// key map written on OK (and a failed write reported), Cancel changing
// nothing, and the six-dot test opened with the scheme's keys.
#include "editor/dialogs/key_position_dlg.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "editor/dialogs/six_dot_test_dlg.h"
#include "editor/dialogs/tests/desk_fixture.h"
#include "platform/core/files.h"

namespace {

using namespace dialogs_test;
using Lines = std::vector<std::string>;

constexpr int IDC_FUNCTION = 1113;
constexpr int IDC_KEY = 1114;
constexpr int IDC_NOTICE = 1024;
// Key position codes: F is the fourth key of the A row (25 + 3).
constexpr int kCodeF = 28, kCodeG = 29;
constexpr int kEntryF = 5, kEntryG = 6, kEntryD = 3;

class KeyPositionTest : public DialogDesk {
protected:
    void SetUp() override {
        DialogDesk::SetUp();
        folder_ = ::testing::TempDir() + "/keypos_" + std::to_string(getpid());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        plat::SetProgramFolder(folder_);
    }
    void TearDown() override {
        // The translator's tables are shared by every test: back to the built-in ones.
        for (unsigned l = 0; l < kLayouts; ++l) theApp.m_Tenji.SetKeyLayout(l, kBuiltInKeyMap[l]);
        theApp.m_Tenji.RebuildKeyTable();
        DialogDesk::TearDown();
        std::filesystem::remove_all(folder_);
    }
    void WriteFactoryMap() {
        std::ofstream out(folder_ + "/OrgKMap.Dat", std::ios::binary);
        out.write(reinterpret_cast<const char*>(kKeyMapHeader), 4);
        for (const auto& layout : kBuiltInKeyMap) {
            for (std::int32_t code : layout) {
                const unsigned char le[4] = {static_cast<unsigned char>(code), static_cast<unsigned char>(code >> 8),
                                             static_cast<unsigned char>(code >> 16), static_cast<unsigned char>(code >> 24)};
                out.write(reinterpret_cast<const char*>(le), 4);
            }
        }
    }
    void OpenKeys() {
        Open([] { return new CKeyPositionDlg(nullptr); });
        ASSERT_TRUE(Open());
    }
    std::int32_t TranslatorKey(unsigned layout, int function) {
        std::int32_t keys[kKeyFunctions] = {};
        theApp.m_Tenji.GetKeyLayout(layout, keys);
        return keys[function];
    }
    // From the radios: Tab to the combo, Tab to the list.
    void ToKeyList() {
        desk().PressKey(VK_TAB);
        desk().PressKey(VK_TAB);
        ASSERT_EQ(FocusId(), IDC_KEY);
    }
    std::string folder_;
};

TEST_F(KeyPositionTest, OpeningAndCancel) {
    const int method = theApp.m_nInputMode;
    OpenKeys();
    EXPECT_EQ(desk().Text(hwnd), "キーポジション設定");
    EXPECT_EQ(FocusId(), 1111);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "say ｷｰﾎﾟｼﾞｼｮﾝ ｾｯﾃｲ ﾆｭｰﾘｮｸ ﾎｰｼｷ  i ﾊﾟｰｷﾝｽ",
                                 "show ﾆｭｰﾘｮｸ ﾎｰｼｷ  ｰｰﾀ  ﾊﾟｰｷﾝｽ|0|0"}));
    EXPECT_EQ(desk().Selection(Item(IDC_KEY)), kEntryF);
    EXPECT_EQ(desk().Text(Item(IDC_NOTICE)), "");
    EXPECT_FALSE(desk().Enabled(Item(1115)));  // no factory file
    EXPECT_EQ(theApp.m_nInputMode, 6);
    ToKeyList();
    desk().PressKey(VK_DOWN);  // G
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(TranslatorKey(0, 0), kCodeF);
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/KeyMap.Dat"));
    EXPECT_EQ(theApp.m_nInputMode, method);
}

// G (cursor right's key) on dot 1: the notice names cursor right, the jump
// is offered and the six-dot test still is; D (dot 2's key) takes the test
// away. OK with the duplicate shows the voiced box and focuses the combo.
TEST_F(KeyPositionTest, DuplicatesNoticedAndRefused) {
    OpenKeys();
    ToKeyList();
    rec.Take();
    desk().PressKey(VK_DOWN);
    EXPECT_EQ(desk().Text(Item(IDC_NOTICE)), "右カーソルと重複しています。");
    EXPECT_TRUE(desk().Enabled(Item(1118)));
    EXPECT_TRUE(desk().Enabled(Item(1116)));
    EXPECT_EQ(rec.Take(), (Lines{"stop", "say G", "show ﾀｲｵｰ ｷｰ  1ﾉ ﾃﾝ  ｰｰﾀ  G  ﾐｷﾞ ｶｰｿﾙﾄ ﾁｮｰﾌｸｼﾃ ｲﾏｽ|0|0"}));
    desk().PressKey(VK_UP);
    desk().PressKey(VK_UP);
    desk().PressKey(VK_UP);  // D
    EXPECT_EQ(desk().Text(Item(IDC_NOTICE)), "２の点と重複しています。");
    EXPECT_FALSE(desk().Enabled(Item(1116)));
    desk().PressKey(VK_DOWN);
    desk().PressKey(VK_DOWN);
    desk().PressKey(VK_DOWN);  // G again
    ASSERT_EQ(desk().Selection(Item(IDC_KEY)), kEntryG);

    // Enter on the list moves on instead of closing; OK is refused.
    desk().PressKey(VK_RETURN);
    EXPECT_TRUE(Open());
    EXPECT_EQ(FocusId(), IDOK);
    rec.Take();
    desk().PressKey(VK_RETURN);
    auto box = desk().MessageBoxShown();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->caption, "定義エラー");
    EXPECT_EQ(box->text, "パーキンス定義で１の点と右カーソルが重複しています。\n");
    EXPECT_EQ(theApp.m_strMsgVoice, "ﾊﾟｰｷﾝｽﾃｲｷﾞﾃﾞ 1ﾉ ﾃﾝﾄ ﾐｷﾞ ｶｰｿﾙｶﾞ ﾁｮｰﾌｸｼﾃ ｲﾏｽ");
    EXPECT_EQ(theApp.m_strMsgTenji, theApp.m_strMsgVoice);
    desk().AnswerMessageBox(IDOK);
    ASSERT_TRUE(Open());
    EXPECT_EQ(FocusId(), IDC_FUNCTION);
    EXPECT_EQ(desk().Selection(Item(IDC_FUNCTION)), 0);
    EXPECT_EQ(TranslatorKey(0, 0), kCodeF);  // nothing handed over yet

    // The jump goes to the other function on the key.
    desk().PressKey(VK_TAB);
    desk().PressKey(VK_TAB);
    desk().PressKey(VK_TAB);
    desk().PressKey(VK_TAB);
    ASSERT_EQ(FocusId(), 1118);
    desk().PressKey(VK_SPACE);
    EXPECT_EQ(FocusId(), IDC_FUNCTION);
    EXPECT_EQ(Dialog<CKeyPositionDlg>().m_iFunction, 10);
    EXPECT_EQ(desk().Text(Item(IDC_NOTICE)), "１の点と重複しています。");
}

// The duplicate rule over both schemes: the first of each function's
// duplicates names it once, later ones are listed after it.
TEST_F(KeyPositionTest, FindDuplicateComposesTheMessage) {
    CKeyPositionDlg dlg(nullptr);
    for (int l = 0; l < kLayouts; ++l) {
        for (int f = 0; f < kKeyFunctions; ++f) dlg.m_aiKeys[l][f] = kBuiltInKeyMap[l][f];
    }
    std::string message, spoken;
    EXPECT_EQ(dlg.FindDuplicate(message, spoken), -1);
    EXPECT_EQ(message, "");
    dlg.m_aiKeys[1][3] = dlg.m_aiKeys[1][0];  // light brailler: dot 4 on dot 1's key
    dlg.m_aiKeys[1][5] = dlg.m_aiKeys[1][0];  // and dot 6
    dlg.m_aiKeys[1][29] = dlg.m_aiKeys[1][28];
    EXPECT_EQ(dlg.FindDuplicate(message, spoken), 0 + 256);
    EXPECT_EQ(message, "ライトブレイラー定義で１の点と４の点と６の点が重複しています。\n37マス目に移動と41マス目に移動が重複しています。\n");
    EXPECT_EQ(spoken, "ﾗｲﾄﾌﾞﾚｲﾗｰﾃｲｷﾞﾃﾞ 1ﾉ ﾃﾝﾄ 4ﾉ ﾃﾝﾄ 6ﾉ ﾃﾝｶﾞ ﾁｮｰﾌｸｼﾃ ｲﾏｽ37ﾏｽﾒﾆ ｲﾄﾞｰﾄ 41ﾏｽﾒﾆ ｲﾄﾞｰｶﾞ ﾁｮｰﾌｸｼﾃ ｲﾏｽ");
}

// Space toggles the scheme on the radios and walks the functions in the
// combo, beeping on the last; the key list follows the scheme.
TEST_F(KeyPositionTest, SpaceOnTheChoices) {
    OpenKeys();
    desk().PressKey(VK_SPACE);
    EXPECT_EQ(FocusId(), 1112);
    EXPECT_EQ(desk().Selection(Item(IDC_KEY)), CKeyPositionDlg::EntryOfCode(kBuiltInKeyMap[1][0]));  // O
    desk().PressKey(VK_SPACE);
    EXPECT_EQ(FocusId(), 1111);
    desk().PressKey(VK_TAB);
    ASSERT_EQ(FocusId(), IDC_FUNCTION);
    rec.Take();
    desk().PressKey(VK_SPACE);
    EXPECT_EQ(desk().Selection(Item(IDC_FUNCTION)), 1);
    EXPECT_EQ(desk().Selection(Item(IDC_KEY)), kEntryD);
    EXPECT_EQ(rec.Take("say"), (Lines{"say 2ﾉ ﾃﾝ"}));
    for (int i = 1; i < kKeyFunctions - 1; ++i) desk().PressKey(VK_SPACE);
    EXPECT_EQ(desk().Selection(Item(IDC_FUNCTION)), 29);
    rec.Take();
    desk().PressKey(VK_SPACE);
    EXPECT_EQ(rec.Take("beep"), (Lines{"beep 1"}));
}

// OK hands both tables to the translator and writes the key map; a key map
// that cannot be written is reported, and the keys still work.
TEST_F(KeyPositionTest, OkWritesTheKeyMapOrSaysItCouldNot) {
    for (bool writable : {true, false}) {
        if (!writable) std::filesystem::create_directories(folder_ + "/KeyMap.Dat/blocked");
        rec.Take();
        OpenKeys();
        ToKeyList();
        desk().PressKey(VK_DOWN);  // dot 1 on G,
        desk().PressKey(VK_TAB, {VK_SHIFT});
        desk().PressKey(VK_SPACE);  // function 2 ...
        for (int i = 1; i < 10; ++i) desk().PressKey(VK_SPACE);
        ASSERT_EQ(desk().Selection(Item(IDC_FUNCTION)), 10);
        desk().PressKey(VK_TAB);
        desk().PressKey(VK_UP);  // ... and cursor right on F: a swap
        desk().PressKey(VK_TAB);
        ASSERT_EQ(FocusId(), IDOK);
        desk().PressKey(VK_RETURN);
        if (!writable) {
            auto box = desk().MessageBoxShown();
            ASSERT_TRUE(box.has_value());
            EXPECT_EQ(box->caption, "保存エラー");
            EXPECT_EQ(theApp.m_strMsgTenji, "ｴﾗｰ  ｷｰﾎﾟｼﾞｼｮﾝﾉ ｾｯﾃｲｦ ﾎｿﾞﾝ ﾃﾞｷﾏｾﾝﾃﾞｼﾀ");
            desk().AnswerMessageBox(IDOK);
        }
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(TranslatorKey(0, 0), kCodeG);
        EXPECT_EQ(TranslatorKey(0, 10), kCodeF);
        if (writable) {
            const auto file = plat::ReadFile(folder_ + "/KeyMap.Dat");
            ASSERT_TRUE(file);
            ASSERT_EQ(file->size(), static_cast<std::size_t>(kKeyMapFileSize));
            EXPECT_EQ(static_cast<unsigned char>((*file)[4]), kCodeG);  // Perkins dot 1
            std::filesystem::remove(folder_ + "/KeyMap.Dat");
        }
        for (unsigned l = 0; l < kLayouts; ++l) theApp.m_Tenji.SetKeyLayout(l, kBuiltInKeyMap[l]);
    }
}

// The factory tables come back with the button; the six-dot test opens
// with the scheme's dot keys.
TEST_F(KeyPositionTest, FactoryTablesAndSixDotTest) {
    WriteFactoryMap();
    OpenKeys();
    EXPECT_TRUE(desk().Enabled(Item(1115)));
    ToKeyList();
    desk().PressKey(VK_DOWN);
    ASSERT_EQ(desk().Selection(Item(IDC_KEY)), kEntryG);
    rec.Take();
    desk().Click(Item(1115));
    EXPECT_EQ(desk().Selection(Item(IDC_KEY)), kEntryF);
    EXPECT_EQ(desk().Text(Item(IDC_NOTICE)), "");
    const Lines said = rec.Take("say");
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "say ｶﾝﾘｮｰ");

    HWND keys = hwnd;
    desk().Click(Item(1116));
    HWND test = desk().ActiveWindow();
    ASSERT_NE(test, keys);
    EXPECT_EQ(desk().Text(GetDlgItem(test, 1024)), "F,D,S,J,K,Lおよびスペースキーを同時に押してください。");
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(desk().ActiveWindow(), keys);
    EXPECT_TRUE(Open());
}

}  // namespace
