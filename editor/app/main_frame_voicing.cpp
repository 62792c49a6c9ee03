// The main frame's 100 ms timer and its menu voicing: the timer keeps the
// dialog bar's lists in step with the chord translator, announces the lock
// keys, and speaks and shows whatever control gets the focus in the windows
// the editor did not build (print preview, shell dialogs, message boxes); the
// menu-select handler speaks each highlighted menu item and holds the input
// modes that suit menu work while a menu is open.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "editor/app/child_frame.h"
#include "editor/app/input_modes.h"
#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/key_tables.h"
#include "platform/afx/menu.h"
#include "platform/controls/controls.h"
#include "platform/win/input.h"
#include "platform/win/menu.h"

namespace {

// Turns focus and menu state into two parallel texts, one for the speech engine and one for the
// pin display. The focus routines run from the timer and compare the live control with a shared
// record (window, text, check state, selection), so an unchanged control stays silent. A null
// recorded window means the next control is the first of its window and gets the title in front.
// The menu handlers keep their state in theApp.m_strMenuPath: empty means no menu is open, the
// first selection saves the input modes, and closing restores them. While the path is set, the
// timer leaves lists and focus alone.
MenuReadingFn g_MenuReadings = nullptr;

// An installed reading function takes the place of the application's own lookup. A failed lookup
// clears whatever was left in the out parameter, so callers can test for "no reading" with
// empty().
std::string MenuReading(const std::string& path) {
    if (g_MenuReadings) return g_MenuReadings(path);
    std::string reading;
    if (!theApp.FindVMenu(path, reading)) reading.clear();
    return reading;
}

// A reading without its access letter and the blanks before it.
std::string WithoutAccessLetter(std::string reading) {
    // pop_back on an empty string is undefined, and an empty reading is what MenuReading gives for
    // an unknown path.
    if (reading.empty()) return reading;
    // The last byte is dropped whatever it is, so the reading has to end in a one-byte letter:
    // "ｲﾝｻﾂ  p" loses the p, then both blanks, and leaves "ｲﾝｻﾂ".
    reading.pop_back();
    while (!reading.empty() && reading.back() == ' ') reading.pop_back();
    return reading;
}

// The buffer starts zeroed, so a failed call gives an empty name, which matches no class in the
// comparisons below.
std::string ClassOf(HWND hwnd) {
    char name[64] = {};
    ::GetClassName(hwnd, name, sizeof name);
    return name;
}

// Compares byte by byte without regard to case. The casts to unsigned char are needed because
// tolower is undefined for the negative values that bytes above 0x7F can have as plain char.
bool SameNoCase(const std::string& a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Returns at most 259 bytes; longer text is cut. The focus record is filled from here and compared
// with later results from here, so both sides are cut alike.
std::string TextOf(HWND hwnd) {
    char buf[260] = {};
    ::GetWindowText(hwnd, buf, sizeof buf);
    return buf;
}

// The low four bits of a button's style hold its type: 0 push button, 1 default push button, 2
// check box, 3 automatic check box, 4 radio button.
DWORD ButtonKind(HWND hwnd) { return static_cast<DWORD>(::GetWindowLong(hwnd, GWL_STYLE)) & 0x0F; }

// The print preview's buttons and their readings.
struct ButtonReading {
    // Compared byte for byte with the whole window text, access mark included.
    const char* text;
    const char* reading;
};
// Because the match is exact, page buttons are listed twice, once with a half-width and once with
// a full-width caption, both leading to the same reading.
const ButtonReading kPreviewButtons[] = {
    {"印刷(&P)...", "ｲﾝｻﾂ  p"},
    {"次ﾍﾟｰｼﾞ(&N)", "ｼﾞﾍﾟｰｼﾞ  n"},
    {"次ページ(&N)", "ｼﾞﾍﾟｰｼﾞ  n"},
    {"前ﾍﾟｰｼﾞ(&V)", "ｾﾞﾝﾍﾟｰｼﾞ  v"},
    {"前ページ(&V)", "ｾﾞﾝﾍﾟｰｼﾞ  v"},
    {"2 ﾍﾟｰｼﾞ(&T)", "2 ﾍﾟｰｼﾞ ﾋｮｰｼﾞ  t"},
    {"2 ページ(&T)", "2 ﾍﾟｰｼﾞ ﾋｮｰｼﾞ  t"},
    {"1 ﾍﾟｰｼﾞ(&O)", "1 ﾍﾟｰｼﾞ ﾋｮｰｼﾞ  o"},
    {"1 ページ(&O)", "1 ﾍﾟｰｼﾞ ﾋｮｰｼﾞ  o"},
    {"拡大(&I)", "ｶｸﾀﾞｲ  i"},
    {"縮小(&O)", "ｼｭｸｼｮｰ  o"},
    {"閉じる(&C)", "ﾄｼﾞﾙ  c"},
};

// The two blanks at the end separate the title from the reading that is appended to it.
constexpr char kPreviewTitle[] = "ﾃﾝｼﾞ ｲﾝｻﾂ ﾌﾟﾚﾋﾞｭｰ  ";

// Byte offset of character `chars` of a Shift-JIS text (a lead byte and its
// trail byte count as one character).
std::size_t ByteOfChar(const std::string& text, int chars) {
    // Walks from the start, since a byte in the middle cannot be told apart as lead or trail. For
    // a two-byte character followed by "A", character 1 is at byte 2. A count past the end gives
    // text.size(), and a lead byte standing last counts as one byte, so the offset stays within
    // the text.
    std::size_t i = 0;
    for (int n = 0; n < chars && i < text.size(); ++n)
        i += CTavApp::IsLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size() ? 2 : 1;
    return i;
}

// `count` characters of a text from byte `from`.
std::string CharsFrom(const std::string& text, std::size_t from, int count) {
    std::size_t i = from;
    for (int n = 0; n < count && i < text.size(); ++n)
        i += CTavApp::IsLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size() ? 2 : 1;
    // Both arguments are clamped: substr throws when its start lies past the end, and a `from`
    // beyond the text gives an empty result instead.
    return text.substr(std::min(from, text.size()), i - std::min(from, i));
}

int CharCount(const std::string& text) {
    // The loop advances i by one or two bytes while n goes up by one, so n counts characters, not
    // bytes.
    int n = 0;
    for (std::size_t i = 0; i < text.size(); ++n)
        i += CTavApp::IsLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size() ? 2 : 1;
    return n;
}

// Byte offset of the first character at which two texts differ.
std::size_t FirstDifference(const std::string& a, const std::string& b) {
    // Compares whole characters, so two that share a lead byte and differ in the trail byte are
    // reported at the lead byte: 82 A0 against 82 A2 gives 0, not 1. When one text is the
    // beginning of the other, the result is the shorter length.
    std::size_t i = 0;
    while (i < a.size() && i < b.size()) {
        const std::size_t step = CTavApp::IsLeadByte(static_cast<BYTE>(a[i])) && i + 1 < a.size() ? 2 : 1;
        if (a.compare(i, step, b, i, step) != 0) break;
        i += step;
    }
    return i;
}

}  // namespace

// Passing null goes back to the application's own lookup in MenuReading.
void SetMenuReadings(MenuReadingFn fn) { g_MenuReadings = fn; }

// Blanks out the marks around an access letter and lowers the letter, keeping the length:
// "印刷(&P)..." becomes "印刷  p ...". Only the first "&" is looked at, and text without the full
// "(&X)" form comes back unchanged.
std::string RewriteAccessMark(std::string text) {
    const std::size_t amp = text.find('&');
    if (amp == std::string::npos || amp == 0) return text;
    if (text[amp - 1] != '(' || amp + 2 >= text.size() || text[amp + 2] != ')') return text;
    text[amp - 1] = ' ';
    text[amp] = ' ';
    text[amp + 2] = ' ';
    char& letter = text[amp + 1];
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    return text;
}

// Forgets the last voiced control. The null window makes the next control count as the first one,
// title included, and -1 means that no check state or selection is being followed.
void CMainFrame::ResetFocusVoicing() {
    m_strFocusText.clear();
    m_hFocusWnd = nullptr;
    m_nCheckState = -1;
    m_nSelStart = -1;
    m_nSelEnd = -1;
}

void CMainFrame::OnTimer(UINT_PTR id) {
    // A zero m_nTimer means the frame has no timer running, so the tick goes to the base class
    // even if its id is 0 too.
    if (id != m_nTimer || m_nTimer == 0) {
        CMDIFrameWnd::OnTimer(id);
        return;
    }
    HWND active = ::GetActiveWindow();
    // With another window active and neither dialog flag set, only a focused edit control lets the
    // tick go on. Otherwise the record is dropped, so that coming back to a window voices it from
    // the start.
    if (active != m_hWnd && !theApp.m_bShellDialog && !theApp.m_bMsgBox) {
        HWND focus = ::GetFocus();
        if (!focus || !SameNoCase(ClassOf(focus), "Edit")) {
            ResetFocusVoicing();
            return;
        }
    }
    // An open menu may have switched the input method for its own use; syncing now would carry
    // that temporary method into the dialog bar.
    if (!theApp.m_strMenuPath.empty() || m_bTimerBusy) return;
    // Keeps a tick that arrives while this one is still at work from running inside it. The code
    // from here to the reset must not return early, or every later tick would stop at the test
    // above.
    m_bTimerBusy = 1;
    const DWORD mode = theApp.m_Tenji.m_Mode;
    const int entry = CharModeEntry(theApp.m_Tenji.KanaState());
    if (entry != m_nCharModeShown) SetCharModeCombo(entry);
    const int method = MethodOfMode(mode);
    if (method != theApp.m_nInputMode) SetInputMethod(method, 1, 1);
    // Reads m_Mode again instead of using `mode`, so that any change made by SetInputMethod just
    // above is counted.
    const int chars = tenji_mode::CharKindOf(theApp.m_Tenji.m_Mode);
    if (chars != theApp.m_nInputCharMode) SetInputChars(chars, 1);
    AnnounceKeyState();
    // The three routines share one focus record: once one of them has noted a new control, the
    // ones after it find nothing new.
    if (IsViewPreview()) VoicePreviewFocus();
    if (theApp.m_bShellDialog) VoiceShellDialogFocus();
    if (theApp.m_bMsgBox) VoiceMessageBoxFocus();
    m_bTimerBusy = 0;
}

void CMainFrame::AnnounceKeyState() {
    // Packs the keys into one byte: 1 Shift, 2 Ctrl, 4 kana, 8 Caps Lock, 16 Num Lock. Shift and
    // Ctrl use the high bit of GetKeyState (held down), the lock keys use the low bit (switched
    // on).
    const BYTE now = static_cast<BYTE>(((::GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0) |
                                       ((::GetKeyState(VK_CONTROL) & 0x8000) ? 2 : 0) |
                                       ((::GetKeyState(VK_KANA) & 1) ? 4 : 0) | ((::GetKeyState(VK_CAPITAL) & 1) ? 8 : 0) |
                                       ((::GetKeyState(VK_NUMLOCK) & 1) ? 16 : 0));
    std::string text;
    // Shift and Ctrl make no speech; they just change the function bar captions. The new bits are
    // stored first, so the record is current when the captions are set.
    if ((now & 3) != (m_nKeyState & 3)) {
        m_nKeyState = static_cast<BYTE>((m_nKeyState & ~3) | (now & 3));
        SetFunctionBarCaptions();
    }
    // While this reader runs, Caps Lock and kana changes are not spoken here, but their bits are
    // still stored; otherwise an old change would be announced once the reader ends. Num Lock is
    // spoken either way.
    const bool reader2000 = theApp.Is2000ReaderRunning() != 0;
    if ((now & 8) != (m_nKeyState & 8)) {
        if (!reader2000) text += (now & 8) ? "ｷｬﾌｨｽ ｵﾝ " : "ｷｬﾌｨｽ ｵﾌ ";
        m_nKeyState = static_cast<BYTE>((m_nKeyState & ~8) | (now & 8));
    }
    if ((now & 4) != (m_nKeyState & 4)) {
        if (!reader2000) text += (now & 4) ? "ｶﾅ " : "ｴｲｽｰ ";
        m_nKeyState = static_cast<BYTE>((m_nKeyState & ~4) | (now & 4));
    }
    if ((now & 16) != (m_nKeyState & 16)) {
        text += (now & 16) ? "ﾅﾑﾛｯｸ ｵﾝ " : "ﾅﾑﾛｯｸ ｵﾌ ";
        m_nKeyState = static_cast<BYTE>((m_nKeyState & ~16) | (now & 16));
    }
    // Changes found in the same tick are spoken as one text: Caps Lock going on together with Num
    // Lock going off gives "ｷｬﾌｨｽ ｵﾝ ﾅﾑﾛｯｸ ｵﾌ ".
    if (!text.empty()) theApp.m_Speech.Speak(text.c_str(), 1);
}

void CMainFrame::VoicePreviewFocus() {
    HWND focus = ::GetFocus();
    if (!focus) {
        ResetFocusVoicing();
        return;
    }
    bool isNew = focus != m_hFocusWnd;
    // A button can keep the focus while its caption changes, for example from two pages to one,
    // and must then be read again.
    if (!isNew && !m_strFocusText.empty() && TextOf(focus) != m_strFocusText) isNew = true;
    if (!isNew) return;
    // Must come before m_hFocusWnd is overwritten, because a null there is what tells that the
    // preview has just been entered.
    std::string spoken = m_hFocusWnd ? "" : kPreviewTitle;
    m_hFocusWnd = focus;
    const std::string text = TextOf(focus);
    m_strFocusText = text;
    std::string reading;
    for (const ButtonReading& b : kPreviewButtons)
        if (text == b.text) reading = b.reading;
    // A button missing from the table is read by its own caption, with the access mark rewritten.
    if (reading.empty()) reading = RewriteAccessMark(text);
    spoken += reading;
    theApp.m_Speech.Stop();
    theApp.m_Speech.SpeakMixed(spoken.c_str(), 1, 1, 0);
    // The display replaces its whole line, so it gets the title each time, while speech has it
    // just on entry.
    theApp.m_Pin.ShowText(std::string(kPreviewTitle) + reading, 0, 0, 0);
}

// Looks one step up, to the owner or, failing that, the parent. A dialog opened from another
// dialog therefore does not count as the main window's.
bool CMainFrame::OwnedByMainWindow(HWND active) const {
    if (!active) return false;
    if (active == m_hWnd) return true;
    HWND owner = ::GetWindow(active, GW_OWNER);
    if (!owner) owner = ::GetParent(active);
    return owner == m_hWnd;
}

// Works in two halves: the first decides whether anything changed since the last tick, the second
// builds the spoken and shown texts and renews the record. The first half must stay cheap and
// silent, since it runs on each tick.
void CMainFrame::VoiceShellDialogFocus() {
    HWND focus = ::GetFocus();
    if (!focus) {
        ResetFocusVoicing();
        return;
    }
    bool changed = false;
    // On the same control the text is compared first, then the check state, then the selection.
    // The last two exclude each other: buttons set m_nCheckState and edit controls set
    // m_nSelStart, and the other one is left at -1.
    if (focus == m_hFocusWnd) {
        const std::string now = TextOf(focus);
        if (now != m_strFocusText) {
            changed = true;
        } else if (m_nCheckState >= 0) {
            const DWORD kind = ButtonKind(focus);
            if (ClassOf(focus) != WC_BUTTON || (kind != 2 && kind != 3)) {
                m_nCheckState = -1;
            } else {
                const int state = static_cast<int>(::SendMessage(focus, BM_GETCHECK, 0, 0));
                if (state == 0 || state == 1) {
                    if (state != m_nCheckState) {
                        m_nCheckState = state;
                        changed = true;
                    }
                } else {
                    // A state other than 0 or 1, such as the third state of a check box, ends the
                    // following of this control until it is voiced again.
                    m_nCheckState = -1;
                }
            }
        } else if (m_nSelStart >= 0) {
            DWORD start = 0, end = 0;
            ::SendMessage(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            if (static_cast<int>(start) != m_nSelStart || static_cast<int>(end) != m_nSelEnd) changed = true;
        }
    } else {
        // The old check state belonged to another control and must not be compared with the new
        // one.
        m_nCheckState = -1;
        changed = true;
    }
    if (!changed) return;

    HWND active = ::GetActiveWindow();
    std::string spoken;
    if (!m_hFocusWnd && active) spoken = TextOf(active) + "  ";
    // The previous window and text are kept before the record is overwritten; the button and edit
    // branches below need them to tell moving within a control from arriving at it.
    const HWND oldFocus = m_hFocusWnd;
    const std::string oldText = m_strFocusText;
    m_hFocusWnd = focus;
    std::string text = TextOf(focus);
    // Keeps the raw window text. `text` is rewritten below, and comparing that form with the
    // window on the next tick would report a change each time.
    m_strFocusText = text;
    std::string label;
    bool kindSaid = false;
    const std::string cls = ClassOf(focus);
    if (cls == WC_BUTTON) {
        text = RewriteAccessMark(text);
        m_nCheckState = -1;
        const DWORD kind = ButtonKind(focus);
        if (kind == 0 || kind == 1) {
            // "再試行(&R)" has become "再試行  r " by now, hence the comparison without case. These
            // buttons also bring the static texts of their box into speech, since those never get
            // the focus themselves.
            const bool readsBox = text == "OK" || SameNoCase(text, "再試行  R ");
            // When the focus just steps back from the control that follows this button, the box's
            // texts are not repeated.
            if (readsBox && oldFocus != ::GetWindow(focus, GW_HWNDNEXT)) {
                for (HWND c = ::GetWindow(::GetParent(focus), GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
                    if (ClassOf(c) != WC_STATIC) continue;
                    const std::string s = TextOf(c);
                    if (!s.empty()) spoken += "  " + s + "  ";
                }
            }
            text += "ﾉ ﾌﾟｯｼｭﾎﾞﾀﾝ";
        } else if (kind == 4) {
            text += "ﾉ ﾗｼﾞｵﾎﾞﾀﾝ";
        } else if (kind == 2 || kind == 3) {
            text += "ﾉ ﾁｪｯｸﾎﾞｯｸｽ";
            // The state that is spoken is also recorded, so the next tick reports a later toggle
            // and not this one.
            const int state = static_cast<int>(::SendMessage(focus, BM_GETCHECK, 0, 0));
            if (state == 0 || state == 1) {
                text += state ? " ﾁｪｯｸ" : " ﾁｪｯｸﾅｼ";
                m_nCheckState = state;
            }
        }
        kindSaid = true;
    }
    if (cls == WC_COMBOBOX || cls == WC_LISTVIEW || cls == WC_EDIT) {
        // A static control directly before this one in sibling order is taken as its label. With
        // the label "名前" an edit control is announced as "名前ﾉｴﾃﾞｨｯﾄ ﾎﾞｯｸｽ".
        HWND before = ::GetWindow(focus, GW_HWNDPREV);
        if (before && ClassOf(before) == WC_STATIC) label = RewriteAccessMark(TextOf(before));
        if (!kindSaid) {
            if (!label.empty()) spoken += label + "ﾉ";
            spoken += cls == WC_COMBOBOX ? "ｺﾝﾎﾞﾎﾞｯｸｽ" : cls == WC_LISTVIEW ? "ﾘｽﾄﾋﾞｭｰ" : "ｴﾃﾞｨｯﾄ ﾎﾞｯｸｽ";
        }
        if (cls == WC_LISTVIEW) {
            // Starting from -1 searches from the first row. The selected row's text then replaces
            // the list's window text; without a selection the window text stays.
            const int item = static_cast<int>(::SendMessage(focus, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
            if (item >= 0) {
                char buf[260] = {};
                LVITEM lv;
                // LVM_GETITEMTEXT takes the row from wParam, so just the column and the buffer
                // need to be filled in.
                lv.iSubItem = 0;
                lv.pszText = buf;
                lv.cchTextMax = sizeof buf;
                ::SendMessage(focus, LVM_GETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
                text = buf;
            }
        }
    }
    if (cls == WC_EDIT) {
        DWORD start = 0, end = 0;
        ::SendMessage(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        // If the control already had the focus, only what changed is spoken. On arrival this block
        // is skipped and the whole text is read.
        if (oldFocus == focus) {
            const std::string& now = m_strFocusText;
            if (now == oldText) {
                // Unchanged text means that the caret or selection moved. In "abc" a caret at 1
                // speaks "b", a caret at 3 speaks "ｴﾝﾄﾞ", and a selection from 0 to 2 speaks "ab".
                if (start == end) {
                    const std::size_t at = ByteOfChar(now, static_cast<int>(start));
                    text = at < now.size() ? CharsFrom(now, at, 1) : "ｴﾝﾄﾞ";
                } else {
                    text = CharsFrom(now, ByteOfChar(now, static_cast<int>(start)), static_cast<int>(end - start));
                }
            } else {
                const std::size_t j = FirstDifference(oldText, now);
                // The change in length tells typing from deleting. "ac" to "abc" differs at 1 and
                // grows by 1, so "b" is taken from the new text; "abc" to "ac" shrinks by 1, so
                // "b" is taken from the old text.
                const int grow = CharCount(now) - CharCount(oldText);
                if (grow > 0) {
                    text = CharsFrom(now, j, grow);
                } else if (grow < 0) {
                    text = CharsFrom(oldText, j, -grow);
                } else {
                    // Replaced characters: up to where the rest of the new
                    // text is found again in the old text.
                    std::size_t k = j;
                    // For "abcd" turned into "aXcd", j is 1: "Xcd" is not in the old text, "cd"
                    // is, so k stops at 2 and "X" is spoken. If nothing matches, k runs to the end
                    // and the whole rest is spoken.
                    while (k < now.size() && oldText.find(now.substr(k), k) == std::string::npos)
                        k += CTavApp::IsLeadByte(static_cast<BYTE>(now[k])) && k + 1 < now.size() ? 2 : 1;
                    text = now.substr(j, k - j);
                }
            }
            // A single blank would be inaudible as speech, so a beep stands for it.
            if (text == " ") {
                text.clear();
                theApp.PlayBeep(beep::kNotice, beep::kAtOnce);
            }
        }
        // A start of 0 or more also selects the edit layout for the display below.
        m_nSelStart = static_cast<int>(start);
        m_nSelEnd = static_cast<int>(end);
    } else {
        m_nSelStart = m_nSelEnd = -1;
    }
    spoken += text;
    // Speech is limited to windows that belong to the main window; the display below is updated in
    // either case.
    if (OwnedByMainWindow(active)) {
        theApp.m_Speech.Stop();
        theApp.m_Speech.SpeakMixed(spoken.c_str(), 1, 1, 1);
    }
    std::string shown = label.empty() ? (active ? TextOf(active) : std::string()) : label;
    shown += "  ";
    int from = 0, to = 0;
    if (m_nSelStart < 0) {
        shown += text;
        if (m_nCheckState == 0 || m_nCheckState == 1) shown += m_nCheckState == 0 ? "  ﾁｪｯｸﾅｼ" : "  ﾁｪｯｸ";
    } else {
        shown += "｢";
        // Taken after the bracket is added, so that caret positions count from the first byte of
        // the edit text.
        const int base = static_cast<int>(shown.size());
        shown += m_strFocusText;
        // Character positions become byte positions in the whole line, counted from 1. With base 7
        // and the caret before the "c" of "abc", ByteOfChar gives 2 and both values are 10. Calls
        // without a selection pass 0, 0.
        from = base + static_cast<int>(ByteOfChar(m_strFocusText, m_nSelStart)) + 1;
        to = base + static_cast<int>(ByteOfChar(m_strFocusText, m_nSelEnd)) + 1;
    }
    theApp.m_Pin.ShowText(shown, from, to, 0);
}

void CMainFrame::VoiceMessageBoxFocus() {
    HWND focus = ::GetFocus();
    if (!focus) {
        ResetFocusVoicing();
        return;
    }
    // Unlike the shell dialog routine, a change of text on the same control is ignored here.
    if (focus == m_hFocusWnd) return;
    HWND active = ::GetActiveWindow();
    // Read before m_hFocusWnd is set below; it decides whether the title and the message itself
    // are included.
    const bool first = m_hFocusWnd == nullptr;
    std::string spoken, braille;
    if (first && active) spoken = TextOf(active) + "  ";
    m_hFocusWnd = focus;
    std::string text = TextOf(focus);
    m_strFocusText = text;
    const DWORD kind = ButtonKind(focus);
    const bool button = ClassOf(focus) == WC_BUTTON && (kind == 0 || kind == 1);
    if (button) {
        text = RewriteAccessMark(text);
        // The message goes out with the first button, in separate wordings for speech and display.
        // Moving on to another button gives just that button's caption.
        if (first) {
            spoken += theApp.m_strMsgVoice + "  ";
            braille += theApp.m_strMsgTenji + "  ";
        }
        spoken += text;
        if (OwnedByMainWindow(active)) {
            theApp.m_Speech.Stop();
            theApp.m_Speech.SpeakMixed(spoken.c_str(), 1, 1, 1);
        }
    }
    // Later buttons have no message part, so the box title takes its place on the display.
    std::string shown = braille.empty() ? (active ? TextOf(active) : std::string()) : braille;
    shown += "  " + text;
    // The display is written for push buttons and only when the box has a display wording.
    if (!theApp.m_strMsgTenji.empty() && button) theApp.m_Pin.ShowText(shown, 0, 0, 0);
}

// ---- menus ------------------------------------------------------------------

int CMainFrame::FindMenuPath(const std::string& prefix, HMENU menu, HMENU target) {
    if (!target || !menu || prefix.empty()) return 0;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        HMENU popup = ::GetSubMenu(menu, i);
        // Command items and separators have no popup of their own and cannot lead to the target.
        if (!popup) continue;
        char buf[260] = {};
        ::GetMenuString(menu, static_cast<UINT>(i), buf, sizeof buf, MF_BYPOSITION);
        const std::string text = prefix + "\\" + buf;
        if (popup == target) {
            theApp.m_strMenuPath = text;
            return 1;
        }
        if (FindMenuPath(text, popup, target)) return 1;
    }
    return 0;
}

// Sets the menu-path text to the path of `menu` from the menu bar; 0 when it
// is not found there.
int CMainFrame::MenuPathOf(HMENU menu) {
    // Without a menu bar the count is 0 and the result is 0. The bar itself is not matched either,
    // only popups at or below its entries.
    HMENU bar = ::GetMenu(m_hWnd);
    const int count = bar ? ::GetMenuItemCount(bar) : 0;
    for (int i = 0; i < count; ++i) {
        HMENU top = ::GetSubMenu(bar, i);
        if (!top) continue;
        char buf[260] = {};
        ::GetMenuString(bar, static_cast<UINT>(i), buf, sizeof buf, MF_BYPOSITION);
        if (top == menu) {
            theApp.m_strMenuPath = buf;
            return 1;
        }
        if (FindMenuPath(buf, top, menu)) return 1;
    }
    return 0;
}

void CMainFrame::OnInitMenu(CMenu* menu) {
    // Holds the screen reader back while a menu is open; OnMenuSelect releases it when the menu
    // closes.
    theApp.m_Speech.SuppressReader(1);
    CMDIFrameWnd::OnInitMenu(menu);
}

void CMainFrame::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) {
    // The base class goes first, so that the enabling and graying done below comes last and
    // stands.
    CMDIFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
    // `index` is the popup's position in its parent menu; only positions 0 and 9 are handled, and
    // system menus are left alone.
    if (sysMenu || !popup || (index != 0 && index != 9)) return;
    const int mode = m_wndMessage.m_nMode;
    HMENU h = popup->m_hMenu;
    const int count = ::GetMenuItemCount(h);
    for (int i = 0; i < count; ++i) {
        char buf[260] = {};
        ::GetMenuString(h, static_cast<UINT>(i), buf, sizeof buf, MF_BYPOSITION);
        // Only items whose text begins with the access mark are touched; OnMenuSelect gives the
        // same kind of item its own reading.
        if (buf[0] != '&') continue;
        // Mode 1 grays these items in both popups, mode 2 just in popup 0. In the remaining cases
        // grayed ones are enabled again, so mode 2 with index 9 enables them.
        if (mode == 1 || (mode == 2 && index == 0)) {
            ::EnableMenuItem(h, static_cast<UINT>(i), MF_BYPOSITION | MF_GRAYED);
        } else if (::GetMenuState(h, static_cast<UINT>(i), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) {
            ::EnableMenuItem(h, static_cast<UINT>(i), MF_BYPOSITION | MF_ENABLED);
        }
    }
}

// Handles one highlight change in three steps: track opening or closing, build `reading` for
// speech and `braille` for the display, then output both. Text is looked up by the menu path, so
// the path has to be brought up to date before each MenuReading call.
void CMainFrame::OnMenuSelect(UINT item, UINT flags, HMENU menu) {
    if (auto* child = dynamic_cast<CChildFrame*>(MDIGetActive()))
        if (child->m_wndRuler.m_hWnd && child->m_wndRuler.m_bDragMode) child->m_wndRuler.SetDragMode();
    std::string reading;
    std::string braille;
    bool mixed = false;
    bool closed = false;
    bool cancelled = false;
    // Windows reports a closed menu with flags 0xFFFF and a null handle. A handle whose item count
    // is negative is no longer a menu and is treated the same way.
    if ((flags == 0xFFFF && !menu) || (menu && ::GetMenuItemCount(menu) < 0)) {
        closed = true;
        // Leaving from the top level (no backslash in the path) with Esc (27) or Alt (18) counts
        // as cancelling. This has to be tested before the path is cleared.
        if (theApp.m_strMenuPath.find('\\') == std::string::npos && (theApp.m_nMenuKey == 27 || theApp.m_nMenuKey == 18)) {
            cancelled = true;
            theApp.m_nMenuKey = 0;
        }
        theApp.m_strMenuPath.clear();
        SetInputMethod(m_nSavedInputMethod, 0, 0);
        theApp.m_nTenKeyMode = m_nSavedTenkeyMode;
        SetCharModeState(theApp.m_Tenji, m_nSavedCharMode);
        // Comes after the character mode is restored, so the bit ends up off whatever that call
        // did.
        theApp.m_Tenji.m_Mode &= ~tenji_mode::kNabcc;
        theApp.m_Speech.Stop();
        reading = "ﾒﾆｭｰ ｸﾛｰｽﾞ";
        if (CMDIChildWnd* child = MDIGetActive()) {
            // The flag is raised just around SetFocus, for code that runs during the focus change.
            theApp.m_bNestDialog = 1;
            child->SetFocus();
            theApp.m_bNestDialog = 0;
        }
    } else {
        // An empty path marks the first selection of a menu session. Saving on later ones would
        // overwrite the user's modes with the menu's own.
        if (theApp.m_strMenuPath.empty()) {
            m_nSavedInputMethod = theApp.m_nInputMode;
            m_nSavedTenkeyMode = theApp.m_nTenKeyMode;
            m_nSavedCharMode = theApp.m_Tenji.KanaState();
            const int method = theApp.m_nInputMode;
            // Romaji methods are switched to direct input in every case, six-key methods only when
            // m_nInputCommandMode is 1.
            if ((theApp.m_nInputCommandMode == 1 && IsSixKeyMethod(method)) || IsRomajiMethod(method)) {
                SetInputMethod(kMethodFullDirect, 0, 0);
                theApp.m_Speech.Stop();
            }
            if (theApp.m_nTenKeyMode != 3) theApp.m_nTenKeyMode = 0;
        }
        HMENU bar = ::GetMenu(m_hWnd);
        // With no menu bar there is nothing to voice: the path is dropped, the base class is told
        // the menu closed, and the reader is released.
        if (!bar) {
            theApp.m_strMenuPath.clear();
            CMDIFrameWnd::OnMenuSelect(item, 0xFFFF, nullptr);
            theApp.m_Speech.SuppressReader(0);
            return;
        }
        const bool sysMenu = (flags & MF_SYSMENU) != 0;
        char buf[260] = {};
        // For a popup `item` is a position, for a command it is an id, hence MF_BYPOSITION here
        // and MF_BYCOMMAND in the other branch.
        if (flags & MF_POPUP) {
            std::string name = "ｼｽﾃﾑ ﾒﾆｭｰ";
            if (!sysMenu) {
                ::GetMenuString(menu, item, buf, sizeof buf, MF_BYPOSITION);
                if (buf[0]) name = buf;
            }
            if (menu == bar || sysMenu || name == "ｼｽﾃﾑ ﾒﾆｭｰ") {
                theApp.m_strMenuPath = name;
                reading = MenuReading(name);
                braille = reading;
            } else {
                // The order matters: the path is set to the containing menu, its reading starts
                // the display text, and only then is this popup's caption added for its own
                // reading.
                MenuPathOf(menu);
                braille = WithoutAccessLetter(MenuReading(theApp.m_strMenuPath));
                theApp.m_strMenuPath += "\\" + name;
                reading = MenuReading(theApp.m_strMenuPath);
                if (!reading.empty()) {
                    braille += "  " + reading + "  ｰｰﾀ";
                    reading += " ﾐｷﾞﾑｷ ｻﾝｶｸ";
                }
            }
            AppendShortcut(name, braille);
        } else {
            ::GetMenuString(menu, item, buf, sizeof buf, MF_BYCOMMAND);
            const std::string name = buf;
            if (!name.empty()) {
                // The system menu is not reached from the menu bar, so a search would not find it;
                // the path set when its popup was highlighted is kept.
                if (!sysMenu && theApp.m_strMenuPath.find("ｼｽﾃﾑ ﾒﾆｭｰ") == std::string::npos) MenuPathOf(menu);
                braille = WithoutAccessLetter(MenuReading(theApp.m_strMenuPath));
                if (name[0] != '&') {
                    reading = MenuReading(theApp.m_strMenuPath + "\\" + name);
                } else if (name.size() >= 2) {
                    // Such items are read from their own text rather than looked up: "&1 abc"
                    // becomes "1  abc". They go to SpeakMixed, since the text is not a prepared
                    // reading.
                    reading = name.substr(1, 1) + " " + (name.size() > 2 ? name.substr(2) : std::string());
                    mixed = true;
                }
                if (!reading.empty()) {
                    braille += "  " + reading;
                    AppendShortcut(name, braille);
                    if (flags & MF_CHECKED) {
                        reading += " ﾁｪｯｸ";
                        braille += "  ﾁｪｯｸ";
                    }
                    if (flags & (MF_GRAYED | MF_DISABLED)) {
                        reading += " ｼﾖｰ ﾌﾉｰ";
                        braille += "  ｼﾖｰ ﾌﾉｰ";
                    }
                }
            }
        }
    }
    // Items highlighted with the mouse are not spoken. Closing needs the exception because its
    // flags, 0xFFFF, contain the mouse bit as well.
    if (!reading.empty() && !(flags & MF_MOUSESELECT && !closed) && theApp.IsDialogDoVoice(0)) {
        theApp.m_Speech.Stop();
        if (mixed)
            theApp.m_Speech.SpeakMixed(reading.c_str(), 0, 1, 0);
        else
            theApp.m_Speech.Speak(reading.c_str(), 1);
        if (closed) {
            theApp.m_Speech.SuppressReader(0);
            theApp.m_Speech.Stop();
        }
    }
    // Mouse selection does not matter here, so the display follows the pointer too. On closing,
    // braille is empty and nothing is written.
    if (theApp.m_nPinDisplayID != 0 && !braille.empty() && !theApp.m_bLongJob) theApp.m_Pin.ShowText(braille, 0, 0, 0);
    if (cancelled) {
        MSG msg;
        // Only looks for a waiting Alt key release and leaves it in the queue; if there is one,
        // the display line is not refreshed here.
        if (!::PeekMessage(&msg, nullptr, WM_SYSKEYUP, WM_SYSKEYUP, PM_NOREMOVE)) RefreshDisplayLine(1, 0);
    }
}

// Adds the part after the tab to the display text in lower case: "印刷\tCtrl+P" adds "  ctrl ﾌﾟﾗｽ
// p". A name without a tab adds nothing.
void CMainFrame::AppendShortcut(const std::string& name, std::string& braille) {
    const std::size_t tab = name.find('\t');
    if (tab == std::string::npos) return;
    std::string keys;
    for (char c : name.substr(tab + 1)) {
        if (c == '+')
            keys += " ﾌﾟﾗｽ ";
        else
            keys += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    braille += "  " + keys;
}

// ---- the document window's system menu --------------------------------------

void CChildFrame::OnInitMenu(CMenu* menu) {
    theApp.m_Speech.SuppressReader(1);
    CMDIChildWnd::OnInitMenu(menu);
}

// As the main frame's menu voicing, on the main frame's saved modes; only the
// system menu's popup and its command items are voiced, without check marks.
void CChildFrame::OnMenuSelect(UINT item, UINT flags, HMENU menu) {
    // The saved modes live in the main frame, so without it there is nowhere to save or restore
    // them.
    auto* frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
    if (!frame) return;
    std::string reading;
    std::string braille;
    bool closed = false;
    bool cancelled = false;
    if ((flags == 0xFFFF && !menu) || (menu && ::GetMenuItemCount(menu) < 0)) {
        closed = true;
        // Only the real close message restores the modes; a handle that is no longer a menu just
        // clears the path.
        const bool usable = flags == 0xFFFF && !menu;
        if (usable) {
            if (theApp.m_strMenuPath.find('\\') == std::string::npos &&
                (theApp.m_nMenuKey == 27 || theApp.m_nMenuKey == 18)) {
                cancelled = true;
                theApp.m_nMenuKey = 0;
            }
            theApp.m_strMenuPath.clear();
            frame->SetInputMethod(frame->m_nSavedInputMethod, 0, 1);
            theApp.m_nTenKeyMode = frame->m_nSavedTenkeyMode;
            SetCharModeState(theApp.m_Tenji, frame->m_nSavedCharMode);
            theApp.m_Tenji.m_Mode &= ~tenji_mode::kNabcc;
            theApp.m_Speech.Stop();
        } else {
            theApp.m_strMenuPath.clear();
        }
        reading = "ﾒﾆｭｰ ｸﾛｰｽﾞ";
    } else {
        // The path is shared with the main frame's handler, so whichever of the two sees the first
        // selection does the saving.
        if (theApp.m_strMenuPath.empty()) {
            frame->m_nSavedInputMethod = theApp.m_nInputMode;
            frame->m_nSavedTenkeyMode = theApp.m_nTenKeyMode;
            frame->m_nSavedCharMode = theApp.m_Tenji.KanaState();
            const int method = theApp.m_nInputMode;
            if ((theApp.m_nInputCommandMode == 1 && IsSixKeyMethod(method)) || IsRomajiMethod(method)) {
                frame->SetInputMethod(kMethodFullDirect, 0, 1);
                theApp.m_Speech.Stop();
            }
            if (theApp.m_nTenKeyMode != 3) theApp.m_nTenKeyMode = 0;
        }
        if ((flags & MF_POPUP) && (flags & MF_SYSMENU)) {
            const std::string name = "ｼｽﾃﾑ ﾒﾆｭｰ";
            theApp.m_strMenuPath = name;
            reading = MenuReading(name);
            braille = reading;
        } else if (!(flags & MF_POPUP)) {
            char buf[260] = {};
            ::GetMenuString(menu, item, buf, sizeof buf, MF_BYCOMMAND);
            const std::string name = buf;
            if (!name.empty()) {
                // The path still names the system menu from its popup's selection, which gives the
                // display its leading part.
                braille = WithoutAccessLetter(MenuReading(theApp.m_strMenuPath));
                if (name[0] != '&') {
                    reading = MenuReading(theApp.m_strMenuPath + "\\" + name);
                } else {
                    reading = name.substr(1);
                }
                if (!reading.empty()) {
                    braille += "  " + reading;
                    CMainFrame::AppendShortcut(name, braille);
                    // Added to speech alone; the display text was completed above and does not
                    // show that the item is unavailable.
                    if (flags & (MF_GRAYED | MF_DISABLED)) reading += " ｼﾖｰ ﾌﾉｰ";
                }
            }
        }
    }
    if (!reading.empty() && theApp.IsDialogDoVoice(0)) {
        if (theApp.m_Speech.IsSpeaking()) theApp.m_Speech.Stop();
        theApp.m_Speech.Speak(reading.c_str(), 1);
        if (closed) {
            theApp.m_Speech.SuppressReader(0);
            theApp.m_Speech.Stop();
        }
    }
    if (!braille.empty()) theApp.m_Pin.ShowText(braille, 0, 0, 0);
    if (cancelled) {
        MSG msg;
        if (!::PeekMessage(&msg, nullptr, WM_SYSKEYUP, WM_SYSKEYUP, PM_NOREMOVE)) frame->RefreshDisplayLine(1, 0);
    }
}
