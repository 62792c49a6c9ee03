/*
 * Shows one dictionary page as a list of 44 kana-labelled slots, words or short sentences, and
 * hands the chosen slot's text back through m_strWord. SetUpDialog checks the caller's settings
 * and loads the page into m_strSlots, which painting, speech and choosing then read. Key messages
 * pass through PreTranslateMessage to ListKey or OtherKey, braille chords arrive in OnWordPinDots,
 * and the mouse and scroll bars have handlers of their own. They share m_iTop, m_iRow and m_iSlot,
 * where the selected slot is top plus row except while the scroll thumb is dragged. A move
 * repaints, then speaks, then shows the slot; a choice ends in OnOK.
 */
#include "editor/dialogs/word_call_dlg.h"

#include <algorithm>
#include <cstdio>

#include "editor/app/tav_app.h"
#include "editor/dialogs/braille_paint.h"
#include "editor/doc/editor_modes.h"
#include "editor/speech/pin_messages.h"
#include "platform/afx/afxctl.h"
#include "platform/afx/dc.h"
#include "platform/afx/dialog.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/win/win.h"

namespace {

constexpr int IDC_PAGE_GROUP = 1022;
constexpr int IDC_LIST_LABEL = 1024;
constexpr int IDC_LABELS = 1013;
constexpr int IDC_TEXTS = 1012;
constexpr int IDC_VSCROLL = 1011;
constexpr int IDC_HSCROLL = 1014;
// The ids skip 1022, which is the group box, so a page number must go through this table and not
// through arithmetic on the first id.
constexpr int kPageIds[6] = {1017, 1018, 1019, 1020, 1021, 1023};

// Half-width kana are single bytes in a row, so a slot is the byte minus 0xB1: ｶ is 0xB6, slot 5.
// The last, 0xDC, gives 43, which makes 44 slots.
constexpr BYTE kFirstKana = 0xB1;  // ｱ, slot 0
constexpr BYTE kLastKana = 0xDC;   // ﾜ, slot 43
constexpr BYTE kLineEnd = 0x0D;
constexpr BYTE kPageBreak = 0x0C;
// Limits only what is spoken or shown of a sentence; the text returned on OK is not cut.
constexpr std::size_t kSentenceShown = 64;

// Indexed by slot, so the order must match the half-width codes above: カ stands at index 5 because
// ｶ is 0xB1 + 5.
const char* const kLabels[CWordCallDlg::kSlots] = {
    "ア", "イ", "ウ", "エ", "オ", "カ", "キ", "ク", "ケ", "コ", "サ", "シ", "ス", "セ", "ソ",
    "タ", "チ", "ツ", "テ", "ト", "ナ", "ニ", "ヌ", "ネ", "ノ", "ハ", "ヒ", "フ", "ヘ", "ホ",
    "マ", "ミ", "ム", "メ", "モ", "ヤ", "ユ", "ヨ", "ラ", "リ", "ル", "レ", "ロ", "ワ"};

constexpr DWORD kRadio = BS_AUTORADIOBUTTON;

// The order of the entries matters. WS_GROUP on the first page button and again on the list label
// bounds the radio group, and DDX_Radio counts the buttons between them. The list is only a static
// with a tab stop; the dialog paints it and handles its keys.
const DialogTemplate kWordCall = {
    IDD_WORD_CALL,
    "単語呼び出し",
    RECT{0, 0, 470, 250},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_BUTTON, IDC_PAGE_GROUP, "ページ", RECT{10, 4, 360, 70}, BS_GROUPBOX},
        {WC_BUTTON, 1017, "１頁(&1)", RECT{20, 20, 120, 40}, kRadio | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, 1018, "２頁(&2)", RECT{130, 20, 230, 40}, kRadio},
        {WC_BUTTON, 1019, "３頁(&3)", RECT{240, 20, 340, 40}, kRadio},
        {WC_BUTTON, 1020, "４頁(&4)", RECT{20, 44, 120, 64}, kRadio},
        {WC_BUTTON, 1021, "５頁(&5)", RECT{130, 44, 230, 64}, kRadio},
        {WC_BUTTON, 1023, "６頁(&6)", RECT{240, 44, 340, 64}, kRadio},
        {WC_STATIC, IDC_LIST_LABEL, "単語選択(&W)", RECT{10, 76, 200, 92}, WS_GROUP},
        {WC_STATIC, IDC_LABELS, "", RECT{12, 96, 34, 216}, 0},
        {WC_STATIC, IDC_TEXTS, "", RECT{38, 96, 338, 216}, WS_TABSTOP | SS_NOTIFY},
        {WC_SCROLLBAR, IDC_VSCROLL, "", RECT{340, 96, 356, 216}, SBS_VERT},
        {WC_SCROLLBAR, IDC_HSCROLL, "", RECT{38, 220, 338, 236}, SBS_HORZ},
        {WC_BUTTON, IDOK, "OK", RECT{372, 96, 460, 120}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{372, 126, 460, 150}, BS_PUSHBUTTON | WS_TABSTOP},
    },
};

bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
bool Voice() { return theApp.IsDialogDoVoice(0) != 0; }
void Beep() { DialogServices().PlayBeep(beep::kError, beep::kWaitEnd); }

// The lParam of 1 is a repeat count with no scan code. ListKey and OtherKey test for it to tell a
// space posted here from one typed on the keyboard, so it must not change on its own.
void PostKeyTriple(HWND focus, UINT vk, UINT ch) {
    ::PostMessage(focus, WM_KEYDOWN, vk, 1);
    ::PostMessage(focus, WM_CHAR, ch, 1);
    ::PostMessage(focus, WM_KEYUP, vk, 1);
}

// The slot a single kana letter names, or -1.
int SlotOfKana(const char* text) {
    // The cast matters where char is signed: 0xB1 would be negative and fail the range test. An
    // empty text gives 0 and is refused before text[1] is read. A voiced kana such as ｶﾞ is two
    // bytes and gives -1.
    const BYTE c = static_cast<BYTE>(text[0]);
    if (c < kFirstKana || c > kLastKana || text[1] != 0) return -1;
    return c - kFirstKana;
}

// The spoken part of a short sentence: its first bytes up to the first page
// break, then the first line end; when that leaves nothing, its first byte.
std::string SpokenSentence(const std::string& text) {
    // Two cuts in turn leave the part before whichever break comes first, and a find that fails
    // keeps the whole string.
    std::string s = text.substr(0, kSentenceShown);
    s = s.substr(0, s.find(static_cast<char>(kPageBreak)));
    s = s.substr(0, s.find(static_cast<char>(kLineEnd)));
    // A sentence that starts with a break gives that one byte, so only an empty text returns
    // empty.
    if (s.empty() && !text.empty()) s = text.substr(0, 1);
    return s;
}

// The shown part: up to and including the first line end, else the first
// page break, when more text follows it.
std::string ShownText(const std::string& text, bool sentence) {
    std::string s = text;
    const std::size_t line = s.find(static_cast<char>(kLineEnd));
    const std::size_t page = s.find(static_cast<char>(kPageBreak));
    // A line end as the last byte cuts nothing and leaves the page break to decide: "AB", line
    // end, "CD" keeps three bytes, while "A", page break, "B", line end keeps two.
    if (line != std::string::npos && line + 1 < s.size()) s.resize(line + 1);
    else if (page != std::string::npos && page + 1 < s.size()) s.resize(page + 1);
    if (sentence && s.size() > kSentenceShown) s.resize(kSentenceShown);
    return s;
}

}  // namespace

// This map is searched before the base's, so OnWordPinDots sees chords first and must pass on
// those that are not for the list.
BEGIN_MESSAGE_MAP(CWordCallDlg, CVoicedDialog)
    ON_WM_PAINT()
    ON_BN_CLICKED(1017, OnPage1)
    ON_BN_CLICKED(1018, OnPage2)
    ON_BN_CLICKED(1019, OnPage3)
    ON_BN_CLICKED(1020, OnPage4)
    ON_WM_LBUTTONDOWN()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_BN_CLICKED(1021, OnPage5)
    ON_BN_CLICKED(1023, OnPage6)
    ON_MESSAGE(WM_PIN_DOTS, OnWordPinDots)
END_MESSAGE_MAP()

CWordCallDlg::CWordCallDlg(CWnd* parent) : CVoicedDialog(IDD_WORD_CALL, parent) {
    AfxRegisterDialogLayout(IDD_WORD_CALL, &kWordCall);
    // The input method and keypad mode stay as the editor has them; braille
    // chords give kana letters in the list.
    m_bSwitchFullKey = false;
    m_bKeepMethodAndKeypad = true;
    m_iFirstCharMode = 0;
}

// The number is the button's place in its group, from 0. OK reads it back from the buttons, so
// code that changes the page without a click must also check the matching button.
void CWordCallDlg::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, kPageIds[0], m_iPage); }

// The order counts: the settings are checked first, the field rectangles are taken next, and
// LoadPage follows because it works out the visible rows from them.
void CWordCallDlg::SetUpDialog() {
    if (m_iKind != 1) m_iKind = 0;
    if (m_iPage < 0 || m_iPage >= Pages()) m_iPage = 0;
    // Both cell sizes are divisors in the row and column counts, so zero or less is replaced
    // before anything is measured.
    if (m_iCellHeight <= 0) m_iCellHeight = 12;
    if (m_iCellWidth <= 0) m_iCellWidth = 12;
    std::string title = m_iKind == 1 ? "短文" : "単語";
    title += m_iMode == 1 ? "登録" : "呼び出し";
    SetWindowText(title.c_str());
    if (m_iMode == 1) SetDlgItemText(IDC_LIST_LABEL, "登録位置(&P)");
    else if (m_iKind == 1) SetDlgItemText(IDC_LIST_LABEL, "短文選択(&S)");
    for (int id : {IDC_LABELS, IDC_TEXTS}) {
        DialogServices().SwitchImeOff(::GetDlgItem(m_hWnd, id));
        CWnd* c = GetDlgItem(id);
        RECT r;
        // The rectangle is kept before the control is flattened, since painting and mouse hits
        // depend on it. GetWindowRect gives screen coordinates, while MoveWindow and the paint
        // code need the dialog's own.
        c->GetWindowRect(&r);
        ScreenToClient(&r);
        (id == IDC_LABELS ? m_rctLabels : m_rctTexts) = r;
        // With no height the control still takes the focus and its place in the tab order, but
        // covers nothing, so clicks on the list reach the dialog's OnLButtonDown.
        c->MoveWindow(r.left, r.top, r.right - r.left, 0, FALSE);
    }
    ::SetScrollRange(::GetDlgItem(m_hWnd, IDC_VSCROLL), SB_CTL, 0, kSlots - 1, FALSE);
    m_Controls.clear();
    m_Controls.push_back({IDC_TEXTS, 'W', ""});
    static const char* const kReadings[6] = {"1ﾍﾟｰｼﾞ", "2ﾍﾟｰｼﾞ", "3ﾍﾟｰｼﾞ", "4ﾍﾟｰｼﾞ", "5ﾍﾟｰｼﾞ", "6ﾍﾟｰｼﾞ"};
    // Only the pages in use get an entry, with the digits from 1 as their letters.
    for (int p = 0; p < Pages(); ++p) m_Controls.push_back({kPageIds[p], static_cast<char>('1' + p), kReadings[p]});
    LoadPage(m_iPage);
    // Sentences use the first two page buttons only; the other four are hidden.
    if (m_iKind == 1) {
        for (int p = 2; p < 6; ++p) ::ShowWindow(::GetDlgItem(m_hWnd, kPageIds[p]), SW_HIDE);
        // The group ends where the second row of page buttons began.
        CWnd* group = GetDlgItem(IDC_PAGE_GROUP);
        RECT g, row2;
        group->GetWindowRect(&g);
        ScreenToClient(&g);
        // A hidden button keeps its rectangle, so the fourth one still tells where the second row
        // starts. In the template's figures the group shrinks from 66 to 44 - 4 = 40.
        GetDlgItem(kPageIds[3])->GetWindowRect(&row2);
        ScreenToClient(&row2);
        group->MoveWindow(g.left, g.top, g.right - g.left, row2.top - g.top, FALSE);
    }
    // Checks the button of m_iPage, which was brought into range above.
    UpdateData(FALSE);
    // 1 makes the next SpeakSlot begin with the dialog's name and page number, 2 with the page
    // alone; SpeakSlot sets it back to 0.
    m_iAnnounce = 1;
    // Chords give kana letters: the kana mode without the English letter
    // state (the one saved comes back with its own when the dialog closes).
    SetCharModeWithLetters(char_mode::kKana);
}

CWnd* CWordCallDlg::FirstFocus() { return GetDlgItem(IDC_TEXTS); }

bool CWordCallDlg::ListFocused() const { return ::GetFocus() == ::GetDlgItem(m_hWnd, IDC_TEXTS); }

// Whole cells only: a field 300 wide with cells of 12 holds 25. A cell wider than the field gives
// 0, which OnPaint allows for.
int CWordCallDlg::Columns() const { return (m_rctTexts.right - m_rctTexts.left) / m_iCellWidth; }

void CWordCallDlg::LoadPage(int page) {
    // The selection, scroll position and sideways shift belong to the old page, so they start
    // again at the first slot.
    m_iSlot = m_iShift = m_iTop = m_iRow = 0;
    m_iPage = page;
    // Records which page m_strSlots holds, so that SetPage can tell a real change from a second
    // click on the same button.
    m_iLoadedPage = page;
    for (int s = 0; s < kSlots; ++s) {
        // A closed dictionary gives empty texts: every slot shows unregistered.
        const char* text = m_iKind == 1 ? theApp.m_WordDic.GetSentence(page, s) : theApp.m_WordDic.GetWord(page, s);
        // The slot keeps its own copy, and a null becomes an empty text, which the rest of the
        // dialog treats as unregistered.
        m_strSlots[s] = text ? text : "";
    }
    UpdateRows();
}

// Choosing the page already loaded only repaints, so the selection survives. A page number out of
// range is ignored.
void CWordCallDlg::SetPage(int page) {
    if (page < 0 || page >= Pages()) return;
    if (page != m_iLoadedPage) LoadPage(page);
    else UpdateRows();
}

void CWordCallDlg::UpdateRows() {
    // At least one row, even in a field lower than a cell, because paging divides by this count. A
    // field 120 high with cells of 12 has 10 rows.
    m_iRows = std::max(1, static_cast<int>((m_rctLabels.bottom - m_rctLabels.top) / m_iCellHeight));
    RepaintList();
}

void CWordCallDlg::RepaintList() {
    if (!m_hWnd) return;
    RECT r{m_rctLabels.left, m_rctLabels.top, m_rctTexts.right, m_rctLabels.bottom};
    // The background is not erased, as OnPaint draws both fields anew; the one rectangle spans
    // labels, texts and the gap between them.
    InvalidateRect(&r, FALSE);
    UpdateScrollBars();
}

void CWordCallDlg::UpdateScrollBars() {
    HWND v = ::GetDlgItem(m_hWnd, IDC_VSCROLL);
    ::SetScrollPos(v, SB_CTL, m_iSlot, TRUE);
    UINT arrows = ESB_ENABLE_BOTH;
    // The arrow flags add up, so a list that can go neither way has both arrows off.
    if (m_iTop == 0) arrows |= ESB_DISABLE_LTUP;
    // The list may scroll until the last slot is the top row, so the down arrow goes off only at
    // slot 43 and not when the last page is in view.
    if (m_iTop + 1 >= kSlots) arrows |= ESB_DISABLE_RTDN;
    ::EnableScrollBar(v, SB_CTL, arrows);
    HWND h = ::GetDlgItem(m_hWnd, IDC_HSCROLL);
    const int n = static_cast<int>(m_strSlots[m_iSlot].size()), c = Columns();
    // The sideways bar is there only while the list has the focus and the selected text is too
    // long. A text of 64 bytes in 25 columns gets the range 0 to 39.
    if (ListFocused() && n > c) {
        ::SetScrollRange(h, SB_CTL, 0, n - c, FALSE);
        ::SetScrollPos(h, SB_CTL, m_iShift, TRUE);
        UINT harrows = ESB_ENABLE_BOTH;
        if (m_iShift == 0) harrows |= ESB_DISABLE_LTUP;
        if (m_iShift + 1 >= n) harrows |= ESB_DISABLE_RTDN;
        ::EnableScrollBar(h, SB_CTL, harrows);
        ::ShowWindow(h, SW_SHOW);
    } else {
        ::ShowWindow(h, SW_HIDE);
    }
}

// ---- voicing -------------------------------------------------------------------

void CWordCallDlg::SpeakSlot() {
    // The line is built as announcement, kana letter, text. With m_iAnnounce at 2 on the first
    // page, an empty slot 5 gives "1ﾍﾟｰｼﾞ  ｶ  ﾐﾄｰﾛｸ".
    std::string text;
    char buf[32];
    if (m_iAnnounce == 1) {
        // The dialog's name depends on dialog voicing; the page number after it is said either
        // way.
        if (Voice()) {
            text += m_iKind == 1 ? "ﾀﾝﾌﾞﾝ " : "ﾀﾝｺﾞ ";
            text += m_iMode == 1 ? "ﾄｰﾛｸ" : "ﾖﾋﾞﾀﾞｼ";
            text += "  ";
        }
        std::snprintf(buf, sizeof buf, "%d  ", m_iPage + 1);
        text += buf;
    } else if (m_iAnnounce == 2) {
        std::snprintf(buf, sizeof buf, "%dﾍﾟｰｼﾞ  ", m_iPage + 1);
        text += buf;
    }
    // Cleared so that later moves on the same page speak the slot alone.
    m_iAnnounce = 0;
    const std::string& slot = m_strSlots[m_iSlot];
    // The reverse of SlotOfKana: slot 5 gives back 0xB6, ｶ.
    text += static_cast<char>(kFirstKana + m_iSlot);
    text += "  ";
    text += m_iKind == 1 ? SpokenSentence(slot) : slot;
    if (slot.empty()) text += "ﾐﾄｰﾛｸ";
    // The list is always spoken, whether or not dialogs are voiced; the
    // slot's braille cells are read as kana.
    DialogServices().Stop();
    DialogServices().SpeakLine(text, 1);
}

void CWordCallDlg::SpeakGuide() {
    HWND focus = ::GetFocus();
    if (focus == ::GetDlgItem(m_hWnd, IDC_VSCROLL)) {
        // The scroll bar has no entry in m_Controls, so the focus goes back to the list, and
        // m_pFocus is set at once to match.
        GotoDlgCtrl(GetDlgItem(IDC_TEXTS));
        m_pFocus = ::GetFocus();
        focus = m_pFocus;
    }
    if (ListFocused()) {
        SpeakSlot();
        return;
    }
    m_iFirstVoice = 0;
    CVoicedDialog::SpeakGuide();
}

// Nothing is voiced here: the line goes to ShowText only, which is why list moves call SpeakSlot
// as well.
void CWordCallDlg::SpeakFocus() {
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    std::string shown;
    if (id == IDC_TEXTS) {
        const std::string& slot = m_strSlots[m_iSlot];
        shown = static_cast<char>(kFirstKana + m_iSlot);
        shown += "  ";
        shown += ShownText(slot, m_iKind == 1);
        if (slot.empty()) shown += "ﾐﾄｰﾛｸ";
        DialogServices().ShowText(shown, 0, 0, 2);
        return;
    }
    if (id == IDOK) shown = "ｵｰｹｰ";
    else if (id == IDCANCEL) shown = "ｷｬﾝｾﾙ";
    for (int p = 0; p < 6; ++p) {
        if (id == kPageIds[p]) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%d  ﾍﾟｰｼﾞ", p + 1);
            shown = buf;
        }
    }
    // A control with no text of its own here sends nothing.
    if (!shown.empty()) DialogServices().ShowText(shown, 0, 0, 0);
}

void CWordCallDlg::OnFocusChanged(HWND from, HWND to) {
    HWND list = ::GetDlgItem(m_hWnd, IDC_TEXTS);
    // The focus decides between the navy bar and the dotted frame, and whether the sideways scroll
    // bar shows, so gaining and losing it both need a repaint.
    if (from == list || to == list) RepaintList();
}

// ---- choosing ----------------------------------------------------------------------

void CWordCallDlg::ChooseSlot(int slot) {
    // A slot out of range is dropped and the dialog stays open; a valid one closes it at once.
    if (slot < 0 || slot >= kSlots) return;
    m_iSlot = slot;
    OnOK();
}

void CWordCallDlg::OnOK() {
    if (m_iSlot < 0 || m_iSlot >= kSlots) m_iSlot = 0;
    // Copied before the base closes the dialog. An unregistered slot also ends in OK, with an
    // empty m_strWord.
    m_strWord = m_strSlots[m_iSlot];
    CDialog::OnOK();
}

// Expects a byte from kFirstKana to kLastKana, checked by the callers: the letter is spoken before
// ChooseSlot tests the range.
void CWordCallDlg::ChooseKana(int kana) {
    DialogServices().SpeakChar(static_cast<BYTE>(kana));
    ChooseSlot(kana - kFirstKana);
}

// The callers must keep top + row within 0 to 43, as nothing is clamped here. The shift returns to
// 0 so that the new slot is seen from its start.
void CWordCallDlg::MoveSelection(int top, int row) {
    m_iTop = top;
    m_iRow = row;
    m_iSlot = m_iTop + m_iRow;
    m_iShift = 0;
    RepaintList();
    SpeakSlot();
    SpeakFocus();
}

void CWordCallDlg::ShiftText(int step) {
    const int n = static_cast<int>(m_strSlots[m_iSlot].size());
    // The furthest shift is the length minus the columns plus 1: 64 bytes in 25 columns stop at
    // 40. A text shorter than the field has a limit of 0 or less, so a step to the right beeps.
    if ((step < 0 && m_iShift == 0) || (step > 0 && m_iShift >= n - Columns() + 1)) {
        Beep();
        return;
    }
    m_iShift += step;
    RepaintList();
}

// Checking a radio button from code sends no click, so the page has to be set here as well.
void CWordCallDlg::FocusPageButton(int page) {
    CWnd* button = GetDlgItem(kPageIds[page]);
    ::CheckRadioButton(m_hWnd, kPageIds[0], kPageIds[5], kPageIds[page]);
    GotoDlgCtrl(button);
    SetPage(page);
}

// An auto radio button checks itself when clicked, which leaves only the page to set.
void CWordCallDlg::ClickPage(int page) { SetPage(page); }

// W the list; a digit its page button, whose page is loaded and said.
bool CWordCallDlg::AccessLetter(int letter) {
    if (letter < '1' || letter > '9') return CVoicedDialog::AccessLetter(letter);
    const int page = letter - '1';
    // A digit past the last page is refused here and not offered to the base: '7' gives page 6,
    // too high for six pages.
    if (page >= Pages()) return false;
    HWND from = ::GetFocus();
    FocusPageButton(page);
    HWND to = ::GetFocus();
    // The focus has already moved, so the list is told here and m_pFocus brought up to date, and
    // its highlight follows straight away.
    if (to != m_pFocus) OnFocusChanged(from, to);
    m_pFocus = to;
    if (Voice()) {
        char said[16];
        std::snprintf(said, sizeof said, "%cﾍﾟｰｼﾞ", letter);
        DialogServices().Stop();
        DialogServices().Speak(said, 1);
    }
    SpeakFocus();
    return true;
}

// Returns true when the message is used up. Movement keys are tried first, then romaji letters,
// then six-key braille; what is left goes to the base.
bool CWordCallDlg::ListKey(MSG* msg) {
    const UINT key = static_cast<UINT>(msg->wParam);
    const bool shift = Held(VK_SHIFT), ctrl = Held(VK_CONTROL), alt = Held(VK_MENU);
    if (msg->message == WM_CHAR) {
        // Enter has already acted on its key-down, so its character is swallowed; Escape is left
        // to the base.
        if (key == 13) return true;
        if (key == 27) return false;
        // With direct kana input the character itself names the slot. A space posted by
        // PostKeyTriple is spared the beep, because its key-down has already moved the selection.
        if (IsFullDirectMethod(theApp.m_nInputMode)) {
            if (key >= kFirstKana && key <= kLastKana) ChooseKana(static_cast<int>(key));
            else if (!(key == ' ' && msg->lParam == 1)) Beep();
            return true;
        }
        // The other methods work from the key messages below, so their characters are swallowed
        // here, except the posted space.
        return !(key == ' ' && msg->lParam == 1);
    }
    if (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP) return false;
    // Releases of the keys handled below are consumed too, but only the press acts.
    const bool down = msg->message == WM_KEYDOWN;
    switch (key) {
    case VK_RETURN:
        if (down) OnOK();
        return true;
    case VK_UP:
        if (down && !(shift || ctrl || alt)) {
            // On the top row the list scrolls instead: top 5, row 0 becomes top 4, row 0.
            if (m_iSlot == 0) Beep();
            else if (m_iRow > 0) MoveSelection(m_iTop, m_iRow - 1);
            else MoveSelection(m_iTop - 1, 0);
        }
        return true;
    case VK_DOWN:
        if (down && !(shift || ctrl || alt)) {
            if (m_iSlot == kSlots - 1) Beep();
            else if (m_iRow + 1 < m_iRows) MoveSelection(m_iTop, m_iRow + 1);
            else MoveSelection(m_iTop + 1, m_iRow);
        }
        return true;
    case VK_PRIOR:
    case VK_NEXT:
        if (!down || shift || alt) return true;
        if (ctrl) {
            // Going back adds Pages() - 1, so the remainder is never negative: from page 0 of 6,
            // (0 + 5) % 6 is 5, the last page.
            const int step = key == VK_NEXT ? 1 : Pages() - 1;
            const int page = (m_iPage + step) % Pages();
            // The focus stays in the list, so LoadPage is called directly and the radio button is
            // checked by hand to agree with m_iPage.
            LoadPage(page);
            ::CheckRadioButton(m_hWnd, kPageIds[0], kPageIds[5], kPageIds[page]);
            m_iAnnounce = 2;
            SpeakSlot();
            SpeakFocus();
        } else if (key == VK_PRIOR) {
            // Paging lands on multiples of the row count: with 10 rows, top 15 goes back to 10 and
            // top 10 to 0.
            if (m_iTop == 0) Beep();
            else MoveSelection(m_iTop < m_iRows ? 0 : ((m_iTop - 1) / m_iRows) * m_iRows, 0);
        } else {
            // With 10 rows, top 15 goes on to 20 and top 30 to 40, which shows the last four
            // slots; from 34 the last slot is already in view and it beeps.
            if (m_iTop + m_iRows >= kSlots) Beep();
            else MoveSelection((m_iTop / m_iRows + 1) * m_iRows, 0);
        }
        return true;
    case VK_LEFT:
    case VK_RIGHT:
        if (down) ShiftText(key == VK_LEFT ? -1 : 1);
        return true;
    case VK_SPACE:
        // Space moves down when held with a modifier, in full-key input or when posted. Otherwise
        // it falls through, since it may be part of a braille chord.
        if (shift || ctrl || alt || IsFullKeyMethod(theApp.m_nInputMode) || msg->lParam == 1) {
            if (down) {
                if (m_iSlot == kSlots - 1) Beep();
                else if (m_iRow + 1 < m_iRows) MoveSelection(m_iTop, m_iRow + 1);
                else MoveSelection(m_iTop + 1, m_iRow);
            }
            return true;
        }
        break;
    default:
        break;
    }
    // Bits 16 to 23 of lParam hold the scan code, which the braille translator works with.
    const int scan = static_cast<int>((msg->lParam >> 16) & 0xFF);
    if (IsRomajiMethod(theApp.m_nInputMode) && CBrailleKeyTranslator::IsRomajiKey(static_cast<int>(key))) {
        if (down) {
            char kana[32] = {};
            int ch = static_cast<int>(key);
            // Letter key codes equal the capitals, so 'K', 0x4B, becomes 'k', 0x6B, before
            // conversion.
            if (ch >= 'A' && ch <= 'Z') ch += 0x20;
            theApp.m_Tenji.RomajiToKana(ch, kana);
            // While the conversion gives no kana the key is taken silently. A result longer than
            // one kana byte names no slot and beeps.
            if (kana[0]) {
                const int slot = SlotOfKana(kana);
                if (slot >= 0) ChooseKana(kFirstKana + slot);
                else Beep();
            }
        }
        return true;
    }
    // The posted space is kept out: it came from a chord, and translating it again would send it
    // round once more.
    if (IsSixKeyMethod(theApp.m_nInputMode) && !ctrl && !alt && !(key == VK_SPACE && msg->lParam == 1) &&
        theApp.m_Tenji.IsBrailleKey(scan)) {
        TenjiKeyResult r;
        // Presses and releases both go to the translator, told apart by the 0x80 bit: scan code
        // 0x21 is sent as 0xA1 on release.
        theApp.m_Tenji.TranslateKeyMsg(static_cast<unsigned>(scan) + (down ? 0u : 0x80u), &r);
        const BYTE first = r.data[0];
        std::string none;
        // The first byte sorts the result: 0 needs no action, a single kana picks its slot, 1 is a
        // command, a lone space is posted as a key, and the rest beep.
        if (first == 0) {
        } else if (SlotOfKana(r.Text()) >= 0) {
            ChooseSlot(SlotOfKana(r.Text()));
        } else if (first == 1) {
            theApp.OnDialogTenjiKeyCommand(r.Code(), none, nullptr, 0);
        } else if (first == 0x20 && r.data[1] == 0) {
            PostKeyTriple(::GetFocus(), VK_SPACE, ' ');
        } else {
            Beep();
        }
        UpdateBar();
        return true;
    }
    return false;
}

bool CWordCallDlg::OtherKey(MSG* msg) {
    const UINT key = static_cast<UINT>(msg->wParam);
    if (key != VK_SPACE || (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP)) return false;
    const bool shift = Held(VK_SHIFT), ctrl = Held(VK_CONTROL), alt = Held(VK_MENU);
    if (shift && ctrl && !alt) return false;  // the character-mode key
    if (!(shift || ctrl || alt || IsFullKeyMethod(theApp.m_nInputMode) || msg->lParam == 1)) return false;
    HWND focus = ::GetFocus();
    if (!focus || !::IsChild(m_hWnd, focus)) return false;
    // The release is consumed as well, so a button does not receive half a key press.
    if (msg->message == WM_KEYDOWN) {
        int current = -1;
        for (int p = 0; p < Pages(); ++p) {
            if (focus == ::GetDlgItem(m_hWnd, kPageIds[p])) current = p;
        }
        // From a page button the next one; from elsewhere the page after the shown one.
        const int from = current >= 0 ? current : m_iPage;
        // Wraps round: from the sixth of six pages, (5 + 1) % 6 gives the first.
        FocusPageButton((from + 1) % Pages());
    }
    return true;
}

BOOL CWordCallDlg::PreTranslateMessage(MSG* msg) {
    // Set anew for each message, since the focus may have moved: the list uses letters to pick
    // slots.
    SetDialogLetters(!ListFocused());
    if (!m_bInited) return CVoicedDialog::PreTranslateMessage(msg);
    const bool keys = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR;
    if (keys && ListFocused()) {
        // Before the list's keys: the shared reader and mode-key steps of the base
        // see the message only when the list does not use it.
        m_bAltUp = Held(VK_MENU) ? 0 : 1;
        if (theApp.m_bAppActive) DialogServices().SuppressReader(m_bAltUp);
        // The keys that switch input modes skip ListKey, which would otherwise take
        // Shift+Ctrl+Space as a move down.
        const bool modeKey = (msg->wParam == VK_CONVERT) ||
                             (msg->wParam == VK_SPACE && Held(VK_SHIFT) && Held(VK_CONTROL)) ||
                             (msg->wParam == VK_TAB && Held(VK_SHIFT) && Held(VK_CONTROL));
        if (!modeKey && ListKey(msg)) return TRUE;
    } else if (keys && OtherKey(msg)) {
        return TRUE;
    }
    return CVoicedDialog::PreTranslateMessage(msg);
}

LRESULT CWordCallDlg::OnWordPinDots(WPARAM wParam, LPARAM lParam) {
    if (wParam == 257 || wParam == 258 || !::GetFocus()) return 0;
    SetDialogLetters(!ListFocused());
    if (!ListFocused()) return CVoicedDialog::OnPinDots(wParam, lParam);
    TenjiKeyResult r;
    // The whole chord arrives at once here, whereas ListKey feeds the translator key by key.
    theApp.m_Tenji.ChordToText(static_cast<unsigned>(wParam), &r);
    const BYTE first = r.data[0];
    std::string none;
    if (first == 0) {
    } else if (first == 1) {
        theApp.OnDialogTenjiKeyCommand(r.Code(), none, nullptr, 0);
    } else if (first == 0x20 && r.data[1] == 0) {
        PostKeyTriple(::GetFocus(), VK_SPACE, ' ');
    } else if (first == 13) {
        // Posted as a key, so it comes back through PreTranslateMessage and ListKey closes the
        // dialog as for a typed Enter.
        PostKeyTriple(::GetFocus(), VK_RETURN, 13);
    } else if (first > 0x20 && SlotOfKana(r.Text()) >= 0) {
        ChooseSlot(SlotOfKana(r.Text()));
    } else {
        Beep();
    }
    UpdateBar();
    return 0;
}

// ---- mouse and scroll bars -----------------------------------------------------------

void CWordCallDlg::OnLButtonDown(UINT flags, CPoint point) {
    const bool inLabels = PtInRect(&m_rctLabels, point), inTexts = PtInRect(&m_rctTexts, point);
    if (!inLabels && !inTexts) {
        CDialog::Default();
        return;
    }
    (void)flags;
    // Counted from the top of the field: 35 below it with cells of 12 is row 2.
    const int row = (point.y - m_rctLabels.top) / m_iCellHeight;
    // Below the last slot (a list scrolled near its end) there is nothing to
    // select: the selection stays where it was.
    if (row >= 0 && row < m_iRows && m_iTop + row < kSlots) {
        m_iRow = row;
        m_iSlot = m_iTop + m_iRow;
        m_iShift = 0;
    }
    // Read before the focus moves: a click that brings the focus to the list does no speaking
    // here.
    const bool had = ListFocused();
    GotoDlgCtrl(GetDlgItem(IDC_TEXTS));
    RepaintList();
    if (had) {
        SpeakSlot();
        SpeakFocus();
    }
}

void CWordCallDlg::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    if (code == SB_ENDSCROLL) return;
    // While the thumb is dragged only the view moves; m_iRow and m_iSlot wait for
    // SB_THUMBPOSITION.
    if (code == SB_THUMBTRACK) {
        if (static_cast<int>(pos) != m_iSlot && static_cast<int>(pos) < kSlots) {
            m_iTop = static_cast<int>(pos);
            RepaintList();
        }
        return;
    }
    // SpeakFocus goes by the real focus, so the list must have it before the new slot is shown
    // below.
    GotoDlgCtrl(GetDlgItem(IDC_TEXTS));
    m_pFocus = ::GetFocus();
    switch (code) {
    case SB_LINEUP:
        if (m_iTop == 0) return Beep();
        // The selection stays on its slot while that is in view: top 5, row 3 becomes top 4, row
        // 4, still slot 8. On the bottom row it moves with the view.
        --m_iTop;
        if (m_iRow + 1 < m_iRows) ++m_iRow;
        break;
    case SB_LINEDOWN:
        if (m_iTop + 1 > kSlots - 1) return Beep();
        ++m_iTop;
        if (m_iRow > 0) --m_iRow;
        break;
    case SB_PAGEUP:
        if (m_iTop == 0) return Beep();
        m_iTop = m_iTop < m_iRows ? 0 : ((m_iTop - 1) / m_iRows) * m_iRows;
        m_iRow = 0;
        break;
    case SB_PAGEDOWN:
        if (m_iTop + m_iRows >= kSlots) return Beep();
        m_iTop = (m_iTop / m_iRows + 1) * m_iRows;
        m_iRow = 0;
        break;
    case SB_THUMBPOSITION:
        m_iTop = std::clamp(static_cast<int>(pos), 0, kSlots - 1);
        m_iRow = 0;
        break;
    default:
        return;
    }
    // Keeps the slot inside m_strSlots: top 42 with row 5 is cut to row 1, slot 43.
    m_iRow = std::min(m_iRow, kSlots - 1 - m_iTop);
    m_iSlot = m_iTop + m_iRow;
    RepaintList();
    SpeakSlot();
    SpeakFocus();
}

void CWordCallDlg::OnHScroll(UINT code, UINT pos, CScrollBar*) {
    const int c = Columns(), n = static_cast<int>(m_strSlots[m_iSlot].size());
    switch (code) {
    case SB_LINELEFT: ShiftText(-1); return;
    case SB_LINERIGHT: ShiftText(1); return;
    case SB_PAGELEFT:
        if (m_iShift == 0) return Beep();
        // A page step is half the field, rounded up: 13 cells of 25, so part of the text stays in
        // view.
        m_iShift = std::max(0, m_iShift - (c + 1) / 2);
        break;
    case SB_PAGERIGHT:
        if (m_iShift >= n - c + 1) return Beep();
        m_iShift = std::min(m_iShift + (c + 1) / 2, n - c + 1);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // Tracking and release share this case, so the text follows the thumb, and an unchanged
        // position costs no repaint.
        if (static_cast<int>(pos) == m_iShift) return;
        m_iShift = static_cast<int>(pos);
        break;
    default:
        return;
    }
    RepaintList();
}

// ---- painting ---------------------------------------------------------------------------

void CWordCallDlg::OnPaint() {
    CPaintDC dc(this);
    DrawSunkenField(dc, m_rctLabels);
    DrawSunkenField(dc, m_rctTexts);
    const bool focused = ListFocused();
    const int c = Columns();
    // Rows past slot 43 stay blank when the list is scrolled near its end.
    for (int r = 0; r < m_iRows && m_iTop + r < kSlots; ++r) {
        const int slot = m_iTop + r;
        const int y = m_rctLabels.top + r * m_iCellHeight;
        const bool selected = slot == m_iSlot;
        RECT label{m_rctLabels.left, y, m_rctLabels.right, y + m_iCellHeight};
        // The label is navy with or without the focus, so the selection remains visible; the text
        // turns navy only when the list has it.
        if (selected) dc.FillSolidRect(&label, RGB(0, 0, 128));
        dc.SetTextColor(selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
        dc.SetBkMode(TRANSPARENT);
        const CSize w = dc.GetTextExtent(kLabels[slot]);
        dc.TextOut(label.left + (label.right - label.left - w.cx) / 2, y + 1, kLabels[slot]);
        RECT cell{m_rctTexts.left, y, m_rctTexts.right, y + m_iCellHeight};
        const bool navy = selected && focused;
        if (navy) dc.FillSolidRect(&cell, RGB(0, 0, 128));
        dc.SetTextColor(navy ? RGB(255, 255, 255) : RGB(0, 0, 0));
        const std::string& text = m_strSlots[slot];
        if (text.empty()) {
            dc.TextOut(cell.left, y + 1, "< 未登録 >");
        } else {
            // One shift applies to all rows, not just the selected one. A text shorter than the
            // shift is drawn empty, as substr would throw past its end.
            std::string part = m_iShift < static_cast<int>(text.size()) ? text.substr(m_iShift) : std::string();
            // A cut text gives up its last column to the mark: 25 columns show 24 bytes and then "
            // >".
            if (static_cast<int>(part.size()) > c && c > 0) part = part.substr(0, c - 1) + " >";
            DrawBrailleText(dc, cell.left, y + 1, part, 2, -1);
        }
        if (selected && !focused) {
            CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
            CPen* old = dc.SelectObject(&dotted);
            dc.MoveTo(cell.left, cell.top);
            // The right and bottom edges of a RECT lie outside it, hence the - 1 to keep the frame
            // within the row.
            dc.LineTo(cell.right - 1, cell.top);
            dc.LineTo(cell.right - 1, cell.bottom - 1);
            dc.LineTo(cell.left, cell.bottom - 1);
            dc.LineTo(cell.left, cell.top);
            // The old pen goes back before the dotted one is destroyed at the end of the block, as
            // a pen must not be deleted while selected.
            dc.SelectObject(old);
        }
    }
}
