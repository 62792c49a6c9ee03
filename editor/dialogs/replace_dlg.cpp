#include "editor/dialogs/replace_dlg.h"

#include "editor/app/tav_app.h"
#include "editor/doc/editor_modes.h"
#include "editor/speech/pin_messages.h"
#include "platform/afx/dc.h"
#include "platform/afx/winapp.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/win/win.h"

namespace {

constexpr int IDC_SEARCH = 1103;
constexpr int IDC_REPLACEMENT = 1104;
constexpr int IDC_CONFIRM = 1008;
constexpr int IDC_BACKWARD = 1003;  // towards the end
constexpr int IDC_FORWARD = 1004;   // towards the start
constexpr int IDC_WHOLE = 1006;

const DialogTemplate kReplaceLayout = {
    IDD_REPLACE,
    "置換",
    RECT{0, 0, 440, 230},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_STATIC, IDC_STATIC, "検索文字列(&N):", RECT{10, 10, 150, 26}, 0},
        {WC_STATIC, IDC_SEARCH, "", RECT{12, 30, 428, 54}, SS_LEFT | WS_TABSTOP | WS_GROUP},
        {WC_STATIC, IDC_STATIC, "置換文字列(&P)", RECT{10, 62, 150, 78}, 0},
        {WC_STATIC, IDC_REPLACEMENT, "", RECT{12, 82, 428, 106}, SS_LEFT | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDC_CONFIRM, "置き換え時に確認(&C)", RECT{10, 114, 250, 132}, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDC_STATIC, "検索方向", RECT{10, 140, 250, 222}, BS_GROUPBOX},
        {WC_BUTTON, IDC_BACKWARD, "後方向(&D)", RECT{20, 158, 130, 176}, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDC_FORWARD, "前方向(&U)", RECT{20, 178, 130, 196}, BS_AUTORADIOBUTTON},
        {WC_BUTTON, IDC_WHOLE, "全文(&A)", RECT{20, 198, 130, 216}, BS_AUTORADIOBUTTON},
        {WC_BUTTON, IDOK, "OK", RECT{270, 150, 350, 174}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{270, 180, 350, 204}, BS_PUSHBUTTON | WS_TABSTOP},
    },
};

bool Voice() { return theApp.IsDialogDoVoice(0) != 0; }
void Beep() { DialogServices().PlayBeep(beep::kError, beep::kWaitEnd); }

void PostKeyTriple(HWND focus, UINT vk, UINT ch) {
    ::PostMessage(focus, WM_KEYDOWN, vk, 1);
    ::PostMessage(focus, WM_CHAR, ch, 1);
    ::PostMessage(focus, WM_KEYUP, vk, 1);
}

bool InRect(const RECT& r, CPoint p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

BEGIN_MESSAGE_MAP(CReplaceDlg, CVoicedDialog)
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_CONFIRM, OnConfirm)
    ON_WM_LBUTTONDOWN()
    ON_WM_DESTROY()
    ON_WM_CREATE()
    ON_MESSAGE(WM_PIN_RECEIVE, OnCommunication)
    ON_MESSAGE(WM_PIN_KEY, OnPinKey)
    ON_MESSAGE(WM_PIN_DOTS, OnPinDots)
END_MESSAGE_MAP()

CReplaceDlg::CReplaceDlg(CWnd* parent) : CVoicedDialog(IDD_REPLACE, parent) {
    AfxRegisterDialogLayout(IDD_REPLACE, &kReplaceLayout);
    m_Fields = {VoicedField{IDC_SEARCH, 'N', 0, 0, 0, -1, nullptr}, VoicedField{IDC_REPLACEMENT, 'P', 0, 0, 0, -1, nullptr}};
    m_Controls = {VoicedControl{IDC_CONFIRM, 'C', ""}, VoicedControl{IDC_BACKWARD, 'D', ""},
                  VoicedControl{IDC_FORWARD, 'U', ""}, VoicedControl{IDC_WHOLE, 'A', ""}};
}

void CReplaceDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Radio(dx, IDC_BACKWARD, m_iDirection);
    DDX_Check(dx, IDC_CONFIRM, m_bConfirm);
}

// The bar keeps both of its lists: they follow the input method as in the editor.
int CReplaceDlg::OnCreate(CREATESTRUCT* cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    m_InputModeBar = DialogServices().MakeModeBar();
    if (m_InputModeBar && !m_InputModeBar->Create(this)) {
        m_InputModeBar.reset();
        return -1;
    }
    return 0;
}

BOOL CReplaceDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CDialogServices& s = DialogServices();
    s.SwitchImeOff(::GetDlgItem(m_hWnd, IDC_SEARCH));
    s.SwitchImeOff(::GetDlgItem(m_hWnd, IDC_REPLACEMENT));
    m_pPrevClient = s.SetClient(m_hWnd);
    s.AddClient(m_hWnd);
    // The fields are drawn by the dialog; their controls keep their places
    // in the tab order and take the focus, with no height of their own.
    for (auto [id, rect] : {std::pair{IDC_REPLACEMENT, &m_rctReplace}, std::pair{IDC_SEARCH, &m_rctFind}}) {
        CWnd* control = GetDlgItem(id);
        control->GetWindowRect(rect);
        ScreenToClient(rect);
        control->MoveWindow(rect->left, rect->top, rect->right - rect->left, 0);
        rect->bottom = rect->top + m_iCellHeight;
    }
    RepaintFields();
    theApp.m_bDlgQuote = 0;
    theApp.m_nDlgMaxLen = 32;
    CWnd* search = GetDlgItem(IDC_SEARCH);
    GotoDlgCtrl(search);
    m_pFocus = search->m_hWnd;
    s.Speak("ﾁｶﾝ  ｹﾝｻｸ ﾓｼﾞﾚﾂﾜ  ", 1);
    SpeakFocus();
    ShowCaretAt(0);
    return FALSE;
}

void CReplaceDlg::OnDestroy() {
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
    s.SetInputMethod(-2, 1, 1);
}

int CReplaceDlg::FocusedFieldIndex() const {
    HWND focus = ::GetFocus();
    if (!focus) return -1;
    if (focus == ::GetDlgItem(m_hWnd, IDC_SEARCH)) return 0;
    if (focus == ::GetDlgItem(m_hWnd, IDC_REPLACEMENT)) return 1;
    return -1;
}

BrailleField CReplaceDlg::Field(int index) {
    if (index == 0) return BrailleField{&m_strFind, &m_iFindCaret, &m_iFindFirstCell, m_rctFind};
    return BrailleField{&m_strReplace, &m_iReplaceCaret, &m_iReplaceFirstCell, m_rctReplace};
}

void CReplaceDlg::RepaintFields() {
    RECT both{m_rctFind.left, m_rctFind.top, m_rctFind.right, m_rctReplace.bottom};
    InvalidateRect(&both, TRUE);
    UpdateWindow();
}

void CReplaceDlg::ShowCaretAt(int index) {
    if (!m_bCaret) {
        ::CreateCaret(m_hWnd, nullptr, m_iCellWidth, m_iCellHeight);
        m_bCaret = true;
    }
    const BrailleField f = Field(index);
    ::SetCaretPos(f.rect.left + (*f.caret - *f.firstCell) * m_iCellWidth, f.rect.top);
    ::ShowCaret(m_hWnd);
}

void CReplaceDlg::OnPaint() {
    CPaintDC dc(this);
    DrawFieldFrame(dc, m_rctFind);
    DrawFieldFrame(dc, m_rctReplace);
    BrailleField find = Field(0), replace = Field(1);
    const int findX = DrawBrailleField(dc, find, m_iCellWidth, 0, -1);
    const int replaceX = DrawBrailleField(dc, replace, m_iCellWidth, 1, 0);
    const int index = FocusedFieldIndex();
    if (index >= 0 && m_bCaret) ::SetCaretPos(index == 0 ? findX : replaceX, index == 0 ? m_rctFind.top : m_rctReplace.top);
}

void CReplaceDlg::OnLButtonDown(UINT flags, CPoint point) {
    if (InRect(m_rctFind, point)) GotoDlgCtrl(GetDlgItem(IDC_SEARCH));
    else if (InRect(m_rctReplace, point)) GotoDlgCtrl(GetDlgItem(IDC_REPLACEMENT));
    else CWnd::OnLButtonDown(flags, point);
}

void CReplaceDlg::OnConfirm() {
    UpdateData(TRUE);
    if (Voice()) DialogServices().Speak(m_bConfirm ? "ﾁｪｯｸ" : "ﾁｪｯｸﾅｼ", 1);
    SpeakFocus();
}

void CReplaceDlg::OnOK() {
    UpdateData(TRUE);
    if (!m_strFind.empty()) {
        CDialog::OnOK();
        return;
    }
    theApp.SetMessageBoxTextStr(Voice() ? "ｹﾝｻｸ ﾓｼﾞﾚﾂｶﾞ ﾐﾆｭｰﾘｮｸﾃﾞｽ" : "", "ｹﾝｻｸ ﾓｼﾞﾚﾂｶﾞ ﾐﾆｭｰﾘｮｸﾃﾞｽ");
    CWnd* main = AfxGetMainWnd();
    ::MessageBox(main ? main->m_hWnd : m_hWnd, "検索文字列が未入力です。", "入力エラー", MB_OK | MB_ICONERROR);
    theApp.ClearMessageBoxText();
    if (!::IsWindow(m_hWnd)) return;
    GotoDlgCtrl(GetDlgItem(IDC_SEARCH));
    SpeakFocus();
}

// ---- voicing ------------------------------------------------------------------

std::string CReplaceDlg::Prefix(int index) const {
    static const char* const kWords[3] = {"ｱﾄ", "ﾏｴ", "ｾﾞﾝﾌﾞﾝ"};
    const char* word = kWords[m_iDirection >= 0 && m_iDirection <= 2 ? m_iDirection : 0];
    return std::string(word) + (index == 0 ? "ﾎｰｺｰ ｹﾝｻｸ  ｢" : "ﾎｰｺｰ ﾁｶﾝ  ｢");
}

void CReplaceDlg::SpeakGuide() {
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    std::string text;
    bool always = false;
    switch (id) {
    case IDC_SEARCH:
        text = "ｹﾝｻｸ ﾓｼﾞﾚﾂ  n " + m_strFind;
        always = true;
        break;
    case IDC_REPLACEMENT:
        text = "ﾁｶﾝ ﾓｼﾞﾚﾂ  p " + m_strReplace;
        always = true;
        break;
    case IDC_CONFIRM:
        UpdateData(TRUE);
        text = m_bConfirm ? "ｵｷｶｴｼﾞﾆ ｶｸﾆﾝ  c  ﾁｪｯｸ" : "ｵｷｶｴｼﾞﾆ ｶｸﾆﾝ  c  ﾁｪｯｸﾅｼ";
        break;
    case IDC_BACKWARD: text = "ｱﾄﾎｰｺｰ  d"; break;
    case IDC_FORWARD: text = "ﾏｴﾎｰｺｰ  u"; break;
    case IDC_WHOLE: text = "ｾﾞﾝﾌﾞﾝ  a"; break;
    case IDOK: text = "ｵｰｹｰ"; break;
    case IDCANCEL: text = "ｷｬﾝｾﾙ"; break;
    default: return;
    }
    if (m_bRadioEntered) text = "ｹﾝｻｸ ﾎｰｺｰ  " + text;
    m_bRadioEntered = false;
    if (always || Voice()) DialogServices().Speak(text, 1);
}

void CReplaceDlg::SpeakFocus() {
    UpdateData(TRUE);
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    CDialogServices& s = DialogServices();
    const int index = FocusedFieldIndex();
    if (index >= 0) {
        const std::string prefix = Prefix(index);
        const BrailleField f = Field(index);
        s.ShowText(prefix + *f.text + " ", static_cast<int>(prefix.size()) + *f.caret + 1, 0, 2);
        return;
    }
    switch (id) {
    case IDC_CONFIRM: s.ShowText(m_bConfirm ? "ｵｷｶｴｼﾞﾆ ｶｸﾆﾝ  c ﾁｪｯｸ" : "ｵｷｶｴｼﾞﾆ ｶｸﾆﾝ  c", 0, 1, 0); break;
    case IDC_BACKWARD: s.ShowText("ｱﾄﾎｰｺｰ  d", 0, 1, 0); break;
    case IDC_FORWARD: s.ShowText("ﾏｴﾎｰｺｰ  u", 0, 1, 0); break;
    case IDC_WHOLE: s.ShowText("ｾﾞﾝﾌﾞﾝ  a", 0, 1, 0); break;
    case IDOK: s.ShowText("ｵｰｹｰ", 0, 1, 0); break;
    case IDCANCEL: s.ShowText("ｷｬﾝｾﾙ", 0, 1, 0); break;
    default: break;
    }
}

void CReplaceDlg::OnFocusChanged(HWND from, HWND to) {
    auto radio = [this](HWND h) {
        const int id = h ? ::GetDlgCtrlID(h) : 0;
        return ::IsChild(m_hWnd, h) && (id == IDC_BACKWARD || id == IDC_FORWARD || id == IDC_WHOLE);
    };
    m_bRadioEntered = radio(to) && !radio(from);
    const HWND search = ::GetDlgItem(m_hWnd, IDC_SEARCH), replacement = ::GetDlgItem(m_hWnd, IDC_REPLACEMENT);
    // An open quotation belongs to the field it was typed in.
    if (from == search) m_iFindQuote = theApp.m_bDlgQuote;
    else if (from == replacement) m_iReplaceQuote = theApp.m_bDlgQuote;
    if (to == search || to == replacement) {
        theApp.m_bDlgQuote = to == search ? m_iFindQuote : m_iReplaceQuote;
        ShowCaretAt(to == search ? 0 : 1);
    } else if (m_bCaret) {
        ::HideCaret(m_hWnd);
        ::DestroyCaret();
        m_bCaret = false;
    }
}

// ---- keys ----------------------------------------------------------------------------

void CReplaceDlg::OnEveryMessage() { SetDialogLetters(FocusedFieldIndex() < 0); }

void CReplaceDlg::UpdateBarNow() {
    if (!m_InputModeBar) return;
    m_InputModeBar->SetInputMethod(theApp.m_nInputMode);
    m_InputModeBar->SetCharMode(CurrentCharMode());
    m_InputModeBar->SetInputChars(theApp.m_nInputCharMode);
}

BOOL CReplaceDlg::PreTranslateMessage(MSG* msg) {
    OnEveryMessage();
    const UINT key = static_cast<UINT>(msg->wParam);
    HWND focus = ::GetFocus();
    const int id = focus && ::IsChild(m_hWnd, focus) ? ::GetDlgCtrlID(focus) : 0;
    const bool keyMessage = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR;
    // Enter moves on through the dialog; only Enter in the replacement field
    // or on OK confirms it.
    if (keyMessage && key == VK_RETURN && id && id != IDOK && id != IDCANCEL && id != IDC_REPLACEMENT) {
        if (msg->message == WM_KEYDOWN) keybd_event(VK_TAB, 0x0F, 0, 0);
        else if (msg->message == WM_KEYUP) keybd_event(VK_TAB, 0x0F, KEYEVENTF_KEYUP, 0);
        return TRUE;
    }
    const int index = FocusedFieldIndex();
    if (index >= 0) {
        int result = 0;
        if (index == 0 && key == VK_DOWN && !m_strPrevFind.empty() &&
            (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP)) {
            if (msg->message == WM_KEYDOWN) {
                m_strFind = m_strPrevFind;
                if (Voice()) DialogServices().Speak(m_strFind, 1);
                m_iFindCaret = 0;
                m_iFindFirstCell = 0;
                result = 257;
            } else {
                result = 1;
            }
        } else {
            BrailleField field = Field(index);
            result = BrailleFieldKey(*msg, field);
        }
        if (result & 0xF00) {
            RepaintFields();
            SpeakFocus();
            ShowCaretAt(index);
        }
        if (result & 0xF0F) UpdateBarNow();
        if (result & 0x0F) return TRUE;
    }
    return CVoicedDialog::PreTranslateMessage(msg);
}

// ---- the display's messages -----------------------------------------------------------

LRESULT CReplaceDlg::OnCommunication(WPARAM wParam, LPARAM) {
    UpdateData(TRUE);
    const int index = FocusedFieldIndex();
    const int at = index >= 0 ? static_cast<int>(Prefix(index).size()) + *Field(index).caret + 1 : 0;
    DialogServices().OnReceive(static_cast<BYTE>(wParam), at, 0);
    return 0;
}

LRESULT CReplaceDlg::OnPinKey(WPARAM wParam, LPARAM lParam) {
    const UINT key = static_cast<UINT>(wParam);
    if (key != 0xA5 && key != 0xA7) return CVoicedDialog::OnPinKey(wParam, lParam);
    const int index = FocusedFieldIndex();
    if (index < 0) {
        Beep();
        return 0;
    }
    UpdateData(TRUE);
    BrailleField f = Field(index);
    const int cell = static_cast<int>(lParam & 0xFF);
    const int p = static_cast<int>(Prefix(index).size());
    if (cell < p || cell - p > static_cast<int>(f.text->size())) {
        Beep();
        return 0;
    }
    *f.caret = cell - p;
    RepaintFields();
    const std::string& text = *f.text;
    if (*f.caret >= static_cast<int>(text.size())) {
        if (Voice()) DialogServices().Speak("ｴﾝﾄﾞ", 1);
    } else if (text[*f.caret] == ' ') {
        DialogServices().PlayBeep(beep::kNotice, beep::kAtOnce);
    } else if (Voice()) {
        DialogServices().SpeakChar(static_cast<BYTE>(text[*f.caret]));
    }
    SpeakFocus();
    ShowCaretAt(index);
    return 0;
}

void CReplaceDlg::TypeText(int index, const std::string& chars) {
    BrailleField f = Field(index);
    bool changed = false;
    for (char ch : chars) {
        const BYTE c = static_cast<BYTE>(ch);
        if (c == 13) {
            PostKeyTriple(::GetFocus(), VK_RETURN, 13);
        } else if (c != 12 && (theApp.OnDialogNomalInput(c, *f.text, *f.caret, 1, 1) & 0xF00)) {
            RepaintFields();
            changed = true;
        }
    }
    if (changed) {
        SpeakFocus();
        ShowCaretAt(index);
    }
}

LRESULT CReplaceDlg::OnPinDots(WPARAM wParam, LPARAM) {
    if (!::GetFocus() || wParam == 257 || wParam == 258) return 0;
    TenjiKeyResult r;
    theApp.m_Tenji.ChordToText(static_cast<unsigned>(wParam), &r);
    const BYTE first = r.data[0];
    std::string none;
    const int index = FocusedFieldIndex();
    if (first == 0) {
    } else if (first == 1) {
        theApp.OnDialogTenjiKeyCommand(r.Code(), none, nullptr, 0);
    } else if (first == 3 || first == 4) {
        Beep();
    } else if (index >= 0) {
        TypeText(index, r.Text());
    } else if (first == 13) {
        PostKeyTriple(::GetFocus(), VK_RETURN, 13);
    } else if (first == 0x20) {
        PostKeyTriple(::GetFocus(), VK_SPACE, ' ');
    } else if (first < 0x20 || !AccessLetter(first)) {
        Beep();
    }
    UpdateBarNow();
    return 0;
}
