#include "editor/dialogs/font_size_dlg.h"

#include <cstdio>
#include <cstdlib>

#include "editor/app/tav_app.h"
#include "platform/afx/dc.h"
#include "platform/afx/dialog.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"

namespace {

constexpr int IDC_SIZE = 1110;
constexpr int IDC_KANA_PREVIEW = 1108;
constexpr int IDC_BRAILLE_PREVIEW = 1109;
constexpr int IDC_DEFAULT = 3;
// "ﾓｼﾞｻｲｽﾞ  ｢" takes 10 cells; the value starts in the 11th.
constexpr int kFieldOffset = 11;

const DialogTemplate kFontSize = {
    IDD_FONT_SIZE,
    "文字サイズ変更",
    RECT{0, 0, 450, 200},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_STATIC, IDC_STATIC, "サイズ(&S):", RECT{10, 12, 90, 28}, 0},
        {WC_EDIT, IDC_SIZE, "", RECT{94, 10, 150, 28}, WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL | WS_BORDER},
        {WC_STATIC, IDC_STATIC, "ポイント単位:10～144", RECT{160, 12, 320, 28}, 0},
        {WC_BUTTON, IDOK, "OK", RECT{330, 10, 440, 34}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{330, 40, 440, 64}, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, IDC_DEFAULT, "デフォルト(&D)", RECT{330, 70, 440, 94}, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, IDC_STATIC, "プレビュー", RECT{10, 40, 320, 190}, BS_GROUPBOX},
        {WC_STATIC, IDC_STATIC, "かな", RECT{20, 56, 160, 72}, 0},
        {WC_STATIC, IDC_KANA_PREVIEW, "", RECT{20, 74, 160, 180}, SS_BLACKFRAME},
        {WC_STATIC, IDC_STATIC, "点字", RECT{170, 56, 310, 72}, 0},
        {WC_STATIC, IDC_BRAILLE_PREVIEW, "", RECT{170, 74, 310, 180}, SS_BLACKFRAME},
    },
};

// Digits whose first is 1-9, or nothing.
bool SizeText(const std::string& text) {
    if (text.empty()) return true;
    if (text[0] < '1' || text[0] > '9') return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::string Number(long value) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%ld", value);
    return buf;
}

}  // namespace

BEGIN_MESSAGE_MAP(CFontSizeDlg, CVoicedDialog)
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_DEFAULT, OnDefault)
END_MESSAGE_MAP()

CFontSizeDlg::CFontSizeDlg(CWnd* parent) : CVoicedDialog(IDD_FONT_SIZE, parent) {
    AfxRegisterDialogLayout(IDD_FONT_SIZE, &kFontSize);
    m_bFieldDialog = true;
    m_bClearQuoteAlways = true;
    m_iFirstCharMode = char_mode::kNumbers;
    // At most three digits: a fourth reaches the limit.
    m_Fields = {VoicedField{IDC_SIZE, 'S', kFieldOffset, kFieldOffset, 4, char_mode::kNumbers, SizeText}};
    // The default button has no access letter; it is read when Tab reaches it.
    m_Controls = {{IDC_DEFAULT, 0, "ﾃﾞﾌｫﾙﾄ"}};
}

void CFontSizeDlg::SpeakFocus() {
    HWND focus = ::GetFocus();
    if (focus && ::GetDlgCtrlID(focus) == IDC_DEFAULT) {
        DialogServices().ShowText("ﾃﾞﾌｫﾙﾄ", 0, 0, 0);
        return;
    }
    CVoicedDialog::SpeakFocus();
}

void CFontSizeDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_SIZE, m_strSize);
    DDV_MaxChars(dx, m_strSize, 4);
}

void CFontSizeDlg::SetUpDialog() {
    for (int id : {IDC_KANA_PREVIEW, IDC_BRAILLE_PREVIEW}) {
        CWnd* c = GetDlgItem(id);
        RECT r;
        c->GetWindowRect(&r);
        ScreenToClient(&r);
        (id == IDC_KANA_PREVIEW ? m_rctKana : m_rctBraille) = r;
        c->MoveWindow(r.left, r.top, 0, 0, FALSE);
    }
    m_strSize = Number(m_lSize);
    UpdateData(FALSE);
    RedrawPreview();
}

CWnd* CFontSizeDlg::FirstFocus() { return GetDlgItem(IDC_SIZE); }

std::string CFontSizeDlg::FieldGuide(const VoicedField&, const std::string& value) {
    std::string text;
    if (m_iFirstVoice == 1) text = "ﾓｼﾞｻｲｽﾞ  s  10ｶﾗ 144  ";
    else if (m_iFirstVoice == 2) text = "ﾓｼﾞｻｲｽﾞ  s  ";
    return text + "ｹﾞﾝｻﾞｲﾁ " + value;
}

std::string CFontSizeDlg::FieldDisplay(const VoicedField&, const std::string& value) {
    return "ﾓｼﾞｻｲｽﾞ  ｢" + value + " ";
}

void CFontSizeDlg::StoreField(const VoicedField& field, const std::string& text) {
    m_strSize = text;
    CVoicedDialog::StoreField(field, text);
    RedrawPreview();
}

void CFontSizeDlg::OnDefault() {
    m_strSize = Number(theApp.m_lDefFontSize);
    UpdateData(FALSE);
    RedrawPreview();
}

void CFontSizeDlg::RedrawPreview() {
    RECT r{m_rctKana.left, m_rctKana.top, m_rctBraille.right, m_rctKana.bottom};
    InvalidateRect(&r, FALSE);
}

void CFontSizeDlg::OnPaint() {
    CPaintDC dc(this);
    const long size = std::atol(GetDlgItemText(IDC_SIZE).c_str());
    const bool shown = size >= kMinSize && size <= kMaxSize;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    const COLORREF back = RGB(255, 255, 255), ink = RGB(0, 0, 0);
    struct Area {
        const RECT* rect;
        int height, width, weight;
        const char* face;
        const char* failed;
    };
    const int s = static_cast<int>(size);
    const Area areas[2] = {
        {&m_rctKana, -s, -(s / 2), 400, "ＭＳ 明朝", "かなフォント作成失敗"},
        {&m_rctBraille, -s - 2, -(s / 2) - 1, 700, "点字フォント", "点字フォント作成失敗"},
    };
    for (const Area& a : areas) {
        RECT r = *a.rect;
        dc.FillSolidRect(&r, back);
        dc.Rectangle(&r);
        dc.SetTextColor(ink);
        dc.SetBkMode(TRANSPARENT);
        CFont font;
        CFont* oldFont = nullptr;
        const char* sample = "表示不能";
        if (shown) {
            if (font.CreateFont(a.height, a.width, 0, 0, a.weight, 0, 0, 0, 0, 0, 0, 0, 0, a.face)) {
                oldFont = dc.SelectObject(&font);
                sample = "め";
            } else {
                sample = a.failed;
            }
        }
        dc.DrawText(sample, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (oldFont) dc.SelectObject(oldFont);
    }
    dc.SelectObject(oldPen);
}

void CFontSizeDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    const long value = m_strSize.empty() ? m_lSize : std::atol(m_strSize.c_str());
    if (value >= kMinSize && value <= kMaxSize) {
        m_lSize = value;
        CDialog::OnOK();
        return;
    }
    Warn("ﾑｺｰﾅ ｽｰﾁﾃﾞｽ", "ﾆｭｰﾘｮｸ ｴﾗｰ ﾑｺｰﾅ ｽｰﾁﾃﾞｽ", "無効な値です。", "入力エラー", IDC_SIZE);
}
