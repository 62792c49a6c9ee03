// How the controls paint, shared with the framework's bars: the dialog font,
// the colours of faces, fields and selections, raised and sunken edges, focus
// marks and the small marks of check boxes, radio buttons and arrows.
#pragma once

#include <string>

#include "platform/gdi/gdi.h"
#include "platform/win/win.h"

namespace plat::ctl::look {

// The font the controls write with: a fixed-pitch Japanese face whose
// half-width characters are 8 pixels wide and whose lines are 16 high, the
// sizes the controls place carets and read mouse positions by.
HFONT ControlFont();

// Fills `r` with a system colour.
void Fill(HDC dc, const RECT& r, int sysColor);
// A raised (buttons) or sunken (fields) edge two pixels wide inside `r`.
void Edge(HDC dc, const RECT& r, bool raised);
// A one-pixel frame inside `r` in a system colour.
void Frame(HDC dc, const RECT& r, int sysColor);
// The dotted rectangle that marks the control with the focus.
void FocusMark(HDC dc, const RECT& r);
// Text in the control font, in a system colour, on a transparent background.
// `format` as DrawText's; '&' marks are drawn as underlines unless
// DT_NOPREFIX.
void Text(HDC dc, const std::string& text, RECT r, UINT format, int sysColor);
// The tick of a check box inside the box `r`.
void Tick(HDC dc, const RECT& r, COLORREF color);
// A small filled triangle pointing down (0), up (1), left (2) or right (3),
// centred in `r`.
void Arrow(HDC dc, const RECT& r, int direction, COLORREF color);
// A filled disc or a ring centred in `r`.
void Disc(HDC dc, const RECT& r, COLORREF color, bool ring);

}  // namespace plat::ctl::look
