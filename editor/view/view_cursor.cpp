// Cursor movement: by cell, line, word, page, mark and heading, to the
// document's ends and to a display routing key. Every move keeps the
// buffer's cursor, the view-top line and the caret in step.
#include <algorithm>
#include <string>

#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/doc/range_state.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/view/tav_view.h"

namespace {

// Moves the cursor and decides which moves the menus offer. A move steps the cursor of m_Lines,
// reloads the working line m_Line with ReadCursorLine, and brings m_nPage, m_nLine, m_nCell,
// m_pViewTop and m_ptCaretPos into line with it; whatever reads m_Line for the new position has to
// come after the reload. Larger moves enclose the change in CurSw(0) and CurSw(1) and redraw when
// the view top has changed. While a ruled line is being drawn, moves may pass the end of the text
// and add lines, and RangeState remembers the first of them so that cancelling can remove them.
void Trace(const char* text) { theApp.WriteLog(text); }

bool IsPageNumberKind(const LineNode* node) { return (node->flags & kKindMask) == kKindPageNumber; }

}  // namespace

// ---- shared steps ------------------------------------------------------------

int CTavView::Rows() const {
    // Never less than 1, also while the caret has no height yet. The 2 is the top margin used in
    // the caret positions: a height of 402 with a caret of 20 gives 20 rows.
    if (m_ptCaretSize.y <= 0) return 1;
    return std::max((m_rctClient.Height() - 2) / m_ptCaretSize.y, 1);
}

int CTavView::JumpCount(int line) const {
    const int rows = Rows();
    return line < rows - 1 ? line - 1 : rows - 1;
}

bool CTavView::Drawing() {
    CTenjiBuffer* buf = Buffer();
    return buf && buf->IsDrawingRuledLine();
}

bool CTavView::HasNextLine() {
    CTenjiBuffer* buf = Buffer();
    LineNode* node = buf ? buf->m_Lines.GetCursor() : nullptr;
    // The neighbour must itself be a data node; one that is not marks the end of the document.
    return node && node->IsData() && node->next && node->next->IsData();
}

bool CTavView::HasPrevLine() {
    CTenjiBuffer* buf = Buffer();
    LineNode* node = buf ? buf->m_Lines.GetCursor() : nullptr;
    if (!node || !node->IsData()) return false;
    LineNode* prev = node->prev;
    // One page-number line directly above does not count.
    if (prev && prev->IsData() && IsPageNumberLine(prev->flags)) prev = prev->prev;
    return prev && prev->IsData();
}

bool CTavView::HasLineBefore() {
    CTenjiBuffer* buf = Buffer();
    LineNode* node = buf ? buf->m_Lines.GetCursor() : nullptr;
    // Unlike HasPrevLine this counts a page-number line, so Up can reach the number line above the
    // first text line while the word moves treat that line as the first.
    return node && node->IsData() && node->prev && node->prev->IsData();
}

void CTavView::PutBack(LineNode* node) {
    CTenjiBuffer* buf = Buffer();
    // Node and working line are put back together, so that m_Line describes the cursor's node
    // again. Page, line and cell are not touched, so a caller must not have changed them yet.
    buf->m_Lines.SetCursor(node);
    buf->ReadCursorLine();
}

void CTavView::RefuseMove(const char* reason) {
    Refuse();
    Trace(reason);
}

void CTavView::PlaceJump(LineNode* target, int page, int line) {
    CTenjiBuffer* buf = Buffer();
    // Climbs from the target to find the view top and stops early where the document begins. With
    // 3 steps and a caret height of 20 the caret lands at y = 62. The caret's x is left to the
    // caller, which follows up with OnCurHome or OnCurEnd.
    const int count = JumpCount(line);
    LineNode* top = target;
    int steps = 0;
    while (steps < count && top->prev && top->prev->IsData()) {
        top = top->prev;
        ++steps;
    }
    buf->m_pViewTop = top;
    buf->m_nPage = page;
    buf->m_nLine = line;
    buf->m_nCell = 0;
    m_ptCaretPos.y = steps * m_ptCaretSize.y + 2;
}

void CTavView::PageNumberSkip() {
    CTenjiBuffer* buf = Buffer();
    LineNode* node = buf->m_Lines.GetCursor();
    // Expects the cursor on a page's first line. The view top stays on the number line, so it
    // remains visible above the cursor; a number line with nothing after it keeps the cursor.
    if (buf->m_nLine != 1 || !IsPageNumberKind(node) || !HasNextLine()) return;
    buf->m_Lines.Next();
    ++buf->m_nLine;
    m_ptCaretPos.y += m_ptCaretSize.y;
    buf->ReadCursorLine();
}

void CTavView::CarryIndent(int e) {
    CTenjiBuffer* buf = Buffer();
    // m_nCell counts from the line's indent, so it is corrected to keep the cursor in the same
    // column. From indent 4 to indent 2, cell 3 becomes 5, column 7 both times. From indent 2 to
    // indent 6, cell 3 would be -1 and becomes 0. The new line must already be loaded, as its
    // indent is read from m_Line.
    const int f = LineIndent(buf->m_Line);
    int& col = buf->m_nCell;
    if (e == 0 && f > 0)
        col = std::max(col - f, 0);
    else if (e > 0 && f == 0)
        col += e;
    else if (e > f && f > 0)
        col += e - f;
    else if (e > 0 && e < f)
        col = std::max(col - (f - e), 0);
}

void CTavView::Clamp() {
    CTenjiBuffer* buf = Buffer();
    // While a ruled line is drawn the cursor may stand beyond the text, so its column is kept as
    // it is.
    if (!Drawing()) buf->m_nCell = std::min(buf->m_nCell, buf->GetLineLen());
}

// ---- within a line -----------------------------------------------------------

void CTavView::OnCurHome() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    buf->m_nCell = 0;
    m_ptCaretPos.x = CaretXOfCursor();
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
}

void CTavView::OnCurEnd() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    const int old = buf->m_nCell;
    const int length = buf->GetLineLen();
    buf->m_nCell = length;
    // A second End while drawing goes on from the end of the text to the last cell of the row:
    // with 32 cells and an indent of 2, that is cell 29.
    if (Drawing() && old >= length) buf->m_nCell = buf->CellsPerLine() - LineIndent(buf->m_Line) - 1;
    m_ptCaretPos.x = CaretXOfCursor();
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
}

int CTavView::OnCurRight() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return 0;
    const int indent = LineIndent(buf->m_Line);
    // While drawing the cursor may go on to the last column of the row; otherwise it stops right
    // after the text, where GetLineLen points.
    if ((Drawing() && buf->m_nCell + indent < buf->CellsPerLine() - 1) || buf->m_nCell < buf->GetLineLen()) {
        ++buf->m_nCell;
        m_ptCaretPos.x = CaretXOfCursor();
        MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
        return 1;
    }
    if (!HasNextLine()) {
        // With the cursor in cell 0 no line is added, so pressing Right again on an empty last
        // line does not pile up more empty lines.
        if (m_bAutoReadStep || buf->m_nCell == 0) {
            Trace("CTavView::OnCurRight() Error");
            return 0;
        }
        // At the end of the text of the last line the cursor goes on to a
        // new empty line, where typing continues.
        LineNode* last = buf->m_Lines.GetCursor();
        // A ruled line drawn on past the last line ends that line's
        // paragraph first; cancelling the drawing takes off only a line end
        // added here, with the lines added after it.
        const bool drawing = Drawing();
        bool endAdded = false;
        int used = 0;
        if (drawing) {
            buf->ReadCursorLine();
            // The low byte is where the text ends; a nonzero high byte means the line already has
            // its end mark. A mark is added only if a cell is left after it for the closing 0.
            const WORD end = buf->ScanLineEnd();
            used = end & 0xFF;
            endAdded = (end >> 8) == 0 && used < static_cast<int>(kLineTextSize) - 1;
            if (endAdded) {
                buf->m_Line.text[used] = kLineEnd;
                buf->StoreCursorLine();
            }
        }
        TenjiLine empty{};
        if (!buf->m_Lines.InsertAfter(&empty)) {
            PutBack(last);
            if (endAdded) {
                buf->m_Line.text[used] = 0;
                buf->StoreCursorLine();
            }
            Trace("CTavView::OnCurRight() Add Err");
            return 0;
        }
        if (drawing) {
            TenjiRangeState& range = RangeState();
            // Only the first added line is recorded; lines added later leave the record alone, so
            // a cancel starts from the right place.
            if (!range.viewNode) {
                range.viewNode = buf->m_Lines.GetCursor();
                range.viewNodeLineEndKept = !endAdded;
            }
        }
        // InsertAfter leaves the list on the new line. Going back first lets OnCurNext below make
        // the real move, with its page count, scrolling and redraw.
        PutBack(last);
        if (drawing) RedrawCursorLine();
    }
    if (!OnCurNext()) return 0;
    OnCurHome();
    return 1;
}

int CTavView::OnCurLeft() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return 0;
    if (buf->m_nCell > 0) {
        --buf->m_nCell;
        m_ptCaretPos.x = CaretXOfCursor();
        MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
        return 1;
    }
    if (!HasLineBefore()) {
        Trace("CTavView::OnCurLeft() Oh! TopLine");
        return 0;
    }
    if (!OnCurBefore()) return 0;
    OnCurEnd();
    return 1;
}

int CTavView::OnCurJump(int position) {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return 1;
    StopReading();
    const int indent = LineIndent(buf->m_Line);
    if (Drawing())
        position = std::min(position, buf->CellsPerLine() - 1);
    else
        position = std::clamp(position, indent, indent + buf->GetLineLen());
    buf->m_nCell = std::max(position - indent, 0);
    m_ptCaretPos.x = CaretXOfCursor();
    SpeakCell(buf->m_nCell, 0);
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    return 1;
}

// ---- line by line --------------------------------------------------------------

int CTavView::OnCurNext() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return 0;
    m_bLineEndBell = 0;
    if (!HasNextLine()) {
        if (!Drawing()) {
            Trace("CTavView::OnCurNext() LastLine FALSE");
            return 0;
        }
        // A ruled line is drawn on below the last line: the line is broken
        // at its end and the cursor goes on to the new line, in its column.
        const int column = buf->m_nCell;
        buf->ReadCursorLine();
        const bool ended = (buf->ScanLineEnd() >> 8) != 0;
        // Both facts are taken before the line is broken, because OnCrLine can change the line end
        // and may set viewNode itself.
        const bool firstAdded = RangeState().viewNode == nullptr;
        OnCurEnd();
        const int done = OnCrLine();
        // Giving the drawing up takes the added line off again, and with it
        // only a line end that was added here.
        if (done && firstAdded && RangeState().viewNode) RangeState().viewNodeLineEndKept = ended;
        if (done) {
            buf->m_nCell = column;
            m_ptCaretPos.x = CaretXOfCursor();
            MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
        }
        return done;
    }
    // While drawing, a line that ends its page is broken rather than left, so the ruled line does
    // not run over into the next page.
    if (Drawing() && IsPageEndLine(buf->m_Lines.GetCursor()->flags)) return OnCrLine();
    CurSw(0);
    LineNode* old = buf->m_Lines.GetCursor();
    LineNode* oldTop = buf->m_pViewTop;
    // Read now, because m_Line belongs to the new line after ReadCursorLine and CarryIndent needs
    // both indents.
    const int oldIndent = LineIndent(buf->m_Line);
    // A page is over when it is full or when its line carries a page end. This must be decided
    // before the list moves on, since it looks at the line being left.
    const bool pageEnds = buf->m_nLine >= buf->LinesPerPage() || IsPageEndLine(old->flags);
    buf->m_Lines.Next();
    if (pageEnds) {
        ++buf->m_nPage;
        buf->m_nLine = 1;
        buf->m_pViewTop = buf->m_Lines.GetCursor();
        m_ptCaretPos.y = 2;
    } else {
        ++buf->m_nLine;
        m_ptCaretPos.y += m_ptCaretSize.y;
    }
    // Moving down passes over a page-number or fold line.
    if (IsPageNumberKind(buf->m_Lines.GetCursor()) && HasNextLine()) {
        buf->m_Lines.Next();
        ++buf->m_nLine;
        m_ptCaretPos.y += m_ptCaretSize.y;
    }
    // If the caret's row would reach below the window, the view moves down one line and the caret
    // back up by one row; the changed view top then causes the redraw further down.
    if (m_rctClient.Height() < m_ptCaretPos.y + m_ptCaretSize.y && buf->m_pViewTop && buf->m_pViewTop->next) {
        buf->m_pViewTop = buf->m_pViewTop->next;
        m_ptCaretPos.y -= m_ptCaretSize.y;
    }
    buf->ReadCursorLine();
    CarryIndent(oldIndent);
    Clamp();
    m_ptCaretPos.x = CaretXOfCursor();
    if (pageEnds || buf->m_pViewTop != oldTop) RedrawAll();
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    CurSw(1);
    return 1;
}

int CTavView::OnCurBefore() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return 0;
    m_bLineEndBell = 0;
    // Up stops on a page-number line, the first page's too.
    if (!HasLineBefore()) {
        Trace("CTavView::OnCurBefore() TopLine");
        return 0;
    }
    CurSw(0);
    LineNode* old = buf->m_Lines.GetCursor();
    const int oldIndent = LineIndent(buf->m_Line);
    int steps = 1;
    if (buf->m_nLine == 1) {
        if (!buf->MoveBackToPageLine(buf->m_nPage - 1, 1, buf->m_nPage, 1)) {
            PutBack(old);
            Trace("CTavView::OnCurBefore() Move Top Err");
            CurSw(1);
            return 0;
        }
        int line = 1;
        while (buf->m_Lines.GetCursor()->next != old) {
            if (!buf->m_Lines.Next()) {
                PutBack(old);
                Trace("CTavView::OnCurBefore() Move End Err");
                CurSw(1);
                return 0;
            }
            ++line;
        }
        --buf->m_nPage;
        buf->m_nLine = line;
    } else {
        --buf->m_nLine;
        buf->m_Lines.Prev();
        // A line whose upper five flag bits read 0x48 is passed in the same move, if there is a
        // line above it. `steps` then is 2, so that the caret climbs two rows.
        if ((buf->m_Lines.GetCursor()->flags & 0xF8) == 0x48 && buf->m_Lines.Prev()) {
            --buf->m_nLine;
            ++steps;
        }
    }
    // The caret's row counted from 0: y = 42 with a height of 20 is row 2. If the move leads above
    // row 0, the line reached becomes the view top. The lower bound of 1 prevents a division by
    // zero.
    const int row = (m_ptCaretPos.y - 2) / std::max<int>(m_ptCaretSize.y, 1);
    if (row - steps < 0) {
        buf->m_pViewTop = buf->m_Lines.GetCursor();
        m_ptCaretPos.y = 2;
        RedrawAll();
    } else {
        m_ptCaretPos.y -= steps * m_ptCaretSize.y;
    }
    buf->ReadCursorLine();
    CarryIndent(oldIndent);
    Clamp();
    m_ptCaretPos.x = CaretXOfCursor();
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    CurSw(1);
    return 1;
}

// ---- pages and the document's ends ---------------------------------------------

void CTavView::OnCurBeforePage() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    // The move is tried before any position field is changed, so a refusal leaves page, line and
    // cell as they were.
    if (!buf->MoveBackToPageLine(buf->m_nPage - 1, 1, buf->m_nPage, buf->m_nLine)) {
        RefuseMove("CTavView::OnCurBeforePage() Move Err");
        return;
    }
    CurSw(0);
    // Taken before PageNumberSkip moves the cursor on, so that the page's number line is shown at
    // the top.
    buf->m_pViewTop = buf->m_Lines.GetCursor();
    --buf->m_nPage;
    buf->m_nLine = 1;
    buf->m_nCell = 0;
    buf->ReadCursorLine();
    m_ptCaretPos.y = 2;
    PageNumberSkip();
    RedrawAll();
    OnCurHome();
    CurSw(1);
}

void CTavView::OnCurNextPage() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    if (!buf->MoveToPageLine(buf->m_nPage + 1, 1, buf->m_nPage, buf->m_nLine)) {
        RefuseMove("CTavView::OnCurNextPage() Move Err");
        return;
    }
    CurSw(0);
    buf->m_pViewTop = buf->m_Lines.GetCursor();
    ++buf->m_nPage;
    buf->m_nLine = 1;
    buf->m_nCell = 0;
    buf->ReadCursorLine();
    m_ptCaretPos.y = 2;
    PageNumberSkip();
    RedrawAll();
    OnCurHome();
    CurSw(1);
}

void CTavView::OnCurTopPage() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    if (!buf->MoveBackToPageLine(buf->m_nPage, 1, buf->m_nPage, buf->m_nLine)) {
        RefuseMove("CTavView::OnCurTopPage() Move Err");
        return;
    }
    CurSw(0);
    LineNode* oldTop = buf->m_pViewTop;
    buf->m_pViewTop = buf->m_Lines.GetCursor();
    buf->m_nLine = 1;
    buf->m_nCell = 0;
    buf->ReadCursorLine();
    m_ptCaretPos.y = 2;
    PageNumberSkip();
    // The page may already stand at the top of the view; then moving the caret is enough.
    if (buf->m_pViewTop != oldTop) RedrawAll();
    OnCurHome();
    CurSw(1);
}

void CTavView::OnCurBottomPage() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    CurSw(0);
    LineNode* oldTop = buf->m_pViewTop;
    // Three things end the walk: a full page, a line with a page end, and the end of the document.
    // In the last case a drawing may still extend the page below.
    while (buf->m_nLine < buf->LinesPerPage() && !IsPageEndLine(buf->m_Lines.GetCursor()->flags) && HasNextLine()) {
        buf->m_Lines.Next();
        ++buf->m_nLine;
    }
    const bool filled = FillPageForDrawing();
    buf->ReadCursorLine();
    PlaceJump(buf->m_Lines.GetCursor(), buf->m_nPage, buf->m_nLine);
    // Added lines need a redraw even when the view top has stayed the same.
    if (filled || buf->m_pViewTop != oldTop) RedrawAll();
    OnCurHome();
    CurSw(1);
}

bool CTavView::FillPageForDrawing() {
    CTenjiBuffer* buf = Buffer();
    const int lines = buf->LinesPerPage();
    if (!Drawing() || HasNextLine() || buf->m_nLine >= lines || IsPageEndLine(buf->m_Lines.GetCursor()->flags))
        return false;
    // A ruled line may reach the page's last line of a document that ends
    // above it: empty lines carry the page down, the last one open so that
    // typing goes on there. Cancelling the drawing takes them out again.
    buf->ReadCursorLine();
    const WORD end = buf->ScanLineEnd();
    const bool hadLineEnd = (end >> 8) != 0;
    const int used = end & 0xFF;
    // The last line's paragraph ends before the added lines, as when Right
    // goes on past it; the cancel takes off only a line end added here.
    const bool endAdded = !hadLineEnd && used < static_cast<int>(kLineTextSize) - 1;
    if (endAdded) {
        buf->m_Line.text[used] = kLineEnd;
        buf->StoreCursorLine();
    }
    TenjiRangeState& range = RangeState();
    bool added = false;
    while (buf->m_nLine < lines) {
        TenjiLine empty{};
        if (buf->m_nLine + 1 < lines) empty.text[0] = kLineEnd;
        if (!buf->m_Lines.InsertAfter(&empty)) break;  // the cursor stays on the last line there is
        if (!range.viewNode) {
            range.viewNode = buf->m_Lines.GetCursor();
            range.viewNodeLineEndKept = !endAdded;
        }
        ++buf->m_nLine;
        added = true;
    }
    // When not even one line could be added, the line end goes as well. m_Line still holds the old
    // last line here, as the loop does not reload it.
    if (!added && endAdded) {
        buf->m_Line.text[used] = 0;
        buf->StoreCursorLine();
    }
    return added;
}

void CTavView::OnCurPageEnd() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    OnCurBottomPage();
    OnCurEnd();
    // With m_bKeyDown set nothing is spoken here. The single cell is read only when
    // m_bVoiceLineRead is off.
    if (!m_bKeyDown) {
        SpeakLineFrom(buf->m_nCell);
        if (!theApp.m_bVoiceLineRead) SpeakCell(buf->m_nCell, 0);
    }
}

void CTavView::OnCurPageLine() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    // On a page-number line the list already stands where it should, so no search is made.
    if (!IsPageNumberLine(buf->m_Line.flags) &&
        !buf->MoveBackToPageLine(buf->m_nPage, 1, buf->m_nPage, buf->m_nLine)) {
        RefuseMove("CTavView::OnCurPageLine() Move Err");
        return;
    }
    CurSw(0);
    LineNode* oldTop = buf->m_pViewTop;
    buf->m_pViewTop = buf->m_Lines.GetCursor();
    if (buf->m_pViewTop != oldTop) RedrawAll();
    buf->m_nLine = 1;
    buf->ReadCursorLine();
    m_ptCaretPos.y = 2;
    buf->m_nCell = buf->GetPageNumberPos();
    // Position 0 stands for a line without a number. This is the one case where the move itself
    // changes the text, hence the modified flags set below.
    if (buf->m_nCell == 0) {
        // A page-number line without a number yet: blanks up to where the
        // number goes, the end mark kept after them.
        TenjiLine& line = buf->m_Line;
        const int length = buf->GetLineLen();
        const BYTE end = line.text[length];
        // With 32 cells per line and text of length 10, cells 10 to 26 are blanked, the end mark
        // moves to 27 and a 0 follows at 28. Text already reaching past the target gets no blanks
        // and keeps its end mark in place.
        const int target = std::min(buf->CellsPerLine() - 5, static_cast<int>(kMaxLineCells));
        int at = length;
        while (at < target) line.text[at++] = kBlankCell;
        if (at < static_cast<int>(kLineTextSize)) line.text[at] = end;
        if (at + 1 < static_cast<int>(kLineTextSize) && end) line.text[at + 1] = 0;
        buf->StoreCursorLine();
        buf->ReadCursorLine();
        buf->m_nCell = buf->GetLineLen();
        buf->m_nModified = 1;
        if (CTavDoc* doc = GetDocument()) doc->SetModifiedFlag(TRUE);
        RedrawCursorLine();
    }
    m_ptCaretPos.x = CaretXOfCursor();
    if (!m_bKeyDown) {
        SpeakLineFrom(buf->m_nCell);
        if (!theApp.m_bVoiceLineRead) SpeakCell(buf->m_nCell, 0);
    }
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    CurSw(1);
}

void CTavView::OnCurTop() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    LineNode* oldTop = buf->m_pViewTop;
    CurSw(0);
    buf->m_Lines.Top();
    buf->m_pViewTop = buf->m_Lines.GetCursor();
    buf->m_nPage = 1;
    buf->m_nLine = 1;
    buf->m_nCell = 0;
    buf->ReadCursorLine();
    m_ptCaretPos.y = 2;
    PageNumberSkip();
    if (buf->m_pViewTop != oldTop) RedrawAll();
    OnCurHome();
    CurSw(1);
}

void CTavView::OnCurBottom() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    LineNode* oldTop = buf->m_pViewTop;
    CurSw(0);
    // Page and line numbers are counted along the way: first page by page, then line by line
    // through the last page.
    while (buf->MoveToPageLine(buf->m_nPage + 1, 1, buf->m_nPage, buf->m_nLine)) {
        ++buf->m_nPage;
        buf->m_nLine = 1;
    }
    while (HasNextLine()) {
        buf->m_Lines.Next();
        ++buf->m_nLine;
    }
    LineNode* last = buf->m_Lines.GetCursor();
    LineNode* top = last;
    int steps = 0;
    // Puts the last line in the bottom row, or higher if the document is shorter. Unlike
    // PlaceJump, the climb may pass the start of the page.
    while (steps < Rows() - 1 && top->prev && top->prev->IsData()) {
        top = top->prev;
        ++steps;
    }
    buf->m_pViewTop = top;
    buf->m_nCell = 0;
    buf->ReadCursorLine();
    m_ptCaretPos.y = steps * m_ptCaretSize.y + 2;
    if (buf->m_pViewTop != oldTop) RedrawAll();
    OnCurEnd();
    CurSw(1);
}

// ---- words -----------------------------------------------------------------------

void CTavView::OnCurNextWord() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    const BYTE* t = buf->m_Line.text;
    if (!IsPageNumberLine(buf->m_Line.flags) && !IsFoldLine(buf->m_Line.flags)) {
        // Skips the rest of the current word, then the blanks after it: in "ab cd" cell 1 leads to
        // cell 3. If that ends on a line end or on nothing, the search goes on in the next line.
        int i = buf->m_nCell;
        while (i < static_cast<int>(kMaxLineCells) && t[i] && t[i] != kBlankCell && t[i] != kLineEnd && t[i] != kPageEnd) ++i;
        while (i < static_cast<int>(kMaxLineCells) && t[i] == kBlankCell) ++i;
        if (i < static_cast<int>(kMaxLineCells) && t[i] && t[i] != kLineEnd && t[i] != kPageEnd) {
            buf->m_nCell = i;
            m_ptCaretPos.x = CaretXOfCursor();
            MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
            return;
        }
    }
    if (!HasNextLine()) return;  // the last line: nothing moves
    // Kept because OnCurNext may move on to another page, which is then spoken.
    const int page = buf->m_nPage;
    OnCurHome();
    if (!OnCurNext()) return;
    if (buf->m_nPage != page) theApp.m_Speech.Speak("ﾍﾟｰｼﾞ", 1);
    int i = 0;
    while (i < static_cast<int>(kMaxLineCells) && buf->m_Line.text[i] == kBlankCell) ++i;
    // On a line of blanks alone the cursor stops at the end of the text.
    buf->m_nCell = std::min(i, buf->GetLineLen());
    m_ptCaretPos.x = CaretXOfCursor();
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
}

void CTavView::OnCurBeforeWord() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    // Gives the start of the word before `from`, or -1 if there is none. In "ab cd" 5 gives 3, and
    // 3 gives 0, since the search begins one cell to the left. It reads m_Line anew at each call,
    // so it also serves after the line has changed.
    auto wordStartBefore = [&](int from) {
        const BYTE* t = buf->m_Line.text;
        int i = from - 1;
        while (i >= 0 && (t[i] == kBlankCell || t[i] == kLineEnd || t[i] == kPageEnd)) --i;
        if (i < 0) return -1;
        while (i > 0 && t[i - 1] != kBlankCell) --i;
        return i;
    };
    const int start = wordStartBefore(buf->m_nCell);
    if (start >= 0) {
        buf->m_nCell = start;
        m_ptCaretPos.x = CaretXOfCursor();
        MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
        return;
    }
    if (!HasPrevLine()) return;  // the first line: nothing moves
    OnCurHome();
    if (!OnCurBefore()) return;
    // OnCurBefore stops on a page-number line, which holds no words to land on, so one more step
    // is taken when there is a line above it.
    if (IsPageNumberLine(buf->m_Line.flags) && HasPrevLine()) OnCurBefore();
    OnCurEnd();
    const int last = wordStartBefore(buf->m_nCell);
    // A line without a word leaves the cursor in its first cell.
    buf->m_nCell = last >= 0 ? last : 0;
    m_ptCaretPos.x = CaretXOfCursor();
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
}

// ---- marks and headings -------------------------------------------------------------

// Jumps to the next or previous mark of `kind` (0 a mark, 1 a heading);
// refused where there is none. False when refused.
bool CTavView::JumpToMark(int kind, bool forward, const char* refusal) {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return false;
    PageLinePos at;
    // The search moves the list's cursor, so the old node is kept for a refusal. On success the
    // list already stands on the mark and `at` holds its page and line.
    LineNode* old = buf->m_Lines.GetCursor();
    const bool found = forward ? buf->FindNextMark(kind, buf->m_nPage, buf->m_nLine, &at)
                               : buf->FindPrevMark(kind, buf->m_nPage, buf->m_nLine, &at);
    if (!found) {
        PutBack(old);
        RefuseMove(refusal);
        return false;
    }
    LineNode* oldTop = buf->m_pViewTop;
    CurSw(0);
    PlaceJump(buf->m_Lines.GetCursor(), at.page, at.line);
    buf->ReadCursorLine();
    if (buf->m_pViewTop != oldTop) RedrawAll();
    OnCurHome();
    CurSw(1);
    return true;
}

// A heading reached is read from the cursor on.
void CTavView::SpeakHeadingReached() {
    CTenjiBuffer* buf = Buffer();
    // The jump has left the cursor in cell 0, so the heading is read from its beginning.
    SpeakLineFrom(buf->m_nCell);
    if (!theApp.m_bVoiceLineRead) SpeakCell(buf->m_nCell, 0);
    PostPinRefresh();
}

void CTavView::OnCurNextMark() { JumpToMark(0, true, "CTavView::OnCurNextMark() Move Err"); }

void CTavView::OnCurBeforeMark() { JumpToMark(0, false, "CTavView::OnCurBeforeMark() Move Err"); }

void CTavView::OnCurNextToc() {
    // Speech is started here for headings only; the mark commands above move without it.
    if (JumpToMark(1, true, "CTavView::OnCurNextToc() Move Err")) SpeakHeadingReached();
}

void CTavView::OnCurBeforeToc() {
    if (JumpToMark(1, false, "CTavView::OnCurBeforeToc() Move Err")) SpeakHeadingReached();
}

// ---- update-UI rules ---------------------------------------------------------------

namespace {

// Runs `probe` on the buffer and puts the cursor and working line back.
template <typename F>
bool ProbeAndRestore(CTenjiBuffer& buf, F probe) {
    // The probes are real moves of the list. A menu update must not shift the cursor, so node and
    // working line are put back whether or not the probe succeeds.
    LineNode* old = buf.m_Lines.GetCursor();
    const bool result = probe();
    buf.m_Lines.SetCursor(old);
    buf.ReadCursorLine();
    return result;
}

}  // namespace

void CTavView::OnUpdateCurHome(CCmdUI* ui) {
    CTenjiBuffer* buf = Buffer();
    ui->Enable(buf && buf->m_nCell != 0);
}

void CTavView::OnUpdateCurEnd(CCmdUI* ui) {
    CTenjiBuffer* buf = Buffer();
    ui->Enable(buf && buf->m_nCell != buf->GetLineLen());
}

void CTavView::OnUpdateCurBeforePage(CCmdUI* ui) {
    CTenjiBuffer* buf = Buffer();
    // The page number alone answers this, whereas the next page has to be looked for with a trial
    // move.
    ui->Enable(buf && buf->m_nPage > 1);
}

void CTavView::OnUpdateCurNextPage(CCmdUI* ui) {
    CTenjiBuffer* buf = Buffer();
    ui->Enable(buf && ProbeAndRestore(*buf, [&] { return buf->MoveToPageLine(buf->m_nPage + 1, 1, buf->m_nPage, buf->m_nLine) != 0; }));
}

void CTavView::OnUpdateCurTopPage(CCmdUI* ui) {
    CTenjiBuffer* buf = Buffer();
    ui->Enable(buf && buf->m_nLine > 1 + (buf->PageLinesOn() ? 1 : 0));
}

void CTavView::OnUpdateCurBottomPage(CCmdUI* ui) {
    CTenjiBuffer* buf = Buffer();
    // Mirrors the stops in OnCurBottomPage. Drawing counts as a way down even on the last line,
    // because FillPageForDrawing can add the missing lines.
    ui->Enable(buf && buf->m_nLine < buf->LinesPerPage() && !IsPageEndLine(buf->m_Line.flags) &&
               (HasNextLine() || Drawing()));
}

void CTavView::OnUpdateCurPageLine(CCmdUI* ui) {
    CTenjiBuffer* buf = Buffer();
    ui->Enable(buf && buf->PageLinesOn());
}

void CTavView::OnUpdateCurBeforeWord(CCmdUI* ui) {
    CTenjiBuffer* buf = Buffer();
    bool word = false;
    if (buf)
        for (int i = 0; i < buf->m_nCell && i < static_cast<int>(kMaxLineCells); ++i)
            if (buf->m_Line.text[i] != kBlankCell) word = true;
    // A non-blank cell left of the cursor is enough; otherwise there must be a line above, where
    // one page-number line does not count.
    ui->Enable(buf && (word || HasPrevLine()));
}

void CTavView::OnUpdateCurNextWord(CCmdUI* ui) {
    CTenjiBuffer* buf = Buffer();
    bool word = false;
    if (buf) {
        const BYTE* t = buf->m_Line.text;
        // Looks for a blank directly followed by a text cell, from the cursor on, which is where a
        // next word would start. The bound is one short because the test reads the cell after i.
        for (int i = buf->m_nCell; i + 1 < static_cast<int>(kLineTextSize) && t[i]; ++i)
            if (t[i] == kBlankCell && t[i + 1] && t[i + 1] != kBlankCell && t[i + 1] != kLineEnd && t[i + 1] != kPageEnd)
                word = true;
    }
    ui->Enable(buf && (HasNextLine() || word));
}

void CTavView::OnUpdateCurBeforeMark(CCmdUI* ui) {
    CTenjiBuffer* buf = Buffer();
    PageLinePos at;
    // `at` is filled in by the search but not used; only whether a mark exists matters here.
    ui->Enable(buf && ProbeAndRestore(*buf, [&] { return buf->FindPrevMark(0, buf->m_nPage, buf->m_nLine, &at); }));
}

void CTavView::OnUpdateCurNextMark(CCmdUI* ui) {
    CTenjiBuffer* buf = Buffer();
    PageLinePos at;
    ui->Enable(buf && ProbeAndRestore(*buf, [&] { return buf->FindNextMark(0, buf->m_nPage, buf->m_nLine, &at); }));
}

void CTavView::OnUpdateCurBeforeToc(CCmdUI* ui) {
    CTenjiBuffer* buf = Buffer();
    PageLinePos at;
    // Kind 1 asks for headings, the same kind OnCurBeforeToc jumps to, so the menu and the command
    // agree.
    ui->Enable(buf && ProbeAndRestore(*buf, [&] { return buf->FindPrevMark(1, buf->m_nPage, buf->m_nLine, &at); }));
}

void CTavView::OnUpdateCurNextToc(CCmdUI* ui) {
    CTenjiBuffer* buf = Buffer();
    PageLinePos at;
    ui->Enable(buf && ProbeAndRestore(*buf, [&] { return buf->FindNextMark(1, buf->m_nPage, buf->m_nLine, &at); }));
}
