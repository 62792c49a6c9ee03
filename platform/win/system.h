// Internal state shared by the parts of the window system: window records,
// thread queues, focus, key state and clock, all guarded by one lock.
// Not for use outside platform/win.
#pragma once

// <condition_variable> brings the clocks; <chrono> itself does not compile
// with the Shift-JIS execution character set.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/imm.h"
#include "platform/win/trace.h"
#include "platform/win/types.h"

namespace plat::win_internal {

using Ms = std::uint64_t;  // platform clock, milliseconds

struct Window {
    HWND handle = nullptr;
    std::string className;
    std::string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT_PTR id = 0;
    HWND parent = nullptr;  // children only
    HWND owner = nullptr;   // top-level windows only
    RECT rect;
    // The menu bar's band above the client area (0: no menu bar); the client
    // area and every client coordinate start below it.
    int menuBand = 0;
    // The caption's band above the menu bar's (top-level popups with a
    // caption: dialogs and message boxes draw their title there).
    int captionBand = 0;
    WindowProc proc;
    LONG_PTR userData = 0;
    DWORD thread = 0;
    std::vector<HWND> children;  // in creation order
    bool dying = false;
    // The area waiting for WM_PAINT, in client coordinates.
    bool invalid = false;
    bool erase = false;
    RECT update;
    bool paintUnanswered = false;  // WM_PAINT handed over, BeginPaint not yet called
};

// A message sent to another thread (or a call run on it), waiting there.
struct SentItem {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::function<void()> call;  // set instead of a message for RunOnThread
    LRESULT result = 0;
    bool started = false;  // the target has taken it from its queue
    bool done = false;
    DWORD sender = 0;
};

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    Ms elapse = 0;
    Ms due = 0;
};

struct InputKey {
    UINT message = 0;
    BYTE vk = 0;
    LPARAM keyData = 0;
    Ms time = 0;
};

struct Hook {
    HHOOK handle = nullptr;
    HookProc proc;
};

enum class WaitKind { None, Message, Sleep, Reply };

struct ThreadState {
    DWORD id = 0;
    std::deque<MSG> posted;
    std::deque<InputKey> input;
    std::deque<std::shared_ptr<SentItem>> sent;
    bool quit = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    std::vector<Hook> hooks;  // newest first
    std::condition_variable cv;
    WaitKind wait = WaitKind::None;
    bool signalled = false;  // something arrived since the thread last looked
    Ms sleepUntil = 0;
    bool alive = true;
    // Called instead of blocking when the thread waits for messages (an
    // outside event source such as a screen front end pumps its events).
    std::function<void(DWORD)> waitHook;
};

struct Caret {
    HWND owner = nullptr;
    POINT pos;
    int width = 0;
    int height = 0;
    int hideCount = 1;
};

// The input method's state on a window that holds an input context.
struct InputContext {
    bool open = false;
    std::string composition;
    std::string attributes;
    int cursor = 0;
    std::string result;
    DWORD conversion = 0;
    DWORD sentence = 0;
    std::string guide;
    std::shared_ptr<plat::InputMethod> method;  // null: the desktop's input method
};

struct System {
    std::mutex mu;
    std::condition_variable changed;  // any thread started waiting or was signalled
    std::map<HWND, std::unique_ptr<Window>> windows;
    std::vector<HWND> topLevels;  // in creation order
    std::map<DWORD, std::shared_ptr<ThreadState>> threads;
    std::uintptr_t lastHandle = 0x10000;
    DWORD lastThreadId = 0x100;
    std::uintptr_t lastHook = 0;
    UINT_PTR lastThreadTimer = 0x7F00;
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND focusPending = nullptr;  // SetFocus is activating this window's top level
    DWORD foregroundThread = 0;
    bool testClock = false;
    Ms testNow = 0;
    BYTE keyState[256] = {};    // as key messages are taken off the queue
    BYTE asyncState[256] = {};  // as keys are pressed
    BYTE lastKeyDown = 0;       // the last key whose key-down was taken off a queue
    Caret caret;
    std::map<HWND, InputContext> inputContexts;  // the windows that take the input method
    int screenWidth = 1024;
    int screenHeight = 768;
    bool tracing = false;
    std::vector<Delivery> trace;
};

System& Sys();

// The calling thread's state, created on first use. Call with the lock held.
ThreadState& Current();
DWORD CurrentId();
std::shared_ptr<ThreadState> FindThread(DWORD id);

// Marks a thread as having something new to look at and wakes it.
void Signal(ThreadState& t);
void SignalAll();

Window* Find(HWND h);  // live window or null; lock held
bool IsDescendant(HWND ancestor, HWND h);
HWND RootOf(HWND h);

Ms NowLocked();

// Calls a window's procedure on the calling thread with the lock released,
// recording the delivery when tracing. `lk` is held on entry and on return.
LRESULT CallProc(std::unique_lock<std::mutex>& lk, HWND h, UINT msg, WPARAM w, LPARAM l,
                 DeliveryKind kind);

// Sends on the owning thread: direct when it is the caller's, else queued to
// the owner with the caller waiting for the answer. Lock held.
LRESULT SendLocked(std::unique_lock<std::mutex>& lk, HWND h, UINT msg, WPARAM w, LPARAM l);

// Runs every message other threads sent to this one. Lock held.
void HandleSentMessages(std::unique_lock<std::mutex>& lk, ThreadState& t);

// Runs `call` on the thread as a sent message would run; waits for it.
// How long a sender waits for its peer to take up what it sent (5 s); tests
// shorten it.
void SetReplyBound(std::chrono::milliseconds bound);

bool RunOnThreadLocked(std::unique_lock<std::mutex>& lk, DWORD threadId,
                       const std::function<void()>& call);

// Removes every trace of a window from queues, timers, focus and caret.
void ForgetWindow(HWND h);

// Adds `rect` (null: all) to the window's invalid area and wakes its thread.
void InvalidateLocked(Window* w, const RECT* rect, bool erase);
// The bands above the client area: the caption's and the menu bar's.
inline int BandOf(const Window& w) { return w.menuBand + w.captionBand; }
// Where the window's client area starts on the screen.
POINT ClientOriginLocked(HWND h);
// The same for the window and all its descendants.
void InvalidateTreeLocked(Window* w);
// The first visible window of the thread (parents before children, in
// creation order) with an invalid area that passes the filter; null if none.
HWND FindPaintTarget(const ThreadState& t, HWND filter);

// Gives the window a menu bar band of `height` above its client area (0:
// none); a change resizes the client area (WM_SIZE) and repaints it.
void SetMenuBand(HWND hwnd, int height);
// The window's menu bar band as its client area was last laid out.
int MenuBandOf(HWND hwnd);

// Updates the thread's key state for a key message taken off the queue.
void NoteKeyTaken(UINT message, BYTE vk, LPARAM keyData);

// The input method's part in a key taken off the queue for `target`: the
// Kanji key opens or closes it on a window with an input context and posts
// the notification; while an input method of the program is open there, it
// sees the key first. True when that method took the key (the window never
// gets it). Called with the lock held in `lk`, which it lets go while the
// method works.
bool NoteImeKey(std::unique_lock<std::mutex>& lk, ThreadState& t, HWND target, UINT message, BYTE vk,
                LPARAM keyData);

}  // namespace plat::win_internal
