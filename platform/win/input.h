// Keyboard input: keys typed by scan code, the key state of held and toggled
// keys, and the thread keyboard hook chain.
//
// A typed key waits in the input queue of the foreground thread (the thread of
// the active window) and is addressed, when that thread takes it, to its focus
// window (else its active window). Its lParam holds the repeat count 1, the
// scan code in bits 16-23, bit 24 for an E0-prefixed key, bit 29 with Alt
// held, bit 30 when the key was already down and bit 31 on release. Alt
// without Ctrl, F10 and Alt itself give WM_SYSKEYDOWN/WM_SYSKEYUP.
//
// When a typed key message is taken off the queue, the key state is brought
// up to date and the thread's hooks are called, newest first; a hook that
// returns nonzero swallows the key. Posted key messages pass no hook and leave
// the key state alone.
#pragma once

#include "platform/win/types.h"

// High bit: the key is held; low bit: the key is toggled on. Generic Shift,
// Ctrl and Alt follow either of their left and right keys.
SHORT GetKeyState(int vk);        // as the thread has taken key messages
SHORT GetAsyncKeyState(int vk);   // as the keys are pressed now

// The whole key state GetKeyState reads (256 bytes, bit 7 held, bit 0
// toggled); setting it changes what GetKeyState answers, not the keys.
BOOL GetKeyboardState(BYTE* state);
BOOL SetKeyboardState(const BYTE* state);

// Types a key: `vk` 0 takes the key of `scan`; `scan` 0 the scan code of `vk`.
void keybd_event(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR extraInfo);

// Virtual key of a scan code (set 1, Japanese 106-key layout) with Num lock as
// it is now, and back; 0 when unknown.
UINT ScanToVirtualKey(WORD scan, bool extended);
WORD VirtualKeyToScan(UINT vk, bool* extended);

// Thread keyboard hooks only (`threadId` must name a thread); WH_KEYBOARD.
HHOOK SetWindowsHookEx(int idHook, HookProc proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
// Passes the key to the hooks installed before `hook`; 0 when there are none.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

namespace plat {

// Types a key into the given thread's input queue (0: the foreground thread).
void TypeKey(WORD scan, bool extended, bool up, DWORD threadId = 0);

// Sets the toggle of a lock key (Caps, Kana, Num, Scroll lock) as seen both
// by GetKeyState and GetAsyncKeyState.
void SetKeyToggled(int vk, bool on);

// The character a key-down gives with the given key state (TranslateMessage's
// table); 0 for none.
int KeyChar(BYTE vk, const BYTE keyState[256]);

}  // namespace plat
