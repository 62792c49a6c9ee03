// The requests the editor sends to the braille display driver program's
// window, and the send step that hands it a block of display bytes.
#pragma once

#include <string_view>

#include "platform/win/types.h"

namespace pin_driver {

// The driver's main window when its mutex and its window both exist.
HWND Find();

// A request to the driver; 0 without a driver window.
LRESULT Request(HWND driver, UINT msg, WPARAM wParam, LPARAM lParam);

// The value that names a client window to the driver: the same for one
// window as long as it lives, different between windows.
WPARAM ClientIdentity(HWND client);

// Hands `bytes` to the driver for the display on behalf of `client`. Nothing
// is sent (and 1 is returned) while another window owns the display; 0
// without a driver window; else the driver's answer.
LRESULT SendBlock(HWND driver, HWND client, std::string_view bytes);

}  // namespace pin_driver
