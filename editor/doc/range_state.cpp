// The process-wide range state and the marking of a range on a document.
#include "editor/doc/range_state.h"

#include <algorithm>
#include <string>

#include "editor/doc/buffer_lines.h"
#include "editor/doc/tenji_buffer.h"

namespace {

TenjiRangeState g_rangeState;

constexpr int kBlockSize = 4096;
// Together with the block size this caps a range at 614,400 bytes.
constexpr int kMaxBlocks = 150;

}  // namespace

TenjiRangeState& RangeState() { return g_rangeState; }

void ResetRangeState() { g_rangeState = TenjiRangeState{}; }

// Opens a range at the cursor and leaves its end unset until SetRangeEnd. The start is held as the
// line before it, so it stays usable when the start line itself is deleted; users reach the start
// through startBefore->next.
void CTenjiBuffer::SetRange(int operation, int active, int unit, int kind) {
    TenjiRangeState& s = RangeState();
    s.operation = operation;
    s.active = active;
    s.unit = unit;
    s.kind = kind;
    LineNode* cursor = m_Lines.GetCursor();
    s.range = TenjiRange{};
    s.range.startBefore = cursor ? cursor->prev : nullptr;
    s.range.startPage = m_nPage;
    s.range.startLine = m_nLine;
    s.range.startCell = m_nCell;
    s.range.endNode = nullptr;
    s.range.endPage = s.range.endLine = s.range.endCell = 0;
    s.viewTopAnchor = m_pViewTop ? m_pViewTop->prev : nullptr;
    s.viewNode = nullptr;
    s.viewNodeLineEndKept = false;
}

void CTenjiBuffer::ClearRange() { ResetRangeState(); }

// Closes the range at the cursor and puts its ends in document order, then widens it to whole
// pages or lines if the unit asks for that. It acts only while an end is awaited and leaves active
// as it is.
void CTenjiBuffer::SetRangeEnd() {
    TenjiRangeState& s = RangeState();
    if (s.active != 1 || !HasLines()) return;
    TenjiRange& r = s.range;
    LineNode* cursor = m_Lines.GetCursor();
    if (!cursor->IsData() || !r.startBefore) return;
    r.endNode = cursor;
    r.endPage = m_nPage;
    r.endLine = m_nLine;
    r.endCell = m_nCell;
    bool before = r.endPage < r.startPage || (r.endPage == r.startPage && r.endLine < r.startLine);
    if (before) {
        LineNode* oldStart = r.startBefore->next;
        int page = r.startPage, line = r.startLine, cell = r.startCell;
        r.startBefore = cursor->prev;
        r.startPage = m_nPage;
        r.startLine = m_nLine;
        r.startCell = m_nCell;
        r.endNode = oldStart;
        r.endPage = page;
        r.endLine = line;
        r.endCell = cell;
        s.viewTopAnchor = m_pViewTop ? m_pViewTop->prev : nullptr;
    } else if (r.endPage == r.startPage && r.endLine == r.startLine && r.startCell > r.endCell) {
        std::swap(r.startCell, r.endCell);
    }
    auto cellBeforeEnd = [](const LineNode* node) { return LineLength(RecordOf(node)); };
    if (s.unit == kRangePages) {
        bool anchorPassed = false;
        LineNode* first = r.startBefore->next;
        for (int i = 1; i < r.startLine && first->prev->IsData(); ++i) {
            // The anchor is about to fall inside the range, where it could be deleted with it; it
            // is moved to the line before the range below.
            if (first->prev == s.viewTopAnchor) anchorPassed = true;
            first = first->prev;
        }
        r.startBefore = first->prev;
        r.startLine = 1;
        r.startCell = 0;
        LineNode* last = r.endNode;
        int line = r.endLine;
        // The page runs on to its full number of lines, a page break or the document's last line,
        // whichever comes first.
        while (line < LinesPerPage() && !IsPageEndLine(last->flags) && last->next->IsData()) {
            if (last == s.viewTopAnchor) anchorPassed = true;
            last = last->next;
            ++line;
        }
        r.endNode = last;
        r.endLine = line;
        r.endCell = cellBeforeEnd(last);
        if (anchorPassed) s.viewTopAnchor = r.startBefore;
    } else if (s.unit == kRangeLines) {
        r.startCell = 0;
        r.endCell = cellBeforeEnd(r.endNode);
    }
}

// Gives the number of 4096-byte blocks the range needs, counting each line's indent as bytes. 0
// means an incomplete or empty range and -1 one that is too large.
int CTenjiBuffer::GetRangeBlockCount(const TenjiRange& range) {
    if (!range.startBefore || !range.endNode) return 0;
    long long bytes = 0;
    for (LineNode* n = range.startBefore->next; n->IsData(); n = n->next) {
        const TenjiLine& line = RecordOf(n);
        bytes += (::ScanLineEnd(line) & 0xFF) + LineIndent(line);
        if (n == range.endNode) break;
    }
    if (bytes == 0) return 0;
    // Rounds up: 4096 bytes take one block and 4097 take two.
    long long blocks = (bytes + kBlockSize - 1) / kBlockSize;
    return blocks > kMaxBlocks ? -1 : static_cast<int>(blocks);
}

// Converts the text of a range in place: type 0 kana and letters to braille
// cells, 1 cells to kana, 2 cells to English letters. A line holding anything
// but cells and blanks is left alone by types 1 and 2.
void CTenjiBuffer::ExchangeRange(int type, const TenjiRange& range, bool byCells) {
    if (!range.startBefore || !range.endNode || !HasLines() || !m_pConverter || type < 0 || type > 2) return;
    LineNode* first = range.startBefore->next;
    if (!first->IsData()) return;
    // Opens the converter's cell conversion for the whole range; the matching end call follows the
    // loop, so nothing between them may return early.
    if (type != 0) m_pConverter->BeginCellToKana(type == 2);
    for (LineNode* node = first; node->IsData(); node = node->next) {
        bool isFirst = node == first;
        bool isLast = node == range.endNode;
        TenjiLine line = RecordOf(node);
        // With byCells set, the first line is cut at the start cell and the last at the end cell,
        // while lines between are converted whole. Without it the cells are ignored.
        int from = isFirst && byCells ? std::max(range.startCell, 0) : 0;
        int to = from;
        int limit = static_cast<int>(kLineTextSize);
        // endCell is part of the range, hence the 1.
        if (isLast && byCells) limit = std::min(limit, range.endCell + 1);
        bool cellsOnly = true;
        while (to < limit) {
            BYTE b = line.text[to];
            if (b == 0 || b == kLineEnd || b == kPageEnd) break;
            if (b != kBlankCell && !IsCellCode(b)) cellsOnly = false;
            ++to;
        }
        int count = to - from;
        std::string converted;
        bool ok = false;
        if (count > 0 && type == 0) {
            ok = KanaToCells(std::string_view(reinterpret_cast<const char*>(line.text + from), count), &converted);
        } else if (count > 0 && cellsOnly) {
            converted = CellsToKana(line.text + from, count);
            ok = true;
        }
        // A line that could not be converted, or had nothing to convert, is not written back.
        if (ok) {
            PlaceConverted(line, from, count, std::move(converted));
            SyncPageEnd(line);
            m_Lines.SetCursor(node);
            m_Lines.Write(&line);
        }
        if (isLast) break;
    }
    if (type != 0) m_pConverter->EndCellToKana();
    m_Lines.SetCursor(first);
    // The loop edited copies of the records, so the working line is read again to pick up the
    // changes.
    ReadCursorLine();
    m_nModified = 1;
}
