/*
 * Runs the two dialogs that choose how text is converted when it is copied to or pasted from the
 * clipboard, one for kanji-kana text and one for kana text. Each dialog is driven by a table of
 * radio groups, from which its layout, access letters, speech and display lines are all taken.
 * EditTextConvSettings loads the stored record, copies it into the dialog's members, runs the
 * dialog and, after OK only, writes the record and reads it back. Inside the dialog a click or a
 * modified Space changes a member first, and the letters, the enabled controls and the
 * announcements then follow from that member.
 */
#include "editor/dialogs/text_conv_set_dlg.h"

#include <algorithm>
#include <cstring>

#include "editor/app/tav_app.h"
#include "editor/doc/editor_modes.h"
#include "libs/fensil/braille_settings.h"
#include "platform/afx/dialog.h"
#include "platform/afx/winapp.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/win/win.h"

namespace {

using V = CTextConvSetDlgValues;

// What the display shows for the values 0, 1 and 2 of the English group. The spoken list below
// must keep the same order; it differs only in the first entry, which is spelled out in kana.
const char* const kEnglishShown[] = {"1ｷｭｰ", "2ｷｭｰ", "ｼﾞｮｰﾎｰ ｼｮﾘ"};
const char* const kEnglishSpoken[] = {"ｲｯｷｭｰ", "2ｷｭｰ", "ｼﾞｮｰﾎｰ ｼｮﾘ"};

// The position of an entry in a group's radio ids, shown texts and spoken texts is the value kept
// through its member pointer: in the first group, value 2 is button 1049, shown as "ujbcc". The
// numbers start at 2 because m_iEnterGroup uses 1 for the opening and 0 for no new group. Groups
// that exist only when copying must stay last, since SetUpDialog closes the gap from the first
// hidden one down to OK.
const std::vector<ConvSetGroup> kKanjiGroups = {
    {2, 'M', false, 1060, "変換元文字種(&M)", "変換先文字種(&M)", "ﾍﾝｶﾝﾓﾄ ﾓｼﾞｼｭ  m  ", "ﾍﾝｶﾝｻｷ ﾓｼﾞｼｭ  m  ",
     {1047, 1048, 1049}, {"ｶﾅ ﾜｶﾁｶﾞｷ", "6ﾃﾝ ｶﾝｼﾞ", "ujbcc"}, {"ｶﾅ ﾜｶﾁｶﾞｷ", "6ﾃﾝ ｶﾝｼﾞ", "ﾕｰｼﾞｪｰﾋﾞｰｼｰｼｰ"},
     &V::m_iCharKind},
    {3, 'B', false, 1058, "変換元英字処理(&B)", "変換先英字処理(&B)", "ﾍﾝｶﾝﾓﾄ ｴｲｼﾞ ｼｮﾘ  b  ", "ﾍﾝｶﾝｻｷ ｴｲｼﾞ ｼｮﾘ  b  ",
     {1042, 1052, 1043}, {std::begin(kEnglishShown), std::end(kEnglishShown)},
     {std::begin(kEnglishSpoken), std::end(kEnglishSpoken)}, &V::m_iEnglish},
    {4, 'I', false, 1059, "変換元英字初期動作(&I)", "変換先英字初期動作(&I)", "ﾍﾝｶﾝﾓﾄ ｴｲｼﾞ ｼｮｷ ﾄﾞｰｻ  i  ",
     "ﾍﾝｶﾝｻｷ ｴｲｼﾞ ｼｮｷ ﾄﾞｰｻ  i  ", {1044, 1045}, {"ﾆﾎﾝｺﾞ", "ｴｲｺﾞ"}, {"ﾆﾎﾝｺﾞ", "ｴｲｺﾞ"}, &V::m_iStartLang},
    {5, 'Z', true, 1061, "変換先英数処理(&Z)", "変換先英数処理(&Z)", "ﾍﾝｶﾝｻｷ ｴｲｽｰ ｼｮﾘ  z  ", "ﾍﾝｶﾝｻｷ ｴｲｽｰ ｼｮﾘ  z  ",
     {1050, 1051}, {"ﾊﾝｶｸ", "ｾﾞﾝｶｸ"}, {"ﾊﾝｶｸ", "ｾﾞﾝｶｸ"}, &V::m_iAlnumWidth},
};

// The same ids can mean other things here than in the kanji table: 1049 is the second English
// choice in this one and the third character kind in that one. Ids are therefore only meaningful
// together with the dialog's own table.
const std::vector<ConvSetGroup> kKanaGroups = {
    {2, 'B', false, 1058, "変換元英字処理(&B)", "変換先英字処理(&B)", "ﾍﾝｶﾝﾓﾄ ｴｲｼﾞ ｼｮﾘ  b  ", "ﾍﾝｶﾝｻｷ ｴｲｼﾞ ｼｮﾘ  b  ",
     {1042, 1049, 1043}, {std::begin(kEnglishShown), std::end(kEnglishShown)},
     {std::begin(kEnglishSpoken), std::end(kEnglishSpoken)}, &V::m_iEnglish},
    // The kana dialog keeps the source's wording in both directions.
    {3, 'I', false, 1059, "変換元英字初期動作(&I)", "変換元英字初期動作(&I)", "ﾍﾝｶﾝﾓﾄ ｴｲｼﾞ ｼｮｷ ﾄﾞｰｻ  i  ",
     "ﾍﾝｶﾝﾓﾄ ｴｲｼﾞ ｼｮｷ ﾄﾞｰｻ  i  ", {1044, 1045}, {"ﾆﾎﾝｺﾞ", "ｴｲｺﾞ"}, {"ﾆﾎﾝｺﾞ", "ｴｲｺﾞ"}, &V::m_iStartLang},
    {4, 'M', true, 1060, "変換先かな処理(&M)", "変換先かな処理(&M)", "ﾍﾝｶﾝｻｷ ｶﾅ ｼｮﾘ  m  ", "ﾍﾝｶﾝｻｷ ｶﾅ ｼｮﾘ  m  ",
     {1046, 1047, 1048}, {"ﾊﾝｶｸ", "ｾﾞﾝｶｸ ｶﾀｶﾅ", "ｾﾞﾝｶｸ ﾋﾗｶﾞﾅ"}, {"ﾊﾝｶｸ", "ｾﾞﾝｶｸ ｶﾀｶﾅ", "ｾﾞﾝｶｸ ﾋﾗｶﾞﾅ"},
     &V::m_iKanaForm},
    {5, 'Z', true, 1061, "変換先英数処理(&Z)", "変換先英数処理(&Z)", "ﾍﾝｶﾝｻｷ ｴｲｽｰ ｼｮﾘ  z  ", "ﾍﾝｶﾝｻｷ ｴｲｽｰ ｼｮﾘ  z  ",
     {1050, 1051}, {"ﾊﾝｶｸ", "ｾﾞﾝｶｸ"}, {"ﾊﾝｶｸ", "ｾﾞﾝｶｸ"}, &V::m_iAlnumWidth},
};

// One flat list for all groups, used up in table order: 3 + 3 + 2 + 2 = 10 captions for the kanji
// dialog. A radio button added to a group needs its caption at the matching place here, or the
// later captions shift and the last read runs past the end.
const char* const kRadioCaptions192[] = {"かな分かち書き", "六点漢字", "UJBCC", "１級", "２級", "情報処理",
                                         "日本語", "英語", "半角", "全角"};
// Taken in the order of the kana groups, 3 + 2 + 3 + 2 = 10; the half-width caption appears twice
// because two groups offer it.
const char* const kRadioCaptions193[] = {"１級", "２級", "情報処理", "日本語", "英語",
                                         "半角", "全角カタカナ", "全角ひらがな", "半角", "全角"};

// The groups stacked one under the other, then OK and Cancel.
DialogTemplate ConvLayout(UINT id, const std::vector<ConvSetGroup>& groups, const char* const* captions) {
    // The height starts at 0 and is filled in once the groups have been stacked.
    DialogTemplate t{static_cast<int>(id), "ﾀﾞｲｱﾛｸﾞ", RECT{0, 0, 460, 0}, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, {}};
    int y = 8, k = 0;
    for (const ConvSetGroup& g : groups) {
        t.items.push_back({WC_BUTTON, g.box, g.captionCopy, RECT{10, y, 450, y + 50}, BS_GROUPBOX});
        for (std::size_t i = 0; i < g.radios.size(); ++i) {
            const int x = 20 + static_cast<int>(i) * 140;
            DWORD style = BS_AUTORADIOBUTTON;
            // Only the first button opens a group and takes the Tab stop, so that automatic radio
            // buttons exclude each other within their own group and the arrow keys stay inside it.
            if (i == 0) style |= WS_TABSTOP | WS_GROUP;
            t.items.push_back({WC_BUTTON, g.radios[i], captions[k++], RECT{x, y + 20, x + 134, y + 40}, style});
        }
        // Each box is 50 high with a gap of 8. Four groups starting at 8 put OK at 8 + 4 * 58 =
        // 240.
        y += 58;
    }
    // WS_GROUP here also ends the last radio group.
    t.items.push_back({WC_BUTTON, IDOK, "OK", RECT{280, y, 360, y + 24}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP});
    t.items.push_back({WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{370, y, 450, y + 24}, BS_PUSHBUTTON | WS_TABSTOP});
    t.rect.bottom = y + 34;
    return t;
}

// Built during static initialisation, so the group tables and captions must stay above these two
// lines in the file.
const DialogTemplate kKanjiLayout = ConvLayout(IDD_KANJI_TEXT_CONV, kKanjiGroups, kRadioCaptions192);
const DialogTemplate kKanaLayout = ConvLayout(IDD_KANA_TEXT_CONV, kKanaGroups, kRadioCaptions193);

bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// Any mode other than computer or grade 2 becomes 0, grade 1, so an unknown stored mode still
// selects a button.
int EnglishFromMode(std::int32_t mode) { return mode == kEnglishComputer ? 2 : mode == kEnglishGrade2 ? 1 : 0; }
std::int32_t ModeFromEnglish(int value) {
    return value == 1 ? kEnglishGrade2 : value == 2 ? kEnglishComputer : kEnglishGrade1;
}

}  // namespace

CTextConvSetDlg::CTextConvSetDlg(UINT templateId, CWnd* parent, const std::vector<ConvSetGroup>& groups)
    : CVoicedDialog(templateId, parent), m_Groups(groups) {}

// DDX_Radio takes the first button of a group and counts from there. Groups that are not active
// are skipped, which leaves their members as the caller set them.
void CTextConvSetDlg::DoDataExchange(CDataExchange* dx) {
    for (const ConvSetGroup& g : m_Groups) {
        if (Active(g)) DDX_Radio(dx, g.radios[0], this->*g.member);
    }
}

// Finds the active group that holds a radio button, or null for OK, Cancel, no focus at all and
// buttons of an inactive group. The result points into m_Groups, so callers can compare two
// results to see whether the group changed.
const ConvSetGroup* CTextConvSetDlg::GroupOf(HWND control) const {
    if (!control) return nullptr;
    const int id = ::GetDlgCtrlID(control);
    for (const ConvSetGroup& g : m_Groups) {
        if (!Active(g)) continue;
        if (std::find(g.radios.begin(), g.radios.end(), id) != g.radios.end()) return &g;
    }
    return nullptr;
}

// The letter of a group goes to the radio button of its current value.
void CTextConvSetDlg::UpdateAccessLetters() {
    // The list is rebuilt after each change, because a letter must lead to the button that is
    // selected now.
    m_Controls.clear();
    for (const ConvSetGroup& g : m_Groups) {
        if (!Active(g)) continue;
        // The clamp keeps the index valid even for -1, the value DDX_Radio gives when no button is
        // checked.
        const int value = std::clamp(this->*g.member, 0, static_cast<int>(g.radios.size()) - 1);
        m_Controls.push_back({g.radios[value], g.letter, ""});
    }
}

// Adapts the common layout to the direction: the template is built with the copy captions and all
// groups, and pasting replaces the captions and removes the groups made for copying.
void CTextConvSetDlg::SetUpDialog() {
    SetWindowText(m_bCopy ? "クリップボードへ変換してコピー設定" : "クリップボードから変換して貼り付け設定");
    m_strTitleReading = m_bCopy ? "ｸﾘｯﾌﾟ ﾎﾞｰﾄﾞｴ ﾍﾝｶﾝ ｼﾃ ｺﾋﾟｰ ｾｯﾃｲ  " : "ｸﾘｯﾌﾟﾎﾞｰﾄﾞｶﾗ ﾍﾝｶﾝ ｼﾃ ﾊﾘﾂｹ  ｾｯﾃｲ  ";
    if (!m_bCopy) {
        int firstHidden = -1;
        for (const ConvSetGroup& g : m_Groups) {
            SetDlgItemText(g.box, g.captionPaste);
            if (!g.copyOnly) continue;
            if (firstHidden < 0) firstHidden = g.box;
            ::ShowWindow(::GetDlgItem(m_hWnd, g.box), SW_HIDE);
            for (int id : g.radios) ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
        }
        if (firstHidden >= 0) {
            // OK and Cancel move up to where the first hidden group began, and
            // the dialog becomes shorter by as much.
            RECT box, ok;
            GetDlgItem(firstHidden)->GetWindowRect(&box);
            ScreenToClient(&box);
            GetDlgItem(IDOK)->GetWindowRect(&ok);
            ScreenToClient(&ok);
            // In the kana dialog the first hidden box begins at 8 + 2 * 58 = 124 and OK at 240, so
            // both buttons rise by 116 layout units; in the kanji dialog one hidden group gives
            // 58.
            const int up = ok.top - box.top;
            for (int id : {IDOK, IDCANCEL}) {
                CWnd* b = GetDlgItem(id);
                RECT r;
                b->GetWindowRect(&r);
                ScreenToClient(&r);
                b->MoveWindow(r.left, r.top - up, r.right - r.left, r.bottom - r.top, FALSE);
            }
            RECT w;
            GetWindowRect(&w);
            MoveWindow(w.left, w.top, w.right - w.left, w.bottom - w.top - up, FALSE);
        }
    }
    // SetUpOwn may correct a value, so it has to run before UpdateData checks the buttons and
    // before the letters are taken from the members.
    SetUpOwn();
    UpdateData(FALSE);
    UpdateAccessLetters();
    // Brings the controls that depend on the first group's value into line before the user sees
    // them.
    AfterChange(m_Groups.front());
    m_iEnterGroup = 1;
}

CWnd* CTextConvSetDlg::FirstFocus() { return GetDlgItem(FirstFocusId()); }

// Speaks the focused control. A radio button is always named by its value, but the group's label
// comes only on entering the group and the dialog's title only at the opening, as m_iEnterGroup
// tells.
void CTextConvSetDlg::SpeakGuide() {
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    std::string text;
    const ConvSetGroup* g = GroupOf(focus);
    if (id == IDOK) {
        text = "ｵｰｹｰ";
    } else if (id == IDCANCEL) {
        text = "ｷｬﾝｾﾙ";
    } else if (g) {
        if (m_iEnterGroup == 1) text = m_strTitleReading + (m_bCopy ? m_Groups.front().labelCopy : m_Groups.front().labelPaste);
        else if (m_iEnterGroup == g->number) text = m_bCopy ? g->labelCopy : g->labelPaste;
        const int value = std::clamp(this->*g->member, 0, static_cast<int>(g->spoken.size()) - 1);
        text += g->spoken[value];
    }
    // Cleared even when voice is off or OK has the focus, so the next move inside a group gives
    // the value alone.
    m_iEnterGroup = 0;
    if (!text.empty() && theApp.IsDialogDoVoice(0)) {
        DialogServices().Stop();
        DialogServices().Speak(text, 1);
    }
}

// The display line has no memory of the last group: it carries the label and the value each time,
// unlike the speech.
void CTextConvSetDlg::SpeakFocus() {
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    std::string shown;
    if (id == IDOK) {
        shown = "ｵｰｹｰ";
    } else if (id == IDCANCEL) {
        shown = "ｷｬﾝｾﾙ";
    } else if (const ConvSetGroup* g = GroupOf(focus)) {
        const int value = std::clamp(this->*g->member, 0, static_cast<int>(g->shown.size()) - 1);
        shown = std::string(m_bCopy ? g->labelCopy : g->labelPaste) + g->shown[value];
    }
    if (!shown.empty()) DialogServices().ShowText(shown, 0, 0, 0);
}

void CTextConvSetDlg::OnFocusChanged(HWND from, HWND to) {
    const ConvSetGroup* into = GroupOf(to);
    // Moving between buttons of one group leaves m_iEnterGroup alone; coming from OK, from another
    // group or from no control sets the number that makes SpeakGuide say the label.
    if (into && into != GroupOf(from)) m_iEnterGroup = into->number;
}

BOOL CTextConvSetDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        const int id = LOWORD(wParam);
        for (const ConvSetGroup& g : m_Groups) {
            auto it = std::find(g.radios.begin(), g.radios.end(), id);
            if (it == g.radios.end() || !Active(g)) continue;
            // The button's position becomes the value: a click on 1045 in {1044, 1045} stores 1.
            // It is stored before the two calls below, which read the member.
            this->*g.member = static_cast<int>(it - g.radios.begin());
            UpdateAccessLetters();
            AfterChange(g);
        }
    }
    return CVoicedDialog::OnCommand(wParam, lParam);
}

BOOL CTextConvSetDlg::PreTranslateMessage(MSG* msg) {
    const UINT key = static_cast<UINT>(msg->wParam);
    const bool shift = Held(VK_SHIFT), ctrl = Held(VK_CONTROL), alt = Held(VK_MENU);
    // Space cycles the group with Shift, Ctrl or Alt, in a full-key method, or when lParam is
    // exactly 1. A plain Space in other methods, and Shift with Ctrl, go on to the base class.
    if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && key == VK_SPACE && !(shift && ctrl) &&
        (shift || ctrl || alt || IsFullKeyMethod(theApp.m_nInputMode) || msg->lParam == 1)) {
        if (const ConvSetGroup* g = GroupOf(::GetFocus())) {
            if (msg->message == WM_KEYDOWN) {
                // The next value of the group, the last wrapping to the first.
                const int next = (this->*g->member + 1) % Choices(*g);
                this->*g->member = next;
                ::CheckRadioButton(m_hWnd, g->radios.front(), g->radios.back(), g->radios[next]);
                UpdateAccessLetters();
                AfterChange(*g);
                GotoDlgCtrl(GetDlgItem(g->radios[next]));
                m_pFocus = ::GetFocus();
                VoiceFocus();
            }
            // The key's release is swallowed as well as its press, so the button never sees half
            // of a Space.
            return TRUE;
        }
    }
    return CVoicedDialog::PreTranslateMessage(msg);
}

// ---- kanji-kana text ----------------------------------------------------------------

CKanjiTextConvSetDlg::CKanjiTextConvSetDlg(CWnd* parent)
    : CTextConvSetDlg(IDD_KANJI_TEXT_CONV, parent, kKanjiGroups) {
    // Registered here so that the layout is known under its id before DoModal is called.
    AfxRegisterDialogLayout(IDD_KANJI_TEXT_CONV, &kKanjiLayout);
}

int CKanjiTextConvSetDlg::Choices(const ConvSetGroup& g) const {
    if (g.member == &V::m_iCharKind && !m_bUjbccAllowed) return 2;
    return CTextConvSetDlg::Choices(g);
}

// A value of 2 would select the disabled UJBCC button, so it falls back to 0. That also keeps
// FirstFocusId, which follows m_iCharKind, on an enabled button.
void CKanjiTextConvSetDlg::SetUpOwn() {
    if (!m_bUjbccAllowed) {
        ::EnableWindow(::GetDlgItem(m_hWnd, 1049), FALSE);
        if (m_iCharKind == 2) m_iCharKind = 0;
    }
}

int CKanjiTextConvSetDlg::FirstFocusId() const { return kKanjiGroups[0].radios[std::clamp(m_iCharKind, 0, 2)]; }

// Only the character kind affects other controls; changes in the remaining groups need nothing
// more.
void CKanjiTextConvSetDlg::AfterChange(const ConvSetGroup& g) {
    if (g.member == &V::m_iCharKind) EnableOptions(m_iCharKind);
}

// The English groups, and when copying the alphanumeric width, apply only to kind 0, so kinds 1
// and 2 grey them out. Their values are kept and are still stored on OK.
void CKanjiTextConvSetDlg::EnableOptions(int kind) {
    std::vector<int> ids = {1058, 1042, 1052, 1043, 1059, 1044, 1045};
    if (m_bCopy) ids.insert(ids.end(), {1061, 1050, 1051});
    for (int id : ids) {
        HWND c = ::GetDlgItem(m_hWnd, id);
        const BOOL want = kind == 0;
        // Both sides are reduced to true or false before comparing, and a control already in the
        // wanted state is left alone.
        if (c && (::IsWindowEnabled(c) != FALSE) != (want != FALSE)) ::EnableWindow(c, want);
    }
}

// ---- kana text ------------------------------------------------------------------------

CKanaTextConvSetDlg::CKanaTextConvSetDlg(CWnd* parent) : CTextConvSetDlg(IDD_KANA_TEXT_CONV, parent, kKanaGroups) {
    AfxRegisterDialogLayout(IDD_KANA_TEXT_CONV, &kKanaLayout);
}

// ---- the commands' use ------------------------------------------------------------------

int EditTextConvSettings(CWnd* parent, int copy, int kana, int ujbccAllowed) {
    // Copying and pasting keep separate records, each with one for kanji and one for kana text.
    // The buffer starts as zeros, which are the settings shown if the read fails.
    const int group = copy ? 1 : 0;
    std::uint8_t raw[kBrailleSettingsSize] = {};
    theApp.ReadConvParam(group, kana ? 1 : 0, raw);
    BrailleSettings rec = ReadBrailleSettings(raw);
    INT_PTR result;
    if (!kana) {
        CKanjiTextConvSetDlg dlg(parent);
        dlg.m_bCopy = copy;
        dlg.m_bUjbccAllowed = copy ? ujbccAllowed : 0;
        // UJBCC is stored as 3 and offered only when copying; the
        // eight-dot kind 2 has no choice here and shows as kana.
        const std::int32_t kind = rec.nBrailleKind;
        // Stored 0 and 1 are shown as they are, and 3 becomes choice 2 when copying. When pasting,
        // 3 shows as 0, and OK then stores that 0.
        dlg.m_iCharKind = kind == 0 || kind == 1 ? kind : (copy && kind == 3 ? 2 : 0);
        dlg.m_iEnglish = EnglishFromMode(rec.nEnglishMode);
        dlg.m_iStartLang = rec.nStartLanguage ? 1 : 0;
        dlg.m_iAlnumWidth = rec.nAlnumWidth ? 1 : 0;
        result = dlg.DoModal();
        // Any result but OK returns before the write, so the stored record is untouched.
        if (result != IDOK) return static_cast<int>(result);
        rec.nEnglishMode = ModeFromEnglish(dlg.m_iEnglish);
        rec.nStartLanguage = dlg.m_iStartLang;
        rec.nBrailleKind = dlg.m_iCharKind == 2 ? 3 : dlg.m_iCharKind;
        // The width group is hidden when pasting, so its stored value is left as it was. Fields
        // with no control in the dialog survive too, because the record is changed in place.
        if (copy) rec.nAlnumWidth = dlg.m_iAlnumWidth;
    } else {
        CKanaTextConvSetDlg dlg(parent);
        dlg.m_bCopy = copy;
        dlg.m_iEnglish = EnglishFromMode(rec.nEnglishMode);
        dlg.m_iStartLang = rec.nStartLanguage ? 1 : 0;
        if (copy) {
            // Stored 3, 4 and 5 are the choices 0, 1 and 2. Smaller values are raised to 3 before
            // the subtraction, which therefore cannot overflow, and larger ones end at 2: 0 gives
            // 0, 9 gives 2.
            dlg.m_iKanaForm = std::clamp(std::max<std::int32_t>(rec.nDisplayChars, 3) - 3, 0, 2);
            dlg.m_iAlnumWidth = rec.nAlnumWidth ? 1 : 0;
        }
        result = dlg.DoModal();
        if (result != IDOK) return static_cast<int>(result);
        rec.nEnglishMode = ModeFromEnglish(dlg.m_iEnglish);
        rec.nStartLanguage = dlg.m_iStartLang;
        if (copy) {
            rec.nDisplayChars = dlg.m_iKanaForm + 3;
            rec.nAlnumWidth = dlg.m_iAlnumWidth;
        }
    }
    WriteBrailleSettings(rec, raw);
    theApp.WriteConvParam(group, kana ? 1 : 0, raw);
    // The file is read back to know that the settings were kept: the reader
    // leaves a buffer untouched when it fails, so it starts unlike the record.
    std::uint8_t check[kBrailleSettingsSize];
    for (std::size_t i = 0; i < sizeof check; ++i) check[i] = static_cast<std::uint8_t>(~raw[i]);
    theApp.ReadConvParam(group, kana ? 1 : 0, check);
    if (std::memcmp(check, raw, sizeof raw) != 0) {
        const std::string said = "ﾍﾝｶﾝ ｾｯﾃｲｦ ﾎｿﾞﾝ ﾃﾞｷﾏｾﾝﾃﾞｼﾀ";
        // The texts for speech and display must be set before the box opens and are cleared after
        // it closes, so that they don't carry over to a later box. With dialog voice off the
        // spoken text is empty, but the display still gets its line.
        theApp.SetMessageBoxTextStr(theApp.IsDialogDoVoice(0) ? said : std::string(), "ｴﾗｰ  " + said);
        CWnd* main = AfxGetMainWnd();
        ::MessageBox(main ? main->m_hWnd : nullptr, "変換設定を保存できませんでした。", "保存エラー",
                     MB_OK | MB_ICONERROR);
        theApp.ClearMessageBoxText();
    }
    // This is IDOK even when the read-back differed; the message box above is what reports that.
    return static_cast<int>(result);
}
