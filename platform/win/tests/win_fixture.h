// Shared pieces of the window system tests: a fresh system on the test clock,
// a second thread with its own message loop, and windows that log messages.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/win.h"

namespace wintest {

class WinTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ResetWindowSystem();
        plat::UseTestClock();
    }
    void TearDown() override { plat::ResetWindowSystem(); }

    // A window that answers through DefWindowProc unless `handler` answers.
    HWND Make(const char* cls, const char* text, DWORD style = 0, HWND parent = nullptr,
              UINT_PTR id = 0,
              std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> handler = nullptr) {
        WindowProc proc = [handler](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            LRESULT r = 0;
            if (handler && handler(h, m, w, l, &r)) return r;
            return DefWindowProc(h, m, w, l);
        };
        return CreateWindowEx(0, cls, text, style, 0, 0, 100, 100, parent, id, proc);
    }

    // Messages the window system delivered since the last call, as
    // (window, message) pairs, leaving out those of no interest.
    static std::vector<std::pair<HWND, UINT>> Delivered(std::initializer_list<UINT> only) {
        std::vector<std::pair<HWND, UINT>> out;
        for (const plat::Delivery& d : plat::TakeMessageTrace())
            for (UINT m : only)
                if (d.message == m) out.emplace_back(d.hwnd, d.message);
        return out;
    }
};

// A thread running a message loop, like an outside program or a worker with
// windows. Work is handed to it with Run and done there before Run returns.
class Peer {
public:
    Peer() {
        thread_ = std::thread([this] {
            id_ = GetCurrentThreadId();
            MSG msg;
            PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
            ready_ = true;
            while (GetMessage(&msg, nullptr, 0, 0)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        });
        while (!ready_) std::this_thread::yield();
        EXPECT_TRUE(plat::WaitThreadsIdle({id_}, 5000));
    }
    ~Peer() {
        Stop();
    }
    void Stop() {
        if (!thread_.joinable()) return;
        PostThreadMessage(id_, WM_QUIT, 0, 0);
        thread_.join();
    }
    DWORD Id() const { return id_; }
    void Run(const std::function<void()>& work) { ASSERT_TRUE(plat::RunOnThread(id_, work)); }
    bool Idle() { return plat::WaitThreadsIdle({id_}, 5000); }

private:
    std::thread thread_;
    std::atomic<DWORD> id_{0};
    std::atomic<bool> ready_{false};
};

}  // namespace wintest
