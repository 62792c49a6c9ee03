// The platform clock: the time every timer, sleep and wait of the programs
// follows. It runs with real time, or stands still in tests until a test
// moves it, so that no test waits in real time.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/types.h"

DWORD GetTickCount();  // milliseconds, wrapping after 49.7 days
// Waits `ms` of platform time without handling messages.
void Sleep(DWORD ms);

// The multimedia timer's range of periods in milliseconds (0 on success).
// The platform clock keeps every timer to the millisecond already, so the
// range is 1 to 1,000,000 and a requested period only counts as requested.
UINT timeGetDevCaps(UINT* periodMin, UINT* periodMax);
UINT timeBeginPeriod(UINT period);  // 0 on success; a period outside the range fails
UINT timeEndPeriod(UINT period);    // 0 when that period had been requested

namespace plat {

// How many timer periods are requested and not yet released.
int TimerPeriodsRequested();

std::uint64_t ClockNow();

// The test clock starts at `start` and moves only by AdvanceClock.
void UseTestClock(std::uint64_t start = 1000000);
void UseRealClock();
bool IsTestClock();
// Moves the test clock forward and wakes every thread whose wait may be over.
void AdvanceClock(std::uint64_t ms);
void SetClock(std::uint64_t now);

// What a test driver needs to know about threads of the window system.
// A thread is idle when it waits for a message with nothing new to look at,
// sleeps, or has ended.
bool IsThreadIdle(DWORD threadId);
// Waits (in real time, at most `boundMs`) until all the threads are idle.
bool WaitThreadsIdle(const std::vector<DWORD>& threadIds, unsigned boundMs);
// The earliest platform time after now at which a timer or a sleep of one of
// the threads comes due; 0 when there is none.
std::uint64_t NextDeadline(const std::vector<DWORD>& threadIds);

// Forgets every window, queue, hook, timer, key state and the caret, and goes
// back to the real clock. Only for tests, with no other thread using windows.
void ResetWindowSystem();

}  // namespace plat
