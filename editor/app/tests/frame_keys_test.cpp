// The main frame's keys: the twelve function keys in their four modifier
// states (as the timer last saw Shift and Ctrl), the function bar's captions,
// the hot keys the keyboard hook turns into frame messages, and the time.
#include <gtest/gtest.h>

#include "editor/view/view_ids.h"
#include "editor/app/keyboard_hook.h"
#include "editor/app/tests/frame_desk.h"
#include "editor/doc/range_state.h"
#include "platform/afx/doc.h"
#include "platform/win/input.h"

namespace {

using Strings = std::vector<std::string>;

constexpr WORD kScanShift = 0x2A;
constexpr WORD kScanCtrl = 0x1D;

class FrameKeys : public FrameDesk {
protected:
    void TearDown() override {
        ResetRangeState();
        theApp.m_strFind.clear();
        FrameDesk::TearDown();
    }
    HWND FrameWnd() { return Frame()->m_hWnd; }
    HWND ViewWnd() {
        HWND h = nullptr;
        Ui([&] {
            if (CMDIChildWnd* child = Frame()->MDIGetActive())
                if (CView* v = child->GetActiveView()) h = v->m_hWnd;
        });
        return h;
    }
    // Presses a function key with Shift and/or Ctrl held long enough for the
    // frame's timer to see them.
    void FunctionKey(int n, bool shift, bool ctrl) {
        if (shift) desk_->KeyDown(kScanShift);
        if (ctrl) desk_->KeyDown(kScanCtrl);
        desk_->Advance(100);
        desk_->Delivered();
        ErrorBeeps();
        desk_->PressKey(static_cast<BYTE>(VK_F1 + n - 1));
        if (ctrl) desk_->KeyUp(kScanCtrl);
        if (shift) desk_->KeyUp(kScanShift);
    }
    // What the key did: commands posted to the frame, chords posted to the
    // view and error beeps, in that order of kinds.
    struct Effect {
        std::vector<WPARAM> commands;
        std::vector<WPARAM> chords;
        int beeps = 0;
    };
    Effect Seen() {
        Effect e;
        for (const auto& d : desk_->Delivered()) {
            if (d.message == WM_COMMAND && d.hwnd == FrameWnd() && d.wParam >= 100) e.commands.push_back(d.wParam);
            if (d.message == WM_TENJI_KEY_COMMAND) e.chords.push_back(d.wParam);
        }
        e.beeps = ErrorBeeps();
        return e;
    }
};

TEST_F(FrameKeys, EachFunctionKeyPostsItsCommandOrChord) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_NE(ViewWnd(), nullptr);
    struct Case {
        int key;
        bool shift, ctrl;
        WPARAM command;  // 0: none
        WPARAM chord;    // 0: none
        int beeps;       // the view's own refusals of a chord included; -1 not counted
    } cases[] = {
        // The new document has one page and one empty line: no page to go
        // to, no line to delete; the cursor stands in the first column.
        {1, false, false, 0, 37, 1},       // previous page
        {2, false, false, 0, 15, 1},       // next page
        {2, true, false, 32872, 22, 0},    // heading on/off: the view posts "heading on"
        {3, false, false, 32791, 0, 0},    // go to page
        {3, true, false, 32801, 0, 0},     // search backward
        {4, false, false, 0, 49, 1},       // delete line
        {4, true, false, 0, 52, 0},        // delete page range: its range starts (Esc ends it below)
        {5, false, false, 32811, 58, 0},   // insert line, posted by the view
        {5, true, false, 32812, 44, -1},   // insert page, posted by the view (its outcome is the view's)
        {7, false, false, 32877, 0, 0},    // read input mode
        {7, true, false, 57636, 0, 0},     // find
        {7, false, true, 0, 24, 1},        // tab stop on/off: not in the first column
        {8, false, false, 32880, 0, 0},    // read line attributes
        {8, false, true, 0, 0, 1},
        {8, true, true, 0, 0, 1},
        {9, false, false, 32876, 0, 0},    // read cursor position
        {9, true, false, 32894, 0, 0},     // continuous display reading
        {9, false, true, 0, 0, 1},
        {10, true, false, 32878, 0, 0},    // read file name
        {10, false, true, 102, 0, 0},      // help
        {11, true, false, 32905, 0, 0},    // read total pages
        {11, false, true, 0, 0, 1},
        {12, true, false, 0, 0, 1},
        {12, false, true, 0, 0, 1},
        {12, true, true, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "F" << c.key << (c.shift ? " Shift" : "") << (c.ctrl ? " Ctrl" : ""));
        FunctionKey(c.key, c.shift, c.ctrl);
        const Effect e = Seen();
        EXPECT_EQ(e.commands, c.command ? std::vector<WPARAM>{c.command} : std::vector<WPARAM>{});
        EXPECT_EQ(e.chords, c.chord ? std::vector<WPARAM>{c.chord} : std::vector<WPARAM>{});
        if (c.beeps >= 0) {
            EXPECT_EQ(e.beeps, c.beeps);
        }
        // The find command opens its dialog: closed again before the next key.
        if (c.command == 57636) {
            EXPECT_NE(desk_->ActiveWindow(), FrameWnd());
            desk_->PressKey(VK_ESCAPE);
            EXPECT_EQ(desk_->ActiveWindow(), FrameWnd());
            desk_->Delivered();
        }
        // A command that started a range gives it up before the next key.
        int pending = 0;
        Ui([&] { pending = RangeState().active; });
        if (pending) desk_->PressKey(VK_ESCAPE);
    }
}

// While a range waits for its end the editing keys beep and do nothing; the
// keys that only read or search still work.
TEST_F(FrameKeys, RangeModeRefusesTheEditingKeysOnly) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    Ui([] { RangeState().active = 1; });
    FunctionKey(4, false, false);
    Effect e = Seen();
    EXPECT_TRUE(e.chords.empty());
    EXPECT_EQ(e.beeps, 1);
    FunctionKey(3, true, false);
    e = Seen();
    EXPECT_EQ(e.commands, std::vector<WPARAM>{32801});
    EXPECT_EQ(e.beeps, 0);
    FunctionKey(7, false, false);  // read input mode is refused as well
    e = Seen();
    EXPECT_TRUE(e.commands.empty());
    EXPECT_EQ(e.beeps, 1);
}

TEST_F(FrameKeys, SearchForwardNeedsAnEarlierSearch) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    FunctionKey(8, true, false);
    Effect e = Seen();
    EXPECT_TRUE(e.commands.empty());
    EXPECT_EQ(e.beeps, 1);
    Ui([] { theApp.m_strFind = "\x81\x40"; });
    FunctionKey(8, true, false);
    e = Seen();
    EXPECT_EQ(e.commands, std::vector<WPARAM>{32800});
    EXPECT_EQ(e.beeps, 0);
}

// The modifier state is the timer's: Shift pressed just before the key (no
// tick in between) still gives the key's plain action.
TEST_F(FrameKeys, AModifierTheTimerHasNotSeenDoesNotCount) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    desk_->Delivered();
    desk_->PressKey(VK_F1 + 2, {VK_SHIFT});
    EXPECT_EQ(Seen().commands, std::vector<WPARAM>{32791});  // F3 alone: go to page
}

TEST_F(FrameKeys, TheWordMoveKeysSayWhichWay) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    FunctionKey(12, false, false);
    EXPECT_EQ(Heard(), Strings{"ｼﾀｲﾄﾞｰ"});
    FunctionKey(11, false, false);
    EXPECT_EQ(Heard(), Strings{"ｳｴｲﾄﾞｰ"});
    FunctionKey(12, true, false);  // only beeps
    EXPECT_TRUE(Heard().empty());
}

TEST_F(FrameKeys, TheFunctionBarShowsTheCaptionsOfTheHeldModifiers) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    HWND f1 = nullptr, f12 = nullptr;
    Ui([&] {
        f1 = ::GetDlgItem(Frame()->m_wndFuncBar.m_hWnd, kIdFuncFirst);
        f12 = ::GetDlgItem(Frame()->m_wndFuncBar.m_hWnd, kIdFuncFirst + 11);
    });
    struct Case {
        bool shift, ctrl;
        const char* f1;
        const char* f12;
    } cases[] = {
        {true, false, "行属性", ""},
        {false, true, "ｶｰｿﾙ行", ""},
        {true, true, "読込", ""},
        {false, false, "前頁", "単語下移"},
    };
    for (const Case& c : cases) {
        if (c.shift) desk_->KeyDown(kScanShift);
        if (c.ctrl) desk_->KeyDown(kScanCtrl);
        desk_->Advance(100);
        EXPECT_EQ(desk_->Text(f1), c.f1);
        EXPECT_EQ(desk_->Text(f12), c.f12);
        if (c.ctrl) desk_->KeyUp(kScanCtrl);
        if (c.shift) desk_->KeyUp(kScanShift);
    }
}

// Alt + a function key reaches the frame through the keyboard hook whatever
// has the focus; F4 and F6 are not hot keys, nor are Alt+Shift or Ctrl+Alt.
TEST_F(FrameKeys, HotKeysPostTheViewsHotKeyCommands) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    struct Case {
        int key;
        std::initializer_list<BYTE> extra;
        WPARAM command;  // 0: no hot key
    } cases[] = {
        {1, {}, 103}, {2, {}, 108}, {3, {}, 104}, {5, {}, 112}, {6, {}, 0},
        {7, {}, 110}, {8, {}, 109}, {9, {}, 111}, {10, {}, 107},
        {1, {VK_SHIFT}, 0}, {1, {VK_CONTROL}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Alt+F" << c.key << " with " << c.extra.size() << " more");
        desk_->Delivered();
        std::vector<BYTE> mods{VK_MENU};
        mods.insert(mods.end(), c.extra.begin(), c.extra.end());
        // Key by key: down the modifiers, the key, then up again.
        bool ext = false;
        for (BYTE m : mods) desk_->KeyDown(static_cast<WORD>(::VirtualKeyToScan(m, &ext)));
        desk_->Press(static_cast<WORD>(0x3B + c.key - 1 + (c.key > 10 ? 0x57 - 0x45 : 0)));
        for (auto it = mods.rbegin(); it != mods.rend(); ++it)
            desk_->KeyUp(static_cast<WORD>(::VirtualKeyToScan(*it, &ext)));
        std::vector<WPARAM> hot, commands;
        for (const auto& d : desk_->Delivered()) {
            if (d.message == WM_FRAME_HOTKEY) hot.push_back(d.wParam);
            if (d.message == WM_COMMAND && d.hwnd == FrameWnd()) commands.push_back(d.wParam);
        }
        if (c.command) {
            EXPECT_EQ(hot, std::vector<WPARAM>{static_cast<WPARAM>(VK_F1 + c.key - 1)});
            EXPECT_EQ(commands, std::vector<WPARAM>{c.command});
        } else {
            EXPECT_TRUE(hot.empty());
        }
    }
}

TEST_F(FrameKeys, AHotKeyPostsItsCommandOnEveryKeyDownAndNothingOnRelease) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    desk_->KeyDown(0x38);  // Alt
    desk_->Delivered();
    desk_->KeyDown(0x3F);  // F5, held: the repeat is a second key-down
    desk_->KeyDown(0x3F);
    desk_->KeyUp(0x3F);
    std::vector<WPARAM> commands;
    std::size_t hot = 0;
    for (const auto& d : desk_->Delivered()) {
        if (d.message == WM_FRAME_HOTKEY) ++hot;
        if (d.message == WM_COMMAND && d.hwnd == FrameWnd()) commands.push_back(d.wParam);
    }
    desk_->KeyUp(0x38);
    EXPECT_EQ(hot, 2u);
    EXPECT_EQ(commands, (std::vector<WPARAM>{112, 112}));
}

TEST_F(FrameKeys, AltKeypadEightSpeaksTheTimeOnceAPress) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    Ui([] { plat::SetKeyToggled(VK_NUMLOCK, true); });
    desk_->Advance(100);  // the Num lock announcement
    Heard();
    desk_->Delivered();
    desk_->KeyDown(0x38);
    desk_->Press(0x48);  // keypad 8
    desk_->KeyUp(0x38);
    std::size_t posted = 0;
    for (const auto& d : desk_->Delivered())
        if (d.message == WM_COMMAND && d.wParam == kIdSpeakTime) ++posted;
    EXPECT_EQ(posted, 1u);
    const Strings said = Heard();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("ﾋﾞｮｰ"), std::string::npos);
}

// The speech and display texts of the time, and the minute readings.
TEST(FrameTime, MinuteReadingsFollowTheSoundChanges) {
    struct Case {
        int minute;
        const char* reading;
    } cases[] = {
        {0, "ｾﾞﾛﾌﾝ"},      {1, "ｲｯﾌﾟﾝ"},     {2, "2ﾌﾝ"},        {3, "3ﾌﾟﾝ"},
        {4, "4ﾌﾟﾝ"},       {6, "ﾛｯﾌﾟﾝ"},     {8, "ﾊｯﾌﾟﾝ"},      {10, "ｼﾞｭｯﾌﾟﾝ"},
        {11, "ｼﾞｭｳｲｯﾌﾟﾝ"}, {16, "ｼﾞｭｳﾛｯﾌﾟﾝ"}, {20, "2ｼﾞｭｯﾌﾟﾝ"}, {38, "3ｼﾞｭｳﾊｯﾌﾟﾝ"},
        {45, "45ﾌﾝ"},      {59, "59ﾌﾝ"},
    };
    for (const Case& c : cases) EXPECT_EQ(CMainFrame::NumberReading(c.minute), c.reading) << c.minute;
}

TEST(FrameTime, TheTimeIsSpokenWithItsHourReadingAndShownWithTheMinute) {
    std::string spoken, shown;
    CMainFrame::FormatTime(19, 1, 5, &spoken, &shown);
    EXPECT_EQ(spoken, "ｼﾞｭｳｸ ｼﾞ  ｲｯﾌﾟﾝ  5ﾋﾞｮｰ");
    EXPECT_EQ(shown, "ｹﾞﾝｻﾞｲ ｼﾞｺｸ  19ｼﾞ 1ﾌﾟﾝ 5ﾋﾞｮｰ");
    CMainFrame::FormatTime(7, 22, 0, &spoken, &shown);
    EXPECT_EQ(spoken, "ﾋﾁｼﾞ  22ﾌﾝ  0ﾋﾞｮｰ");
    EXPECT_EQ(shown, "ｹﾞﾝｻﾞｲ ｼﾞｺｸ  7ｼﾞ 22ﾌﾝ 0ﾋﾞｮｰ");
    CMainFrame::FormatTime(12, 30, 59, &spoken, &shown);
    EXPECT_EQ(spoken, "12ｼﾞ  3ｼﾞｭｯﾌﾟﾝ  59ﾋﾞｮｰ");
    EXPECT_EQ(shown, "ｹﾞﾝｻﾞｲ ｼﾞｺｸ  12ｼﾞ 30ﾌﾟﾝ 59ﾋﾞｮｰ");
}

}  // namespace

namespace {

// The frame's accelerators turn their keys into commands before the view
// sees them (the punctuation keys as they lie on the Japanese keyboard); the
// Ctrl letters of the view's spoken menus are no accelerators; an Alt key
// that was part of an accelerator leaves no menu of the bar open.
TEST_F(FrameKeys, AcceleratorsSendTheirCommandsToTheFrame) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    struct Case {
        const char* how;
        BYTE key;
        std::initializer_list<BYTE> modifiers;
        WPARAM command;  // 0: none reaches the frame
    } cases[] = {
        {"Alt+;", VK_OEM_PLUS, {VK_MENU}, 32876},
        {"Alt+@", VK_OEM_3, {VK_MENU}, 32877},
        {"Alt+-", VK_OEM_MINUS, {VK_MENU}, 32878},
        {"Alt+[", VK_OEM_4, {VK_MENU}, 32905},
        {"Alt+Up", VK_UP, {VK_MENU}, 32787},
        {"Alt+Down", VK_DOWN, {VK_MENU}, 32788},
        {"Alt+Q", 'Q', {VK_MENU}, 105},
        {"Alt+Z", 'Z', {VK_MENU}, 202},
        {"Ctrl+Alt+End", VK_END, {VK_CONTROL, VK_MENU}, 32877},
        {"Ctrl+B: the view's tab menu", 'B', {VK_CONTROL}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        desk_->Delivered();
        desk_->PressKey(c.key, c.modifiers);
        // The view's own menu opened by Ctrl+B is closed again.
        if (desk_->ActiveWindow() != FrameWnd()) desk_->PressKey(VK_ESCAPE);
        std::vector<WPARAM> commands;
        for (const auto& d : desk_->Delivered())
            if (d.message == WM_COMMAND && d.hwnd == FrameWnd() && LOWORD(d.wParam) >= 100)
                commands.push_back(LOWORD(d.wParam));
        EXPECT_EQ(commands, c.command ? std::vector<WPARAM>{c.command} : std::vector<WPARAM>{});
        std::string menuPath;
        Ui([&] { menuPath = theApp.m_strMenuPath; });
        EXPECT_EQ(menuPath, "");
        EXPECT_EQ(desk_->ActiveWindow(), FrameWnd());
    }
}

}  // namespace
