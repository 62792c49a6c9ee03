// The range commands ask for their unit in their own voiced dialogs: copy
// and move in the copy unit dialog, delete in the delete unit dialog, the
// three conversions in the conversion unit dialog, each with its title; the
// unit chosen there starts the range.
#include "editor/app/message_window.h"
#include "editor/view/tests/view_fixture.h"
#include "editor/view/view_ids.h"

namespace view_test {
namespace {

class RangeUnitDialogs : public ViewDesk {
protected:
    void Command(UINT id) {
        Ui([&] { view_->PostMessage(WM_COMMAND, id, 0); });
        desk_->RunUntilIdle();
    }
    std::string Prompt() {
        std::string text;
        desk_->OnUi([&] {
            auto* frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
            if (frame && frame->m_wndMessage.IsWindowVisible())
                text = desk_->Text(desk_->Control(frame->m_wndMessage.m_hWnd, kIdMsgText));
        });
        return text;
    }
};

TEST_F(RangeUnitDialogs, EachCommandAsksInItsUnitDialog) {
    struct Case {
        UINT command;
        const char* title;
        int firstRadio;  // the unit dialog's first choice, focused when it opens
    } cases[] = {
        {kIdEditCopy, "複写", 1026},           {kIdEditMove, "移動", 1026},
        {kIdEditCut, "削除", 1033},            {kIdEditExchangeBraille, "点字変換", 1035},
        {kIdEditExchangeKana, "かな変換", 1035}, {kIdEditExchangeEigo, "英語変換", 1035},
    };
    Load({Para(u8"⠁⠃"), Para(u8"⠉⠙")}, 32, 22, false);
    for (const Case& c : cases) {
        MoveTo({1, 2, 1});
        Command(c.command);
        HWND dlg = desk_->ActiveWindow();
        ASSERT_NE(dlg, Frame()->m_hWnd) << c.title;
        EXPECT_EQ(desk_->Text(dlg), c.title);
        EXPECT_EQ(GetDlgCtrlID(desk_->Focus()), c.firstRadio) << c.title;
        EXPECT_EQ(plat::WindowClass(desk_->Focus()), "Button") << c.title;
        desk_->PressKey(VK_ESCAPE);
        EXPECT_EQ(desk_->ActiveWindow(), Frame()->m_hWnd) << c.title;
        EXPECT_EQ(Prompt(), "") << c.title;
    }
}

TEST_F(RangeUnitDialogs, TheUnitChosenStartsTheRange) {
    Load({Para(u8"⠁⠃"), Para(u8"⠉⠙")}, 32, 22, false);
    MoveTo({1, 2, 1});
    Command(kIdEditCopy);
    ASSERT_NE(desk_->ActiveWindow(), Frame()->m_hWnd);
    desk_->PressKey(VK_DOWN);  // pages
    desk_->PressKey(VK_RETURN);
    EXPECT_EQ(desk_->ActiveWindow(), Frame()->m_hWnd);
    EXPECT_EQ(Prompt(), "複写(頁単位)どこまで？\n開始位置:1頁");
    Ui([&] { view_->OnCancelRange(); });
}

}  // namespace
}  // namespace view_test
