// The mouse and scrolling: a click moves the cursor to the clicked cell when
// click jump is on; the scroll bar and the wheel move the view, and the
// cursor with it so that its line never leaves the visible rows.
#include <algorithm>
#include <cstdlib>

#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/view/tav_view.h"

namespace {

void Trace(const char* text) { theApp.WriteLog(text); }

}  // namespace

int CTavView::RowPitch() const { return std::max<int>(m_ptCaretSize.y, 1); }

// Puts the cursor on the cell `column` (counted on the screen, indent
// included) of the line shown at `row`. 0 and a refusal when no line can
// take it.
int CTavView::JumpToRowCell(int row, int column) {
    CTenjiBuffer* buf = Buffer();
    if (!buf || row < 0) return 0;
    LineNode* target = buf->m_pViewTop;
    for (int r = 0; r < row && target && target->IsData(); ++r) target = target->next;
    const bool drawing = Drawing();
    if (!target || !target->IsData() || IsFoldLine(target->flags) ||
        (drawing && column >= buf->CellsPerLine() - 1)) {
        Refuse();
        Trace("CTavView::JumpToPoint(...) Err");
        return 0;
    }
    int page = buf->m_nPage;
    int line = buf->m_nLine;
    if (CTavDoc* doc = GetDocument()) doc->GetPageLineOf(target, &page, &line);
    CurSw(0);
    buf->m_Lines.SetCursor(target);
    buf->ReadCursorLine();
    buf->m_nPage = page;
    buf->m_nLine = line;
    buf->m_nCell = std::max(column - LineIndent(buf->m_Line), 0);
    Clamp();
    m_ptCaretPos.x = CaretXOfCursor();
    m_ptCaretPos.y = row * RowPitch() + 2;
    if (row > Rows() - 1) {
        // Below the last full row: the view follows by one line.
        m_ptCaretPos.y = (Rows() - 1) * RowPitch() + 2;
        if (buf->m_pViewTop->next && buf->m_pViewTop->next->IsData()) buf->m_pViewTop = buf->m_pViewTop->next;
        RedrawAll();
    }
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    CurSw(1);
    return 1;
}

int CTavView::JumpToPoint(int x, int y) {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return 0;
    if (theApp.m_nDisplayMode == 1) x = m_rctClient.Width() - x;
    const int cellW = std::max<int>(m_ptCaretSize.x, 1);
    const int row = (y - 2) / RowPitch();
    const int caretRow = (m_ptCaretPos.y - 2) / RowPitch();
    const int column = buf->m_nFirstCell + (x - m_rctClient.left - 3) / cellW;
    if (row == caretRow && column == (m_ptCaretPos.x - m_rctClient.left - 3) / cellW) {
        Trace("CTavView::OnLButtonDown(...) Pos");
        return 1;
    }
    return JumpToRowCell(row, column);
}

void CTavView::OnLButtonDown(UINT, CPoint point) {
    if (theApp.m_bUseMouseCurJump) JumpToPoint(point.x, point.y);
}

void CTavView::OnLButtonUp(UINT, CPoint) {
    // The click is spoken when the button is released.
    if (theApp.m_bUseMouseCurJump) AnnounceCursor();
}

void CTavView::OnMouseMove(UINT, CPoint) {}

void CTavView::OnLButtonDblClk(UINT, CPoint) {}

// ---- the scroll bar ---------------------------------------------------------------

void CTavView::OnVScrollUp() {
    CTenjiBuffer* buf = Buffer();
    if (!buf || !buf->m_pViewTop) return;
    LineNode* top = buf->m_pViewTop;
    if (!top->prev || !top->prev->IsData()) {
        Trace("CTavView::OnVScrollUp() DispTopLine");
        return;
    }
    // The cursor on the last visible row goes up with the view.
    if (m_ptCaretPos.y + 2 * RowPitch() >= m_rctClient.Height()) OnCurBefore();
    CurSw(0);
    buf->m_pViewTop = buf->m_pViewTop->prev;
    m_ptCaretPos.y += RowPitch();
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    RedrawAll();
    CurSw(1);
}

void CTavView::OnVScrollDown() {
    CTenjiBuffer* buf = Buffer();
    if (!buf || !buf->m_pViewTop) return;
    LineNode* top = buf->m_pViewTop;
    if (!top->next || !top->next->IsData()) {
        Trace("CTavView::OnVScrollDown() Disp EndLine");
        return;
    }
    if (!HasNextLine()) {
        Trace("CTavView::OnVScrollDown() EndLine");
        return;
    }
    if (m_ptCaretPos.y <= 2) {
        const bool topWasPageNumber = IsPageNumberLine(top->flags);
        OnCurNext();
        if (!HasNextLine()) {
            Trace("CTavView::OnVScrollDown() LastLine");
            return;
        }
        if (buf->m_pViewTop != top && IsPageNumberLine(buf->m_pViewTop->flags) && !topWasPageNumber) return;
        if (buf->m_pViewTop != top) return;  // the move already scrolled
    }
    CurSw(0);
    buf->m_pViewTop = buf->m_pViewTop->next;
    m_ptCaretPos.y -= RowPitch();
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    RedrawAll();
    CurSw(1);
}

void CTavView::OnVScrollPageUp() { ScrollByPage(false); }

void CTavView::OnVScrollPageDown() { ScrollByPage(true); }

// A page of the scroll bar is a screenful less one row. The cursor keeps its
// column on the row that stays in view: the old top row going up, the new
// top row going down.
void CTavView::ScrollByPage(bool down) {
    CTenjiBuffer* buf = Buffer();
    if (!buf || !buf->m_pViewTop) return;
    auto beyond = [down](LineNode* n) { return down ? n->next : n->prev; };
    int steps = 0;
    LineNode* top = buf->m_pViewTop;
    while (steps < Rows() - 1 && beyond(top) && beyond(top)->IsData()) {
        top = beyond(top);
        ++steps;
    }
    if (steps == 0) return;
    const int column = buf->m_nCell + LineIndent(buf->m_Line);
    if (!JumpToRowCell(down ? steps : 0, column)) return;
    CurSw(0);
    buf->m_pViewTop = down ? buf->m_Lines.GetCursor() : top;
    m_ptCaretPos.y = (down ? 0 : steps * RowPitch()) + 2;
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    RedrawAll();
    AnnounceCursor();
    CurSw(1);
}

void CTavView::OnVScrollMove(int index) {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    if (index < 0) {
        Trace("CTavView::OnVScrollMove(...) Bottom");
        OnCurBottom();
        return;
    }
    if (index == 0) {
        Trace("CTavView::OnVScrollMove(...) Top");
        OnCurTop();
        return;
    }
    LineNode* target = buf->m_Lines.LineStart()->next;
    for (int i = 0; i < index && target && target->IsData(); ++i) target = target->next;
    if (!target || !target->IsData()) {
        Refuse();
        Trace("CTavView::OnVScrollMove(...) Err");
        return;
    }
    // A fold line cannot take the cursor: the line after it does.
    if (IsFoldLine(target->flags) && target->next && target->next->IsData()) target = target->next;
    int page = 1;
    int line = 1;
    if (CTavDoc* doc = GetDocument()) doc->GetPageLineOf(target, &page, &line);
    CurSw(0);
    buf->m_Lines.SetCursor(target);
    buf->ReadCursorLine();
    buf->m_nPage = page;
    buf->m_nLine = line;
    Clamp();
    buf->m_pViewTop = target;
    m_ptCaretPos.y = 2;
    m_ptCaretPos.x = CaretXOfCursor();
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    RedrawAll();
    AnnounceCursor();
    CurSw(1);
}

void CTavView::OnVScrollDrag(int index) {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    LineNode* top = buf->m_Lines.LineStart()->next;
    for (int i = 0; i < index && top->next && top->next->IsData(); ++i) top = top->next;
    if (!top || !top->IsData()) return;
    CurSw(0);
    buf->m_pViewTop = top;
    m_ptCaretPos.y = 2;
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    RedrawAll();
    CurSw(1);
}

// Each notch of the wheel is a line up (away from the user) or a line down,
// as the scroll bar's arrows; a part notch still counts as one.
BOOL CTavView::OnMouseWheel(UINT flags, short delta, CPoint) {
    // With Ctrl the wheel sizes the fonts: towards the user larger.
    constexpr UINT kMkControl = 0x0008;
    if (flags & kMkControl) {
        const long size = theApp.m_lFontSize + (delta < 0 ? 1 : -1);
        if (size > 144 || size < 10) return FALSE;
        return BuildSharedFonts(size, false) ? TRUE : FALSE;
    }
    const int notches = std::max(1, std::abs(static_cast<int>(delta)) / 120);
    for (int i = 0; i < notches; ++i) {
        if (delta > 0)
            OnVScrollUp();
        else if (delta < 0)
            OnVScrollDown();
    }
    return TRUE;
}

// The scroll bar's codes: line up and down, page up and down, thumb
// released, thumb dragged, top, bottom.
void CTavView::OnScrollBar(UINT code, int position) {
    switch (code) {
    case 0: OnVScrollUp(); break;
    case 1: OnVScrollDown(); break;
    case 2: OnVScrollPageUp(); break;
    case 3: OnVScrollPageDown(); break;
    case 4: OnVScrollMove(position); break;
    case 5: OnVScrollDrag(position); break;
    case 6: OnVScrollMove(0); break;
    case 7: OnVScrollMove(-1); break;
    default: break;
    }
}
