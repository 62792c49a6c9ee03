/*
 * Asks for a single indent count, holding it as text during editing and turning it into a number
 * on OK. SetUpDialog fills both strings from m_iMaxIndent and m_iIndent and describes the one
 * editable field; the field overrides then supply what is spoken, shown and stored for it. Keys
 * that arrive while the field lacks the focus take their own path through PreTranslateMessage. The
 * caller sets the two public numbers beforehand and reads m_iIndent back after IDOK.
 */
#include "editor/dialogs/indent_dlg.h"

#include <cstdio>
#include <cstdlib>

#include "editor/app/tav_app.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/win/win.h"

namespace {

constexpr int IDC_INDENT = 1026;
constexpr int IDC_INDENT_RANGE = 1006;
constexpr int kIndentOffset = 12;  // cell of the count on the display

const DialogTemplate kIndentLayout = {
    IDD_INDENT,
    "インデント設定",
    RECT{0, 0, 280, 90},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_EDIT, IDC_INDENT, "", RECT{10, 10, 90, 28}, WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL | WS_BORDER | ES_NUMBER},
        {WC_STATIC, IDC_INDENT_RANGE, "", RECT{100, 12, 270, 28}, 0},
        {WC_BUTTON, IDOK, "OK", RECT{110, 54, 180, 78}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{190, 54, 270, 78}, BS_PUSHBUTTON | WS_TABSTOP},
    },
};

bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

// Zero may stand only as the whole text: "10" passes, "05" fails on its first character. Empty
// text passes as well, and OnOK reads it as 0.
bool IsCountText(const std::string& text) {
    if (text.empty() || text == "0") return true;
    if (text[0] < '1' || text[0] > '9') return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

CIndentDlg::CIndentDlg(CWnd* parent) : CVoicedDialog(IDD_INDENT, parent) {
    AfxRegisterDialogLayout(IDD_INDENT, &kIndentLayout);
    m_bFieldDialog = true;
    m_bClearQuoteAlways = true;
    m_bSelectFirstField = false;
    m_iFirstCharMode = char_mode::kNumbers;
}

void CIndentDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_INDENT_RANGE, m_strRange);
    DDV_MaxChars(dx, m_strRange, 64);
    DDX_Text(dx, IDC_INDENT, m_strIndent);
    DDV_MaxChars(dx, m_strIndent, 6);
}

void CIndentDlg::SetUpDialog() {
    m_Fields = {VoicedField{IDC_INDENT, 0, kIndentOffset, kIndentOffset, 6, char_mode::kNumbers, IsCountText}};
    char buf[64];
    std::snprintf(buf, sizeof buf, "文字単位 0 ～ %d", m_iMaxIndent);
    m_strRange = buf;
    m_strIndent = std::to_string(m_iIndent);
    UpdateData(FALSE);
}

CWnd* CIndentDlg::FirstFocus() { return GetDlgItem(IDC_INDENT); }

// Outside the field the keys are the dialog's own: no braille letters, no
// mode keys, and characters reach the buttons.
BOOL CIndentDlg::PreTranslateMessage(MSG* msg) {
    const bool keyMessage = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR;
    if (!keyMessage || FocusedField()) return CVoicedDialog::PreTranslateMessage(msg);
    m_bAltUp = Held(VK_MENU) ? 0 : 1;
    if (theApp.m_bAppActive) DialogServices().SuppressReader(m_bAltUp);
    theApp.m_bDlgQuote = 0;
    m_bQuiet = 0;
    HWND focus = ::GetFocus();
    if (focus && focus != m_pFocus && ::IsChild(m_hWnd, focus)) {
        // The old window has to be passed before m_pFocus is overwritten. Keeping m_pFocus current
        // on the buttons lets a later return to the field count as coming from outside.
        OnFocusChanged(m_pFocus, focus);
        m_pFocus = focus;
        VoiceFocus();
    }
    // An IME key is swallowed in all its messages; its key-down alone is replaced by one
    // VK_CONVERT posted to the dialog.
    if (theApp.IsImeProcessKey(msg)) {
        if (msg->message == WM_KEYDOWN) ::PostMessage(m_hWnd, WM_KEYDOWN, VK_CONVERT, msg->lParam);
        return TRUE;
    }
    // Calls CDialog directly, which skips the field handling of CVoicedDialog.
    return CDialog::PreTranslateMessage(msg);
}

void CIndentDlg::OnFocusChanged(HWND from, HWND to) {
    // Coming back to the field speaks the range again before the value.
    if (FieldOf(to) && !FieldOf(from)) m_iFirstVoice = 1;
}

std::string CIndentDlg::FieldGuide(const VoicedField&, const std::string& value) {
    std::string text;
    // With a maximum of 46 and a value of 4, the first announcement holds "0ｶﾗ 46" before the
    // value; later ones give the value alone.
    if (m_iFirstVoice == 1) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "ﾓｼﾞﾀﾝｲ  0ｶﾗ %d  ", m_iMaxIndent);
        text = buf;
    }
    return text + "ｹﾞﾝｻﾞｲﾁ " + value;
}

std::string CIndentDlg::FieldDisplay(const VoicedField&, const std::string& value) {
    return "ｲﾝﾃﾞﾝﾄｽｰ  ｢" + value + " ";
}

void CIndentDlg::StoreField(const VoicedField& field, const std::string& text) {
    m_strIndent = text;
    CVoicedDialog::StoreField(field, text);
}

void CIndentDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // The exchange limits the text to 6 characters, so the largest count, 999999, fits an int. The
    // member is overwritten before the range check: 50 against a maximum of 46 is refused with the
    // dialog still open, and m_iIndent stays 50 until the next OK.
    m_iIndent = std::atoi(m_strIndent.c_str());
    if (m_iIndent >= 0 && m_iIndent <= m_iMaxIndent) {
        CDialog::OnOK();
        return;
    }
    Warn("ｲﾝﾃﾞﾝﾄｽｰｶﾞ ｵｵｽｷﾞﾏｽ", "ﾆｭｰﾘｮｸ ｴﾗｰ  ｲﾝﾃﾞﾝﾄｽｰｶﾞ ｵｵｽｷﾞﾏｽ", "インデント数が多すぎます", "入力エラー", IDC_INDENT);
}
