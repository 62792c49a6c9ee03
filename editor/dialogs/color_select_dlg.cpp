#include "editor/dialogs/color_select_dlg.h"

#include <vector>

#include "editor/app/tav_app.h"
#include "editor/dialogs/color_chooser.h"
#include "editor/speech/pin_messages.h"
#include "platform/afx/dc.h"
#include "platform/afx/dialog.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/win/win.h"

namespace {

constexpr int IDC_FIRST_COLOR = 1008;
constexpr int IDC_LAST_COLOR = 1023;
constexpr int IDC_OTHER = 1024;
constexpr int IDC_FIRST_SWATCH = 1025;

struct ColorRow {
    const char* caption;
    const char* reading;
};

const ColorRow kRows[CColorSelectDlg::kColors] = {
    {"黒", "ｸﾛ"},     {"茶色", "ﾁｬｲﾛ"},   {"緑", "ﾐﾄﾞﾘ"},   {"ｵﾘｰﾌﾞ", "ｵﾘｰﾌﾞ"},
    {"紺", "ｺﾝ"},     {"紫", "ﾑﾗｻｷ"},     {"青緑", "ｱｵﾐﾄﾞﾘ"}, {"灰色", "ﾊｲｲﾛ"},
    {"銀", "ｷﾞﾝｲﾛ"},  {"赤", "ｱｶ"},       {"黄緑", "ｷﾐﾄﾞﾘ"}, {"黄色", "ｷｲﾛ"},
    {"青", "ｱｵ"},     {"赤紫", "ｱｶﾑﾗｻｷ"}, {"水色", "ﾐｽﾞｲﾛ"}, {"白", "ｼﾛ"},
};

// Two columns of eight: a swatch, then its radio button.
DialogTemplate ColorLayout() {
    DialogTemplate t{IDD_COLOR_SELECT, "ﾀﾞｲｱﾛｸﾞ", RECT{0, 0, 350, 270},
                     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, {}};
    for (int i = 0; i < CColorSelectDlg::kColors; ++i) {
        const int x = 10 + (i / 8) * 110, y = 10 + (i % 8) * 28;
        DWORD style = BS_AUTORADIOBUTTON;
        if (i == 0) style |= WS_TABSTOP | WS_GROUP;
        t.items.push_back({WC_BUTTON, IDC_FIRST_COLOR + i, kRows[i].caption, RECT{x + 26, y, x + 106, y + 20}, style});
    }
    for (int i = 0; i < CColorSelectDlg::kColors; ++i) {
        const int x = 10 + (i / 8) * 110, y = 10 + (i % 8) * 28;
        t.items.push_back({WC_STATIC, IDC_FIRST_SWATCH + i, "", RECT{x + 2, y + 3, x + 20, y + 17}, 0, true});
    }
    t.items.push_back({WC_BUTTON, IDC_OTHER, "その他(&O)...", RECT{236, 10, 340, 34}, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP});
    t.items.push_back({WC_BUTTON, IDOK, "OK", RECT{260, 200, 340, 224}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP});
    t.items.push_back({WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{260, 232, 340, 256}, BS_PUSHBUTTON | WS_TABSTOP});
    return t;
}
const DialogTemplate kColorSelect = ColorLayout();

bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

int ColorIndex(HWND dialog, HWND control) {
    for (int i = 0; i < CColorSelectDlg::kColors; ++i) {
        if (control && control == ::GetDlgItem(dialog, IDC_FIRST_COLOR + i)) return i;
    }
    return -1;
}

}  // namespace

const COLORREF CColorSelectDlg::kTable[kColors] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 128),
    RGB(192, 192, 192), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

BEGIN_MESSAGE_MAP(CColorSelectDlg, CVoicedDialog)
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_OTHER, OnOther)
    ON_MESSAGE(WM_PIN_RECEIVE, OnColorCommunication)
    ON_MESSAGE(WM_PIN_KEY, OnColorPinKey)
    ON_MESSAGE(WM_PIN_CHAR, OnColorPinChar)
    ON_MESSAGE(WM_PIN_DOTS, OnColorPinDots)
    ON_MESSAGE(WM_DESTROY, OnColorDestroy)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CColorSelectDlg::CColorSelectDlg(CWnd* parent) : CVoicedDialog(IDD_COLOR_SELECT, parent) {
    AfxRegisterDialogLayout(IDD_COLOR_SELECT, &kColorSelect);
    m_bBarCharModeOff = true;
    // The colours are radio buttons cycled by Space; none has an access letter.
    for (int i = 0; i < kColors; ++i) m_Controls.push_back({IDC_FIRST_COLOR + i, 0, kRows[i].reading});
}

void CColorSelectDlg::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, IDC_FIRST_COLOR, m_iRadio); }

// Unlike the convention, the input modes are neither saved nor changed.
BOOL CColorSelectDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CDialogServices& s = DialogServices();
    m_pPrevClient = s.SetClient(m_hWnd);
    s.AddClient(m_hWnd);
    m_bOpen = true;
    SetWindowText(m_strTitle.c_str());
    m_iRadio = -1;
    for (int i = 0; i < kColors; ++i) {
        if (kTable[i] == m_crColor) m_iRadio = i;
    }
    if (m_iRadio < 0) m_crOther = m_crColor;
    UpdateData(FALSE);
    GotoDlgCtrl(GetDlgItem(m_iRadio >= 0 ? IDC_FIRST_COLOR + m_iRadio : IDC_OTHER));
    m_pFocus = ::GetFocus();
    m_iFirstVoice = 1;
    SpeakFocus();
    if (m_InputModeBar) m_InputModeBar->SetInputMethod(theApp.m_nInputMode);
    return FALSE;
}

LRESULT CColorSelectDlg::OnColorDestroy(WPARAM, LPARAM) {
    CWnd::OnDestroy();
    if (!m_bOpen) return 0;
    m_bOpen = false;
    DialogServices().RemoveClient(m_hWnd, 0);
    DialogServices().SetClient(m_pPrevClient);
    return 0;
}

void CColorSelectDlg::SpeakFocus() {
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    const int index = ColorIndex(m_hWnd, focus);
    std::string spoken = m_iFirstVoice ? m_strTitleReading : std::string();
    m_iFirstVoice = 0;
    std::string shown;
    if (id == IDOK) shown = "ｵｰｹｰ";
    else if (id == IDCANCEL) shown = "ｷｬﾝｾﾙ";
    else if (id == IDC_OTHER) shown = "ｿﾉﾀ  o";
    if (index >= 0) {
        // The radio button follows the focus.
        if (::SendMessage(focus, BM_GETCHECK, 0, 0) != BST_CHECKED) ::SendMessage(focus, BM_CLICK, 0, 0);
        m_iRadio = index;
        spoken += kRows[index].reading;
        shown = m_strTitleReading + "  " + kRows[index].reading;
    } else {
        spoken += shown;
    }
    if (spoken.empty()) return;
    if (theApp.IsDialogDoVoice(0)) {
        DialogServices().Stop();
        DialogServices().Speak(spoken, 1);
    }
    DialogServices().ShowText(shown, 0, 0, 0);
}

BOOL CColorSelectDlg::PreTranslateMessage(MSG* msg) {
    const UINT key = static_cast<UINT>(msg->wParam);
    const bool shift = Held(VK_SHIFT), ctrl = Held(VK_CONTROL), alt = Held(VK_MENU);
    if (msg->message == WM_KEYDOWN) {
        HWND focus = ::GetFocus();
        const int index = ColorIndex(m_hWnd, focus);
        int to = -1;
        if (index == 0 && (key == VK_LEFT || key == VK_UP)) to = kColors - 1;
        if (index == kColors - 1 && (key == VK_RIGHT || key == VK_DOWN)) to = 0;
        if (to >= 0) {
            SetAccessFocus(IDC_FIRST_COLOR + to);
            return TRUE;
        }
    }
    // There is no character-mode key here: Convert gets the dialog's
    // ordinary handling, and Shift+Ctrl+Space is a Space with modifiers,
    // which moves on to the next colour (white wrapping to black).
    const bool isKey = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP;
    if (isKey && key == VK_SPACE && shift && ctrl && !alt) {
        const int index = ColorIndex(m_hWnd, ::GetFocus());
        if (index < 0) return CDialog::PreTranslateMessage(msg);
        if (msg->message == WM_KEYDOWN) SetAccessFocus(IDC_FIRST_COLOR + (index + 1) % kColors);
        return TRUE;
    }
    if (isKey && key == VK_CONVERT && !shift && !ctrl && !alt) return CDialog::PreTranslateMessage(msg);
    return CVoicedDialog::PreTranslateMessage(msg);
}

// Any other colour, from the colour chooser: one of the sixteen selects its
// radio button, any other becomes the other colour. The display is blank and
// deaf to its keys while the chooser is open.
void CColorSelectDlg::OnOther() {
    UpdateData(TRUE);
    m_bCommonDialog = 1;
    DialogServices().ClearDisplay();
    const COLORREF start = m_iRadio >= 0 && m_iRadio < kColors ? kTable[m_iRadio] : RGB(0, 0, 0);
    COLORREF chosen = start;
    if (ChooseOtherColor(m_hWnd, start, &chosen)) {
        m_iRadio = -1;
        for (int i = 0; i < kColors; ++i) {
            if (kTable[i] == chosen) m_iRadio = i;
        }
        if (m_iRadio < 0) m_crOther = chosen;
        UpdateData(FALSE);
        if (m_iRadio >= 0) GotoDlgCtrl(GetDlgItem(IDC_FIRST_COLOR + m_iRadio));
        m_pFocus = ::GetFocus();
    }
    if (::IsWindow(m_hWnd)) ::SetActiveWindow(m_hWnd);
    m_bCommonDialog = 0;
    SpeakFocus();
}

LRESULT CColorSelectDlg::OnColorCommunication(WPARAM wParam, LPARAM lParam) {
    return m_bCommonDialog ? 0 : OnCommunication(wParam, lParam);
}
LRESULT CColorSelectDlg::OnColorPinKey(WPARAM wParam, LPARAM lParam) {
    return m_bCommonDialog ? 0 : OnPinKey(wParam, lParam);
}
LRESULT CColorSelectDlg::OnColorPinChar(WPARAM wParam, LPARAM lParam) {
    return m_bCommonDialog ? 0 : OnPinChar(wParam, lParam);
}
LRESULT CColorSelectDlg::OnColorPinDots(WPARAM wParam, LPARAM lParam) {
    return m_bCommonDialog ? 0 : OnPinDots(wParam, lParam);
}

void CColorSelectDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    m_crColor = m_iRadio < 0 || m_iRadio >= kColors ? m_crOther : kTable[m_iRadio];
    CDialog::OnOK();
}

RECT CColorSelectDlg::SwatchRect(int index) const {
    RECT r{};
    if (CWnd* swatch = GetDlgItem(IDC_FIRST_SWATCH + index)) {
        swatch->GetWindowRect(&r);
        ScreenToClient(&r);
    }
    return r;
}

void CColorSelectDlg::OnPaint() {
    CPaintDC dc(this);
    for (int i = 0; i < kColors; ++i) {
        const RECT r = SwatchRect(i);
        RECT edge{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
        dc.FillSolidRect(&edge, i == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0));
        dc.FillSolidRect(&r, kTable[i]);
    }
}

void CColorSelectDlg::OnLButtonDown(UINT, CPoint point) {
    for (int i = 0; i < kColors; ++i) {
        const RECT r = SwatchRect(i);
        if (PtInRect(&r, point)) {
            m_iRadio = i;
            UpdateData(FALSE);
            SetAccessFocus(IDC_FIRST_COLOR + i);
            return;
        }
    }
    CDialog::Default();
}
