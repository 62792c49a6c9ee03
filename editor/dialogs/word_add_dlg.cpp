#include "editor/dialogs/word_add_dlg.h"

#include <algorithm>

#include "editor/app/tav_app.h"
#include "editor/dialogs/braille_paint.h"
#include "editor/doc/editor_modes.h"
#include "editor/speech/pin_messages.h"
#include "platform/afx/dc.h"
#include "platform/afx/dialog.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/win/focus.h"
#include "platform/win/win.h"

namespace {

constexpr int IDC_WORD_FIELD = 1012;
constexpr int IDC_REFER = 1042;
constexpr UINT kRoutingKeyA = 0xA5;
constexpr UINT kRoutingKeyB = 0xA7;
// "ﾄｰﾛｸ ﾓｼﾞﾚﾂ  ｢" takes 13 cells; the text starts in the 14th.
constexpr int kLabelCells = 13;

const DialogTemplate kWordAdd = {
    IDD_WORD_ADD,
    "単語登録",
    RECT{0, 0, 420, 110},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_STATIC, IDC_STATIC, "登録文字列(&N):", RECT{10, 10, 200, 26}, 0},
        {WC_STATIC, IDC_WORD_FIELD, "", RECT{12, 32, 406, 48}, WS_TABSTOP | SS_NOTIFY},
        {WC_BUTTON, IDC_REFER, "参照(&R)", RECT{150, 70, 230, 94}, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDOK, "登録(&A)", RECT{240, 70, 320, 94}, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{330, 70, 410, 94}, BS_PUSHBUTTON | WS_TABSTOP},
    },
};

bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
void Beep() { DialogServices().PlayBeep(beep::kError, beep::kWaitEnd); }

void PostKeyTriple(HWND focus, UINT vk, UINT ch) {
    ::PostMessage(focus, WM_KEYDOWN, vk, 1);
    ::PostMessage(focus, WM_CHAR, ch, 1);
    ::PostMessage(focus, WM_KEYUP, vk, 1);
}

}  // namespace

BEGIN_MESSAGE_MAP(CWordAddDlg, CVoicedDialog)
    ON_MESSAGE(WM_DESTROY, OnWordDestroy)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_BN_CLICKED(IDC_REFER, OnRefer)
    ON_MESSAGE(WM_PIN_RECEIVE, OnWordCommunication)
    ON_MESSAGE(WM_PIN_KEY, OnWordPinKey)
    ON_MESSAGE(WM_PIN_DOTS, OnWordPinDots)
END_MESSAGE_MAP()

CWordAddDlg::CWordAddDlg(CWnd* parent) : CVoicedDialog(IDD_WORD_ADD, parent) {
    AfxRegisterDialogLayout(IDD_WORD_ADD, &kWordAdd);
    m_Controls = {{IDC_WORD_FIELD, 'N', ""}, {IDC_REFER, 'R', "ｻﾝｼｮｰ  r"}, {IDOK, 'A', "ﾄｰﾛｸ  a"}};
}

bool CWordAddDlg::FieldFocused() const { return ::GetFocus() == ::GetDlgItem(m_hWnd, IDC_WORD_FIELD); }

// Unlike the other voiced dialogs, this one leaves every input setting as
// the editor has it: the word is typed the way the user types the document.
BOOL CWordAddDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_iCellWidth <= 0) m_iCellWidth = 12;
    if (m_iCellHeight <= 0) m_iCellHeight = 12;
    CDialogServices& s = DialogServices();
    HWND field = ::GetDlgItem(m_hWnd, IDC_WORD_FIELD);
    s.SwitchImeOff(field);
    m_pPrevClient = s.SetClient(m_hWnd);
    s.AddClient(m_hWnd);
    m_bOpen = true;
    CWnd* control = GetDlgItem(IDC_WORD_FIELD);
    control->GetWindowRect(&m_rctField);
    ScreenToClient(&m_rctField);
    control->MoveWindow(m_rctField.left, m_rctField.top, m_rctField.right - m_rctField.left, 0, FALSE);
    m_rctField.bottom = m_rctField.top + m_iCellHeight;
    theApp.m_bDlgQuote = 0;
    theApp.m_nDlgImeState = 0;
    theApp.m_nDlgMaxLen = kLimit;
    m_iCaret = std::clamp(m_iCaret, 0, static_cast<int>(m_strWord.size()));
    RepaintField();
    GotoDlgCtrl(control);
    m_pFocus = field;
    s.Stop();
    s.Speak("ﾄｰﾛｸ ﾓｼﾞﾚﾂﾜ  ", 1);
    SpeakFocus();
    PlaceCaret();
    if (m_InputModeBar) m_InputModeBar->SetInputMethod(theApp.m_nInputMode);
    return FALSE;
}

LRESULT CWordAddDlg::OnWordDestroy(WPARAM, LPARAM) {
    CWnd::OnDestroy();
    if (!m_bOpen) return 0;
    m_bOpen = false;
    CDialogServices& s = DialogServices();
    s.RemoveClient(m_hWnd, 0);
    s.SetClient(m_pPrevClient);
    // Only the main frame's input-method box is brought in step.
    s.SetInputMethod(theApp.m_nInputMode, 1, 0);
    return 0;
}

void CWordAddDlg::OnRefer() {
    m_iRefer = 1;
    CDialog::OnOK();
}

// ---- voicing ------------------------------------------------------------------------

void CWordAddDlg::SpeakGuide() {
    if (FieldFocused()) {
        // The field is always spoken.
        DialogServices().Stop();
        DialogServices().Speak("ﾄｰﾛｸ ﾓｼﾞﾚﾂ  n  " + m_strWord, 1);
        return;
    }
    m_iFirstVoice = 0;
    HWND focus = ::GetFocus();
    if (focus && ::GetDlgCtrlID(focus) == IDOK) {
        // The default button is 登録, not the usual OK.
        if (theApp.IsDialogDoVoice(0)) {
            DialogServices().Stop();
            DialogServices().Speak("ﾄｰﾛｸ  a", 1);
        }
        return;
    }
    CVoicedDialog::SpeakGuide();
}

void CWordAddDlg::SpeakFocus() {
    if (FieldFocused()) {
        const int cursor = kLabelCells + 1 + m_iCaret;
        DialogServices().ShowText("ﾄｰﾛｸ ﾓｼﾞﾚﾂ  ｢" + m_strWord + " ", cursor, cursor, 2);
        return;
    }
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    const char* shown = id == IDC_REFER ? "ｻﾝｼｮｰ  r" : id == IDOK ? "ﾄｰﾛｸ  a" : id == IDCANCEL ? "ｷｬﾝｾﾙ" : nullptr;
    if (shown) DialogServices().ShowText(shown, 0, 0, 0);
}

void CWordAddDlg::OnFocusChanged(HWND from, HWND to) {
    HWND field = ::GetDlgItem(m_hWnd, IDC_WORD_FIELD);
    if (from == field && to != field) {
        ::HideCaret(m_hWnd);
        ::DestroyCaret();
    } else if (to == field && from != field) {
        PlaceCaret();
    }
}

void CWordAddDlg::PlaceCaret() {
    ::CreateCaret(m_hWnd, nullptr, m_iCellWidth, m_iCellHeight);
    ::SetCaretPos(m_rctField.left + (m_iCaret - m_iFirstCell) * m_iCellWidth, m_rctField.top);
    ::ShowCaret(m_hWnd);
}

void CWordAddDlg::RepaintField() {
    // Horizontal scroll: the caret's cell stays inside the field.
    const int w = m_iCellWidth, left = m_rctField.left, right = m_rctField.right;
    if (w * m_iCaret + left >= right - left) {
        m_iFirstCell = std::max(m_iFirstCell, std::max(0, (2 * left + w * m_iCaret - right + 3) / w));
    }
    if (m_iCaret < m_iFirstCell) m_iFirstCell = m_iCaret;
    InvalidateRect(&m_rctField, FALSE);
    if (FieldFocused()) ::SetCaretPos(left + (m_iCaret - m_iFirstCell) * w, m_rctField.top);
}

void CWordAddDlg::OnPaint() {
    CPaintDC dc(this);
    DrawSunkenField(dc, m_rctField);
    const std::string shown = m_iFirstCell < static_cast<int>(m_strWord.size()) ? m_strWord.substr(m_iFirstCell) : "";
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    DrawBrailleText(dc, m_rctField.left, m_rctField.top, shown, 0, -1);
}

void CWordAddDlg::OnLButtonDown(UINT, CPoint point) {
    if (PtInRect(&m_rctField, point)) {
        GotoDlgCtrl(GetDlgItem(IDC_WORD_FIELD));
        return;
    }
    CDialog::Default();
}

// ---- keys ----------------------------------------------------------------------------

int CWordAddDlg::FieldKey(MSG* msg) {
    const UINT key = static_cast<UINT>(msg->wParam);
    theApp.m_nDlgMaxLen = kLimit;
    int result = 0;
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        result = theApp.OnDialogKeyDown(key, msg->lParam, m_strWord, m_iCaret, 1);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        result = theApp.OnDialogKeyUp(key, msg->lParam, m_strWord, m_iCaret, 1);
        break;
    case WM_CHAR:
        result = theApp.OnDialogChar(key, m_strWord, m_iCaret, 1, 0);
        break;
    default:
        return 0;
    }
    m_iCaret = std::clamp(m_iCaret, 0, static_cast<int>(m_strWord.size()));
    if (result & 0xF00) {
        RepaintField();
        SpeakFocus();
    }
    UpdateBar();
    return result;
}

BOOL CWordAddDlg::PreTranslateMessage(MSG* msg) {
    SetDialogLetters(!FieldFocused());
    if (FieldFocused()) {
        const UINT key = static_cast<UINT>(msg->wParam);
        const bool keys = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR;
        const bool sysKeys = msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSKEYUP;
        if (keys && key != VK_RETURN && key != VK_ESCAPE && !(msg->message == WM_CHAR && (key == 13 || key == 27))) {
            m_bAltUp = Held(VK_MENU) ? 0 : 1;
            if (theApp.m_bAppActive) DialogServices().SuppressReader(m_bAltUp);
            if (FieldKey(msg) & 0x0F) return TRUE;
        } else if (sysKeys && key != VK_MENU) {
            if (FieldKey(msg)) return TRUE;
        }
    }
    return CVoicedDialog::PreTranslateMessage(msg);
}

// ---- the display's messages -----------------------------------------------------------

LRESULT CWordAddDlg::OnWordCommunication(WPARAM wParam, LPARAM) {
    DialogServices().OnReceive(static_cast<BYTE>(wParam), FieldFocused() ? kLabelCells + 1 + m_iCaret : 0, 0);
    return 0;
}

LRESULT CWordAddDlg::OnWordPinKey(WPARAM wParam, LPARAM lParam) {
    const UINT key = static_cast<UINT>(wParam);
    if ((key == kRoutingKeyA || key == kRoutingKeyB) && FieldFocused()) {
        const int cell = static_cast<int>(lParam & 0xFF);
        if (cell < kLabelCells || cell - kLabelCells > static_cast<int>(m_strWord.size())) {
            Beep();
            return 0;
        }
        m_iCaret = cell - kLabelCells;
        RepaintField();
        if (m_iCaret >= static_cast<int>(m_strWord.size())) DialogServices().Speak("ｴﾝﾄﾞ", 1);
        else if (m_strWord[m_iCaret] == ' ') DialogServices().PlayBeep(beep::kNotice, beep::kAtOnce);
        else DialogServices().SpeakChar(static_cast<BYTE>(m_strWord[m_iCaret]));
        SpeakFocus();
        return 0;
    }
    return CVoicedDialog::OnPinKey(wParam, lParam);
}

LRESULT CWordAddDlg::OnWordPinDots(WPARAM wParam, LPARAM) {
    if (wParam == 257 || wParam == 258 || !::GetFocus()) return 0;
    SetDialogLetters(!FieldFocused());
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
        theApp.m_nDlgMaxLen = kLimit;
        bool changed = false;
        for (const char* p = r.Text(); *p; ++p) {
            const BYTE c = static_cast<BYTE>(*p);
            if (c == 0x0D) {
                PostKeyTriple(::GetFocus(), VK_RETURN, 13);
            } else if (c != 0x0C && (theApp.OnDialogNomalInput(c, m_strWord, m_iCaret, 1, 1) & 0xF00)) {
                changed = true;
            }
        }
        m_iCaret = std::clamp(m_iCaret, 0, static_cast<int>(m_strWord.size()));
        if (changed) RepaintField();
        SpeakFocus();
    } else if (first == 0x0D) {
        PostKeyTriple(::GetFocus(), VK_RETURN, 13);
    } else if (first == 0x20) {
        PostKeyTriple(::GetFocus(), VK_SPACE, ' ');
    } else if (!(first > 0x20 && AccessLetter(first))) {
        Beep();
    }
    UpdateBar();
    return 0;
}
