/*
 * Edits working copies of two key tables, one per input scheme, each giving every function the
 * position code of a PC key. m_iScheme and m_iFunction pick the table cell that the key list, the
 * duplicate notice and the speech refer to, so a change to either must be followed by
 * SelectKeyOfFunction and UpdateDuplicateInfo. Opening the dialog switches the whole program to
 * direct full-key input, and its destruction switches it back. The translator receives the tables
 * only in OnOK, once FindDuplicate finds no key used twice in either scheme.
 */
#include "editor/dialogs/key_position_dlg.h"

#include <cstring>

#include "editor/app/tav_app.h"
#include "editor/dialogs/six_dot_test_dlg.h"
#include "editor/doc/editor_modes.h"
#include "editor/speech/pin_messages.h"
#include "platform/afx/dialog.h"
#include "platform/afx/winapp.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/win/win.h"

namespace {

constexpr int IDC_PERKINS = 1111;
constexpr int IDC_LIGHT = 1112;
constexpr int IDC_FUNCTION = 1113;
constexpr int IDC_KEY = 1114;
constexpr int IDC_FACTORY = 1115;
constexpr int IDC_TEST = 1116;
constexpr int IDC_JUMP = 1118;
constexpr int IDC_NOTICE = 1024;
constexpr int kSpaceEntry = 49;  // the keyboard table's entry of the space bar

// Indexed by function number, in step with kKeyFunctionNames, which holds the spoken forms.
// Entries 0 to 5 are the six dots, an order that OnTest and UpdateDuplicateInfo rely on.
const char* const kCaptions[kKeyFunctions] = {
    "１の点", "２の点", "３の点", "４の点", "５の点", "６の点", "左０の点", "右０の点", "左片手切替", "右片手切替",
    "右カーソル", "左カーソル", "上カーソル", "下カーソル", "前１文字削除(BS)", "１文字削除(DEL)", "タブ(TAB)",
    "エスケープ(ESC)", "カーソル行末移動", "１マス目に移動", "５マス目に移動", "９マス目に移動", "13マス目に移動",
    "17マス目に移動", "21マス目に移動", "25マス目に移動", "29マス目に移動", "33マス目に移動", "37マス目に移動",
    "41マス目に移動",
};

// The keys by rows of the Japanese keyboard: a key's position code is its
// row's base plus its place in the row.
struct KeyRow {
    int base;
    const char* keys;
};
// Each base is the sum of the row lengths before it (13, 12, 12), so the codes run from 0 to 47
// without a gap. Adding a key to a row shifts the base of every later row.
const KeyRow kRows[] = {{0, "1234567890-^\\"}, {13, "QWERTYUIOP@["}, {25, "ASDFGHJKL;:]"}, {37, "ZXCVBNM,./_"}};
// The key list in its order.
const char kListOrder[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890-^\\@[;:],./_";
// kKeys bounds every index into kListOrder, so the two must change together.
static_assert(sizeof(kListOrder) - 1 == CKeyPositionDlg::kKeys);

// Full-width names go into the message box and half-width readings into speech; both are indexed
// by m_iScheme.
const char* const kSchemeNames[2] = {"パーキンス", "ライトブレイラー"};
const char* const kSchemeReadings[2] = {"ﾊﾟｰｷﾝｽ", "ﾗｲﾄﾌﾞﾚｲﾗｰ"};

DialogTemplate KeyPositionLayout() {
    DialogTemplate t{IDD_KEY_POSITION, "キーポジション設定", RECT{0, 0, 510, 300},
                     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, {}};
    // The order matters for the radio buttons: DDX_Radio counts from IDC_PERKINS, which has
    // WS_GROUP, so IDC_LIGHT must follow it directly and without that style to be value 1.
    t.items = {
        {WC_BUTTON, IDC_STATIC, "入力方式(&I)", RECT{10, 6, 300, 56}, BS_GROUPBOX},
        {WC_BUTTON, IDC_PERKINS, "パーキンス", RECT{20, 24, 130, 44}, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDC_LIGHT, "ライトブレイラー", RECT{140, 24, 290, 44}, BS_AUTORADIOBUTTON},
        {WC_STATIC, IDC_STATIC, "機能(&F):", RECT{10, 64, 120, 80}, WS_GROUP},
        {WC_COMBOBOX, IDC_FUNCTION, "", RECT{10, 82, 200, 260}, CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP},
        {WC_STATIC, IDC_STATIC, "対応キー(&K):", RECT{210, 64, 320, 80}, 0},
        {WC_LISTBOX, IDC_KEY, "", RECT{210, 82, 260, 260}, LBS_NOTIFY | WS_TABSTOP | WS_GROUP | WS_BORDER},
        {WC_BUTTON, IDOK, "OK", RECT{310, 10, 500, 34}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{310, 40, 500, 64}, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, IDC_JUMP, "重複位置へ移動(&J)", RECT{310, 90, 500, 114}, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, IDC_TEST, "６点入力テスト(&T)", RECT{310, 120, 500, 144}, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, IDC_FACTORY, "出荷時設定を読み込む(&D)", RECT{310, 150, 500, 174}, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_STATIC, IDC_NOTICE, "", RECT{10, 270, 500, 286}, 0},
    };
    return t;
}
const DialogTemplate kKeyPosition = KeyPositionLayout();

bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
bool Voice() { return theApp.IsDialogDoVoice(0) != 0; }
void Beep() { DialogServices().PlayBeep(beep::kError, beep::kWaitEnd); }

}  // namespace

BEGIN_MESSAGE_MAP(CKeyPositionDlg, CVoicedDialog)
    ON_WM_CREATE()
    ON_BN_CLICKED(IDC_TEST, OnTest)
    ON_BN_CLICKED(IDC_FACTORY, OnFactory)
    ON_CBN_SELCHANGE(IDC_FUNCTION, OnSelchangeFunction)
    ON_LBN_SELCHANGE(IDC_KEY, OnSelchangeKey)
    ON_BN_CLICKED(IDC_JUMP, OnJumpDuplicate)
    ON_BN_CLICKED(IDC_PERKINS, OnScheme)
    ON_BN_CLICKED(IDC_LIGHT, OnScheme)
    ON_MESSAGE(WM_DESTROY, OnKeyPosDestroy)
    ON_MESSAGE(WM_PIN_DOTS, OnKeyPosDots)
END_MESSAGE_MAP()

CKeyPositionDlg::CKeyPositionDlg(CWnd* parent) : CVoicedDialog(IDD_KEY_POSITION, parent) {
    // The layout is registered by address, which stays valid because kKeyPosition has static
    // storage.
    AfxRegisterDialogLayout(IDD_KEY_POSITION, &kKeyPosition);
}

int CKeyPositionDlg::OnCreate(CREATESTRUCT* cs) { return CWnd::OnCreate(cs); }

// Translates a list index into a position code by finding the character in the keyboard rows.
// Entry 0 is "A", first in the row with base 25, so its code is 25; entry 26 is "1", whose code is
// 0. An index outside the list, such as LB_ERR, gives -1.
int CKeyPositionDlg::CodeOfEntry(int entry) {
    if (entry < 0 || entry >= kKeys) return -1;
    const char key = kListOrder[entry];
    for (const KeyRow& row : kRows) {
        if (const char* at = std::strchr(row.keys, key)) return row.base + static_cast<int>(at - row.keys);
    }
    return -1;
}

// Searches the list through CodeOfEntry, so the two mappings cannot drift apart. Codes of 48 and
// above, including kNoKey, belong to no entry and give -1.
int CKeyPositionDlg::EntryOfCode(int code) {
    for (int e = 0; e < kKeys; ++e) {
        if (CodeOfEntry(e) == code) return e;
    }
    return -1;
}

std::string CKeyPositionDlg::EntryText(int entry) {
    return entry >= 0 && entry < kKeys ? std::string(1, kListOrder[entry]) : std::string();
}

void CKeyPositionDlg::DoDataExchange(CDataExchange* dx) {
    DDX_CBIndex(dx, IDC_FUNCTION, m_iFunction);
    DDX_Radio(dx, IDC_PERKINS, m_iScheme);
    // A combo or radio group read with nothing chosen gives -1: the members
    // index the tables, so they keep a valid value.
    if (m_iFunction < 0 || m_iFunction >= kKeyFunctions) m_iFunction = 0;
    if (m_iScheme < 0 || m_iScheme >= kLayouts) m_iScheme = 0;
}

BOOL CKeyPositionDlg::OnInitDialog() {
    // Goes straight to CDialog, so the steps below do the client registration, mode saving and
    // first announcement for this dialog themselves.
    CDialog::OnInitDialog();
    CDialogServices& s = DialogServices();
    for (int id : {IDC_FUNCTION, IDC_KEY}) s.SwitchImeOff(::GetDlgItem(m_hWnd, id));
    m_pPrevClient = s.SetClient(m_hWnd);
    s.AddClient(m_hWnd);
    // From here on PreTranslateMessage may read the controls, and OnKeyPosDestroy has something to
    // undo.
    m_bOpen = true;
    // Full keys typed directly for the dialog's whole life: the PC keys are
    // what is being assigned.
    m_iSaveInputMethod = theApp.m_nInputMode;
    // The old mode has to be saved before this call replaces it. The application's own value and
    // the dialog services are set as a pair, here and when restoring.
    theApp.SetInputMode(kMethodFullDirect);
    s.SetInputMethod(kMethodFullDirect, 1, 1);
    m_iSaveInputChars = theApp.m_nInputCharMode;
    theApp.m_nInputCharMode = 2;
    s.SetInputChars(2, 0);

    for (int l = 0; l < kLayouts; ++l) theApp.m_Tenji.GetKeyLayout(static_cast<unsigned>(l), m_aiKeys[l]);
    std::int32_t factory[kLayouts * kKeyFunctions] = {};
    // The file data is read into a flat buffer first, so a failed read leaves m_aiFactoryKeys
    // untouched; the factory button is then disabled and OnFactory cannot be reached through it.
    const bool factoryRead = CBrailleKeyTranslator::LoadKeyMap(factory, true);
    if (factoryRead) std::memcpy(m_aiFactoryKeys, factory, sizeof factory);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_FACTORY), factoryRead);

    HWND combo = ::GetDlgItem(m_hWnd, IDC_FUNCTION);
    for (const char* caption : kCaptions) ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(caption));
    HWND list = ::GetDlgItem(m_hWnd, IDC_KEY);
    for (int e = 0; e < kKeys; ++e) {
        const std::string text = EntryText(e);
        ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // The combo needs its items before this call, since the exchange selects by index. The key
    // list is not part of the exchange and is set separately by SelectKeyOfFunction.
    UpdateData(FALSE);
    SelectKeyOfFunction();
    UpdateDuplicateInfo();
    GotoDlgCtrl(GetDlgItem(IDC_PERKINS));
    m_pFocus = ::GetFocus();
    // Value 1 picks the prefix with the dialog's name in SpeakGuide, so the title is spoken once,
    // on opening.
    m_iFirstVoice = 1;
    VoiceFocus();
    // FALSE tells the dialog manager that the focus has already been set.
    return FALSE;
}

LRESULT CKeyPositionDlg::OnKeyPosDestroy(WPARAM, LPARAM) {
    CWnd::OnDestroy();
    // Clearing the flag makes the restoring run once at most, and not at all if OnInitDialog never
    // got as far as saving the modes.
    if (!m_bOpen) return 0;
    m_bOpen = false;
    CDialogServices& s = DialogServices();
    s.RemoveClient(m_hWnd, 0);
    s.SetClient(m_pPrevClient);
    theApp.SetInputMode(m_iSaveInputMethod);
    s.SetInputMethod(m_iSaveInputMethod, 1, 1);
    // The value is stored first, so that the box's update says nothing.
    theApp.m_nInputCharMode = m_iSaveInputChars;
    s.SetInputChars(m_iSaveInputChars, 1);
    return 0;
}

// ---- the tables -----------------------------------------------------------------------

void CKeyPositionDlg::SelectKeyOfFunction() {
    ::SendMessage(::GetDlgItem(m_hWnd, IDC_KEY), LB_SETCURSEL,
                  static_cast<WPARAM>(EntryOfCode(m_aiKeys[m_iScheme][m_iFunction])), 0);
}

// Looks only within the current scheme, as the same key may serve different functions in the two
// schemes. The lowest matching index wins, and kKeyFunctions means the key is not shared.
int CKeyPositionDlg::DuplicateOf(int function) const {
    const std::int32_t key = m_aiKeys[m_iScheme][function];
    for (int f = 0; f < kKeyFunctions; ++f) {
        if (f != function && m_aiKeys[m_iScheme][f] == key) return f;
    }
    return kKeyFunctions;
}

void CKeyPositionDlg::UpdateDuplicateInfo() {
    // Because the lowest match is returned, a result above 5 means that no other dot function
    // shares the selected function's key; the "none" value kKeyFunctions passes that test too.
    const int i = DuplicateOf(m_iFunction);
    // The six-dot test needs six different dot keys.
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_TEST), i > 5);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_JUMP), i < kKeyFunctions);
    SetDlgItemText(IDC_NOTICE, i < kKeyFunctions ? (std::string(kCaptions[i]) + "と重複しています。").c_str() : "");
}

// Compares each function with the later ones and builds one sentence per shared key, with the
// scheme's name put once before its first sentence. For functions 2, 5 and 7 on one key in scheme
// 1 the sentence names all three and the result is 2 + 256 = 258.
int CKeyPositionDlg::FindDuplicate(std::string& message, std::string& spoken) const {
    int result = -1;
    message.clear();
    spoken.clear();
    for (int scheme = 0; scheme < kLayouts; ++scheme) {
        std::int32_t codes[kKeyFunctions];
        // Works on a copy because matches are struck out below; the user's table must stay as it
        // is.
        std::memcpy(codes, m_aiKeys[scheme], sizeof codes);
        bool schemeNamed = false;
        for (int j = 0; j < kKeyFunctions - 1; ++j) {
            // Skips functions without a key as well as those already reported under an earlier
            // function.
            if (codes[j] >= kNoKey) continue;
            bool any = false;
            for (int k = j + 1; k < kKeyFunctions; ++k) {
                if (codes[k] != codes[j]) continue;
                if (result < 0) result = j + 256 * scheme;
                if (!schemeNamed) {
                    message += std::string(kSchemeNames[scheme]) + "定義で";
                    spoken += std::string(kSchemeReadings[scheme]) + "ﾃｲｷﾞﾃﾞ ";
                    schemeNamed = true;
                }
                if (!any) {
                    message += kCaptions[j];
                    spoken += kKeyFunctionNames[j];
                    any = true;
                }
                message += std::string("と") + kCaptions[k];
                spoken += std::string("ﾄ ") + kKeyFunctionNames[k];
                // Striking the match out keeps the outer loop from reporting the same group again
                // when it reaches k.
                codes[k] = kNoKey;
            }
            if (any) {
                message += "が重複しています。\n";
                spoken += "ｶﾞ ﾁｮｰﾌｸｼﾃ ｲﾏｽ";
            }
        }
    }
    return result;
}

// ---- voicing ---------------------------------------------------------------------------

void CKeyPositionDlg::SpeakGuide() {
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    static const char* const kPrefixes[5] = {"", "ｷｰﾎﾟｼﾞｼｮﾝ ｾｯﾃｲ ﾆｭｰﾘｮｸ ﾎｰｼｷ  i ", "ﾆｭｰﾘｮｸ ﾎｰｼｷ  i ", "ｷﾉｰ  f  ",
                                             "ﾀｲｵｰ ｷｰ   "};
    // The prefix is used up by one announcement: whoever moves the focus sets m_iFirstVoice to 2
    // for the radio group, 3 for the function combo or 4 for the key list, and without that only
    // the value is spoken.
    std::string text = m_iFirstVoice >= 0 && m_iFirstVoice <= 4 ? kPrefixes[m_iFirstVoice] : "";
    m_iFirstVoice = 0;
    switch (id) {
    case IDC_PERKINS: text += kSchemeReadings[0]; break;
    case IDC_LIGHT: text += kSchemeReadings[1]; break;
    case IDC_FUNCTION: text += kKeyFunctionNames[m_iFunction]; break;
    case IDC_KEY: {
        const int sel = static_cast<int>(::SendMessage(focus, LB_GETCURSEL, 0, 0));
        text += EntryText(sel);
        break;
    }
    case IDOK: text += "ｵｰｹｰ"; break;
    case IDCANCEL: text += "ｷｬﾝｾﾙ"; break;
    // The three command buttons assign instead of appending, which drops a pending prefix.
    case IDC_JUMP: text = "ﾁｮｰﾌｸｲﾁｴ ｲﾄﾞｰ  j"; break;
    case IDC_TEST: text = "6ﾃﾝ ﾆｭｰﾘｮｸ ﾃｽﾄ  t"; break;
    case IDC_FACTORY: text = "ｼｭｯｶｼﾞ ｾｯﾃｲｦ ﾖﾐｺﾑ  d"; break;
    default: return;
    }
    if (Voice()) {
        DialogServices().Stop();
        DialogServices().Speak(text, 1);
    }
}

// Builds the text for the display, which always carries the control's label, unlike the speech. On
// the key list it also names the function and any other function sharing its key.
void CKeyPositionDlg::SpeakFocus() {
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    std::string shown;
    switch (id) {
    case IDC_PERKINS: shown = "ﾆｭｰﾘｮｸ ﾎｰｼｷ  ｰｰﾀ  ﾊﾟｰｷﾝｽ"; break;
    case IDC_LIGHT: shown = "ﾆｭｰﾘｮｸ ﾎｰｼｷ  ｰｰﾀ  ﾗｲﾄﾌﾞﾚｲﾗｰ"; break;
    case IDC_FUNCTION: shown = std::string("ｷﾉｰ  f  ") + kKeyFunctionNames[m_iFunction]; break;
    case IDC_KEY: {
        const int sel = static_cast<int>(::SendMessage(focus, LB_GETCURSEL, 0, 0));
        shown = std::string("ﾀｲｵｰ ｷｰ  ") + kKeyFunctionNames[m_iFunction] + "  ｰｰﾀ  " + EntryText(sel);
        const int dup = DuplicateOf(m_iFunction);
        if (dup < kKeyFunctions) shown += std::string("  ") + kKeyFunctionNames[dup] + "ﾄ ﾁｮｰﾌｸｼﾃ ｲﾏｽ";
        break;
    }
    case IDOK: shown = "ｵｰｹｰ"; break;
    case IDCANCEL: shown = "ｷｬﾝｾﾙ"; break;
    case IDC_JUMP: shown = "ﾁｮｰﾌｸｲﾁｴ ｲﾄﾞｰ  j"; break;
    case IDC_TEST: shown = "6ﾃﾝ ﾆｭｰﾘｮｸ ﾃｽﾄ  t"; break;
    case IDC_FACTORY: shown = "ｼｭｯｶｼﾞ ｾｯﾃｲｦ ﾖﾐｺﾑ  d"; break;
    default: return;
    }
    DialogServices().ShowText(shown, 0, 0, 0);
}

// ---- actions ----------------------------------------------------------------------------

void CKeyPositionDlg::OnScheme() {
    UpdateData(TRUE);
    // The function goes back to the first one on a scheme change. UpdateData(TRUE) has to come
    // first to fetch the new scheme, and UpdateData(FALSE) then moves the combo to match.
    m_iFunction = 0;
    UpdateData(FALSE);
    SelectKeyOfFunction();
    UpdateDuplicateInfo();
}

void CKeyPositionDlg::OnSelchangeFunction() {
    UpdateData(TRUE);
    SelectKeyOfFunction();
    UpdateDuplicateInfo();
    VoiceFocus();
}

void CKeyPositionDlg::OnSelchangeKey() {
    const int sel = static_cast<int>(::SendMessage(::GetDlgItem(m_hWnd, IDC_KEY), LB_GETCURSEL, 0, 0));
    const int code = CodeOfEntry(sel);
    // No selection gives LB_ERR, which CodeOfEntry turns into -1; the table keeps its old key.
    if (code < 0) return;
    // Written without checking for a clash: duplicates may exist while editing, are shown in the
    // notice, and are refused only by OnOK.
    m_aiKeys[m_iScheme][m_iFunction] = code;
    UpdateDuplicateInfo();
    VoiceFocus();
}

void CKeyPositionDlg::FocusCombo() {
    GotoDlgCtrl(GetDlgItem(IDC_FUNCTION));
    HWND now = ::GetFocus();
    // Speaks only if the focus really moved. A caller that needs the announcement in any case
    // clears m_pFocus first, as OnOK does.
    if (now != m_pFocus) {
        m_pFocus = now;
        m_iFirstVoice = 3;
        VoiceFocus();
    }
}

void CKeyPositionDlg::OnJumpDuplicate() {
    const int dup = DuplicateOf(m_iFunction);
    if (dup >= kKeyFunctions) return;
    m_iFunction = dup;
    UpdateDuplicateInfo();
    // The combo must take over the new function now, because the next message makes
    // PreTranslateMessage read the controls back into the members.
    UpdateData(FALSE);
    SelectKeyOfFunction();
    FocusCombo();
}

void CKeyPositionDlg::OnFactory() {
    // Replaces both schemes, not just the visible one, while the chosen scheme stays. Cancel still
    // discards this, as only the working copies change.
    std::memcpy(m_aiKeys, m_aiFactoryKeys, sizeof m_aiKeys);
    m_iFunction = 0;
    SelectKeyOfFunction();
    UpdateDuplicateInfo();
    UpdateData(FALSE);
    DialogServices().Stop();
    DialogServices().Speak("ｶﾝﾘｮｰ", 1);
    DialogServices().ShowText("ｶﾝﾘｮｰ", 0, 0, 0);
}

// Hands the test dialog seven pairs of character and scan code: the six dot keys of the current
// scheme, unsaved edits included, then the space bar. A code with no list entry gets character 0.
void CKeyPositionDlg::OnTest() {
    CSixDotTestDlg test(this);
    for (int k = 0; k < 6; ++k) {
        const int code = m_aiKeys[m_iScheme][k];
        const std::string text = EntryText(EntryOfCode(code));
        test.m_aTestKeys[k][0] = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
        test.m_aTestKeys[k][1] = theApp.m_Tenji.ScanCodeOf(code);
    }
    test.m_aTestKeys[6][0] = 0x20;
    test.m_aTestKeys[6][1] = theApp.m_Tenji.ScanCodeOf(kSpaceEntry);
    test.DoModal();
}

void CKeyPositionDlg::OnOK() {
    UpdateData(TRUE);
    std::string message, spoken;
    const int dup = FindDuplicate(message, spoken);
    CWnd* main = AfxGetMainWnd();
    HWND owner = main ? main->m_hWnd : m_hWnd;
    if (dup < 0) {
        // Both layouts go in before saving and rebuilding, so the file and the live key table come
        // from the same data. The rebuild runs even when saving failed.
        for (int l = 0; l < kLayouts; ++l) theApp.m_Tenji.SetKeyLayout(static_cast<unsigned>(l), m_aiKeys[l]);
        const bool saved = theApp.m_Tenji.SaveKeyMap();
        theApp.m_Tenji.RebuildKeyTable();
        if (!saved) {
            // The keys work until the program ends; the user must know they
            // will not come back at the next start.
            const std::string said = "ｷｰﾎﾟｼﾞｼｮﾝﾉ ｾｯﾃｲｦ ﾎｿﾞﾝ ﾃﾞｷﾏｾﾝﾃﾞｼﾀ";
            theApp.SetMessageBoxTextStr(Voice() ? said : std::string(), "ｴﾗｰ  " + said);
            ::MessageBox(owner, "キーポジションの設定を保存できませんでした。", "保存エラー", MB_OK | MB_ICONERROR);
            theApp.ClearMessageBoxText();
        }
        CDialog::OnOK();
        return;
    }
    // The message box text is registered before the box opens and cleared after it closes, so that
    // it belongs to this box only. The spoken part is empty when dialog voice is off.
    theApp.SetMessageBoxTextStr(Voice() ? spoken : std::string(), spoken);
    ::MessageBox(owner, message.c_str(), "定義エラー", MB_OK | MB_ICONERROR);
    theApp.ClearMessageBoxText();
    // The box runs its own message loop, during which the dialog may have been destroyed.
    if (!::IsWindow(m_hWnd)) return;
    ::SetActiveWindow(m_hWnd);
    // Splits the result of FindDuplicate: 258 gives scheme 1 and function 2. This may switch the
    // dialog to a scheme the user was not looking at.
    m_iScheme = dup / 256;
    m_iFunction = dup % 256;
    UpdateData(FALSE);
    SelectKeyOfFunction();
    UpdateDuplicateInfo();
    // Makes FocusCombo announce the function even if the combo had the focus before the error.
    m_pFocus = nullptr;
    FocusCombo();
}

// ---- keys -------------------------------------------------------------------------------

BOOL CKeyPositionDlg::PreTranslateMessage(MSG* msg) {
    m_bAltUp = Held(VK_MENU) ? 0 : 1;
    if (theApp.m_bAppActive) DialogServices().SuppressReader(m_bAltUp);
    // The members are refreshed from the controls before each message, so code that changes
    // m_iScheme or m_iFunction must push them out with UpdateData(FALSE) or lose the change here.
    if (m_bOpen) UpdateData(TRUE);
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    const bool choice = id == IDC_PERKINS || id == IDC_LIGHT || id == IDC_FUNCTION || id == IDC_KEY;
    const UINT key = static_cast<UINT>(msg->wParam);
    const bool isKey = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP;
    // Enter moves on to the next control instead of closing the dialog.
    if (choice && ((isKey && key == VK_RETURN) || (msg->message == WM_CHAR && key == 13))) {
        // Only the key-down moves the focus; the other Enter messages are swallowed on these
        // controls.
        if (msg->message == WM_KEYDOWN) NextDlgCtrl();
    } else if (isKey && key == VK_SPACE && Held(VK_SHIFT) && Held(VK_CONTROL)) {
        return TRUE;
    } else if (isKey && key == VK_SPACE && choice) {
        const bool down = msg->message == WM_KEYDOWN;
        if (id == IDC_PERKINS || id == IDC_LIGHT) {
            if (down) {
                // Space flips between the two schemes. The new value must be pushed to the buttons
                // before OnScheme, which starts by reading them.
                m_iScheme ^= 1;
                UpdateData(FALSE);
                OnScheme();
                GotoDlgCtrl(GetDlgItem(m_iScheme ? IDC_LIGHT : IDC_PERKINS));
            }
        } else if (id == IDC_FUNCTION) {
            if (down) {
                if (m_iFunction < kKeyFunctions - 1) {
                    ::SendMessage(focus, CB_SETCURSEL, static_cast<WPARAM>(m_iFunction + 1), 0);
                    // CB_SETCURSEL sends no CBN_SELCHANGE, so the handler is called by hand. The
                    // list below needs the same for LB_SETCURSEL.
                    OnSelchangeFunction();
                } else {
                    // Space stops at the last function with a beep instead of wrapping round to
                    // the first.
                    Beep();
                }
            }
        } else {
            const int sel = static_cast<int>(::SendMessage(focus, LB_GETCURSEL, 0, 0));
            if (sel < 0) return CDialog::PreTranslateMessage(msg);
            if (down) {
                if (sel < kKeys - 1) {
                    ::SendMessage(focus, LB_SETCURSEL, static_cast<WPARAM>(sel + 1), 0);
                    OnSelchangeKey();
                } else {
                    Beep();
                }
            }
        }
    } else {
        focus = ::GetFocus();
        // Focus changes made by mouse, Tab or arrow keys are noticed here, by comparing with the
        // last voiced window at the next message.
        if (focus && focus != m_pFocus && ::IsChild(m_hWnd, focus)) {
            const int to = ::GetDlgCtrlID(focus), from = m_pFocus ? ::GetDlgCtrlID(m_pFocus) : 0;
            // The group's name is spoken only on entering it from outside, not when moving between
            // the two buttons.
            const bool intoRadios = (to == IDC_PERKINS || to == IDC_LIGHT) && from != IDC_PERKINS && from != IDC_LIGHT;
            if (intoRadios) m_iFirstVoice = 2;
            else if (to == IDC_FUNCTION) m_iFirstVoice = 3;
            else if (to == IDC_KEY) m_iFirstVoice = 4;
            m_pFocus = focus;
            VoiceFocus();
        }
        if (theApp.IsImeProcessKey(msg)) {
            if (msg->message == WM_KEYDOWN) ::PostMessage(m_hWnd, WM_KEYDOWN, VK_CONVERT, msg->lParam);
            return TRUE;
        }
        return CDialog::PreTranslateMessage(msg);
    }
    // The key was used: voice a focus that moved with it.
    focus = ::GetFocus();
    if (focus && focus != m_pFocus && ::IsChild(m_hWnd, focus)) {
        const int to = ::GetDlgCtrlID(focus);
        if (to == IDC_FUNCTION) m_iFirstVoice = 3;
        else if (to == IDC_KEY) m_iFirstVoice = 4;
        m_pFocus = focus;
        VoiceFocus();
    }
    return TRUE;
}

LRESULT CKeyPositionDlg::OnKeyPosDots(WPARAM wParam, LPARAM) {
    if (wParam == 257 || wParam == 258 || !::GetFocus()) return 0;
    TenjiKeyResult r;
    theApp.m_Tenji.ChordToText(static_cast<unsigned>(wParam), &r);
    const BYTE first = r.data[0];
    std::string none;
    HWND focus = ::GetFocus();
    // The first result byte decides: 1 marks a command for the application, Enter and Space become
    // key messages for the focused control, 0 is ignored, and everything else beeps since no
    // control here takes text.
    if (first == 1) {
        theApp.OnDialogTenjiKeyCommand(r.Code(), none, nullptr, 0);
    } else if (first == 13 || first == 0x20) {
        const UINT vk = first == 13 ? VK_RETURN : VK_SPACE;
        ::PostMessage(focus, WM_KEYDOWN, vk, 1);
        ::PostMessage(focus, WM_CHAR, first, 1);
        ::PostMessage(focus, WM_KEYUP, vk, 1);
    } else if (first != 0) {
        Beep();
    }
    return 0;
}
