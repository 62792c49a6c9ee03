// Page-and-line walks of the document buffer, the view-top line, and the
// tidying of lines after an insert or a foreign load.
//
// Page and line of a line: from the first line (page 1, line 1), the next line
// begins a new page when the current line ends its page (its text holds a page
// break) or has reached the lines per page; otherwise it is the next line.
#include <algorithm>
#include <cstring>

#include "editor/doc/buffer_lines.h"
#include "editor/doc/tenji_buffer.h"

bool CTenjiBuffer::PageEndsAfter(const LineNode* node, int line) const {
    return IsPageEndLine(node->flags) || line >= LinesPerPage();
}

int CTenjiBuffer::MoveToPageLine(int targetPage, int targetLine, int page, int line) {
    LineNode* start = m_Lines.GetCursor();
    while (page < targetPage || line < targetLine) {
        LineNode* current = m_Lines.GetCursor();
        if (!m_Lines.Next()) {
            PutCursorBack(start);
            return 0;
        }
        if (current->IsData() && PageEndsAfter(current, line)) {
            ++page;
            line = 1;
        } else {
            ++line;
        }
    }
    return 1;
}

int CTenjiBuffer::MoveBackToPageLine(int targetPage, int targetLine, int page, int line) {
    LineNode* start = m_Lines.GetCursor();
    // Before a line that ends its page early the lengths of earlier pages
    // cannot be told from here: count forward from the top instead.
    auto fromTop = [&]() {
        m_Lines.Top();
        if (MoveToPageLine(targetPage, targetLine, 1, 1)) return 1;
        PutCursorBack(start);
        return 0;
    };
    auto atFirstLine = [&]() {
        if (targetPage == 1 && (targetLine == 1 || MoveToPageLine(1, targetLine, 1, 1))) return 1;
        PutCursorBack(start);
        return 0;
    };
    auto backToLineOne = [&]() {
        while (line > 1) {
            if (!m_Lines.Prev()) return -1;
            if (IsPageEndLine(m_Lines.GetCursor()->flags)) return 0;
            --line;
        }
        return 1;
    };
    int step = backToLineOne();
    if (step < 0) return atFirstLine();
    if (step == 0) return fromTop();
    while (targetPage < page) {
        if (!m_Lines.Prev()) return atFirstLine();
        if (IsPageEndLine(m_Lines.GetCursor()->flags)) return fromTop();
        --page;
        line = LinesPerPage();
        step = backToLineOne();
        if (step < 0) return atFirstLine();
        if (step == 0) return fromTop();
    }
    if (targetLine <= 1 && targetPage == page) return 1;
    if (MoveToPageLine(targetPage, targetLine, page, 1)) return 1;
    PutCursorBack(start);
    return 0;
}

void CTenjiBuffer::SetViewTop() {
    LineNode* start = m_Lines.GetCursor();
    if (!start || !start->IsData()) return;
    int limit = std::min(m_nViewRows, std::max(m_nLine - 1, 0));
    int rows = 0;
    while (rows < limit && m_Lines.Prev()) ++rows;
    m_pViewTop = m_Lines.GetCursor();
    m_nCursorRow = rows;
    PutCursorBack(start);
}

bool CTenjiBuffer::GetPageLineOf(LineNode* node, int* page, int* line) {
    if (!node || !node->IsData() || !HasLines()) return false;
    int p = 1, l = 1;
    for (LineNode* n = m_Lines.LineStart()->next; n->IsData(); n = n->next) {
        if (n == node) {
            *page = p;
            *line = l;
            return true;
        }
        if (PageEndsAfter(n, l)) {
            ++p;
            l = 1;
        } else {
            ++l;
        }
    }
    return false;
}

int CTenjiBuffer::LineInPageOf(LineNode* node) {
    int count = 1;
    for (LineNode* n = node->prev; n->IsData() && !IsPageEndLine(n->flags); n = n->prev) ++count;
    return (count - 1) % LinesPerPage() + 1;
}

// ---- After an insert ---------------------------------------------------------

void CTenjiBuffer::FinishInsert(LineNode* before, bool rewrap) {
    LineNode* last = m_Lines.GetCursor();
    auto inserted = [&](const LineNode* n) { return n && n->IsData() && n != before; };
    if (inserted(last) && ::ScanLineEnd(RecordOf(last)) == 0) {
        m_Lines.Delete();
        last = m_Lines.GetCursor();
        if (inserted(last) && IsPageEndLine(last->flags)) {
            TenjiLine line;
            m_Lines.Read(&line);
            if (LineLength(line) == 0) {
                m_Lines.Delete();
                last = m_Lines.GetCursor();
            } else {
                // The page break goes, the text stays: it ends its paragraph.
                line.text[FindInText(line, kPageEnd)] = kLineEnd;
                SyncPageEnd(line);
                m_Lines.Write(&line);
            }
        }
    }
    if (rewrap && inserted(last)) {
        // The line the insert followed belongs to the walk too: it may run
        // on into an inserted heading.
        for (LineNode* n = before->IsData() ? before : before->next; n->IsData(); n = n->next) {
            EndParagraphBeforeAligned(n, before, &last);
            if (n == last) break;
        }
        RewrapLines(before, last);
    }
    m_Lines.SetCursor(before);
    m_nAfterInsert = 1;
    Reflow();
    m_nAfterInsert = 0;
    if (!m_Lines.GetCursor()->IsData()) m_Lines.Top();
    ReadCursorLine();
}

// A continued line followed by an aligned line (centred or right-aligned
// heading) ends its paragraph, so that rewrapping does not pull the heading
// into it. An empty line between them is dropped.
void CTenjiBuffer::EndParagraphBeforeAligned(LineNode* n, LineNode* before, LineNode** last) {
    const TenjiLine& line = RecordOf(n);
    WORD scan = ::ScanLineEnd(line);
    if ((scan & 0xFF) == 0 || (scan >> 8)) return;
    LineNode* next = n->next;
    if (next->IsData() && ::ScanLineEnd(RecordOf(next)) == 0 && n != *last && next != before) {
        if (next == *last) *last = n;
        m_Lines.SetCursor(next);
        m_Lines.Delete();
        next = n->next;
    }
    if (next->IsData() && IsPageNumberLine(next->flags)) next = next->next;
    if (!next->IsData()) return;
    int align = next->flags & kAlignMask;
    if (align == 0 || align == 4) return;
    int length = scan & 0xFF;
    if (length >= static_cast<int>(kLineTextSize)) return;  // no room for an end mark
    TenjiLine changed = line;
    changed.flags &= static_cast<BYTE>(~kAlignMask);
    changed.text[length] = kLineEnd;
    SyncPageEnd(changed);
    m_Lines.SetCursor(n);
    m_Lines.Write(&changed);
}

// ---- After a foreign load ----------------------------------------------------

void CTenjiBuffer::TrimLoadedEnd() {
    if (!HasLines()) return;
    m_Lines.Bottom();
    LineNode* last = m_Lines.GetCursor();
    LineNode* prev = last->prev;
    bool lastEmpty = LineLength(RecordOf(last)) == 0;
    if (lastEmpty && IsPageNumberLine(last->flags) && prev->IsData()) {
        m_Lines.Delete();
    } else if (lastEmpty && IsOrdinaryLine(last->flags) && prev->IsData() &&
               IsPageNumberLine(prev->flags) && prev->prev->IsData()) {
        m_Lines.Delete();
        m_Lines.Delete();
    }
    m_Lines.Bottom();
    TenjiLine line;
    if (!m_Lines.Read(&line)) return;
    WORD scan = ::ScanLineEnd(line);
    int used = scan & 0xFF;
    if (used > 0 && (line.text[used - 1] == kLineEnd || line.text[used - 1] == kPageEnd)) {
        line.text[used - 1] = 0;
        SyncPageEnd(line);
        m_Lines.Write(&line);
    }
}

void CTenjiBuffer::InitForeignHeader() {
    m_Format.formatTag = kNativeFormatTag;
    std::memset(m_Format.remarks, 0, sizeof m_Format.remarks);
    if (m_nDoubleSided == 2)
        m_Format.printSides = 0xC0;
    else if (m_nDoubleSided == 1)
        m_Format.printSides = 0x80;
    LoadSaveTabFile(0);
}
