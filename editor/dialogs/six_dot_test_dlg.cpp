#include "editor/dialogs/six_dot_test_dlg.h"

#include <cstdio>

#include "editor/app/tav_app.h"
#include "editor/speech/pin_messages.h"
#include "platform/afx/dc.h"
#include "platform/afx/dialog.h"
#include "platform/afx/winapp.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/win/win.h"

namespace {

constexpr int IDC_INSTRUCTION = 1024;
constexpr int IDC_PAD = 1120;
constexpr int IDC_HINT = 1119;
constexpr int IDC_RESET = 1121;
constexpr int kSpaceKey = 6;

const DialogTemplate kSixDotTest = {
    IDD_SIX_DOT_TEST,
    "６点入力テスト",
    RECT{0, 0, 420, 300},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_STATIC, IDC_INSTRUCTION, "Static", RECT{10, 8, 410, 40}, 0},
        {WC_STATIC, IDC_PAD, "", RECT{10, 46, 410, 220}, WS_TABSTOP | SS_NOTIFY},
        {WC_STATIC, IDC_HINT, "", RECT{10, 226, 410, 258}, 0},
        {WC_BUTTON, IDC_RESET, "初期状態(&I)", RECT{200, 266, 300, 290}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDCANCEL, "閉じる(&C)", RECT{310, 266, 410, 290}, BS_PUSHBUTTON | WS_TABSTOP},
    },
};

bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
bool Voice() { return theApp.IsDialogDoVoice(0) != 0; }

}  // namespace

BEGIN_MESSAGE_MAP(CSixDotTestDlg, CVoicedDialog)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_RESET, OnReset)
    ON_MESSAGE(WM_DESTROY, OnSixDotDestroy)
    ON_MESSAGE(WM_KEYTEST_CHECK, OnCheckKeys)
    ON_MESSAGE(WM_PIN_DOTS, OnIgnoreDots)
END_MESSAGE_MAP()

CSixDotTestDlg::CSixDotTestDlg(CWnd* parent) : CVoicedDialog(IDD_SIX_DOT_TEST, parent) {
    AfxRegisterDialogLayout(IDD_SIX_DOT_TEST, &kSixDotTest);
}

// No input-mode bar: the key position dialog has already switched to full keys.
int CSixDotTestDlg::OnCreate(CREATESTRUCT* cs) { return CWnd::OnCreate(cs); }

// A key whose position has no character is shown as a blank, so that the
// texts built from the six characters are never cut short.
char CSixDotTestDlg::KeyChar(int key) const {
    const int c = m_aTestKeys[key][0];
    return c > 0 && c < 0x100 ? static_cast<char>(c) : ' ';
}

bool CSixDotTestDlg::PadFocused() const { return ::GetFocus() == ::GetDlgItem(m_hWnd, IDC_PAD); }

void CSixDotTestDlg::SetKeyState(int key, int state) {
    m_wKeyState = static_cast<WORD>((m_wKeyState & ~(3u << (2 * key))) | (static_cast<unsigned>(state) << (2 * key)));
}

BOOL CSixDotTestDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CDialogServices& s = DialogServices();
    s.SwitchImeOff(::GetDlgItem(m_hWnd, IDC_PAD));
    m_pPrevClient = s.SetClient(m_hWnd);
    s.AddClient(m_hWnd);
    m_bOpen = true;
    CWnd* pad = GetDlgItem(IDC_PAD);
    pad->GetWindowRect(&m_rctPad);
    ScreenToClient(&m_rctPad);
    pad->MoveWindow(m_rctPad.left, m_rctPad.top, 0, 0, FALSE);
    char buf[160];
    std::snprintf(buf, sizeof buf, "%c,%c,%c,%c,%c,%cおよびスペースキーを同時に押してください。", KeyChar(0), KeyChar(1),
                  KeyChar(2), KeyChar(3), KeyChar(4), KeyChar(5));
    SetDlgItemText(IDC_INSTRUCTION, buf);
    SetDlgItemText(IDC_HINT, "HOMEキーで押下状態を初期状態に戻すことができ、ESCキーでダイアログを閉じます。");
    GotoDlgCtrl(pad);
    m_pFocus = pad->m_hWnd;
    m_iFirstVoice = 1;
    VoiceFocus();
    return FALSE;
}

LRESULT CSixDotTestDlg::OnSixDotDestroy(WPARAM, LPARAM) {
    CWnd::OnDestroy();
    if (!m_bOpen) return 0;
    m_bOpen = false;
    DialogServices().RemoveClient(m_hWnd, 0);
    DialogServices().SetClient(m_pPrevClient);
    return 0;
}

void CSixDotTestDlg::SpeakGuide() {
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    std::string text;
    if (id == IDC_PAD) {
        char buf[200];
        std::snprintf(buf, sizeof buf, "%c %c %c %c %c %cｵﾖﾋﾞ ｽﾍﾟｰｽｷｰｦ ﾄﾞｰｼﾞﾆ ｵｼﾃ ｸﾀﾞｻｲ", KeyChar(0), KeyChar(1),
                      KeyChar(2), KeyChar(3), KeyChar(4), KeyChar(5));
        text = buf;
        if (m_iFirstVoice) {
            text = "6ﾃﾝ ﾆｭｰﾘｮｸ ﾃｽﾄ  " + text +
                   "    ﾎｰﾑｷｰﾃﾞ ｵｳｶｼﾞｮｳﾀｲｦ ｼｮｷ ｼﾞｮｳﾀｲﾆ ﾓﾄﾞｽｺﾄｶﾞﾃﾞｷ    ｴｽｹｰﾌﾟｷｰﾃﾞ ﾀﾞｲｱﾛｸﾞｦ ﾄｼﾞﾏｽ";
        }
    } else if (id == IDC_RESET) {
        text = "ｼｮｷ ｼﾞｮｰﾀｲ  i";
    } else if (id == IDCANCEL) {
        text = "ﾄｼﾞﾙ  c";
    }
    m_iFirstVoice = 0;
    if (!text.empty() && Voice()) {
        DialogServices().Stop();
        DialogServices().Speak(text, 1);
    }
}

void CSixDotTestDlg::SpeakFocus() {
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    std::string shown;
    if (id == IDC_PAD) {
        char buf[120];
        std::snprintf(buf, sizeof buf, "%c%c%c%c%c%c ｽﾍﾟｰｽｷｰｦ ﾄﾞｰｼﾞﾆ ｵｼﾃ ｸﾀﾞｻｲ", KeyChar(0), KeyChar(1), KeyChar(2),
                      KeyChar(3), KeyChar(4), KeyChar(5));
        shown = buf;
    } else if (id == IDC_RESET) {
        shown = "ｼｮｷ ｼﾞｮｰﾀｲ  i";
    } else if (id == IDCANCEL) {
        shown = "ﾄｼﾞﾙ  c";
    }
    if (!shown.empty()) DialogServices().ShowText(shown, 0, 0, 0);
}

BOOL CSixDotTestDlg::PreTranslateMessage(MSG* msg) {
    m_bAltUp = Held(VK_MENU) ? 0 : 1;
    if (theApp.m_bAppActive) DialogServices().SuppressReader(m_bAltUp);
    if (PadFocused()) {
        const bool plain = !Held(VK_SHIFT) && !Held(VK_CONTROL) && !Held(VK_MENU);
        if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && plain) {
            const int scan = static_cast<int>((msg->lParam >> 16) & 0xFF);
            for (int k = 0; k < 7; ++k) {
                if (m_aTestKeys[k][1] != scan) continue;
                const bool down = msg->message == WM_KEYDOWN;
                SetKeyState(k, down ? 1 : 2);
                InvalidateRect(&m_rctPad, FALSE);
                if (!down) PostMessage(WM_KEYTEST_CHECK);
                return TRUE;
            }
        }
        if (msg->message == WM_CHAR) return TRUE;
    }
    if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && msg->wParam == VK_HOME) {
        if (msg->message == WM_KEYDOWN) OnReset();
        return TRUE;
    }
    HWND focus = ::GetFocus();
    if (focus && focus != m_pFocus && ::IsChild(m_hWnd, focus)) {
        m_pFocus = focus;
        VoiceFocus();
    }
    if (theApp.IsImeProcessKey(msg)) {
        if (msg->message == WM_KEYDOWN) ::PostMessage(m_hWnd, WM_KEYDOWN, VK_CONVERT, msg->lParam);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CSixDotTestDlg::OnReset() {
    m_wKeyState = 0;
    InvalidateRect(&m_rctPad, FALSE);
    DialogServices().Stop();
    DialogServices().Speak("ｸﾘｱ", 1);
}

LRESULT CSixDotTestDlg::OnCheckKeys(WPARAM, LPARAM) {
    if (m_wKeyState == 0) return 0;
    CWnd* main = AfxGetMainWnd();
    HWND owner = main ? main->m_hWnd : m_hWnd;
    if (m_wKeyState == kAllReleased) {
        theApp.SetMessageBoxText(Voice() ? "ｺﾉﾃﾝｼﾞｷｰｾｯﾃｲﾃﾞ 6ﾃﾝﾆｭｳﾘｮｸｶﾞ ｶﾉｰﾃﾞｽ" : "",
                                 "ｺﾉ ﾃﾝｼﾞ ｷｰ ｾｯﾃｲﾃﾞ 6ﾃﾝ ﾆｭｳﾘｮｸｶﾞ ｶﾉｰﾃﾞｽ");
        ::MessageBox(owner, "この点字キー設定で６点入力が可能です。", "テスト結果", MB_OK | MB_ICONINFORMATION);
        theApp.ClearMessageBoxText();
        if (::IsWindow(m_hWnd)) ::SetActiveWindow(m_hWnd);
        return 0;
    }
    for (int k = 0; k < 7; ++k) {
        if (KeyState(k) == 1) return 0;  // wait for the last release
    }
    std::string message = "警告：この点字キー設定では６点入力が不可能です。\n";
    std::string spoken = "ｹｲｺｸ  ", braille = "ｹｲｺｸ  ";
    int listed = 0;
    for (int k = 0; k < 6; ++k) {
        if (KeyState(k) != 0) continue;
        if (listed++) {
            message += ",";
            spoken += "  ";
        }
        message += KeyChar(k);
        spoken += KeyChar(k);
        braille += KeyChar(k);
    }
    if (KeyState(kSpaceKey) == 0) {
        if (listed) {
            message += ",";
            spoken += "  ";
            braille += " ";
        }
        message += "スペース";
        spoken += "ｽﾍﾟｰｽ";
        braille += "ｽﾍﾟｰｽ";
    }
    message += "が認識できませんでした。";
    spoken += "ｶﾞ ﾆﾝｼｷ ﾃﾞｷﾏｾﾝ ﾃﾞｼﾀ";
    braille += "ｶﾞ ﾆﾝｼｷ ﾃﾞｷﾏｾﾝ ﾃﾞｼﾀ";
    theApp.SetMessageBoxTextStr(Voice() ? spoken : std::string(), braille);
    ::MessageBox(owner, message.c_str(), "テスト結果", MB_OK | MB_ICONWARNING);
    theApp.ClearMessageBoxText();
    if (!::IsWindow(m_hWnd)) return 0;
    ::SetActiveWindow(m_hWnd);
    OnReset();
    return 0;
}

void CSixDotTestDlg::OnPaint() {
    CPaintDC dc(this);
    const RECT& p = m_rctPad;
    RECT frame{p.left - 1, p.top - 1, p.right + 1, p.bottom + 1};
    dc.FillSolidRect(&frame, RGB(0, 0, 0));
    dc.FillSolidRect(&p, RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    const COLORREF fills[3] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(0, 0, 0)};
    const COLORREF inks[3] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255)};
    const CSize text = dc.GetTextExtent("スペース");
    // The space key: twice the label's width, one and a half of its heights.
    const int sw = text.cx * 2 + 1, sh = text.cy * 3 / 2;
    RECT space{p.left + (p.right - p.left - sw) / 2, 0, 0, p.bottom - text.cy / 2};
    space.right = space.left + sw;
    space.top = space.bottom - sh;
    const int state = KeyState(kSpaceKey);
    RECT spaceFrame{space.left - 1, space.top - 1, space.right + 1, space.bottom + 1};
    dc.FillSolidRect(&spaceFrame, RGB(0, 0, 0));
    dc.FillSolidRect(&space, fills[state]);
    dc.SetTextColor(inks[state]);
    dc.TextOut(space.left + text.cx / 2, space.top + text.cy / 4, "スペース");
    // The six dots in two columns.
    const int h = space.top - text.cy / 2 - p.top;
    const int d = h / 5, g = h / 10, w = p.right - p.left;
    const int xs[2] = {p.left + w / 4 + g, p.left + 3 * w / 4 - g - d};
    const int ys[3] = {p.top + g, p.top + 2 * d, p.top + 3 * d + g};
    for (int k = 0; k < 6; ++k) {
        const int s = KeyState(k);
        RECT dot{xs[k / 3], ys[k % 3], xs[k / 3] + d, ys[k % 3] + d};
        RECT ring{dot.left - 1, dot.top - 1, dot.right + 1, dot.bottom + 1};
        dc.FillSolidRect(&ring, RGB(0, 0, 0));
        dc.FillSolidRect(&dot, fills[s]);
        dc.SetTextColor(inks[s]);
        const char c[2] = {KeyChar(k), 0};
        dc.DrawText(c, 1, &dot, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // The pad shows that it has the keyboard with a dotted frame inside it.
    if (PadFocused()) {
        CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
        CPen* oldPen = dc.SelectObject(&dotted);
        const HGDIOBJ oldBrush = dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(p.left + 3, p.top + 3, p.right - 3, p.bottom - 3);
        ::SelectObject(dc.m_hDC, oldBrush);
        dc.SelectObject(oldPen);
    }
}
