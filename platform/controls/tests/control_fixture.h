// A parent window on the test thread that logs what its controls tell it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/controls.h"

namespace ctltest {

struct Notice {
    int id;
    int code;  // WM_COMMAND's code, or WM_NOTIFY's (as int)
    bool operator==(const Notice&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Notice& n) {
    return os << "{" << n.id << ", " << n.code << "}";
}

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ResetWindowSystem();
        plat::UseTestClock();
        plat::ctl::TakeBeeps();
        parent_ = CreateWindowEx(0, "Parent", "", WS_VISIBLE, 0, 0, 400, 300, nullptr, 0,
                                 [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                     if (m == WM_COMMAND)
                                         notices_.push_back({LOWORD(w), HIWORD(w)});
                                     if (m == WM_NOTIFY) {
                                         auto* hdr = reinterpret_cast<NMHDR*>(l);
                                         notices_.push_back({static_cast<int>(hdr->idFrom),
                                                             static_cast<int>(hdr->code)});
                                         if (onNotify) return onNotify(hdr);
                                     }
                                     if (m == WM_VSCROLL || m == WM_HSCROLL)
                                         notices_.push_back({static_cast<int>(m), LOWORD(w)});
                                     return DefWindowProc(h, m, w, l);
                                 });
    }
    void TearDown() override { plat::ResetWindowSystem(); }

    HWND Make(const char* cls, const char* text, DWORD style, int id, int w = 160, int h = 24) {
        HWND c = plat::ctl::CreateControl(cls, text, style | WS_VISIBLE, 0, 10, 10, w, h, parent_, id);
        EXPECT_TRUE(c) << cls;
        return c;
    }

    std::vector<Notice> Notices() {
        std::vector<Notice> out;
        out.swap(notices_);
        return out;
    }

    static void Key(HWND h, BYTE vk) {
        SendMessage(h, WM_KEYDOWN, vk, 1);
        SendMessage(h, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001));
    }
    static void Type(HWND h, const std::string& text) {
        for (char c : text) SendMessage(h, WM_CHAR, static_cast<unsigned char>(c), 1);
    }
    static void HoldShift(bool on) {
        BYTE state[256];
        GetKeyboardState(state);
        state[VK_SHIFT] = on ? 0x80 : 0;
        SetKeyboardState(state);
    }
    static std::pair<DWORD, DWORD> Sel(HWND edit) {
        DWORD s = 0, e = 0;
        SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        return {s, e};
    }

    std::function<LRESULT(NMHDR*)> onNotify;
    HWND parent_ = nullptr;
    std::vector<Notice> notices_;
};

}  // namespace ctltest
