// The table of contents: entries built from the heading lines of a range (or
// from paragraphs that begin with a heading indentation), laid out on pages of
// their own before the range.
#include <algorithm>
#include <cstring>
#include <string>

#include "editor/doc/buffer_lines.h"
#include "editor/doc/tenji_buffer.h"

namespace {

constexpr int kTextSize = static_cast<int>(kLineTextSize);

bool IsEndMark(BYTE b) { return b == kLineEnd || b == kPageEnd; }
bool HasEndMark(const TenjiLine& line) { return (::ScanLineEnd(line) >> 8) != 0; }

}  // namespace

int CTenjiBuffer::HeadingIndent(const BYTE* text) {
    if (text[0] != kBlankCell) return 0;
    int blanks = 0;
    while (blanks < kTextSize && text[blanks] == kBlankCell) ++blanks;
    int n = blanks + 1;
    if (n % 2 == 0 || n < 5 || n > 13) return 0;
    BYTE first = text[blanks];
    if (first == 0 || IsEndMark(first)) return 0;  // a blank line is no heading
    // A rule of three equal cells is no heading.
    if (blanks + 2 < kTextSize && text[blanks + 1] == first && text[blanks + 2] == first) return 0;
    return n;
}

bool CTenjiBuffer::StartsParagraph(const TenjiRange* range) {
    LineNode* cursor = m_Lines.GetCursor();
    if (!cursor || !cursor->IsData()) return false;
    LineNode* previous = cursor->prev;
    if (!previous->IsData()) return true;
    if ((previous->flags & kKindMask) == kKindPageNumber) {
        if (!previous->prev->IsData() || (range && previous == range->startBefore)) return true;
        previous = previous->prev;
    }
    return HasEndMark(RecordOf(previous));
}
