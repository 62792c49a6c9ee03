// The stretch of a document between a start and an end position that a range
// operation (copy, save, renumber, print, ...) works on.
#pragma once

#include "editor/doc/line_list.h"

struct TenjiRange {
    LineNode* startBefore = nullptr;  // line before the first line (the start sentinel at the top)
    int startPage = 1;
    int startLine = 1;
    int startCell = 0;
    LineNode* endNode = nullptr;      // the range's last line
    int endPage = 1;
    int endLine = 1;
    int endCell = 0;
};
