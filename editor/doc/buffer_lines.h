// Direct read access to the line records of line-store nodes, for walks that
// test lines without moving the store's cursor.
#pragma once

#include "editor/doc/line_list.h"
#include "editor/doc/tenji_line.h"

// The record of a data node. The store allocates every record as a whole
// slot, so the cast is sound; sentinels have no record and must not be passed.
inline const TenjiLine& RecordOf(const LineNode* node) {
    return *reinterpret_cast<const TenjiLine*>(node->record);
}

// Position of the first byte `mark` in the line's text, -1 when none.
inline int FindInText(const TenjiLine& line, BYTE mark) {
    for (int i = 0; i < static_cast<int>(kLineTextSize) && line.text[i]; ++i)
        if (line.text[i] == mark) return i;
    return -1;
}
