// The find dialog by keys alone: cells typed into the drawn braille field
// with the six keys, the previous search string recalled by Down, the field
// length limit, routing keys over the field, the direction radios, and the
// document-name mode without them. The editor's modes are left as they are.
#include "editor/dialogs/find_string_dlg.h"

#include <algorithm>
#include <vector>

#include "editor/dialogs/tests/desk_fixture.h"
#include "platform/gdi/gdi.h"

namespace {

using namespace dialogs_test;

constexpr int IDC_FIND_FIELD = 1103;

// Cell codes: ⠁ 0x81, ⠃ 0x83, ⠉ 0x89, ⠿ 0xFF, the blank 0x20.
const std::string kA = "\x81", kB = "\x83", kC = "\x89", kFull = "\xFF";

class FindTest : public DialogDesk {
protected:
    void SetUp() override {
        DialogDesk::SetUp();
        // Braille input characters: a chord types its cell.
        theApp.m_nInputCharMode = 0;
        theApp.ApplyTranslatorModes();
    }
    void OpenFind(int mode, const std::string& prev, const std::string& find = "") {
        Open([=] {
            auto* d = new CFindStringDlg(nullptr);
            d->m_iMode = mode;
            d->m_iCellWidth = 16;
            d->m_iCellHeight = 20;
            d->m_strPrevFind = prev;
            d->m_strFind = find;
            return d;
        });
        ASSERT_TRUE(Open());
    }
    CFindStringDlg& Dlg() { return Dialog<CFindStringDlg>(); }
};

TEST_F(FindTest, TypedCellsAreSpokenShownAndReturned) {
    OpenFind(0, "");
    EXPECT_EQ(desk().Text(hwnd), "検索");
    EXPECT_EQ(FocusId(), IDC_FIND_FIELD);
    // The direction prefix "ｱﾄﾎｰｺｰ ｹﾝｻｸ  ｢" is 14 bytes: the cursor is on cell 15.
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "say ｹﾝｻｸ ﾓｼﾞﾚﾂﾜ  ", "show ｱﾄﾎｰｺｰ ｹﾝｻｸ  ｢ |15|0"}));
    EXPECT_EQ(rec.client, hwnd);
    desk().Chord({kDot1});          // ⠁
    desk().Chord({kDot1, kDot2});   // ⠃
    EXPECT_EQ(Hex(Dlg().m_strFind), Hex(kA + kB));
    EXPECT_EQ(Dlg().m_iCaret, 2);
    EXPECT_EQ(rec.Take("show").back(), "show ｱﾄﾎｰｺｰ ｹﾝｻｸ  ｢" + kA + kB + " |17|0");
    desk().PressKey(VK_LEFT);
    EXPECT_EQ(Dlg().m_iCaret, 1);
    EXPECT_EQ(rec.Take("show").back(), "show ｱﾄﾎｰｺｰ ｹﾝｻｸ  ｢" + kA + kB + " |16|0");
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Hex(Dlg().m_strFind), Hex(kA + kB));
    EXPECT_EQ(Dlg().m_iDirection, 0);
    EXPECT_EQ(rec.client, nullptr);
    EXPECT_EQ(rec.clients, 0);
    EXPECT_FALSE(DialogLetters());
}

TEST_F(FindTest, EmptyStringIsAcceptedAndCancelKeepsNothing) {
    OpenFind(0, kA);
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Dlg().m_strFind, "");
    OpenFind(0, kA);
    desk().Chord({kDot1, kDot4});
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
}

// Down recalls the previous string (again on a second Down); with none,
// Down recalls nothing.
TEST_F(FindTest, DownRecallsThePreviousString) {
    OpenFind(0, kC + kFull);
    desk().Chord({kDot1});
    rec.Take();
    desk().PressKey(VK_DOWN);
    EXPECT_EQ(Hex(Dlg().m_strFind), Hex(kC + kFull));
    EXPECT_EQ(Dlg().m_iCaret, 0);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"say " + kC + kFull, "show ｱﾄﾎｰｺｰ ｹﾝｻｸ  ｢" + kC + kFull + " |15|0"}));
    desk().PressKey(VK_RIGHT);
    desk().PressKey(VK_DOWN);
    EXPECT_EQ(Dlg().m_iCaret, 0);
    desk().PressKey(VK_ESCAPE);

    theApp.SetInputMode(6);
    OpenFind(0, "", kA);
    desk().PressKey(VK_DOWN);
    EXPECT_EQ(Hex(Dlg().m_strFind), Hex(kA));
    EXPECT_EQ(FocusId(), IDC_FIND_FIELD);
    desk().PressKey(VK_ESCAPE);
}

// A search string holds at most 31 bytes: the 32nd is refused.
TEST_F(FindTest, ThirtySecondByteIsRefused) {
    OpenFind(0, "");
    for (int i = 0; i < 31; ++i) desk().Chord({kDot1});
    EXPECT_EQ(Dlg().m_strFind.size(), 31u);
    rec.Take();
    desk().Chord({kDot1, kDot2});
    EXPECT_EQ(Dlg().m_strFind.size(), 31u);
    EXPECT_EQ(rec.Take("beep"), (std::vector<std::string>{"beep 1"}));
    // Overwriting inside the string is no growth.
    theApp.m_bInsertMode = 0;
    desk().PressKey(VK_HOME);
    desk().Chord({kDot1, kDot2});
    EXPECT_EQ(Hex(Dlg().m_strFind.substr(0, 2)), Hex(kB + kA));
    EXPECT_EQ(Dlg().m_strFind.size(), 31u);
    desk().PressKey(VK_ESCAPE);
}

// Routing keys count the string from cell 14 in mode 0.
TEST_F(FindTest, RoutingKeysOverTheField) {
    OpenFind(0, "", kA + " " + kB);
    rec.Take();
    struct Case {
        int cell;
        int caret;  // -1: refused
        const char* said;
    };
    const Case cases[] = {
        {14, 0, "char 81"}, {15, 1, "beep 0"}, {17, 3, "say ｴﾝﾄﾞ"}, {13, -1, "beep 1"}, {0, -1, "beep 1"}, {18, -1, "beep 1"},
    };
    for (const Case& c : cases) {
        Display(WM_PIN_KEY, 0xA7, c.cell);
        const std::vector<std::string> got = rec.Take();
        ASSERT_FALSE(got.empty()) << c.cell;
        EXPECT_EQ(got.front(), c.said) << c.cell;
        if (c.caret >= 0) {
            EXPECT_EQ(Dlg().m_iCaret, c.caret) << c.cell;
            EXPECT_EQ(got.back(), "show ｱﾄﾎｰｺｰ ｹﾝｻｸ  ｢" + kA + " " + kB + " |" + std::to_string(15 + c.caret) + "|0");
        }
    }
    Display(WM_PIN_RECEIVE, 0x41, 0);
    // The caret stayed at the end (cell 17) through the refused keys.
    EXPECT_EQ(rec.Take("receive"), (std::vector<std::string>{"receive 41|18|0"}));
    // ⠉ from the display's keys, typed at the caret.
    Display(WM_PIN_DOTS, 0x09, 0);
    EXPECT_EQ(Hex(Dlg().m_strFind), Hex(kA + " " + kB + kC));
}

// The direction radios: entering them speaks the group name first; Space
// with Shift moves between them; the braille letter N goes back to the field,
// whose display prefix now names the other direction.
TEST_F(FindTest, DirectionRadios) {
    OpenFind(0, "", kA);
    rec.Take();
    desk().PressKey(VK_TAB);
    EXPECT_EQ(FocusId(), 1003);
    EXPECT_TRUE(DialogLetters());
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"say ｹﾝｻｸ ﾎｰｺｰ  ｱﾄﾎｰｺｰ  d", "show ｱﾄﾎｰｺｰ  d|0|1"}));
    desk().PressKey(VK_SPACE, {VK_SHIFT});
    EXPECT_EQ(FocusId(), 1004);
    EXPECT_EQ(rec.Take("say"), (std::vector<std::string>{"say ﾏｴﾎｰｺｰ  u"}));
    desk().Chord({kDot1, kDot3, kDot4, kDot5});  // ⠝ n
    EXPECT_EQ(FocusId(), IDC_FIND_FIELD);
    EXPECT_FALSE(DialogLetters());
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"say ﾓｼﾞﾚﾂ  n " + kA, "show ﾏｴﾎｰｺｰ ｹﾝｻｸ  ｢" + kA + " |15|0"}));
    desk().PressKey(VK_TAB);
    desk().Chord({kDot1, kDot4, kDot5});  // ⠙ d
    EXPECT_EQ(FocusId(), 1003);
    desk().Chord({kDot1, kDot3, kDot6});  // ⠥ u
    EXPECT_EQ(FocusId(), 1004);
    desk().Chord({kDot1, kDot2, kDot3, kDot4});  // ⠏ p: no letter here
    EXPECT_EQ(rec.Take("beep"), (std::vector<std::string>{"beep 1"}));
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Dlg().m_iDirection, 1);
}

// In the Perkins method the arrow keys, whose scan codes are those of keypad
// braille keys (Down is dot 6's key), move the focus and type nothing, held
// inside a chord or not; the six keys still type.
TEST_F(FindTest, ArrowsMoveTheFocusAndTypeNothingInPerkins) {
    constexpr WORD kUp = 0x48, kDown = 0x50;  // the arrow keys (extended)
    theApp.SetInputMode(0);
    OpenFind(0, "");
    rec.Take();
    desk().Press(kDown, true);
    desk().Press(kUp, true);
    EXPECT_EQ(Hex(Dlg().m_strFind), "");
    EXPECT_EQ(FocusId(), IDC_FIND_FIELD);
    EXPECT_EQ(rec.Take("beep"), (std::vector<std::string>{}));
    // Down between a chord's key-downs and key-ups adds no dot 6.
    desk().KeyDown(kDot1);
    desk().Press(kDown, true);
    desk().KeyUp(kDot1);
    desk().Chord({kDot1, kDot2});  // ⠃
    EXPECT_EQ(Hex(Dlg().m_strFind), Hex(kA + kB));
    desk().PressKey(VK_TAB);
    ASSERT_EQ(FocusId(), 1003);
    desk().Press(kDown, true);
    EXPECT_EQ(FocusId(), 1004);
    desk().Press(kUp, true);
    EXPECT_EQ(FocusId(), 1003);
    EXPECT_EQ(rec.Take("beep"), (std::vector<std::string>{}));
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Hex(Dlg().m_strFind), Hex(kA + kB));
}

// The document-name mode: no direction controls, its own texts, 63 bytes.
TEST_F(FindTest, DocumentNameMode) {
    OpenFind(1, "", kB + kA);
    EXPECT_EQ(desk().Text(hwnd), "文書名設定");
    EXPECT_EQ(desk().Text(Item(1146)), "文書名(&N)");
    for (int id : {1145, 1003, 1004}) EXPECT_FALSE(desk().Visible(Item(id))) << id;
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "say ﾌﾞﾝｼｮﾒｲﾜ  " + kB + kA, "show ﾌﾞﾝｼｮﾒｲ  ｢" + kB + kA + " |11|0"}));
    desk().PressKey(VK_END);
    for (int i = 0; i < 70; ++i) desk().Chord({kDot1});
    EXPECT_EQ(Dlg().m_strFind.size(), 63u);
    EXPECT_EQ(FocusId(), IDC_FIND_FIELD);
    desk().PressKey(VK_TAB);
    EXPECT_EQ(FocusId(), IDOK);
    rec.Take();
    desk().Chord({kDot1, kDot4, kDot5});  // ⠙ d: refused in this mode
    desk().Chord({kDot1, kDot3, kDot6});  // ⠥ u: refused too
    EXPECT_EQ(FocusId(), IDOK);
    EXPECT_EQ(rec.Take("beep"), (std::vector<std::string>{"beep 1", "beep 1"}));
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Dlg().m_strFind.substr(0, 2), kB + kA);
}

// The field keeps the editor's own modes: nothing is switched on opening,
// and what was changed inside stays after.
TEST_F(FindTest, ModesAreTheEditorsOwn) {
    theApp.SetInputMode(7);
    theApp.m_nTenKeyMode = 2;
    OpenFind(0, "");
    EXPECT_EQ(theApp.m_nInputMode, 7);
    EXPECT_EQ(theApp.m_nTenKeyMode, 2);
    EXPECT_EQ(theApp.m_nInputCharMode, 0);
    EXPECT_EQ(theApp.m_bInsertMode, 1);
    desk().PressKey(VK_INSERT);
    EXPECT_EQ(theApp.m_bInsertMode, 0);
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(theApp.m_nInputMode, 7);
    EXPECT_EQ(theApp.m_bInsertMode, 0);
}

// The scroll rule: the caret's cell stays inside the field, and a caret
// before the first shown cell scrolls back to it.
TEST(BrailleFieldScroll, CaretStaysVisible) {
    const RECT field{10, 10, 170, 30};  // ten cells of 16 pixels
    struct Case {
        int caret, first, want;
    };
    const Case cases[] = {
        {0, 0, 0}, {9, 0, 0}, {10, 0, 1}, {20, 0, 11}, {20, 15, 15}, {3, 15, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScrolledFirstCell(field, 16, c.caret, c.first), c.want) << c.caret << " " << c.first;
    }
}

// The field draws its cells as braille glyphs over full-width blanks, and a
// blank cell as a full-width blank.
TEST_F(FindTest, FieldDrawsBrailleGlyphs) {
    OpenFind(0, "", kA + " " + kFull);
    std::vector<std::u16string> glyphs;
    std::vector<std::string> texts;
    desk().OnUi([&] {
        for (const plat::gdi::DrawOp& op : plat::gdi::Drawn(hwnd)) {
            if (op.kind != plat::gdi::DrawOp::Kind::Text) continue;
            if (!op.wide.empty()) glyphs.push_back(op.wide);
            else texts.push_back(op.text);
        }
    });
    EXPECT_EQ(glyphs, (std::vector<std::u16string>{u"\u2801", u"\u283F"}));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "　　　"), texts.end());
}

}  // namespace
