// Activation, keyboard focus and the caret.
//
// Activating window B while A is active sends WM_ACTIVATE (WA_INACTIVE) to A;
// when B belongs to another thread, WM_ACTIVATEAPP (0) to A's thread's
// top-level windows and WM_ACTIVATEAPP (1) to B's; then WM_ACTIVATE (WA_ACTIVE)
// to B, whose default handling moves the focus into it. Moving the focus sends
// WM_KILLFOCUS to the old focus window before the change and WM_SETFOCUS to
// the new one after it.
#pragma once

#include "platform/win/types.h"

HWND SetActiveWindow(HWND hwnd);  // returns the window that was active
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND SetFocus(HWND hwnd);  // returns the window that had the focus
HWND GetFocus();

// One caret, owned by a window; it starts hidden (ShowCaret shows it once
// every HideCaret has been undone) and goes with its window.
BOOL CreateCaret(HWND hwnd, void* bitmap, int width, int height);
BOOL DestroyCaret();
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);

namespace plat {

struct CaretState {
    HWND owner = nullptr;
    POINT pos;
    int width = 0;
    int height = 0;
    bool visible = false;
};
CaretState GetCaretState();

}  // namespace plat
