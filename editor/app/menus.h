// The editor's menu bars as constant rows.
#pragma once

#include <span>

#include "platform/win/menu.h"
#include "platform/win/types.h"

// Menu resources: the main frame's menu and the document template's.
inline constexpr UINT kIdrMainFrame = 128;
inline constexpr UINT kIdrTavType = 129;

struct MenuItemDef {
    int depth;         // 0: a popup of the menu bar; 1 its items; ...
    UINT id;           // command id; 0 for popups and separators
    const char* text;  // null: separator; "&" before the access letter, "\t" before the shortcut
    unsigned kind;     // kPopup, kGrayed or 0
};
inline constexpr unsigned kPopup = 1;
inline constexpr unsigned kGrayed = 2;

// The rows of menu 128 or 129 (empty for any other id).
std::span<const MenuItemDef> MenuRows(UINT menuId);

// The main frame's accelerators: keys turned into commands before the view
// sees them. The Ctrl letters here and the view's own Ctrl letters (its
// spoken sub-menus) are disjoint.
std::span<const ACCEL> FrameAccelerators();
