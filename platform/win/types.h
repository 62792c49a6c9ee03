// Handles, message records and callback types of the window system stand-in.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/types.h"

// A window handle names a window record; it is never dereferenced, and a
// handle is never given out twice in one run, so a stale handle can only fail.
struct WindowHandleTag;
using HWND = WindowHandleTag*;
struct HookHandleTag;
using HHOOK = HookHandleTag*;
using HINSTANCE = void*;

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using ULONG_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using SHORT = std::int16_t;

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
};

// Block handed to another window with WM_COPYDATA; valid only while the send
// runs, which is why the message can only be sent, never posted.
struct COPYDATASTRUCT {
    ULONG_PTR dwData = 0;
    DWORD cbData = 0;
    const void* lpData = nullptr;
};

// What WM_CREATE receives in lParam.
struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HWND hwndParent = nullptr;
    UINT_PTR id = 0;
    DWORD style = 0;
    DWORD dwExStyle = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

// A window's procedure: a plain function or a handler object bound into it.
using WindowProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// A keyboard hook procedure: (code, virtual key, key data) -> nonzero swallows.
using HookProc = std::function<LRESULT(int, WPARAM, LPARAM)>;

constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(std::uintptr_t v) { return static_cast<BYTE>(v & 0xFF); }
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(lo) | (static_cast<WPARAM>(hi) << 16); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
    return static_cast<LPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
