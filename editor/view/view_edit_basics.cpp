// The caret, the cursor-line repaint, the cell read-out, the display refresh
// notice and the few cursor moves that the editing commands call: the small
// forms they need, to be joined with the view's full cursor and speech
// commands.
#include <algorithm>

#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/doc/buffer_lines.h"
#include "editor/doc/layout_lines.h"
#include "editor/doc/range_state.h"
#include "editor/view/tav_view.h"
#include "platform/win/focus.h"

namespace {

// PostPinRefresh posts this number to the view's own window.
constexpr UINT kTenkeyMenuMessage = 0x4C9;  // the view's notice message

// The caret is as large as one cell, so its size doubles as the step of the screen grid. Cell n of
// a line with indent i stands at x = (n + i) * width + 3: with width 10, indent 2 and cell 5 that
// is 73.
int CellWidthOf(const CTavView& v) { return v.m_ptCaretSize.x; }
int RowHeightOf(const CTavView& v) { return v.m_ptCaretSize.y; }

// Drawing a ruled line lets the cursor stand past the text.
bool Drawing(CTenjiBuffer& buf) { return buf.IsDrawingRuledLine() || RangeState().active == 2; }

// A cell equal to the line length is allowed, so the cursor can rest just behind the text. The
// test against 0 comes last and also holds while drawing, when the upper limit is lifted.
void Clamp(CTenjiBuffer& buf) {
    if (!Drawing(buf)) buf.m_nCell = std::min(buf.m_nCell, buf.GetLineLen());
    if (buf.m_nCell < 0) buf.m_nCell = 0;
}

// The cursor keeps its screen column when the indent changes between lines.
void CarryColumn(CTenjiBuffer& buf, int oldIndent) {
    // The buffer must already hold the new line here, and the caller must have taken the old
    // indent before moving. Cell 5 at indent 2 becomes cell 3 at indent 4. Cell 1 would become -1,
    // is cut to 0, and the cursor then stands at the start of the text.
    const int f = LineIndent(buf.m_Line);
    buf.m_nCell = std::max(0, buf.m_nCell + oldIndent - f);
}

}  // namespace

// The position is stored even when the window has no caret, because RedrawCursorLine and the line
// moves calculate from it. The system caret is shared by the windows of a thread, so it is moved
// only while this window owns it.
void CTavView::MoveCaretPos(int x, int y) {
    m_ptCaretPos.x = x;
    m_ptCaretPos.y = y;
    if (m_hWnd && plat::GetCaretState().owner == m_hWnd) ::SetCaretPos(x, y);
}

// Windows counts HideCaret calls, and the caret shows again only after as many ShowCaret calls. A
// move that calls CurSw(0) must therefore reach CurSw(1) on its way out, which is why the moves
// make their early returns before hiding.
void CTavView::CurSw(BOOL bCurSw) {
    if (!m_hWnd || plat::GetCaretState().owner != m_hWnd) return;
    if (bCurSw)
        ::ShowCaret(m_hWnd);
    else
        ::HideCaret(m_hWnd);
}

BOOL CTavView::IsNomalV() {
    theApp.WriteLog("CTavView::IsNomalV()");
    // Bits 6 and 7 of the mode give a number from 0 to 3. A mode with 0x40 gives 1 and passes,
    // while 0x80 gives 2 and fails.
    const int family = static_cast<int>((theApp.m_Tenji.m_Mode >> 6) & 3);
    return family < 2 && theApp.m_nInputCharMode == 0 && !(theApp.GetVoiceInfo() & 0x20);
}

void CTavView::SpeakCell(int column, int flags) {
    CTavDoc* doc = GetDocument();
    if (!doc) return;
    const CTenjiBuffer& buf = doc->m_Buffer;
    // A column outside the text array reads as 0 instead of reaching past the line.
    const BYTE c = column >= 0 && column < static_cast<int>(kLineTextSize) ? buf.m_Line.text[column] : 0;
    m_bLineEndBell = 1;
    // Bit 0 of the flags asks for the detailed reading, which is given only when IsNomalV allows
    // it; otherwise the plain reading below is used. The detailed branch returns early, so the
    // page-end and line-end names are not spoken from here. A beep stands in when the speech call
    // reports that it had nothing to say.
    if ((flags & 1) && IsNomalV()) {
        int empty = 0;
        theApp.m_Speech.SpeakCharDetail(c, &empty);
        if (empty == 1) theApp.PlayBeep(4, 0);
        return;
    }
    if (c == kPageEnd) {
        theApp.m_Speech.Speak("ｶｲﾍﾟｰｼﾞ", 1);
    } else if (c == kLineEnd) {
        theApp.m_Speech.Speak("ｼﾀﾔｼﾞﾙｼ", 1);
    } else {
        theApp.m_Speech.SpeakChar(c);
    }
}

// The message is posted, not sent: the call returns at once and the refresh runs when the message
// loop gets to it, after the current command. FALSE means that there is no window or that posting
// failed.
BOOL CTavView::PostPinRefresh() {
    if (!m_hWnd) return FALSE;
    return PostMessage(kTenkeyMenuMessage, 257, 3);
}

void CTavView::RedrawCursorLine() {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    // The band is one row high and as wide as the client area, starting at the stored caret y, so
    // the caret position has to be up to date before the call. UpdateWindow then paints at once
    // instead of leaving it to the message loop.
    RECT band{0, m_ptCaretPos.y, client.right - client.left, m_ptCaretPos.y + RowHeightOf(*this)};
    ::InvalidateRect(m_hWnd, &band, FALSE);
    ::UpdateWindow(m_hWnd);
}

void CTavView::OnCurHome() {
    CTavDoc* doc = GetDocument();
    if (!doc) return;
    CTenjiBuffer& buf = doc->m_Buffer;
    // Cells are counted from behind the indent, so cell 0 is the first place for text and not the
    // left edge of the window.
    buf.m_nCell = 0;
    MoveCaretPos(LineIndent(buf.m_Line) * CellWidthOf(*this) + 3, m_ptCaretPos.y);
}

void CTavView::OnCurEnd() {
    CTavDoc* doc = GetDocument();
    if (!doc) return;
    CTenjiBuffer& buf = doc->m_Buffer;
    const int old = buf.m_nCell;
    buf.m_nCell = buf.GetLineLen();
    // While drawing, a cursor already at or past the text end goes on to the last cell of the row.
    // With 32 cells per line and an indent of 2 that is cell 29, which is screen column 31.
    if (Drawing(buf) && old >= buf.m_nCell) buf.m_nCell = buf.CellsPerLine() - LineIndent(buf.m_Line) - 1;
    MoveCaretPos((buf.m_nCell + LineIndent(buf.m_Line)) * CellWidthOf(*this) + 3, m_ptCaretPos.y);
}

// Returns 1 when the cursor moved and 0 at the start of the document. From cell 0 it goes up
// through OnCurBefore, which keeps the screen column, and OnCurEnd then replaces that column with
// the end of the line.
int CTavView::OnCurLeft() {
    CTavDoc* doc = GetDocument();
    if (!doc) return 0;
    CTenjiBuffer& buf = doc->m_Buffer;
    if (buf.m_nCell > 0) {
        --buf.m_nCell;
        MoveCaretPos((buf.m_nCell + LineIndent(buf.m_Line)) * CellWidthOf(*this) + 3, m_ptCaretPos.y);
        return 1;
    }
    if (!buf.m_Lines.GetCursor()->prev->IsData()) {
        theApp.WriteLog("CTavView::OnCurLeft() Oh! TopLine");
        return 0;
    }
    if (!OnCurBefore()) return 0;
    OnCurEnd();
    return 1;
}

int CTavView::OnCurNext() {
    CTavDoc* doc = GetDocument();
    if (!doc) return 0;
    CTenjiBuffer& buf = doc->m_Buffer;
    m_bLineEndBell = 0;
    LineNode* node = buf.m_Lines.GetCursor();
    // The list ends in a node that is not data. This is tested before the caret is hidden, so the
    // return leaves the show and hide calls balanced.
    if (!node->next->IsData()) {
        theApp.WriteLog("CTavView::OnCurNext() LastLine FALSE");
        return 0;
    }
    CurSw(0);
    const int oldIndent = LineIndent(buf.m_Line);
    // Both values belong to the line being left, so they are read before the list moves. A page
    // ends when it is full or when its line carries the page-end mark.
    const bool pageEnded = buf.m_nLine >= buf.LinesPerPage() || IsPageEndLine(node->flags);
    const int row = RowHeightOf(*this);
    bool scrolled = false;
    buf.m_Lines.Next();
    buf.ReadCursorLine();
    if (pageEnded) {
        ++buf.m_nPage;
        buf.m_nLine = 1;
        // A new page is shown from its first line: the view top is the new cursor line and the
        // caret goes to y = 2, the top row.
        buf.m_pViewTop = buf.m_Lines.GetCursor();
        m_ptCaretPos.y = 2;
        scrolled = true;
    } else {
        ++buf.m_nLine;
        m_ptCaretPos.y += row;
    }
    LineNode* here = buf.m_Lines.GetCursor();
    if (IsPageNumberKind(here->flags) && here->next->IsData()) {
        buf.m_Lines.Next();
        buf.ReadCursorLine();
        ++buf.m_nLine;
        m_ptCaretPos.y += row;
    }
    if (m_hWnd && row > 0) {
        CRect client;
        GetClientRect(&client);
        // If the caret's row would stick out below the window, the view scrolls by one line and
        // the caret goes back up by one row. With a height of 100, rows of 20 and y = 82, the
        // bottom would be 102, so y becomes 62.
        if (client.bottom - client.top < m_ptCaretPos.y + row && buf.m_pViewTop && buf.m_pViewTop->next->IsData()) {
            buf.m_pViewTop = buf.m_pViewTop->next;
            m_ptCaretPos.y -= row;
            scrolled = true;
        }
    }
    CarryColumn(buf, oldIndent);
    Clamp(buf);
    if (scrolled) doc->UpdateAllViews(nullptr, 0);
    MoveCaretPos((buf.m_nCell + LineIndent(buf.m_Line)) * CellWidthOf(*this) + 3, m_ptCaretPos.y);
    CurSw(1);
    return 1;
}

int CTavView::OnCurBefore() {
    CTavDoc* doc = GetDocument();
    if (!doc) return 0;
    CTenjiBuffer& buf = doc->m_Buffer;
    m_bLineEndBell = 0;
    LineNode* node = buf.m_Lines.GetCursor();
    if (!node->prev->IsData()) {
        theApp.WriteLog("CTavView::OnCurBefore() TopLine");
        return 0;
    }
    CurSw(0);
    const int oldIndent = LineIndent(buf.m_Line);
    const int row = RowHeightOf(*this);
    // Compared before the list moves, since afterwards the cursor is a different node.
    const bool onTop = buf.m_pViewTop == node;
    buf.m_Lines.Prev();
    buf.ReadCursorLine();
    // Page and line come from the node: a page may end early.
    int page = buf.m_nPage, line = buf.m_nLine - 1;
    // When the node cannot be placed, both values are set again from the current ones, because the
    // call was given their addresses. The line number then does not fall below 1.
    if (!doc->GetPageLineOf(buf.m_Lines.GetCursor(), &page, &line)) {
        page = buf.m_nPage;
        line = std::max(1, buf.m_nLine - 1);
    }
    buf.m_nPage = page;
    buf.m_nLine = line;
    // From the top line of the view the text scrolls down and the caret keeps its row. From any
    // other line the caret goes up one row, but not above y = 2.
    if (onTop) {
        buf.m_pViewTop = buf.m_Lines.GetCursor();
        doc->UpdateAllViews(nullptr, 0);
    } else {
        m_ptCaretPos.y = std::max(2, m_ptCaretPos.y - row);
    }
    CarryColumn(buf, oldIndent);
    Clamp(buf);
    MoveCaretPos((buf.m_nCell + LineIndent(buf.m_Line)) * CellWidthOf(*this) + 3, m_ptCaretPos.y);
    CurSw(1);
    return 1;
}

void CTavView::OnCurTopPage() {
    CTavDoc* doc = GetDocument();
    if (!doc) return;
    CTenjiBuffer& buf = doc->m_Buffer;
    LineNode* old = buf.m_Lines.GetCursor();
    // The search may leave the list cursor elsewhere when it fails, so the old node is set and its
    // line read again before the return. The caret is hidden only after success.
    if (!buf.MoveBackToPageLine(buf.m_nPage, 1, buf.m_nPage, buf.m_nLine)) {
        buf.m_Lines.SetCursor(old);
        buf.ReadCursorLine();
        theApp.PlayBeep(1, 1);
        theApp.WriteLog("CTavView::OnCurTopPage() Move Err");
        return;
    }
    CurSw(0);
    buf.ReadCursorLine();
    buf.m_pViewTop = buf.m_Lines.GetCursor();
    buf.m_nLine = 1;
    buf.m_nCell = 0;
    m_ptCaretPos.y = 2;
    if (IsPageNumberKind(buf.m_Line.flags) && buf.m_Lines.GetCursor()->next->IsData()) {
        buf.m_Lines.Next();
        buf.ReadCursorLine();
        buf.m_nLine = 2;
        m_ptCaretPos.y += RowHeightOf(*this);
    }
    doc->UpdateAllViews(nullptr, 0);
    // OnCurHome also brings the system caret to the row set above, since it passes on the stored
    // y.
    OnCurHome();
    CurSw(1);
}

void CTavView::OnCurBeforeSection() {
    CTavDoc* doc = GetDocument();
    if (!doc) return;
    CTenjiBuffer& buf = doc->m_Buffer;
    // Back over the lines of this paragraph: it starts after a line that
    // ends with 0x0D or 0x0C; page-number lines are passed over.
    for (;;) {
        LineNode* prev = buf.m_Lines.GetCursor()->prev;
        while (prev->IsData() && IsPageNumberKind(prev->flags)) prev = prev->prev;
        // With lines A, B and C, where A has an end mark and the cursor is on C, the loop goes up
        // to B, finds the mark on A and stops there. The start of the document stops it as well.
        if (!prev->IsData() || HasEndMark(RecordOf(prev))) break;
        const LineNode* before = buf.m_Lines.GetCursor();
        // OnCurBefore goes one line at a time and does not pass over page-number lines, so it is
        // repeated until the chosen line is reached.
        while (buf.m_Lines.GetCursor() != prev)
            if (!OnCurBefore()) break;
        // If no step was possible the loop must end here, or it would turn forever.
        if (buf.m_Lines.GetCursor() == before) break;
    }
    OnCurHome();
}
