// What the menu files share: the menu bar's band and the popups' windows. Internal.
#pragma once

#include "platform/win/menu.h"

namespace plat::win_internal {

// Lays the window's client area out below its menu bar as the bar wraps at
// the window's width now.
void RelayoutMenuBand(HWND hwnd);

// Where a popup opens, in screen coordinates: beside the selected item of
// the popup open in `parentWindow`; below bar item `barItem` of the owner's
// bar, on that item's own row; at the owner's client corner (the system
// menu).
POINT PopupBesideItem(HWND parentWindow, HMENU parentMenu, int selected);
POINT PopupBelowBarItem(HWND owner, int barItem);
POINT PopupAtClientCorner(HWND owner);

// Makes the window a popup shows in, owned by the owner's top-level window
// and kept inside it where it fits, and records it with nothing selected.
// It is not shown yet. Null when no window could be made.
HWND CreatePopupWindow(HWND owner, HMENU menu, POINT at);
// Records what the popup's window shows selected.
void SetPopupSelection(HWND window, HMENU menu, int selected);
// Forgets the popup's window and destroys it.
void DestroyPopupWindow(HWND window);
// The item of a popup under a point of its window; -1 when none.
int PopupItemAt(HMENU menu, POINT at);

}  // namespace plat::win_internal
