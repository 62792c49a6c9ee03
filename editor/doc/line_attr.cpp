// Marks, headings, alignment and indents of lines, and the search for marked
// and heading lines.
#include <algorithm>
#include <cstring>

#include "editor/doc/buffer_lines.h"
#include "editor/doc/tenji_buffer.h"

int CTenjiBuffer::SetMark(int mode) {
    // A negative mode is a query. It returns the bit itself, so a set mark reads as the value of
    // kMarkBit, whereas SetHeading's query gives 1.
    if (mode < 0) return m_Line.attr & kMarkBit;
    if (mode > 1) return -1;
    m_Line.attr = static_cast<BYTE>(mode ? (m_Line.attr | kMarkBit) : (m_Line.attr & ~kMarkBit));
    StoreCursorLine();
    m_nModified = 1;
    return mode;
}

int CTenjiBuffer::SetHeading(int mode) {
    if (mode < 0) return (m_Line.flags & kHeadingBit) ? 1 : 0;
    if (mode > 1) return -1;
    m_Line.flags =
        static_cast<BYTE>(mode ? (m_Line.flags | kHeadingBit) : (m_Line.flags & ~kHeadingBit));
    StoreCursorLine();
    m_nModified = 1;
    return mode;
}

int CTenjiBuffer::SetLineFormat(int code) {
    if (code < 0) {
        int stored = m_Line.flags & kAlignMask;
        if (stored != kAlignNormal && stored != kAlignLeftStored) return stored;
        // SetLineAlign clears the alignment bits for left alignment, so the flags can't tell it
        // from a normal line. The text decides: left alignment has stripped the leading blanks, so
        // a first cell that is blank means normal.
        return m_Line.text[0] == kBlankCell ? kAlignNormal : kAlignLeftStored;
    }
    if (code > kAlignLeftStored) return -1;
    SetLineAlign(code);
    StoreCursorLine();
    m_nModified = 1;
    return code;
}

// Changes m_Line, its length and the cursor cell, but does not store the line; SetLineFormat does
// that afterwards. Old leading blanks are removed before new ones are worked out, so aligning a
// line again does not add to its padding.
void CTenjiBuffer::SetLineAlign(int code) {
    m_Line.flags = static_cast<BYTE>((m_Line.flags & ~kAlignMask) | (code & kAlignMask));
    if (code == kAlignNormal) return;
    BYTE* text = m_Line.text;
    const int size = static_cast<int>(kLineTextSize);
    int blanks = 0;
    while (blanks < size && text[blanks] == kBlankCell) ++blanks;
    std::memmove(text, text + blanks, size - blanks);
    std::memset(text + size - blanks, 0, blanks);

    WORD scan = ::ScanLineEnd(m_Line);
    int used = scan & 0xFF;
    bool hasEnd = (scan >> 8) != 0;
    int indent = LineIndent(m_Line);
    int pad = 0;
    if (code == kAlignRight) {
        // used counts the end mark, which needs no cell of its own, so one is added back. With 32
        // cells, no indent and 10 characters plus an end mark, the pad is 32 - 11 + 1 = 22 and the
        // text ends in the last cell.
        pad = CellsPerLine() - used - indent + (hasEnd ? 1 : 0);
    } else if (code == kAlignCentre) {
        // With 32 cells, no indent and 10 bytes used, this gives 11, which the next step lowers to
        // 10.
        pad = (CellsPerLine() - used - indent) / 2;
        if (pad % 2) --pad;  // centring uses an even number of blanks
    }
    // Text too long for the line gives a negative pad, which becomes 0; the upper limit keeps the
    // shifted text inside the record.
    pad = std::clamp(pad, 0, size - used);
    if (pad > 0) {
        std::memmove(text + pad, text, used);
        std::memset(text, kBlankCell, pad);
    }
    if (code == kAlignLeft || code == kAlignLeftStored)
        m_Line.flags = static_cast<BYTE>(m_Line.flags & ~kAlignMask);
    m_nLineLen = LineLength(m_Line);
    // Keeps the cursor on the same character: with 4 blanks removed and 10 put in, cell 6 becomes
    // 12. The clamp catches a cursor that stood in the removed blanks.
    m_nCell = std::clamp(m_nCell + pad - blanks, 0, m_nLineLen);
}

// Clears marks (kind 0) or headings (kind 1) in the whole document by walking the list cursor
// through it. The cursor is put back and m_Line read again at the end, because the cursor's own
// line may be among those changed.
bool CTenjiBuffer::ClearMarks(int kind) {
    if ((kind != 0 && kind != 1) || !HasLines()) return false;
    LineNode* start = m_Lines.GetCursor();
    bool changed = false;
    for (int ok = m_Lines.Top(); ok; ok = m_Lines.Next()) {
        LineNode* node = m_Lines.GetCursor();
        bool set = kind == 0 ? (RecordOf(node).attr & kMarkBit) : (node->flags & kHeadingBit);
        if (!set) continue;
        TenjiLine line;
        m_Lines.Read(&line);
        if (kind == 0)
            line.attr &= static_cast<BYTE>(~kMarkBit);
        else
            line.flags &= static_cast<BYTE>(~kHeadingBit);
        SyncPageEnd(line);
        m_Lines.Write(&line);
        changed = true;
    }
    PutCursorBack(start);
    ReadCursorLine();
    if (changed) m_nModified = 1;
    return changed;
}

namespace {

bool MarkMatches(CTenjiBuffer& buffer, int kind, const LineNode* node) {
    if (kind == 0) return RecordOf(node).attr & kMarkBit;
    if (kind != 1) return false;
    if (node->flags & kHeadingBit) return true;
    // IsContentsHeading is given the buffer and not the node, so the list cursor must already
    // stand on node when this is called.
    TenjiLayoutEngine* layout = buffer.LayoutEngine();
    return layout && layout->IsContentsHeading(buffer);
}

}  // namespace

// A match with an out keeps the cursor on the matching line; otherwise the
// cursor goes back to where the search began.
bool CTenjiBuffer::EndMarkSearch(bool found, LineNode* start, int page, int line, PageLinePos* out) {
    // Without an out the search is a mere test: the result is returned but the cursor goes back
    // even after a match.
    if (found && out) {
        *out = {page, line};
        m_nPage = page;
        m_nLine = line;
        ReadCursorLine();
        return true;
    }
    PutCursorBack(start);
    ReadCursorLine();
    return found;
}

// page and line must be the cursor line's position on entry. The search begins with the line after
// it, and both counters are moved before each test, so on a match they belong to the matching
// line.
bool CTenjiBuffer::FindNextMark(int kind, int page, int line, PageLinePos* out) {
    LineNode* start = m_Lines.GetCursor();
    if (!start || !start->IsData()) return false;
    bool found = false;
    while (!found) {
        LineNode* current = m_Lines.GetCursor();
        if (!m_Lines.Next()) break;
        if (PageEndsAfter(current, line)) {
            ++page;
            line = 1;
        } else {
            ++line;
        }
        found = MarkMatches(*this, kind, m_Lines.GetCursor());
    }
    return EndMarkSearch(found, start, page, line, out);
}

bool CTenjiBuffer::FindPrevMark(int kind, int page, int line, PageLinePos* out) {
    LineNode* start = m_Lines.GetCursor();
    if (!start || !start->IsData()) return false;
    bool found = false;
    while (!found) {
        if (!m_Lines.Prev()) break;
        if (line > 1) {
            --line;
        } else {
            --page;
            LineNode* previous = m_Lines.GetCursor();
            // Stepping back over a page start needs the length of the page before. A page closed
            // early by a page-end line has its lines counted; otherwise it was full and its last
            // line is LinesPerPage().
            line = IsPageEndLine(previous->flags) ? LineInPageOf(previous) : LinesPerPage();
        }
        found = MarkMatches(*this, kind, m_Lines.GetCursor());
    }
    return EndMarkSearch(found, start, page, line, out);
}

// Sets the indent from the cursor line through the first line with an end mark, or to the end of
// the document if there is none, then rewraps that stretch. Page-number lines in between are
// passed over unchanged.
void CTenjiBuffer::SetIndent(int indent) {
    LineNode* cursor = m_Lines.GetCursor();
    if (!cursor || !cursor->IsData()) return;
    LineNode* beforeCursor = cursor->prev;
    LineNode* beforeTop = m_pViewTop && m_pViewTop->IsData() ? m_pViewTop->prev : nullptr;
    LineNode* lastChanged = cursor;
    for (int ok = 1; ok; ok = m_Lines.Next()) {
        LineNode* node = m_Lines.GetCursor();
        if ((node->flags & 0xF0) == kKindPageNumber) continue;
        TenjiLine line;
        m_Lines.Read(&line);
        SetLineIndent(line, indent);
        SyncPageEnd(line);
        m_Lines.Write(&line);
        lastChanged = node;
        if (::ScanLineEnd(line) >> 8) break;
    }
    RewrapLines(cursor, lastChanged);
    // Rewrapping may have replaced the lines: find them again from the lines
    // before them, which it does not touch.
    if (beforeTop) m_pViewTop = beforeTop->next;
    m_Lines.SetCursor(beforeCursor->next);
    // If no line follows beforeCursor after the rewrap, the end sentinel is found there, and the
    // cursor goes to the first line instead.
    if (!m_Lines.GetCursor()->IsData()) m_Lines.Top();
    ReadCursorLine();
    if (m_nCell > m_nLineLen) m_nCell = m_nLineLen;
    m_nModified = 1;
}
