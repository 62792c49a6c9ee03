// Small tests on line records shared by the layout, range, clipboard and
// table-of-contents code.
#pragma once

#include "editor/doc/tenji_line.h"

inline bool IsEndMark(BYTE b) { return b == kLineEnd || b == kPageEnd; }
// Page-number kind in the wide sense: page-number lines and fold lines.
inline bool IsPageNumberKind(BYTE flags) { return (flags & kKindMask) == kKindPageNumber; }
// Text bytes before the first 0, end marks included.
inline int UsedBytes(const TenjiLine& line) { return ::ScanLineEnd(line) & 0xFF; }
inline bool HasEndMark(const TenjiLine& line) { return (::ScanLineEnd(line) >> 8) != 0; }
