// The keyboard hook: hot keys that work whatever window has the focus, and
// braille chords choosing menu items while a menu of the menu bar is open.
#include "editor/app/keyboard_hook.h"

#include <functional>
#include <string>

#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/key_tables.h"
#include "platform/win/input.h"
#include "platform/win/win.h"

// Keyboard messages of the hooked thread pass through KeyboardHookProc, which returns 1 to swallow
// a key or hands it on with PassOn. The hot keys are tested first; the later steps run only while
// theApp.m_strMenuPath is not empty and turn keys into a Down key, a translated chord or a change
// of input mode. Messages for the main window and the focused window are posted, so the hook
// returns before they are handled. InstallKeyboardHook must run on the thread whose keys are
// wanted, and the handle it stores also serves PassOn.
HHOOK g_hKeyboardHook = nullptr;
DWORD g_dwHookKeyData = 0;

namespace {

constexpr DWORD kKeyReleased = 0x80000000u;

bool Held(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

bool IsFullKeyboard() { return IsFullKeyMethod(theApp.m_nInputMode); }

void PostKey(HWND target, UINT vk, bool up) { ::PostMessage(target, up ? WM_KEYUP : WM_KEYDOWN, vk, 1); }

void PostKeyPress(HWND target, UINT vk) {
    PostKey(target, vk, false);
    PostKey(target, vk, true);
}

// The character a key stands for in the chord step; 0 for none.
int KeyCharacter(UINT key, bool shift) {
    switch (key) {
    case 0xBB: return shift ? '+' : ';';
    case 0xBC: return shift ? '<' : ',';
    case 0xBD: return shift ? '=' : '-';
    case 0xBE: return shift ? '>' : '.';
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DIVIDE: return '/';
    default: return static_cast<int>(key);
    }
}

bool IsKeypadKey(UINT key) { return (key >= 0x60 && key <= 0x6F) || key == 0x92; }

LRESULT PassOn(int code, WPARAM key, LPARAM keyData) { return ::CallNextHookEx(g_hKeyboardHook, code, key, keyData); }

// The chord step: the key goes to the chord translator and its result works
// the menu.
LRESULT ChordStep(int code, WPARAM key, LPARAM keyData, HWND focus) {
    const DWORD data = static_cast<DWORD>(keyData);
    // Bits 16 to 23 of the key data hold the scan code, and a release is marked by adding 0x80:
    // for scan code 0x21 the translator gets 0x21 on the press and 0xA1 on the release.
    unsigned scan = (data >> 16) & 0xFF;
    if (data & kKeyReleased) scan += 0x80;
    bool counts = !Held(VK_MENU) && !Held(VK_CONTROL);
    if (IsKeypadKey(static_cast<UINT>(key)) && theApp.m_nTenKeyMode != 3) counts = false;
    const int ch = KeyCharacter(static_cast<UINT>(key), Held(VK_SHIFT));
    // The character only decides whether the key takes part; the translator is given the scan
    // code.
    if (!counts || ch < 0x20 || ch > 0x7E) return PassOn(code, key, keyData);
    TenjiKeyResult result;
    theApp.m_Tenji.TranslateKeyMsg(scan, &result);
    const BYTE kind = result.data[0];
    if (result.IsCommand()) {
        // The command's key (Enter, arrows, Escape, Tab ...) goes to the menu.
        std::string noText;
        theApp.OnDialogTenjiKeyCommand(result.Code(), noText, nullptr, 0);
    } else if (kind == 3 || kind == 4) {
        theApp.PlayBeep(beep::kError, beep::kWaitEnd);
    } else if (kind == ' ') {
        PostKeyPress(focus, VK_DOWN);
    } else if (kind != 0) {
        ::PostMessage(focus, WM_CHAR, kind, 1);
    }
    // Swallowed even when the translator has no result yet (kind 0); otherwise the menu would also
    // act on the single keys of a chord.
    return 1;
}

}  // namespace

int PostHotKey(WPARAM key, int keyUp) {
    if (!Held(VK_MENU) || Held(VK_SHIFT) || Held(VK_CONTROL)) return 0;
    // F4 and F6 are left out, so Alt+F4 still reaches Windows as its close key.
    const bool hot = (key >= VK_F1 && key <= VK_F1 + 2) || key == VK_F1 + 4 || (key >= VK_F1 + 6 && key <= VK_F1 + 11);
    if (!hot) return 0;
    // The release of a hot key posts nothing but is swallowed as well.
    if (!keyUp && theApp.m_pMainWnd) theApp.m_pMainWnd->PostMessage(WM_FRAME_HOTKEY, key, 0);
    return 1;
}

LRESULT KeyboardHookProc(int code, WPARAM key, LPARAM keyData) {
    // Windows requires a negative code to be passed on without processing.
    if (code < 0) return PassOn(code, key, keyData);
    HWND focus = ::GetFocus();
    CWnd* main = theApp.m_pMainWnd;
    const bool menuOpen = !theApp.m_strMenuPath.empty();
    const DWORD data = static_cast<DWORD>(keyData);
    if (key == VK_MENU) {
        theApp.m_nMenuKey = menuOpen ? VK_MENU : 0;
    } else if (key != VK_SHIFT && key != VK_CONTROL && main && main->m_hWnd && theApp.m_bAppActive) {
        g_dwHookKeyData = data;
        theApp.m_nMenuKey = menuOpen ? static_cast<int>(key) : 0;
        if (PostHotKey(key, (data & kKeyReleased) ? 1 : 0)) return 1;
    }
    if (focus && Held(VK_MENU) && !Held(VK_SHIFT) && !Held(VK_CONTROL) && key == VK_NUMPAD8) {
        if (!(g_dwHookKeyData & kKeyReleased) && main) main->PostMessage(WM_COMMAND, kIdSpeakTime, 0);
        return 1;
    }
    if (!menuOpen) return PassOn(code, key, keyData);
    // Set before any chord is translated below, since ChordStep works with this same translator.
    theApp.m_Tenji.m_Mode |= tenji_mode::kNabcc;
    if (!focus) return PassOn(code, key, keyData);
    g_dwHookKeyData = data;
    const bool up = (data & kKeyReleased) != 0;
    const bool shift = Held(VK_SHIFT), ctrl = Held(VK_CONTROL), alt = Held(VK_MENU);
    if (key == VK_SPACE && !shift && !ctrl && !alt) {
        if (IsFullKeyboard()) {
            // Press and release are both mapped, so the menu sees a complete Down key.
            PostKey(focus, VK_DOWN, up);
            return 1;
        }
        return ChordStep(code, key, keyData, focus);
    }
    if (key == VK_TAB && shift && ctrl && !alt) {
        if (!up) theApp.OnChangeInputMode(0);
        return 1;
    }
    if (IsFullKeyboard()) return PassOn(code, key, keyData);
    switch (key) {
    case VK_ESCAPE:
    case VK_RETURN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_TAB:
        // These keys work a menu as they are and skip the translator.
        return PassOn(code, key, keyData);
    default:
        return ChordStep(code, key, keyData, focus);
    }
}

BOOL InstallKeyboardHook() {
    // A second call keeps the present hook; overwriting the handle would leave the first hook with
    // nothing to remove it by.
    if (g_hKeyboardHook) return 1;
    g_hKeyboardHook = ::SetWindowsHookEx(WH_KEYBOARD, KeyboardHookProc, nullptr, ::GetCurrentThreadId());
    return g_hKeyboardHook ? 1 : 0;
}

void RemoveKeyboardHook() {
    if (!g_hKeyboardHook) return;
    ::UnhookWindowsHookEx(g_hKeyboardHook);
    // Null lets InstallKeyboardHook set the hook again.
    g_hKeyboardHook = nullptr;
}
