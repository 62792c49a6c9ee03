// The font size dialog by keys alone: the guide, the range check on OK with
// its voiced box, the field test while typing, the preview following the
// typed size, the default button and the empty field.
#include "editor/dialogs/font_size_dlg.h"

#include <algorithm>

#include "editor/dialogs/tests/desk_fixture.h"

namespace {

using namespace dialogs_test;
using Lines = std::vector<std::string>;

constexpr int IDC_SIZE = 1110;

class FontSizeTest : public DialogDesk {
protected:
    void OpenSize(long size) {
        Open([=] {
            auto* d = new CFontSizeDlg(nullptr);
            d->m_lSize = size;
            return d;
        });
        ASSERT_TRUE(Open());
    }
    std::string Field() { return desk().Text(Item(IDC_SIZE)); }
    long Size() { return Dialog<CFontSizeDlg>().m_lSize; }
    int Drawn(const char* text) {
        const Lines drawn = desk().DrawnTexts(hwnd);
        return static_cast<int>(std::count(drawn.begin(), drawn.end(), std::string(text)));
    }
    void Type(const char* keys) {
        for (const char* k = keys; *k; ++k) desk().PressKey(static_cast<BYTE>(*k));
    }
};

TEST_F(FontSizeTest, OpensWithTheSizeSelected) {
    OpenSize(16);
    EXPECT_EQ(desk().Text(hwnd), "文字サイズ変更");
    EXPECT_EQ(FocusId(), IDC_SIZE);
    EXPECT_EQ(Selection(IDC_SIZE), std::make_pair(0, 2));
    EXPECT_EQ(rec.Take(), (Lines{"stop", "say ﾓｼﾞｻｲｽﾞ  s  10ｶﾗ 144  ｹﾞﾝｻﾞｲﾁ 16", "show ﾓｼﾞｻｲｽﾞ  ｢16 |11|13"}));
    EXPECT_EQ(Drawn("め"), 2);  // both previews
    // A braille chord replaces the selection: ⠃ 2 in the numbers mode.
    desk().Chord({kDot1, kDot2});
    EXPECT_EQ(Field(), "2");
    EXPECT_EQ(Drawn("表示不能"), 2);
    desk().Chord({kDot1, kDot2, kDot4});  // ⠋ 6
    EXPECT_EQ(Field(), "26");
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Size(), 26);
}

// The limits on OK: 10 and 144 pass, 9 and 145 are refused with the voiced
// box and the dialog stays open with the field selected.
TEST_F(FontSizeTest, RangeOnOk) {
    struct Case {
        const char* keys;
        bool accepted;
    };
    const Case cases[] = {{"10", true}, {"144", true}, {"9", false}, {"145", false}};
    theApp.SetInputMode(6);
    for (const Case& c : cases) {
        OpenSize(16);
        Type(c.keys);
        ASSERT_EQ(Field(), c.keys);
        rec.Take();
        desk().PressKey(VK_RETURN);
        if (c.accepted) {
            EXPECT_EQ(result, IDOK) << c.keys;
            EXPECT_EQ(Size(), std::atol(c.keys));
            continue;
        }
        auto box = desk().MessageBoxShown();
        ASSERT_TRUE(box.has_value()) << c.keys;
        EXPECT_EQ(box->text, "無効な値です。");
        EXPECT_EQ(box->caption, "入力エラー");
        EXPECT_EQ(theApp.m_strMsgVoice, "ﾑｺｰﾅ ｽｰﾁﾃﾞｽ");
        EXPECT_EQ(theApp.m_strMsgTenji, "ﾆｭｰﾘｮｸ ｴﾗｰ ﾑｺｰﾅ ｽｰﾁﾃﾞｽ");
        desk().AnswerMessageBox(IDOK);
        ASSERT_TRUE(Open());
        EXPECT_EQ(FocusId(), IDC_SIZE);
        EXPECT_EQ(Selection(IDC_SIZE), std::make_pair(0, static_cast<int>(std::string(c.keys).size())));
        desk().PressKey(VK_ESCAPE);
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(Size(), 16);  // cancel leaves the caller's size
    }
}

// A fourth digit and a leading zero are refused as they are typed.
TEST_F(FontSizeTest, FieldRefusesWhileTyping) {
    theApp.SetInputMode(6);
    struct Case {
        const char* keys;
        const char* field;
        std::size_t beeps;
    };
    const Case cases[] = {{"1234", "123", 1}, {"0", "", 1}, {"20", "20", 0}};
    for (const Case& c : cases) {
        OpenSize(16);
        desk().PressKey(VK_DELETE, {VK_SHIFT});  // empties the field
        rec.Take();
        Type(c.keys);
        EXPECT_EQ(Field(), c.field) << c.keys;
        EXPECT_EQ(rec.Take("beep 1").size(), c.beeps) << c.keys;
        desk().PressKey(VK_ESCAPE);
    }
}

TEST_F(FontSizeTest, DefaultButtonAndEmptyField) {
    theApp.m_lDefFontSize = 24;
    OpenSize(16);
    desk().PressKey(VK_TAB);
    desk().PressKey(VK_TAB);
    desk().PressKey(VK_TAB);
    ASSERT_EQ(FocusId(), 3);
    EXPECT_EQ(rec.Take("show").back(), "show ﾃﾞﾌｫﾙﾄ|0|0");
    desk().PressKey(VK_SPACE);
    EXPECT_EQ(Field(), "24");
    desk().PressKey(VK_TAB);  // back to the field: Enter there is OK
    ASSERT_EQ(FocusId(), IDC_SIZE);
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Size(), 24);

    theApp.SetInputMode(6);
    OpenSize(18);
    desk().PressKey(VK_DELETE, {VK_SHIFT});  // empties the field
    ASSERT_EQ(Field(), "");
    EXPECT_EQ(Drawn("表示不能"), 2);
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Size(), 18);
}

}  // namespace
