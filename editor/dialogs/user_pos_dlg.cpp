/*
 * Takes a page, a line and a cell and hands them back as numbers within the caller's limits. The
 * base class edits the fields key by key, asking PositionText whether a new text may stand and
 * StoreField to keep it. A field that gains the focus writes its own range into the guide label.
 * OnOK fills in empty fields, checks the three numbers and stores them together, so a refused or
 * cancelled dialog leaves the caller's values alone.
 */
#include "editor/dialogs/user_pos_dlg.h"

#include <cstdio>
#include <cstdlib>

#include "editor/app/tav_app.h"
#include "editor/dialogs/dialog_layouts.h"
#include "platform/controls/controls.h"

namespace {

constexpr int IDC_POS_PAGE = 1007;
constexpr int IDC_POS_LINE = 1008;
constexpr int IDC_POS_CELL = 1009;
constexpr int IDC_POS_GUIDE = 1006;

// Each format takes exactly one %s, the field's text: spoken when the field is entered, display
// for the braille line.
struct PosField {
    int id;
    const char* spoken;
    const char* display;
};
const PosField kPosFields[3] = {
    {IDC_POS_PAGE, "ﾍﾟｰｼﾞｽｰ  p  ｹﾞﾝｻﾞｲﾁ %s", "ﾍﾟｰｼﾞｽｰ  p  ｢%s "},
    {IDC_POS_LINE, "ｷﾞｮｰｽｰ  l  ｹﾞﾝｻﾞｲﾁ %s", "ｷﾞｮｰｽｰ  l  ｢%s "},
    {IDC_POS_CELL, "ﾏｽｽｰ  c  ｹﾞﾝｻﾞｲﾁ %s", "ﾏｽｽｰ  c  ｢%s "},
};

const PosField& PosFieldOf(int id) {
    for (const PosField& f : kPosFields) {
        if (f.id == id) return f;
    }
    // An unknown id falls back to the page row, so the reference is valid for any id.
    return kPosFields[0];
}

// Digits whose first digit is 1-9; empty passes.
bool PositionText(const std::string& text) {
    // Without this the last digit of a field could not be deleted.
    if (text.empty()) return true;
    // "10" passes, "0" and "07" do not, so a typed number is at least 1. The upper limit is left
    // to OnOK.
    if (text[0] < '1' || text[0] > '9') return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::string Format(const char* format, const std::string& value) {
    char buf[300];
    std::snprintf(buf, sizeof buf, format, value.c_str());
    return buf;
}

}  // namespace

BEGIN_MESSAGE_MAP(CUserPosDlg, CVoicedDialog)
    ON_EN_SETFOCUS(IDC_POS_PAGE, OnSetFocusPage)
    ON_EN_SETFOCUS(IDC_POS_LINE, OnSetFocusLine)
    ON_EN_SETFOCUS(IDC_POS_CELL, OnSetFocusCell)
END_MESSAGE_MAP()

CUserPosDlg::CUserPosDlg(CWnd* parent) : CVoicedDialog(IDD_USER_POS, parent) {
    RegisterDialogLayouts();
    m_bFieldDialog = true;
    m_bClearQuoteAlways = true;
    m_iFirstCharMode = char_mode::kNumbers;
    // The numbers 14, 13 and 11 are one more than the half-width characters before the value in
    // the display formats (13, 12 and 10). A change to those formats needs a change here.
    m_Fields = {
        VoicedField{IDC_POS_PAGE, 'P', 14, 14, 6, char_mode::kNumbers, PositionText},
        VoicedField{IDC_POS_LINE, 'L', 13, 13, 3, char_mode::kNumbers, PositionText},
        VoicedField{IDC_POS_CELL, 'C', 11, 11, 3, char_mode::kNumbers, PositionText},
    };
}

// The limits also keep the numbers small: six digits give at most 999999, which atoi in OnOK holds
// easily.
void CUserPosDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_POS_GUIDE, m_strGuide);
    DDV_MaxChars(dx, m_strGuide, 64);
    DDX_Text(dx, IDC_POS_CELL, m_strCell);
    DDV_MaxChars(dx, m_strCell, 2);
    DDX_Text(dx, IDC_POS_LINE, m_strLine);
    DDV_MaxChars(dx, m_strLine, 2);
    DDX_Text(dx, IDC_POS_PAGE, m_strPage);
    DDV_MaxChars(dx, m_strPage, 6);
}

void CUserPosDlg::SetUpDialog() {
    m_strCell.clear();
    m_strLine.clear();
    m_strPage.clear();
    UpdateData(FALSE);
}

// Stores the text in the member as well as the label, because a later UpdateData(FALSE) writes
// m_strGuide back to the label. With a maximum of 12 the page guide reads "頁単位:1～12".
void CUserPosDlg::SetGuide(const char* format, int maximum) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, static_cast<unsigned>(maximum));
    m_strGuide = buf;
    SetDlgItemText(IDC_POS_GUIDE, buf);
}

void CUserPosDlg::OnSetFocusPage() { SetGuide("頁単位:1～%u", m_iMaxPage); }
void CUserPosDlg::OnSetFocusLine() { SetGuide("行単位:1～%u", m_iMaxLine); }
void CUserPosDlg::OnSetFocusCell() { SetGuide("カラム単位:1～%u", m_iMaxCell); }

void CUserPosDlg::OnEveryMessage() {
    CVoicedDialog::OnEveryMessage();
    // The base class switches the letters when the focus changes, but this class empties
    // OnFocusChanged, so they are set here on each message: on while no field has the focus.
    SetDialogLetters(FocusedField() == nullptr);
}

// The focus check only remembers and voices the new control.
void CUserPosDlg::OnFocusChanged(HWND, HWND) {}

std::string CUserPosDlg::FieldGuide(const VoicedField& field, const std::string& value) {
    return Format(PosFieldOf(field.id).spoken, value);
}

std::string CUserPosDlg::FieldDisplay(const VoicedField& field, const std::string& value) {
    return Format(PosFieldOf(field.id).display, value);
}

// Keeps the member in step with the field; the base call is what writes the text into the control.
void CUserPosDlg::StoreField(const VoicedField& field, const std::string& text) {
    if (field.id == IDC_POS_PAGE) m_strPage = text;
    else if (field.id == IDC_POS_LINE) m_strLine = text;
    else m_strCell = text;
    CVoicedDialog::StoreField(field, text);
}

void CUserPosDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    const int page = m_strPage.empty() ? m_iPage : std::atoi(m_strPage.c_str());
    const int line = m_strLine.empty() ? (m_bPageLine ? 2 : 1) : std::atoi(m_strLine.c_str());
    const int cell = m_strCell.empty() ? 1 : std::atoi(m_strCell.c_str());
    if (page < 1 || page > m_iMaxPage) {
        Warn("ｼﾃｲﾉ ﾍﾟｰｼﾞﾜ ﾌﾞﾝｼｮﾉ ﾊﾝｲｦ ｺｴﾃ ｲﾏｽ", "ﾆｭｰﾘｮｸ ｴﾗｰ  ｼﾃｲﾉ ﾍﾟｰｼﾞﾜ ﾌﾞﾝｼｮﾉ ﾊﾝｲｦ ｺｴﾃ ｲﾏｽ",
             "指定の頁は、文書の範囲を超えています。", "入力エラー", IDC_POS_PAGE);
        return;
    }
    if (line < 1 || line > m_iMaxLine) {
        Warn("ｼﾃｲﾉ ｷﾞｮｰﾜ ｻｲﾀﾞｲ ｷﾞｮｰｽｰｦ ｺｴﾃ ｲﾏｽ", "ﾆｭｰﾘｮｸ ｴﾗｰ  ｼﾃｲﾉ ｷﾞｮｰﾜ ｻｲﾀﾞｲ ｷﾞｮｰｽｰｦ ｺｴﾃ ｲﾏｽ",
             "指定の行は、最大行数を超えています。", "入力エラー", IDC_POS_LINE);
        return;
    }
    if (cell < 1 || cell > m_iMaxCell) {
        Warn("ｼﾃｲﾉ ｶﾗﾑﾜ ｻｲﾀﾞｲ ﾏｽｽｰｦ ｺｴﾃ ｲﾏｽ", "ﾆｭｰﾘｮｸ ｴﾗｰ  ｼﾃｲﾉ ｶﾗﾑﾜ ｻｲﾀﾞｲ ﾏｽｽｰｦ ｺｴﾃ ｲﾏｽ",
             "指定のカラムは、最大マス数を超えています。", "入力エラー", IDC_POS_CELL);
        return;
    }
    // Reached when the three numbers have passed; a failed check returns earlier, with Warn having
    // put the focus on the field at fault.
    m_iPage = page;
    m_iLine = line;
    m_iCell = cell;
    CDialog::OnOK();
}
