// The input method as the window system keeps it for each window: whether the
// window takes the input method at all (it holds an input context), whether
// the input method is open on it, and the composition it is building there
// with the text last committed. The desktop's input method fills the
// composition through the screen front end; the editor's binding reads it.
//
// The Kanji key (半角/全角) opens and closes the input method on the focused
// window when that window holds a context, and tells the window with
// WM_IME_NOTIFY (IMN_SETOPENSTATUS). Windows without a context never open it,
// so braille typing keeps its raw keys everywhere else.
#pragma once

#include <string>

#include "platform/win/types.h"

// The input method's messages to the window that holds its context.
inline constexpr UINT WM_IME_STARTCOMPOSITION = 0x010D;
inline constexpr UINT WM_IME_ENDCOMPOSITION = 0x010E;
inline constexpr UINT WM_IME_COMPOSITION = 0x010F;
inline constexpr UINT WM_IME_NOTIFY = 0x0282;
// One committed character (a double-byte one as lead << 8 | trail); the
// default handling types it into the window as WM_CHAR.
inline constexpr UINT WM_IME_CHAR = 0x0286;

// What a WM_IME_COMPOSITION reports (its lParam).
inline constexpr DWORD GCS_COMPSTR = 0x0008;
inline constexpr DWORD GCS_COMPATTR = 0x0010;
inline constexpr DWORD GCS_CURSORPOS = 0x0080;
inline constexpr DWORD GCS_RESULTSTR = 0x0800;

// WM_IME_NOTIFY's code for a changed open status.
inline constexpr WPARAM IMN_SETOPENSTATUS = 0x0008;

// Attribute of one composition byte.
inline constexpr BYTE ATTR_INPUT = 0;
inline constexpr BYTE ATTR_TARGET_CONVERTED = 1;
inline constexpr BYTE ATTR_CONVERTED = 2;

namespace plat {

struct ImeComposition {
    std::string text;        // Shift-JIS
    std::string attributes;  // one attribute byte for every byte of text
    int cursor = 0;          // byte offset in text
};

// Gives `window` an input context or takes it away (closing the input
// method there and dropping its composition).
void SetInputContext(HWND window, bool has);
bool HasInputContext(HWND window);

// Opens or closes the input method on a window that holds a context; false
// (and nothing changes) for one without.
bool SetImeOpenStatus(HWND window, bool open);
bool GetImeOpenStatus(HWND window);

// The composition in progress on the window (empty when none), and the text
// the input method committed there last.
void SetImeComposition(HWND window, const ImeComposition& composition);
ImeComposition GetImeComposition(HWND window);
void SetImeResult(HWND window, const std::string& text);
std::string GetImeResult(HWND window);

}  // namespace plat
