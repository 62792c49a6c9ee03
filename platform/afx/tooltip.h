// Tool tips of the control bars: after the pointer rests over a control of a
// bar that has CBRS_TOOLTIPS (a button of a tool bar, a control of a dialog
// bar), a small window below the pointer shows the control's tip: the text
// after the line feed of the string registered under the control's id (a
// tool bar button: its command's). A move onto another control waits anew;
// a move elsewhere, a button press or a key takes the tip away.
#pragma once

#include "platform/win/win.h"

// How long the pointer rests before the tip shows.
inline constexpr UINT kToolTipDelayMs = 500;
// The class of the tip's window.
inline constexpr char kToolTipClass[] = "tooltips_class32";

// Looks at every message a message loop takes before it is translated. TRUE
// when the message was the tip's own (the end of its wait) and is done.
BOOL AfxRelayToolTip(const MSG* msg);
// The tip's window while a tip shows, else null.
HWND AfxToolTipWindow();
