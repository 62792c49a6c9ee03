/*
 * Runs a dialog with a single number field in one of seven modes and checks the number against
 * that mode's range. The caller sets m_iMode, m_iValue and the bounds between construction and
 * display, because SetUpDialog builds the field, the guide line and the start text from them.
 * Typed text passes through StoreField into m_strNumber, and OnOK turns it into m_iValue and
 * either closes the dialog or warns. m_iValue counts as a result only after IDOK.
 */
#include "editor/dialogs/number_input_dlg.h"

#include <cstdio>
#include <cstdlib>

#include "editor/dialogs/dialog_layouts.h"

namespace {

constexpr int IDC_NUMBER_LABEL = 1064;
constexpr int IDC_NUMBER = 1005;
constexpr int IDC_NUMBER_GUIDE = 1006;

// Rows are looked up by m_iMode, so their order must match the mode numbers. The offset is the
// position, counted from 1, at which the value starts in the display text: "ｶﾗﾑｽｰ  ｢" fills 8
// positions, which gives 9. A changed display text needs its offset counted again.
struct NumberMode {
    const char* title;
    const char* label;   // null: the layout's
    char letter;
    int offset;
    const char* shortLabel;
    const char* display;
};

const NumberMode kModes[7] = {
    {"カーソル移動 - 任意頁", nullptr, 'P', 11, "ﾍﾟｰｼﾞｽｰ  p", "ﾍﾟｰｼﾞｽｰ  ｢%s "},
    {"印刷 - 開始頁", nullptr, 'P', 11, "ﾍﾟｰｼﾞｽｰ  p", "ﾍﾟｰｼﾞｽｰ  ｢%s "},
    {"印刷 - 終了頁", nullptr, 'P', 11, "ﾍﾟｰｼﾞｽｰ  p", "ﾍﾟｰｼﾞｽｰ  ｢%s "},
    {"印刷 - 余白設定", "列数(&C)", 'C', 9, "ﾚﾂｽｰ  c", "ｶﾗﾑｽｰ  ｢%s "},
    {"印刷 - 余白設定", "列数(&C)", 'C', 9, "ﾚﾂｽｰ  c", "ｶﾗﾑｽｰ  ｢%s "},
    {"印刷 - 部数", "部数(&U)", 'U', 8, "ﾌﾞｽｰ  u", "ﾌﾞｽｰ  ｢%s "},
    {"印刷 - 部数", "部数(&U)", 'U', 8, "ﾌﾞｽｰ  u", "ﾌﾞｽｰ  ｢%s "},
};

// Digits without a leading zero; a margin may be a single zero before them.
bool NumberText(const std::string& text, bool zeroAllowed) {
    if (text.empty()) return true;
    std::size_t i = 0;
    // "0" passes alone, and "05" passes because the check goes on from the '5'; "00" fails at its
    // second digit.
    if (zeroAllowed && text[0] == '0') {
        if (text.size() == 1) return true;
        i = 1;
    }
    if (text[i] < '1' || text[i] > '9') return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

std::string Format(const char* format, const std::string& value) {
    char buf[300];
    std::snprintf(buf, sizeof buf, format, value.c_str());
    return buf;
}

}  // namespace

CNumberInputDlg::CNumberInputDlg(CWnd* parent) : CVoicedDialog(IDD_NUMBER_INPUT, parent) {
    RegisterDialogLayouts();
    m_bFieldDialog = true;
    m_bClearQuoteAlways = true;
    m_iFirstCharMode = char_mode::kNumbers;
}

void CNumberInputDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_NUMBER_GUIDE, m_strGuide);
    DDV_MaxChars(dx, m_strGuide, 255);
    DDX_Text(dx, IDC_NUMBER, m_strNumber);
    DDV_MaxChars(dx, m_strNumber, 6);
}

void CNumberInputDlg::SetUpDialog() {
    // The kModes lookups here and in the voicing methods have no bounds check of their own, so
    // this comes first. A mode of 7 becomes the page jump.
    if (m_iMode < 0 || m_iMode > 6) m_iMode = 0;
    const NumberMode& mode = kModes[m_iMode];
    // The zero flag is copied while the field is built, so a later change of m_iMode would not
    // reach this test.
    m_Fields = {VoicedField{IDC_NUMBER, mode.letter, mode.offset, mode.offset, 6, char_mode::kNumbers,
                            [zero = m_iMode == 3 || m_iMode == 4](const std::string& t) { return NumberText(t, zero); }}};
    SetWindowText(mode.title);
    if (mode.label) SetDlgItemText(IDC_NUMBER_LABEL, mode.label);
    char buf[128];
    // The bounds are printed as unsigned, so the caller has to set them to zero or more.
    if (m_iMode <= 2) std::snprintf(buf, sizeof buf, "頁単位:%u～%u", static_cast<unsigned>(m_iMin), static_cast<unsigned>(m_iMax));
    else if (m_iMode == 3) std::snprintf(buf, sizeof buf, "列単位 0～%u", static_cast<unsigned>(m_iMax));
    else if (m_iMode == 4) std::snprintf(buf, sizeof buf, "列単位 0～2");
    else std::snprintf(buf, sizeof buf, "印刷部数 1以上");
    m_strGuide = buf;
    if (m_iMode == 0) m_strNumber.clear();
    else m_strNumber = std::to_string(m_iValue);
    UpdateData(FALSE);
}

CWnd* CNumberInputDlg::FirstFocus() { return GetDlgItem(IDC_NUMBER); }

std::string CNumberInputDlg::FieldGuide(const VoicedField&, const std::string& value) {
    std::string text;
    if (m_iFirstVoice == 1) {
        char buf[160];
        if (m_iMode <= 2) {
            std::snprintf(buf, sizeof buf, "ﾍﾟｰｼﾞｽｰ  p  ﾍﾟｰｼﾞ ﾀﾝｲ  %uｶﾗ %u", static_cast<unsigned>(m_iMin),
                          static_cast<unsigned>(m_iMax));
        } else if (m_iMode == 3) {
            std::snprintf(buf, sizeof buf, "ﾚﾂｽｰ  c  ﾚﾂﾀﾝｲ  0ｶﾗ %u", static_cast<unsigned>(m_iMax));
        } else if (m_iMode == 4) {
            // Mode 4 ignores m_iMax. Its upper bound of 2 is written here, in SetUpDialog's guide
            // and in OnOK, and the three have to agree.
            std::snprintf(buf, sizeof buf, "ﾚﾂｽｰ  c  ﾚﾂﾀﾝｲ  0ｶﾗ 2");
        } else {
            std::snprintf(buf, sizeof buf, "ﾌﾞｽｰ  u  1ｲｼﾞｮｰ");
        }
        text = std::string(buf) + "  ";
    } else if (m_iFirstVoice == 2) {
        text = std::string(kModes[m_iMode].shortLabel) + "  ";
    }
    return text + Format("ｹﾞﾝｻﾞｲﾁ %s", value);
}

std::string CNumberInputDlg::FieldDisplay(const VoicedField&, const std::string& value) {
    return Format(kModes[m_iMode].display, value);
}

void CNumberInputDlg::StoreField(const VoicedField& field, const std::string& text) {
    m_strNumber = text;
    CVoicedDialog::StoreField(field, text);
}

void CNumberInputDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // An empty field leaves m_iValue as the caller set it, and that value is then range-checked
    // like a typed one. Six digits give at most 999999, which fits an int.
    if (!m_strNumber.empty()) m_iValue = std::atoi(m_strNumber.c_str());
    bool valid;
    if (m_iMode <= 2) valid = m_iValue >= m_iMin && m_iValue <= m_iMax;
    else if (m_iMode == 3) valid = m_iValue >= 0 && m_iValue <= m_iMax;
    else if (m_iMode == 4) valid = m_iValue >= 0 && m_iValue <= 2;
    else valid = m_iValue >= 1;
    if (valid) {
        CDialog::OnOK();
        return;
    }
    if (m_iMode >= 3) {
        Warn("ﾑｺｰﾅ ｽｰﾁﾃﾞｽ", m_iMode == 3 ? "ﾆｭｰﾘｮｸ ｴﾗｰ ﾑｺｰﾅ ｽｰﾁﾃﾞｽ" : "ﾆｭｰﾘｮｸ ｴﾗｰ  ﾑｺｰﾅ ｽｰﾁﾃﾞｽ", "無効な値です。",
             "入力エラー", IDC_NUMBER);
    } else {
        Warn("ｼﾃｲﾉ ﾍﾟｰｼﾞﾜ､ ﾌﾞﾝｼｮﾉ ﾊﾝｲｦ ｺｴﾃｲﾏｽ", "ﾆｭｰﾘｮｸ ｴﾗｰ  ｼﾃｲﾉ ﾍﾟｰｼﾞﾜ､ ﾌﾞﾝｼｮﾉ ﾊﾝｲｦ ｺｴﾃ ｲﾏｽ｡",
             "指定の頁は、文書の範囲を超えています。", "入力エラー", IDC_NUMBER);
    }
}
