#include "platform/win/system.h"

#include <algorithm>

#include "platform/win/clock.h"
#include "platform/win/constants.h"

namespace plat::win_internal {

System& Sys() {
    // Never destroyed: threads may still end after static destruction began.
    static System* system = new System;
    return *system;
}

namespace {

void EndThread(DWORD id);

// Ends the thread's part in the window system when the thread itself ends.
struct ThreadHolder {
    DWORD id = 0;
    ~ThreadHolder() {
        if (id != 0) EndThread(id);
    }
};
thread_local ThreadHolder tHolder;

void EndThread(DWORD id) {
    System& s = Sys();
    std::lock_guard<std::mutex> lk(s.mu);
    auto it = s.threads.find(id);
    if (it == s.threads.end()) return;
    std::shared_ptr<ThreadState> t = it->second;
    // Its windows go with it, without messages: nobody is left to handle them.
    std::vector<HWND> mine;
    for (auto& [h, w] : s.windows)
        if (w->thread == id) mine.push_back(h);
    for (HWND h : mine) {
        ForgetWindow(h);
        s.windows.erase(h);
    }
    for (auto& item : t->sent) {
        item->done = true;
        if (auto sender = FindThread(item->sender)) Signal(*sender);
    }
    t->sent.clear();
    t->alive = false;
    s.threads.erase(it);
    if (s.foregroundThread == id) s.foregroundThread = 0;
    s.changed.notify_all();
}

}  // namespace

ThreadState& Current() {
    System& s = Sys();
    if (tHolder.id != 0) {
        auto it = s.threads.find(tHolder.id);
        if (it != s.threads.end()) return *it->second;
    }
    auto t = std::make_shared<ThreadState>();
    t->id = ++s.lastThreadId;
    tHolder.id = t->id;
    s.threads[t->id] = t;
    return *t;
}

DWORD CurrentId() { return Current().id; }

std::shared_ptr<ThreadState> FindThread(DWORD id) {
    System& s = Sys();
    auto it = s.threads.find(id);
    return it == s.threads.end() ? nullptr : it->second;
}

void Signal(ThreadState& t) {
    t.signalled = true;
    t.cv.notify_all();
    Sys().changed.notify_all();
}

void SignalAll() {
    for (auto& [id, t] : Sys().threads) Signal(*t);
}

Window* Find(HWND h) {
    System& s = Sys();
    auto it = s.windows.find(h);
    if (it == s.windows.end()) return nullptr;
    return it->second.get();
}

bool IsDescendant(HWND ancestor, HWND h) {
    Window* w = Find(h);
    while (w && w->parent) {
        if (w->parent == ancestor) return true;
        w = Find(w->parent);
    }
    return false;
}

HWND RootOf(HWND h) {
    Window* w = Find(h);
    while (w && w->parent) {
        Window* p = Find(w->parent);
        if (!p) break;
        w = p;
    }
    return w ? w->handle : nullptr;
}

Ms NowLocked() {
    System& s = Sys();
    if (s.testClock) return s.testNow;
    using namespace std::chrono;
    return static_cast<Ms>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

LRESULT CallProc(std::unique_lock<std::mutex>& lk, HWND h, UINT msg, WPARAM w, LPARAM l,
                 DeliveryKind kind) {
    Window* win = Find(h);
    if (!win) return 0;
    WindowProc proc = win->proc;  // a copy: the window may go while it runs
    System& s = Sys();
    if (s.tracing) s.trace.push_back(Delivery{h, msg, w, l, kind});
    if (!proc) return 0;
    lk.unlock();
    LRESULT r = proc(h, msg, w, l);
    lk.lock();
    return r;
}

namespace {

// Runs one message sent to this thread from another and answers the sender.
void RunSent(std::unique_lock<std::mutex>& lk, ThreadState& t) {
    std::shared_ptr<SentItem> item = t.sent.front();
    t.sent.pop_front();
    item->started = true;
    if (item->call) {
        lk.unlock();
        item->call();
        lk.lock();
    } else {
        Window* w = Find(item->hwnd);
        if (w && w->thread == t.id)
            item->result =
                CallProc(lk, item->hwnd, item->message, item->wParam, item->lParam,
                         DeliveryKind::Sent);
    }
    item->done = true;
    if (auto sender = FindThread(item->sender)) Signal(*sender);
}

// How long a thread waits for another to take up what it sent before giving
// up: long enough for any handler, short enough that a hung peer cannot hang
// us. An item given up is taken back from the peer's queue, so that it never
// runs after its sender went on (its arguments may point into the sender's
// frame); one the peer has already started is waited for to its end.
std::chrono::milliseconds g_replyBound{5000};

LRESULT WaitReply(std::unique_lock<std::mutex>& lk, const std::shared_ptr<SentItem>& item,
                  const std::shared_ptr<ThreadState>& target) {
    ThreadState& me = Current();
    auto deadline = std::chrono::steady_clock::now() + g_replyBound;
    while (!item->done) {
        if (!me.sent.empty()) {
            RunSent(lk, me);
            continue;
        }
        if (!target->alive) break;
        me.wait = WaitKind::Reply;
        me.signalled = false;
        bool woke = me.cv.wait_until(lk, deadline, [&] { return me.signalled; });
        me.wait = WaitKind::None;
        if (woke || item->done) continue;
        if (!item->started) {
            auto& q = target->sent;
            q.erase(std::remove(q.begin(), q.end(), item), q.end());
            break;
        }
        deadline = std::chrono::steady_clock::now() + std::chrono::hours(24);
    }
    return item->done ? item->result : 0;
}

}  // namespace

void SetReplyBound(std::chrono::milliseconds bound) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    g_replyBound = bound;
}

void HandleSentMessages(std::unique_lock<std::mutex>& lk, ThreadState& t) {
    while (!t.sent.empty()) RunSent(lk, t);
}

LRESULT SendLocked(std::unique_lock<std::mutex>& lk, HWND h, UINT msg, WPARAM w, LPARAM l) {
    Window* win = Find(h);
    if (!win) return 0;
    if (win->thread == CurrentId()) return CallProc(lk, h, msg, w, l, DeliveryKind::Sent);
    std::shared_ptr<ThreadState> target = FindThread(win->thread);
    if (!target || !target->alive) return 0;
    auto item = std::make_shared<SentItem>();
    item->hwnd = h;
    item->message = msg;
    item->wParam = w;
    item->lParam = l;
    item->sender = CurrentId();
    target->sent.push_back(item);
    Signal(*target);
    return WaitReply(lk, item, target);
}

bool RunOnThreadLocked(std::unique_lock<std::mutex>& lk, DWORD threadId,
                       const std::function<void()>& call) {
    if (threadId == CurrentId()) {
        lk.unlock();
        call();
        lk.lock();
        return true;
    }
    std::shared_ptr<ThreadState> target = FindThread(threadId);
    if (!target || !target->alive) return false;
    auto item = std::make_shared<SentItem>();
    item->call = call;
    item->sender = CurrentId();
    target->sent.push_back(item);
    Signal(*target);
    WaitReply(lk, item, target);
    return item->done;
}

void ForgetWindow(HWND h) {
    System& s = Sys();
    for (auto& [id, t] : s.threads) {
        auto& q = t->posted;
        q.erase(std::remove_if(q.begin(), q.end(), [h](const MSG& m) { return m.hwnd == h; }),
                q.end());
        auto& tm = t->timers;
        tm.erase(std::remove_if(tm.begin(), tm.end(), [h](const Timer& x) { return x.hwnd == h; }),
                 tm.end());
    }
    if (s.focus == h) s.focus = nullptr;
    if (s.active == h) s.active = nullptr;
    if (s.caret.owner == h) s.caret = Caret{};
    s.inputContexts.erase(h);
    s.topLevels.erase(std::remove(s.topLevels.begin(), s.topLevels.end(), h), s.topLevels.end());
}

}  // namespace plat::win_internal

namespace plat {

using namespace win_internal;

void StartMessageTrace() {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Sys().tracing = true;
    Sys().trace.clear();
}

void StopMessageTrace() {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Sys().tracing = false;
}

std::vector<Delivery> TakeMessageTrace() {
    std::lock_guard<std::mutex> lk(Sys().mu);
    std::vector<Delivery> out;
    out.swap(Sys().trace);
    return out;
}

void ResetWindowSystem() {
    System& s = Sys();
    std::lock_guard<std::mutex> lk(s.mu);
    s.windows.clear();
    s.topLevels.clear();
    for (auto& [id, t] : s.threads) {
        t->posted.clear();
        t->input.clear();
        t->timers.clear();
        t->hooks.clear();
        t->quit = false;
        t->quitCode = 0;
    }
    s.focus = nullptr;
    s.active = nullptr;
    s.foregroundThread = 0;
    s.testClock = false;
    s.testNow = 0;
    std::fill(std::begin(s.keyState), std::end(s.keyState), 0);
    std::fill(std::begin(s.asyncState), std::end(s.asyncState), 0);
    s.caret = Caret{};
    s.inputContexts.clear();
    s.screenWidth = 1024;
    s.screenHeight = 768;
    s.tracing = false;
    s.trace.clear();
}

}  // namespace plat
