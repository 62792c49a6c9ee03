// The layout rules of a document restored after an edit: the overflow test,
// rewrapping lines for the width, re-laying page-number lines, the reflow of
// pages (page-number lines, fold lines, numbering) and page counting.
#include <algorithm>
#include <cstring>
#include <vector>

#include "editor/doc/buffer_lines.h"
#include "editor/doc/layout_lines.h"
#include "editor/doc/range_state.h"
#include "editor/doc/tenji_buffer.h"

namespace {

constexpr int kTextSize = static_cast<int>(kLineTextSize);

// Each walk may visit every line a few times (a moved or inserted line is
// visited again); more than this can only come from a fault.
std::size_t WalkBound(const CLineList& lines) {
    std::size_t count = 0;
    for (LineNode* n = lines.LineStart()->next; n->IsData(); n = n->next) ++count;
    return 8 * count + 256;
}

// Runs a layout walk from the cursor line with the page and row the document
// gives it.
void AtCursorRow(CTenjiBuffer& b, int (CTenjiBuffer::*walk)(int)) {
    int page, row;
    b.CursorPageRow(&page, &row);
    int savedPage = b.m_nPage;
    b.m_nPage = page;
    (b.*walk)(row);
    b.m_nPage = savedPage;
}

// The layout engine the buffers use unless a test gives them another one.
class LayoutEngine : public TenjiLayoutEngine {
public:
    void Reflow(CTenjiBuffer& b) override { AtCursorRow(b, &CTenjiBuffer::Reflow); }
    void RewrapLines(CTenjiBuffer& b, LineNode* end, LineNode* start) override {
        b.RewrapLineRun(end, start);
    }
    void RebuildFoldLines(CTenjiBuffer& b) override { AtCursorRow(b, &CTenjiBuffer::RebuildFoldLines); }
    bool IsContentsHeading(CTenjiBuffer& b) override {
        LineNode* node = b.m_Lines.GetCursor();
        if (!node || !node->IsData()) return false;
        TenjiLine line = RecordOf(node);
        BYTE text[kLineTextSize + 1] = {};
        std::memcpy(text, line.text, kLineTextSize);
        return CTenjiBuffer::HeadingIndent(text) != 0 && b.StartsParagraph(nullptr);
    }
};

LayoutEngine g_layout;

}  // namespace

TenjiLayoutEngine* DefaultLayoutEngine() { return &g_layout; }

// ---- Overflow test -----------------------------------------------------------

bool CTenjiBuffer::IsLineOverflow(int n) const { return LineOverflows(m_Line, n, CellsPerLine()); }

bool LineOverflows(const TenjiLine& line, int n, int cells) {
    const BYTE* t = line.text;
    const int width = LineIndent(line) + n;
    if (width <= cells) return false;
    auto at = [&](int i) -> BYTE { return i >= 0 && i < kTextSize ? t[i] : 0; };
    if (width == cells + 1 && (at(n - 1) == kBlankCell || IsEndMark(at(n - 1)))) return false;
    if (width == cells + 2 && at(n - 2) == kBlankCell && IsEndMark(at(n - 1))) return false;
    if (width == cells + 3 && at(n - 3) == kBlankCell && at(n - 2) == kBlankCell && IsEndMark(at(n - 1)))
        return false;
    if (width == cells + 2 && at(n - 1) == kBlankCell && at(n - 2) == kBlankCell && at(n - 3) != kBlankCell)
        return false;
    return true;
}

int CTenjiBuffer::WordLength(const BYTE* text) {
    int n = 0;
    while (n < kTextSize && text[n] && text[n] != kBlankCell && !IsEndMark(text[n])) ++n;
    return n;
}

// ---- Rewrapping ------------------------------------------------------------------

namespace {

// Column at which an overflowing line is broken.
int BreakColumn(const TenjiLine& line, int cells, bool wordWrap, bool overflow) {
    const BYTE* t = line.text;
    int e = std::clamp(cells - LineIndent(line), 1, kTextSize - 1);
    if (wordWrap && overflow) {
        bool seen = false;
        for (int i = e; i >= 0; --i) {
            BYTE b = t[i];
            if (b != kBlankCell && b != 0 && !IsEndMark(b)) {
                seen = true;
            } else if (b == kBlankCell && seen) {
                if (i > 0) e = i;
                break;
            }
        }
    }
    if (e < kTextSize && t[e] == kBlankCell) {
        ++e;
        if (e < kTextSize && t[e] == kBlankCell) ++e;
    }
    if (e < kTextSize && IsEndMark(t[e])) ++e;
    return e;
}

}  // namespace

void CTenjiBuffer::RewrapLineRun(LineNode* end, LineNode* start) {
    if (!HasLines()) return;
    LineNode* node = start ? start : m_Lines.GetCursor();
    // Breaking and joining lines moves the page ends; the pages are put in
    // order once, from the first line the run reaches.
    int savedKeep = m_nKeepPageLine;
    bool changed = false;
    while (node && node->IsData()) {
        m_Lines.SetCursor(node);
        ReadCursorLine();
        LineNode* previous = node->prev;
        if (IsPageNumberKind(m_Line.flags)) {
            if (node == end) break;
            if (m_Line.flags & kFoldMarker) {
                m_Lines.Delete();
                changed = true;  // the fold lines come back at their rows
            } else {
                RelayPageNumberLine(1);
                StoreCursorLine();
            }
            node = previous;
            continue;
        }
        int align = m_Line.flags & kAlignMask;
        if (align >= 1 && align <= 3) {
            SetLineAlign(4);
            StoreCursorLine();
            SetLineAlign(align);
            StoreCursorLine();
        }
        m_nKeepPageLine = 1;
        changed |= RewrapOneLine(node);
        m_nKeepPageLine = savedKeep;
        if (node == end) break;
        node = previous;
    }
    if (changed) {
        LineNode* from = node && node->IsData() ? node : m_Lines.LineStart();
        m_Lines.SetCursor(from);
        // The run may reach past a page break: the walk must not stop there.
        int savedAfter = m_nAfterInsert;
        m_nAfterInsert = 1;
        AtCursorRow(*this, &CTenjiBuffer::Reflow);
        m_nAfterInsert = savedAfter;
    }
}

// Breaks the line in hand until it fits, or pulls text up into it when it
// continues on the next line. True when lines were added or removed.
bool CTenjiBuffer::RewrapOneLine(LineNode* node) {
    bool changed = false;
    LineNode* current = node;
    // Every break leaves a shorter line behind, so the breaks end; the bound
    // only guards against a fault.
    for (int guard = 0; guard < kTextSize + 2; ++guard) {
        m_Lines.SetCursor(current);
        ReadCursorLine();
        int n = UsedBytes(m_Line);
        if (!IsLineOverflow(n)) {
            if (n > 0 && n < kTextSize && !HasEndMark(m_Line)) {
                m_Line.text[n] = kLineEnd;
                StoreCursorLine();
                TenjiRange mark{current->prev, 0, 0, n, current, 0, 0, n};
                if (DeleteRange(&mark)) changed = true;
            }
            break;
        }
        int e = BreakColumn(m_Line, CellsPerLine(), m_nWordWrap != 0, true);
        if (n - e < 2) break;
        TenjiLine tail{};
        tail.flags = m_Line.flags;
        tail.attr = m_Line.attr;
        std::memcpy(tail.text, m_Line.text + e, n - e);
        TenjiLine whole = m_Line;
        std::memset(m_Line.text + e, 0, kTextSize - e);
        StoreCursorLine();
        if (!InsertAfterCursor(tail)) {
            // No room for another line: the text stays where it was.
            m_Line = whole;
            StoreCursorLine();
            break;
        }
        changed = true;
        current = m_Lines.GetCursor();
    }
    m_Lines.SetCursor(node);
    ReadCursorLine();
    return changed;
}

// ---- Page-number line for a new width ------------------------------------------

int CTenjiBuffer::RelayPageNumberLine(int clear) {
    const int cells = CellsPerLine();
    const int length = LineLength(m_Line);
    int sign = -1;
    for (int i = std::min(length, kTextSize) - 1; i >= 1; --i) {
        if (m_Line.text[i] == kNumberSign && (i + 1 >= kTextSize || m_Line.text[i + 1] != '0')) {
            sign = i;
            break;
        }
    }
    if (sign < 0) {
        if (clear) {
            std::memset(m_Line.text, 0, kTextSize);
            m_Line.text[0] = kLineEnd;
        }
        return 0;
    }
    BYTE tail[kLineTextSize];
    int tailLength = length - sign;
    std::memcpy(tail, m_Line.text + sign, tailLength);
    const int column = std::max(cells - 5, 0);
    int lastText = -1;
    for (int i = sign - 1; i >= 0; --i) {
        if (m_Line.text[i] != kBlankCell) {
            lastText = i;
            break;
        }
    }
    BYTE text[kLineTextSize] = {};
    // Text before the number stays, cut at the number's new column; on a line
    // too long for the width it stays only when it still fits beside the number.
    bool overflow = IsLineOverflow(::ScanLineEnd(m_Line) & 0xFF);
    int keep = std::min(sign, column);
    if (overflow && lastText + 1 > column) keep = 0;
    std::memcpy(text, m_Line.text, keep);
    for (int i = keep; i < column; ++i) text[i] = kBlankCell;
    int end = column;
    for (int i = 0; i < tailLength && end < kTextSize - 1; ++i) text[end++] = tail[i];
    text[end] = kLineEnd;
    std::memcpy(m_Line.text, text, kTextSize);
    return 0;
}

// ---- Reflow of pages and fold lines ---------------------------------------------

void CTenjiBuffer::CursorPageRow(int* page, int* row) {
    *page = 1;
    *row = 0;
    LineNode* cursor = m_Lines.GetCursor();
    if (cursor && cursor->IsData() && !GetPageLineOf(cursor, page, row)) {
        *page = 1;
        *row = 0;
    }
}

namespace {

int FirstFoldIndexAfter(const PageFormatBlock& format, int row) {
    int i = 0;
    while (i < 10 && format.foldRows[i] != 0 && format.foldRows[i] <= row) ++i;
    return i;
}

bool IsLoweredValue(int value) { return (value & 0x8000) && (value & 0x7FFF) > 32000; }

}  // namespace

bool CTenjiBuffer::FoldAllowedAfter(const LineNode* node, int page) const {
    if (!node->IsData()) return false;
    BYTE flags = node->flags;
    if ((flags >= 0x40 && flags <= 0x5F) || (flags >= 0x20 && flags <= 0x3F)) return false;
    return !((m_Format.printSides & 0x80) && page % 2 == 1);
}

// Walks from `node`, the line at `row` of page `page` (row 0: a page begins
// after it), to the end of the document: fold lines only at the fold rows,
// and with page-number lines on, one page-number line opening every page.
int CTenjiBuffer::LayoutWalk(LineNode* node, int row, int page, int running) {
    const bool pageLines = PageLinesOn();
    const int perPage = LinesPerPage();
    std::vector<TenjiLine> collected;
    std::size_t nextCollected = 0;
    bool numbering = m_nKeepPageLine && running != 0;
    int fold = FirstFoldIndexAfter(m_Format, row);
    auto foldAt = [&](int r) { return fold < 10 && m_Format.foldRows[fold] != 0 && m_Format.foldRows[fold] == r; };
    auto remove = [&](LineNode* n) {
        m_Lines.SetCursor(n);
        m_Lines.Delete();
    };
    const std::size_t bound = WalkBound(m_Lines);
    for (std::size_t steps = 0;; ++steps) {
        if (steps > bound) {
            ++m_nLayoutFaults;
            return 0;
        }
        LineNode* next = node->next;
        bool pageEnds = row <= 0 || (node->IsData() && (row >= perPage || IsPageEndLine(node->flags)));
        if (pageEnds) {
            if (!next->IsData()) break;
            if (pageLines) {
                if (IsPageNumberLine(next->flags)) {
                    if (node->IsData() && IsPageEndLine(node->flags) && !m_nAfterInsert) {
                        // The pages after a page break followed by its
                        // page-number line are already in order. Page-number
                        // and fold lines right after that one (never a fold
                        // line's place) are the surplus of pages a deletion
                        // emptied by pulling their text up across them.
                        for (LineNode* second = next->next; second->IsData() && IsPageNumberKind(second->flags);
                             second = next->next)
                            remove(second);
                        break;
                    }
                } else if (!PlacePageNumberLine(node, collected, nextCollected)) {
                    ++m_nLayoutFaults;
                    return 0;
                }
                next = node->next;
                if (numbering) {
                    m_Lines.SetCursor(next);
                    int value = GetPageNumber();
                    if (IsLoweredValue(running) && !IsLoweredValue(value)) {
                        numbering = false;
                    } else {
                        if (value & 0x7FFF) SetPageNumberText(running, 1);
                        ++running;
                    }
                }
                node = next;
                row = 1;
            } else {
                node = next;
                row = 1;
            }
            ++page;
            fold = FirstFoldIndexAfter(m_Format, row);
            continue;
        }
        if (!next->IsData()) break;
        if (IsFoldLine(next->flags)) {
            if (foldAt(row + 1) && FoldAllowedAfter(node, page) && next->next->IsData()) {
                ++fold;
                node = next;
                ++row;
            } else {
                remove(next);
            }
            continue;
        }
        if (pageLines && IsPageNumberLine(next->flags)) {
            collected.push_back(RecordOf(next));
            remove(next);
            continue;
        }
        if (foldAt(row + 1)) {
            ++fold;
            if (FoldAllowedAfter(node, page)) {
                m_Lines.SetCursor(node);
                if (InsertFoldLine(page)) {
                    node = node->next;
                    ++row;
                    continue;
                }
            }
        }
        node = next;
        ++row;
    }
    return 1;
}

// Puts a page-number line after `node`, which ends a page: one met inside a
// page, or (while page-number lines are kept) the next one of this stretch,
// or a new one.
bool CTenjiBuffer::PlacePageNumberLine(LineNode* node, std::vector<TenjiLine>& collected,
                                       std::size_t& nextCollected) {
    TenjiLine line;
    bool have = false;
    if (nextCollected < collected.size()) {
        line = collected[nextCollected++];
        have = true;
    } else if (m_nKeepPageLine) {
        for (LineNode* n = node->next; n->IsData(); n = n->next) {
            if (IsPageNumberLine(n->flags)) {
                line = RecordOf(n);
                m_Lines.SetCursor(n);
                m_Lines.Delete();
                have = true;
                break;
            }
            if (IsPageEndLine(n->flags)) break;
        }
    }
    m_Lines.SetCursor(node);
    if (have) return InsertAfterCursor(line) != 0;
    if (node->IsData()) {
        TenjiLine kept = m_Line;
        int ok = InsertPageNumberLine();
        m_Line = kept;
        return ok != 0;
    }
    TenjiLine kept = m_Line;
    MakePageLine(1);
    TenjiLine first = m_Line;
    m_Line = kept;
    return InsertAfterCursor(first) != 0;
}

namespace {

// The cursor goes back to the line after `before` (past a fold line) and the
// working line is put back unless that line changed under it.
void ReturnAfter(CTenjiBuffer& b, LineNode* before, const TenjiLine& saved) {
    CLineList& lines = b.m_Lines;
    LineNode* node = before && (before->IsData() || before == lines.LineStart()) ? before->next
                                                                                 : lines.LineStart()->next;
    if (node->IsData() && IsFoldLine(node->flags) && node->next->IsData()) node = node->next;
    if (!node->IsData()) node = lines.LineEnd()->prev;
    lines.SetCursor(node);
    if (node->IsData() && std::memcmp(node->record, &saved, kLineSize) == 0) {
        b.m_Line = saved;
        b.m_nLineLen = LineLength(saved);
    } else {
        b.ReadCursorLine();
    }
}

}  // namespace

int CTenjiBuffer::Reflow(int row) {
    if (!HasLines()) return 1;
    if (!PageLinesOn() || LinesPerPage() < 2) return RebuildFoldLines(row);
    TenjiLine saved = m_Line;
    LineNode* start = m_Lines.GetCursor();
    bool atTop = !start->IsData() || row <= 0;
    LineNode* before = start->IsData() ? start->prev : m_Lines.LineStart();
    const TenjiRangeState& range = RangeState();
    int page = range.active ? range.range.startPage : m_nPage;
    LineNode* node = start;
    if (!atTop && IsPageNumberKind(start->flags) && !(row == 1 && IsPageNumberLine(start->flags))) {
        // A page-number line left inside a page, or a fold line left where a
        // page begins (a line deletion keeps one), is judged like any other
        // line: the walk begins before it.
        node = start->prev;
        --row;
        if (!node->IsData()) {
            atTop = true;
        } else {
            if (row == 0) --page;
            m_Lines.SetCursor(node);
        }
    }
    int running = node->IsData() ? FindPageNumber() : 0;
    if (atTop) {
        node = m_Lines.LineStart();
        row = 0;
        page = 0;
    }
    if (running == 0 && range.active && range.unit == kRangePages && range.kind == 1 && atTop) {
        LineNode* first = m_Lines.LineStart()->next;
        if (IsPageNumberLine(first->flags)) {
            m_Lines.SetCursor(first);
            int value = GetPageNumber();
            int base = (value & 0x8000) + (IsLoweredValue(value) ? 32000 : 0);
            if ((value & 0x7FFF) - (base & 0x7FFF) > 1) SetPageNumberText(base + 1, 0);
            node = first;
            row = 1;
            page = 1;
        }
    }
    int ok = LayoutWalk(node, row, page, running);
    ReturnAfter(*this, before, saved);
    return ok;
}

int CTenjiBuffer::RebuildFoldLines(int row) {
    if (!HasLines() || m_Format.foldRows[0] == 0) return 1;
    TenjiLine saved = m_Line;
    LineNode* start = m_Lines.GetCursor();
    LineNode* before = start->IsData() ? start->prev : m_Lines.LineStart();
    int page = m_nPage;
    LineNode* node = start;
    if (!start->IsData() || row <= 0) {
        node = m_Lines.LineStart();
        row = 0;
        page = 0;
    } else if (IsFoldLine(start->flags)) {
        // The walk begins before a fold line, so that it is judged like any other.
        node = start->prev;
        --row;
        if (row <= 0 && !node->IsData()) page = 0;
    }
    int ok = LayoutWalk(node, row, page, 0);
    ReturnAfter(*this, before, saved);
    return ok;
}

// ---- Counting pages ------------------------------------------------------------

int CTenjiBuffer::CountPagesTo(LineNode* from, LineNode* to, int page, int row) {
    if (!from || !from->IsData()) return 0;
    LineNode* node = from;
    for (;;) {
        if (!node->next->IsData()) break;
        if (IsPageEndLine(node->flags) || row >= LinesPerPage()) {
            ++page;
            row = 0;
        }
        node = node->next;
        ++row;
        if (node == to) break;
    }
    if (page > 1 && row == 1 && !PageLinesOn() && LineLength(RecordOf(node)) == 0) --page;
    return page;
}
