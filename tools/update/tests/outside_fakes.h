// Fakes of the maker's speech program and display driver for the updater's
// tests: each holds its named mutex and a window on a thread of its own (so
// that a quit message ends it), answers as scripted and records what it was
// told.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/named_mutex.h"
#include "platform/win/win.h"

namespace update::testing {

struct Told {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Told&) const = default;
};

class FakeOutsideProgram {
public:
    using Answer = std::function<LRESULT(UINT, WPARAM, LPARAM)>;
    FakeOutsideProgram(std::string mutexName, std::string caption, Answer answer)
        : mutexName_(std::move(mutexName)), caption_(std::move(caption)), answer_(std::move(answer)) {}
    ~FakeOutsideProgram() { Stop(); }

    // Brings the program up on its thread and waits until its window is there.
    void Start() {
        thread_ = std::thread([this] { Main(); });
        std::unique_lock<std::mutex> lock(lock_);
        ready_.wait(lock, [this] { return up_; });
    }
    // Asks it to quit (as a quit message would) and waits until it has gone.
    void Stop() {
        if (!thread_.joinable()) return;
        if (window_) PostThreadMessage(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    DWORD ThreadId() const { return threadId_; }
    HWND Window() const { return window_; }
    bool Gone() const { return gone_; }
    std::vector<Told> ToldOf(UINT message) {
        std::lock_guard<std::mutex> lock(lock_);
        std::vector<Told> out;
        for (const Told& t : told_) {
            if (t.message == message) out.push_back(t);
        }
        return out;
    }

private:
    void Main() {
        plat::NamedMutex mutex;
        mutex.Create(mutexName_);
        threadId_ = GetCurrentThreadId();
        HWND window = CreateWindowEx(0, "#32770", caption_.c_str(), 0, 0, 0, 100, 100, nullptr, 0,
                                     [this](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                         if (m < WM_USER) return DefWindowProc(hwnd, m, w, l);
                                         {
                                             std::lock_guard<std::mutex> lock(lock_);
                                             told_.push_back({m, w, l});
                                         }
                                         return answer_(m, w, l);
                                     });
        {
            std::lock_guard<std::mutex> lock(lock_);
            window_ = window;
            up_ = true;
        }
        ready_.notify_all();
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
        DestroyWindow(window);
        mutex.Close();
        gone_ = true;
    }

    std::string mutexName_, caption_;
    Answer answer_;
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable ready_;
    bool up_ = false;
    std::atomic<bool> gone_{false};
    DWORD threadId_ = 0;
    HWND window_ = nullptr;
    std::vector<Told> told_;
};

}  // namespace update::testing
