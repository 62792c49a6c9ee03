/*
 * Edits a page format and hands it back only when its line, cell and fold row checks pass.
 * SetUpDialog turns the caller's numbers into field texts and brings the radio choices into a
 * legal combination; the click handlers and the two Cycle methods keep it legal while the user
 * works. The members mirror the controls through UpdateData, so code that reads them calls
 * UpdateData(TRUE) first, or reads the buttons directly. Keys are filtered in PreTranslateMessage,
 * while SpeakGuide and SpeakFocus voice and show the focused control from texts made by
 * ControlText. OnOK parses the texts and checks lines per page before the fold rows, which depend
 * on it.
 */
#include "editor/dialogs/page_format_dlg.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "editor/app/tav_app.h"
#include "editor/dialogs/indent_dlg.h"
#include "editor/doc/editor_modes.h"
#include "platform/afx/winapp.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/win/win.h"

namespace {

constexpr int IDC_CELLS = 1009;
constexpr int IDC_LINES = 1008;
constexpr int IDC_PAGE_NUMBER = 1027;
// The three duplex buttons need consecutive ids, because the code reaches them as IDC_DUPLEX plus
// the value of m_iDuplex.
constexpr int IDC_DUPLEX = 1040;  // 1040-1042
constexpr int IDC_FOLD_NONE = 1032;
constexpr int IDC_FOLD_ALL = 1028;
constexpr int IDC_FOLD_ODD = 1029;
constexpr int IDC_FOLD_EVEN = 1030;
constexpr int IDC_FOLD_ROWS = 1031;
constexpr int IDC_REGISTER = 1088;

constexpr char kHalfComma = static_cast<char>(0xA4);  // "､"
constexpr std::size_t kMaxFoldRows = 10;

// Indexed by m_iFoldSide. The table is needed because the id for "none" is the highest of the
// four, so the value cannot simply be added to a base id. The order must also match that of the
// buttons in the layout, which DDX_Radio counts.
const int kFoldIds[4] = {IDC_FOLD_NONE, IDC_FOLD_ALL, IDC_FOLD_ODD, IDC_FOLD_EVEN};
const char* const kDuplexReadings[3] = {"ｼﾅｲ", "ﾘｮｰﾒﾝ ｲﾝﾀｰﾗｲﾝ", "ﾘｮｰﾒﾝ ｲﾝﾀｰﾎﾟｲﾝﾄ"};
const char* const kFoldReadings[4] = {"ﾂｹﾅｲ", "ｾﾞﾝﾒﾝ", "ｷｽｰﾒﾝﾉﾐ", "ｸﾞｰｽｰﾒﾝﾉﾐ"};

constexpr DWORD kField = WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL | WS_BORDER;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP;
// WS_GROUP on the first button of a set starts a new group, and the next control with WS_GROUP
// ends it. DDX_Radio and the arrow keys rely on these borders, so a control added between two sets
// must not break them.
constexpr DWORD kRadioFirst = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP;
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;

const DialogTemplate kPageFormatLayout = {
    IDD_PAGE_FORMAT,
    "ページ書式",
    RECT{0, 0, 460, 346},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_STATIC, IDC_STATIC, "１行文字数(&C):", RECT{10, 12, 140, 28}, 0},
        {WC_EDIT, IDC_CELLS, "", RECT{150, 10, 200, 30}, kField},
        {WC_STATIC, IDC_STATIC, "１頁行数(&L):", RECT{10, 40, 140, 56}, 0},
        {WC_EDIT, IDC_LINES, "", RECT{150, 38, 200, 58}, kField},
        {WC_BUTTON, IDC_PAGE_NUMBER, "頁付けをする(&P)", RECT{10, 66, 250, 84}, kCheck},
        {WC_BUTTON, IDC_STATIC, "両面印刷(&D)", RECT{10, 92, 450, 150}, BS_GROUPBOX},
        {WC_BUTTON, IDC_DUPLEX, "しない", RECT{20, 110, 110, 128}, kRadioFirst},
        {WC_BUTTON, IDC_DUPLEX + 1, "両面ｲﾝﾀｰﾗｲﾝ", RECT{120, 110, 260, 128}, kRadio},
        {WC_BUTTON, IDC_DUPLEX + 2, "両面ｲﾝﾀｰﾎﾟｲﾝﾄ", RECT{270, 110, 430, 128}, kRadio},
        {WC_BUTTON, IDC_STATIC, "折れ線面(&S)", RECT{10, 158, 450, 216}, BS_GROUPBOX},
        {WC_BUTTON, IDC_FOLD_NONE, "付けない", RECT{20, 176, 110, 194}, kRadioFirst},
        {WC_BUTTON, IDC_FOLD_ALL, "全面", RECT{120, 176, 180, 194}, kRadio},
        {WC_BUTTON, IDC_FOLD_ODD, "奇数面のみ", RECT{190, 176, 300, 194}, kRadio},
        {WC_BUTTON, IDC_FOLD_EVEN, "偶数面のみ", RECT{310, 176, 420, 194}, kRadio},
        {WC_STATIC, IDC_STATIC, "折れ線行(&R)   カンマ区切りの数値", RECT{10, 226, 450, 242}, 0},
        {WC_EDIT, IDC_FOLD_ROWS, "", RECT{10, 246, 450, 266}, kField},
        {WC_BUTTON, IDC_REGISTER, "標準の書式として登録(&I)", RECT{10, 276, 450, 294}, kCheck},
        {WC_BUTTON, IDOK, "&OK", RECT{260, 310, 350, 334}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{360, 310, 450, 334}, BS_PUSHBUTTON | WS_TABSTOP},
    },
};

bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
bool Voice() { return theApp.IsDialogDoVoice(0) != 0; }

bool Checked(HWND button) { return ::SendMessage(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// "､" and "." are typed for ","; true when one was turned.
bool TurnCommas(std::string& text) {
    bool turned = false;
    for (char& c : text) {
        if (c == kHalfComma || c == '.') {
            c = ',';
            turned = true;
        }
    }
    return turned;
}

// Both substitute results, 0 for empty text and 999 for a long one, lie outside 4-64 and 10-45, so
// OnOK refuses them without a separate error path.
int Number(const std::string& text) {
    // Two digits at most are typed; a longer text is out of every range.
    if (text.empty() || text.size() > 3) return text.empty() ? 0 : 999;
    return std::atoi(text.c_str());
}

}  // namespace

// Works on a copy, so the caller's text keeps its "､" and "."; StoreField does the lasting change.
// A trailing comma passes, since the next row may still follow: "3," and "3.15" are accepted,
// while ",3", "3,,5" and "3,05" are not. Row order and page limits are left to CheckFoldRows.
bool IsFoldRowsText(const std::string& typed) {
    std::string text = typed;
    TurnCommas(text);
    if (text.empty()) return true;
    if (text[0] < '1' || text[0] > '9') return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',') {
            if (i + 1 < text.size() && (text[i + 1] == ',' || text[i + 1] == '0')) return false;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

BEGIN_MESSAGE_MAP(CPageFormatDlg, CVoicedDialog)
    ON_BN_CLICKED(IDC_FOLD_NONE, OnFoldNone)
    ON_BN_CLICKED(IDC_FOLD_ALL, OnFoldSide)
    ON_BN_CLICKED(IDC_FOLD_ODD, OnFoldSide)
    ON_BN_CLICKED(IDC_FOLD_EVEN, OnFoldSide)
    ON_BN_CLICKED(IDC_PAGE_NUMBER, OnPageNumber)
    ON_BN_CLICKED(IDC_REGISTER, OnRegister)
    ON_BN_CLICKED(IDC_DUPLEX, OnDuplexNone)
    ON_BN_CLICKED(IDC_DUPLEX + 1, OnDuplex)
    ON_BN_CLICKED(IDC_DUPLEX + 2, OnDuplex)
END_MESSAGE_MAP()

CPageFormatDlg::CPageFormatDlg(CWnd* parent) : CVoicedDialog(IDD_PAGE_FORMAT, parent) {
    AfxRegisterDialogLayout(IDD_PAGE_FORMAT, &kPageFormatLayout);
    m_strTitleReading = "ﾍﾟｰｼﾞ ｼｮｼｷ";
    m_bFieldDialog = true;
    m_bClearQuoteAlways = true;
    m_bSelectFirstField = false;
    m_bBarCharModeOff = true;
    m_iFirstCharMode = char_mode::kNumbers;
    // The order matters: OnEveryMessage reaches the fold rows as m_Fields[2] and the two radio
    // sets as m_Controls[1] and [2]. The numbers 18, 20 and 15 are the positions, counted from 1,
    // where the value starts in ControlText's shown form; "ｵﾚｾﾝｷﾞｮｰ  r  ｢" fills 14, so its value
    // starts at 15.
    m_Fields = {
        VoicedField{IDC_CELLS, 'C', 18, 18, 3, char_mode::kNumbers, IsCountText},
        VoicedField{IDC_LINES, 'L', 20, 20, 3, char_mode::kNumbers, IsCountText},
        VoicedField{IDC_FOLD_ROWS, 'R', 15, 15, 29, char_mode::kNumbers, IsFoldRowsText},
    };
    // A count field never holds a leading zero; "0" alone is no count either.
    auto noZero = [](const std::string& t) { return t != "0" && IsCountText(t); };
    m_Fields[0].accept = noZero;
    m_Fields[1].accept = noZero;
    m_Controls = {
        VoicedControl{IDC_PAGE_NUMBER, 'P', ""},
        VoicedControl{IDC_DUPLEX, 'D', ""},
        VoicedControl{IDC_FOLD_NONE, 'S', ""},
        VoicedControl{IDC_REGISTER, 'I', ""},
    };
}

void CPageFormatDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Check(dx, IDC_PAGE_NUMBER, m_bPageNumber);
    DDX_Text(dx, IDC_FOLD_ROWS, m_strFoldRows);
    // Ten two-digit rows and nine commas make 10 * 2 + 9 = 29 characters. The DDV call has to
    // follow the DDX call of the same control, because it acts on the control exchanged last.
    DDV_MaxChars(dx, m_strFoldRows, 29);
    DDX_Check(dx, IDC_REGISTER, m_bRegister);
    DDX_Radio(dx, IDC_FOLD_NONE, m_iFoldSide);
    DDX_Text(dx, IDC_CELLS, m_strCellsPerLine);
    DDV_MaxChars(dx, m_strCellsPerLine, 2);
    DDX_Text(dx, IDC_LINES, m_strLinesPerPage);
    DDV_MaxChars(dx, m_strLinesPerPage, 2);
    DDX_Radio(dx, IDC_DUPLEX, m_iDuplex);
}

void CPageFormatDlg::SetUpDialog() {
    m_strCellsPerLine = std::to_string(m_iCellsPerLine);
    m_strLinesPerPage = std::to_string(m_iLinesPerPage);
    m_strFoldRows.clear();
    // The list ends at the first 0 or at the end of the array, since ten rows leave no room for a
    // closing 0. Rows 5, 12, 0 become "5,12".
    for (std::size_t i = 0; i < m_byFoldRows.size() && m_byFoldRows[i] != 0; ++i) {
        if (i) m_strFoldRows += ',';
        m_strFoldRows += std::to_string(static_cast<unsigned>(m_byFoldRows[i]));
    }
    if (m_iDuplex < 0 || m_iDuplex > 2) m_iDuplex = 0;
    if (m_iFoldSide < 0 || m_iFoldSide > 3) m_iFoldSide = 0;
    // Single-sided printing has no odd or even choice, so a stored side of 2 or 3 falls back to
    // all pages before its button is disabled. Otherwise a disabled button would stay checked.
    if (m_iDuplex == 0) {
        if (m_iFoldSide >= 2) m_iFoldSide = 1;
        GetDlgItem(IDC_FOLD_ODD)->EnableWindow(FALSE);
        GetDlgItem(IDC_FOLD_EVEN)->EnableWindow(FALSE);
    }
    if (m_iFoldSide == 0) GetDlgItem(IDC_FOLD_ROWS)->EnableWindow(FALSE);
    UpdateData(FALSE);
}

CWnd* CPageFormatDlg::FirstFocus() { return GetDlgItem(IDC_CELLS); }

// Asks the buttons themselves, so it gives the current choice without an UpdateData that would
// overwrite the other members. With no button checked it reports 0.
int CPageFormatDlg::CheckedDuplex() const {
    for (int i = 0; i < 3; ++i) {
        if (Checked(::GetDlgItem(m_hWnd, IDC_DUPLEX + i))) return i;
    }
    return 0;
}

int CPageFormatDlg::CheckedFoldSide() const {
    for (int i = 0; i < 4; ++i) {
        if (Checked(::GetDlgItem(m_hWnd, kFoldIds[i]))) return i;
    }
    return 0;
}

// ---- enabling rules ----------------------------------------------------------

void CPageFormatDlg::OnDuplexNone() {
    // Fetches the controls first; without it the UpdateData(FALSE) below would put old member
    // values over what the user has typed. A side changed to all pages here is not restored when
    // double-sided printing is chosen again.
    UpdateData(TRUE);
    if (m_iFoldSide >= 2) {
        m_iFoldSide = 1;
        UpdateData(FALSE);
    }
    GetDlgItem(IDC_FOLD_ODD)->EnableWindow(FALSE);
    GetDlgItem(IDC_FOLD_EVEN)->EnableWindow(FALSE);
}

void CPageFormatDlg::OnDuplex() {
    GetDlgItem(IDC_FOLD_ODD)->EnableWindow(TRUE);
    GetDlgItem(IDC_FOLD_EVEN)->EnableWindow(TRUE);
}

// The text stays in the disabled field, so choosing a fold side again brings the rows back. OnOK
// drops it if the side is still none.
void CPageFormatDlg::OnFoldNone() { GetDlgItem(IDC_FOLD_ROWS)->EnableWindow(FALSE); }

void CPageFormatDlg::OnFoldSide() { GetDlgItem(IDC_FOLD_ROWS)->EnableWindow(TRUE); }

void CPageFormatDlg::OnPageNumber() {
    UpdateData(TRUE);
    if (Voice()) DialogServices().Speak(m_bPageNumber ? "ﾁｪｯｸ" : "ﾁｪｯｸﾅｼ", 1);
    SpeakFocus();
}

void CPageFormatDlg::OnRegister() {
    UpdateData(TRUE);
    if (Voice()) DialogServices().Speak(m_bRegister ? "ﾁｪｯｸ" : "ﾁｪｯｸﾅｼ", 1);
    SpeakFocus();
}

// Steps 0, 1, 2 and back to 0. Setting a radio button from code sends no click message, so the
// matching handler is called by hand. It comes after UpdateData(FALSE), because OnDuplexNone reads
// the controls again and would otherwise fetch the old choice.
void CPageFormatDlg::CycleDuplex() {
    UpdateData(TRUE);
    m_iDuplex = (m_iDuplex + 1) % 3;
    UpdateData(FALSE);
    GotoDlgCtrl(GetDlgItem(IDC_DUPLEX + m_iDuplex));
    if (m_iDuplex) OnDuplex();
    else OnDuplexNone();
}

void CPageFormatDlg::CycleFoldSide() {
    UpdateData(TRUE);
    m_iFoldSide = (m_iFoldSide + 1) % 4;
    // With single-sided printing the cycle is just 0, 1, 0: the step from 1 to 2 is turned back to
    // none, which keeps the focus off the disabled odd and even buttons.
    if (m_iDuplex == 0 && m_iFoldSide > 1) m_iFoldSide = 0;
    UpdateData(FALSE);
    GotoDlgCtrl(GetDlgItem(kFoldIds[m_iFoldSide]));
    if (m_iFoldSide) OnFoldSide();
    else OnFoldNone();
}

// ---- keys ------------------------------------------------------------------------

void CPageFormatDlg::OnEveryMessage() {
    theApp.m_bDlgQuote = 0;
    const bool inField = FocusedField() != nullptr;
    // The argument is false while one of the edit fields has the focus, the same state Refuse sets
    // when it sends the user back to a field.
    SetDialogLetters(!inField);
    // D and S reach the radio of the current value; R only while fold lines
    // are set.
    m_Controls[1].id = IDC_DUPLEX + CheckedDuplex();
    m_Controls[2].id = kFoldIds[CheckedFoldSide()];
    m_Fields[2].letter = CheckedFoldSide() ? 'R' : 0;
}

BOOL CPageFormatDlg::PreTranslateMessage(MSG* msg) {
    const UINT key = static_cast<UINT>(msg->wParam);
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    const bool keyMessage = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR;
    // Enter moves on from control to control; only Enter on OK ends the dialog.
    if (keyMessage && key == VK_RETURN && id != IDOK && id != IDCANCEL && focus && ::IsChild(m_hWnd, focus)) {
        // Key down and key up are passed on separately, so the simulated Tab is released when
        // Enter is. The WM_CHAR of the same key press is swallowed without a replacement.
        if (msg->message == WM_KEYDOWN) keybd_event(VK_TAB, 0x0F, 0, 0);
        else if (msg->message == WM_KEYUP) keybd_event(VK_TAB, 0x0F, KEYEVENTF_KEYUP, 0);
        return TRUE;
    }
    if (keyMessage && msg->message != WM_CHAR && !FocusedField()) {
        const bool shift = Held(VK_SHIFT), ctrl = Held(VK_CONTROL), alt = Held(VK_MENU);
        if (key == VK_SPACE && shift && ctrl && !alt) return TRUE;
        // A Space that meets one of these conditions steps through the radio set instead of
        // reaching the button. An lParam of 1 is a repeat count with no scan code, unlike a press
        // on a real keyboard. The step happens on key down, and the key up is swallowed too so the
        // button does not see half a key press. On other controls Space goes on to CVoicedDialog.
        if (key == VK_SPACE && (shift || alt || ctrl || IsFullKeyMethod(theApp.m_nInputMode) || msg->lParam == 1)) {
            const bool duplex = id >= IDC_DUPLEX && id <= IDC_DUPLEX + 2;
            const bool fold = id == IDC_FOLD_NONE || (id >= IDC_FOLD_ALL && id <= IDC_FOLD_EVEN);
            if (duplex || fold) {
                if (msg->message == WM_KEYDOWN) {
                    if (duplex) CycleDuplex();
                    else CycleFoldSide();
                }
                return TRUE;
            }
        }
        // The conversion key has no meaning outside the fields.
        if (key == VK_CONVERT || (theApp.m_bPc98 && key == 0x19)) return CDialog::PreTranslateMessage(msg);
    }
    return CVoicedDialog::PreTranslateMessage(msg);
}

void CPageFormatDlg::OnFocusChanged(HWND from, HWND to) {
    auto duplexGroup = [this](HWND h) {
        const int id = h ? ::GetDlgCtrlID(h) : 0;
        return ::IsChild(m_hWnd, h) && id >= IDC_DUPLEX && id <= IDC_DUPLEX + 2;
    };
    auto foldGroup = [this](HWND h) {
        const int id = h ? ::GetDlgCtrlID(h) : 0;
        return ::IsChild(m_hWnd, h) && (id == IDC_FOLD_NONE || (id >= IDC_FOLD_ALL && id <= IDC_FOLD_EVEN));
    };
    // Sets the group name to be spoken only when the focus enters the set from outside; moving
    // between buttons of one set leaves m_iFirstVoice alone. A null window counts as outside,
    // since IsChild fails for it.
    if (duplexGroup(to) && !duplexGroup(from)) m_iFirstVoice = 2;
    if (foldGroup(to) && !foldGroup(from)) m_iFirstVoice = 3;
    if (FieldOf(to)) theApp.m_Tenji.SetKanaState(char_mode::kNumbers);
}

// ---- voicing -----------------------------------------------------------------------

std::string CPageFormatDlg::ControlText(HWND control, bool spoken) {
    // Takes field values from the members, so callers run UpdateData(TRUE) first. The shown form
    // of a radio button always carries its group name, while the spoken form leaves it out because
    // SpeakGuide adds it on entry. Lengthening the shown text before a value also means changing
    // that field's offset in the constructor. An unknown control gives an empty string, which both
    // callers treat as nothing to output.
    const int id = control ? ::GetDlgCtrlID(control) : 0;
    const std::string on = Checked(control) ? " ﾁｪｯｸ" : "";
    switch (id) {
    case IDC_CELLS:
        return (spoken ? "1ｷﾞｮｰ ﾓｼﾞｽｰ  c  ｹﾞﾝｻﾞｲﾁ  " : "1ｷﾞｮｰ ﾓｼﾞｽｰ  c  ｢") + m_strCellsPerLine + (spoken ? "" : " ");
    case IDC_LINES:
        return (spoken ? "1ﾍﾟｰｼﾞ ｷﾞｮｰｽｰ  l  ｹﾞﾝｻﾞｲﾁ  " : "1ﾍﾟｰｼﾞ ｷﾞｮｰｽｰ  l  ｢") + m_strLinesPerPage +
               (spoken ? "" : " ");
    case IDC_FOLD_ROWS:
        if (spoken) return "ｵﾚｾﾝｷﾞｮｰ  r  ｹﾞﾝｻﾞｲﾁ " + (m_strFoldRows.empty() ? std::string("ﾅｼ") : m_strFoldRows);
        return "ｵﾚｾﾝｷﾞｮｰ  r  ｢" + m_strFoldRows + " ";
    case IDC_PAGE_NUMBER: return "ﾍﾟｰｼﾞﾂﾞｹｦ ｽﾙ  p" + on;
    case IDC_REGISTER: return "ﾋｮｰｼﾞｭﾝﾉ ｼｮｼｷﾄｼﾃ ﾄｰﾛｸ  i" + on;
    case IDOK: return "ｵｰｹｰ";
    case IDCANCEL: return "ｷｬﾝｾﾙ";
    default: break;
    }
    if (id >= IDC_DUPLEX && id <= IDC_DUPLEX + 2) {
        return (spoken ? "" : "ﾘｮｰﾒﾝ ｲﾝｻﾂ  d  ") + std::string(kDuplexReadings[id - IDC_DUPLEX]);
    }
    for (int i = 0; i < 4; ++i) {
        if (kFoldIds[i] == id) return (spoken ? "" : "ｵﾚｾﾝﾒﾝ  s  ") + std::string(kFoldReadings[i]);
    }
    return std::string();
}

void CPageFormatDlg::SpeakGuide() {
    UpdateData(TRUE);
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    std::string text;
    if (id != IDOK && id != IDCANCEL) {
        if (m_iFirstVoice == 1) text = m_strTitleReading + "  ";
        else if (m_iFirstVoice == 2) text = "ﾘｮｰﾒﾝ ｲﾝｻﾂ  d  ";
        else if (m_iFirstVoice == 3) text = "ｵﾚｾﾝﾒﾝ  s  ";
    }
    // Cleared after one use, so the title or group name is spoken once and later calls give just
    // the control's own text.
    m_iFirstVoice = 0;
    m_bQuiet = 1;
    const std::string own = ControlText(focus, true);
    text = own.empty() ? std::string() : text + own;
    if (!text.empty() && Voice()) {
        DialogServices().Stop();
        DialogServices().Speak(text, 1);
    }
}

void CPageFormatDlg::SpeakFocus() {
    UpdateData(TRUE);
    HWND focus = ::GetFocus();
    const std::string shown = ControlText(focus, false);
    if (shown.empty()) return;
    int start = 0, end = 0;
    if (const VoicedField* f = FieldOf(focus)) {
        DWORD b = 0, e = 0;
        ::SendMessage(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&b), reinterpret_cast<LPARAM>(&e));
        // Shifts the selection from field positions to positions in the whole shown line. With
        // "32" fully selected in the cells field, 0 and 2 become 18 and 20. Controls other than
        // fields keep 0 and 0.
        start = static_cast<int>(b) + f->offset;
        end = static_cast<int>(e) + f->offset;
    }
    DialogServices().ShowText(shown, start, end, 0);
}

// The fold rows' routing and receive offsets move by one once the field
// holds text.
int CPageFormatDlg::RoutedIndex(const VoicedField& field, const std::string& text, int cell) {
    if (field.id != IDC_FOLD_ROWS) return CVoicedDialog::RoutedIndex(field, text, cell);
    // With "4,12" in the field, cell 17 gives index 2, the '1'. An index equal to the text length
    // is valid and means the place after the last character; cells outside that span give -1.
    const int routing = text.empty() ? 14 : 15;
    const int index = cell - routing;
    if (index < 0 || index > static_cast<int>(text.size())) return -1;
    return index;
}

int CPageFormatDlg::ReceiveOffset(const VoicedField& field, const std::string& text) {
    if (field.id != IDC_FOLD_ROWS) return field.offset;
    return text.empty() ? 15 : 16;
}

void CPageFormatDlg::StoreField(const VoicedField& field, const std::string& typed) {
    std::string text = typed;
    // The commas are turned before the text is stored, so the member and the base class both
    // receive the form with ",". The spoken comma tells the user that the typed mark was taken as
    // a separator.
    if (field.id == IDC_FOLD_ROWS && TurnCommas(text)) {
        DialogServices().Stop();
        if (Voice()) DialogServices().Speak(",", 1);
    }
    if (field.id == IDC_CELLS) m_strCellsPerLine = text;
    else if (field.id == IDC_LINES) m_strLinesPerPage = text;
    else m_strFoldRows = text;
    CVoicedDialog::StoreField(field, text);
}

// ---- checks ---------------------------------------------------------------------------

void CPageFormatDlg::Refuse(const char* text, const char* spoken, int fieldId, int selStart, int selEnd) {
    theApp.SetMessageBoxTextStr(Voice() ? spoken : "", spoken);
    CWnd* main = AfxGetMainWnd();
    ::MessageBox(main ? main->m_hWnd : m_hWnd, text, "入力エラー", MB_OK | MB_ICONWARNING);
    theApp.ClearMessageBoxText();
    // The message box runs its own message loop, during which the dialog can be destroyed, so the
    // window is tested before it is touched again.
    if (!::IsWindow(m_hWnd)) return;
    ::SetActiveWindow(m_hWnd);
    CWnd* field = GetDlgItem(fieldId);
    // The focus moves before the selection is set, because moving to an edit field this way
    // selects its whole text and would undo a narrower range. A range of 0 to -1 selects
    // everything.
    GotoDlgCtrl(field);
    ::SendMessage(field->m_hWnd, EM_SETSEL, static_cast<WPARAM>(selStart), static_cast<LPARAM>(selEnd));
    ::SendMessage(field->m_hWnd, EM_SCROLLCARET, 0, 0);
    m_pFocus = field->m_hWnd;
    SetDialogLetters(false);
    VoiceFocus();
}

bool CPageFormatDlg::CheckFoldRows(int& failStart, int& failEnd) {
    struct Failure {
        const char* text;
        const char* spoken;
    };
    static const Failure kNotDigit = {"数値及びカンマ以外の文字は入力できません",
                                      "ｽｰﾁ ｵﾖﾋﾞ ｶﾝﾏ ｲｶﾞｲﾉ ﾓｼﾞﾜ ﾆｭｰﾘｮｸ ﾃﾞｷﾏｾﾝ"};
    static const Failure kZero = {"指定の行には設定できません", "ｼﾃｲﾉ ｷﾞｮｰﾆﾜ ｾｯﾃｲ ﾃﾞｷﾏｾﾝ"};
    static const Failure kBeyond = {"指定の行は最大行数を超えています", "ｼﾃｲﾉ ｷﾞｮｰﾜ ｻｲﾀﾞｲ ｷﾞｮｰｽｰｦ ｺｴﾃ ｲﾏｽ"};
    static const Failure kTop = {"折れ線行は頁の先頭に設定できません", "ｵﾚｾﾝｷﾞｮｰﾜ ﾍﾟｰｼﾞﾉ ｾﾝﾄｰﾆ ｾｯﾃｲ ﾃﾞｷﾏｾﾝ"};
    static const Failure kOrder = {"折れ線行の数値は､昇順で入力してください",
                                   "ｵﾚｾﾝｷﾞｮｰﾉ ｽｰﾁﾜ､ ｼｮｰｼﾞｭﾝﾃﾞ ﾆｭｰﾘｮｸｼﾃ ｸﾀﾞｻｲ"};
    static const Failure kNext = {"連続した行に､折れ線行の設定はできません",
                                  "ﾚﾝｿﾞｸｼﾀ ｷﾞｮｰﾆ､ ｵﾚｾﾝｷﾞｮｰﾜ ｾｯﾃｲ ﾃﾞｷﾏｾﾝ"};
    const std::string& text = m_strFoldRows;
    std::vector<BYTE> rows;
    std::size_t pos = 0;
    // Reading stops after ten entries, the size of m_byFoldRows. Empty text skips the loop and
    // clears the array, and a trailing comma adds no entry because pos then equals the text
    // length.
    while (pos < text.size() && rows.size() < kMaxFoldRows) {
        std::size_t comma = text.find(',', pos);
        if (comma == std::string::npos) comma = text.size();
        const std::string entry = text.substr(pos, comma - pos);
        const Failure* failure = nullptr;
        long v = 0;
        for (char c : entry) {
            if (c < '0' || c > '9') {
                failure = &kNotDigit;
                break;
            }
            // Saturates: any row past the page is refused the same way.
            v = std::min(v * 10 + (c - '0'), 1000L);
        }
        // The -1 for the first entry cannot trigger the order or adjacency test, since v is at
        // least 2 by the time they run.
        const long previous = rows.empty() ? -1 : rows.back();
        // The first matching test decides the message. On a 20-line page the highest row is 19,
        // and the lowest is 2, or 3 with page numbering. After row 5, another 5 fails the order
        // test, 6 fails as adjacent and 7 passes. An empty entry between two commas has v = 0 and
        // is refused as zero.
        if (failure) {
        } else if (v == 0) {
            failure = &kZero;
        } else if (v >= m_iLinesPerPage) {
            failure = &kBeyond;
        } else if (v <= 1 || (v <= 2 && m_bPageNumber)) {
            failure = &kTop;
        } else if (v <= previous) {
            failure = &kOrder;
        } else if (v == previous + 1) {
            failure = &kNext;
        }
        if (failure) {
            // These offsets mark the failing entry for selection: in "12,7" the 7 is refused and
            // positions 3 to 4 are selected.
            failStart = static_cast<int>(pos);
            failEnd = static_cast<int>(comma);
            Refuse(failure->text, failure->spoken, IDC_FOLD_ROWS, failStart, failEnd);
            return false;
        }
        // The cast loses nothing, because v is below m_iLinesPerPage, which OnOK has already
        // limited to 64.
        rows.push_back(static_cast<BYTE>(v));
        pos = comma + 1;
    }
    // Written after every entry has passed, so a refused list leaves the earlier rows untouched.
    // The zero fill marks the end for SetUpDialog.
    m_byFoldRows.fill(0);
    for (std::size_t i = 0; i < rows.size(); ++i) m_byFoldRows[i] = rows[i];
    return true;
}

void CPageFormatDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // With no fold side the rows field is disabled, so its leftover text must not be checked: a
    // refusal would send the focus to a disabled field. The emptied text also makes CheckFoldRows
    // return all zero rows.
    if (m_iFoldSide == 0) m_strFoldRows.clear();
    // Lines per page must be parsed and accepted before CheckFoldRows, which measures the rows
    // against m_iLinesPerPage.
    m_iLinesPerPage = Number(m_strLinesPerPage);
    if (m_iLinesPerPage < 4 || m_iLinesPerPage > 64) {
        Refuse("１頁行数は４～６４までです。", "1ﾍﾟｰｼﾞ ｷﾞｮｰｽｰﾜ 4ｶﾗ 64ﾏﾃﾞﾃﾞｽ", IDC_LINES, 0, -1);
        return;
    }
    m_iCellsPerLine = Number(m_strCellsPerLine);
    if (m_iCellsPerLine < 10 || m_iCellsPerLine > 45) {
        Refuse("１行文字数は１０～４５までです。", "1ｷﾞｮｰ ﾓｼﾞｽｰﾜ 10ｶﾗ 45ﾏﾃﾞﾃﾞｽ", IDC_CELLS, 0, -1);
        return;
    }
    int failStart = 0, failEnd = 0;
    if (!CheckFoldRows(failStart, failEnd)) return;
    CDialog::OnOK();
}
