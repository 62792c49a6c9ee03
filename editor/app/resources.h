// The editor's resources kept as data: the two menu bars, the tool bar's
// buttons, the layouts of the bars and small windows, and the strings of the
// status bar's panes.
#pragma once

#include "editor/app/menus.h"
#include "platform/core/types.h"

inline constexpr UINT kIddDialogBar = 128;
inline constexpr UINT kIddFuncBar = 130;
inline constexpr UINT kIddRuler = 136;
inline constexpr UINT kIddPageBar = 140;
inline constexpr UINT kIddMessageWindow = 144;
inline constexpr UINT kIddDocFile = 182;
inline constexpr UINT kIddProgressPopup = 196;

// Registers every resource with the framework (once per process; again after
// the framework forgot them).
void RegisterTavResources();

// Message boxes from now on are real dialogs of the window system.
void UseRealMessageBoxes();
