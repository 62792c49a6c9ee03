// The window messages between the editor, the braille display driver program
// and the editor's windows that own the display.
#pragma once

#include "platform/win/types.h"

// Requests sent to the driver's main window.
inline constexpr UINT WM_PIN_SUSPEND = 0x707;        // wParam 1 release the port, 0 take it again
inline constexpr UINT WM_PIN_OWNER = 0x708;          // (client handle, 1 claim / 0 release); (0, 0) asks
inline constexpr UINT WM_PIN_VERSION = 0x709;        // major << 16 | minor, 0 while not ready
inline constexpr UINT WM_PIN_QUERY = 0x70A;          // (1, 0): port << 16 | model
inline constexpr UINT WM_PIN_SELECT_OLD = 0x70B;     // (model, port 0-3), drivers up to 2.49
inline constexpr UINT WM_PIN_ADD_CLIENT = 0x70C;     // (client identity, client handle)
inline constexpr UINT WM_PIN_REMOVE_CLIENT = 0x70D;  // (client identity, client handle)
inline constexpr UINT WM_PIN_ACTIVATE = 0x70E;       // (owner handle, 0): 1 on success
inline constexpr UINT WM_PIN_STARTED = 0x710;        // (main window handle, 1)
inline constexpr UINT WM_PIN_SELECT = 0x713;         // (model << 16 | no-port << 8 | port, speed)

// From the display's key decoder to the window that owns the display.
inline constexpr UINT WM_PIN_KEY = 0x464;   // sent: (virtual key, count | kind << 8)
inline constexpr UINT WM_PIN_CHAR = 0x465;  // sent: (character, count)
inline constexpr UINT WM_PIN_DOTS = 0x466;  // posted: (chord or panning request, 0)
// From the driver to the owner: one byte received from the display.
inline constexpr UINT WM_PIN_RECEIVE = 0x70F;

// WM_PIN_KEY's key for a cursor routing key; lParam is the target position.
inline constexpr WPARAM kPinRoutingKey = 0xA7;
// WM_PIN_KEY's lParam bits for a key that only went down or only came up.
inline constexpr LPARAM kPinKeyDownOnly = 0x100;
inline constexpr LPARAM kPinKeyUpOnly = 0x200;
// WM_PIN_DOTS requests of panning past either end of the shown text.
inline constexpr WPARAM kPinNextLine = 0x101;
inline constexpr WPARAM kPinPreviousLine = 0x102;

// From the updater: pausing and resuming the driver while files are
// replaced, and whether it may quit.
inline constexpr UINT WM_PIN_CONTROL = 0x706;
inline constexpr WPARAM kPinControlPause = 0x1000;  // lParam 0 pause, 1 or 2 resume
inline constexpr WPARAM kPinControlQuit = 0x800;    // lParam 0 may it quit; 1 to a freshly started driver

// How the driver is found and started. Programs of other processes reach it
// through its link.
inline constexpr char kPinDriverLink[] = "pinbridge";
inline constexpr char kPinDriverMutex[] = "Pelmira Qor";
inline constexpr char kPinDriverClass[] = "#32770";
inline constexpr char kPinDriverCaption[] = "Tammok";
inline constexpr char kPinDriverFile[] = "Tammok.exe";
inline constexpr char kPinMakerFolder[] = "Qor";
