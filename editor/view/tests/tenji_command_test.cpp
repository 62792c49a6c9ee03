// The braille-key commands posted to the view: what each says, what it
// changes in the document and the settings, the refusals while a range
// waits, the word-call chords, the display's panning keys and the keypad
// mode cycle.
#include "editor/view/tests/view_fixture.h"
#include "editor/view/tests/settings_guard.h"

#include "editor/doc/key_translator.h"
#include "platform/win/constants.h"

namespace view_test {
namespace {

class TenjiCommand : public ViewDesk {
protected:
    void SetUp() override {
        ViewDesk::SetUp();
        Ui([&] { settings_.Save(); });
        // ⠁⠃⠉ / ⠙⠑ / ⠋⠛⠓ : three paragraphs on one page.
        Load({Para(u8"⠁⠃⠉"), Para(u8"⠙⠑"), Para(u8"⠋⠛⠓")}, 32, 22, false);
        Ui([&] { theApp.m_bVoiceLineRead = 0; });
        Forget();
    }
    void TearDown() override {
        if (desk_ && desk_->Running()) Ui([&] { settings_.Restore(); });
        ViewDesk::TearDown();
    }
    void Code(int code, LPARAM lParam = 0) {
        Ui([&] { view_->PostMessage(WM_TENJI_KEY_COMMAND, code, lParam); });
        desk_->RunUntilIdle();
    }
    // Whether `text` was among what was said since the last look.
    bool Heard(const std::string& text) {
        const std::string heard = Joined();
        const std::string expected = SpokenAs(text);
        return !expected.empty() && heard.find(expected) != std::string::npos;
    }
    SettingsGuard settings_;
};

// Commands that speak a word and move the cursor: the word, then the place.
TEST_F(TenjiCommand, MovingCommandsSayWhereTheyGo) {
    struct Case {
        int code;  // the chord's dots
        Pos from;
        const char* word;
        Pos to;
    } cases[] = {
        {17, {1, 1, 1}, "ﾌﾞﾝｼｮﾏﾂ", {1, 3, 3}},   // ⠑ dots 1-5: document end
        {30, {1, 3, 2}, "ﾌﾞﾝｼｮﾄｰ", {1, 1, 0}},   // ⠞ dots 2-3-4-5: document top
        {9, {1, 3, 1}, "ｳｴﾊｼ", {1, 1, 0}},       // ⠉ dots 1-4: first line of the page
        {29, {1, 1, 0}, "ﾍﾟｰｼﾞﾌﾞﾝﾏﾂ", {1, 3, 3}}, // ⠝ dots 1-3-4-5: end of the page's text
    };
    for (const Case& c : cases) {
        MoveTo(c.from);
        Code(c.code);
        EXPECT_TRUE(Heard(c.word)) << c.code;
        EXPECT_EQ(Where(), c.to) << c.code;
        EXPECT_EQ(ErrorBeeps(), 0) << c.code;
    }
}

// Settings switched by a chord: the new state said (and shown).
TEST_F(TenjiCommand, ReadingAndDisplayCursorCycle) {
    Ui([] { theApp.m_byVoice = 0x42; });
    Code(14);  // ⠎ dots 2-3-4: one-cell braille reading on
    EXPECT_TRUE(Heard("ﾋﾄﾏｽﾖﾐ"));
    BYTE voice = 0;
    Ui([&] { voice = theApp.GetVoiceInfo(); });
    EXPECT_EQ(voice & 0x20, 0x20);
    Code(14);
    EXPECT_TRUE(Heard("ﾉｰﾏﾙﾖﾐ"));
    Ui([&] { voice = theApp.GetVoiceInfo(); });
    EXPECT_EQ(voice & 0x20, 0);

    // The display cursor: off, underline, all dots, off; the hot key's
    // posting (lParam 1) adds the prefix.
    Ui([] { theApp.SetPinCursorStyle(0); });
    struct Step {
        LPARAM lParam;
        const char* said;
        int style;
    } steps[] = {
        {1, "ﾋﾟﾝｶｰｿﾙ  ｱﾝﾀﾞｰﾗｲﾝ", 1},
        {0, "ｵｰﾙﾏｰｸ", 2},
        {0, "ｵﾌ", 0},
    };
    for (const Step& s : steps) {
        Code(25, s.lParam);
        const std::string heard = Joined();
        EXPECT_EQ(heard.rfind(SpokenAs(s.said), 0), 0u) << s.said;
        int style = -1;
        Ui([&] { style = (theApp.GetPinInfo() >> 4) & 3; });
        EXPECT_EQ(style, s.style) << s.said;
    }
}

// Editing commands change the cursor line; while a range waits for its end
// they only beep and the line stays.
TEST_F(TenjiCommand, EditingCommandsAndTheirRefusalInARange) {
    MoveTo({1, 1, 1});
    Code(27);  // ⠛ dots 1-2-4-5: erase to the end of the line
    EXPECT_TRUE(Heard("ｲﾚｰｽ"));
    // The logical line's end goes too: the next paragraph follows on.
    const auto erased = Cells(u8"⠁");
    EXPECT_EQ(CursorLine(), erased);

    MoveTo({1, 2, 0});
    Code(13);  // ⠍ dots 1-3-4: mark the line
    EXPECT_TRUE(Heard("ﾏｰｸ ｾｯﾃｲ"));
    BYTE attr = 0;
    Ui([&] { attr = Buf().m_Line.attr; });
    EXPECT_EQ(attr & 1, 1);
    Code(13);
    EXPECT_TRUE(Heard("ﾏｰｸ ｶｲｼﾞｮ"));
    Ui([&] { attr = Buf().m_Line.attr; });
    EXPECT_EQ(attr & 1, 0);

    const std::string line = CursorLine();
    Ui([] { RangeState().active = 1; });
    for (int code : {5, 6, 13, 20, 27, 48, 41}) {
        Forget();
        Code(code);
        EXPECT_EQ(ErrorBeeps(), 1) << code;
        EXPECT_EQ(CursorLine(), line) << code;
    }
    // A move still works in a range.
    Code(17);
    EXPECT_EQ(ErrorBeeps(), 0);
    EXPECT_EQ(Where(), (Pos{1, 3, 3}));
    Ui([] { ResetRangeState(); });
}

// The page-edge moves refuse at the edge: the first line for the top, the
// last line of the document for the bottom.
TEST_F(TenjiCommand, PageEdgeMovesRefuseAtTheEdge) {
    MoveTo({1, 1, 2});
    Code(9);
    EXPECT_EQ(ErrorBeeps(), 1);
    EXPECT_EQ(Where(), (Pos{1, 1, 2}));
    MoveTo({1, 3, 0});
    Code(51);
    EXPECT_EQ(ErrorBeeps(), 1);
    MoveTo({1, 1, 0});
    Code(51);  // ⠳ dots 1-2-5-6: last line of the page
    EXPECT_TRUE(Heard("ｼﾀﾊｼ"));
    EXPECT_EQ(Where().line, 3);
}

// With page-number lines the document top from line 2 of page 1 is the
// line start; from further down the first text line.
TEST_F(TenjiCommand, DocumentTopWithPageNumberLines) {
    Load({PageLine(), Para(u8"⠁⠃⠉"), Para(u8"⠙⠑")}, 32, 22, true);
    MoveTo({1, 2, 2});
    Code(30);
    EXPECT_EQ(Where(), (Pos{1, 2, 0}));
    MoveTo({1, 3, 1});
    Code(30);
    EXPECT_EQ(Where(), (Pos{1, 2, 0}));
}

// The input characters cycle by chord under the braille methods and is
// refused under full key.
TEST_F(TenjiCommand, InputCharactersCycleOnlyUnderBrailleMethods) {
    Ui([] { Frame()->SetInputMethod(0, 1, 0); });
    int before = -1;
    int after = -1;
    int doc = -1;
    Ui([&] { before = theApp.m_nInputCharMode; });
    Code(35);  // ⠣ dots 1-2-6
    Ui([&] {
        after = theApp.m_nInputCharMode;
        doc = Buf().m_nInputChars;
    });
    EXPECT_EQ(after, (before + 1) % 3);
    EXPECT_EQ(doc, after);
    Ui([] { Frame()->SetInputMethod(6, 1, 0); });
    Ui([&] { before = theApp.m_nInputCharMode; });
    Forget();
    Code(35);
    EXPECT_EQ(ErrorBeeps(), 1);
    Ui([&] { after = theApp.m_nInputCharMode; });
    EXPECT_EQ(after, before);
}

// Alt+Home's keypad mode cycle: 0, 1, 2 under full key; 1, 2, 3 under the
// braille methods, each said by name.
TEST_F(TenjiCommand, KeypadModeCycle) {
    struct Case {
        int method;
        int start;
        int next;
        const char* said;
    } cases[] = {
        {6, 2, 0, "ﾃﾝｷｰ  ｽｰｼﾞ ﾓｰﾄﾞ"},
        {6, 1, 2, "ﾃﾝｷｰ  ｶｰｿﾙ ﾓｰﾄﾞ"},
        {0, 3, 1, "ﾃﾝｷｰ  ﾒﾆｭｰ ﾓｰﾄﾞ"},
        {0, 2, 3, "ﾃﾝｷｰ  ｶﾀﾃ ﾆｭｰﾘｮｸ ﾓｰﾄﾞ"},
        {0, 7, 1, "ﾃﾝｷｰ  ﾒﾆｭｰ ﾓｰﾄﾞ"},
    };
    for (const Case& c : cases) {
        Ui([&] {
            theApp.SetInputMode(c.method);
            theApp.m_nTenKeyMode = c.start;
        });
        Forget();
        Ui([&] { view_->PostMessage(WM_TENKEY_MODE, 0, 0); });
        int mode = -1;
        Ui([&] { mode = theApp.m_nTenKeyMode; });
        EXPECT_EQ(mode, c.next) << c.method << " " << c.start;
        EXPECT_TRUE(Heard(c.said)) << c.said;
    }
}

// The display's panning keys: past the line end to the next line's start,
// before the line start to the end of the previous line; at the document's
// edges the error beep.
TEST_F(TenjiCommand, DisplayPanningMovesBetweenLines) {
    MoveTo({1, 1, 1});
    Ui([&] { view_->PostMessage(WM_VIEW_PIN_DOTS, 1, 1); });
    EXPECT_EQ(Where(), (Pos{1, 2, 0}));
    Ui([&] { view_->PostMessage(WM_VIEW_PIN_DOTS, 2, 1); });
    EXPECT_EQ(Where(), (Pos{1, 1, 3}));
    EXPECT_EQ(ErrorBeeps(), 0);
    Ui([&] { view_->PostMessage(WM_VIEW_PIN_DOTS, 2, 1); });
    EXPECT_EQ(ErrorBeeps(), 1);
    MoveTo({1, 3, 0});
    Ui([&] { view_->PostMessage(WM_VIEW_PIN_DOTS, 1, 1); });
    EXPECT_EQ(ErrorBeeps(), 1);
    EXPECT_EQ(Where(), (Pos{1, 3, 0}));
}

// A result that carries the display's dots goes to the view as the display's
// own keys do, the dots in wParam.
TEST_F(TenjiCommand, DisplayDotsResultIsPostedAsTheDisplaysKeys) {
    MoveTo({1, 1, 1});
    desk_->Delivered();
    Ui([&] {
        TenjiKeyResult r;
        r.data[0] = TenjiKeyResult::kResultPinDots;
        r.data[1] = 0x41;
        view_->DoTenjiInput(r);
    });
    const auto got = desk_->Delivered(WM_VIEW_PIN_DOTS, view_->m_hWnd);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wParam, 0x41u);
    EXPECT_EQ(got[0].lParam, 0);
}

// A word call needs an open dictionary and limits on group and entry; the
// first group's entry is inserted at the cursor without a dialog.
TEST_F(TenjiCommand, WordCallInsertsTheDictionaryWord) {
    MoveTo({1, 2, 0});
    Ui([&] {
        theApp.m_WordDic.Close();
        theApp.m_strUserDic.clear();
    });
    Ui([&] { view_->PostMessage(WM_TENJI_KEY_CALL_WORD, 1, 1); });
    EXPECT_EQ(ErrorBeeps(), 1);  // no dictionary
    const std::string path = root_ + "/kq.dic";
    bool ready = false;
    Ui([&] {
        ready = theApp.m_WordDic.Create(path) && theApp.m_WordDic.SetWord(0, 2, Cells(u8"⠅⠇"));
        theApp.m_strUserDic = path;
    });
    ASSERT_TRUE(ready);
    for (auto [group, entry] : {std::pair{0, 1}, std::pair{7, 1}, std::pair{1, 45}}) {
        Ui([&] { view_->PostMessage(WM_TENJI_KEY_CALL_WORD, group, entry); });
        EXPECT_EQ(ErrorBeeps(), 1) << group << " " << entry;
    }
    const auto untouched = Cells(u8"⠙⠑") + "\r";
    EXPECT_EQ(CursorLine(), untouched);
    // Entry 3 of group 1 is slot 2 of the first page: ⠅⠇ before ⠙⠑.
    Ui([&] { view_->PostMessage(WM_TENJI_KEY_CALL_WORD, 1, 3); });
    EXPECT_EQ(ErrorBeeps(), 0);
    const auto withWord = Cells(u8"⠅⠇⠙⠑") + "\r";
    EXPECT_EQ(CursorLine(), withWord);
    EXPECT_EQ(Where(), (Pos{1, 2, 2}));
    // A word call while a range waits beeps.
    Ui([&] {
        RangeState().active = 1;
        TenjiKeyResult r;
        r.data[0] = TenjiKeyResult::kResultWordCall;
        r.data[1] = 1;
        r.data[2] = 3;
        view_->DoTenjiInput(r);
    });
    EXPECT_EQ(ErrorBeeps(), 1);
    Ui([&] {
        ResetRangeState();
        theApp.m_WordDic.Close();
        theApp.m_strUserDic.clear();
    });
}

}  // namespace
}  // namespace view_test
