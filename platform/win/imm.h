// The input method as the window system keeps it for each window: whether the
// window takes the input method at all (it holds an input context), whether
// the input method is open on it, the composition it is building there with
// the text last committed, its conversion and sentence modes and its guide
// line. Either the desktop's input method fills the composition through the
// screen front end (which cannot learn its modes), or an input method that
// runs in the program serves the window: it takes the window's keys while it
// is open and keeps all of that state itself. The editor's binding reads it.
//
// The Kanji key (半角/全角) opens and closes the input method on the focused
// window when that window holds a context, and tells the window with
// WM_IME_NOTIFY (IMN_SETOPENSTATUS). Windows without a context never open it,
// so braille typing keeps its raw keys everywhere else.
#pragma once

#include <memory>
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

// WM_IME_NOTIFY's codes: a changed conversion mode, sentence mode, open
// status and guide line.
inline constexpr WPARAM IMN_SETCONVERSIONMODE = 0x0006;
inline constexpr WPARAM IMN_SETSENTENCEMODE = 0x0007;
inline constexpr WPARAM IMN_SETOPENSTATUS = 0x0008;
inline constexpr WPARAM IMN_GUIDELINE = 0x000D;

// Conversion-mode bits. The low four bits are the character type: 0
// half-width letters, 3 half-width katakana, 8 full-width letters, 9
// hiragana, 11 full-width katakana.
inline constexpr DWORD IME_CMODE_NATIVE = 0x0001;
inline constexpr DWORD IME_CMODE_KATAKANA = 0x0002;
inline constexpr DWORD IME_CMODE_FULLSHAPE = 0x0008;
inline constexpr DWORD IME_CMODE_ROMAN = 0x0010;
inline constexpr DWORD IME_CMODE_CHARCODE = 0x0020;
inline constexpr DWORD IME_CMODE_NOCONVERSION = 0x0100;
inline constexpr DWORD IME_CMODE_SYMBOL = 0x0400;

// Sentence modes (one at a time).
inline constexpr DWORD IME_SMODE_NONE = 0x0000;
inline constexpr DWORD IME_SMODE_PLAURALCLAUSE = 0x0001;
inline constexpr DWORD IME_SMODE_SINGLECONVERT = 0x0002;
inline constexpr DWORD IME_SMODE_AUTOMATIC = 0x0004;
inline constexpr DWORD IME_SMODE_PHRASEPREDICT = 0x0008;
inline constexpr DWORD IME_SMODE_CONVERSATION = 0x0010;

// Attribute of one composition byte.
inline constexpr BYTE ATTR_INPUT = 0;
inline constexpr BYTE ATTR_TARGET_CONVERTED = 1;
inline constexpr BYTE ATTR_CONVERTED = 2;
inline constexpr BYTE ATTR_TARGET_NOTCONVERTED = 3;

namespace plat {

struct ImeComposition {
    std::string text;        // Shift-JIS
    std::string attributes;  // one attribute byte for every byte of text
    int cursor = 0;          // byte offset in text
};

// An input method that runs in the program. While it is open on a window the
// window system hands it that window's keys before the window sees them; the
// keys it takes never reach the window, as the keys the desktop's input
// method takes never reach the program. It tells the window what it made of
// them with the WM_IME_ messages and keeps its composition, modes and guide
// line in the window's context. One method serves one context and goes with
// it. Its calls come on the window's thread, outside the window system's
// lock; its destructor may run inside it and calls nothing of the system.
class InputMethod {
public:
    virtual ~InputMethod() = default;
    // A key message (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP) taken
    // off the queue for `window` while the method is open there; true when
    // the method took it.
    virtual bool OnKey(HWND window, UINT message, BYTE vk, LPARAM keyData) = 0;
    // The method is being closed on the window: by the Kanji key (`told`:
    // the window hears what becomes of the composition before it hears of
    // the closing), or by a call, which drops whatever it held unheard.
    virtual void OnClose(HWND window, bool told) = 0;
};

// Gives `window` an input context or takes it away (closing the input
// method there and dropping its composition).
void SetInputContext(HWND window, bool has);
bool HasInputContext(HWND window);

// Opens or closes the input method on a window that holds a context; false
// (and nothing changes) for one without.
bool SetImeOpenStatus(HWND window, bool open);
bool GetImeOpenStatus(HWND window);

// Lets `method` serve the window's context from now on (null: the desktop's
// input method again); false for a window without a context.
bool SetOwnInputMethod(HWND window, std::shared_ptr<InputMethod> method);
bool HasOwnInputMethod(HWND window);

// The composition in progress on the window (empty when none), and the text
// the input method committed there last.
void SetImeComposition(HWND window, const ImeComposition& composition);
ImeComposition GetImeComposition(HWND window);
void SetImeResult(HWND window, const std::string& text);
std::string GetImeResult(HWND window);

// Hands the window a committed text: it becomes the result, the composition
// is emptied, and the window gets WM_IME_COMPOSITION (GCS_RESULTSTR),
// WM_IME_ENDCOMPOSITION and the text's characters one by one as WM_IME_CHAR.
void PostImeResult(HWND window, const std::string& text);

// The input method's conversion and sentence modes on the window. Setting
// them tells the window of each one that changed (IMN_SETCONVERSIONMODE,
// IMN_SETSENTENCEMODE) unless `tell` is false; false for a window without a
// context.
bool SetImeConversionStatus(HWND window, DWORD conversion, DWORD sentence, bool tell = true);
bool GetImeConversionStatus(HWND window, DWORD* conversion, DWORD* sentence);

// The input method's guide line on the window (Shift-JIS); setting a
// different one tells the window (IMN_GUIDELINE) unless `tell` is false.
void SetImeGuideLine(HWND window, const std::string& text, bool tell = true);
std::string GetImeGuideLine(HWND window);

}  // namespace plat
