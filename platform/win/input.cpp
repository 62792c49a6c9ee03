/*
 * Turns typed keys into queued key messages and keeps two 256-byte key tables, one that moves as
 * keys are typed and one that moves as key messages are taken. A typed key goes through
 * TypeLocked, which updates asyncState, works out the message and lParam, queues it for a thread
 * and signals that thread. NoteKeyTaken later applies the taken message to keyState, so the two
 * tables differ while keys wait in a queue. Keyboard hooks sit in a list per thread, newest first,
 * and a hook passes a key on through CallNextHookEx. All of this state hangs off Sys() and is
 * guarded by its non-recursive mutex.
 */
#include "platform/win/input.h"

#include <algorithm>
#include <cstring>

#include "platform/win/constants.h"
#include "platform/win/keymap.h"
#include "platform/win/system.h"

using namespace plat::win_internal;

namespace {

// Brings one key table up to date for a key going down or up. The generic
// Shift, Ctrl and Alt are held while either of their two keys is.
void Apply(BYTE table[256], BYTE vk, BYTE side, bool up) {
    auto press = [&](BYTE k) {
        if (up) {
            table[k] &= static_cast<BYTE>(~0x80);
        } else {
            // The toggle bit flips on the change from up to down, so auto-repeat leaves it alone.
            // For Caps Lock starting at 0x00, a press gives 0x81, a repeat stays 0x81, release
            // gives 0x01, and the next press gives 0x80.
            if ((table[k] & 0x80) == 0) table[k] ^= 0x01;
            table[k] |= 0x80;
        }
    };
    if (side == 0) {
        press(vk);
        return;
    }
    press(side);
    BYTE left = 0, right = 0;
    switch (vk) {
    case VK_SHIFT:
        left = VK_LSHIFT, right = VK_RSHIFT;
        break;
    case VK_CONTROL:
        left = VK_LCONTROL, right = VK_RCONTROL;
        break;
    default:
        left = VK_LMENU, right = VK_RMENU;
        break;
    }
    // The side key is already updated here, so this sees the new state. Releasing left Shift while
    // right Shift is down still finds 0x80 in VK_RSHIFT, and VK_SHIFT stays held.
    bool held = ((table[left] | table[right]) & 0x80) != 0;
    if (held && (table[vk] & 0x80) == 0) table[vk] ^= 0x01;
    table[vk] = static_cast<BYTE>((table[vk] & 0x01) | (held ? 0x80 : 0));
}

BYTE SideOf(LPARAM keyData) {
    const ScanKey* k = FindScan(static_cast<WORD>((keyData >> 16) & 0xFF),
                                (keyData & KF_EXTENDED_BIT) != 0);
    return k ? k->side : 0;
}

// Lock held. Queues a typed key for a thread.
void TypeLocked(WORD scan, bool extended, bool up, DWORD threadId, BYTE forcedVk) {
    // The side comes from the scan code even when the caller forces the virtual key. The Num lock
    // choice is made here from asyncState because ScanToVirtualKey would lock the mutex that is
    // already held.
    System& s = Sys();
    const ScanKey* key = FindScan(scan, extended);
    BYTE vk = forcedVk;
    BYTE side = 0;
    if (key) {
        side = key->side;
        if (vk == 0) {
            vk = key->vk;
            if (key->numpadVk && (s.asyncState[VK_NUMLOCK] & 0x01)) vk = key->numpadVk;
        }
    }
    if (vk == 0) return;
    // Must be read before Apply changes the table, otherwise each press would look like a repeat.
    bool wasDown = (s.asyncState[vk] & 0x80) != 0;
    Apply(s.asyncState, vk, side, up);
    bool alt = (s.asyncState[VK_MENU] & 0x80) != 0;
    bool ctrl = (s.asyncState[VK_CONTROL] & 0x80) != 0;
    // Releasing Alt still counts as an Alt key: the release belongs to it.
    bool altContext = alt || (vk == VK_MENU && up);
    // Ctrl with Alt gives plain key messages, while F10 gives system ones whatever is held.
    bool system = (altContext && !ctrl) || vk == VK_F10;
    // A first press of 'A' (scan 0x1E) gives 0x001E0001. Its release also sets bits 30 and 31, so
    // the low 32 bits become 0xC01E0001.
    LPARAM data = 1 | (static_cast<LPARAM>(scan & 0xFF) << KF_SCAN_SHIFT);
    if (extended) data |= KF_EXTENDED_BIT;
    if (alt) data |= KF_ALTDOWN_BIT;
    if (wasDown) data |= KF_REPEAT_BIT;
    if (up) data |= KF_UP_BIT | KF_REPEAT_BIT;
    UINT message = up ? (system ? WM_SYSKEYUP : WM_KEYUP) : (system ? WM_SYSKEYDOWN : WM_KEYDOWN);
    DWORD target = threadId ? threadId : s.foregroundThread;
    auto t = FindThread(target);
    // asyncState has changed by now, so a key typed with no thread to receive it still counts as
    // pressed or released.
    if (!t) return;
    t->input.push_back(InputKey{message, vk, data, NowLocked()});
    Signal(*t);
}

HHOOK NewHookHandle() {
    System& s = Sys();
    s.lastHook += 4;
    return reinterpret_cast<HHOOK>(s.lastHook);
}

}  // namespace

namespace plat::win_internal {

// Takes no lock itself, so the caller must hold Sys().mu, as the other users of keyState here do.
// The side is found again from the scan code and extended bit in keyData, since the message
// carries just the generic key.
void NoteKeyTaken(UINT message, BYTE vk, LPARAM keyData) {
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) Sys().lastKeyDown = vk;
    Apply(Sys().keyState, vk, SideOf(keyData),
          message == WM_KEYUP || message == WM_SYSKEYUP);
}

}  // namespace plat::win_internal

SHORT GetKeyState(int vk) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    BYTE b = Sys().keyState[vk & 0xFF];
    return static_cast<SHORT>(((b & 0x80) ? 0x8000 : 0) | (b & 0x01));
}

BOOL GetKeyboardState(BYTE* state) {
    if (!state) return FALSE;
    std::lock_guard<std::mutex> lk(Sys().mu);
    std::memcpy(state, Sys().keyState, 256);
    return TRUE;
}

BOOL SetKeyboardState(const BYTE* state) {
    if (!state) return FALSE;
    std::lock_guard<std::mutex> lk(Sys().mu);
    std::memcpy(Sys().keyState, state, 256);
    return TRUE;
}

SHORT GetAsyncKeyState(int vk) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    BYTE b = Sys().asyncState[vk & 0xFF];
    return static_cast<SHORT>((b & 0x80) ? 0x8000 : 0);
}

void keybd_event(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR) {
    bool extended = (flags & KEYEVENTF_EXTENDEDKEY) != 0;
    if (scan == 0) {
        bool ext = false;
        // VirtualKeyToScan takes no lock, so it can run before the mutex is taken. A key found as
        // extended stays so even when the flags leave it out.
        scan = static_cast<BYTE>(VirtualKeyToScan(vk, &ext));
        extended = extended || ext;
    }
    std::lock_guard<std::mutex> lk(Sys().mu);
    TypeLocked(scan, extended, (flags & KEYEVENTF_KEYUP) != 0, 0, vk);
}

UINT ScanToVirtualKey(WORD scan, bool extended) {
    const ScanKey* k = FindScan(scan, extended);
    if (!k) return 0;
    std::lock_guard<std::mutex> lk(Sys().mu);
    if (k->numpadVk && (Sys().asyncState[VK_NUMLOCK] & 0x01)) return k->numpadVk;
    return k->vk;
}

WORD VirtualKeyToScan(UINT vk, bool* extended) {
    const ScanKey* k = FindVirtualKey(static_cast<BYTE>(vk));
    if (extended) *extended = k && k->extended;
    return k ? k->scan : 0;
}

HHOOK SetWindowsHookEx(int idHook, HookProc proc, HINSTANCE, DWORD threadId) {
    if (idHook != WH_KEYBOARD || !proc || threadId == 0) return nullptr;
    std::lock_guard<std::mutex> lk(Sys().mu);
    auto t = FindThread(threadId);
    if (!t) return nullptr;
    HHOOK h = NewHookHandle();
    // Inserting at the front keeps the list newest first, the order CallNextHookEx walks.
    t->hooks.insert(t->hooks.begin(), Hook{h, std::move(proc)});
    return h;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    for (auto& [id, t] : Sys().threads) {
        auto it = std::find_if(t->hooks.begin(), t->hooks.end(),
                               [hook](const Hook& h) { return h.handle == hook; });
        if (it != t->hooks.end()) {
            // Erasing invalidates iterators into this hook list, so the search returns at once.
            t->hooks.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    HookProc next;
    {
        std::lock_guard<std::mutex> lk(Sys().mu);
        ThreadState& t = Current();
        auto it = std::find_if(t.hooks.begin(), t.hooks.end(),
                               [hook](const Hook& h) { return h.handle == hook; });
        if (it == t.hooks.end() || ++it == t.hooks.end()) return 0;
        // The next procedure is copied under the lock and called after it is released. A hook can
        // then call GetKeyState or unhook itself without deadlocking on the mutex. A handle
        // missing from the calling thread's list, or the last one in it, has ended with 0 above.
        next = it->proc;
    }
    return next(code, wParam, lParam);
}

namespace plat {

void TypeKey(WORD scan, bool extended, bool up, DWORD threadId) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    TypeLocked(scan, extended, up, threadId, 0);
}

void SetKeyToggled(int vk, bool on) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    // Both tables change together, and the held bit is kept: a held key at 0x80 switched on
    // becomes 0x81.
    for (BYTE* table : {Sys().keyState, Sys().asyncState}) {
        BYTE& b = table[vk & 0xFF];
        b = static_cast<BYTE>((b & 0x80) | (on ? 0x01 : 0));
    }
}

}  // namespace plat
