// Deleting the characters or the whole lines of a range, with the joining and
// refilling of the lines around it.
#include <algorithm>
#include <cstring>

#include "editor/doc/buffer_lines.h"
#include "editor/doc/layout_lines.h"
#include "editor/doc/range_state.h"
#include "editor/doc/tenji_buffer.h"

namespace {

constexpr int kTextSize = static_cast<int>(kLineTextSize);

// Closes the gap and puts a zero at the end of the text. Returns the byte taken out, or 0 for a
// column outside the text, so callers can tell whether a page end went.
BYTE RemoveByte(TenjiLine& line, int column) {
    if (column < 0 || column >= kTextSize) return 0;
    BYTE removed = line.text[column];
    std::memmove(line.text + column, line.text + column + 1, kTextSize - column - 1);
    line.text[kTextSize - 1] = 0;
    return removed;
}

// True when `last` is `first` or follows it.
bool InOrder(const LineNode* first, const LineNode* last) {
    // DeleteRange walks upward from the end line until it meets the start line; this test ensures
    // that it will meet it.
    for (const LineNode* n = first; n->IsData(); n = n->next)
        if (n == last) return true;
    return false;
}

}  // namespace

// Deletes a line, but never the last one the document has.
bool CTenjiBuffer::DeleteLineKeepingOne(LineNode* node) {
    m_Lines.SetCursor(node);
    // The only line is emptied rather than deleted, so its node stays valid and the result is
    // false. After true the node is gone.
    if (!node->prev->IsData() && !node->next->IsData()) {
        TenjiLine empty{};
        m_Lines.Write(&empty);
        return false;
    }
    m_Lines.Delete();
    return true;
}

// Removes the text from the end line upward, then joins the start line with what is left below.
// Returns the range with its start refreshed if lines were removed; null can also mean that only
// text within lines went.
TenjiRange* CTenjiBuffer::DeleteRange(TenjiRange* range) {
    if (!range || !range->startBefore || !range->endNode || !HasLines()) return nullptr;
    LineNode* startLine = range->startBefore->next;
    LineNode* endLine = range->endNode;
    if (!startLine->IsData() || !endLine->IsData() || !InOrder(startLine, endLine)) return nullptr;

    bool removed = false;
    bool pageEndMoved = false;  // a page break went or moved: the pages change too
    bool pageLineKept = false;
    int removedBytes = 0;
    BYTE joinByte = 0;
    LineNode* node = endLine;
    m_Lines.SetCursor(node);
    ReadCursorLine();
    // The end cell may lie past the text, so it is cut to the last used byte. An empty line gives
    // -1 and the removal loops do nothing.
    int column = std::min(range->endCell, UsedBytes(m_Line) - 1);
    for (;;) {
        if (node == startLine) {
            int first = std::max(range->startCell, 0);
            // Removing from right to left keeps the columns still to be removed in place. The byte
            // at the start cell comes last and on its own, because its value decides below whether
            // lines are joined.
            for (int c = column; c > first; --c, ++removedBytes) pageEndMoved |= RemoveByte(m_Line, c) == kPageEnd;
            if (first <= column && first < UsedBytes(m_Line)) {
                joinByte = RemoveByte(m_Line, first);
                pageEndMoved |= joinByte == kPageEnd;
                ++removedBytes;
            }
            break;
        }
        for (int c = column; c >= 0; --c, ++removedBytes) pageEndMoved |= RemoveByte(m_Line, c) == kPageEnd;
        LineNode* previous = node->prev;
        m_Lines.SetCursor(node);
        // The end line survives if text remains behind the range; lines emptied on the way up are
        // deleted.
        if (node == endLine && UsedBytes(m_Line) > 0) {
            StoreCursorLine();
        } else {
            m_Lines.Delete();
            removed = true;
        }
        // A page-number or fold line met between text lines goes as well, except that with
        // m_nKeepPageLine set the first one met, the nearest to the range end, stays.
        if (previous != startLine && IsPageNumberKind(previous->flags)) {
            LineNode* before = previous->prev;
            if (m_nKeepPageLine && !pageLineKept) {
                pageLineKept = true;
            } else {
                m_Lines.SetCursor(previous);
                m_Lines.Delete();
                removed = true;
            }
            previous = before;
        }
        node = previous;
        m_Lines.SetCursor(node);
        ReadCursorLine();
        column = UsedBytes(m_Line) - 1;
    }

    // Join the start line with what follows it.
    m_Lines.SetCursor(startLine);
    // No join is needed if the start line still has its end mark. With word wrap off, a join also
    // needs the deleted byte at the start cell to have been an end mark; with it on, the line is
    // refilled even after a plain character.
    bool done = HasEndMark(m_Line) || (!m_nWordWrap && !IsEndMark(joinByte));
    if (done) {
        if (UsedBytes(m_Line) == 0)
            removed |= DeleteLineKeepingOne(startLine);
        else
            StoreCursorLine();
    } else {
        StoreCursorLine();
        removed |= RefillLine(startLine, joinByte, removedBytes > 1, &pageEndMoved);
    }

    // startLine may have been deleted by now, so the cursor is found again from the line before
    // the range.
    LineNode* cursor = range->startBefore->next;
    if (!cursor->IsData()) cursor = m_Lines.LineEnd()->prev;
    m_Lines.SetCursor(cursor);
    ReadCursorLine();
    // If neither lines nor page ends changed, the page layout still holds and no reflow is needed.
    if (!removed && !pageEndMoved) return nullptr;
    if (cursor->next->IsData() && !m_nKeepPageLine) {
        const TenjiRangeState& state = RangeState();
        Reflow(state.active ? state.range.startLine : m_nLine);
    }
    if (!removed) return nullptr;
    range->startBefore = m_Lines.GetCursor()->prev;
    return range;
}

// How many bytes of `next` fit after the working line: whole words with word
// wrap on, single bytes with it off, a word past the width only when the
// excess is a tolerated blank or end mark.
int CTenjiBuffer::TakeFromNext(const TenjiLine& next) const {
    const int used = UsedBytes(m_Line);
    const int available = UsedBytes(next);
    const int room = CellsPerLine() - LineIndent(m_Line) - used;
    TenjiLine trial = m_Line;
    int taken = 0;
    while (taken < available) {
        BYTE b = next.text[taken];
        int token = 1;
        // A blank or an end mark counts as a single byte, so it can be taken without the word
        // after it.
        if (m_nWordWrap && b != kBlankCell && !IsEndMark(b)) token = std::max(WordLength(next.text + taken), 1);
        int total = taken + token;
        if (used + total > kTextSize) break;
        // With 32 cells, no indent and 29 bytes used, a three-letter word fills the line to 32,
        // its blank at 33 is tolerated and the next word overflows, so 4 bytes are taken.
        if (total > room) {
            std::memcpy(trial.text + used, next.text, total);
            if (LineOverflows(trial, used + total, CellsPerLine())) break;
        }
        taken = total;
        if (IsEndMark(b)) break;
    }
    return taken;
}

// Pulls text up into the line, then does the same for the line it took from, until a line is full,
// a paragraph ends or nothing more fits. Returns true if lines were removed; moved page ends are
// reported through pageEndMoved.
bool CTenjiBuffer::RefillLine(LineNode* line, BYTE joinByte, bool rangeNotEmpty, bool* pageEndMoved) {
    bool removed = false;
    m_Lines.SetCursor(line);
    ReadCursorLine();
    // Every round moves at least one byte up or removes a line.
    for (int guard = 0; guard < 1 << 20; ++guard) {
        if (LineIndent(m_Line) + UsedBytes(m_Line) >= CellsPerLine()) break;
        // Page-number and fold lines between are passed over.
        LineNode* next = line->next;
        while (next->IsData() && IsPageNumberKind(next->flags)) next = next->next;
        if (!next->IsData()) break;
        TenjiLine following = RecordOf(next);
        int followingUsed = UsedBytes(following);
        // An empty last line has nothing to give. It goes together with any page-number or fold
        // lines before it, which would otherwise close the document.
        if (followingUsed == 0 && !next->next->IsData()) {
            while (line->next->IsData()) {
                m_Lines.SetCursor(line->next);
                m_Lines.Delete();
            }
            removed = true;
            break;
        }
        // Text never follows an end mark: the paragraph is complete.
        if (HasEndMark(m_Line)) break;
        // Two leading blanks open a new paragraph. It is pulled up only if the paragraph guard is
        // off and the deletion took an end mark or more than one byte.
        if (following.text[0] == kBlankCell && following.text[1] == kBlankCell) {
            if (m_nParagraphGuard) break;
            if (!IsEndMark(joinByte) && !rangeNotEmpty) break;
        }
        int taken = TakeFromNext(following);
        bool onlyBlanks = true;
        for (int i = 0; i < taken; ++i)
            if (following.text[i] != kBlankCell) onlyBlanks = false;
        if (taken == 0 || (onlyBlanks && !IsEndMark(joinByte) && rangeNotEmpty)) break;
        int used = UsedBytes(m_Line);
        std::memcpy(m_Line.text + used, following.text, static_cast<std::size_t>(std::max(taken, 0)));
        used += taken;
        for (int i = 0; i < taken; ++i) *pageEndMoved |= following.text[i] == kPageEnd;
        // An end mark right behind the taken text comes along even if the line is full, so that it
        // is not left alone on the next line.
        if (!HasEndMark(m_Line) && IsEndMark(following.text[taken]) && used < kTextSize) {
            *pageEndMoved |= following.text[taken] == kPageEnd;
            m_Line.text[used++] = following.text[taken];
            ++taken;
        }
        m_Lines.SetCursor(line);
        StoreCursorLine();
        std::memmove(following.text, following.text + taken, kTextSize - taken);
        std::memset(following.text + kTextSize - taken, 0, taken);
        SyncPageEnd(following);
        m_Lines.SetCursor(next);
        if (UsedBytes(following) > 0) {
            m_Lines.Write(&following);
            // A remainder with an end mark closes its paragraph, so the lines below are not
            // affected. Otherwise it has room now and becomes the next line to fill.
            if (HasEndMark(following)) break;
            line = next;
            m_Line = following;
            continue;
        }
        // An emptied line is removed and the same line tries the one after it. The last line is
        // written back empty instead, for the next round to judge.
        if (next->next->IsData()) {
            m_Lines.Delete();
            removed = true;
        } else {
            m_Lines.Write(&following);
        }
        m_Lines.SetCursor(line);
    }
    return removed;
}

// Removes whole lines whatever the range's cells say. With m_nKeepPageLine set, the last
// page-number or fold line in the range is kept.
void CTenjiBuffer::DeleteRangeLines(const TenjiRange& range) {
    if (!range.startBefore || !range.endNode || !HasLines()) return;
    LineNode* first = range.startBefore->next;
    LineNode* last = range.endNode;
    if (!first->IsData() || !InOrder(first, last)) return;
    LineNode* keep = nullptr;
    if (m_nKeepPageLine) {
        for (LineNode* n = last;; n = n->prev) {
            if (IsPageNumberKind(n->flags)) {
                keep = n;
                break;
            }
            if (n == first) break;
        }
    }
    // Noted before anything is deleted, as the loop's stopping point; each line's successor is
    // likewise read before the line goes.
    LineNode* after = last->next;
    for (LineNode* n = first; n != after;) {
        LineNode* following = n->next;
        if (n != keep) DeleteLineKeepingOne(n);
        n = following;
    }
    LineNode* cursor = range.startBefore->next;
    m_Lines.SetCursor(cursor->IsData() ? cursor : m_Lines.LineEnd()->prev);
    ReadCursorLine();
}

// Takes the range out according to its unit and returns the line that now begins in its place, or
// null if none was added. Unless the range is text or the whole document, the cursor is expected
// at the range end.
LineNode* CTenjiBuffer::RemoveRange(TenjiRange& range, int unit) {
    if (!range.startBefore || !range.endNode || !HasLines()) return nullptr;
    LineNode* added = nullptr;
    if (unit == kRangeText) {
        const int savedKeep = m_nKeepPageLine;
        // The flag keeps DeleteRange from reflowing by itself; the layout is restored once, at the
        // end of this method.
        m_nKeepPageLine = 1;
        DeleteRange(&range);
        m_nKeepPageLine = savedKeep;
    } else if (range.startBefore == m_Lines.LineStart() && !range.endNode->next->IsData()) {
        m_Lines.DeleteAll();
        m_Lines.Top();
        if (PageLinesOn()) {
            TenjiLine pageLine = PageLineFor(1);
            if (m_Lines.Append(&pageLine)) added = m_Lines.LineStart()->next;
        }
        TenjiLine empty = EmptyEndedLine();
        m_Lines.Append(&empty);
        if (!added) added = m_Lines.LineStart()->next;
        m_pViewTop = added;
    } else {
        LineNode* cursor = m_Lines.GetCursor();
        if (!cursor->next->IsData()) {
            // The cursor (the range end) stays on a line of its own.
            TenjiLine empty = EmptyEndedLine();
            if (m_Lines.InsertAfter(&empty)) added = m_Lines.GetCursor();
            m_Lines.SetCursor(cursor);
        }
        // The view's top line may be one of the lines taken out.
        m_pViewTop = range.startBefore->IsData() ? range.startBefore : nullptr;
        TenjiRange taken = range;
        // Whole pages are not laid out again, so the line kept in place of
        // pages that ended the document keeps the first one's page-number
        // line: it begins a page.
        if (unit == kRangePages && added && PageLinesOn() && IsPageNumberLine(range.startBefore->next->flags)) {
            taken.startBefore = range.startBefore->next;
            added = taken.startBefore;  // what stands in the range's place begins there
        }
        const int savedKeep = m_nKeepPageLine;
        // Line ranges keep one page-number line for the reflow to place again. Page ranges are not
        // reflowed, so theirs go with the pages.
        m_nKeepPageLine = unit == kRangeLines ? 1 : 0;
        DeleteRangeLines(taken);
        m_nKeepPageLine = savedKeep;
        if (!m_pViewTop) m_pViewTop = m_Lines.LineStart()->next;
    }
    if (unit == kRangeText || unit == kRangeLines) ReflowFromRangeStart(range);
    return added;
}

void CTenjiBuffer::ReflowFromRangeStart(const TenjiRange& range) {
    // If the range reached the document's end, no line follows its start any more and the last
    // remaining line is used.
    LineNode* start = range.startBefore->next->IsData() ? range.startBefore->next : m_Lines.LineEnd()->prev;
    m_Lines.SetCursor(start);
    ReadCursorLine();
    Reflow(range.startLine);
}
