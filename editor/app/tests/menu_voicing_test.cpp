// The main frame's timer and menu voicing: lock keys announced by the timer,
// each highlighted menu item spoken from the readings of its path, the input
// modes held for menu work while a menu is open, and the six-key braille
// keyboard working an open menu through the keyboard hook.
#include <gtest/gtest.h>

#include <map>

#include "editor/app/tests/frame_desk.h"
#include "editor/view/view_ids.h"
#include "platform/win/input.h"
#include "platform/win/menu.h"

namespace {

using Strings = std::vector<std::string>;

constexpr WORD kScanAlt = 0x38;
constexpr WORD kScanEsc = 0x01;
constexpr WORD kScanDown = 0x50;

// The readings of menu paths as the reading list gives them.
std::string VoicedReadings(const std::string& path) {
    static const std::map<std::string, std::string> kReadings = {
        {"ﾌｧｲﾙ(&F)", "ﾌｧｲﾙ  f"},
        {"編集(&E)", "ﾍﾝｼｭｰ  e"},
        {"ﾌｧｲﾙ(&F)\\閉じて開く(&L)\tCtrl+R", "ﾄｼﾞﾃ ﾋﾗｸ  l"},
        {"ﾌｧｲﾙ(&F)\\閉じる(&C)", "ﾄｼﾞﾙ  c"},
        {"編集(&E)\\複写(&C)...\tCtrl+C", "ﾌｸｼｬ  c"},
        {"編集(&E)\\移動(&M)...\tCtrl+M", "ｲﾄﾞｳ  m"},
        {"ｼｽﾃﾑ ﾒﾆｭｰ", "ｼｽﾃﾑ ﾒﾆｭｰ"},
        {"ｼｽﾃﾑ ﾒﾆｭｰ\\元のサイズに戻す(&R)", "ﾓﾄﾉ ｻｲｽﾞﾆ ﾓﾄﾞｽ  r"},
        {"ｼｽﾃﾑ ﾒﾆｭｰ\\移動(&M)", "ｲﾄﾞｰ  m"},
        {"ｼｽﾃﾑ ﾒﾆｭｰ\\最大化(&X)", "ｻｲﾀﾞｲｶ  x"},
        {"ｼｽﾃﾑ ﾒﾆｭｰ\\閉じる(&C)\tCtrl+F4", "ﾄｼﾞﾙ  c"},
    };
    auto it = kReadings.find(path);
    return it == kReadings.end() ? std::string() : it->second;
}

// The speech manager speaks a single blank as a pause of nothing: texts are
// compared without their single blanks.
std::string Squeeze(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool lone = text[i] == ' ' && (i == 0 || text[i - 1] != ' ') && (i + 1 >= text.size() || text[i + 1] != ' ');
        if (!lone) out += text[i];
    }
    return out;
}

bool Contains(const Strings& said, const std::string& text) {
    for (const std::string& s : said)
        if (s == Squeeze(text)) return true;
    return false;
}

class MenuVoicing : public FrameDesk {
protected:
    void StartWithReadings(int method, int commandKeys) {
        ASSERT_NO_FATAL_FAILURE(StartEditor());
        SetMenuReadings(VoicedReadings);
        Ui([&] {
            theApp.m_nInputCommandMode = commandKeys;
            Frame()->SetInputMethod(method, 1, 0);
        });
        Heard();
    }
    void OpenMenu() {
        desk_->KeyDown(kScanAlt);
        desk_->KeyUp(kScanAlt);
    }
    std::string MenuPath() {
        std::string p;
        Ui([&] { p = theApp.m_strMenuPath; });
        return p;
    }
    int Method() {
        int m = 0;
        Ui([&] { m = theApp.m_nInputMode; });
        return m;
    }
};

TEST_F(MenuVoicing, EachHighlightedItemIsSpokenFromItsPath) {
    ASSERT_NO_FATAL_FAILURE(StartWithReadings(6, 0));
    OpenMenu();
    EXPECT_EQ(MenuPath(), "ﾌｧｲﾙ(&F)");
    EXPECT_EQ(Heard(), Strings{"ﾌｧｲﾙ  f"});
    desk_->Delivered();
    desk_->Press(kScanDown, true);
    EXPECT_EQ(MenuPath(), "ﾌｧｲﾙ(&F)");
    EXPECT_TRUE(Contains(Heard(), "ﾄｼﾞﾃ ﾋﾗｸ  l"));
    // Closing at the top level with Esc: the menu closes without a choice and
    // the view is asked to announce the cancel.
    desk_->Delivered();
    desk_->Press(kScanEsc);
    desk_->Press(kScanEsc);
    EXPECT_EQ(MenuPath(), "");
    EXPECT_TRUE(Contains(Heard(), "ﾒﾆｭｰ ｸﾛｰｽﾞ"));
    std::vector<LPARAM> notices;
    for (const auto& d : desk_->Delivered(WM_TENKEY_MENU))
        if (d.wParam == kNoticeSpeak) notices.push_back(d.lParam);
    EXPECT_EQ(notices, std::vector<LPARAM>{2});
}

TEST_F(MenuVoicing, ChoosingAnItemIsNoCancel) {
    ASSERT_NO_FATAL_FAILURE(StartWithReadings(6, 0));
    OpenMenu();
    desk_->Press(0x2F);  // V: the view menu
    desk_->Delivered();
    desk_->Press(0x14);  // T: the tool bar, chosen
    EXPECT_EQ(MenuPath(), "");
    bool cancelNotice = false;
    for (const auto& d : desk_->Delivered(WM_TENKEY_MENU)) cancelNotice = cancelNotice || (d.wParam == kNoticeSpeak && d.lParam == 2);
    EXPECT_FALSE(cancelNotice);
    desk_->Press(0x38);  // the tool bar back: Alt, V, T
    desk_->Press(0x2F);
    desk_->Press(0x14);
}

// Menus are worked with the full keyboard's access letters: romaji input
// (and, with the command-key setting, any six-key method) becomes full key
// direct while a menu is open, silently, and comes back when it closes.
TEST_F(MenuVoicing, AnOpenMenuHoldsFullKeyDirectAndRestoresTheMethod) {
    struct Case {
        int method;
        int commandKeys;
        int inMenu;
    } cases[] = {{7, 0, 6}, {2, 1, 6}, {2, 0, 2}};
    ASSERT_NO_FATAL_FAILURE(StartWithReadings(0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        Ui([&] {
            theApp.m_nInputCommandMode = c.commandKeys;
            Frame()->SetInputMethod(c.method, 1, 0);
        });
        Heard();
        OpenMenu();
        EXPECT_EQ(Method(), c.inMenu);
        EXPECT_EQ(Heard(), Strings{"ﾌｧｲﾙ  f"});  // no method is announced
        desk_->Press(kScanEsc);
        EXPECT_EQ(Method(), c.method);
        Heard();
    }
}

// In a six-key method the braille keys work the menu: a chord gives its
// access letter (NABCC), Space alone moves down, and Esc reaches the menu
// unchanged.
TEST_F(MenuVoicing, BrailleChordsChooseMenuItemsByAccessLetter) {
    ASSERT_NO_FATAL_FAILURE(StartWithReadings(0, 0));
    OpenMenu();
    Heard();
    desk_->Delivered();
    desk_->Chord({0x21, 0x25});  // F K: dots 1 5, the letter e
    EXPECT_EQ(MenuPath(), "編集(&E)");
    EXPECT_TRUE(Contains(Heard(), "ﾍﾝｼｭｰ  e"));
    desk_->Press(0x39);  // Space alone: Down, to the second item
    EXPECT_TRUE(Contains(Heard(), "ｲﾄﾞｳ  m"));  // the move command, enabled with no range pending
    desk_->Press(kScanEsc);
    desk_->Press(kScanEsc);
    EXPECT_EQ(MenuPath(), "");
    DWORD mode = 0;
    Ui([&] { mode = theApp.m_Tenji.m_Mode; });
    EXPECT_EQ(mode & 0x20u, 0u);  // chords give kana again
}

TEST_F(MenuVoicing, ShiftCtrlTabSwitchesTheMethodInsideAMenu) {
    ASSERT_NO_FATAL_FAILURE(StartWithReadings(6, 0));
    OpenMenu();
    Heard();
    desk_->PressKey(VK_TAB, {VK_SHIFT, VK_CONTROL});
    EXPECT_EQ(Method(), 0);
    EXPECT_TRUE(Contains(Heard(), "ﾊﾟｰｷﾝｽ  ﾘｮｰﾃ"));
    desk_->Press(kScanEsc);
}

// A checked item that cannot be chosen says both.
TEST_F(MenuVoicing, ItemStatesFollowTheReading) {
    ASSERT_NO_FATAL_FAILURE(StartWithReadings(6, 0));
    Ui([this] {
        HMENU file = ::GetSubMenu(::GetMenu(Frame()->m_hWnd), 0);
        theApp.m_strMenuPath = "ﾌｧｲﾙ(&F)";
        Frame()->OnMenuSelect(57602, MF_CHECKED | MF_GRAYED, file);
    });
    EXPECT_TRUE(Contains(Heard(), "ﾄｼﾞﾙ  c ﾁｪｯｸ ｼﾖｰ ﾌﾉｰ"));
    Ui([this] { Frame()->OnMenuSelect(0, 0xFFFF, nullptr); });
    Heard();
}

TEST_F(MenuVoicing, TheTimerAnnouncesLockKeysButLeavesCapsAndKanaToTheReader) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    Ui([] { plat::SetKeyToggled(VK_CAPITAL, true); });
    desk_->Advance(100);
    EXPECT_TRUE(Contains(Heard(), "ｷｬﾌｨｽ ｵﾝ "));
    Ui([] { plat::SetKeyToggled(VK_KANA, true); });
    desk_->Advance(100);
    EXPECT_TRUE(Contains(Heard(), "ｶﾅ "));
    HWND reader = nullptr;
    Ui([&] { reader = CreateWindowEx(0, "AnyClass", "2000Reader", 0, 0, 0, 10, 10, nullptr, 0, DefWindowProc); });
    Ui([] {
        plat::SetKeyToggled(VK_CAPITAL, false);
        plat::SetKeyToggled(VK_KANA, false);
        plat::SetKeyToggled(VK_NUMLOCK, !(GetKeyState(VK_NUMLOCK) & 1));
    });
    desk_->Advance(100);
    const Strings said = Heard();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(Contains(said, "ﾅﾑﾛｯｸ ｵﾝ ") || Contains(said, "ﾅﾑﾛｯｸ ｵﾌ "));
    Ui([&] { DestroyWindow(reader); });
}

// The timer keeps the dialog bar in step with the translator's mode word.
TEST_F(MenuVoicing, TheTimerFollowsTheModeWord) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    Ui([this] { Frame()->SetInputMethod(0, 1, 0); });
    Heard();
    Ui([] {
        theApp.m_Tenji.m_Mode = (theApp.m_Tenji.m_Mode & ~0xC6u) | (1u << 6) | 0x2u;  // light brailler, right hand
        theApp.m_Tenji.SetKanaState(4);
    });
    desk_->Advance(100);
    EXPECT_EQ(Method(), 4);
    EXPECT_EQ(Heard(), Strings{"ﾗｲﾄﾌﾞﾚｲﾗｰ  ﾐｷﾞﾃ"});
    HWND combo = nullptr;
    Ui([&] { combo = ::GetDlgItem(Frame()->m_wndDlgBar.m_hWnd, kIdComboCharMode); });
    EXPECT_EQ(desk_->Selection(combo), 2);
}

// Alt+- opens the document window's own system menu: its title and each item
// are spoken from the readings under "ｼｽﾃﾑ ﾒﾆｭｰ" (a greyed item says so),
// the six-key method gives way to full-key direct while it is open, Esc
// closes it and the method comes back; choosing its close closes the
// document window.
TEST_F(MenuVoicing, TheDocumentWindowsSystemMenuIsVoiced) {
    ASSERT_NO_FATAL_FAILURE(StartWithReadings(0, 1));
    CMDIChildWnd* child = nullptr;
    bool zoomed = false;
    Ui([&] {
        child = Frame()->MDIGetActive();
        zoomed = child && child->IsZoomed();
    });
    ASSERT_NE(child, nullptr);
    // Alt+- is the frame's accelerator that reads the file name, so the
    // window's system menu is opened as that key opens it elsewhere.
    auto openSystemMenu = [&] { Ui([&] { child->PostMessage(WM_SYSCOMMAND, SC_KEYMENU, '-'); }); };
    openSystemMenu();
    EXPECT_EQ(MenuPath(), "ｼｽﾃﾑ ﾒﾆｭｰ");
    EXPECT_EQ(Method(), 6);
    Strings said = Heard();
    EXPECT_TRUE(Contains(said, "ｼｽﾃﾑ ﾒﾆｭｰ"));
    // The first item restores the window: only a maximised one can be.
    EXPECT_TRUE(Contains(said, zoomed ? "ﾓﾄﾉ ｻｲｽﾞﾆ ﾓﾄﾞｽ  r" : "ﾓﾄﾉ ｻｲｽﾞﾆ ﾓﾄﾞｽ  r ｼﾖｰ ﾌﾉｰ"));
    desk_->Press(kScanDown, true);
    EXPECT_TRUE(Contains(Heard(), "ｲﾄﾞｰ  m ｼﾖｰ ﾌﾉｰ"));  // no moving by keys
    desk_->Press(kScanDown, true);
    desk_->Press(kScanDown, true);
    desk_->Press(kScanDown, true);
    EXPECT_TRUE(Contains(Heard(), zoomed ? "ｻｲﾀﾞｲｶ  x ｼﾖｰ ﾌﾉｰ" : "ｻｲﾀﾞｲｶ  x"));
    desk_->Press(kScanDown, true);  // over the separator
    EXPECT_TRUE(Contains(Heard(), "ﾄｼﾞﾙ  c"));
    desk_->Press(kScanEsc);
    EXPECT_EQ(MenuPath(), "");
    EXPECT_TRUE(Contains(Heard(), "ﾒﾆｭｰ ｸﾛｰｽﾞ"));
    EXPECT_EQ(Method(), 0);
    bool open = false;
    Ui([&] { open = Frame()->MDIGetActive() == child; });
    EXPECT_TRUE(open);

    openSystemMenu();
    desk_->Press(0x2E);  // C: close
    desk_->RunUntilIdle();
    Ui([&] { open = Frame()->MDIGetActive() == child; });
    EXPECT_FALSE(open);
    EXPECT_EQ(MenuPath(), "");
}

}  // namespace

namespace {

// Without a look-up of its own the frame speaks the application's readings.
TEST_F(MenuVoicing, TheApplicationsMenuReadingsAreSpoken) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    Ui([this] {
        theApp.m_nInputCommandMode = 0;
        Frame()->SetInputMethod(6, 1, 0);
    });
    std::string reading;
    Ui([&] { theApp.FindVMenu("ﾌｧｲﾙ(&F)", reading); });
    ASSERT_FALSE(reading.empty());
    Heard();
    OpenMenu();
    EXPECT_TRUE(Contains(Heard(), reading));
    desk_->Press(kScanEsc);
}

}  // namespace
