// Helpers of the braille display tests: a client window that records what the
// display's key decoder sends it, and the staged display tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "editor/speech/pin_device.h"
#include "editor/speech/pin_messages.h"
#include "platform/core/files.h"
#include "platform/win/win.h"

namespace pin_test {

inline std::string StageDir() { return TAV_STAGE_DIR; }

// Hex of a byte string, for readable failures.
inline std::string Hex(const std::string& s) {
    std::string out;
    char buf[4];
    for (unsigned char c : s) {
        std::snprintf(buf, sizeof buf, "%02X", c);
        out += buf;
    }
    return out;
}

// Bytes of a hex string ("1B 42" or "1B42").
inline std::string Bytes(const std::string& hex) {
    std::string out;
    std::string digits;
    for (char c : hex) {
        if (c != ' ') digits += c;
    }
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        out += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    }
    return out;
}

// A window that records WM_PIN_KEY ("K vk lParam"), WM_PIN_CHAR ("C ch n")
// and WM_PIN_DOTS ("D code"), in hex, and the Ctrl state during a key.
class RecordingClient {
public:
    RecordingClient() {
        hwnd = CreateWindowEx(0, "Client", "client", 0, 0, 0, 10, 10, nullptr, 0,
                              [this](HWND h, UINT m, WPARAM w, LPARAM l) { return Proc(h, m, w, l); });
    }
    ~RecordingClient() { DestroyWindow(hwnd); }

    // Dispatches the posted messages and returns everything recorded since
    // the last call.
    std::vector<std::string> Take() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        std::vector<std::string> out;
        out.swap(got);
        return out;
    }

    HWND hwnd = nullptr;
    std::vector<std::string> got;
    bool ctrlDuringKey = false;
    std::function<void(BYTE)> onReceive;

private:
    LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        char line[48];
        if (m == WM_PIN_KEY) {
            ctrlDuringKey = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
            std::snprintf(line, sizeof line, "K %X %lX", static_cast<unsigned>(w), static_cast<long>(l));
        } else if (m == WM_PIN_CHAR) {
            std::snprintf(line, sizeof line, "C %X %lX", static_cast<unsigned>(w), static_cast<long>(l));
        } else if (m == WM_PIN_DOTS) {
            std::snprintf(line, sizeof line, "D %X", static_cast<unsigned>(w));
        } else if (m == WM_PIN_RECEIVE) {
            if (onReceive) onReceive(static_cast<BYTE>(w));
            return 0;
        } else {
            return DefWindowProc(h, m, w, l);
        }
        got.emplace_back(line);
        return 1;
    }
};

// A device of `model` opened on the staged tables, with `client` as owner.
inline std::unique_ptr<CPinDevice> OpenDevice(int model, HWND client) {
    auto d = std::make_unique<CPinDevice>(model);
    EXPECT_TRUE(d->Open(client, 0, 9600, StageDir()));
    return d;
}

class PinTest : public ::testing::Test {
protected:
    void SetUp() override { plat::ResetWindowSystem(); }
    void TearDown() override { plat::ResetWindowSystem(); }
};

}  // namespace pin_test
