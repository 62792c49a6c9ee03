/*
 * Asks which unit an editing command works on, through a group of radio buttons described by one
 * table for each dialog. The same rows feed the layouts, built once at static initialisation, and
 * the base class's control list, which serves the access letters. A row's position is the result,
 * so the table order, the window order and m_iUnit have to agree. Each move of the focus ends in
 * SpeakGuide, which checks the focused radio, copies its position to m_iUnit and speaks its
 * reading.
 */
#include "editor/dialogs/unit_dlgs.h"

#include <cstddef>
#include <vector>

#include "editor/app/tav_app.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/win/win.h"

namespace {

const UnitChoice kCopyUnits[] = {
    {1026, "行単位(&L)", 'L', "ｷﾞｮｰﾀﾝｲ  l"},
    {1027, "頁単位(&P)", 'P', "ﾍﾟｰｼﾞ ﾀﾝｲ  p"},
    {1028, "文字単位(&C)", 'C', "ﾓｼﾞ ﾀﾝｲ  c"},
};

// The letters by position: "LRKTBCPAE".
const UnitChoice kDeleteUnits[] = {
    {1033, "行削除(&L)", 'L', "ｷﾞｮｰﾀﾝｲ  l"},
    {1027, "次の改行まで(&R)", 'R', "ﾂｷﾞﾉ ｶｲｷﾞｮｰﾏﾃﾞ  r"},
    {1028, "次の句点まで(&K)", 'K', "ﾂｷﾞﾉ ｸﾃﾝﾏﾃﾞ  k"},
    {1029, "次の句読点まで(&T)", 'T', "ﾂｷﾞﾉ ｸﾄｰﾃﾝﾏﾃﾞ  t"},
    {1030, "段落削除(&B)", 'B', "ﾀﾞﾝﾗｸ ｻｸｼﾞｮ  b"},
    {1031, "範囲指定(&C)", 'C', "ﾊﾝｲ ｼﾃｲ  c"},
    {1032, "頁削除(&P)", 'P', "ﾍﾟｰｼﾞ ﾀﾝｲ  p"},
    {1034, "全文削除(&A)", 'A', "ｾﾞﾝﾌﾞﾝ ｻｸｼﾞｮ  a"},
    {1035, "行末削除(&E)", 'E', "ｷﾞｮｰﾏﾂ ｻｸｼﾞｮ  e"},
};

// Id 1035 also stands in the delete table; ids need to differ within one dialog, not between
// dialogs.
const UnitChoice kExchangeUnits[] = {
    {1035, "全文(&A)", 'A', "ｾﾞﾝﾌﾞﾝ  a"},
    {1036, "頁単位(&P)", 'P', "ﾍﾟｰｼﾞ ﾀﾝｲ  p"},
    {1037, "行単位(&L)", 'L', "ｷﾞｮｰﾀﾝｲ  l"},
};

// The sizes follow the row count: three rows give a group box down to 112 and a dialog 122 high,
// nine rows give 256 and 266.
template <std::size_t N>
DialogTemplate UnitLayout(UINT id, const char* caption, const UnitChoice (&choices)[N]) {
    constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    const int height = 40 + static_cast<int>(N) * 24;
    DialogTemplate t{static_cast<int>(id), caption, RECT{0, 0, 320, height + 10}, kStyle, {}};
    t.items.push_back({WC_BUTTON, IDC_STATIC, "処理単位", RECT{10, 6, 200, height}, BS_GROUPBOX});
    for (std::size_t i = 0; i < N; ++i) {
        const int y = 26 + static_cast<int>(i) * 24;
        // WS_GROUP on the first radio and again on OK bounds the group, within which Windows keeps
        // one auto radio button checked and moves the arrow keys.
        DWORD style = BS_AUTORADIOBUTTON | (i == 0 ? WS_TABSTOP | WS_GROUP : 0);
        t.items.push_back({WC_BUTTON, choices[i].id, choices[i].caption, RECT{20, y, 190, y + 20}, style});
    }
    t.items.push_back({WC_BUTTON, IDOK, "OK", RECT{220, 12, 310, 36}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP});
    t.items.push_back({WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{220, 44, 310, 68}, BS_PUSHBUTTON | WS_TABSTOP});
    return t;
}

// The constructor hands out the addresses of these layouts; static storage keeps them valid for
// the whole run.
const DialogTemplate kCopyLayout = UnitLayout(IDD_COPY_UNIT, "ﾀﾞｲｱﾛｸﾞ", kCopyUnits);
const DialogTemplate kDeleteLayout = UnitLayout(IDD_DELETE_UNIT, "削除", kDeleteUnits);
const DialogTemplate kExchangeLayout = UnitLayout(IDD_EXCHANGE_UNIT, "ﾀﾞｲｱﾛｸﾞ", kExchangeUnits);

bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

// Keeps the pointer to the choices, so the table must outlive the dialog, and count must be at
// least 1 because row 0 is read without a check. The three layouts are registered again on each
// construction, whichever dialog is being made.
CUnitDlg::CUnitDlg(UINT templateId, CWnd* parent, const UnitChoice* choices, int count)
    : CVoicedDialog(templateId, parent), m_pChoices(choices), m_iChoices(count) {
    AfxRegisterDialogLayout(IDD_COPY_UNIT, &kCopyLayout);
    AfxRegisterDialogLayout(IDD_DELETE_UNIT, &kDeleteLayout);
    AfxRegisterDialogLayout(IDD_EXCHANGE_UNIT, &kExchangeLayout);
    for (int i = 0; i < count; ++i) m_Controls.push_back(VoicedControl{choices[i].id, choices[i].letter, choices[i].reading});
}

// DDX_Radio counts from the group's first radio in window order, which UnitLayout takes from the
// table, so the number exchanged is the row.
void CUnitDlg::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, m_pChoices[0].id, m_iUnit); }

CWnd* CUnitDlg::FirstFocus() { return GetDlgItem(m_pChoices[0].id); }

// The first spoken text puts the title reading and two blanks before the
// radio's reading.
void CUnitDlg::SpeakGuide() {
    // Cleared whatever has the focus, so the title is put before one radio reading at most. In the
    // delete dialog the first text is "ｻｸｼﾞｮ  ｷﾞｮｰﾀﾝｲ  l", the same radio later just "ｷﾞｮｰﾀﾝｲ  l".
    const bool first = m_iFirstVoice != 0;
    m_iFirstVoice = 0;
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    std::string text;
    if (id == IDOK) {
        text = "ｵｰｹｰ";
    } else if (id == IDCANCEL) {
        text = "ｷｬﾝｾﾙ";
    } else {
        for (int i = 0; i < m_iChoices; ++i) {
            if (m_pChoices[i].id != id) continue;
            // Having the focus means being chosen: an unchecked radio is clicked first, then
            // m_iUnit follows, so the caller finds the radio heard last.
            if (::SendMessage(focus, BM_GETCHECK, 0, 0) != BST_CHECKED) ::SendMessage(focus, BM_CLICK, 0, 0);
            if (m_iUnit != i) {
                m_iUnit = i;
                UpdateData(FALSE);
            }
            text = (first ? m_strTitleReading + "  " : std::string()) + m_pChoices[i].reading;
        }
    }
    if (!text.empty() && theApp.IsDialogDoVoice(0)) {
        DialogServices().Stop();
        DialogServices().Speak(text, 1);
    }
}

BOOL CUnitDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && !Held(VK_MENU)) {
        const UINT key = static_cast<UINT>(msg->wParam);
        const int id = ::GetDlgCtrlID(::GetFocus());
        const int firstId = m_pChoices[0].id, lastId = m_pChoices[m_iChoices - 1].id;
        // 0 stands for no wrap. In the delete dialog Up on 1033 goes to 1035 and Down on 1035 to
        // 1033; arrows between the ends go on to the base class.
        int to = 0;
        if (id == firstId && (key == VK_LEFT || key == VK_UP)) to = lastId;
        else if (id == lastId && (key == VK_RIGHT || key == VK_DOWN)) to = firstId;
        if (to) {
            // The base class sets this flag for each message, but the wrapped key never gets
            // there, so it is set here.
            m_bAltUp = 1;
            SetAccessFocus(to);
            return TRUE;
        }
    }
    return CVoicedDialog::PreTranslateMessage(msg);
}

CCopyUnitDlg::CCopyUnitDlg(CWnd* parent) : CUnitDlg(IDD_COPY_UNIT, parent, kCopyUnits, 3) {}

void CCopyUnitDlg::SetUpDialog() {
    // Replaces the layout's stand-by caption with the caller's title, which must be set before the
    // dialog runs, and checks the radio for the caller's m_iUnit.
    SetWindowText(m_strTitle.c_str());
    UpdateData(FALSE);
}

CDeleteUnitDlg::CDeleteUnitDlg(CWnd* parent) : CUnitDlg(IDD_DELETE_UNIT, parent, kDeleteUnits, 9) {
    m_strTitleReading = "ｻｸｼﾞｮ";
}

CExchangeUnitDlg::CExchangeUnitDlg(CWnd* parent) : CUnitDlg(IDD_EXCHANGE_UNIT, parent, kExchangeUnits, 3) {}

void CExchangeUnitDlg::SetUpDialog() {
    SetWindowText(m_strTitle.c_str());
    UpdateData(FALSE);
}
