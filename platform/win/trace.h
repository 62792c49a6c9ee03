// A record of every message a window procedure received, for tests that check
// what was delivered and in which order.
#pragma once

#include <vector>

#include "platform/win/types.h"

namespace plat {

enum class DeliveryKind {
    Dispatched,  // taken off a queue and dispatched
    Sent,        // sent, by the program or by the window system itself
};

struct Delivery {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DeliveryKind kind = DeliveryKind::Sent;
};

// Recording is off until started; starting clears what was recorded.
void StartMessageTrace();
void StopMessageTrace();
// Returns what was recorded since the last call (or the start) and forgets it.
std::vector<Delivery> TakeMessageTrace();

}  // namespace plat
