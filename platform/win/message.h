// Per-thread message queues: posting, sending within and across threads,
// filtered retrieval with and without removal, dispatching, and timers.
//
// A thread's messages come in this order: messages sent from other threads
// (handled inside the retrieval call, never returned), posted messages in the
// order posted, keyboard input in the order typed, the quit request, timers.
#pragma once

#include <functional>

#include "platform/win/constants.h"
#include "platform/win/types.h"

// The id of the calling thread in the window system (never 0).
DWORD GetCurrentThreadId();

// Queues a message for the window's thread; null `hwnd` queues a thread
// message for the caller. Fails for a dead window, and for WM_COPYDATA, whose
// block would be gone before the receiver looked at it.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);

// Calls the window's procedure directly on the owning thread; from another
// thread it waits for the owner to take it in its next retrieval (handling
// messages sent to the caller meanwhile). A dead window, an owner thread that
// ends, or an owner that does not answer within a few seconds gives 0.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Looks for a message for `hwnd` (and its descendants; null: any window of the
// thread and thread messages; (HWND)-1: thread messages only) within
// [filterMin, filterMax] (0, 0: any). PM_REMOVE takes it off the queue; a key
// typed on the keyboard goes through the thread's keyboard hooks then.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT flags);

// Waits for a message and takes it; returns 0 for WM_QUIT, else 1.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);

// Waits until the thread has a message to look at.
BOOL WaitMessage();

// Posts WM_CHAR (WM_SYSCHAR) for a key-down (system key-down) of a key that
// gives a character on the Japanese keyboard with the current key state.
BOOL TranslateMessage(const MSG* msg);

// Hands the message to its window's procedure; thread messages go nowhere.
LRESULT DispatchMessage(const MSG* msg);

void PostQuitMessage(int exitCode);

// A timer of `hwnd` (its thread's) or, with null `hwnd`, of the calling thread,
// delivering WM_TIMER with the id every `elapse` ms of the platform clock. A
// due timer waits behind every other message and never piles up: however far
// the clock moved, one WM_TIMER is waiting at a time. Returns the id (a new
// one for a thread timer), 0 on failure.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

namespace plat {

constexpr DWORD kWaitForever = 0xFFFFFFFF;

// Makes every wait of the calling thread for messages (GetMessage,
// WaitMessage, and so every message loop, modal or not) call `hook` instead of
// blocking: a front end pumps its own events there and turns them into input.
// `hook` gets how long the thread may sleep before its next timer comes due
// (kWaitForever: no timer); it must return within a few milliseconds, since
// messages posted or sent from other threads are seen only when it returns.
// An empty hook restores blocking.
void SetMessageWaitHook(std::function<void(DWORD)> hook);

// Runs `call` on the given thread the way a sent message runs there, and
// waits for it. False when the thread is gone or did not take it in time.
bool RunOnThread(DWORD threadId, const std::function<void()>& call);

}  // namespace plat
