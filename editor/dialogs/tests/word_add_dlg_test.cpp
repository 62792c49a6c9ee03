// The word registration field by keys alone: the opening texts, cells typed
// with six-key chords up to the dictionary's limit, the display's routing
// keys, the access letters and the three ways out.
#include "editor/dialogs/word_add_dlg.h"

#include "editor/dialogs/tests/desk_fixture.h"

namespace {

using namespace dialogs_test;
using Lines = std::vector<std::string>;

constexpr int IDC_WORD_FIELD = 1012;
constexpr UINT kRouting = 0xA5;
// ⠁ dot 1 as a cell code.
constexpr char kCellA = '\x81';

class WordAddTest : public DialogDesk {
protected:
    void OpenAdd() {
        Open([] { return new CWordAddDlg(nullptr); });
        ASSERT_TRUE(Open());
    }
    CWordAddDlg& Add() { return Dialog<CWordAddDlg>(); }
    // Input characters "点字": chords type cell codes.
    static void BrailleInput() {
        theApp.m_nInputCharMode = 0;
        theApp.ApplyTranslatorModes();
    }
};

// Opening speaks the prompt and shows the empty field with the cursor on
// its first cell; two chords type ⠏⠪ (ねこ) and the display follows.
TEST_F(WordAddTest, TypesCellsAndRegisters) {
    BrailleInput();
    const int method = theApp.m_nInputMode;
    OpenAdd();
    EXPECT_EQ(desk().Text(hwnd), "単語登録");
    EXPECT_EQ(FocusId(), IDC_WORD_FIELD);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "say ﾄｰﾛｸ ﾓｼﾞﾚﾂﾜ  ", "show ﾄｰﾛｸ ﾓｼﾞﾚﾂ  ｢ |14|14"}));
    // Nothing of the input settings changes.
    EXPECT_EQ(theApp.m_nInputCharMode, 0);
    EXPECT_EQ(theApp.m_nInputMode, method);

    desk().Chord({kDot1, kDot2, kDot3, kDot4});  // ⠏ ね
    desk().Chord({kDot2, kDot4, kDot6});         // ⠪ こ
    EXPECT_EQ(Hex(Add().m_strWord), "8F EA");
    EXPECT_EQ(rec.Take("show").back(), "show ﾄｰﾛｸ ﾓｼﾞﾚﾂ  ｢\x8F\xEA |16|16");
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Add().m_iRefer, 0);
    EXPECT_EQ(Hex(Add().m_strWord), "8F EA");
    EXPECT_EQ(rec.client, nullptr);
    EXPECT_EQ(theApp.m_nInputCharMode, 0);
}

// 63 cells fit; a 64th is refused with the error beep, the text unchanged.
TEST_F(WordAddTest, SixtyThreeCellsAtMost) {
    BrailleInput();
    OpenAdd();
    for (int i = 0; i < 63; ++i) desk().Chord({kDot1});  // ⠁
    ASSERT_EQ(Add().m_strWord, std::string(63, kCellA));
    rec.Take();
    desk().Chord({kDot1});
    EXPECT_EQ(Add().m_strWord.size(), 63u);
    EXPECT_EQ(rec.Take("beep"), (Lines{"beep 1"}));
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
}

// Routing keys: cell 13 puts the caret before the first cell, the cell after
// the text at its end ("ｴﾝﾄﾞ"); a label cell or one beyond the end beeps.
TEST_F(WordAddTest, RoutingKeys) {
    BrailleInput();
    OpenAdd();
    desk().Chord({kDot1});
    desk().Chord({kDot1, kDot2});  // ⠁⠃
    rec.Take();
    struct Case {
        int cell;
        const char* event;  // what is said, or the beep
        const char* show;   // the display line after it, or none
    };
    const Case cases[] = {
        {13, "char 81", "show ﾄｰﾛｸ ﾓｼﾞﾚﾂ  ｢\x81\x83 |14|14"},
        {15, "say ｴﾝﾄﾞ", "show ﾄｰﾛｸ ﾓｼﾞﾚﾂ  ｢\x81\x83 |16|16"},
        {12, "beep 1", nullptr},
        {16, "beep 1", nullptr},
    };
    for (const Case& c : cases) {
        Display(WM_PIN_KEY, kRouting, c.cell);
        Lines want{c.event};
        if (c.show) want.push_back(c.show);
        EXPECT_EQ(rec.Take(), want) << c.cell;
    }
    // The caret stays at the end: a cell typed now goes after the text.
    desk().Chord({kDot1, kDot4});  // ⠉
    EXPECT_EQ(Hex(Add().m_strWord), "81 83 89");
}

// Access letters outside the field, and the empty registration and 参照.
TEST_F(WordAddTest, AccessLettersAndWaysOut) {
    OpenAdd();
    desk().PressKey(VK_TAB);
    EXPECT_EQ(FocusId(), 1042);
    rec.Take();
    desk().Chord({kDot1});  // ⠁ a
    EXPECT_EQ(FocusId(), IDOK);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "say ﾄｰﾛｸ  a", "show ﾄｰﾛｸ  a|0|0"}));
    desk().Chord({kDot1, kDot2, kDot3, kDot5});  // ⠗ r
    EXPECT_EQ(FocusId(), 1042);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "say ｻﾝｼｮｰ  r", "show ｻﾝｼｮｰ  r|0|0"}));
    desk().Chord({kDot1, kDot3, kDot4, kDot5});  // ⠝ n
    EXPECT_EQ(FocusId(), IDC_WORD_FIELD);
    EXPECT_EQ(rec.Take("say"), (Lines{"say ﾄｰﾛｸ ﾓｼﾞﾚﾂ  n  "}));
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Add().m_strWord, "");
    EXPECT_EQ(Add().m_iRefer, 0);

    OpenAdd();
    BrailleInput();
    desk().Chord({kDot1});
    desk().PressKey(VK_TAB);
    desk().PressKey(VK_SPACE, {VK_SHIFT});  // presses 参照
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Add().m_iRefer, 1);
}

}  // namespace
