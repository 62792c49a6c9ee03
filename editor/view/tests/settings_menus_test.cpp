// The spoken settings menus worked by keys: the group menus come back with
// the focus on the next item, the choice menus open on the current value and
// change only a different one, and the input-method sequence changes nothing
// until its last answer.
#include "editor/view/tests/view_fixture.h"
#include "editor/view/tests/settings_guard.h"

#include "editor/dialogs/command_menu_dlg.h"
#include "editor/doc/key_translator.h"

namespace view_test {
namespace {

class SettingsMenus : public ViewDesk {
protected:
    void SetUp() override {
        ViewDesk::SetUp();
        Ui([&] { settings_.Save(); });
        Load({Para(u8"⠁⠃⠉")}, 32, 22, false);
        // Full-key input: the menus take their access keys from the keyboard.
        Ui([] { Frame()->SetInputMethod(6, 1, 0); });
        Forget();
    }
    void TearDown() override {
        if (desk_ && desk_->Running()) Ui([&] { settings_.Restore(); });
        ViewDesk::TearDown();
    }
    // Opens the mode settings menu as the spoken-menu key G does.
    HWND OpenEnv() {
        Ui([&] { view_->PostMessage(WM_TENKEY_MENU, 71, 1); });
        desk_->RunUntilIdle();
        return desk_->ActiveWindow();
    }
    HWND Key(BYTE vk) {
        desk_->PressKey(vk);
        desk_->RunUntilIdle();
        return desk_->ActiveWindow();
    }
    HWND Esc() { return Key(VK_ESCAPE); }
    // Chooses the item whose label starts with "&" and `letter`: Space steps
    // the focus through the buttons until it stands there, Enter chooses.
    HWND Pick(char letter) {
        HWND menu = desk_->ActiveWindow();
        const std::string want = std::string("&") + letter + ":";
        std::string seen;
        for (int i = 0; i < 24 && Focused().rfind(want, 0) != 0; ++i) {
            seen += Focused() + " ";
            desk_->PressKey(VK_SPACE);
        }
        EXPECT_EQ(Focused().rfind(want, 0), 0u) << Caption(menu) << " has no item " << want << ": " << seen;
        return Key(VK_RETURN);
    }
    std::string Caption(HWND w) { return w ? desk_->Text(w) : std::string(); }
    // The text of the focused button.
    std::string Focused() {
        HWND f = desk_->Focus();
        return f ? desk_->Text(f) : std::string();
    }
    std::vector<std::string> Items(HWND menu) {
        std::vector<std::string> labels;
        for (int id = CCommandMenuDlg::kFirstButton; id < CCommandMenuDlg::kFirstButton + 24; ++id) {
            HWND b = desk_->Control(menu, id);
            if (b && desk_->Visible(b)) labels.push_back(desk_->Text(b));
        }
        return labels;
    }
    std::string AllSaid() {
        std::string all;
        for (const std::string& s : Said()) all += s + "|";
        return all;
    }
    SettingsGuard settings_;
};

// Into the voice menu and out with Esc: the mode settings menu comes back
// with the focus on the item after the voice menu.
TEST_F(SettingsMenus, GroupMenuReturnsOnTheNextItem) {
    HWND env = OpenEnv();
    ASSERT_EQ(Caption(env), "モード設定");
    EXPECT_EQ(Items(env).size(), 13u);
    HWND voice = Pick('2');
    ASSERT_EQ(Caption(voice), "音声");
    EXPECT_EQ(Items(voice).size(), 9u);
    HWND back = Esc();
    ASSERT_EQ(Caption(back), "モード設定");
    EXPECT_EQ(Focused(), "&3:点字ﾃﾞｨｽﾌﾟﾚｲ");
    // The end item closes the group.
    EXPECT_NE(Caption(Pick('9')), "モード設定");
}

// The speed menu opens on the current speed; the same speed changes nothing,
// another is set.
TEST_F(SettingsMenus, SpeedChoice) {
    Ui([] { theApp.SetVoiceInfo(0x42); });  // speed 3
    OpenEnv();
    Pick('2');
    HWND speed = Pick('2');
    ASSERT_EQ(Caption(speed), "速度設定");
    EXPECT_EQ(Focused(), "&3:スピード３");
    HWND voice = Pick('3');
    ASSERT_EQ(Caption(voice), "音声");
    BYTE info = 0;
    Ui([&] { info = theApp.GetVoiceInfo(); });
    EXPECT_EQ(info & 0x0F, 2);
    // Back in the voice menu on "3:点字読み設定"; the speed menu again.
    EXPECT_EQ(Focused(), "&3:点字読み設定");
    Pick('2');
    Pick('5');
    Ui([&] { info = theApp.GetVoiceInfo(); });
    EXPECT_EQ(info & 0x0F, 4);
    Esc();
    Esc();
}

// The choice menus of the voice and display: each item and the setting it
// leaves (from the voice menu or the display menu).
TEST_F(SettingsMenus, VoiceAndDisplayChoices) {
    struct Case {
        char group;  // '2' voice, '3' display
        char item;   // the sub-menu
        const char* caption;
        char choice;
        int (*read)();
        int expected;
    } cases[] = {
        {'2', '3', "点字読み設定", '2', [] { return (theApp.GetVoiceInfo() >> 5) & 1; }, 1},
        {'2', '4', "補助設定", '2', [] { return (theApp.GetVoiceInfo() >> 6) & 3; }, 2},
        {'2', '5', "連続読み設定", '2', [] { return (theApp.GetVoiceInfo() >> 4) & 1; }, 1},
        {'2', '6', "行読み設定", '1', [] { return theApp.m_bVoiceLineRead; }, 1},
        {'3', '3', "カーソル", '2', [] { return (theApp.GetPinInfo() >> 4) & 3; }, 2},
        {'3', '4', "連続読み待ち", '5', [] { return theApp.m_nPinDisplayWait; }, 3},
    };
    for (const Case& c : cases) {
        Ui([] {
            theApp.SetVoiceInfo(0x42);
            theApp.m_bVoiceLineRead = 0;
            theApp.SetPinInfo(0x51);
            theApp.SetPinCursorStyle(1);
            theApp.m_nPinDisplayWait = 0;
        });
        OpenEnv();
        Pick(c.group);
        HWND menu = Pick(c.item);
        EXPECT_EQ(Caption(menu), c.caption);
        Pick(c.choice);
        int value = -1;
        Ui([&] { value = c.read(); });
        EXPECT_EQ(value, c.expected) << c.caption;
        Esc();
        Esc();
        EXPECT_EQ(desk_->ActiveWindow(), Frame()->m_hWnd) << c.caption;
    }
}

// The screen menu's bar items end in their state; after a toggle the menu
// reopens on the next item and the toggled item reads its new state.
TEST_F(SettingsMenus, ScreenMenuBarStates) {
    bool shown = false;
    Ui([&] { shown = Frame()->IsToolBarVisible() != 0; });
    ASSERT_TRUE(shown);
    OpenEnv();
    HWND screen = Pick('6');
    ASSERT_EQ(Caption(screen), "画面設定");
    std::vector<std::string> items = Items(screen);
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[4], "&5:ﾂｰﾙﾊﾞｰ ｵﾝ");
    HWND again = Pick('5');
    EXPECT_EQ(Caption(again), "画面設定");
    items = Items(again);
    EXPECT_EQ(items[4], "&5:ﾂｰﾙﾊﾞｰ ｵﾌ");
    EXPECT_EQ(Focused(), items[5]);
    Ui([&] { shown = Frame()->IsToolBarVisible() != 0; });
    EXPECT_FALSE(shown);
    Pick('5');
    Esc();
    Esc();
}

// The cursor-line look and the keypad mode; the keypad menu's first item
// stands for one-handed input under the braille methods.
TEST_F(SettingsMenus, CursorLineAndKeypad) {
    Ui([] { theApp.m_nCursorStyle = 0; });
    OpenEnv();
    Pick('6');
    HWND cursor = Pick('2');
    EXPECT_EQ(Caption(cursor), "カーソル行");
    Pick('3');
    int style = -1;
    Ui([&] { style = theApp.m_nCursorStyle; });
    EXPECT_EQ(style, 2);
    Esc();
    HWND keypad = Pick('.');
    EXPECT_EQ(Caption(keypad), "テンキー");
    EXPECT_EQ(Items(keypad).front(), "&1:数字キー");
    Pick('3');
    // While a menu is open it has the keypad for itself: read after it.
    Esc();
    int mode = -1;
    Ui([&] { mode = theApp.m_nTenKeyMode; });
    EXPECT_EQ(mode, 2);
}

// Esc at the fourth step of the input-method sequence leaves the method and
// every flag as they were; answering all steps sets them together.
TEST_F(SettingsMenus, InputMethodSequence) {
    struct Snapshot {
        int method, shingle, callWord, command;
        bool operator==(const Snapshot&) const = default;
    };
    auto snap = [&] {
        Snapshot s{};
        Ui([&] {
            s = {theApp.m_nInputMode, theApp.m_bInputShingleHand, theApp.m_bTenjiKeyCallWord,
                 theApp.m_nInputCommandMode};
        });
        return s;
    };
    Ui([] {
        theApp.m_bInputShingleHand = 0;
        theApp.m_bTenjiKeyCallWord = 0;
        theApp.m_nInputCommandMode = 0;
    });
    const Snapshot before = snap();
    OpenEnv();
    HWND family = Pick('7');
    EXPECT_EQ(Caption(family), "入力方式");
    HWND hand = Pick('2');  // light brailler
    EXPECT_EQ(Caption(hand), "ﾗｲﾄﾌﾞﾚｲﾗｰ ");
    EXPECT_EQ(Caption(Pick('2')), "片手両手切替");  // right hand
    EXPECT_EQ(Caption(Pick('2')), "スペース＋点字キー");
    EXPECT_EQ(Caption(Esc()), "モード設定");
    EXPECT_EQ(snap(), before);

    Pick('7');
    Pick('2');
    Pick('2');
    Pick('2');  // no one/two-hand switching
    Pick('2');  // word calls
    Pick('2');  // commands by the full keyboard
    Esc();
    EXPECT_EQ(snap(), (Snapshot{4, 1, 1, 1}));
}

// The character-mode menu sets the translator's state, and is silent under
// full key.
TEST_F(SettingsMenus, CharacterModeOnlyUnderBrailleMethods) {
    OpenEnv();
    HWND after = Pick(',');
    EXPECT_EQ(Caption(after), "モード設定");
    Esc();
    Ui([] {
        Frame()->SetInputMethod(0, 1, 0);
        theApp.m_nInputCommandMode = 0;  // commands by the braille keys
    });
    Ui([&] {
        // Under a braille method the dialog keys are braille letters; open the
        // menu directly and answer it with Right and Enter.
        view_->PostMessage(WM_TENKEY_MENU, 71, 1);
    });
    HWND env = desk_->ActiveWindow();
    ASSERT_EQ(Caption(env), "モード設定");
    for (int i = 0; i < 9; ++i) desk_->PressKey(VK_RIGHT);
    HWND chars = Key(VK_RETURN);
    ASSERT_EQ(Caption(chars), "文字モード");
    desk_->PressKey(VK_RIGHT);
    desk_->PressKey(VK_RIGHT);
    EXPECT_EQ(Focused(), "&3:英小");
    Key(VK_RETURN);  // English lower case
    Esc();
    int state = -1;
    DWORD mode = 0;
    Ui([&] {
        state = theApp.m_Tenji.KanaState();
        mode = theApp.m_Tenji.m_Mode;
    });
    EXPECT_EQ(state, 4);
    EXPECT_EQ((mode >> 23) & 3, 1u);
}

}  // namespace
}  // namespace view_test
