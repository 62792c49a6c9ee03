// The invalid area of each window and WM_PAINT, and client coordinates.
//
// A window collects the area that needs painting as one rectangle (the
// bounding box of every invalidation). While a visible window of a thread has
// such an area, the thread's queue answers WM_PAINT for it once no sent,
// posted or typed message and no quit request waits, and before any timer.
// WM_PAINT stays due until the area is validated (BeginPaint, ValidateRect);
// a window procedure that does not paint has its area validated when the
// message returns, so an unhandled WM_PAINT never comes back by itself.
//
// A window's client area is the whole window but for the band of its menu
// bar along its top, when it has one; child rectangles are in the parent's
// client coordinates, top-level rectangles in screen coordinates.
#pragma once

#include "platform/win/types.h"

// Adds `rect` (null: the whole client area) to the window's invalid area;
// null `hwnd` invalidates every window. `erase` asks BeginPaint to erase the
// background first.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
// Takes `rect` (null: everything) off the invalid area. A rectangle that
// leaves part of the area invalid keeps the whole bounding box.
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// The bounding box of the invalid area; FALSE (and an empty rectangle) when
// there is none.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// Sends WM_PAINT at once to the window and to each of its descendants that
// has an invalid area, parents first.
BOOL UpdateWindow(HWND hwnd);

BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);

// Rectangle arithmetic.
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rect);
BOOL CopyRect(RECT* dst, const RECT* src);
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rect, POINT point);
BOOL OffsetRect(RECT* rect, int dx, int dy);
BOOL InflateRect(RECT* rect, int dx, int dy);
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);

namespace plat {

// What BeginPaint takes: the invalid area (empty when there is none) and
// whether it asked for erasing, leaving the window validated.
bool TakeUpdate(HWND hwnd, RECT* area, bool* erase);

}  // namespace plat
