// The keys of the Japanese 106-key keyboard: scan code (set 1) to virtual key,
// and the characters a key gives. Internal to platform/win.
#pragma once

#include "platform/win/types.h"

namespace plat::win_internal {

struct ScanKey {
    BYTE scan;
    bool extended;
    BYTE vk;        // the key as the message carries it
    BYTE side;      // left or right Shift, Ctrl, Alt; else 0
    BYTE numpadVk;  // with Num lock on, a keypad key gives this instead; else 0
};

const ScanKey* FindScan(WORD scan, bool extended);
const ScanKey* FindVirtualKey(BYTE vk);

}  // namespace plat::win_internal
