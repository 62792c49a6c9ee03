// What the control procedures share: the state object bound into a window
// procedure, and small readers of a window's style. Internal to the module.
#pragma once

#include <memory>
#include <string>

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"

namespace plat::ctl::look {}

namespace plat::ctl::internal {

using namespace plat::ctl::look;

// Fixed text metrics until the controls measure with real fonts: what the
// edit fields scroll by and what mouse positions are read against.
constexpr int kCharWidth = 8;
constexpr int kLineHeight = 16;

// A control's state, living as long as its window procedure.
class Control {
public:
    virtual ~Control() = default;
    virtual LRESULT Handle(HWND h, UINT msg, WPARAM w, LPARAM l) = 0;
    // Draws the control from its state over the whole client area `all`,
    // which is filled with the dialog's face colour first.
    virtual void Paint(HWND h, HDC dc, const RECT& all) = 0;
    // The WM_CTLCOLOR* message the control asks its parent for its face
    // with, or 0 when it always paints in the system's colours.
    virtual UINT ColorMessage(HWND) const { return 0; }
    // The brush the face was filled with for the paint under way.
    HBRUSH face = nullptr;
};

// Whether a message may change what a control shows (every message but the
// questions): after it the control is painted again.
bool ChangesLook(UINT msg);
// Answers WM_PAINT: the control paints its whole client area.
void PaintControl(Control& control, HWND h);

template <class T>
WindowProc Bind() {
    auto state = std::make_shared<T>();
    return [state](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_PAINT) {
            PaintControl(*state, h);
            return 0;
        }
        LRESULT r = state->Handle(h, m, w, l);
        if (ChangesLook(m)) InvalidateRect(h, nullptr, FALSE);
        return r;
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
