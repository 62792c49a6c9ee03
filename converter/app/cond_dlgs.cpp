/*
 * Builds and runs the four dialogs that ask for the conversion conditions. Builder stacks each
 * dialog's controls into a template, which is registered under the dialog's id. On start a dialog
 * hides the bands its caller's mode does not need and closes the gaps, then the base class fills
 * the controls through DoDataExchange. OK reads them back, checks the page range and the fold rows
 * where they apply, and keeps the dialog open on a refusal. LomConditionDialogs runs each dialog
 * on a copy of the caller's members and copies it back only on OK.
 */
#include "converter/app/cond_dlgs.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "converter/engine.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/win/win.h"

namespace lom {

namespace {

constexpr int W = 420;
constexpr DWORD kLabel = SS_LEFTNOWORDWRAP;
// WS_GROUP on each edit also ends the radio group before it, which is how DDX_Radio and the arrow
// keys find where that group stops.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP;

struct Radio {
    int id;
    const char* text;
};

// A layout built from the top down: groups of radio buttons and labelled
// fields, the two buttons at the bottom.
class Builder {
  public:
    explicit Builder(UINT id) { t_.id = static_cast<int>(id), t_.caption = "変換条件設定"; }
    // The row is cut into at least three columns: two or three radios get 372 / 3 = 124 each, four
    // get 93. Only the first radio carries WS_GROUP, so the radios form one group and DDX_Radio
    // numbers them from 0 in the order given here.
    Builder& Group(int id, const char* text, std::initializer_list<Radio> radios) {
        t_.items.push_back({WC_BUTTON, id, text, RECT{12, y_, W - 12, y_ + 44}, BS_GROUPBOX});
        int x = 24;
        const int width = (W - 48) / static_cast<int>(std::max<std::size_t>(radios.size(), 3));
        bool first = true;
        for (const Radio& r : radios) {
            t_.items.push_back({WC_BUTTON, r.id, r.text, RECT{x, y_ + 18, x + width - 6, y_ + 38},
                                BS_AUTORADIOBUTTON | (first ? WS_TABSTOP | WS_GROUP : 0u)});
            x += width;
            first = false;
        }
        // The box is 44 high, which leaves a gap of 6 before the next item.
        y_ += 50;
        return *this;
    }
    // The label sits 3 lower than the edit to line up with its text. It comes just before the edit
    // in the item order, so the label's access key moves the focus to that edit.
    Builder& Field(int labelId, const char* label, int editId) {
        t_.items.push_back({WC_STATIC, labelId, label, RECT{12, y_ + 3, 260, y_ + 21}, kLabel});
        t_.items.push_back({WC_EDIT, editId, "", RECT{264, y_, W - 12, y_ + 20}, kEdit});
        y_ += 28;
        return *this;
    }
    // The page range: a group with the page kind and the two page fields.
    Builder& Range() {
        t_.items.push_back(
            {WC_BUTTON, 1055, "変換元頁種別(&A)", RECT{12, y_, W - 12, y_ + 96}, BS_GROUPBOX});
        t_.items.push_back({WC_BUTTON, 1024, "物理頁", RECT{24, y_ + 18, 150, y_ + 38},
                            BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP});
        t_.items.push_back(
            {WC_BUTTON, 1025, "点訳頁", RECT{156, y_ + 18, 290, y_ + 38}, BS_AUTORADIOBUTTON});
        t_.items.push_back(
            {WC_STATIC, 1056, "変換元開始頁(&S)", RECT{24, y_ + 45, 200, y_ + 63}, kLabel});
        t_.items.push_back({WC_EDIT, 1026, "", RECT{204, y_ + 42, 320, y_ + 62}, kEdit});
        t_.items.push_back(
            {WC_STATIC, 1057, "変換元終了頁(&E)", RECT{24, y_ + 71, 200, y_ + 89}, kLabel});
        t_.items.push_back({WC_EDIT, 1027, "", RECT{204, y_ + 68, 320, y_ + 88}, kEdit});
        y_ += 102;
        return *this;
    }
    // Call it last: the buttons go below everything stacked so far, and the height follows from
    // y_. For the kana dialog y_ ends at 8 + 102 + 4 * 50 = 310, so the dialog is 348 high.
    DialogTemplate Done() {
        t_.items.push_back({WC_BUTTON, IDOK, "実行(&X)", RECT{W - 204, y_ + 4, W - 110, y_ + 28},
                            BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP});
        t_.items.push_back({WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{W - 104, y_ + 4, W - 12, y_ + 28},
                            BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP});
        t_.rect = RECT{40, 40, 40 + W, 40 + y_ + 38};
        return t_;
    }

  private:
    DialogTemplate t_;
    int y_ = 8;
};

// The order of radios within a group is the meaning of the stored number: for the fold faces 1032
// is 0, 1033 is 1, 1034 is 2 and 1035 is 3. Moving an entry changes what existing values select.
const DialogTemplate kBrl2Brl =
    Builder(IDD_BRL2BRL)
        .Range()
        .Field(1038, "変換先１行文字数(&C)", 1028)
        .Field(1039, "変換先１頁行数(&L)", 1029)
        .Group(1037, "変換先頁付け(&P)", {{1030, "付ける"}, {1031, "付けない"}})
        .Group(1040, "折れ線面(&S)",
               {{1032, "付けない"}, {1033, "全面"}, {1034, "奇数面のみ"}, {1035, "偶数面のみ"}})
        .Field(1041, "折れ線行(&R)   カンマ区切りの数値", 1036)
        .Done();

// Ids are reused between the templates with other meanings. Here 1049 is the second English grade
// and 1046 to 1048 are the kana forms; in the next two templates the second grade is 1052, and
// 1047 to 1049 are braille kinds.
const DialogTemplate kBrl2Kana =
    Builder(IDD_BRL2KANA)
        .Range()
        .Group(1058, "変換元英字処理(&B)", {{1042, "１級"}, {1049, "２級"}, {1043, "情報処理"}})
        .Group(1059, "変換元英字初期動作(&I)", {{1044, "日本語"}, {1045, "英語"}})
        .Group(1060, "変換先かな処理(&M)",
               {{1046, "半角"}, {1047, "全角カタカナ"}, {1048, "全角ひらがな"}})
        .Group(1061, "変換先英数処理(&Z)", {{1050, "半角"}, {1051, "全角"}})
        .Done();

// UJBCC is the fourth radio of its group, so it is stored as 3, the value the dialog's code
// compares brailleKind with.
const DialogTemplate kBrl2Kanji =
    Builder(IDD_BRL2KANJI)
        .Range()
        .Group(1058, "変換元英字処理(&B)", {{1042, "１級"}, {1052, "２級"}, {1043, "情報処理"}})
        .Group(1059, "変換元英字初期動作(&I)", {{1044, "日本語"}, {1045, "英語"}})
        .Group(1060, "変換元文字種(&M)",
               {{1047, "かな分かち書き"}, {1048, "六点漢字"}, {1049, "漢点字"}, {1053, "UJBCC"}})
        .Group(1061, "変換先英数処理(&Z)", {{1050, "半角"}, {1051, "全角"}})
        .Done();

// The dialog serves several modes. Whatever a mode leaves out is hidden in whole rows, so controls
// used together have to stay next to each other in this stack.
const DialogTemplate kNoBrl2Brl =
    Builder(IDD_NOBRL2BRL)
        .Field(1038, "変換先１行文字数(&C)", 1028)
        .Field(1039, "変換先１頁行数(&L)", 1029)
        .Group(1037, "変換先頁付け(&P)", {{1030, "付ける"}, {1031, "付けない"}})
        .Field(1066, "変換先頁付初期値(&N)", 1054)
        .Group(1040, "折れ線面(&S)",
               {{1032, "付けない"}, {1033, "全面"}, {1034, "奇数面のみ"}, {1035, "偶数面のみ"}})
        .Field(1041, "折れ線行(&R)   カンマ区切りの数値", 1036)
        .Group(1058, "変換先英字処理(&B)", {{1042, "１級"}, {1052, "２級"}, {1043, "情報処理"}})
        .Group(1059, "変換先英字初期動作(&I)", {{1044, "日本語"}, {1045, "英語"}})
        .Group(1060, "変換先文字種(&M)",
               {{1047, "かな分かち書き"}, {1048, "六点漢字"}, {1049, "漢点字"}})
        .Group(1062, "変換先表示文字(&D)", {{1063, "点字"}, {1064, "かな点字"}, {1065, "かな"}})
        .Done();

RECT ClientRectOf(HWND dialog, HWND control) {
    RECT r{};
    ::GetWindowRect(control, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ::ScreenToClient(dialog, &a);
    ::ScreenToClient(dialog, &b);
    return RECT{a.x, a.y, b.x, b.y};
}

// The page range group: the page kind and the two page texts.
void ExchangeRange(CDataExchange* dx, int& pageKind, std::string& first, std::string& last) {
    DDX_Radio(dx, 1024, pageKind);
    DDX_Text(dx, 1026, first);
    DDV_MaxChars(dx, first, 8);
    DDX_Text(dx, 1027, last);
    DDV_MaxChars(dx, last, 8);
}

// The English and alphanumeric groups with their captions, which are disabled as one while UJBCC
// is chosen.
constexpr int kEnglishIds[] = {1058, 1042, 1052, 1043, 1059, 1044, 1045, 1061, 1050, 1051};

}  // namespace

// Each dialog's constructor calls this, and the function-local static makes the registration run
// once. The addresses handed over stay good because the templates are constants of namespace
// scope.
void RegisterConditionLayouts() {
    static const bool registered = [] {
        AfxRegisterDialogLayout(IDD_BRL2BRL, &kBrl2Brl);
        AfxRegisterDialogLayout(IDD_BRL2KANA, &kBrl2Kana);
        AfxRegisterDialogLayout(IDD_BRL2KANJI, &kBrl2Kanji);
        AfxRegisterDialogLayout(IDD_NOBRL2BRL, &kNoBrl2Brl);
        return true;
    }();
    (void)registered;
}

// ---- shared ----

namespace {

// Whether a control is shown within the dialog. The dialog itself is not
// visible yet while it lays itself out, so the control's own style counts,
// not its visibility on the screen.
bool Showing(HWND control) {
    return (static_cast<DWORD>(::GetWindowLong(control, GWL_STYLE)) & WS_VISIBLE) != 0;
}

}  // namespace

// Hides the controls and moves what lies below them up into their place. Hiding the page range of
// the kana layout gives a band from 8 to 104; the next control starts at 110, so everything below
// rises by 102 and the dialog gets 102 shorter. The ids should cover whole rows, since the band
// runs from the highest top to the lowest bottom among them.
void CConditionDlg::HideBand(std::initializer_list<int> ids) {
    int top = INT_MAX, bottom = INT_MIN;
    for (int id : ids) {
        HWND c = ::GetDlgItem(m_hWnd, id);
        // An id the dialog does not have is skipped and does not affect the band.
        if (!c) continue;
        const RECT r = ClientRectOf(m_hWnd, c);
        top = std::min<int>(top, r.top);
        bottom = std::max<int>(bottom, r.bottom);
        ::ShowWindow(c, SW_HIDE);
    }
    // None of the ids was found, so there is no band to close.
    if (top == INT_MAX) return;
    // The next visible control below the band takes the band's top.
    int next = INT_MAX;
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        // The band's own controls are hidden by now, and so are those of earlier calls; neither
        // may count as the next control.
        if (!Showing(c)) continue;
        const RECT r = ClientRectOf(m_hWnd, c);
        if (r.top >= bottom) next = std::min<int>(next, r.top);
    }
    // With nothing visible below the band there is no distance to move by, and the dialog keeps
    // its height.
    if (next == INT_MAX) return;
    const int delta = next - top;
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        const RECT r = ClientRectOf(m_hWnd, c);
        // Controls above the band stay put. Hidden ones are left at their old place, so showing
        // one again later would not put it back in its row.
        if (r.top < bottom || !Showing(c)) continue;
        ::MoveWindow(c, r.left, r.top - delta, r.right - r.left, r.bottom - r.top, TRUE);
    }
    // The dialog loses the same height the controls moved by, with its top left corner unchanged.
    RECT w{};
    ::GetWindowRect(m_hWnd, &w);
    ::MoveWindow(m_hWnd, w.left, w.top, w.right - w.left, w.bottom - w.top - delta, TRUE);
}

void CConditionDlg::Enable(std::initializer_list<int> ids, bool on) {
    for (int id : ids) {
        if (HWND c = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(c, on);
    }
}

// Unlike HideBand this closes no gap, which suits a single radio whose row stays in use.
void CConditionDlg::Show(int id, bool on) {
    if (HWND c = ::GetDlgItem(m_hWnd, id)) ::ShowWindow(c, on ? SW_SHOW : SW_HIDE);
}

// The focus is set after the message box has closed, since the box takes it while open. The
// selection then marks the part of the field the check found wrong.
void CConditionDlg::Refuse(const FieldError& error) {
    LomMessageBox(m_hWnd, error.message, "入力エラー", MB_OK | MB_ICONWARNING);
    HWND edit = ::GetDlgItem(m_hWnd, error.field);
    ::SetFocus(edit);
    ::SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(error.selStart),
                  static_cast<LPARAM>(error.selEnd));
}

bool CConditionDlg::CheckPages(std::string& firstText, std::string& lastText) {
    const FieldError error = CheckPageRange(firstText, lastText);
    if (!error.ok) Refuse(error);
    return error.ok;
}

// The fold rows are judged against the lines per page and the page numbering, so both have to be
// read from the controls before this is called.
bool CConditionDlg::CheckFoldRows(const std::string& text, int lines, bool pageNumbers,
                                  std::uint8_t rows[10]) {
    const FieldError error = ParseFoldRows(text, lines, pageNumbers, rows);
    if (!error.ok) Refuse(error);
    return error.ok;
}

// ---- braille document to braille document ----

BEGIN_MESSAGE_MAP(CBrl2BrlDlg, CConditionDlg)
ON_BN_CLICKED(1032, OnFoldNone)
ON_BN_CLICKED(1033, OnFoldSome)
ON_BN_CLICKED(1034, OnFoldSome)
ON_BN_CLICKED(1035, OnFoldSome)
END_MESSAGE_MAP()

CBrl2BrlDlg::CBrl2BrlDlg(CWnd* parent) : CConditionDlg(IDD_BRL2BRL, parent) {
    RegisterConditionLayouts();
}

// Everything the controls show has to be in m before the base class's OnInitDialog, which runs the
// exchange that fills them.
BOOL CBrl2BrlDlg::OnInitDialog() {
    if (m.rangeOnly) {
        HideBand(
            {1038, 1028, 1039, 1029, 1037, 1030, 1031, 1040, 1032, 1033, 1034, 1035, 1041, 1036});
    } else {
        // Fold face 0 means no fold line, so the row list is closed to input.
        Enable({1036}, m.foldFace != 0);
        m.foldRowsText = FoldRowsText(m.foldRows);
    }
    return CConditionDlg::OnInitDialog();
}

void CBrl2BrlDlg::DoDataExchange(CDataExchange* dx) {
    ExchangeRange(dx, m.pageKind, m.firstPageText, m.lastPageText);
    // With only the range shown, the hidden fields are neither read nor checked, so the caller's
    // layout values come back as they were and cannot block OK.
    if (m.rangeOnly) return;
    DDX_Text(dx, 1028, m.cells);
    DDV_MinMaxInt(dx, m.cells, 10, 45);
    DDX_Text(dx, 1029, m.lines);
    DDV_MinMaxInt(dx, m.lines, 4, 64);
    DDX_Radio(dx, 1030, m.pageNumbers);
    DDX_Radio(dx, 1032, m.foldFace);
    DDX_Text(dx, 1036, m.foldRowsText);
    DDV_MaxChars(dx, m.foldRowsText, 64);
}

// The exchange brings m up to date with the click. Its result is not looked at: the row list
// follows the button pressed, even when another field fails its check.
void CBrl2BrlDlg::OnFoldNone() {
    UpdateData(TRUE);
    Enable({1036}, false);
}

void CBrl2BrlDlg::OnFoldSome() {
    UpdateData(TRUE);
    Enable({1036}, true);
}

// The exchange comes first, as the checks work on the members it fills. Each check that fails has
// already shown its message and set the focus, so returning without EndDialog leaves the user at
// the field.
void CBrl2BrlDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (!CheckPages(m.firstPageText, m.lastPageText)) return;
    // pageNumbers is a radio index, and 0 is the button that turns numbering on.
    if (!m.rangeOnly && !CheckFoldRows(m.foldRowsText, m.lines, m.pageNumbers == 0, m.foldRows))
        return;
    EndDialog(IDOK);
}

// ---- to kana text ----

CBrl2KanaDlg::CBrl2KanaDlg(CWnd* parent) : CConditionDlg(IDD_BRL2KANA, parent) {
    RegisterConditionLayouts();
}

BOOL CBrl2KanaDlg::OnInitDialog() {
    // The English groups can only be hidden together with the range. They lie directly below it,
    // so one call closes both as a single band.
    if (m.hideRange) {
        if (m.hideEnglish)
            HideBand({1055, 1024, 1025, 1056, 1057, 1026, 1027, 1058, 1042, 1049, 1043, 1059, 1044,
                      1045});
        else
            HideBand({1055, 1024, 1025, 1056, 1057, 1026, 1027});
    }
    return CConditionDlg::OnInitDialog();
}

// Hidden controls still exist, so this exchange covers them too: they are filled from m on start
// and give the same values back on OK.
void CBrl2KanaDlg::DoDataExchange(CDataExchange* dx) {
    ExchangeRange(dx, m.pageKind, m.firstPageText, m.lastPageText);
    DDX_Radio(dx, 1042, m.english);
    DDX_Radio(dx, 1044, m.startLanguage);
    DDX_Radio(dx, 1046, m.kanaForm);
    DDX_Radio(dx, 1050, m.alnum);
}

void CBrl2KanaDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // The user could not correct a hidden range, so it is not checked.
    if (!m.hideRange && !CheckPages(m.firstPageText, m.lastPageText)) return;
    EndDialog(IDOK);
}

// ---- to kanji-kana text and braille text ----

BEGIN_MESSAGE_MAP(CBrl2KanjiDlg, CConditionDlg)
ON_BN_CLICKED(1047, OnKind)
ON_BN_CLICKED(1048, OnKind)
ON_BN_CLICKED(1049, OnKind)
ON_BN_CLICKED(1053, OnUjbcc)
END_MESSAGE_MAP()

CBrl2KanjiDlg::CBrl2KanjiDlg(CWnd* parent) : CConditionDlg(IDD_BRL2KANJI, parent) {
    RegisterConditionLayouts();
}

BOOL CBrl2KanjiDlg::OnInitDialog() {
    // With the range shown, 1049 can be chosen only for source index 6; with the range hidden it
    // is disabled in each case, at the end of the other branch.
    if (!m.hideRange) {
        Enable({1049}, m.sourceIndex == 6);
    } else {
        HideBand({1055, 1024, 1025, 1056, 1057, 1026, 1027});
        // The captions change from source to destination wording here, because with this pair the
        // braille is what gets written. The braille kind and the alphanumeric group do not apply
        // and go as one band.
        if (m.sourceIndex == 7 && m.destMark == 15) {
            SetDlgItemText(1058, "変換先英字処理(&B)");
            SetDlgItemText(1059, "変換先英字初期動作(&I)");
            HideBand({1060, 1047, 1048, 1049, 1053, 1061, 1050, 1051});
        } else if (m.sourceIndex == 7 && m.destMark == 0) {
            // The opposite selection: only the alphanumeric group is left.
            HideBand({1058, 1042, 1052, 1043, 1059, 1044, 1045, 1060, 1047, 1048, 1049, 1053});
        } else if (m.sourceIndex == 0 && m.destMark == 15) {
            SetDlgItemText(1058, "変換先英字処理(&B)");
            SetDlgItemText(1059, "変換先英字初期動作(&I)");
            SetDlgItemText(1060, "変換先文字種(&M)");
            // These two radios vanish one by one because their row stays, with 1047 and 1048 still
            // on offer.
            Show(1053, false);
            Show(1049, false);
            HideBand({1061, 1050, 1051});
        }
        Enable({1049}, false);
    }
    if (!m.ujbccAvailable) {
        Enable({1053}, false);
        // A stored choice of UJBCC falls back to the first kind, or the dialog would open on a
        // disabled button. It has to happen before the base class's OnInitDialog sets the radios.
        if (m.brailleKind == 3) m.brailleKind = 0;
    }
    const BOOL result = CConditionDlg::OnInitDialog();
    // Puts the English groups in the state that OnKind and OnUjbcc keep up later, since no click
    // is handled for the initial choice.
    for (int id : kEnglishIds) Enable({id}, m.brailleKind != 3);
    return result;
}

void CBrl2KanjiDlg::DoDataExchange(CDataExchange* dx) {
    ExchangeRange(dx, m.pageKind, m.firstPageText, m.lastPageText);
    DDX_Radio(dx, 1042, m.english);
    DDX_Radio(dx, 1044, m.startLanguage);
    DDX_Radio(dx, 1047, m.brailleKind);
    DDX_Radio(dx, 1050, m.alnum);
}

// Runs for each kind but UJBCC, so the English groups open again when the user leaves it.
void CBrl2KanjiDlg::OnKind() {
    UpdateData(TRUE);
    for (int id : kEnglishIds) Enable({id}, true);
}

void CBrl2KanjiDlg::OnUjbcc() {
    UpdateData(TRUE);
    for (int id : kEnglishIds) Enable({id}, false);
}

void CBrl2KanjiDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (!m.hideRange && !CheckPages(m.firstPageText, m.lastPageText)) return;
    EndDialog(IDOK);
}

// ---- text to braille document ----

BEGIN_MESSAGE_MAP(CNoBrl2BrlDlg, CConditionDlg)
ON_BN_CLICKED(1032, OnFoldNone)
ON_BN_CLICKED(1033, OnFoldSome)
ON_BN_CLICKED(1034, OnFoldSome)
ON_BN_CLICKED(1035, OnFoldSome)
ON_BN_CLICKED(1030, OnPageNumbers)
ON_BN_CLICKED(1031, OnNoPageNumbers)
END_MESSAGE_MAP()

CNoBrl2BrlDlg::CNoBrl2BrlDlg(CWnd* parent) : CConditionDlg(IDD_NOBRL2BRL, parent) {
    RegisterConditionLayouts();
}

// The modes are tried in order: sourceLayout asks for the layout of the input, layoutOnly for that
// of the output, and otherwise kindMode and display decide which of the last groups stay.
// DoDataExchange skips groups by the same members, so a change here needs its match there.
BOOL CNoBrl2BrlDlg::OnInitDialog() {
    Enable({1049}, m.kindMode == 2);
    if (m.sourceLayout) {
        HideBand({1066, 1054});
        // The second call measures the dialog after the first has moved the rest up by 28, so the
        // two bands add up. What stays is the cells, the lines, the page numbering and the
        // buttons.
        HideBand({1040, 1032, 1033, 1034, 1035, 1041, 1036, 1058, 1042, 1052, 1043,
                  1059, 1044, 1045, 1060, 1047, 1048, 1049, 1062, 1063, 1064, 1065});
        SetWindowText("入力書式設定");
        SetDlgItemText(1038, "変換元１行文字数(&C)");
        SetDlgItemText(1039, "変換元１頁行数(&L)");
        SetDlgItemText(1037, "変換元頁付け(&P)");
        SetDlgItemText(1030, "あり");
        SetDlgItemText(1031, "なし");
        SetDlgItemText(IDOK, "次へ(&N)");
    } else if (m.layoutOnly) {
        HideBand({1058, 1042, 1052, 1043, 1059, 1044, 1045, 1060, 1047, 1048, 1049, 1062, 1063,
                  1064, 1065});
    } else if (!m.display) {
        // Kind mode 0 offers no choice of braille kind. The kind and display groups are
        // neighbours, so they go as one band when both are left out.
        if (m.kindMode == 0)
            HideBand({1060, 1047, 1048, 1049, 1062, 1063, 1064, 1065});
        else
            HideBand({1062, 1063, 1064, 1065});
    } else if (m.kindMode == 0) {
        HideBand({1060, 1047, 1048, 1049});
    }
    Enable({1036}, m.foldFace != 0);
    m.foldRowsText = FoldRowsText(m.foldRows);
    // The first page number matters only with numbering on, which is radio index 0.
    Enable({1054}, m.pageNumbers == 0);
    // The field accepts 1 to 10000, so an unset 0 would be refused on OK; it starts as 1 instead.
    if (m.firstPageNumber == 0) m.firstPageNumber = 1;
    return CConditionDlg::OnInitDialog();
}

// Reads just the groups the mode uses; a skipped member keeps the caller's value. Cells from 10 to
// 45 and lines from 4 to 64 are accepted in each mode, as these fields are always shown.
void CNoBrl2BrlDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, 1028, m.cells);
    DDV_MinMaxInt(dx, m.cells, 10, 45);
    DDX_Text(dx, 1029, m.lines);
    DDV_MinMaxInt(dx, m.lines, 4, 64);
    DDX_Radio(dx, 1030, m.pageNumbers);
    if (!m.sourceLayout) {
        DDX_Text(dx, 1054, m.firstPageNumber);
        DDV_MinMaxInt(dx, m.firstPageNumber, 1, 10000);
        DDX_Radio(dx, 1032, m.foldFace);
        DDX_Text(dx, 1036, m.foldRowsText);
        DDV_MaxChars(dx, m.foldRowsText, 64);
    }
    if (m.sourceLayout || m.layoutOnly) return;
    DDX_Radio(dx, 1042, m.english);
    DDX_Radio(dx, 1044, m.startLanguage);
    // With kind mode 0 the radios are hidden, and brailleKind keeps what the caller set.
    if (m.kindMode != 0) DDX_Radio(dx, 1047, m.brailleKind);
    if (m.display) DDX_Radio(dx, 1063, m.displayChars);
}

void CNoBrl2BrlDlg::OnFoldNone() {
    UpdateData(TRUE);
    Enable({1036}, false);
}

void CNoBrl2BrlDlg::OnFoldSome() {
    UpdateData(TRUE);
    Enable({1036}, true);
}

// Together with OnNoPageNumbers this keeps the first page number open just while numbering is on,
// as OnInitDialog set it up.
void CNoBrl2BrlDlg::OnPageNumbers() {
    UpdateData(TRUE);
    Enable({1054}, true);
}

void CNoBrl2BrlDlg::OnNoPageNumbers() {
    UpdateData(TRUE);
    Enable({1054}, false);
}

void CNoBrl2BrlDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // The input layout has no fold rows to parse, so OK then needs only the exchange to succeed.
    if (!m.sourceLayout && !CheckFoldRows(m.foldRowsText, m.lines, m.pageNumbers == 0, m.foldRows))
        return;
    EndDialog(IDOK);
}

// ---- the program's dialogs ----

namespace {

// Connects the ConditionDialogs interface to the dialogs. The parent is kept as a bare pointer and
// used at each run, so the window has to outlive this object.
class LomConditionDialogs : public ConditionDialogs {
  public:
    explicit LomConditionDialogs(CWnd* parent) : parent_(parent) {}
    bool RunBrl2Brl(Brl2BrlMembers& members) override { return Run<CBrl2BrlDlg>(members); }
    bool RunBrl2Kana(Brl2KanaMembers& members) override { return Run<CBrl2KanaDlg>(members); }
    bool RunBrl2Kanji(Brl2KanjiMembers& members) override { return Run<CBrl2KanjiDlg>(members); }
    bool RunNoBrl2Brl(NoBrl2BrlMembers& members) override { return Run<CNoBrl2BrlDlg>(members); }
    bool UjbccAvailable() override { return HasDurvinRavkelInfo(); }

  private:
    // The dialog writes into its members on clicks and on a refused OK as well. Working on a copy
    // means that a cancel leaves the caller's members untouched; true means OK was pressed and
    // they are updated.
    template <class Dialog, class Members>
    bool Run(Members& members) {
        Dialog dlg(parent_);
        dlg.m = members;
        if (dlg.DoModal() != IDOK) return false;
        members = dlg.m;
        return true;
    }
    CWnd* parent_;
};

}  // namespace

// The caller owns the result.
std::unique_ptr<ConditionDialogs> MakeConditionDialogs(CWnd* parent) {
    return std::make_unique<LomConditionDialogs>(parent);
}

}  // namespace lom
