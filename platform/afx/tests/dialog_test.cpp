// CDialog over a layout: data exchange both ways, checks that keep the dialog
// open after a message box, OK and Cancel, and PreTranslateMessage first.
#include <functional>

#include "platform/afx/tests/app_fixture.h"

namespace {

using namespace afxtest;

constexpr UINT IDD_FIND = 500;
enum : int { IDC_NAME = 1001, IDC_FWD = 1002, IDC_BACK = 1003, IDC_CONFIRM = 1004, IDC_TYPE = 1005, IDC_COUNT = 1006 };

const DialogTemplate kFindLayout = {
    IDD_FIND,
    "文字列検索",
    RECT{0, 0, 320, 200},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_STATIC, IDC_STATIC, "検索文字列(&F):", RECT{8, 8, 100, 24}, 0},
        {WC_EDIT, IDC_NAME, "", RECT{100, 8, 300, 24}, WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL},
        {WC_BUTTON, IDC_FWD, "下へ(&D)", RECT{8, 32, 100, 48}, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {WC_BUTTON, IDC_BACK, "上へ(&U)", RECT{108, 32, 200, 48}, BS_AUTORADIOBUTTON},
        {WC_BUTTON, IDC_CONFIRM, "置き換え時に確認(&C)", RECT{8, 56, 200, 72}, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
        {WC_COMBOBOX, IDC_TYPE, "", RECT{8, 80, 200, 200}, CBS_DROPDOWNLIST | WS_TABSTOP},
        {WC_STATIC, IDC_STATIC, "回数(&N):", RECT{8, 110, 100, 126}, 0},
        {WC_EDIT, IDC_COUNT, "", RECT{100, 110, 160, 126}, WS_TABSTOP | ES_NUMBER},
        {WC_BUTTON, IDOK, "OK", RECT{140, 160, 220, 184}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDCANCEL, "キャンセル", RECT{230, 160, 310, 184}, BS_PUSHBUTTON | WS_TABSTOP},
    },
};

class CFindDlg : public CDialog {
public:
    explicit CFindDlg(CWnd* parent) : CDialog(IDD_FIND, parent) {}
    std::string m_strName;
    int m_iDirection = 0;
    int m_bConfirm = 0;
    int m_iType = 0;
    int m_nCount = 1;
    int f5Seen = 0;
    CComboBox m_types;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, IDC_NAME, m_strName);
        DDV_MaxChars(dx, m_strName, 8);
        DDX_Radio(dx, IDC_FWD, m_iDirection);
        DDX_Check(dx, IDC_CONFIRM, m_bConfirm);
        DDX_CBIndex(dx, IDC_TYPE, m_iType);
        DDX_Text(dx, IDC_COUNT, m_nCount);
        DDV_MinMaxInt(dx, m_nCount, 1, 99);
    }
    BOOL OnInitDialog() override {
        m_types.SubclassDlgItem(IDC_TYPE, this);
        for (const char* t : {"かな", "数字", "英小"}) m_types.AddString(t);
        return CDialog::OnInitDialog();
    }
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_F5) {
            ++f5Seen;
            return TRUE;
        }
        return CDialog::PreTranslateMessage(msg);
    }
};

constexpr UINT WM_RUN = WM_APP + 40;

// A window on the program's thread that runs what the test hands it, so that
// a modal run starts from a message of the program's own loop.
class Runner : public CWnd {
public:
    std::function<void()> work;
    LRESULT OnRun(WPARAM, LPARAM) {
        if (work) work();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Runner, CWnd)
    ON_MESSAGE(WM_RUN, OnRun)
END_MESSAGE_MAP()

class DialogTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        AfxRegisterDialogLayout(IDD_FIND, &kFindLayout);
        StartApp();
        desk.OnUi([this] {
            AfxUseMessageBoxDialogs();
            runner_.CreateEx(0, "Runner", "", 0, 0, 0, 10, 10, nullptr, 0);
        });
    }
    void TearDown() override {
        desk.OnUi([this] {
            AfxSetMessageBoxProvider(nullptr);
            runner_.DestroyWindow();
        });
        AppTest::TearDown();
    }
    // Opens the dialog with the members `setUp` gives it; the result and the
    // members are read once it is closed.
    void Open(std::function<void(CFindDlg&)> setUp) {
        runner_.work = [this, setUp] {
            dlg_ = std::make_unique<CFindDlg>(AfxGetMainWnd());
            setUp(*dlg_);
            result_ = dlg_->DoModal();
        };
        runner_.PostMessage(WM_RUN);
        desk.RunUntilIdle();
        hwnd_ = FindWindow(WC_DIALOG, "文字列検索");
        ASSERT_TRUE(hwnd_);
    }
    HWND Item(int id) { return GetDlgItem(hwnd_, id); }

    Runner runner_;
    std::unique_ptr<CFindDlg> dlg_;
    INT_PTR result_ = -2;
    HWND hwnd_ = nullptr;
};

// Members go into the controls when the dialog opens, and what the user
// changed comes back into them on OK.
TEST_F(DialogTest, UpdateDataBothWays) {
    Open([](CFindDlg& d) {
        d.m_strName = "点字";
        d.m_iDirection = 1;
        d.m_bConfirm = 1;
        d.m_iType = 2;
        d.m_nCount = 12;
    });
    EXPECT_EQ(desk.Text(Item(IDC_NAME)), "点字");
    EXPECT_EQ(desk.CheckState(Item(IDC_FWD)), BST_UNCHECKED);
    EXPECT_EQ(desk.CheckState(Item(IDC_BACK)), BST_CHECKED);
    EXPECT_EQ(desk.CheckState(Item(IDC_CONFIRM)), BST_CHECKED);
    EXPECT_EQ(desk.Selection(Item(IDC_TYPE)), 2);
    EXPECT_EQ(desk.Text(Item(IDC_TYPE)), "英小");
    EXPECT_EQ(desk.Text(Item(IDC_COUNT)), "12");
    EXPECT_EQ(GetDlgCtrlID(desk.Focus()), IDC_NAME);

    desk.PressKey('A');  // replaces the selected text
    desk.PressKey('D', {VK_MENU});
    desk.PressKey('C', {VK_MENU});
    desk.PressKey(VK_TAB);
    desk.PressKey(VK_UP);
    desk.PressKey('N', {VK_MENU});
    desk.PressKey('7');
    desk.PressKey(VK_RETURN);
    EXPECT_EQ(result_, IDOK);
    EXPECT_EQ(dlg_->m_strName, "a");
    EXPECT_EQ(dlg_->m_iDirection, 0);
    EXPECT_EQ(dlg_->m_bConfirm, 0);
    EXPECT_EQ(dlg_->m_iType, 1);
    EXPECT_EQ(dlg_->m_nCount, 7);
    EXPECT_FALSE(IsWindow(hwnd_));
}

// A value that fails its check is told in a message box; the dialog stays
// open with the field focused and selected, and OK works once it is right.
TEST_F(DialogTest, FailedCheckKeepsTheDialogOpen) {
    Open([](CFindDlg& d) { d.m_nCount = 5; });
    struct Case {
        const char* count;
        const char* name;
        const char* told;
        int field;
    };
    const Case cases[] = {
        {"0", "", "1 から 99 までの整数を入力してください。", IDC_COUNT},
        {"", "", "整数を入力してください。", IDC_COUNT},
        {"3", "123456789", "8 文字以内で入力してください。", IDC_NAME},
    };
    for (const Case& c : cases) {
        desk.OnUi([&] {
            SetWindowText(Item(IDC_COUNT), c.count);
            SetWindowText(Item(IDC_NAME), c.name);
        });
        desk.PressKey(VK_RETURN);
        std::optional<Desk::MessageBoxSeen> box = desk.MessageBoxShown();
        ASSERT_TRUE(box.has_value()) << c.count;
        EXPECT_EQ(box->text, c.told);
        desk.AnswerMessageBox(IDOK);
        EXPECT_TRUE(IsWindowVisible(hwnd_));
        EXPECT_EQ(result_, -2);
        EXPECT_EQ(GetDlgCtrlID(desk.Focus()), c.field);
        DWORD b = 1, e = 0;
        SendMessage(Item(c.field), EM_GETSEL, reinterpret_cast<WPARAM>(&b), reinterpret_cast<LPARAM>(&e));
        EXPECT_EQ(b, 0u);
        EXPECT_EQ(e, std::string(c.field == IDC_COUNT ? c.count : c.name).size());
    }
    desk.OnUi([&] { SetWindowText(Item(IDC_NAME), "ok"); });
    desk.PressKey(VK_RETURN);
    EXPECT_EQ(result_, IDOK);
    EXPECT_EQ(dlg_->m_nCount, 3);
    EXPECT_EQ(dlg_->m_strName, "ok");
}

// Cancel leaves the members as they were; the dialog's PreTranslateMessage
// sees keys before the dialog manager.
TEST_F(DialogTest, CancelAndPreTranslate) {
    Open([](CFindDlg& d) { d.m_strName = "abc"; });
    desk.PressKey('X');
    desk.PressKey(VK_F5);
    EXPECT_EQ(dlg_->f5Seen, 1);
    EXPECT_FALSE(IsWindowEnabled(AfxGetMainWnd()->m_hWnd));
    desk.PressKey(VK_ESCAPE);
    EXPECT_EQ(result_, IDCANCEL);
    EXPECT_EQ(dlg_->m_strName, "abc");
    EXPECT_TRUE(IsWindowEnabled(AfxGetMainWnd()->m_hWnd));
}

// A dialog without a layout does not open.
TEST_F(DialogTest, MissingLayout) {
    runner_.work = [this] {
        CDialog d(999, nullptr);
        result_ = d.DoModal();
    };
    desk.OnUi([this] { runner_.PostMessage(WM_RUN); });
    EXPECT_EQ(result_, -1);
}

}  // namespace
