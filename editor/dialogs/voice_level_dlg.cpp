/*
 * Lets the user pick a speed, pitch or volume and applies each choice at once. SetUpDialog saves
 * both voice bytes, fills the list for m_nMode and finds the current row in the packed bits.
 * OnSelchangeLevel packs a new row back and then calls SpeakFocus, so the level is heard in its
 * new setting. OK leaves the voice as it stands, while OnCancel puts back the saved bytes.
 * m_nSpeakState tells SpeakFocus whether to name the setting before the level.
 */
#include "editor/dialogs/voice_level_dlg.h"

#include <string>

#include "editor/app/tav_app.h"
#include "editor/doc/editor_modes.h"
#include "editor/speech/speech_engine.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/win/input.h"
#include "platform/win/win.h"

namespace {

constexpr int IDC_LEVEL_LABEL = 1024;
constexpr int IDC_LEVEL = 1106;

// The list's rectangle ends at 162, below the dialog's 106, because a drop-down combo's height
// includes its opened list. The label is replaced for the mode in SetUpDialog.
const DialogTemplate kVoiceLevel = {
    IDD_VOICE_LEVEL,
    "設定",
    RECT{0, 0, 262, 106},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_STATIC, IDC_LEVEL_LABEL, "高さ(&T):", RECT{20, 24, 130, 40}, SS_CENTER},
        {WC_COMBOBOX, IDC_LEVEL, "", RECT{50, 50, 112, 162}, CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDOK, "OK", RECT{148, 22, 248, 50}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{148, 56, 248, 84}, BS_PUSHBUTTON | WS_TABSTOP},
    },
};

// Indexed by m_nMode, as is kLetters. The closing blank lets the level be appended directly.
const char* const kLabels[3] = {"ｽﾋﾟｰﾄﾞ  s ", "ﾀｶｻ  t ", "ﾎﾞﾘｭｰﾑ  v "};
const char kLetters[3] = {'S', 'T', 'V'};

bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

BEGIN_MESSAGE_MAP(CVoiceLevelDlg, CVoicedDialog)
    ON_CBN_SELCHANGE(IDC_LEVEL, OnSelchangeLevel)
END_MESSAGE_MAP()

CVoiceLevelDlg::CVoiceLevelDlg(CWnd* parent) : CVoicedDialog(IDD_VOICE_LEVEL, parent) {
    AfxRegisterDialogLayout(kVoiceLevel.id, &kVoiceLevel);
}

void CVoiceLevelDlg::DoDataExchange(CDataExchange* dx) { DDX_CBIndex(dx, IDC_LEVEL, m_nLevel); }

void CVoiceLevelDlg::SetUpDialog() {
    // Must come first: m_nMode indexes kLetters below and kLabels in SpeakFocus.
    if (m_nMode < 0 || m_nMode > 2) m_nMode = 0;
    DialogServices().SwitchImeOff(::GetDlgItem(m_hWnd, IDC_LEVEL));
    DialogServices().SuppressReader(1);
    // Saved before any choice can change them; OnCancel restores from here.
    m_bySavedVoice = theApp.GetVoiceInfo();
    m_bySavedVoiceSub = theApp.m_byVoiceSub;
    // The reading stays empty because this class builds its own texts in SpeakFocus.
    m_Controls = {{IDC_LEVEL, kLetters[m_nMode], ""}};
    HWND combo = ::GetDlgItem(m_hWnd, IDC_LEVEL);
    // The rows add up by mode: five for speed, nine for pitch, ten for volume. Row 0 shows "1".
    for (const char* item : {"1", "2", "3", "4", "5"}) ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    if (m_nMode >= 1) {
        for (const char* item : {"6", "7", "8", "9"}) ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    if (m_nMode == 2) {
        SetDlgItemText(IDC_LEVEL_LABEL, "ボリューム(&V):");
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("10"));
        m_nLevel = theApp.m_byVoiceSub & kSubVolumeMask;
    } else if (m_nMode == 1) {
        SetDlgItemText(IDC_LEVEL_LABEL, "高さ(&T):");
        // Pitch is stored two above its row: a stored 2 is row 0, shown as "1". A stored 0 or 1
        // gives a negative row and ends as no choice.
        m_nLevel = (theApp.m_byVoiceSub >> kSubPitchShift) - 2;
    } else {
        SetDlgItemText(IDC_LEVEL_LABEL, "スピード(&S):");
        m_nLevel = theApp.m_byVoice & kLevelSpeedMask;
    }
    // A stored value outside the list leaves the list without a choice.
    const LRESULT count = ::SendMessage(combo, CB_GETCOUNT, 0, 0);
    if (m_nLevel < 0 || m_nLevel >= count) m_nLevel = -1;
    UpdateData(FALSE);
    m_nSpeakState = 1;
}

CWnd* CVoiceLevelDlg::FirstFocus() { return GetDlgItem(IDC_LEVEL); }

// Empty so that VoiceFocus, which calls SpeakGuide and then SpeakFocus, speaks once.
void CVoiceLevelDlg::SpeakGuide() {}

void CVoiceLevelDlg::SpeakFocus() {
    std::string text = "ｾｯﾃｲ  ";
    // With the third speed row chosen, entering the list speaks "ｾｯﾃｲ  ｽﾋﾟｰﾄﾞ  s 3"; a change of
    // level after that speaks "ｾｯﾃｲ  3". The state lasts for one call.
    if (m_nSpeakState == 1 || m_nSpeakState == 2) text += kLabels[m_nMode];
    m_nSpeakState = 0;
    UpdateData(TRUE);
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    std::string shown;
    if (id == IDOK) {
        // Assigned, not appended: a button is spoken without the setting's name.
        text = shown = "ｵｰｹｰ";
    } else if (id == IDCANCEL) {
        text = shown = "ｷｬﾝｾﾙ";
    } else if (id == IDC_LEVEL && m_nLevel >= 0) {
        const std::string entry = GetDlgItem(IDC_LEVEL) ? [&] {
            char buf[16] = {};
            ::SendDlgItemMessage(m_hWnd, IDC_LEVEL, CB_GETLBTEXT, static_cast<WPARAM>(m_nLevel), reinterpret_cast<LPARAM>(buf));
            return std::string(buf);
        }() : std::string();
        text += entry;
        // The display gets the label each time, even when the speech leaves it out.
        shown = std::string(kLabels[m_nMode]) + entry;
    }
    if (text.empty()) return;
    if (theApp.IsDialogDoVoice(0)) {
        DialogServices().Stop();
        DialogServices().SpeakMixed(text);
    }
    DialogServices().ShowText(shown, 0, 0, 0);
}

void CVoiceLevelDlg::OnFocusChanged(HWND from, HWND to) {
    // Coming back to the list from another control names the setting again.
    if (to == ::GetDlgItem(m_hWnd, IDC_LEVEL) && from != to) m_nSpeakState = 2;
}

void CVoiceLevelDlg::OnSelchangeLevel() {
    UpdateData(TRUE);
    const int e = m_nLevel;
    if (e < 0) return;
    if (m_nMode == 2) {
        // Pitch and volume share one byte, so each branch keeps the other's bits.
        theApp.SetVoiceSubInfo(static_cast<BYTE>((theApp.m_byVoiceSub & kSubPitchMask) | e));
    } else if (m_nMode == 1) {
        // The reverse of the reading in SetUpDialog: row 0 is stored as 2.
        theApp.SetVoiceSubInfo(static_cast<BYTE>(((e + 2) << kSubPitchShift) | (theApp.m_byVoiceSub & kSubVolumeMask)));
    } else {
        theApp.SetVoiceInfo(static_cast<BYTE>((theApp.m_byVoice & ~kLevelSpeedMask) | e));
    }
    SpeakFocus();
}

void CVoiceLevelDlg::OnCancel() {
    // Both bytes go back whatever the mode was, since SetUpDialog saved both.
    theApp.SetVoiceSubInfo(m_bySavedVoiceSub);
    theApp.SetVoiceInfo(m_bySavedVoice);
    CDialog::OnCancel();
}

BOOL CVoiceLevelDlg::PreTranslateMessage(MSG* msg) {
    const UINT message = msg->message;
    HWND focus = ::GetFocus();
    HWND level = ::GetDlgItem(m_hWnd, IDC_LEVEL);
    const bool shift = Held(VK_SHIFT), ctrl = Held(VK_CONTROL), alt = Held(VK_MENU);
    // A space on the list steps to the next level, as on every voiced list.
    if ((message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR) && msg->wParam == VK_SPACE &&
        focus == level && !(shift && ctrl && !alt) &&
        (shift || alt || ctrl || IsFullKeyMethod(theApp.m_nInputMode) || msg->lParam == 1)) {
        // Swallowed so that the list does not also receive the space as a character.
        if (message == WM_CHAR) return TRUE;
        const int sel = static_cast<int>(::SendMessage(level, CB_GETCURSEL, 0, 0));
        if (sel < 0) return TRUE;
        const bool last = sel >= static_cast<int>(::SendMessage(level, CB_GETCOUNT, 0, 0)) - 1;
        if (message == WM_KEYDOWN) {
            // The last level beeps and does not wrap. Elsewhere a Down key is simulated because a
            // key press makes the list send CBN_SELCHANGE, which applies the level; CB_SETCURSEL
            // would send nothing.
            if (last) DialogServices().PlayBeep(beep::kError, beep::kWaitEnd);
            else keybd_event(VK_DOWN, 0, 0, 0);
        } else if (!last) {
            keybd_event(VK_DOWN, 0, KEYEVENTF_KEYUP, 0);
        }
        return TRUE;
    }
    return CVoicedDialog::PreTranslateMessage(msg);
}
