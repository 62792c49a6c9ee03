#include "platform/testkit/desk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace plat::testkit {

namespace {

// How long the desk lets a program work before calling it stuck. Only a
// program that never settles waits this long.
constexpr unsigned kIdleBoundMs = 10000;

}  // namespace

struct Desk::Program {
    std::thread thread;
    std::atomic<DWORD> id{0};
    std::mutex mu;
    std::condition_variable cv;
    bool started = false;
    bool finished = false;
    int exitCode = 0;
};

Desk::Desk() {
    plat::ResetWindowSystem();
    plat::UseTestClock();
    plat::StartMessageTrace();
    ClearRecorded();
}

Desk::~Desk() {
    Stop();
    plat::ResetWindowSystem();
}

void Desk::Start(std::function<int()> program) {
    if (program_) {
        ADD_FAILURE() << "the desk runs one program";
        return;
    }
    auto p = std::make_shared<Program>();
    program_ = p;
    p->thread = std::thread([p, program = std::move(program)] {
        {
            std::lock_guard<std::mutex> lk(p->mu);
            p->id = GetCurrentThreadId();
            p->started = true;
        }
        p->cv.notify_all();
        int code = program();
        {
            std::lock_guard<std::mutex> lk(p->mu);
            p->exitCode = code;
            p->finished = true;
        }
        p->cv.notify_all();
    });
    {
        std::unique_lock<std::mutex> lk(p->mu);
        p->cv.wait(lk, [&] { return p->started; });
    }
    RunUntilIdle();
}

bool Desk::Running() const {
    if (!program_) return false;
    std::lock_guard<std::mutex> lk(program_->mu);
    return !program_->finished;
}

int Desk::ExitCode() const {
    if (!program_) return 0;
    std::lock_guard<std::mutex> lk(program_->mu);
    return program_->exitCode;
}

DWORD Desk::UiThread() const { return program_ ? program_->id.load() : 0; }

void Desk::Watch(DWORD threadId) {
    if (std::find(watched_.begin(), watched_.end(), threadId) == watched_.end())
        watched_.push_back(threadId);
}

std::vector<DWORD> Desk::Threads() const {
    std::vector<DWORD> all = watched_;
    if (program_) all.push_back(program_->id);
    return all;
}

void Desk::OnUi(const std::function<void()>& work) {
    if (!Running()) {
        ADD_FAILURE() << "no program runs on the desk";
        return;
    }
    EXPECT_TRUE(plat::RunOnThread(UiThread(), work)) << "the program did not take the work";
    RunUntilIdle();
}

void Desk::Type(WORD scan, bool extended, bool up) {
    HWND fg = GetForegroundWindow();
    DWORD target = fg ? GetWindowThreadProcessId(fg, nullptr) : UiThread();
    plat::TypeKey(scan, extended, up, target);
}

void Desk::KeyDown(WORD scan, bool extended) {
    Type(scan, extended, false);
    RunUntilIdle();
}

void Desk::KeyUp(WORD scan, bool extended) {
    Type(scan, extended, true);
    RunUntilIdle();
}

void Desk::Press(WORD scan, bool extended) {
    Type(scan, extended, false);
    Type(scan, extended, true);
    RunUntilIdle();
}

void Desk::PressKey(BYTE vk, std::initializer_list<BYTE> modifiers) {
    auto scanOf = [](BYTE key, bool* ext) {
        WORD scan = VirtualKeyToScan(key, ext);
        EXPECT_NE(scan, 0) << "no key gives virtual key " << int(key);
        return scan;
    };
    for (BYTE m : modifiers) {
        bool ext = false;
        Type(scanOf(m, &ext), ext, false);
    }
    bool ext = false;
    WORD scan = scanOf(vk, &ext);
    Type(scan, ext, false);
    Type(scan, ext, true);
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) {
        bool mext = false;
        Type(scanOf(*it, &mext), mext, true);
    }
    RunUntilIdle();
}

void Desk::Chord(std::initializer_list<WORD> scans) {
    for (WORD s : scans) Type(s, false, false);
    for (WORD s : scans) Type(s, false, true);
    RunUntilIdle();
}

void Desk::RunUntilIdle() {
    EXPECT_TRUE(plat::WaitThreadsIdle(Threads(), kIdleBoundMs))
        << "the program did not settle: it is busy or waits for something that never comes";
}

void Desk::Advance(DWORD ms) {
    RunUntilIdle();
    std::uint64_t target = plat::ClockNow() + ms;
    for (;;) {
        std::uint64_t next = plat::NextDeadline(Threads());
        if (next == 0 || next > target) break;
        plat::SetClock(next);
        RunUntilIdle();
    }
    plat::SetClock(target);
    RunUntilIdle();
}

std::vector<Delivery> Desk::Delivered() {
    for (const Delivery& d : plat::TakeMessageTrace()) backlog_.push_back(d);
    std::vector<Delivery> out;
    out.swap(backlog_);
    return out;
}

std::vector<Delivery> Desk::Delivered(UINT message, HWND hwnd) {
    for (const Delivery& d : plat::TakeMessageTrace()) backlog_.push_back(d);
    std::vector<Delivery> out;
    auto wanted = [&](const Delivery& d) {
        return d.message == message && (hwnd == nullptr || d.hwnd == hwnd);
    };
    std::copy_if(backlog_.begin(), backlog_.end(), std::back_inserter(out), wanted);
    backlog_.erase(std::remove_if(backlog_.begin(), backlog_.end(), wanted), backlog_.end());
    return out;
}

std::vector<std::string> Desk::Recorded(const std::string& name) { return TakeRecorded(name); }

void Desk::Stop() {
    if (!program_) return;
    std::shared_ptr<Program> p = program_;
    // A program asleep on the test clock must wake to see the request.
    plat::UseRealClock();
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i) {
        PostThreadMessage(p->id, WM_QUIT, 0, 0);
        std::unique_lock<std::mutex> lk(p->mu);
        ended = p->cv.wait_for(lk, std::chrono::milliseconds(100), [&] { return p->finished; });
    }
    if (ended) {
        p->thread.join();
    } else {
        ADD_FAILURE() << "the program did not end on WM_QUIT";
        p->thread.detach();
    }
}

}  // namespace plat::testkit
