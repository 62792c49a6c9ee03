// The colour chooser behind the colour dialog's "その他" button: the red,
// green and blue parts of any colour typed as numbers, with the colour shown
// beside them. It stands where another system opens its own colour dialog.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/win/types.h"

inline constexpr UINT IDD_COLOR_CHOOSER = 134;

// Runs the chooser modally over `owner`, starting from `initial`; true with
// the colour in `chosen` when it ends with OK.
bool ChooseOtherColor(HWND owner, COLORREF initial, COLORREF* chosen);
