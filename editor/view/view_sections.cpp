// Cursor moves by punctuation and by paragraph, and to a page or a position
// typed in a dialog.
#include <algorithm>
#include <cstring>

#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/dialogs/number_input_dlg.h"
#include "editor/dialogs/user_pos_dlg.h"
#include "editor/doc/buffer_lines.h"
#include "editor/doc/layout_lines.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/view/tav_view.h"

namespace {

// Moves the cursor to the next or previous separator, to the bounds of a paragraph, or to a typed
// page and position, and counts the pages. A move within the line changes only the cell and the
// caret. A longer one first moves the list cursor, then sets page and line, reads the cursor line
// into the buffer's m_Line, and only then sets the cell and the caret, since these depend on that
// line. The paragraph moves are built from single line moves instead, which keep page, line and
// view in step. A search or jump that fails puts the old position back.
void Trace(const char* text) { theApp.WriteLog(text); }

constexpr int kSentence = 1;  // separators of the full-stop moves
constexpr int kPhrase = 2;    // full stops and commas

// Where the cursor and the view stand, to put them back after a move that
// cannot be completed.
struct CursorMark {
    // The nodes belong to the buffer's line list; the mark only points at them and holds as long
    // as these lines are not removed.
    LineNode* node;
    LineNode* top;
    int page;
    int line;
    int cell;
    CPoint caret;
};

// Tests one bit only, where other tests take the whole of 0xF00; the callers below check for a
// page-end line separately.
bool EndsParagraph(const TenjiLine& line) { return (::ScanLineEnd(line) & 0x100) != 0; }

}  // namespace

// ---- shared ------------------------------------------------------------------

int CTavView::TotalPages() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return 0;
    // Counted from the cursor as the page-end lines and the page length
    // break the lines into pages.
    int pages = buf->m_nPage;
    int line = buf->m_nLine;
    // Each round stands for the step from one line to the next, so it ends before the last line,
    // and a page end on that line opens no further page.
    for (LineNode* n = buf->m_Lines.GetCursor(); n && n->IsData() && n->next && n->next->IsData(); n = n->next) {
        if (IsPageEndLine(n->flags)) {
            line = 0;
            ++pages;
        }
        if (line >= buf->LinesPerPage()) {
            line = 0;
            ++pages;
        }
        ++line;
    }
    return pages;
}

// Puts the caret on the row of the cursor line when it is shown, else makes
// the cursor line the view top (its page-number line above it when it has one).
void CTavView::ShowCursorRow(LineNode* oldTop) {
    // Needs a buffer, which the caller has checked. Only the view top and the caret's height are
    // set here; the caller sets the caret's x and moves the caret.
    CTenjiBuffer* buf = Buffer();
    LineNode* cursor = buf->m_Lines.GetCursor();
    int row = 0;
    LineNode* n = buf->m_pViewTop;
    for (; n && n->IsData() && row < Rows(); n = n->next, ++row)
        if (n == cursor) break;
    if (n == cursor && row < Rows()) {
        // The first row begins 2 pixels down: row 3 with a row height of 20 gives 62.
        m_ptCaretPos.y = row * m_ptCaretSize.y + 2;
    } else {
        buf->m_pViewTop = cursor;
        m_ptCaretPos.y = 2;
        if (cursor->prev && cursor->prev->IsData() && IsPageNumberLine(cursor->prev->flags)) {
            buf->m_pViewTop = cursor->prev;
            m_ptCaretPos.y += m_ptCaretSize.y;
        }
    }
    // The caller passes the view top from before its own move, so a scroll made on the way is
    // redrawn too.
    if (buf->m_pViewTop != oldTop) RedrawAll();
}

// ---- punctuation ----------------------------------------------------------------

void CTavView::NextSep(int kind, const char* lastLine) {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    const int column = buf->m_nCell;
    BYTE rest[kLineTextSize + 1] = {};
    // The search starts one cell after the cursor, so a separator under the cursor is not found.
    // At the end of the line rest stays empty and the search goes on to the next lines.
    if (column + 1 < static_cast<int>(kLineTextSize) && buf->m_Line.text[column])
        std::memcpy(rest, buf->m_Line.text + column + 1, kLineTextSize - static_cast<std::size_t>(column) - 1);
    const int found = CTenjiBuffer::FindNextSepInText(kind, rest);
    if (found) {
        // A hit comes back as 0x100 plus its index, which keeps index 0 apart from "none". Index k
        // in rest is cell column + k + 1 of the line.
        const int k = found - 0x100;
        const BYTE c = rest[k];
        // The cursor goes behind a separator but stays on a line-end or page-end cell. From column
        // 4 with k = 2 the hit is cell 7, and the cursor goes to 8, or to 7 for an end cell.
        buf->m_nCell = (c == kLineEnd || c == kPageEnd) ? column + k + 1 : column + k + 2;
        m_ptCaretPos.x = CaretXOfCursor();
        MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
        // Behind the last cell there is no text to stand on, so the cursor steps on.
        if (buf->m_Line.text[buf->m_nCell] == 0) OnCurRight();
        return;
    }
    if (!HasNextLine()) {
        Trace(lastLine);
        return;
    }
    LineNode* old = buf->m_Lines.GetCursor();
    LineNode* oldTop = buf->m_pViewTop;
    // Must be matched by CurSw(1) on every way out from here on.
    CurSw(0);
    PageLinePos at{buf->m_nPage, buf->m_nLine};
    int lines = 0;
    int cell = 0;
    buf->m_Lines.Next();
    // A hit leaves the list cursor on the line found, with its page and line in at; otherwise the
    // old line is put back.
    if (!buf->FindNextSep(kind, &at, &lines, &cell)) {
        PutBack(old);
        CurSw(1);
        Refuse();
        return;
    }
    if (m_ptCaretPos.y + m_ptCaretSize.y * lines > m_rctClient.Height()) {
        PlaceJump(buf->m_Lines.GetCursor(), at.page, at.line);
    } else {
        m_ptCaretPos.y += (lines - 1) * m_ptCaretSize.y;
        buf->m_nPage = at.page;
        buf->m_nLine = at.line;
    }
    // The line must be read before the cell is clamped and the caret's x is worked out, as both
    // concern the new line.
    buf->ReadCursorLine();
    buf->m_nCell = cell;
    Clamp();
    m_ptCaretPos.x = CaretXOfCursor();
    if (buf->m_pViewTop != oldTop) RedrawAll();
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    CurSw(1);
}

void CTavView::OnCurNextSep() { NextSep(kPhrase, "CTavView::OnCurNextSep() LastLine"); }

void CTavView::OnCurNextSepc() { NextSep(kSentence, "CTavView::OnCurNextSepc() EndLine"); }

// Returns 1 with the cursor just behind a separator, or 0 when none was reached. With flag 1 the
// search does not go beyond the line where the first step left ends.
int CTavView::BeforeSep(int kind, int flag) {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return 0;
    const CursorMark mark{buf->m_Lines.GetCursor(), buf->m_pViewTop, buf->m_nPage, buf->m_nLine, buf->m_nCell,
                          m_ptCaretPos};
    // A search that finds nothing leaves the cursor where it was.
    auto putBack = [&](const char* reason) {
        // The list cursor goes back first, since ReadCursorLine loads the line it points to.
        buf->m_Lines.SetCursor(mark.node);
        buf->ReadCursorLine();
        buf->m_pViewTop = mark.top;
        buf->m_nPage = mark.page;
        buf->m_nLine = mark.line;
        buf->m_nCell = mark.cell;
        m_ptCaretPos = mark.caret;
        MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
        if (buf->m_pViewTop != mark.top) RedrawAll();
        Trace(reason);
        return 0;
    };
    LineNode* oldTop = buf->m_pViewTop;
    // Without this step a repeated move would stick: a cursor at 8, behind a separator at 7, goes
    // to 7, and only cells 0 to 6 are searched.
    if (!OnCurLeft()) {
        Trace("CTavView::CurBeforeSep(...) Left Err");
        return 0;
    }
    if (buf->m_nCell == 0 && !HasPrevLine()) return putBack("CTavView::CurBeforeSep(...) Oh! TopLine");
    BYTE head[kLineTextSize + 1] = {};
    // Holds just the cells before the cursor; the zeros after them end the search text.
    std::memcpy(head, buf->m_Line.text, static_cast<std::size_t>(std::min<int>(buf->m_nCell, kLineTextSize)));
    const int found = CTenjiBuffer::FindPrevSepInText(kind, head);
    if (found) {
        // A result of 0x103 is a separator at cell 3 and puts the cursor at 4.
        buf->m_nCell = found - 0x100 + 1;
        m_ptCaretPos.x = CaretXOfCursor();
        MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
        return 1;
    }
    // The start of the continuous reading wants no other line; on 0 it goes to the start of the
    // line by itself.
    if (flag == 1) return putBack("CTavView::CurBeforeSep(...) AutoRead!");
    LineNode* prev = buf->m_Lines.GetCursor()->prev;
    if (!prev || !prev->IsData() || IsPageNumberLine(prev->flags)) return putBack("CTavView::CurBeforeSep(...) PageLine");
    CurSw(0);
    // The cells of this line are already searched, so the wider search begins at the line above.
    buf->m_Lines.SetCursor(prev);
    int page = buf->m_nPage;
    int lines = 0;
    int cell = 0;
    if (!buf->FindPrevSep(kind, &page, &lines, &cell)) {
        // Switched on again before the old position goes back, to match the CurSw(0) above.
        CurSw(1);
        return putBack("CTavView::CurBeforeSep(...) None");
    }
    // Kept so that the cursor can be set to it again after the document has worked out its page
    // and line.
    LineNode* target = buf->m_Lines.GetCursor();
    int line = 1;
    if (CTavDoc* doc = GetDocument()) doc->GetPageLineOf(target, &page, &line);
    buf->m_Lines.SetCursor(target);
    buf->m_nPage = page;
    buf->m_nLine = line;
    buf->ReadCursorLine();
    buf->m_nCell = cell;
    Clamp();
    ShowCursorRow(oldTop);
    m_ptCaretPos.x = CaretXOfCursor();
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    CurSw(1);
    return 1;
}

int CTavView::CurBeforeSep(int flag) { return BeforeSep(kPhrase, flag); }

void CTavView::OnCurBeforeSep() {
    if (!CurBeforeSep(0)) Refuse();
}

void CTavView::OnCurBeforeSepc() {
    if (!BeforeSep(kSentence, 0)) Refuse();
}

// ---- paragraphs --------------------------------------------------------------------

void CTavView::OnCurNextSection() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    // On the last line there is no next paragraph, so the move goes to the end of the line.
    if (!HasNextLine()) {
        OnCurEnd();
        Trace("CTavView::OnCurNextSection() End Pos");
        return;
    }
    CurSw(0);
    // Down to the line after the one that ends the paragraph; the line moves
    // keep page, line and view top and pass page-number lines.
    for (;;) {
        // Read before the move, because OnCurNext puts another line into m_Line. The loop thus
        // makes one more move after the ending line and stops on the first line behind it.
        const bool ends = EndsParagraph(buf->m_Line) || IsPageEndLine(buf->m_Line.flags);
        if (!OnCurNext() || ends) break;
    }
    OnCurHome();
    CurSw(1);
}

void CTavView::OnCurBottomSection() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    if (HasNextLine()) {
        CurSw(0);
        for (;;) {
            // Unlike OnCurNextSection, this stays on the line that ends the paragraph, and
            // OnCurEnd takes the cursor to its end.
            if (EndsParagraph(buf->m_Line)) break;
            // A page-end line is not stopped on: the cursor goes to the line after it.
            if (IsPageEndLine(buf->m_Line.flags)) {
                OnCurNext();
                break;
            }
            if (!OnCurNext()) break;
        }
        CurSw(1);
    }
    OnCurEnd();
}

void CTavView::OnCurTopSection() {
    CTavDoc* doc = GetDocument();
    if (!doc) return;
    CTenjiBuffer& buf = doc->m_Buffer;
    // Back over the lines of this paragraph: it starts after a line that
    // ends with 0x0D or 0x0C; page-number lines are passed over.
    for (;;) {
        // The pointer is used without a null test, so the list must have a node that is not data
        // in front of its first line.
        LineNode* prev = buf.m_Lines.GetCursor()->prev;
        while (prev->IsData() && IsPageNumberKind(prev->flags)) prev = prev->prev;
        if (!prev->IsData() || HasEndMark(RecordOf(prev))) break;
        const LineNode* before = buf.m_Lines.GetCursor();
        while (buf.m_Lines.GetCursor() != prev)
            if (!OnCurBefore()) break;
        // If no line move succeeded, the loop would repeat forever; it ends here instead.
        if (buf.m_Lines.GetCursor() == before) break;
    }
    OnCurHome();
}

void CTavView::OnCurBeforeSection() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    // At the start of a paragraph the move goes on to the one before it.
    if (buf->m_nCell == 0) {
        LineNode* prev = buf->m_Lines.GetCursor()->prev;
        while (prev->IsData() && IsPageNumberKind(prev->flags)) prev = prev->prev;
        // Without an end mark above, cell 0 is only the start of a wrapped line, and
        // OnCurTopSection alone finds the paragraph's start.
        if (prev->IsData() && HasEndMark(RecordOf(prev))) {
            CurSw(0);
            while (buf->m_Lines.GetCursor() != prev)
                if (!OnCurBefore()) break;
            CurSw(1);
        }
    }
    OnCurTopSection();
}

// ---- a typed page or position ----------------------------------------------------

bool CTavView::GoToPage(int page, const char* after, const char* before) {
    CTenjiBuffer* buf = Buffer();
    LineNode* old = buf->m_Lines.GetCursor();
    if (page > buf->m_nPage && !buf->MoveToPageLine(page, 1, buf->m_nPage, buf->m_nLine)) {
        PutBack(old);
        RefuseMove(after);
        return false;
    }
    if (page < buf->m_nPage && !buf->MoveBackToPageLine(page, 1, buf->m_nPage, buf->m_nLine)) {
        PutBack(old);
        RefuseMove(before);
        return false;
    }
    // The current page is searched backwards too, since the cursor may stand below its first line.
    if (page == buf->m_nPage && !buf->MoveBackToPageLine(page, 1, buf->m_nPage, buf->m_nLine)) {
        PutBack(old);
        RefuseMove(before);
        return false;
    }
    // Page and line change only now, because the searches above start from the old values.
    buf->m_nPage = page;
    buf->m_nLine = 1;
    buf->ReadCursorLine();
    return true;
}

void CTavView::OnCurUserPage() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    const int total = TotalPages();
    if (total <= 1) {
        RefuseMove("CTavView::OnCurUserPage() Move Err");
        return;
    }
    CNumberInputDlg dlg;
    dlg.m_iMode = 0;
    dlg.m_iValue = buf->m_nPage;
    dlg.m_iMax = total;
    if (dlg.DoModal() != IDOK) {
        Trace("CTavView::OnCurUserPage() Cancel");
        return;
    }
    // Keeps a typed page within the text: 99 in a text of 12 pages goes to page 12.
    const int page = std::clamp(dlg.m_iValue, 1, total);
    if (page == buf->m_nPage) {
        Trace("CTavView::OnCurUserPage() Cur Top");
        OnCurTopPage();
        return;
    }
    LineNode* oldTop = buf->m_pViewTop;
    if (!GoToPage(page, "CTavView::OnCurUserPage() Move After Err", "CTavView::OnCurUserPage() Move Before Err"))
        return;
    CurSw(0);
    // The page's first line becomes the view top, with the caret on the first row and at cell 0,
    // as the old cell may lie beyond the new line.
    buf->m_pViewTop = buf->m_Lines.GetCursor();
    buf->m_nCell = 0;
    m_ptCaretPos.y = 2;
    PageNumberSkip();
    if (buf->m_pViewTop != oldTop) RedrawAll();
    OnCurHome();
    CurSw(1);
}

void CTavView::OnCurUserPos() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    CUserPosDlg dlg;
    // The dialog gets a range of at least one page even if the count is 0.
    dlg.m_iMaxPage = std::max(TotalPages(), 1);
    dlg.m_iPage = buf->m_nPage;
    dlg.m_iLine = buf->m_nLine;
    // The dialog counts cells from 1 and the buffer from 0; the 1 is taken off again after the
    // jump.
    dlg.m_iCell = buf->m_nCell + 1;
    dlg.m_iMaxCell = buf->CellsPerLine();
    dlg.m_iMaxLine = buf->LinesPerPage();
    dlg.m_bPageLine = buf->PageLinesOn() ? 1 : 0;
    if (dlg.DoModal() != IDOK) {
        Trace("CTavView::OnCurUserPos() Cancel");
        return;
    }
    const CursorMark mark{buf->m_Lines.GetCursor(), buf->m_pViewTop, buf->m_nPage, buf->m_nLine, buf->m_nCell,
                          m_ptCaretPos};
    // The view top and the caret are not put back, as this method sets them only after the last
    // test.
    auto putBack = [&] {
        buf->m_Lines.SetCursor(mark.node);
        buf->ReadCursorLine();
        buf->m_nPage = mark.page;
        buf->m_nLine = mark.line;
        buf->m_nCell = mark.cell;
    };
    auto refuse = [&](const char* reason) {
        putBack();
        RefuseMove(reason);
    };
    const int page = dlg.m_iPage;
    const int line = dlg.m_iLine;
    // GoToPage has already refused the move, so only the position is restored here, without a
    // second refusal.
    if (!GoToPage(page, "CTavView::OnCurUserPos() Move After Err", "CTavView::OnCurUserPos() Move Before Err")) {
        putBack();
        return;
    }
    if (line > 1 && !buf->MoveToPageLine(page, line, page, 1)) {
        refuse("CTavView::OnCurUserPos() Move Line Before Err");
        return;
    }
    buf->ReadCursorLine();
    // The place right behind the last cell is allowed: a line of 10 cells takes 1 to 11. The line
    // must have been read in first for its length to be the right one.
    if (buf->GetLineLen() + 1 < dlg.m_iCell || dlg.m_iCell < 1) {
        refuse("CTavView::OnCurUserPos() Move Col Err");
        return;
    }
    LineNode* oldTop = mark.top;
    CurSw(0);
    PlaceJump(buf->m_Lines.GetCursor(), page, line);
    buf->m_nCell = dlg.m_iCell - 1;
    m_ptCaretPos.x = CaretXOfCursor();
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    if (buf->m_pViewTop != oldTop) RedrawAll();
    CurSw(1);
}

// ---- update-UI rules -----------------------------------------------------------------

void CTavView::OnUpdateCurBeforeSection(CCmdUI* ui) { ui->Enable(Buffer() && HasPrevLine()); }

void CTavView::OnUpdateCurNextSection(CCmdUI* ui) {
    CTenjiBuffer* buf = Buffer();
    // On the last line the command still has work until the cursor is at the end, because it then
    // goes there.
    ui->Enable(buf && (HasNextLine() || buf->m_nCell != buf->GetLineLen()));
}

void CTavView::OnUpdateCurBeforeSep(CCmdUI* ui) {
    CTenjiBuffer* buf = Buffer();
    ui->Enable(buf && (buf->m_nCell != 0 || HasPrevLine()));
}

void CTavView::OnUpdateCurNextSep(CCmdUI* ui) { ui->Enable(Buffer() && !LineEndRefused()); }

void CTavView::OnUpdateCurUserPage(CCmdUI* ui) {
    CTenjiBuffer* buf = Buffer();
    // From page 2 on there is surely more than one page, so the walk through the lines for the
    // total is made only on page 1.
    ui->Enable(buf && (buf->m_nPage >= 2 || TotalPages() > buf->m_nPage));
}
