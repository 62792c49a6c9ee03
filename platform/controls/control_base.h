// What the control procedures share: the state object bound into a window
// procedure, and small readers of a window's style. Internal to the module.
#pragma once

#include <memory>
#include <string>

#include "platform/controls/controls.h"

namespace plat::ctl::internal {

// Fixed text metrics until the controls measure with real fonts: what the
// edit fields scroll by and what mouse positions are read against.
constexpr int kCharWidth = 8;
constexpr int kLineHeight = 16;

// A control's state, living as long as its window procedure.
class Control {
public:
    virtual ~Control() = default;
    virtual LRESULT Handle(HWND h, UINT msg, WPARAM w, LPARAM l) = 0;
};

template <class T>
WindowProc Bind() {
    auto state = std::make_shared<T>();
    return [state](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        return state->Handle(h, m, w, l);
    };
}

WindowProc ButtonProc();
WindowProc StaticProc();
WindowProc EditProc();
WindowProc ListBoxProc();
WindowProc ComboBoxProc();
WindowProc ScrollBarProc();
WindowProc ProgressProc();
WindowProc ListViewProc();
WindowProc TreeViewProc();

inline DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)); }
inline bool HasStyle(HWND h, DWORD bits) { return (StyleOf(h) & bits) == bits; }
inline void SetRecordText(HWND h, const std::string& text) {
    DefWindowProc(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}
inline bool KeyHeld(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// Copies `text` into a caller's buffer of `size` bytes with its terminating
// zero, never splitting a double-byte character; returns the bytes copied.
int CopyOut(const std::string& text, char* buffer, int size);

// The byte index of the character before / after `pos` in Shift-JIS `text`.
std::size_t PrevChar(const std::string& text, std::size_t pos);
std::size_t NextChar(const std::string& text, std::size_t pos);
// `pos` moved back to the start of the character it falls in.
std::size_t CharStart(const std::string& text, std::size_t pos);

// Case-blind comparison of the start of `item` with `prefix` (ASCII letters).
bool StartsWithNoCase(const std::string& item, const std::string& prefix);
bool EqualsNoCase(const std::string& a, const std::string& b);

}  // namespace plat::ctl::internal
