#include "platform/win/clock.h"

#include <atomic>
#include <thread>

#include "platform/win/system.h"

using namespace plat::win_internal;

namespace {

bool IdleLocked(DWORD id) {
    auto t = FindThread(id);
    if (!t || !t->alive) return true;
    switch (t->wait) {
    case WaitKind::Message:
        return !t->signalled;
    case WaitKind::Sleep:
        return NowLocked() < t->sleepUntil;
    default:
        return false;
    }
}

}  // namespace

namespace {

constexpr UINT kPeriodMin = 1;
constexpr UINT kPeriodMax = 1000000;
std::atomic<int> g_periodsRequested{0};

}  // namespace

UINT timeGetDevCaps(UINT* periodMin, UINT* periodMax) {
    if (!periodMin || !periodMax) return 1;
    *periodMin = kPeriodMin;
    *periodMax = kPeriodMax;
    return 0;
}

UINT timeBeginPeriod(UINT period) {
    if (period < kPeriodMin || period > kPeriodMax) return 1;
    ++g_periodsRequested;
    return 0;
}

UINT timeEndPeriod(UINT period) {
    if (period < kPeriodMin || period > kPeriodMax || g_periodsRequested.load() <= 0) return 1;
    --g_periodsRequested;
    return 0;
}

int plat::TimerPeriodsRequested() { return g_periodsRequested.load(); }

DWORD GetTickCount() { return static_cast<DWORD>(plat::ClockNow()); }

void Sleep(DWORD ms) {
    System& s = Sys();
    std::unique_lock<std::mutex> lk(s.mu);
    if (!s.testClock) {
        lk.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    if (ms == 0) return;
    ThreadState& t = Current();
    t.sleepUntil = NowLocked() + ms;
    t.wait = WaitKind::Sleep;
    s.changed.notify_all();
    t.cv.wait(lk, [&] { return !s.testClock || NowLocked() >= t.sleepUntil; });
    t.wait = WaitKind::None;
    s.changed.notify_all();
}

namespace plat {

std::uint64_t ClockNow() {
    std::lock_guard<std::mutex> lk(Sys().mu);
    return NowLocked();
}

void UseTestClock(std::uint64_t start) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Sys().testClock = true;
    Sys().testNow = start;
    SignalAll();
}

void UseRealClock() {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Sys().testClock = false;
    SignalAll();
}

bool IsTestClock() {
    std::lock_guard<std::mutex> lk(Sys().mu);
    return Sys().testClock;
}

void AdvanceClock(std::uint64_t ms) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    if (!Sys().testClock) return;
    Sys().testNow += ms;
    SignalAll();
}

void SetClock(std::uint64_t now) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    if (!Sys().testClock || now < Sys().testNow) return;
    Sys().testNow = now;
    SignalAll();
}

bool IsThreadIdle(DWORD threadId) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    return IdleLocked(threadId);
}

bool WaitThreadsIdle(const std::vector<DWORD>& threadIds, unsigned boundMs) {
    System& s = Sys();
    std::unique_lock<std::mutex> lk(s.mu);
    auto all = [&] {
        for (DWORD id : threadIds)
            if (!IdleLocked(id)) return false;
        return true;
    };
    return s.changed.wait_for(lk, std::chrono::milliseconds(boundMs), all);
}

std::uint64_t NextDeadline(const std::vector<DWORD>& threadIds) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Ms now = NowLocked();
    Ms best = 0;
    auto consider = [&](Ms at) {
        if (at > now && (best == 0 || at < best)) best = at;
    };
    for (DWORD id : threadIds) {
        auto t = FindThread(id);
        if (!t) continue;
        if (t->wait == WaitKind::Sleep) consider(t->sleepUntil);
        for (const Timer& tm : t->timers) consider(tm.due);
    }
    return best;
}

}  // namespace plat
