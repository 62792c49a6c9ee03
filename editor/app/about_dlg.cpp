/*
 * Builds the version texts from a number, shows one in the dialog and sends the others to speech
 * and the braille display. Unless the application's silent flag is set, opening the dialog makes
 * its window a client of the display link, and closing it removes the window and reinstates the
 * earlier client. In between, the display's messages arrive at the handlers here, which pass keys
 * and characters on to the focused control.
 */
#include "editor/app/about_dlg.h"

#include <cstdio>

#include "editor/app/tav_app.h"
#include "editor/doc/editor_modes.h"
#include "editor/speech/pin_messages.h"

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_PIN_RECEIVE, OnCommunication)
    ON_MESSAGE(WM_PIN_KEY, OnPinKey)
    ON_MESSAGE(WM_PIN_CHAR, OnPinChar)
    ON_MESSAGE(WM_PIN_DOTS, OnPinDots)
END_MESSAGE_MAP()

namespace {

// Dialog 100, 235 x 63 dialog units of the 9-point face: the program icon,
// the version text and OK.
const DialogTemplate kAboutLayout = [] {
    DialogTemplate t;
    t.id = kIddAbout;
    t.caption = "ﾊﾞｰｼﾞｮﾝ情報";
    t.rect = {40, 40, 40 + 352, 40 + 102};
    t.items = {
        {WC_STATIC, kIdcAboutIcon, "", {16, 16, 48, 48}, SS_ICON},
        {WC_STATIC, kIdcVersion, "ドルフェ for Windows Version 5.00", {60, 22, 340, 40}, SS_LEFTNOWORDWRAP | SS_NOPREFIX},
        {WC_BUTTON, IDOK, "OK", {136, 64, 216, 88}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    };
    return t;
}();

// The display's cursor routing keys.
constexpr WPARAM kPinRoutingKeys[] = {0xA5, 0xA7};

}  // namespace

// The texts are put together digit by digit: 5000 gives "5.000" for the window, "5.00" in braille
// and "5ﾃﾝ0 0" for speech. A three-digit number such as 500 puts the terminator in the fourth
// place, so the window text simply ends at "5.00".
AboutTexts MakeAboutTexts(unsigned version) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03u", version);
    AboutTexts t;
    char buf[128];
    std::snprintf(buf, sizeof buf, "ドルフェ for Windows Version %c.%c%c%c", digits[0], digits[1], digits[2], digits[3]);
    t.version = buf;
    std::snprintf(buf, sizeof buf, "ﾄﾞﾙﾌｪ for Windows Ver  %c.%c%c", digits[0], digits[1], digits[2]);
    t.braille = std::string(buf) + " ｵｰｹｰ";
    std::snprintf(buf, sizeof buf, "ﾄﾞﾙﾌｪ ﾌｫｰ ｳｨﾝﾄﾞｳｽﾞ ﾊﾞｰｼﾞｮﾝ %cﾃﾝ%c %c", digits[0], digits[1], digits[2]);
    t.spoken = std::string(buf) + "   ｵｰｹｰ";
    return t;
}

void RegisterAboutDialog() { AfxRegisterDialogLayout(kIddAbout, &kAboutLayout); }

CAboutDlg::CAboutDlg() : CDialog(kIddAbout) {}

void CAboutDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kIdcVersion, m_strVersion);
    DDV_MaxChars(dx, m_strVersion, 64);
}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const bool silent = theApp.m_bSilentAbout != 0;
    if (!silent) {
        // Read before this window registers itself, so that OnDestroy can hand the display back.
        m_hPrevPinClient = theApp.m_Pin.GetClient();
        theApp.m_Pin.AddClient(m_hWnd);
    }
    const AboutTexts texts = MakeAboutTexts(kTavVersion);
    m_strVersion = texts.version;
    UpdateData(FALSE);
    if (!silent) {
        theApp.m_Speech.Speak(texts.spoken.c_str(), theApp.IsDialogDoVoice(0));
        theApp.m_Pin.ShowText(texts.braille, 0, 0, 0);
    }
    return TRUE;
}

void CAboutDlg::OnDestroy() {
    Default();
    // The flag must still hold the value OnInitDialog saw, because it decides whether there is a
    // registration to undo.
    if (theApp.m_bSilentAbout) return;
    theApp.m_Pin.RemoveClient(m_hWnd, FALSE);
    if (m_hPrevPinClient) theApp.m_Pin.SetClient(m_hPrevPinClient);
}

LRESULT CAboutDlg::OnCommunication(WPARAM byte, LPARAM) {
    if (!theApp.m_bSilentAbout) theApp.m_Pin.OnReceive(static_cast<BYTE>(byte), 0, 0);
    return 0;
}

LRESULT CAboutDlg::OnPinKey(WPARAM key, LPARAM count) {
    if (theApp.m_bSilentAbout) return 0;
    for (WPARAM routing : kPinRoutingKeys)
        if (key == routing) {
            theApp.PlayBeep(beep::kError, beep::kWaitEnd);
            return 0;
        }
    HWND focus = ::GetFocus();
    if (!focus) return 0;
    // These bits choose the halves of the keystroke: "up only" drops the key-down, "down only"
    // drops the key-up, and any other value posts both.
    const LPARAM kind = count & 0xF00;
    if (kind != kPinKeyUpOnly) ::PostMessage(focus, WM_KEYDOWN, key, 1);
    if (kind != kPinKeyDownOnly) ::PostMessage(focus, WM_KEYUP, key, 1);
    return 0;
}

LRESULT CAboutDlg::OnPinChar(WPARAM character, LPARAM) {
    if (theApp.m_bSilentAbout) return 0;
    if (HWND focus = ::GetFocus()) ::SendMessage(focus, WM_CHAR, character, 1);
    return 0;
}
