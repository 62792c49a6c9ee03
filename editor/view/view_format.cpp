// The format commands of the view: marks and headings on the cursor line,
// line alignment, indents, tab stops and the page format of the document.
// The buffer does the work; the commands decide when it runs, what the view
// does afterwards and what the user hears.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/doc/range_state.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/view/format_dialogs.h"
#include "editor/view/tav_view.h"

namespace {

void Trace(const char* text) { theApp.WriteLog(text); }

// Gives null when there is no main window or it is of another class, so callers test the result
// before use.
CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(theApp.m_pMainWnd); }

// Null until SetFormatDialogs is called. The indent and page format commands test it first and
// change nothing without it.
CFormatDialogs* g_formatDialogs = nullptr;

bool RangeMode() { return RangeState().active != 0; }

constexpr int kIndentChangeOperation = 17;

}  // namespace

// Hands back the previous pointer so that a caller can restore it later. Nothing here deletes
// either object, so the caller keeps the one it passes alive while commands can run.
CFormatDialogs* SetFormatDialogs(CFormatDialogs* dialogs) {
    CFormatDialogs* old = g_formatDialogs;
    g_formatDialogs = dialogs;
    return old;
}

// The buffer and the document each carry their own modified flag, so both are set together here.
void CTavView::MarkModified() {
    if (CTenjiBuffer* buf = Buffer()) buf->m_nModified = 1;
    if (CTavDoc* doc = GetDocument()) doc->SetModifiedFlag(TRUE);
}

// ---- marks and headings ------------------------------------------------------------

void CTavView::SetLineFlag(bool heading, int on, const char* reason) {
    Notice(3);
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    // With -1 both calls only ask for the present state. The mark answer is folded to 0 or 1 so
    // that it compares directly with `on`, as the heading answer does.
    const int now = heading ? buf->SetHeading(-1) : (buf->SetMark(-1) ? 1 : 0);
    // A line already in the wanted state is left alone: no redraw, and the document does not
    // become modified.
    if (now == on) {
        Trace(reason);
        return;
    }
    if (heading)
        buf->SetHeading(on);
    else
        buf->SetMark(on);
    RedrawCursorLine();
    MarkModified();
}

void CTavView::OnFormatMarkSet() { SetLineFlag(false, 1, "CTavView::OnFormatMarkSet() is Mark"); }
void CTavView::OnFormatMarkDel() { SetLineFlag(false, 0, "CTavView::OnFormatMarkDel() is Mark Del"); }
void CTavView::OnFormatTocSet() { SetLineFlag(true, 1, "CTavView::OnFormatTocSet() is TOC"); }
void CTavView::OnFormatTocDel() { SetLineFlag(true, 0, "CTavView::OnFormatTocDel() is TOC Del"); }

void CTavView::ClearLineFlags(int kind) {
    Notice(3);
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    // The cursor node is remembered before the whole-document pass and handed to PutBack before
    // the early return, so it is restored even when no line changed.
    LineNode* cursor = buf->m_Lines.GetCursor();
    const bool changed = buf->ClearMarks(kind);
    PutBack(cursor);
    if (!changed) return;
    RedrawAll();
    MarkModified();
}

void CTavView::OnFormatMarkClear() { ClearLineFlags(0); }
void CTavView::OnFormatTocClear() { ClearLineFlags(1); }

void CTavView::OnUpdateFormatMark(CCmdUI* ui) {
    CTenjiBuffer* buf = Buffer();
    const bool marked = buf && buf->SetMark(-1);
    // One handler serves both commands: setting is offered on an unmarked line, deleting on a
    // marked one. The test of `buf` matters for the set command, as `marked` is also false without
    // a buffer.
    ui->Enable(!RangeMode() && buf && (ui->m_nID == kIdFormatMarkSet ? !marked : marked));
}

void CTavView::OnUpdateFormatToc(CCmdUI* ui) {
    CTenjiBuffer* buf = Buffer();
    const bool heading = buf && buf->SetHeading(-1) == 1;
    ui->Enable(!RangeMode() && buf && (ui->m_nID == kIdFormatTocSet ? !heading : heading));
}

void CTavView::OnUpdateFormatClear(CCmdUI* ui) { ui->Enable(!RangeMode() && Buffer()); }

// ---- alignment ----------------------------------------------------------------------

void CTavView::AlignLine(int code, const char* reason) {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    if (buf->SetLineFormat(-1) == code) {
        Trace(reason);
        return;
    }
    buf->SetLineFormat(code);
    Clamp();
    RedrawCursorLine();
    // The caret x is taken only after the new alignment is stored and the cell clamped, because it
    // is worked out from both.
    m_ptCaretPos.x = CaretXOfCursor();
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    MarkModified();
    PostPinRefresh();
}

void CTavView::OnFormatLineLeft() { AlignLine(kAlignLeftStored, "CTavView::OnFormatLineLeft() is Left"); }
void CTavView::OnFormatLineCenter() { AlignLine(kAlignCentre, "CTavView::OnFormatLineCenter() is CENTER"); }
void CTavView::OnFormatLineRight() { AlignLine(kAlignRight, "CTavView::OnFormatLineRight() is RIGHT"); }

void CTavView::OnFormatLineNomal() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    const int now = buf->SetLineFormat(-1);
    // Stored left counts as normal here, so such a line keeps its code. AlignLine alone would
    // compare with kAlignNormal only and rewrite it.
    if (now == kAlignNormal || now == kAlignLeftStored) {
        Trace("CTavView::OnFormatLineNomal() is Normal");
        return;
    }
    AlignLine(kAlignNormal, "CTavView::OnFormatLineNomal() is Normal");
}

void CTavView::OnUpdateFormatLine(CCmdUI* ui) {
    CTenjiBuffer* buf = Buffer();
    const int now = buf ? buf->SetLineFormat(-1) : -1;
    if (!buf || RangeMode()) {
        ui->Enable(FALSE);
        return;
    }
    switch (ui->m_nID) {
    case kIdFormatLineLeft: ui->SetCheck(now == kAlignLeftStored); break;
    case kIdFormatLineCenter: ui->SetCheck(now == kAlignCentre); break;
    case kIdFormatLineRight: ui->SetCheck(now == kAlignRight); break;
    // The remaining command, back to normal, is enabled only on a line that is centred or
    // right-aligned.
    default: ui->Enable(now != kAlignNormal && now != kAlignLeftStored); break;
    }
}

// ---- indents --------------------------------------------------------------------------

void CTavView::SetIndent(int count) {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    if (IsPageNumberLine(buf->m_Line.flags) || count < 0 || count > buf->CellsPerLine() / 2) {
        Trace("CTavView::SetIndent(int iIndentCnt) err");
        return;
    }
    LineNode* cursor = buf->m_Lines.GetCursor();
    buf->SetIndent(count);
    PutBack(cursor);
    Clamp();
    RedrawAll();
    m_ptCaretPos.x = CaretXOfCursor();
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    MarkModified();
    if (CMainFrame* frame = MainFrame()) frame->SetRulerIndent(count);
    PostPinRefresh();
}

void CTavView::OnFormatIndentSet() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    // The dialog opens with the line's present indent and writes its answer back into the same
    // variable.
    int indent = LineIndent(buf->m_Line);
    if (!g_formatDialogs) {
        Refuse();
        Trace("CTavView::OnFormatIndentSet() No Dialog");
        return;
    }
    if (!g_formatDialogs->RunIndent(&indent, buf->CellsPerLine() / 2)) {
        Trace("CTavView::OnFormatIndentSet() Cancel");
        return;
    }
    SetIndent(indent);
}

void CTavView::OnFormatIndentDel() { SetIndent(0); }

void CTavView::OnUpdateFormatIndent(CCmdUI* ui) {
    CTenjiBuffer* buf = Buffer();
    bool on = buf && !RangeMode() && !IsPageNumberLine(buf->m_Line.flags);
    if (on && ui->m_nID == kIdFormatIndentDel) on = LineIndent(buf->m_Line) != 0;
    ui->Enable(on);
}

// First half of a two-step command: it asks for the end of the range and starts range selection.
// OnRangeIndentChange does the actual change once a range is there.
void CTavView::OnFormatIndentChange() {
    CTenjiBuffer* buf = Buffer();
    CMainFrame* frame = MainFrame();
    if (!buf || !frame) return;
    char text[96];
    std::snprintf(text, sizeof text, "インデント変更どこまで？\n開始位置:%u頁%u行", static_cast<unsigned>(buf->m_nPage),
                  static_cast<unsigned>(buf->m_nLine));
    if (!frame->DoMessageWindow(text, "ｲﾝﾃﾞﾝﾄ ﾍﾝｺｰ ﾄﾞｺﾏﾃﾞ?", 1)) {
        Trace("CTavView::OnFormatIndentChange() DoMessageWindow err");
        return;
    }
    buf->SetRange(kIndentChangeOperation, 1, kRangeLines, 3);
    // Taken now from the line where the range starts, as the cursor may stand elsewhere when the
    // dialog later opens with this value.
    m_nIndentChange = LineIndent(buf->m_Line);
}

void CTavView::OnRangeIndentChange() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    int indent = m_nIndentChange;
    // Having no dialog and cancelling it end alike: the user hears and feels the cancel message
    // and no line is touched.
    if (!g_formatDialogs || !g_formatDialogs->RunIndent(&indent, buf->CellsPerLine() / 2)) {
        theApp.m_Speech.Speak("ﾁｭｰｼ", 1);
        theApp.m_Pin.ShowText("ﾁｭｰｼ", 0, 0, 0);
        return;
    }
    // The range stores the node before its first line, so the first line is that node's successor,
    // which must be a data line.
    const TenjiRange& range = RangeState().range;
    if (!range.startBefore || !range.startBefore->next || !range.startBefore->next->IsData()) return;
    LineNode* start = range.startBefore->next;
    LineNode* last = start;
    // Runs through endNode inclusive. If endNode is not met, the walk stops at the end of the data
    // and `last` is the final data line.
    for (LineNode* n = start; n && n->IsData(); n = n->next) {
        // The line kind sits in the high four bits of the flags. Page-number lines keep their
        // indent but still advance `last`.
        if ((n->flags & 0xF0) != kKindPageNumber) {
            // Read and Write work on the list's cursor line, so the cursor has to be on `n` first.
            buf->m_Lines.SetCursor(n);
            TenjiLine line;
            buf->m_Lines.Read(&line);
            SetLineIndent(line, indent);
            SyncPageEnd(line);
            buf->m_Lines.Write(&line);
        }
        last = n;
        if (n == range.endNode) break;
    }
    // One rewrap after all indents are in, instead of one per line, so the loop walks a chain that
    // is not being rewrapped under it.
    buf->RewrapLines(start, last);
    buf->m_Lines.SetCursor(start);
    buf->ReadCursorLine();
    buf->m_nPage = range.startPage;
    buf->m_nLine = range.startLine;
    buf->m_nCell = 0;
    MarkModified();
}

// ---- tab stops --------------------------------------------------------------------------

void CTavView::SetTabAtCursor(int on) {
    Notice(3);
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    // Tab stops count from the edge of the line, not from its text: cell 3 on a line indented by 4
    // is column 7. Column 0 takes no stop.
    const int cell = buf->m_nCell + LineIndent(buf->m_Line);
    if (cell == 0) return;
    if (buf->SetTab(-1, cell) == on) {
        Trace(on ? "CTavView::OnFormatTab() is SET" : "CTavView::OnFormatTabDel() is RESET");
        return;
    }
    buf->SetTab(on ? 1 : 0, cell);
    buf->LoadSaveTabFile(1);
    if (CMainFrame* frame = MainFrame()) frame->MDIUpdateAllView();
}

void CTavView::OnFormatTab() { SetTabAtCursor(1); }
void CTavView::OnFormatTabDel() { SetTabAtCursor(0); }

void CTavView::OnUpdateFormatTab(CCmdUI* ui) {
    CTenjiBuffer* buf = Buffer();
    const int cell = buf ? buf->m_nCell + LineIndent(buf->m_Line) : 0;
    ui->Enable(buf && !RangeMode() && cell != 0);
    // The stop is looked up only for a column other than 0. The two commands show opposite check
    // marks.
    const bool stop = buf && cell != 0 && buf->SetTab(-1, cell) == 1;
    ui->SetCheck(ui->m_nID == kIdFormatTab ? stop : !stop);
}

// Takes the ruler's mode and column as they come: no indent is added and the present state is not
// compared, unlike SetTabAtCursor.
void CTavView::OnRulerSetTab(int mode, int cell) {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    buf->SetTab(mode, cell);
    buf->LoadSaveTabFile(1);
    if (CMainFrame* frame = MainFrame()) frame->MDIUpdateRuler();
}

// ---- the page format ------------------------------------------------------------------------

void CTavView::OnFormatChange() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    if (!g_formatDialogs) {
        Refuse();
        Trace("CTavView::OnFormatChange() No Dialog");
        return;
    }
    PageFormatBlock& f = buf->m_Format;
    PageFormatChoice was;
    was.pageLine = f.pageLine ? 1 : 0;
    was.cellsPerLine = f.cellsPerLine;
    was.linesPerPage = f.linesPerPage;
    std::copy(std::begin(f.foldRows), std::end(f.foldRows), was.foldRows);
    const BYTE sides = f.printSides;
    // printSides packs two values: the high four bits give the double-sided mode, the low four the
    // fold side less one. 0x81 reads as mode 1, side 2.
    was.doubleSided = (sides & 0xF0) == 0xC0 ? 2 : (sides & 0xF0) == 0x80 ? 1 : 0;
    const int side = (sides & 0x0F) + 1;
    // Without a first fold row the side is 0. Sides 2 and 3 count only in a double-sided mode:
    // 0x02 with fold rows gives mode 0 and so side 1.
    was.foldSide = was.foldRows[0] == 0 ? 0 : (side == 2 || side == 3) && was.doubleSided ? side : 1;
    PageFormatChoice now = was;
    if (!g_formatDialogs->RunPageFormat(&now)) {
        Trace("CTavView::OnFormatChange() Cancel");
        return;
    }
    // Values the document cannot hold are not taken.
    now.cellsPerLine = std::clamp(now.cellsPerLine, 1, static_cast<int>(kMaxLineCells));
    now.linesPerPage = std::clamp(now.linesPerPage, 1, kMaxPageLines);
    bool changed = false;
    const int keep = buf->m_nKeepPageLine;
    // Brings the list cursor, the line copy and the page, line and cell numbers to the start
    // together, so that they agree before the next pass.
    auto toFirstLine = [&] {
        buf->m_Lines.Top();
        buf->ReadCursorLine();
        buf->m_nPage = 1;
        buf->m_nLine = 1;
        buf->m_nCell = 0;
    };
    // Sets m_nKeepPageLine for this reflow only, then restores the value the buffer had.
    auto reflowKeeping = [&] {
        buf->m_nKeepPageLine = 1;
        buf->Reflow();
        buf->m_nKeepPageLine = keep;
    };
    // Page-number lines are switched on before the other steps and off after them, so the reflows
    // in between run with those lines present in both cases.
    if (now.pageLine && !was.pageLine) {
        buf->SetPageNumberLines(true);
        changed = true;
    }
    // Both sizes are stored here, because the branch for the page length is skipped when the width
    // changes too. A new width rewraps every line; a new length alone only needs the reflow.
    if (now.cellsPerLine != was.cellsPerLine) {
        f.cellsPerLine = static_cast<BYTE>(now.cellsPerLine);
        f.linesPerPage = static_cast<BYTE>(now.linesPerPage);
        LineNode* first = buf->m_Lines.LineStart()->next;
        LineNode* last = buf->m_Lines.LineEnd()->prev;
        buf->RewrapLines(first, last);
        toFirstLine();
        reflowKeeping();
        changed = true;
    } else if (now.linesPerPage != was.linesPerPage) {
        f.linesPerPage = static_cast<BYTE>(now.linesPerPage);
        toFirstLine();
        reflowKeeping();
        changed = true;
    }
    const bool foldsChanged = now.doubleSided != was.doubleSided || now.foldSide != was.foldSide ||
                              !std::equal(std::begin(now.foldRows), std::end(now.foldRows), was.foldRows);
    if (foldsChanged) {
        toFirstLine();
        // The old fold lines go while the block still holds the old rows; the new rows are written
        // afterwards.
        if (was.foldRows[0] != 0) buf->RemoveFoldLines();
        // The block holds one byte per row, as the settings do.
        std::copy(std::begin(now.foldRows), std::end(now.foldRows), f.foldRows);
        const BYTE high = now.doubleSided == 1 ? 0x80 : now.doubleSided == 2 ? 0xC0 : 0;
        // The reverse of the unpacking above: mode 2 with side 3 gives 0xC2. Sides 0 and 1 both
        // store 0 and are told apart on reading by the first fold row.
        f.printSides = static_cast<BYTE>(high | (now.foldSide > 0 ? now.foldSide - 1 : 0));
        buf->m_nDoubleSided = now.doubleSided;
        buf->m_nFoldSide = now.foldSide > 0 ? now.foldSide - 1 : 0;
        toFirstLine();
        if (f.pageLine)
            reflowKeeping();
        else
            buf->InsertFoldLines();
        changed = true;
    }
    if (!now.pageLine && was.pageLine) {
        buf->SetPageNumberLines(false);
        changed = true;
    }
    // Earlier positions no longer fit the new layout, so cursor, view top and caret restart at the
    // first line.
    if (changed) {
        MarkModified();
        CurSw(0);
        toFirstLine();
        buf->m_pViewTop = buf->m_Lines.GetCursor();
        m_ptCaretPos.y = 2;
        PageNumberSkip();
        RedrawAll();
        OnCurHome();
        CurSw(1);
    }
    // Independent of `changed`: an accepted format can become the default even if the document
    // already had it.
    if (now.makeDefault) {
        theApp.m_nMaxLine = now.linesPerPage;
        theApp.m_nMaxCol = now.cellsPerLine;
        theApp.m_bPageLine = now.pageLine;
        theApp.m_nFormAttr = now.doubleSided;
        theApp.m_nRevAttr = now.foldSide;
        theApp.m_byRevMap.fill(0);
        // Copies up to the first 0 and within both arrays: rows 5, 12, 0, 20 leave only 5 and 12,
        // with zeros behind them.
        for (std::size_t i = 0; i < theApp.m_byRevMap.size() && i < std::size(now.foldRows) && now.foldRows[i] != 0; ++i)
            theApp.m_byRevMap[i] = now.foldRows[i];
    }
    m_nInkLastPage = 65535;
    m_nTenjiLastPage = 65535;
    Trace("CTavView::OnFormatChange() End");
}
