#include "editor/dialogs/find_string_dlg.h"

#include "editor/app/tav_app.h"
#include "editor/doc/editor_modes.h"
#include "editor/speech/pin_messages.h"
#include "platform/afx/dc.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/win/win.h"

namespace {

constexpr int IDC_FIND_LABEL = 1146;
constexpr int IDC_FIND_FIELD = 1103;
constexpr int IDC_FIND_GROUP = 1145;
constexpr int IDC_BACKWARD = 1003;  // towards the end
constexpr int IDC_FORWARD = 1004;   // towards the start

const DialogTemplate kFindLayout = {
    IDD_FIND_STRING,
    "検索",
    RECT{0, 0, 440, 140},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_STATIC, IDC_FIND_LABEL, "検索文字列(&N):", RECT{10, 10, 150, 26}, 0},
        {WC_STATIC, IDC_FIND_FIELD, "", RECT{12, 30, 428, 54}, SS_LEFT | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDC_FIND_GROUP, "検索方向", RECT{10, 64, 250, 126}, BS_GROUPBOX},
        {WC_BUTTON, IDC_BACKWARD, "後方向(&D)", RECT{20, 82, 130, 100}, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDC_FORWARD, "前方向(&U)", RECT{20, 102, 130, 120}, BS_AUTORADIOBUTTON},
        {WC_BUTTON, IDOK, "OK", RECT{270, 70, 350, 94}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{270, 100, 350, 124}, BS_PUSHBUTTON | WS_TABSTOP},
    },
};

bool Voice() { return theApp.IsDialogDoVoice(0) != 0; }
void Beep() { DialogServices().PlayBeep(beep::kError, beep::kWaitEnd); }

void PostKeyTriple(HWND focus, UINT vk, UINT ch) {
    ::PostMessage(focus, WM_KEYDOWN, vk, 1);
    ::PostMessage(focus, WM_CHAR, ch, 1);
    ::PostMessage(focus, WM_KEYUP, vk, 1);
}

}  // namespace

BEGIN_MESSAGE_MAP(CFindStringDlg, CVoicedDialog)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_DESTROY()
    ON_WM_CREATE()
    ON_MESSAGE(WM_PIN_RECEIVE, OnCommunication)
    ON_MESSAGE(WM_PIN_KEY, OnPinKey)
    ON_MESSAGE(WM_PIN_DOTS, OnPinDots)
END_MESSAGE_MAP()

CFindStringDlg::CFindStringDlg(CWnd* parent) : CVoicedDialog(IDD_FIND_STRING, parent) {
    AfxRegisterDialogLayout(IDD_FIND_STRING, &kFindLayout);
}

void CFindStringDlg::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, IDC_BACKWARD, m_iDirection); }

// The bar keeps both of its lists: they follow the input method as in the editor.
int CFindStringDlg::OnCreate(CREATESTRUCT* cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    m_InputModeBar = DialogServices().MakeModeBar();
    if (m_InputModeBar && !m_InputModeBar->Create(this)) {
        m_InputModeBar.reset();
        return -1;
    }
    return 0;
}

BOOL CFindStringDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CDialogServices& s = DialogServices();
    s.SwitchImeOff(::GetDlgItem(m_hWnd, IDC_FIND_FIELD));
    m_pPrevClient = s.SetClient(m_hWnd);
    s.AddClient(m_hWnd);
    if (m_iMode != 1) m_iMode = 0;
    m_Fields = {VoicedField{IDC_FIND_FIELD, 'N', 0, 0, 0, -1, nullptr}};
    if (m_iMode == 1) {
        SetWindowText("文書名設定");
        SetDlgItemText(IDC_FIND_LABEL, "文書名(&N)");
        for (int id : {IDC_FIND_GROUP, IDC_BACKWARD, IDC_FORWARD}) GetDlgItem(id)->ShowWindow(SW_HIDE);
    } else {
        m_Controls = {VoicedControl{IDC_BACKWARD, 'D', ""}, VoicedControl{IDC_FORWARD, 'U', ""}};
    }
    // The field is drawn by the dialog; the control keeps its place in the
    // tab order and takes the focus, with no height of its own.
    CWnd* control = GetDlgItem(IDC_FIND_FIELD);
    control->GetWindowRect(&m_rctField);
    ScreenToClient(&m_rctField);
    control->MoveWindow(m_rctField.left, m_rctField.top, m_rctField.right - m_rctField.left, 0);
    m_rctField.bottom = m_rctField.top + m_iCellHeight;
    // A preset name longer than the field allows ends before the character
    // that would not fit whole.
    const std::size_t limit = m_iMode == 1 ? 63 : 31;
    if (m_strFind.size() > limit) {
        std::size_t cut = 0;
        for (std::size_t i = 0; i < limit;) {
            const std::size_t next = i + (CTavApp::IsLeadByte(static_cast<BYTE>(m_strFind[i])) ? 2 : 1);
            if (next > limit) break;
            cut = i = next;
        }
        m_strFind.resize(cut);
    }
    m_iCaret = 0;
    m_iFirstCell = 0;
    RepaintField();
    theApp.m_bDlgQuote = 0;
    theApp.m_nDlgMaxLen = m_iMode == 1 ? 64 : 32;
    GotoDlgCtrl(control);
    m_pFocus = control->m_hWnd;
    s.Stop();
    s.Speak((m_iMode == 1 ? "ﾌﾞﾝｼｮﾒｲﾜ  " : "ｹﾝｻｸ ﾓｼﾞﾚﾂﾜ  ") + m_strFind, 1);
    SpeakFocus();
    ShowCaretAtField();
    return FALSE;
}

void CFindStringDlg::OnDestroy() {
    CWnd::OnDestroy();
    if (m_bCaret) {
        ::DestroyCaret();
        m_bCaret = false;
    }
    theApp.m_bDlgQuote = 0;
    CDialogServices& s = DialogServices();
    s.RemoveClient(m_hWnd, 0);
    s.SetClient(m_pPrevClient);
    SetDialogLetters(false);
    // Nothing was switched: the main frame's boxes only show what is in force.
    s.SetInputMethod(-2, 1, 1);
}

bool CFindStringDlg::FieldFocused() const { return ::GetFocus() == ::GetDlgItem(m_hWnd, IDC_FIND_FIELD); }

BrailleField CFindStringDlg::Field() { return BrailleField{&m_strFind, &m_iCaret, &m_iFirstCell, m_rctField}; }

void CFindStringDlg::RepaintField() {
    InvalidateRect(&m_rctField, TRUE);
    UpdateWindow();
}

void CFindStringDlg::ShowCaretAtField() {
    if (!m_bCaret) {
        ::CreateCaret(m_hWnd, nullptr, m_iCellWidth, m_iCellHeight);
        m_bCaret = true;
    }
    ::SetCaretPos(m_rctField.left + (m_iCaret - m_iFirstCell) * m_iCellWidth, m_rctField.top);
    ::ShowCaret(m_hWnd);
}

void CFindStringDlg::OnPaint() {
    CPaintDC dc(this);
    DrawFieldFrame(dc, m_rctField);
    BrailleField field = Field();
    const int x = DrawBrailleField(dc, field, m_iCellWidth, 0, -1);
    if (FieldFocused() && m_bCaret) ::SetCaretPos(x, m_rctField.top);
}

void CFindStringDlg::OnLButtonDown(UINT flags, CPoint point) {
    if (point.x >= m_rctField.left && point.x < m_rctField.right && point.y >= m_rctField.top &&
        point.y < m_rctField.bottom) {
        GotoDlgCtrl(GetDlgItem(IDC_FIND_FIELD));
        return;
    }
    CWnd::OnLButtonDown(flags, point);
}

// ---- voicing ------------------------------------------------------------------

std::string CFindStringDlg::Prefix() const {
    if (m_iMode == 1) return "ﾌﾞﾝｼｮﾒｲ  ｢";
    return std::string(m_iDirection == 1 ? "ﾏｴ" : "ｱﾄ") + "ﾎｰｺｰ ｹﾝｻｸ  ｢";
}

void CFindStringDlg::SpeakGuide() {
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    std::string text;
    bool always = false;
    switch (id) {
    case IDC_FIND_FIELD:
        text = (m_iMode == 1 ? "ﾌﾞﾝｼｮﾒｲ  n " : "ﾓｼﾞﾚﾂ  n ") + m_strFind;
        always = true;
        break;
    case IDC_BACKWARD: text = "ｱﾄﾎｰｺｰ  d"; break;
    case IDC_FORWARD: text = "ﾏｴﾎｰｺｰ  u"; break;
    case IDOK: text = "ｵｰｹｰ"; break;
    case IDCANCEL: text = "ｷｬﾝｾﾙ"; break;
    default: return;
    }
    if (m_bRadioEntered) text = "ｹﾝｻｸ ﾎｰｺｰ  " + text;
    m_bRadioEntered = false;
    if (always || Voice()) DialogServices().Speak(text, 1);
}

void CFindStringDlg::SpeakFocus() {
    UpdateData(TRUE);
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    CDialogServices& s = DialogServices();
    switch (id) {
    case IDC_FIND_FIELD: {
        const std::string prefix = Prefix();
        s.ShowText(prefix + m_strFind + " ", static_cast<int>(prefix.size()) + m_iCaret + 1, 0, 2);
        break;
    }
    case IDC_BACKWARD: s.ShowText("ｱﾄﾎｰｺｰ  d", 0, 1, 0); break;
    case IDC_FORWARD: s.ShowText("ﾏｴﾎｰｺｰ  u", 0, 1, 0); break;
    case IDOK: s.ShowText("ｵｰｹｰ", 0, 1, 0); break;
    case IDCANCEL: s.ShowText("ｷｬﾝｾﾙ", 0, 1, 0); break;
    default: break;
    }
}

void CFindStringDlg::OnFocusChanged(HWND from, HWND to) {
    auto radio = [this](HWND h) {
        const int id = h ? ::GetDlgCtrlID(h) : 0;
        return ::IsChild(m_hWnd, h) && (id == IDC_BACKWARD || id == IDC_FORWARD);
    };
    m_bRadioEntered = radio(to) && !radio(from);
    if (to == ::GetDlgItem(m_hWnd, IDC_FIND_FIELD)) {
        ShowCaretAtField();
    } else if (m_bCaret) {
        ::HideCaret(m_hWnd);
        ::DestroyCaret();
        m_bCaret = false;
    }
}

// ---- keys ----------------------------------------------------------------------------

void CFindStringDlg::OnEveryMessage() { SetDialogLetters(!FieldFocused()); }

BOOL CFindStringDlg::PreTranslateMessage(MSG* msg) {
    OnEveryMessage();
    const UINT key = static_cast<UINT>(msg->wParam);
    if (FieldFocused()) {
        int result = 0;
        if (m_iMode == 0 && key == VK_DOWN && !m_strPrevFind.empty() &&
            (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP)) {
            if (msg->message == WM_KEYDOWN) {
                // Recall of the previous search string.
                m_strFind = m_strPrevFind;
                if (Voice()) DialogServices().Speak(m_strFind, 1);
                m_iCaret = 0;
                m_iFirstCell = 0;
                result = 257;
            } else {
                result = 1;
            }
        } else {
            BrailleField field = Field();
            result = BrailleFieldKey(*msg, field);
        }
        if (result & 0xF00) {
            RepaintField();
            SpeakFocus();
        }
        if (m_InputModeBar && (result & 0xF0F)) {
            m_InputModeBar->SetInputMethod(theApp.m_nInputMode);
            m_InputModeBar->SetCharMode(CurrentCharMode());
            m_InputModeBar->SetInputChars(theApp.m_nInputCharMode);
        }
        if (result & 0x0F) return TRUE;
    }
    // Outside the field: the convention's keys, with the letters of the
    // controls shown in this mode.
    return CVoicedDialog::PreTranslateMessage(msg);
}

// ---- the display's messages -----------------------------------------------------------

LRESULT CFindStringDlg::OnCommunication(WPARAM wParam, LPARAM) {
    const int at = FieldFocused() ? m_iCaret + static_cast<int>(Prefix().size()) + 1 : 0;
    DialogServices().OnReceive(static_cast<BYTE>(wParam), at, 0);
    return 0;
}

LRESULT CFindStringDlg::OnPinKey(WPARAM wParam, LPARAM lParam) {
    const UINT key = static_cast<UINT>(wParam);
    if (key != 0xA5 && key != 0xA7) return CVoicedDialog::OnPinKey(wParam, lParam);
    const int cell = static_cast<int>(lParam & 0xFF);
    const int p = static_cast<int>(Prefix().size());
    if (!FieldFocused() || cell < p || cell - p > static_cast<int>(m_strFind.size())) {
        Beep();
        return 0;
    }
    m_iCaret = cell - p;
    RepaintField();
    if (m_iCaret >= static_cast<int>(m_strFind.size())) {
        if (Voice()) DialogServices().Speak("ｴﾝﾄﾞ", 1);
    } else if (m_strFind[m_iCaret] == ' ') {
        DialogServices().PlayBeep(beep::kNotice, beep::kAtOnce);
    } else if (Voice()) {
        DialogServices().SpeakChar(static_cast<BYTE>(m_strFind[m_iCaret]));
    }
    SpeakFocus();
    ShowCaretAtField();
    return 0;
}

void CFindStringDlg::TypeText(const std::string& chars) {
    bool changed = false;
    for (char ch : chars) {
        const BYTE c = static_cast<BYTE>(ch);
        if (c == 13) {
            PostKeyTriple(::GetFocus(), VK_RETURN, 13);
        } else if (c != 12 && (theApp.OnDialogNomalInput(c, m_strFind, m_iCaret, 1, 1) & 0xF00)) {
            RepaintField();
            changed = true;
        }
    }
    if (changed) {
        SpeakFocus();
        ShowCaretAtField();
    }
}

LRESULT CFindStringDlg::OnPinDots(WPARAM wParam, LPARAM) {
    if (!::GetFocus() || wParam == 257 || wParam == 258) return 0;
    TenjiKeyResult r;
    theApp.m_Tenji.ChordToText(static_cast<unsigned>(wParam), &r);
    const BYTE first = r.data[0];
    std::string none;
    if (first == 0) {
    } else if (first == 1) {
        theApp.OnDialogTenjiKeyCommand(r.Code(), none, nullptr, 0);
    } else if (first == 3 || first == 4) {
        Beep();
    } else if (FieldFocused()) {
        TypeText(r.Text());
    } else if (first == 13) {
        PostKeyTriple(::GetFocus(), VK_RETURN, 13);
    } else if (first == 0x20) {
        PostKeyTriple(::GetFocus(), VK_SPACE, ' ');
    } else if (first < 0x20 || !AccessLetter(first)) {
        Beep();
    }
    if (m_InputModeBar) {
        m_InputModeBar->SetInputMethod(theApp.m_nInputMode);
        m_InputModeBar->SetCharMode(CurrentCharMode());
        m_InputModeBar->SetInputChars(theApp.m_nInputCharMode);
    }
    return 0;
}
