// Small steps the range commands share: what a move keeps of the text it
// takes out, and texts cut to a field's size at whole characters.
#pragma once

#include <algorithm>
#include <string>

#include "editor/doc/buffer_lines.h"
#include "editor/doc/layout_lines.h"
#include "editor/doc/range_state.h"
#include "editor/doc/tenji_buffer.h"
#include "platform/core/sjis.h"

namespace tav_range {

// The range as the internal clipboard file holds it: line records (fold
// lines left out, and page-number lines for a line range) or the cells of a
// text range up to and with its end cell.
inline std::string KeepRange(CTenjiBuffer& b, const TenjiRange& range, int unit) {
    std::string out;
    if (!range.startBefore || !range.endNode || !b.HasLines()) return out;
    LineNode* node = range.startBefore->next;
    if (!node->IsData()) return out;
    if (unit == kRangeLines || unit == kRangePages) {
        for (;; node = node->next) {
            const bool skip = IsFoldLine(node->flags) || (unit == kRangeLines && IsPageNumberLine(node->flags));
            if (!skip) out.append(reinterpret_cast<const char*>(node->record), kLineSize);
            if (node == range.endNode || !node->next->IsData()) break;
        }
        return out;
    }
    int cell = range.startCell;
    while (IsPageNumberKind(node->flags) && node != range.endNode && node->next->IsData()) {
        node = node->next;
        cell = 0;
    }
    for (;;) {
        const TenjiLine& line = RecordOf(node);
        const int used = UsedBytes(line);
        const bool last = node == range.endNode;
        for (int i = std::max(cell, 0); i < used; ++i) {
            out += static_cast<char>(line.text[i]);
            if (last && i >= range.endCell) break;
        }
        if (last || !node->next->IsData()) break;
        node = node->next;
        while (IsPageNumberKind(node->flags) && node != range.endNode && node->next->IsData()) node = node->next;
        cell = 0;
    }
    return out;
}

// At most `limit` bytes of a Shift-JIS text, never ending in the first half
// of a two-byte character.
inline std::string CutAtWholeChar(const std::string& text, std::size_t limit) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t width = plat::IsSjisLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1;
        if (at + width > limit || at + width > text.size()) break;
        at += width;
    }
    return text.substr(0, at);
}

}  // namespace tav_range
