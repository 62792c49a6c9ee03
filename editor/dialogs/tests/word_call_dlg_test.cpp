// The word and short-sentence list by keys alone: the slot announcements,
// moving and scrolling, page changes, choosing a slot by its kana letter on
// the braille keys and the keyboard, the short-sentence pages, the modes it
// switches and gives back, and a click below the last slot.
#include "editor/dialogs/word_call_dlg.h"

#include <unistd.h>

#include <algorithm>

#include "editor/dialogs/tests/desk_fixture.h"

namespace {

using namespace dialogs_test;
using Lines = std::vector<std::string>;

constexpr int IDC_TEXTS = 1012;
// ⠏⠪ ねこ: ね dots 1-2-3-4, こ dots 2-4-6, as cell codes.
const std::string kNeko = "\x8F\xEA";
// ⠊⠥ いぬ: い dots 1-2, ぬ dots 1-3-4.
const std::string kInu = "\x83\x8D";

class WordCallTest : public DialogDesk {
protected:
    void SetUp() override {
        DialogDesk::SetUp();
        path_ = ::testing::TempDir() + "/kq_" + std::to_string(getpid()) + ".dic";
        ASSERT_TRUE(theApp.m_WordDic.Create(path_));
        ASSERT_TRUE(theApp.m_WordDic.SetWord(0, 1, kNeko));    // page 1, ｲ
        ASSERT_TRUE(theApp.m_WordDic.SetWord(0, 5, kInu));     // page 1, ｶ
        ASSERT_TRUE(theApp.m_WordDic.SetWord(5, 0, kInu));     // page 6, ｱ
        // A sentence of two lines: only its first line is spoken and shown.
        ASSERT_TRUE(theApp.m_WordDic.SetSentence(1, 0, kNeko + "\x0D" + kInu));
    }
    void TearDown() override {
        theApp.m_WordDic.Reset();
        unlink(path_.c_str());
        DialogDesk::TearDown();
    }
    void OpenList(int kind, int mode, int page = 0) {
        Open([=] {
            auto* d = new CWordCallDlg(nullptr);
            d->m_iKind = kind;
            d->m_iMode = mode;
            d->m_iPage = page;
            return d;
        });
        ASSERT_TRUE(Open());
    }
    CWordCallDlg& List() { return Dialog<CWordCallDlg>(); }
    std::string path_;
};

// The opening announcement of each use: the name (voiced dialogs only), the
// page, the slot letter and its text or "ﾐﾄｰﾛｸ"; the title and list label.
TEST_F(WordCallTest, OpeningAnnouncementByUse) {
    struct Case {
        int kind, mode;
        const char* title;
        const char* label;
        const char* say;
        const char* show;
    };
    const Case cases[] = {
        {0, 0, "単語呼び出し", "単語選択(&W)", "line ﾀﾝｺﾞ ﾖﾋﾞﾀﾞｼ  1  ｱ  ﾐﾄｰﾛｸ", "show ｱ  ﾐﾄｰﾛｸ|0|0"},
        {0, 1, "単語登録", "登録位置(&P)", "line ﾀﾝｺﾞ ﾄｰﾛｸ  1  ｱ  ﾐﾄｰﾛｸ", "show ｱ  ﾐﾄｰﾛｸ|0|0"},
        {1, 0, "短文呼び出し", "短文選択(&S)", "line ﾀﾝﾌﾞﾝ ﾖﾋﾞﾀﾞｼ  1  ｱ  ﾐﾄｰﾛｸ", "show ｱ  ﾐﾄｰﾛｸ|0|0"},
        {1, 1, "短文登録", "登録位置(&P)", "line ﾀﾝﾌﾞﾝ ﾄｰﾛｸ  1  ｱ  ﾐﾄｰﾛｸ", "show ｱ  ﾐﾄｰﾛｸ|0|0"},
    };
    for (const Case& c : cases) {
        rec.Take();
        OpenList(c.kind, c.mode);
        EXPECT_EQ(desk().Text(hwnd), c.title);
        EXPECT_EQ(desk().Text(Item(1024)), c.label);
        EXPECT_EQ(FocusId(), IDC_TEXTS);
        EXPECT_EQ(rec.Take(), (Lines{"stop", c.say, c.show})) << c.title;
        desk().PressKey(VK_ESCAPE);
        EXPECT_EQ(result, IDCANCEL);
    }
}

TEST_F(WordCallTest, MovingThroughTheSlots) {
    OpenList(0, 0);
    // The list draws the slot labels, and an empty slot as unregistered.
    const std::vector<std::string> drawn = desk().DrawnTexts(hwnd);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "ア"), drawn.end());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "< 未登録 >"), drawn.end());
    rec.Take();
    desk().PressKey(VK_UP);  // at ｱ
    EXPECT_EQ(rec.Take("beep"), (Lines{"beep 1"}));
    desk().PressKey(VK_DOWN);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "line ｲ  " + kNeko, "show ｲ  " + kNeko + "|0|0"}));
    // Down from the bottom row scrolls by one slot; PgDn goes a screenful on.
    for (int i = 0; i < 30; ++i) desk().PressKey(VK_DOWN);
    EXPECT_EQ(List().m_iSlot, 31);
    desk().PressKey(VK_NEXT);
    desk().PressKey(VK_NEXT);
    desk().PressKey(VK_NEXT);  // no screenful left
    EXPECT_EQ(rec.Take("beep").size(), 1u);
    for (int i = 0; i < 10; ++i) desk().PressKey(VK_DOWN);
    EXPECT_EQ(List().m_iSlot, 43);
    rec.Take();
    desk().PressKey(VK_DOWN);  // at ﾜ
    EXPECT_EQ(rec.Take(), (Lines{"beep 1"}));
    desk().PressKey(VK_UP);
    EXPECT_EQ(rec.Take("line"), (Lines{"line ﾛ  ﾐﾄｰﾛｸ"}));
    // Enter chooses the selected slot: an empty one gives an empty text.
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(List().m_iSlot, 42);
    EXPECT_EQ(List().m_strWord, "");
}

// What the speech engine is handed for a slot: its braille cells read as
// kana (ねこ, いぬ), not only its letter; a short sentence's first line.
TEST_F(WordCallTest, TheEngineHearsTheSlotsWords) {
    OpenList(0, 0);
    rec.Heard();
    desk().PressKey(VK_DOWN);  // ｲ: ねこ
    std::string heard;
    for (const std::string& u : rec.Heard()) heard += u;
    EXPECT_NE(heard.find("ﾈｺ"), std::string::npos) << heard;
    desk().PressKey(VK_DOWN);
    desk().PressKey(VK_DOWN);
    desk().PressKey(VK_DOWN);
    rec.Heard();
    desk().PressKey(VK_DOWN);  // ｶ: いぬ
    heard.clear();
    for (const std::string& u : rec.Heard()) heard += u;
    EXPECT_NE(heard.find("ｲﾇ"), std::string::npos) << heard;
    desk().PressKey(VK_ESCAPE);
    rec.Heard();
    OpenList(1, 0, 1);  // page 2 of the short sentences: ねこ, a line end, いぬ
    heard.clear();
    for (const std::string& u : rec.Heard()) heard += u;
    EXPECT_NE(heard.find("ﾈｺ"), std::string::npos) << heard;
    EXPECT_EQ(heard.find("ｲﾇ"), std::string::npos) << heard;
    desk().PressKey(VK_ESCAPE);
}

// Ctrl+PgUp and Ctrl+PgDn wrap over the pages of each kind; the new page is
// announced with its number and its first slot.
TEST_F(WordCallTest, PagesWrapByKind) {
    OpenList(0, 0);
    rec.Take();
    desk().PressKey(VK_PRIOR, {VK_CONTROL});
    EXPECT_EQ(List().m_iPage, 5);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "line 6ﾍﾟｰｼﾞ  ｱ  " + kInu, "show ｱ  " + kInu + "|0|0"}));
    desk().PressKey(VK_NEXT, {VK_CONTROL});
    EXPECT_EQ(List().m_iPage, 0);
    desk().PressKey(VK_ESCAPE);

    OpenList(1, 0, 1);
    EXPECT_TRUE(desk().Visible(Item(1018)));
    EXPECT_FALSE(desk().Visible(Item(1019)));
    EXPECT_FALSE(desk().Visible(Item(1023)));
    // The sentence's first line, without its line end, is spoken; the
    // display shows it up to its line end.
    EXPECT_EQ(rec.Take("line").back(), "line ﾀﾝﾌﾞﾝ ﾖﾋﾞﾀﾞｼ  2  ｱ  " + kNeko);
    desk().PressKey(VK_NEXT, {VK_CONTROL});
    EXPECT_EQ(List().m_iPage, 0);
    rec.Take();
    desk().PressKey(VK_PRIOR, {VK_CONTROL});
    EXPECT_EQ(List().m_iPage, 1);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "line 2ﾍﾟｰｼﾞ  ｱ  " + kNeko, "show ｱ  " + kNeko + "\x0D|0|0"}));
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(List().m_iPage, 1);
    EXPECT_EQ(List().m_strWord, kNeko + "\x0D" + kInu);
}

// The kana letter of a slot chooses it at once: by chord in a six-key
// method, by the kana character in full-key direct.
TEST_F(WordCallTest, KanaLetterChoosesItsSlot) {
    OpenList(0, 0);
    desk().Chord({kDot1, kDot6});  // ⠡ ｶ
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(List().m_iSlot, 5);
    EXPECT_EQ(List().m_iPage, 0);
    EXPECT_EQ(List().m_strWord, kInu);

    theApp.SetInputMode(6);
    OpenList(0, 0);
    rec.Take();
    desk().OnUi([&] { PostMessage(Item(IDC_TEXTS), WM_CHAR, 0xB2, 0); });  // ｲ
    desk().RunUntilIdle();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(List().m_iSlot, 1);
    EXPECT_EQ(List().m_strWord, kNeko);
    EXPECT_EQ(rec.Take("char"), (Lines{"char B2"}));

    // Romaji full key: "ka" completes ｶ.
    theApp.SetInputMode(7);
    OpenList(0, 0);
    desk().PressKey('K');
    EXPECT_TRUE(Open());
    desk().PressKey('A');
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(List().m_iSlot, 5);
}

// Outside the list: the access letters (W the list, a digit a page button,
// only 1-2 for short sentences) and Space with Ctrl cycling the pages.
TEST_F(WordCallTest, PageButtonsAndAccessLetters) {
    OpenList(0, 0);
    desk().PressKey(VK_TAB);
    ASSERT_EQ(FocusId(), IDOK);
    rec.Take();
    desk().PressKey(VK_SPACE, {VK_CONTROL});
    EXPECT_EQ(FocusId(), 1018);
    EXPECT_EQ(List().m_iPage, 1);
    for (int i = 0; i < 5; ++i) desk().PressKey(VK_SPACE, {VK_CONTROL});
    EXPECT_EQ(FocusId(), 1017);  // page 6 wraps to page 1
    EXPECT_EQ(List().m_iPage, 0);
    rec.Take();
    desk().Chord({kDot2, kDot4, kDot5, kDot6});  // ⠺ w
    EXPECT_EQ(FocusId(), IDC_TEXTS);
    EXPECT_EQ(rec.Take("line"), (Lines{"line ｱ  ﾐﾄｰﾛｸ"}));
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(List().m_strWord, "");
}

// The dialog switches to kana input characters and the kana character
// mode, and gives back what the editor had.
TEST_F(WordCallTest, ModesPutBack) {
    theApp.m_nInputCharMode = 0;
    theApp.m_Tenji.SetKanaState(char_mode::kCapitals);
    OpenList(0, 0);
    EXPECT_EQ(theApp.m_nInputCharMode, 2);
    EXPECT_EQ(CurrentCharMode(), char_mode::kKana);
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(theApp.m_nInputCharMode, 0);
    EXPECT_EQ(CurrentCharMode(), char_mode::kCapitals);
    EXPECT_EQ(rec.client, nullptr);
}

// A text longer than the column (300 pixels of 12-pixel cells: 25) scrolls
// cell by cell until its last cell is in view plus one step, then beeps;
// Left at the start beeps too. Nothing is spoken by these keys.
TEST_F(WordCallTest, LongTextScrollsSideways) {
    ASSERT_TRUE(theApp.m_WordDic.SetWord(0, 2, std::string(30, '\x81')));  // 30 cells ⠁
    OpenList(0, 0);
    desk().PressKey(VK_DOWN);
    desk().PressKey(VK_DOWN);
    ASSERT_EQ(List().m_iSlot, 2);
    rec.Take();
    desk().PressKey(VK_LEFT);
    EXPECT_EQ(rec.Take(), (Lines{"beep 1"}));
    for (int i = 0; i < 6; ++i) desk().PressKey(VK_RIGHT);
    EXPECT_EQ(rec.Take(), Lines{});
    desk().PressKey(VK_RIGHT);
    EXPECT_EQ(rec.Take(), (Lines{"beep 1"}));
    // A move of the selection starts the next text from its first cell.
    desk().PressKey(VK_UP);
    desk().PressKey(VK_DOWN);
    rec.Take();
    desk().PressKey(VK_LEFT);
    EXPECT_EQ(rec.Take(), (Lines{"beep 1"}));
}

// Scrolled to the end, the list shows fewer slots than rows: a click on a
// row below ﾜ selects nothing past it.
TEST_F(WordCallTest, ClickBelowTheLastSlot) {
    OpenList(0, 0);
    for (int i = 0; i < 4; ++i) desk().PressKey(VK_NEXT);
    ASSERT_EQ(List().m_iSlot, 40);
    // Rows of 12 pixels from the list's top at 96: row 6 would be slot 46.
    desk().Click(hwnd, 100, 96 + 6 * 12 + 4);
    EXPECT_EQ(List().m_iSlot, 40);
    desk().Click(hwnd, 100, 96 + 2 * 12 + 4);
    EXPECT_EQ(List().m_iSlot, 42);
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(List().m_iSlot, 42);
}

// The page letters 1-6 outside the list, from the braille display as from
// the braille keys: the page button gets the focus, its page is loaded and
// said; the short sentences have pages 1 and 2 only. From the display, a
// Space on the list's last slot beeps.
TEST_F(WordCallTest, PageLettersFromTheDisplayAndTheKeys) {
    OpenList(0, 0);
    desk().PressKey(VK_TAB);
    ASSERT_EQ(FocusId(), IDOK);
    rec.Take();
    Display(WM_PIN_DOTS, 0x12, 0);  // ⠒ 3
    EXPECT_EQ(FocusId(), 1019);
    EXPECT_EQ(List().m_iPage, 2);
    EXPECT_EQ(rec.Take("say"), (Lines{"say 3ﾍﾟｰｼﾞ"}));
    Display(WM_PIN_DOTS, 0x16, 0);  // ⠖ 6
    EXPECT_EQ(FocusId(), 1023);
    EXPECT_EQ(List().m_iPage, 5);
    rec.Take();
    desk().Chord({kDot2, kDot3});  // ⠆ 2 on the braille keys
    EXPECT_EQ(FocusId(), 1018);
    EXPECT_EQ(List().m_iPage, 1);
    EXPECT_EQ(rec.Take("say"), (Lines{"say 2ﾍﾟｰｼﾞ"}));
    // The page of the button that has the focus is said again.
    Display(WM_PIN_DOTS, 0x06, 0);  // ⠆ 2
    EXPECT_EQ(rec.Take("say"), (Lines{"say 2ﾍﾟｰｼﾞ"}));
    desk().PressKey(VK_ESCAPE);

    OpenList(1, 0);
    desk().PressKey(VK_TAB);
    rec.Take();
    Display(WM_PIN_DOTS, 0x12, 0);  // 3: no such page
    EXPECT_EQ(rec.Take("beep"), (Lines{"beep 1"}));
    EXPECT_EQ(FocusId(), IDOK);
    Display(WM_PIN_DOTS, 0x06, 0);  // 2
    EXPECT_EQ(FocusId(), 1018);
    EXPECT_EQ(List().m_iPage, 1);
    desk().PressKey(VK_ESCAPE);

    OpenList(0, 0);
    for (int i = 0; i < 4; ++i) desk().PressKey(VK_NEXT);
    for (int i = 0; i < 3; ++i) desk().PressKey(VK_DOWN);
    ASSERT_EQ(List().m_iSlot, 43);
    rec.Take();
    Display(WM_PIN_DOTS, 0x40, 0);  // the display's space key
    EXPECT_EQ(rec.Take("beep"), (Lines{"beep 1"}));
    EXPECT_EQ(List().m_iSlot, 43);
    desk().PressKey(VK_ESCAPE);
}

// The input method and the keypad mode stay as the editor has them: not
// switched while the list is open, a method chosen in it kept afterwards.
// The English letter state goes while the dialog gives kana, and comes back
// with the character mode.
TEST_F(WordCallTest, MethodAndKeypadStayTheEditors) {
    constexpr DWORD kEnglishLetters = 1u << 23;
    theApp.m_nTenKeyMode = 1;  // the keypad's menu mode
    SetCharModeWithLetters(char_mode::kLower);
    ASSERT_NE(theApp.m_Tenji.m_Mode & kEnglishLetters, 0u);
    OpenList(0, 0);
    EXPECT_EQ(theApp.m_nTenKeyMode, 1);
    EXPECT_EQ(CurrentCharMode(), char_mode::kKana);
    EXPECT_EQ(theApp.m_Tenji.m_Mode & kEnglishLetters, 0u);
    desk().PressKey(VK_TAB, {VK_SHIFT, VK_CONTROL});
    const int chosen = theApp.m_nInputMode;
    EXPECT_NE(chosen, 0);
    theApp.m_nTenKeyMode = 2;
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(theApp.m_nInputMode, chosen);
    EXPECT_EQ(theApp.m_nTenKeyMode, 2);
    EXPECT_EQ(CurrentCharMode(), char_mode::kLower);
    EXPECT_NE(theApp.m_Tenji.m_Mode & kEnglishLetters, 0u);
}

}  // namespace
