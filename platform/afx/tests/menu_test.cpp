// The menu bar worked from the keyboard: Alt and F10 highlight the bar,
// arrows move and open, access letters choose, Enter runs the item, Esc steps
// back; every highlight is announced (WM_MENUSELECT) and every popup updated
// (WM_INITMENUPOPUP with the update-UI of its items) before it shows.

#include "platform/afx/tests/app_fixture.h"

namespace {

using namespace afxtest;

class MenuTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        StartApp();
        NewDoc();
        TakeLog();
    }
    std::vector<std::string> Menu() { return TakeLog(); }
};

TEST_F(MenuTest, AltHighlightsTheBarAndArrowsWalkIt) {
    desk.PressKey(VK_MENU);
    plat::MenuLoopState s = plat::GetMenuLoopState();
    EXPECT_TRUE(s.active);
    EXPECT_EQ(s.barItem, 0);
    EXPECT_TRUE(s.open.empty());
    EXPECT_EQ(Menu(), std::vector<std::string>{"select &File"});

    // Down opens the popup and highlights its first item; the popup's items
    // got their update-UI first (nobody handles "Nobody": grey).
    desk.PressKey(VK_DOWN);
    desk.PressKey(VK_DOWN);
    desk.PressKey(VK_DOWN);
    EXPECT_EQ(Menu(), (std::vector<std::string>{"init popup 0", "select &New\tCtrl+N",
                                                 "select &Document command", "select N&obody (grey)"}));
    // Down past the separator, wrapping to the top; Up wraps back.
    desk.PressKey(VK_DOWN);
    desk.PressKey(VK_DOWN);
    desk.PressKey(VK_DOWN);
    desk.PressKey(VK_UP);
    EXPECT_EQ(Menu(), (std::vector<std::string>{"select &Gated (grey)", "select E&xit",
                                                 "select &New\tCtrl+N", "select E&xit"}));
    // Right goes to the next popup of the bar, opened; a popup item inside
    // it opens with Right, Left closes it again.
    desk.PressKey(VK_RIGHT);
    EXPECT_EQ(Menu(), (std::vector<std::string>{"select &Edit", "init popup 1", "select &View command"}));
    desk.PressKey(VK_DOWN);
    desk.PressKey(VK_RIGHT);
    s = plat::GetMenuLoopState();
    EXPECT_EQ(s.open.size(), 2u);
    EXPECT_EQ(plat::MenuHighlightPath(),
              (std::vector<std::string>{"&Edit", "&More", "&Child command"}));
    EXPECT_EQ(Menu(), (std::vector<std::string>{"select &More", "init popup 1",
                                                 "select &Child command"}));
    desk.PressKey(VK_DOWN);
    // No one runs its command: grey, though its update handler checks it.
    EXPECT_EQ(Menu(), std::vector<std::string>{"select C&hecked (grey) (checked)"});
    desk.PressKey(VK_LEFT);
    EXPECT_EQ(Menu(), std::vector<std::string>{"select &More"});
    EXPECT_EQ(plat::GetMenuLoopState().open.size(), 1u);

    // Esc closes the popup and leaves the bar highlighted; Esc again leaves
    // the menu without a command.
    desk.PressKey(VK_ESCAPE);
    EXPECT_EQ(Menu(), std::vector<std::string>{"select &Edit"});
    EXPECT_TRUE(plat::GetMenuLoopState().active);
    desk.PressKey(VK_ESCAPE);
    EXPECT_EQ(Menu(), std::vector<std::string>{"menu closed"});
    EXPECT_FALSE(plat::GetMenuLoopState().active);
}

TEST_F(MenuTest, EnterAndAccessLettersRunCommands) {
    // Alt+E opens the Edit popup; Enter on its first item runs it after the
    // menu has closed.
    desk.PressKey('E', {VK_MENU});
    EXPECT_EQ(Menu(), (std::vector<std::string>{"select &Edit", "init popup 1", "select &View command"}));
    desk.PressKey(VK_RETURN);
    EXPECT_EQ(Menu(), (std::vector<std::string>{"menu closed", "view cmd Doc1"}));

    // Letters: M is the letter of two items, so it only moves between them;
    // C is the only one of "Child command" and runs it.
    desk.PressKey('E', {VK_MENU});
    Menu();
    desk.PressKey('M');
    desk.PressKey('M');
    desk.PressKey('M');
    desk.PressKey(VK_RIGHT);
    desk.PressKey('C');
    EXPECT_EQ(Menu(), (std::vector<std::string>{"select &More", "select &Main command", "select &More",
                                                 "init popup 1", "select &Child command",
                                                 "menu closed", "child cmd"}));

    // A grey item is not run by Enter nor by its letter; the menu stays.
    desk.PressKey(VK_F10);  // the document table maps F10: it runs the command
    EXPECT_EQ(Menu(), std::vector<std::string>{"app cmd"});
    desk.PressKey('F', {VK_MENU});
    desk.PressKey('O');
    EXPECT_EQ(Menu(), (std::vector<std::string>{"select &File", "init popup 0", "select &New\tCtrl+N",
                                                 "select N&obody (grey)"}));
    desk.PressKey(VK_RETURN);
    EXPECT_TRUE(plat::GetMenuLoopState().active);
    EXPECT_TRUE(Menu().empty());
    // Alt leaves the menu.
    desk.PressKey(VK_MENU);
    EXPECT_EQ(Menu(), std::vector<std::string>{"menu closed"});
    EXPECT_FALSE(plat::GetMenuLoopState().active);
}

TEST_F(MenuTest, UpdateUiSetsTextCheckAndBullet) {
    desk.PressKey('E', {VK_MENU});
    HMENU edit = plat::GetMenuLoopState().open.at(0);
    auto items = plat::MenuItems(edit);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[2].text, "&Radio");
    EXPECT_EQ(items[2].state & (MF_CHECKED | MFT_RADIOCHECK), MF_CHECKED | MFT_RADIOCHECK);
    EXPECT_EQ(items[3].text, "renamed by Doc1");
    EXPECT_EQ(items[4].state & MF_GRAYED, 0u);
    desk.PressKey(VK_ESCAPE);
    desk.PressKey(VK_ESCAPE);
    EXPECT_FALSE(plat::GetMenuLoopState().active);
}

// Timers and posted messages keep flowing while a menu is open.
TEST_F(MenuTest, MessagesFlowWhileTheMenuIsOpen) {
    desk.PressKey(VK_MENU);
    Menu();
    desk.OnUi([&] {
        main_->SetTimer(5, 100);
        main_->PostMessage(WM_COMMAND, ID_MAIN_CMD, 0);
    });
    desk.Advance(100);
    EXPECT_EQ(Menu(), std::vector<std::string>{"main cmd"});
    EXPECT_GE(desk.Delivered(WM_TIMER, main_->m_hWnd).size(), 1u);
    EXPECT_TRUE(plat::GetMenuLoopState().active);
    desk.PressKey(VK_ESCAPE);
    EXPECT_FALSE(plat::GetMenuLoopState().active);
}

}  // namespace
