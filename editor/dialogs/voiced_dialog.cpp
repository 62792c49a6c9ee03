/*
 * Gives dialogs speech, braille output, access letters and braille typing. OnInitDialog saves the
 * application's input modes, switches them for the dialog and voices the first control; OnDestroy
 * puts them back. In between, PreTranslateMessage offers each message to the field editor, the
 * mode keys and the braille keys, and then looks for a moved focus. m_pFocus holds the control
 * voiced last, so code that moves the focus itself updates it to avoid a second voicing. The
 * display's own messages arrive through the message map and end in the same field edits, letters
 * or posted keys.
 */
#include "editor/dialogs/voiced_dialog.h"

#include <algorithm>
#include <cctype>

#include "editor/app/tav_app.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/key_tables.h"
#include "editor/speech/pin_messages.h"
#include "platform/afx/winapp.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/win/win.h"

namespace {

// OnPinKey treats both codes alike: the low byte of lParam is a cell of the display, and the caret
// goes there.
constexpr UINT kRoutingKeyA = 0xA5;
constexpr UINT kRoutingKeyB = 0xA7;

bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
bool Voice() { return theApp.IsDialogDoVoice(0) != 0; }
void Beep() { DialogServices().PlayBeep(beep::kError, beep::kWaitEnd); }

bool IsRadio(HWND control) {
    const DWORD kind = static_cast<DWORD>(GetWindowLong(control, GWL_STYLE)) & BS_TYPEMASK;
    return (::SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0 ||
           kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

// Passes pointers because the packed return value of EM_GETSEL holds just 16 bits for each end.
void GetSel(HWND edit, int& start, int& end) {
    DWORD b = 0, e = 0;
    ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&b), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(b);
    end = static_cast<int>(e);
}

// Equal ends place the caret; 0 and -1 select the whole text.
void SetSel(HWND edit, int start, int end) {
    ::SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
    ::SendMessage(edit, EM_SCROLLCARET, 0, 0);
}

// Posted so that the keys pass through PreTranslateMessage like typed ones. The lParam of 1 is the
// mark by which the key handlers tell such a space from a braille key.
void PostKeyTriple(HWND focus, UINT vk, UINT ch) {
    ::PostMessage(focus, WM_KEYDOWN, vk, 1);
    ::PostMessage(focus, WM_CHAR, ch, 1);
    ::PostMessage(focus, WM_KEYUP, vk, 1);
}

void SpeakCaretChar(const std::string& text, int index) {
    if (!Voice()) return;
    // An index equal to the length is the place after the last character, spoken as the end; a
    // blank gives a sound instead of speech.
    if (index >= static_cast<int>(text.size())) DialogServices().Speak("ｴﾝﾄﾞ", 1);
    else if (text[index] == ' ') DialogServices().PlayBeep(beep::kNotice, beep::kAtOnce);
    else DialogServices().SpeakChar(static_cast<BYTE>(text[index]));
}

}  // namespace

BEGIN_MESSAGE_MAP(CVoicedDialog, CDialog)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_PIN_RECEIVE, OnCommunication)
    ON_MESSAGE(WM_PIN_KEY, OnPinKey)
    ON_MESSAGE(WM_PIN_CHAR, OnPinChar)
    ON_MESSAGE(WM_PIN_DOTS, OnPinDots)
END_MESSAGE_MAP()

CVoicedDialog::CVoicedDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}
CVoicedDialog::~CVoicedDialog() = default;

int CVoicedDialog::OnCreate(CREATESTRUCT* cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    // With m_bBarOnInit the bar waits for OnInitDialog. Otherwise a bar that cannot be created
    // returns -1, which stops the creation of the window.
    if (m_bBarOnInit) return 0;
    return CreateModeBar() ? 0 : -1;
}

bool CVoicedDialog::CreateModeBar() {
    m_InputModeBar = DialogServices().MakeModeBar();
    // No bar at all is not a failure, so the other users of m_InputModeBar test it first.
    if (!m_InputModeBar) return true;
    m_InputModeBar->m_bInputCharsFollow = 0;
    if (m_bBarCharModeOff) m_InputModeBar->m_bCharModeFollow = 0;
    if (!m_InputModeBar->Create(this)) {
        m_InputModeBar.reset();
        return false;
    }
    return true;
}

HWND CVoicedDialog::ModeBarWindow() const { return m_InputModeBar ? m_InputModeBar->Window() : nullptr; }

// The order matters: save the modes, let SetUpDialog fill the dialog, switch the modes, then focus
// and voice the first control.
BOOL CVoicedDialog::OnInitDialog() {
    BOOL result = CDialog::OnInitDialog();
    CDialogServices& s = DialogServices();
    // The earlier client is kept so that OnDestroy can hand the display back to it.
    m_pPrevClient = s.SetClient(m_hWnd);
    s.AddClient(m_hWnd);
    if (m_bFieldDialog && m_bSaveInsert) {
        m_iSaveInsertMode = theApp.m_bInsertMode;
        theApp.m_bInsertMode = 0;
    }
    m_iSaveInputMethod = theApp.m_nInputMode;
    m_iSaveKeypadMode = theApp.m_nTenKeyMode;
    // The character mode is saved before the input method is switched:
    // switching clears it, and the one the user chose must come back when
    // the dialog closes.
    if (!m_bCharModeSaved) m_iSaveCharMode = CurrentCharMode();
    SaveExtraModes();
    // Romaji methods are switched to direct full-keyboard input; six-key methods are switched only
    // while m_nInputCommandMode is 1.
    if (m_bSwitchFullKey && !m_bKeepMethodAndKeypad &&
        ((theApp.m_nInputCommandMode == 1 && IsSixKeyMethod(theApp.m_nInputMode)) || IsRomajiMethod(theApp.m_nInputMode))) {
        theApp.SetInputMode(kMethodFullDirect);
        s.SetInputMethod(kMethodFullDirect, 1, 1);
    }
    // Mode 3 is kept because BrailleKey accepts the keypad's operator keys in that mode alone.
    if (!m_bKeepMethodAndKeypad && theApp.m_nTenKeyMode != 3) theApp.m_nTenKeyMode = 0;
    SetUpDialog();
    if (m_bCancelAtStart) {
        // What was switched so far is put back when the window goes.
        m_iSaveInputChars = theApp.m_nInputCharMode;
        // OnDestroy restores nothing unless this is set, so it comes before EndDialog.
        m_bInited = true;
        EndDialog(IDCANCEL);
        return FALSE;
    }
    // The fields are known once the dialog has set itself up.
    if (m_bFieldDialog) {
        for (const VoicedField& f : m_Fields) s.SwitchImeOff(::GetDlgItem(m_hWnd, f.id));
        JoinImeFields();
    }
    // Saved after SetUpDialog and before the switch below. The setting lives in m_nInputCharMode
    // and in the kind bits of m_Mode, and both are changed together here and in OnDestroy.
    m_iSaveInputChars = theApp.m_nInputCharMode;
    theApp.m_nInputCharMode = 2;
    theApp.m_Tenji.m_Mode = (theApp.m_Tenji.m_Mode & ~tenji_mode::kCharKindMask) | tenji_mode::kKindKana;
    s.SetInputChars(2, 1);
    if (m_iFirstCharMode >= 0) theApp.m_Tenji.SetKanaState(m_iFirstCharMode);
    if (!m_bFieldDialog) SetDialogLetters(true);
    m_bInited = true;
    // Comes after m_bInited is set, so a bar that fails here still has the modes put back by
    // OnDestroy.
    if (m_bBarOnInit && !CreateModeBar()) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    if (m_InputModeBar) {
        m_InputModeBar->SetInputMethod(theApp.m_nInputMode);
        // The bar was made before the modes were switched for the dialog:
        // it shows the ones in force now.
        m_InputModeBar->SetInputChars(theApp.m_nInputCharMode);
        m_InputModeBar->SetCharMode(CurrentCharMode());
    }
    if (CWnd* first = FirstFocus()) {
        GotoDlgCtrl(first);
        // Set before voicing, otherwise the next message would find a changed focus and voice the
        // control again.
        m_pFocus = first->m_hWnd;
        if (const VoicedField* f = FieldOf(m_pFocus)) {
            if (m_bSelectFirstField) SelectAll(f->id);
            else SetSel(m_pFocus, 0, 0);
        }
        m_iFirstVoice = 1;
        VoiceFocus();
        // FALSE tells the dialog manager that the focus is already set.
        result = FALSE;
    }
    if (m_bFieldDialog) {
        // Starts with the first field's limit; FieldKey and TypeIntoField set the limit of the
        // field they edit.
        if (!m_Fields.empty()) theApp.m_nDlgMaxLen = m_Fields.front().limit;
        theApp.m_bDlgQuote = 0;
    }
    return result;
}

void CVoicedDialog::OnDestroy() {
    CWnd::OnDestroy();
    // Skips a window that went before OnInitDialog got far enough to have modes to restore;
    // clearing the flag makes the restoring run once.
    if (!m_bInited) return;
    m_bInited = false;
    CDialogServices& s = DialogServices();
    s.RemoveClient(m_hWnd, 0);
    s.SetClient(m_pPrevClient);
    if (m_bFieldDialog && m_bSaveInsert) theApp.m_bInsertMode = m_iSaveInsertMode;
    if (!m_bKeepMethodAndKeypad) {
        theApp.SetInputMode(m_iSaveInputMethod);
        s.SetInputMethod(m_iSaveInputMethod, 1, 1);
        theApp.m_nTenKeyMode = m_iSaveKeypadMode;
    }
    theApp.m_nInputCharMode = m_iSaveInputChars;
    // Packs the saved value into two bits from bit 3 up: 1 becomes 8, 2 becomes 16.
    theApp.m_Tenji.m_Mode = (theApp.m_Tenji.m_Mode & ~tenji_mode::kCharKindMask) |
                            (static_cast<DWORD>(m_iSaveInputChars & 3) << 3);
    s.SetInputChars(m_iSaveInputChars, 1);
    // Has to follow the restored input method, because switching the method clears the character
    // mode.
    SetCharModeWithLetters(m_iSaveCharMode);
    RestoreExtraModes();
    SetDialogLetters(false);
    if (m_bFieldDialog) theApp.m_bDlgQuote = 0;
}

void CVoicedDialog::PostNcDestroy() {
    if (m_InputModeBar) m_InputModeBar->Destroy();
    CDialog::PostNcDestroy();
}

// ---- voicing -----------------------------------------------------------------

const VoicedField* CVoicedDialog::FieldOf(HWND control) const {
    // GetDlgItem gives null for a missing id, so without this test no focus at all could match a
    // field that has no control.
    if (!control) return nullptr;
    for (const VoicedField& f : m_Fields) {
        if (::GetDlgItem(m_hWnd, f.id) == control) return &f;
    }
    return nullptr;
}

const VoicedField* CVoicedDialog::FocusedField() const { return FieldOf(::GetFocus()); }

std::string CVoicedDialog::FieldText(int id) const { return GetDlgItemText(id); }

void CVoicedDialog::SetFieldText(int id, const std::string& text) { SetDlgItemText(id, text.c_str()); }

void CVoicedDialog::SelectAll(int id) { SetSel(::GetDlgItem(m_hWnd, id), 0, -1); }

std::string CVoicedDialog::FieldGuide(const VoicedField&, const std::string&) { return std::string(); }
std::string CVoicedDialog::FieldDisplay(const VoicedField&, const std::string&) { return std::string(); }

// Overrides that keep a copy of the text must still call this, or the control goes on showing the
// old text.
void CVoicedDialog::StoreField(const VoicedField& field, const std::string& text) { SetFieldText(field.id, text); }

void CVoicedDialog::SpeakGuide() {
    HWND focus = ::GetFocus();
    std::string text;
    if (const VoicedField* f = FieldOf(focus)) {
        text = FieldGuide(*f, FieldText(f->id));
        m_iFirstVoice = 0;
        // Keeps FieldKey from reading out the selection over the guide when a key is released with
        // Shift held. PreTranslateMessage sets the flag anew once a message gets past the key
        // handlers.
        m_bQuiet = 1;
    } else {
        if (m_iFirstVoice) {
            // Spoken once, ahead of the first control's reading. OK and Cancel assign their text
            // and so drop the title.
            text = m_strTitleReading;
            m_iFirstVoice = 0;
        }
        const int id = focus ? ::GetDlgCtrlID(focus) : 0;
        if (id == IDOK) {
            text = "ｵｰｹｰ";
        } else if (id == IDCANCEL) {
            text = "ｷｬﾝｾﾙ";
        } else {
            for (const VoicedControl& c : m_Controls) {
                if (c.id != id) continue;
                // A radio reached by the focus is also chosen, so what is spoken and what is
                // checked agree.
                if (IsRadio(focus) && ::SendMessage(focus, BM_GETCHECK, 0, 0) != BST_CHECKED) {
                    ::SendMessage(focus, BM_CLICK, 0, 0);
                }
                text += c.reading;
            }
        }
    }
    if (!text.empty() && Voice()) {
        DialogServices().Stop();
        DialogServices().Speak(text, 1);
    }
}

// Serves the display, as SpeakGuide serves the speech. The selection is moved by the field's
// offset to fit the text shown: with an offset of 14, a caret at 2 is shown at 16.
void CVoicedDialog::SpeakFocus() {
    HWND focus = ::GetFocus();
    if (const VoicedField* f = FieldOf(focus)) {
        int start = 0, end = 0;
        GetSel(focus, start, end);
        const std::string shown = FieldDisplay(*f, FieldText(f->id));
        if (!shown.empty()) DialogServices().ShowText(shown, start + f->offset, end + f->offset, 0);
        return;
    }
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    std::string shown;
    if (id == IDOK) {
        shown = "ｵｰｹｰ";
    } else if (id == IDCANCEL) {
        shown = "ｷｬﾝｾﾙ";
    } else {
        for (const VoicedControl& c : m_Controls) {
            if (c.id == id) shown = m_strTitleReading + "  " + c.reading;
        }
    }
    if (!shown.empty()) DialogServices().ShowText(shown, 0, 0, 0);
}

void CVoicedDialog::VoiceFocus() {
    SpeakGuide();
    SpeakFocus();
}

void CVoicedDialog::UpdateBar() {
    if (!m_InputModeBar) return;
    // Compares with the notes taken before the key was handled, so the bar is told just what the
    // key changed.
    if (theApp.m_nInputMode != m_nNoteMethod) m_InputModeBar->SetInputMethod(theApp.m_nInputMode);
    if (CurrentCharMode() != m_nNoteCharMode) m_InputModeBar->SetCharMode(CurrentCharMode());
    if (theApp.m_nInputCharMode != m_nNoteChars) m_InputModeBar->SetInputChars(theApp.m_nInputCharMode);
}

void CVoicedDialog::OnFocusChanged(HWND from, HWND to) {
    if (!m_bFieldDialog) return;
    const VoicedField* into = FieldOf(to);
    // Set when a field is entered from outside the fields, not when moving from one field to
    // another.
    if (into && !FieldOf(from)) m_iFirstVoice = 2;
    if (into) {
        // A negative charMode leaves the kana state as it is.
        if (into->charMode >= 0) theApp.m_Tenji.SetKanaState(into->charMode);
        SetDialogLetters(false);
    } else {
        // Outside the fields the typing serves as access letters, so capitals and the dialog
        // letters are switched on.
        theApp.m_Tenji.SetKanaState(char_mode::kCapitals);
        SetDialogLetters(true);
    }
    if (m_InputModeBar) m_InputModeBar->SetCharMode(CurrentCharMode());
}

void CVoicedDialog::SetAccessFocus(int id) {
    CWnd* control = GetDlgItem(id);
    if (!control) return;
    GotoDlgCtrl(control);
    if (IsRadio(control->m_hWnd)) ::SendMessage(control->m_hWnd, BM_CLICK, 0, 0);
    HWND now = ::GetFocus();
    // Voices the control here and notes it, so PreTranslateMessage does not do so again. If the
    // focus was there already, nothing is spoken.
    if (now != m_pFocus) {
        OnFocusChanged(m_pFocus, now);
        m_pFocus = now;
        VoiceFocus();
    }
}

bool CVoicedDialog::AccessLetter(int letter) {
    // The tables hold capitals: 'a' (0x61) becomes 'A' (0x41). Fields are searched before controls
    // and the first match wins; false lets the caller beep.
    if (letter >= 'a' && letter <= 'z') letter -= 0x20;
    for (const VoicedField& f : m_Fields) {
        if (f.letter == letter) {
            SetAccessFocus(f.id);
            return true;
        }
    }
    for (const VoicedControl& c : m_Controls) {
        if (c.letter == letter) {
            SetAccessFocus(c.id);
            return true;
        }
    }
    return false;
}

void CVoicedDialog::Warn(const std::string& spoken, const std::string& braille, const char* text,
                         const char* caption, int fieldId) {
    // The spoken text is left empty while the voice is off, but the braille text is passed either
    // way. Both are cleared after the box so that a later box does not use them.
    theApp.SetMessageBoxTextStr(Voice() ? spoken : std::string(), braille);
    CWnd* main = AfxGetMainWnd();
    ::MessageBox(main ? main->m_hWnd : m_hWnd, text, caption, MB_OK | MB_ICONWARNING);
    theApp.ClearMessageBoxText();
    // The box runs its own message loop, during which the dialog may have been closed.
    if (!::IsWindow(m_hWnd)) return;
    ::SetActiveWindow(m_hWnd);
    CWnd* field = GetDlgItem(fieldId);
    if (!field) return;
    GotoDlgCtrl(field);
    SelectAll(fieldId);
    // Noted before voicing, so the return to the field is announced once.
    m_pFocus = field->m_hWnd;
    VoiceFocus();
}

// ---- keys ----------------------------------------------------------------------

void CVoicedDialog::OnEveryMessage() {
    if (m_bClearQuoteAlways) theApp.m_bDlgQuote = 0;
}

BOOL CVoicedDialog::PreTranslateMessage(MSG* msg) {
    m_bAltUp = Held(VK_MENU) ? 0 : 1;
    if (theApp.m_bAppActive) DialogServices().SuppressReader(m_bAltUp);
    // These notes are what UpdateBar compares with, so they are taken before OnEveryMessage and
    // the key handlers can change a mode.
    m_nNoteMethod = theApp.m_nInputMode;
    m_nNoteChars = theApp.m_nInputCharMode;
    m_nNoteCharMode = CurrentCharMode();
    OnEveryMessage();

    const bool keyMessage = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR;
    // Enter and Esc bypass the field editor so that they can still end the dialog.
    if (m_bFieldDialog && keyMessage && msg->wParam != 13 && msg->wParam != 27) {
        if (const VoicedField* f = FieldOf(::GetFocus())) {
            if (FieldKey(msg, *f)) return TRUE;
        }
    }
    if (keyMessage && ModeKeys(msg)) return TRUE;
    if (IsSixKeyMethod(theApp.m_nInputMode) && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && BrailleKey(msg))
        return TRUE;
    // With a six-key method BrailleKey has already read the keys, so their characters are dropped.
    // Enter, Esc and a space posted with lParam 1 are let through.
    if (msg->message == WM_CHAR && IsSixKeyMethod(theApp.m_nInputMode) && msg->wParam != 13 && msg->wParam != 27 &&
        !(msg->wParam == ' ' && msg->lParam == 1))
        return TRUE;

    if (m_bFieldDialog) m_bQuiet = (msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSKEYUP) ? 1 : 0;
    HWND focus = ::GetFocus();
    // Catches a focus moved by Tab, the mouse or Windows itself, on the first message that gets
    // this far after the move.
    if (focus && focus != m_pFocus && ::IsChild(m_hWnd, focus)) {
        OnFocusChanged(m_pFocus, focus);
        m_pFocus = focus;
        VoiceFocus();
    }
    if (theApp.IsImeProcessKey(msg)) {
        // A key taken by the IME comes back as a convert key, which ModeKeys uses to change the
        // character mode.
        if (msg->message == WM_KEYDOWN) ::PostMessage(m_hWnd, WM_KEYDOWN, VK_CONVERT, msg->lParam);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

// Returns true for the release and the character of a key it takes as well as for the press, but
// acts on the press alone, so the control never sees half a key.
bool CVoicedDialog::ModeKeys(MSG* msg) {
    const UINT key = static_cast<UINT>(msg->wParam);
    const bool shift = Held(VK_SHIFT), ctrl = Held(VK_CONTROL), alt = Held(VK_MENU);
    const bool isKey = msg->message != WM_CHAR;
    const bool convert = isKey && (key == VK_CONVERT || (theApp.m_bPc98 && key == 0x19)) && !shift && !ctrl && !alt;
    const bool shiftCtrlSpace = key == VK_SPACE && shift && ctrl && !alt;
    if (convert || shiftCtrlSpace) {
        if (msg->message == WM_KEYDOWN) {
            // The full-keyboard family answers with a beep instead of a change.
            if (InputFamily() == kFamilyFullKeyboard) Beep();
            else DialogServices().ChangeTenjiInpChar();
            if (m_InputModeBar) {
                m_InputModeBar->SetCharMode(CurrentCharMode());
                m_InputModeBar->SetInputChars(theApp.m_nInputCharMode);
            }
        }
        return true;
    }
    if (isKey && key == VK_SPACE && (shift || alt || ctrl || IsFullKeyMethod(theApp.m_nInputMode) || msg->lParam == 1)) {
        HWND focus = ::GetFocus();
        if (focus && ::IsChild(m_hWnd, focus) && IsRadio(focus)) {
            if (msg->message == WM_KEYDOWN) {
                // The next radio button of the group, the last wrapping to the first.
                std::vector<HWND> group;
                // The radios listed in m_Controls count as one group, in the order of that list,
                // so a dialog's table fixes the stepping. From the third of three the next is the
                // first.
                for (const VoicedControl& c : m_Controls) {
                    HWND h = ::GetDlgItem(m_hWnd, c.id);
                    if (h && IsRadio(h)) group.push_back(h);
                }
                auto it = std::find(group.begin(), group.end(), focus);
                if (it != group.end()) {
                    ++it;
                    HWND next = it == group.end() ? group.front() : *it;
                    SetAccessFocus(::GetDlgCtrlID(next));
                }
            }
            // Consumed even when nothing moved, so the space does not reach the button.
            return true;
        }
    }
    if (isKey && key == VK_TAB && shift && ctrl && !alt) {
        if (msg->message == WM_KEYDOWN) {
            DialogServices().ChangeInputMode(0);
            if (m_InputModeBar) m_InputModeBar->SetInputMethod(theApp.m_nInputMode);
        }
        return true;
    }
    return false;
}

bool CVoicedDialog::BrailleKey(MSG* msg) {
    const UINT key = static_cast<UINT>(msg->wParam);
    // Keys that move about or close the dialog are never braille, whatever the input method.
    if (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_LEFT || key == VK_RIGHT || key == VK_UP ||
        key == VK_DOWN)
        return false;
    const bool shift = Held(VK_SHIFT);
    // For letters, digits and the space the key code equals the ASCII capital or character, so
    // just the punctuation and keypad keys need the switch.
    int ch = static_cast<int>(key);
    bool keypadOperator = false;
    switch (key) {
    case 0xBB: ch = shift ? '+' : ';'; break;
    case 0xBC: ch = shift ? '<' : ','; break;
    case 0xBD: ch = shift ? '=' : '-'; break;
    case 0xBE: ch = shift ? '>' : '.'; break;
    case 0x6A: ch = '*'; keypadOperator = true; break;
    case 0x6B: ch = '+'; keypadOperator = true; break;
    case 0x6D: ch = '-'; keypadOperator = true; break;
    case 0x6F: ch = '/'; keypadOperator = true; break;
    default: break;
    }
    const int scan = static_cast<int>((msg->lParam >> 16) & 0xFF);
    if (ch < 0x20 || ch > 0x7E || Held(VK_MENU) || Held(VK_CONTROL)) return false;
    // A space from PostKeyTriple must reach the control; it is not a key of a chord.
    if (key == VK_SPACE && msg->lParam == 1) return false;
    if (!theApp.m_Tenji.IsBrailleKey(scan)) return false;
    // Consumed without effect, so a keypad operator does not reach the control in the other keypad
    // modes.
    if (keypadOperator && theApp.m_nTenKeyMode != 3) return true;
    TenjiKeyResult r;
    // Presses and releases both go to the translator, a release with 0x80 added: scan code 0x21 is
    // passed as 0xA1.
    theApp.m_Tenji.TranslateKeyMsg(static_cast<unsigned>(scan) + (msg->message == WM_KEYUP ? 0x80u : 0u), &r);
    // The first byte sorts the result: 0 is an unfinished chord, 1 a command, 2 to 0x1F an error,
    // 0x20 a space, and anything above is tried as an access letter.
    const BYTE first = r.data[0];
    std::string none;
    if (first == 0) {
        // the chord is not complete
    } else if (first == 1) {
        theApp.OnDialogTenjiKeyCommand(r.Code(), none, nullptr, 0);
    } else if (first < 0x20) {
        Beep();
    } else if (first == 0x20) {
        PostKeyTriple(::GetFocus(), VK_SPACE, ' ');
    } else if (!AccessLetter(first)) {
        Beep();
    }
    UpdateBar();
    return true;
}

// Edits a copy of the text and writes it back only after the field's accept test, so a refused key
// leaves the control as it was. Returns true when the key was used up and must not reach the
// control.
bool CVoicedDialog::FieldKey(MSG* msg, const VoicedField& field) {
    HWND edit = ::GetDlgItem(m_hWnd, field.id);
    std::string copy = FieldText(field.id);
    int start = 0, end = 0;
    GetSel(edit, start, end);
    // Keeps both ends inside the copy and in order, which the erase calls below rely on.
    start = std::clamp(start, 0, static_cast<int>(copy.size()));
    end = std::clamp(end, start, static_cast<int>(copy.size()));
    theApp.m_nDlgMaxLen = field.limit;
    if (field.charMode >= 0) theApp.m_Tenji.SetKanaState(field.charMode);
    const UINT key = static_cast<UINT>(msg->wParam);
    int caret = end;
    int result = 0;
    if (msg->message == WM_CHAR) {
        copy.erase(start, end - start);
        caret = start;
        result = theApp.OnDialogChar(key, copy, caret, 0, 0);
    } else if (key == VK_UP || key == VK_DOWN) {
        // Counts as handled without a change, so Up and Down do not leave the field.
        result = 1;
    } else {
        // With a six-key method a key may complete a character that replaces the selection, so the
        // selected text is taken out of the copy first. Left and Right just move the caret.
        if (IsSixKeyMethod(theApp.m_nInputMode) && end > start && key != VK_LEFT && key != VK_RIGHT) {
            copy.erase(start, end - start);
            caret = start;
        } else if (key == VK_LEFT) {
            caret = start;
        }
        result = msg->message == WM_KEYDOWN ? theApp.OnDialogKeyDown(key, msg->lParam, copy, caret, 0)
                                            : theApp.OnDialogKeyUp(key, msg->lParam, copy, caret, 0);
    }
    // The result holds two answers: the low four bits say the key was handled, bits 8 to 11 that
    // the text changed. 0x101 means both.
    const bool handled = (result & 0x0F) != 0;
    bool changed = (result & 0xF00) != 0;
    int newStart = caret, newEnd = caret;
    // An unchanged field keeps its selection up to the end of its own text
    // (the working copy may have lost the selection already).
    if (start != end && !changed) newEnd = static_cast<int>(FieldText(field.id).size());
    if (changed) {
        // Text equal to the field's is not tested. After a refusal the old selection is put back,
        // as the control still holds the old text.
        if (copy != FieldText(field.id) && field.accept && !field.accept(copy)) {
            DialogServices().Stop();
            Beep();
            newStart = start;
            newEnd = end;
            changed = false;
            if (handled) SetSel(edit, newStart, newEnd);
            UpdateBar();
            return handled;
        }
        StoreField(field, copy);
    }
    if (handled) {
        const bool keyUp = msg->message == WM_KEYUP;
        // A release that changed nothing leaves the selection alone; setting it could undo what
        // the press has just selected.
        if (!(keyUp && !changed)) SetSel(edit, newStart, newEnd);
        if (changed) SpeakFocus();
    } else if (changed) {
        SpeakFocus();
    }
    UpdateBar();
    // A key left to the control and released with Shift held may have extended the selection, for
    // instance Shift+Right, so the selected text is read out.
    if (!handled && msg->message == WM_KEYUP && !m_bQuiet && key != VK_SHIFT && key != VK_TAB && Held(VK_SHIFT)) {
        int s = 0, e = 0;
        GetSel(edit, s, e);
        const std::string text = FieldText(field.id);
        if (e > s && Voice()) DialogServices().Speak(text.substr(s, e - s), 1);
        if (!changed) SpeakFocus();
    }
    return handled;
}

// ---- the display's messages ------------------------------------------------------

LRESULT CVoicedDialog::OnCommunication(WPARAM wParam, LPARAM) {
    if (const VoicedField* f = m_bFieldDialog ? FocusedField() : nullptr) {
        int start = 0, end = 0;
        GetSel(::GetFocus(), start, end);
        // The caret is passed as a position in the text on the display, not in the field's own
        // text.
        const int offset = ReceiveOffset(*f, FieldText(f->id));
        DialogServices().OnReceive(static_cast<BYTE>(wParam), start + offset, end + offset);
    } else {
        DialogServices().OnReceive(static_cast<BYTE>(wParam), 0, 0);
    }
    return 0;
}

// Turns a cell into a caret position. With a routing offset of 14 and the text "12", cell 14 gives
// 0 and cell 16 gives 2, the place after the text; cells 13 and 17 give -1.
int CVoicedDialog::RoutedIndex(const VoicedField& field, const std::string& text, int cell) {
    const int index = cell - field.routingOffset;
    if (cell < field.routingOffset || index > static_cast<int>(text.size())) return -1;
    return index;
}

LRESULT CVoicedDialog::OnPinKey(WPARAM wParam, LPARAM lParam) {
    const UINT key = static_cast<UINT>(wParam);
    if (key == kRoutingKeyA || key == kRoutingKeyB) {
        const VoicedField* f = m_bFieldDialog ? FocusedField() : nullptr;
        if (!f) {
            Beep();
            return 0;
        }
        const std::string text = FieldText(f->id);
        const int index = RoutedIndex(*f, text, static_cast<int>(lParam & 0xFF));
        if (index < 0) {
            Beep();
            return 0;
        }
        SetSel(::GetFocus(), index, index);
        SpeakCaretChar(text, index);
        SpeakFocus();
        return 0;
    }
    HWND focus = ::GetFocus();
    // Kind 0 posts a press and a release, 0x100 the press alone and 0x200 the release alone; other
    // kinds post nothing.
    const LPARAM kind = lParam & 0xF00;
    if (kind == 0 || kind == 0x100) ::PostMessage(focus, WM_KEYDOWN, key, 1);
    if (kind == 0 || kind == 0x200) ::PostMessage(focus, WM_KEYUP, key, 1);
    return 0;
}

LRESULT CVoicedDialog::OnPinChar(WPARAM wParam, LPARAM) {
    ::SendMessage(::GetFocus(), WM_CHAR, wParam, 0);
    return 0;
}

// Puts the characters in one at a time, reading text and selection afresh for each, since the one
// before may have changed both. The first character replaces the selection.
void CVoicedDialog::TypeIntoField(const VoicedField& field, const std::string& chars) {
    HWND edit = ::GetDlgItem(m_hWnd, field.id);
    bool changed = false;
    for (char ch : chars) {
        const BYTE c = static_cast<BYTE>(ch);
        if (c == 13) {
            // Being posted, the Enter takes effect after the rest of the characters have been
            // entered.
            PostKeyTriple(::GetFocus(), VK_RETURN, 13);
            continue;
        }
        if (c == 12) continue;
        std::string copy = FieldText(field.id);
        int start = 0, end = 0;
        GetSel(edit, start, end);
        start = std::clamp(start, 0, static_cast<int>(copy.size()));
        end = std::clamp(end, start, static_cast<int>(copy.size()));
        copy.erase(start, end - start);
        int caret = start;
        theApp.m_nDlgMaxLen = field.limit;
        const int result = theApp.OnDialogNomalInput(c, copy, caret, 0, 1);
        if (!(result & 0xF00)) continue;
        // A refused character beeps and is left out; the ones after it are still tried.
        if (field.accept && !field.accept(copy)) {
            DialogServices().Stop();
            Beep();
            continue;
        }
        StoreField(field, copy);
        SetSel(edit, caret, caret);
        changed = true;
    }
    // The display is updated once for the whole chord, not after each character.
    if (changed) SpeakFocus();
}

LRESULT CVoicedDialog::OnPinDots(WPARAM wParam, LPARAM) {
    if (!::GetFocus() || wParam == 257 || wParam == 258) return 0;
    // Taken here too, so that UpdateBar measures against the modes just before this chord.
    m_nNoteMethod = theApp.m_nInputMode;
    m_nNoteChars = theApp.m_nInputCharMode;
    m_nNoteCharMode = CurrentCharMode();
    TenjiKeyResult r;
    theApp.m_Tenji.ChordToText(static_cast<unsigned>(wParam), &r);
    const BYTE first = r.data[0];
    std::string none;
    const VoicedField* field = m_bFieldDialog ? FocusedField() : nullptr;
    if (first == 0) {
    } else if (first == 1) {
        // Commands come before the field test, so they work the same inside and outside a field.
        theApp.OnDialogTenjiKeyCommand(r.Code(), none, nullptr, 0);
    } else if (m_bFieldDialog && (first == 3 || first == 4)) {
        Beep();
    } else if (field) {
        // A chord can give several characters, so a field gets the whole text; the branches below
        // look at its first byte alone.
        TypeIntoField(*field, r.Text());
    } else if (first == 13) {
        PostKeyTriple(::GetFocus(), VK_RETURN, 13);
    } else if (first == 0x20) {
        PostKeyTriple(::GetFocus(), VK_SPACE, ' ');
    } else if (!(first < 0x80 && std::isalnum(first) && AccessLetter(first))) {
        Beep();
    }
    UpdateBar();
    return 0;
}
