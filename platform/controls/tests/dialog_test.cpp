// The dialog manager's keys, modal runs nested in modal runs, and message
// boxes, driven through the desk on a user-interface thread of their own.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "platform/controls/dialog.h"
#include "platform/testkit/desk.h"

namespace {

using plat::testkit::Desk;

constexpr UINT WM_OPEN_DIALOG = WM_APP + 1;
constexpr UINT WM_OPEN_BOX = WM_APP + 2;
constexpr UINT WM_PING = WM_APP + 3;

enum : int {
    IDC_NAME = 10,
    IDC_UP = 20,
    IDC_DOWN = 21,
    IDC_LEFT = 22,
    IDC_CONFIRM = 30,
    IDC_OFF = 31,
    IDC_REFER = 40,
};

// A dialog with a labelled field, a radio group under a group box, a check
// box, a disabled button, a push button, OK and Cancel.
DialogTemplate TestLayout() {
    DialogTemplate t;
    t.id = 100;
    t.caption = "テスト";
    t.rect = RECT{0, 0, 320, 220};
    t.items = {
        {WC_STATIC, IDC_STATIC, "名前(&N):", RECT{8, 8, 80, 24}, 0},
        {WC_EDIT, IDC_NAME, "", RECT{88, 8, 300, 24}, WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL},
        {WC_BUTTON, IDC_STATIC, "方向(&D)", RECT{8, 32, 300, 100}, BS_GROUPBOX | WS_GROUP},
        {WC_BUTTON, IDC_UP, "上(&U)", RECT{16, 48, 90, 64}, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {WC_BUTTON, IDC_DOWN, "下(&W)", RECT{100, 48, 180, 64}, BS_AUTORADIOBUTTON},
        {WC_BUTTON, IDC_LEFT, "左(&L)", RECT{190, 48, 270, 64}, BS_AUTORADIOBUTTON},
        {WC_BUTTON, IDC_CONFIRM, "確認(&C)", RECT{8, 110, 150, 126}, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
        {WC_BUTTON, IDC_OFF, "無効(&X)", RECT{8, 140, 90, 164}, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, IDC_REFER, "参照(&R)", RECT{100, 140, 180, 164}, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, IDOK, "OK", RECT{140, 180, 220, 204}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDCANCEL, "キャンセル", RECT{230, 180, 310, 204}, BS_PUSHBUTTON | WS_TABSTOP},
    };
    return t;
}

// A program with a main window that opens dialogs and message boxes when
// asked, counts its timer and pings, and notes every result.
class DialogDesk : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ctl::TakeBeeps();
        desk_.Start([this] {
            main_ = CreateWindowEx(0, "Main", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                                   nullptr, 0, [this](HWND h, UINT m, WPARAM w, LPARAM l) {
                                       return MainProc(h, m, w, l);
                                   });
            ShowWindow(main_, SW_SHOW);
            MSG msg;
            while (GetMessage(&msg, nullptr, 0, 0)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            return static_cast<int>(msg.wParam);
        });
    }

    LRESULT MainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
        switch (m) {
        case WM_TIMER:
            ++timerTicks_;
            return 0;
        case WM_PING:
            ++pings_;
            return 0;
        case WM_OPEN_DIALOG:
            Note(static_cast<int>(DialogBoxIndirectParam(TestLayout(), h, DialogProcOf(0), 0)));
            return 0;
        case WM_OPEN_BOX:
            Note(MessageBox(h, boxText_.c_str(), "確認", static_cast<UINT>(w)));
            return 0;
        default:
            return DefWindowProc(h, m, w, l);
        }
    }

    // The test dialog's procedure; `depth` 0 opens a nested one on 参照.
    DLGPROC DialogProcOf(int depth) {
        return [this, depth](HWND h, UINT m, WPARAM w, LPARAM) -> INT_PTR {
            switch (m) {
            case WM_INITDIALOG:
                dialogs_[depth] = h;
                CheckRadioButton(h, IDC_UP, IDC_LEFT, IDC_DOWN);
                return TRUE;
            case WM_COMMAND: {
                int id = LOWORD(w);
                if (HIWORD(w) != BN_CLICKED) return FALSE;
                commands_.push_back(id);
                if (id == IDOK || id == IDCANCEL) {
                    EndDialog(h, id);
                } else if (id == IDC_REFER && depth == 0) {
                    Note(100 + static_cast<int>(DialogBoxIndirectParam(TestLayout(), h, DialogProcOf(1), 0)));
                }
                return TRUE;
            }
            default:
                return FALSE;
            }
        };
    }

    void Note(int result) {
        std::lock_guard<std::mutex> lk(mu_);
        results_.push_back(result);
    }
    std::vector<int> Results() {
        std::lock_guard<std::mutex> lk(mu_);
        std::vector<int> out;
        out.swap(results_);
        return out;
    }
    std::vector<int> Commands() {
        std::vector<int> out;
        out.swap(commands_);
        return out;
    }

    HWND OpenDialog() {
        PostMessage(main_, WM_OPEN_DIALOG, 0, 0);
        desk_.RunUntilIdle();
        EXPECT_TRUE(IsWindowVisible(dialogs_[0]));
        return dialogs_[0];
    }
    int FocusId() { return GetDlgCtrlID(desk_.Focus()); }

    HWND main_ = nullptr;
    HWND dialogs_[2] = {};
    std::atomic<int> timerTicks_{0};
    std::atomic<int> pings_{0};
    std::string boxText_ = "上書きしてよろしいですか？";
    std::vector<int> commands_;
    std::mutex mu_;
    std::vector<int> results_;
    // Last, so that it is destroyed first: ending the program closes its
    // dialogs, whose results are still noted into the members above.
    Desk desk_;
};

// Tab and Shift+Tab go round the tab stops in child order, skipping the
// disabled button and entering the radio group at its checked button; the
// field reached by Tab has its whole text selected.
TEST_F(DialogDesk, TabOrder) {
    HWND dlg = OpenDialog();
    EXPECT_EQ(FocusId(), IDC_NAME);
    desk_.OnUi([&] { SetDlgItemText(dlg, IDC_NAME, "abc"); });
    struct Step {
        bool back;
        int focus;
    };
    const Step steps[] = {
        {false, IDC_DOWN}, {false, IDC_CONFIRM}, {false, IDC_REFER}, {false, IDOK},
        {false, IDCANCEL}, {false, IDC_NAME},    {true, IDCANCEL},   {true, IDOK},
    };
    for (const Step& s : steps) {
        if (s.back)
            desk_.PressKey(VK_TAB, {VK_SHIFT});
        else
            desk_.PressKey(VK_TAB);
        EXPECT_EQ(FocusId(), s.focus);
        if (s.focus == IDC_NAME) {
            DWORD b = 0, e = 0;
            SendMessage(GetDlgItem(dlg, IDC_NAME), EM_GETSEL, reinterpret_cast<WPARAM>(&b),
                        reinterpret_cast<LPARAM>(&e));
            EXPECT_EQ(b, 0u);
            EXPECT_EQ(e, 3u);
        }
    }
    // A hidden control is passed over as a disabled one is.
    desk_.OnUi([&] { ShowWindow(GetDlgItem(dlg, IDC_REFER), SW_HIDE); });
    desk_.PressKey(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(FocusId(), IDC_CONFIRM);
    EXPECT_TRUE(Commands().empty());
}

// The arrows move within the radio group, wrapping at its ends, checking the
// button they arrive on, never leaving the group.
TEST_F(DialogDesk, ArrowsWithinRadioGroup) {
    HWND dlg = OpenDialog();
    desk_.PressKey(VK_TAB);
    ASSERT_EQ(FocusId(), IDC_DOWN);
    struct Step {
        BYTE key;
        int focus;
    };
    const Step steps[] = {{VK_DOWN, IDC_LEFT}, {VK_RIGHT, IDC_UP}, {VK_UP, IDC_LEFT}, {VK_LEFT, IDC_DOWN}};
    for (const Step& s : steps) {
        desk_.PressKey(s.key);
        EXPECT_EQ(FocusId(), s.focus);
        for (int id : {IDC_UP, IDC_DOWN, IDC_LEFT})
            EXPECT_EQ(desk_.CheckState(GetDlgItem(dlg, id)), id == s.focus ? BST_CHECKED : BST_UNCHECKED)
                << id;
    }
    // A disabled button of the group is passed over.
    desk_.OnUi([&] { EnableWindow(GetDlgItem(dlg, IDC_LEFT), FALSE); });
    desk_.PressKey(VK_RIGHT);
    EXPECT_EQ(FocusId(), IDC_UP);
    EXPECT_EQ(Commands(), (std::vector<int>{IDC_LEFT, IDC_UP, IDC_LEFT, IDC_DOWN, IDC_UP}));
}

// Enter: the focused push button, else the default button, which DM_SETDEFID
// moves; a disabled default button beeps and does nothing.
TEST_F(DialogDesk, EnterPressesTheDefaultButton) {
    HWND dlg = OpenDialog();
    desk_.Click(GetDlgItem(dlg, IDC_REFER));
    // The click opened the nested dialog; leave it.
    desk_.PressKey(VK_ESCAPE);
    EXPECT_EQ(Results(), std::vector<int>{100 + IDCANCEL});
    Commands();
    EXPECT_EQ(FocusId(), IDC_REFER);

    desk_.OnUi([&] {
        EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELPARAM(IDOK, DC_HASDEFID));
        SendMessage(dlg, DM_SETDEFID, IDC_CONFIRM, 0);  // not a push button: only its id counts
        SetFocus(GetDlgItem(dlg, IDC_NAME));
    });
    desk_.PressKey(VK_RETURN);
    EXPECT_EQ(Commands(), std::vector<int>{IDC_CONFIRM});

    desk_.OnUi([&] { SendMessage(dlg, DM_SETDEFID, IDOK, 0); });
    EXPECT_EQ(plat::ctl::ButtonKind(GetDlgItem(dlg, IDOK)), BS_DEFPUSHBUTTON);
    desk_.OnUi([&] { EnableWindow(GetDlgItem(dlg, IDOK), FALSE); });
    desk_.Beeps();
    desk_.PressKey(VK_RETURN);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(desk_.Beeps().size(), 1u);

    desk_.OnUi([&] { EnableWindow(GetDlgItem(dlg, IDOK), TRUE); });
    desk_.PressKey(VK_RETURN);
    EXPECT_EQ(Commands(), std::vector<int>{IDOK});
    EXPECT_EQ(Results(), std::vector<int>{IDOK});
    EXPECT_FALSE(IsWindow(dlg));
}

// Esc answers IDCANCEL, unless the Cancel button is disabled.
TEST_F(DialogDesk, EscapeCancels) {
    HWND dlg = OpenDialog();
    desk_.OnUi([&] { EnableWindow(GetDlgItem(dlg, IDCANCEL), FALSE); });
    desk_.PressKey(VK_ESCAPE);
    EXPECT_TRUE(IsWindowVisible(dlg));
    desk_.OnUi([&] { EnableWindow(GetDlgItem(dlg, IDCANCEL), TRUE); });
    desk_.PressKey(VK_ESCAPE);
    EXPECT_EQ(Results(), std::vector<int>{IDCANCEL});
    EXPECT_TRUE(IsWindowEnabled(main_));
    EXPECT_EQ(desk_.ActiveWindow(), main_);
}

// Access letters with Alt, and bare where the focused control takes no
// characters.
TEST_F(DialogDesk, AccessLetters) {
    HWND dlg = OpenDialog();
    HWND confirm = GetDlgItem(dlg, IDC_CONFIRM);
    desk_.PressKey('C', {VK_MENU});  // a check box: focused and clicked
    EXPECT_EQ(FocusId(), IDC_CONFIRM);
    EXPECT_EQ(desk_.CheckState(confirm), BST_CHECKED);
    desk_.PressKey('C');  // bare, from a button
    EXPECT_EQ(desk_.CheckState(confirm), BST_UNCHECKED);
    desk_.PressKey('U');  // a radio button: focused and checked
    EXPECT_EQ(FocusId(), IDC_UP);
    EXPECT_EQ(desk_.CheckState(GetDlgItem(dlg, IDC_UP)), BST_CHECKED);
    desk_.PressKey('N', {VK_MENU});  // a label: the field after it
    EXPECT_EQ(FocusId(), IDC_NAME);
    desk_.PressKey('C');  // bare, in a field: typed
    EXPECT_EQ(desk_.Text(GetDlgItem(dlg, IDC_NAME)), "c");
    EXPECT_EQ(desk_.CheckState(confirm), BST_UNCHECKED);
    desk_.PressKey('D', {VK_MENU});  // a group box: into the group, at its checked button
    EXPECT_EQ(FocusId(), IDC_UP);
    desk_.PressKey('X', {VK_MENU});  // a disabled button: nothing
    EXPECT_EQ(FocusId(), IDC_UP);
    desk_.Beeps();
    desk_.PressKey('Q', {VK_MENU});  // no such letter
    EXPECT_EQ(desk_.Beeps().size(), 1u);
    Commands();
    desk_.PressKey('R', {VK_MENU});  // a push button: clicked (opens the nested dialog)
    EXPECT_EQ(Commands(), std::vector<int>{IDC_REFER});
    ASSERT_TRUE(IsWindowVisible(dialogs_[1]));
    desk_.Click(desk_.ControlByText(dialogs_[1], "キャンセル"));
    EXPECT_EQ(Results(), std::vector<int>{100 + IDCANCEL});
    EXPECT_EQ(desk_.ActiveWindow(), dlg);
}

// A modal run inside a modal run: the main window's timer and posted
// messages go on being delivered in both; each owner is disabled while its
// dialog runs and enabled again after, and each result reaches its caller.
TEST_F(DialogDesk, NestedModalLoopsDeliverTimersAndPostedMessages) {
    desk_.OnUi([&] { SetTimer(main_, 1, 100); });
    HWND outer = OpenDialog();
    EXPECT_FALSE(IsWindowEnabled(main_));
    desk_.Advance(250);
    EXPECT_EQ(timerTicks_.load(), 2);

    desk_.Click(GetDlgItem(outer, IDC_REFER));
    HWND inner = dialogs_[1];
    ASSERT_TRUE(IsWindowVisible(inner));
    EXPECT_EQ(desk_.ActiveWindow(), inner);
    EXPECT_FALSE(IsWindowEnabled(outer));
    EXPECT_FALSE(IsWindowEnabled(main_));
    desk_.Advance(300);
    EXPECT_EQ(timerTicks_.load(), 5);
    PostMessage(main_, WM_PING, 0, 0);
    PostMessage(main_, WM_PING, 0, 0);
    desk_.RunUntilIdle();
    EXPECT_EQ(pings_.load(), 2);
    // Keys go to the inner dialog only.
    desk_.PressKey('C', {VK_MENU});
    EXPECT_EQ(desk_.CheckState(GetDlgItem(inner, IDC_CONFIRM)), BST_CHECKED);
    EXPECT_EQ(desk_.CheckState(GetDlgItem(outer, IDC_CONFIRM)), BST_UNCHECKED);

    desk_.PressKey(VK_RETURN);
    EXPECT_EQ(Results(), std::vector<int>{100 + IDOK});
    EXPECT_FALSE(IsWindow(inner));
    EXPECT_TRUE(IsWindowEnabled(outer));
    EXPECT_FALSE(IsWindowEnabled(main_));
    EXPECT_EQ(desk_.ActiveWindow(), outer);
    EXPECT_EQ(FocusId(), IDC_REFER);
    desk_.Advance(100);
    EXPECT_EQ(timerTicks_.load(), 6);

    desk_.PressKey(VK_ESCAPE);
    EXPECT_EQ(Results(), std::vector<int>{IDCANCEL});
    EXPECT_TRUE(IsWindowEnabled(main_));
    EXPECT_EQ(desk_.ActiveWindow(), main_);
}

// WM_QUIT ends the modal run and reaches the loop outside it.
TEST_F(DialogDesk, QuitEndsTheModalRun) {
    HWND dlg = OpenDialog();
    desk_.OnUi([] { PostQuitMessage(7); });
    EXPECT_FALSE(IsWindow(dlg));
    EXPECT_EQ(Results(), std::vector<int>{IDCANCEL});
    EXPECT_FALSE(desk_.Running());
    EXPECT_EQ(desk_.ExitCode(), 7);
}

// Message boxes are dialogs: the text, the buttons of their type, the
// default button with the focus, and Esc answering only where the type has a
// Cancel (or OK alone).
TEST_F(DialogDesk, MessageBoxesAnswered) {
    struct Case {
        UINT type;
        std::vector<int> buttons;
        int focused;
        BYTE key;    // 0: answer by clicking `click`
        int click;
        int result;  // 0: the key leaves the box open
    };
    const Case cases[] = {
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO, VK_RETURN, 0, IDNO},
        {MB_YESNO, {IDYES, IDNO}, IDYES, VK_ESCAPE, 0, 0},
        {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, IDYES, VK_ESCAPE, 0, IDCANCEL},
        {MB_OKCANCEL | MB_ICONWARNING, {IDOK, IDCANCEL}, IDOK, 0, IDCANCEL, IDCANCEL},
        {MB_OK | MB_ICONERROR, {IDOK}, IDOK, VK_ESCAPE, 0, IDOK},
        {MB_YESNO, {IDYES, IDNO}, IDYES, 'N', 0, IDNO},
    };
    for (const Case& c : cases) {
        PostMessage(main_, WM_OPEN_BOX, c.type, 0);
        desk_.RunUntilIdle();
        std::optional<Desk::MessageBoxSeen> box = desk_.MessageBoxShown();
        ASSERT_TRUE(box.has_value()) << c.type;
        EXPECT_EQ(box->caption, "確認");
        EXPECT_EQ(box->text, boxText_);
        EXPECT_EQ(box->buttons, c.buttons);
        EXPECT_EQ(box->focused, c.focused);
        EXPECT_FALSE(IsWindowEnabled(main_));
        if (c.key)
            desk_.PressKey(c.key);
        else
            desk_.AnswerMessageBox(c.click);
        if (c.result == 0) {
            EXPECT_TRUE(desk_.MessageBoxShown().has_value()) << c.type;
            desk_.AnswerMessageBox(IDNO);
            EXPECT_EQ(Results(), std::vector<int>{IDNO});
        } else {
            EXPECT_EQ(Results(), std::vector<int>{c.result}) << c.type;
        }
        EXPECT_FALSE(desk_.MessageBoxShown().has_value());
        EXPECT_TRUE(IsWindowEnabled(main_));
    }
    // An icon sounds its beep.
    std::vector<UINT> beeps = desk_.Beeps();
    EXPECT_EQ(beeps, (std::vector<UINT>{MB_ICONQUESTION, MB_ICONWARNING, MB_ICONERROR}));
}

// A message box owned by the main window while a dialog runs: the main
// window stays disabled after the answer, and the dialog, made active again,
// gets its focused control back.
TEST_F(DialogDesk, MessageBoxOverADialog) {
    HWND dlg = OpenDialog();
    desk_.PressKey(VK_TAB);
    ASSERT_EQ(FocusId(), IDC_DOWN);
    PostMessage(main_, WM_OPEN_BOX, MB_OK, 0);
    desk_.RunUntilIdle();
    ASSERT_TRUE(desk_.MessageBoxShown().has_value());
    desk_.PressKey(VK_RETURN);
    EXPECT_EQ(Results(), std::vector<int>{IDOK});
    EXPECT_FALSE(IsWindowEnabled(main_));
    EXPECT_TRUE(IsWindowVisible(dlg));
    desk_.OnUi([&] { SetActiveWindow(dlg); });
    EXPECT_EQ(FocusId(), IDC_DOWN);
    desk_.PressKey(VK_ESCAPE);
    EXPECT_EQ(Results(), std::vector<int>{IDCANCEL});
    EXPECT_TRUE(IsWindowEnabled(main_));
}

// The dialog shows in its owner's image: its controls' texts, the focus mark
// that follows the keys, and the check box's tick once it is clicked.
TEST_F(DialogDesk, DialogPaintsOverItsOwner) {
    HWND dlg = OpenDialog();
    std::vector<std::string> texts = desk_.DrawnTexts(dlg);
    for (const char* caption : {"名前(N):", "方向(D)", "上(U)", "確認(C)", "OK", "キャンセル"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), caption), texts.end()) << caption;
    auto darkInBox = [&] {
        // The check box (8, 110)-(150, 126) of the client area, below the
        // dialog's caption: its 13-pixel box starts at y 111.
        plat::gdi::Image img = desk_.Screenshot(main_);
        int n = 0;
        for (int y = 114 + plat::kCaptionHeight; y < 122 + plat::kCaptionHeight; ++y)
            for (int x = 11; x < 19; ++x) {
                COLORREF c = img.ColorAt(x, y);
                n += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
            }
        return n;
    };
    auto focusMarked = [&](int id) {
        for (const plat::gdi::DrawOp& op : plat::gdi::Drawn(GetDlgItem(dlg, id)))
            if (op.kind == plat::gdi::DrawOp::Kind::Rectangle && op.penStyle == PS_DOT) return true;
        return false;
    };
    EXPECT_EQ(darkInBox(), 0);
    desk_.PressKey(VK_TAB);
    desk_.PressKey(VK_TAB);
    ASSERT_EQ(FocusId(), IDC_CONFIRM);
    desk_.Screenshot(main_);
    EXPECT_TRUE(focusMarked(IDC_CONFIRM));
    EXPECT_FALSE(focusMarked(IDC_NAME));
    desk_.PressKey(VK_SPACE);
    EXPECT_EQ(desk_.CheckState(GetDlgItem(dlg, IDC_CONFIRM)), BST_CHECKED);
    EXPECT_GT(darkInBox(), 6);
    desk_.PressKey(VK_ESCAPE);
}

// A message box is a dialog like any other: its text and buttons are drawn.
TEST_F(DialogDesk, MessageBoxPaintsItsTextAndButtons) {
    PostMessage(main_, WM_OPEN_BOX, MB_YESNO, 0);
    desk_.RunUntilIdle();
    std::optional<Desk::MessageBoxSeen> box = desk_.MessageBoxShown();
    ASSERT_TRUE(box.has_value());
    std::vector<std::string> texts = desk_.DrawnTexts(box->hwnd);
    for (const std::string& t : {boxText_, std::string("はい(Y)"), std::string("いいえ(N)")})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    desk_.AnswerMessageBox(IDNO);
}

}  // namespace
