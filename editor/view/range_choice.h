// The small choice dialogs the range commands ask first (the unit of a copy
// or move, the kind of deletion, the unit of a conversion, from the cursor
// or a range, the contents method). A test puts its own answers in place.
#pragma once

#include <functional>

class CWnd;

enum class RangeDialog {
    kCopyUnit,      // 0 lines, 1 pages, 2 characters
    kDeleteUnit,    // 0-8 in the order of the deletion menu
    kExchangeUnit,  // 0 whole document, 1 pages, 2 lines
    kProcessRange,  // 0 from the cursor, 1 a range
    kTocMethod,     // 0 automatic analysis, 1 lines marked as headings
};

// The chosen index, or -1 when the dialog was cancelled.
using RangeChooser = std::function<int(RangeDialog dialog, const char* caption, const char* spoken)>;

// Replaces the dialogs (an empty function puts them back).
void SetRangeChooser(RangeChooser chooser);
int ChooseForRange(CWnd* parent, RangeDialog dialog, const char* caption, const char* spoken);
