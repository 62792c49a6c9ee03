#include <algorithm>

#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/system.h"

using namespace plat::win_internal;

namespace {

const HWND kThreadOnly = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));

bool Matches(HWND msgHwnd, UINT message, HWND filter, UINT lo, UINT hi) {
    if (filter == kThreadOnly) {
        if (msgHwnd) return false;
    } else if (filter) {
        if (msgHwnd != filter && !IsDescendant(filter, msgHwnd)) return false;
    }
    if (lo == 0 && hi == 0) return true;
    return message >= lo && message <= hi;
}

// Where a typed key goes on the thread that takes it.
HWND InputTarget(const ThreadState& t) {
    System& s = Sys();
    Window* f = Find(s.focus);
    if (f && f->thread == t.id) return f->handle;
    Window* a = Find(s.active);
    if (a && a->thread == t.id) return a->handle;
    return nullptr;
}

// Passes a typed key through the thread's hooks; true when one swallowed it.
bool RunHooks(std::unique_lock<std::mutex>& lk, ThreadState& t, const InputKey& key) {
    if (t.hooks.empty()) return false;
    HookProc first = t.hooks.front().proc;
    lk.unlock();
    LRESULT r = first(HC_ACTION, key.vk, key.keyData);
    lk.lock();
    return r != 0;
}

// One look at the thread's queues in delivery order.
bool Retrieve(std::unique_lock<std::mutex>& lk, ThreadState& t, MSG* out, HWND filter, UINT lo,
              UINT hi, bool remove) {
    for (;;) {
        HandleSentMessages(lk, t);
        for (auto it = t.posted.begin(); it != t.posted.end(); ++it) {
            if (!Matches(it->hwnd, it->message, filter, lo, hi)) continue;
            *out = *it;
            if (remove) t.posted.erase(it);
            return true;
        }
        bool swallowed = false;
        HWND target = InputTarget(t);
        for (auto it = t.input.begin(); it != t.input.end(); ++it) {
            if (!Matches(target, it->message, filter, lo, hi)) continue;
            MSG m;
            m.hwnd = target;
            m.message = it->message;
            m.wParam = it->vk;
            m.lParam = it->keyData;
            m.time = static_cast<DWORD>(it->time);
            if (!remove) {
                *out = m;
                return true;
            }
            InputKey key = *it;
            t.input.erase(it);
            NoteKeyTaken(key.message, key.vk, key.keyData);
            if (RunHooks(lk, t, key)) {
                swallowed = true;  // look again: the hook may have posted
                break;
            }
            if (NoteImeKey(lk, t, target, key.message, key.vk, key.keyData)) {
                swallowed = true;  // the input method's messages come first
                break;
            }
            *out = m;
            return true;
        }
        if (swallowed) continue;
        if (t.quit && Matches(nullptr, WM_QUIT, nullptr, lo, hi)) {
            *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(t.quitCode), 0,
                       static_cast<DWORD>(NowLocked())};
            if (remove) t.quit = false;
            return true;
        }
        if (Matches(nullptr, WM_PAINT, nullptr, lo, hi)) {
            if (HWND h = FindPaintTarget(t, filter)) {
                *out = MSG{h, WM_PAINT, 0, 0, static_cast<DWORD>(NowLocked())};
                return true;
            }
        }
        Ms now = NowLocked();
        for (Timer& tm : t.timers) {
            if (tm.due > now || !Matches(tm.hwnd, WM_TIMER, filter, lo, hi)) continue;
            *out = MSG{tm.hwnd, WM_TIMER, tm.id, 0, static_cast<DWORD>(now)};
            if (remove) {
                while (tm.due <= now) tm.due += tm.elapse;
            }
            return true;
        }
        return false;
    }
}

// The next time a timer comes due. Timers already due are left out: had one
// been wanted, the look at the queue would have taken it.
Ms NextTimer(const ThreadState& t) {
    Ms now = NowLocked();
    Ms best = 0;
    for (const Timer& tm : t.timers)
        if (tm.due > now && (best == 0 || tm.due < best)) best = tm.due;
    return best;
}

// Blocks until something new arrives for the thread (or, on the real clock,
// until its next timer comes due).
void WaitForMessages(std::unique_lock<std::mutex>& lk, ThreadState& t) {
    System& s = Sys();
    if (t.waitHook) {
        // The hook waits for its own events, at most until the next timer.
        std::function<void(DWORD)> hook = t.waitHook;
        Ms due = NextTimer(t);
        Ms now = NowLocked();
        DWORD timeout = due == 0 ? plat::kWaitForever : static_cast<DWORD>(due > now ? due - now : 0);
        lk.unlock();
        hook(timeout);
        lk.lock();
        return;
    }
    t.wait = WaitKind::Message;
    s.changed.notify_all();
    Ms due = s.testClock ? 0 : NextTimer(t);
    if (due == 0) {
        t.cv.wait(lk, [&] { return t.signalled; });
    } else {
        auto at = std::chrono::steady_clock::time_point(std::chrono::milliseconds(due));
        t.cv.wait_until(lk, at, [&] { return t.signalled; });
    }
    t.wait = WaitKind::None;
}

BOOL PostTo(ThreadState& t, HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (t.posted.size() >= kPostedMessageLimit) return FALSE;
    t.posted.push_back(MSG{hwnd, msg, w, l, static_cast<DWORD>(NowLocked())});
    Signal(t);
    return TRUE;
}

}  // namespace

DWORD GetCurrentThreadId() {
    std::lock_guard<std::mutex> lk(Sys().mu);
    return CurrentId();
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COPYDATA) return FALSE;
    std::lock_guard<std::mutex> lk(Sys().mu);
    if (!hwnd) return PostTo(Current(), nullptr, msg, wParam, lParam);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    auto t = FindThread(w->thread);
    if (!t) return FALSE;
    return PostTo(*t, hwnd, msg, wParam, lParam);
}

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COPYDATA) return FALSE;
    std::lock_guard<std::mutex> lk(Sys().mu);
    auto t = FindThread(threadId);
    if (!t) return FALSE;
    return PostTo(*t, nullptr, msg, wParam, lParam);
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    std::unique_lock<std::mutex> lk(Sys().mu);
    return SendLocked(lk, hwnd, msg, wParam, lParam);
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT flags) {
    std::unique_lock<std::mutex> lk(Sys().mu);
    ThreadState& t = Current();
    return Retrieve(lk, t, msg, hwnd, filterMin, filterMax, (flags & PM_REMOVE) != 0);
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    std::unique_lock<std::mutex> lk(Sys().mu);
    ThreadState& t = Current();
    for (;;) {
        t.signalled = false;
        if (Retrieve(lk, t, msg, hwnd, filterMin, filterMax, true))
            return msg->message != WM_QUIT;
        if (!t.signalled) WaitForMessages(lk, t);
    }
}

BOOL WaitMessage() {
    std::unique_lock<std::mutex> lk(Sys().mu);
    ThreadState& t = Current();
    for (;;) {
        t.signalled = false;
        MSG m;
        if (Retrieve(lk, t, &m, nullptr, 0, 0, false)) return TRUE;
        if (!t.signalled) WaitForMessages(lk, t);
    }
}

BOOL TranslateMessage(const MSG* msg) {
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
    BYTE state[256];
    {
        std::lock_guard<std::mutex> lk(Sys().mu);
        std::copy(std::begin(Sys().keyState), std::end(Sys().keyState), state);
    }
    int ch = plat::KeyChar(static_cast<BYTE>(msg->wParam), state);
    if (ch == 0) return FALSE;
    UINT charMsg = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    return PostMessage(msg->hwnd, charMsg, static_cast<WPARAM>(ch), msg->lParam);
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg->hwnd) return 0;
    std::unique_lock<std::mutex> lk(Sys().mu);
    Window* w = Find(msg->hwnd);
    if (!w || w->thread != CurrentId()) return 0;
    if (msg->message != WM_PAINT)
        return CallProc(lk, msg->hwnd, msg->message, msg->wParam, msg->lParam,
                        plat::DeliveryKind::Dispatched);
    w->paintUnanswered = true;
    LRESULT r = CallProc(lk, msg->hwnd, WM_PAINT, msg->wParam, msg->lParam,
                         plat::DeliveryKind::Dispatched);
    // A procedure that did not paint would get WM_PAINT again for ever.
    w = Find(msg->hwnd);
    if (w && w->paintUnanswered) {
        w->paintUnanswered = false;
        w->invalid = false;
        w->erase = false;
        w->update = RECT{};
    }
    return r;
}

void PostQuitMessage(int exitCode) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    ThreadState& t = Current();
    t.quit = true;
    t.quitCode = exitCode;
    Signal(t);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    System& s = Sys();
    std::shared_ptr<ThreadState> t;
    if (hwnd) {
        Window* w = Find(hwnd);
        if (!w) return 0;
        t = FindThread(w->thread);
    } else {
        t = FindThread(CurrentId());
    }
    if (!t) return 0;
    // Shorter periods than this are not kept apart by any real timer either.
    constexpr UINT kMinimum = 10;
    Ms period = std::max(elapse, kMinimum);
    auto same = [&](const Timer& x) { return x.hwnd == hwnd && x.id == id; };
    auto it = std::find_if(t->timers.begin(), t->timers.end(), same);
    if (!hwnd && (id == 0 || it == t->timers.end())) {
        id = ++s.lastThreadTimer;
        it = t->timers.end();
    }
    if (it == t->timers.end()) {
        t->timers.push_back(Timer{hwnd, id, period, 0});
        it = t->timers.end() - 1;
    }
    it->elapse = period;
    it->due = NowLocked() + period;
    Signal(*t);
    return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    std::shared_ptr<ThreadState> t;
    if (hwnd) {
        Window* w = Find(hwnd);
        if (!w) return FALSE;
        t = FindThread(w->thread);
    } else {
        t = FindThread(CurrentId());
    }
    if (!t) return FALSE;
    auto& tm = t->timers;
    auto it = std::find_if(tm.begin(), tm.end(),
                           [&](const Timer& x) { return x.hwnd == hwnd && x.id == id; });
    if (it == tm.end()) return FALSE;
    tm.erase(it);
    return TRUE;
}

namespace plat {

void SetMessageWaitHook(std::function<void(DWORD)> hook) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Current().waitHook = std::move(hook);
}

bool RunOnThread(DWORD threadId, const std::function<void()>& call) {
    std::unique_lock<std::mutex> lk(Sys().mu);
    return RunOnThreadLocked(lk, threadId, call);
}

}  // namespace plat
