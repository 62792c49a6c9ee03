// The editor's keyboard hook on its user-interface thread: the Alt+function
// key hot keys and Alt+keypad 8 (the time) whatever window has the focus, and
// the six-key braille keyboard working an open menu of the menu bar.
#pragma once

#include "platform/win/types.h"

inline constexpr UINT kIdSpeakTime = 32900;

extern HHOOK g_hKeyboardHook;
// Key data (the hook's lParam) of the last key the hook stored.
extern DWORD g_dwHookKeyData;

LRESULT KeyboardHookProc(int code, WPARAM key, LPARAM keyData);
// Posts WM_FRAME_HOTKEY for Alt + F1-F3, F5, F7-F12 on key-down; 1 for a hot
// key (which is then swallowed), else 0.
int PostHotKey(WPARAM key, int keyUp);

// Installs the hook for the calling thread (start-up) and removes it (end).
BOOL InstallKeyboardHook();
void RemoveKeyboardHook();
