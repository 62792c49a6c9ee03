// The main frame's bar toggles and help commands as the menus reach them:
// a bar shown or hidden gives the display the cursor line back (the menu
// was on it), and the help commands are taken by the framework's help.
#include "editor/view/tests/view_fixture.h"
#include "platform/afx/cmdtarget.h"

namespace view_test {
namespace {

class FrameBars : public ViewDesk {};

TEST_F(FrameBars, ABarToggledGivesTheDisplayTheCursorLineBack) {
    AttachDisplay();
    Load({Para(u8"⠁⠃⠉")}, 32, 22, false);
    const UINT toggles[] = {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, kIdViewDialogBar,
                            kIdViewFunctionBar};
    auto shown = [this](UINT id) {
        BOOL on = FALSE;
        Ui([&] {
            CMainFrame* f = Frame();
            on = id == ID_VIEW_TOOLBAR      ? f->IsToolBarVisible()
                 : id == ID_VIEW_STATUS_BAR ? f->IsStatusBarVisible()
                 : id == kIdViewDialogBar   ? f->IsDialogBarVisible()
                                            : f->IsFunctionBarVisible();
        });
        return on != FALSE;
    };
    for (UINT id : toggles) {
        SCOPED_TRACE(id);
        const bool before = shown(id);
        DisplayLines();
        Ui([&] {
            theApp.m_Pin.ShowText("ﾒﾆｭｰ", 0, 0, 0);  // what a menu left on the display
            Frame()->PostMessage(WM_COMMAND, id, 0);
        });
        const std::vector<std::string> lines = DisplayLines();
        ASSERT_GE(lines.size(), 2u);
        // ⠁⠃⠉ is the cursor line again: the patterns 1, 3 and 9.
        EXPECT_EQ(lines.back().substr(4, 3), std::string({1, 3, 9}));
        EXPECT_NE(shown(id), before);
        Ui([&] { Frame()->PostMessage(WM_COMMAND, id, 0); });  // back as it was
        EXPECT_EQ(shown(id), before);
    }
}

TEST_F(FrameBars, TheFunctionBarNamesItsKeysFromTheStart) {
    std::vector<std::string> captions;
    Ui([&] {
        for (UINT id = kIdFuncFirst; id < kIdFuncFirst + 12; ++id)
            captions.push_back(
                Frame()->m_wndFuncBar.GetDlgItem(static_cast<int>(id))->GetWindowText());
    });
    ASSERT_EQ(captions.size(), 12u);
    EXPECT_EQ(captions[0], "前頁");
    EXPECT_EQ(captions[9], "終了");
}

TEST_F(FrameBars, HelpCommandsAreTaken) {
    for (UINT id : {ID_HELP_FINDER, kIdHelpKey, kIdHelpUsing}) {
        // As the menu asks: a command nobody takes is grey.
        CTestCmdUI ui;
        ui.m_nID = id;
        Ui([&] { ui.DoUpdate(Frame(), TRUE); });
        EXPECT_TRUE(ui.m_bEnabled) << id;
        Ui([&] { Frame()->PostMessage(WM_COMMAND, id, 0); });
        EXPECT_FALSE(desk_->MessageBoxShown().has_value()) << id;
    }
}

}  // namespace
}  // namespace view_test
