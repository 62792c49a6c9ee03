// The one range state of the process: the range the user is marking or has
// marked, with its operation, shared by every document and view.
#pragma once

#include "editor/doc/tenji_range.h"

// Range units.
enum TenjiRangeUnit {
    kRangeNone = 0,
    kRangeText = 1,
    kRangeLines = 2,
    kRangePages = 3,
    kRangeArea = 4,
};

struct TenjiRangeState {
    int active = 0;     // 0 none, 1 end awaited, 2 destination awaited
    int unit = kRangeNone;
    int kind = 0;       // given by the view; 3 marks the ruled-line operations
    int operation = 0;  // the view's operation number
    TenjiRange range;
    LineNode* viewTopAnchor = nullptr;  // line before the first line shown when the range was set
    LineNode* viewNode = nullptr;       // first line added while the range is marked
    bool viewNodeLineEndKept = false;   // the line before it had its line end already
};

TenjiRangeState& RangeState();
// Back to no range; the tests call it between cases.
void ResetRangeState();
