// Editing that cuts and joins lines: empty lines and pages put in, the line
// and page breaks with their word-wrap rules, deleting at the cursor,
// backspace, and deleting whole lines.
#include <algorithm>
#include <cstring>

#include "editor/view/edit_support.h"

using namespace tav_edit;

void CTavView::OnUpdateInsLine(CCmdUI* cmdUI) {
    CTavDoc* doc = GetDocument();
    bool on = doc && !RangeState().active && !theApp.m_bMenuOpen;
    if (on) {
        const BYTE flags = doc->m_Buffer.m_Line.flags;
        on = !(flags >= 0x40 && flags <= 0x5F);
    }
    cmdUI->Enable(on);
}

void CTavView::OnInsLine() {
    CTavDoc* doc = GetDocument();
    if (!doc) return;
    CTenjiBuffer& b = doc->m_Buffer;
    theApp.WriteLog("CTavView::OnInsLine() Start");
    EditGuard guard(*this, true);
    if (!guard) return;
    LineNode* cursor = b.m_Lines.GetCursor();
    const TenjiLine saved = b.m_Line;
    TenjiLine fresh = EmptyEndedLine();
    fresh.attr = static_cast<BYTE>(saved.attr & ~(kMarkBit | kLineMarkBit));
    b.m_Lines.SetCursor(cursor->prev);
    if (!b.m_Lines.InsertAfter(&fresh)) {
        // The store cannot take another line: nothing changes.
        b.m_Lines.SetCursor(cursor);
        b.m_Line = saved;
        guard.Release();
        RefuseNoRoom("CTavView::OnInsLine() InsLine Err");
        return;
    }
    LineNode* added = b.m_Lines.GetCursor();
    if (b.m_pViewTop == cursor) b.m_pViewTop = added;
    b.Reflow();
    b.m_Lines.SetCursor(added);
    b.ReadCursorLine();
    doc->UpdateAllViews(nullptr, 0);
    OnCurHome();
    SpeakCell(0, 0);
    PostPinRefresh();
    Changed(doc);
    theApp.WriteLog("CTavView::OnInsLine() End");
}

void CTavView::OnInsPage() {
    CTavDoc* doc = GetDocument();
    if (!doc) return;
    CTenjiBuffer& b = doc->m_Buffer;
    theApp.WriteLog("CTavView::OnInsPage() Start");
    const int n = b.PageLinesOn() ? 1 : 0;
    if (b.m_nLine > n + 1) OnCurTopPage();
    if (b.m_nLine > 1) OnCurBefore();
    EditGuard guard(*this, true);
    if (!guard) return;
    LineNode* cursor = b.m_Lines.GetCursor();
    const TenjiLine saved = b.m_Line;
    const int savedCell = b.m_nCell;
    LineNode* p = cursor->prev;
    b.m_Lines.SetCursor(p);
    LineNode* pageLine = nullptr;
    bool ok = true;
    if (n) {
        if (!p->IsData()) {
            b.m_Line = TenjiLine{};
            b.MakePageLine(0);
            ok = b.m_Lines.InsertAfter(&b.m_Line) != 0;
        } else {
            b.ReadCursorLine();
            ok = b.InsertPageNumberLine() != 0;
        }
        if (ok) pageLine = b.m_Lines.GetCursor();
    }
    if (ok) {
        TenjiLine brk{};
        brk.text[0] = kPageEnd;
        SyncPageEnd(brk);
        ok = b.m_Lines.InsertAfter(&brk) != 0;
    }
    if (!ok) {
        if (pageLine) {
            b.m_Lines.SetCursor(pageLine);
            b.m_Lines.Delete();
        }
        b.m_Lines.SetCursor(cursor);
        b.m_Line = saved;
        b.m_nCell = savedCell;
        guard.Release();
        RefuseNoRoom("CTavView::OnInsPage() InsLine Err");
        return;
    }
    LineNode* first = p->next;
    b.m_Lines.SetCursor(n ? first->next : first);
    b.m_nLine = n + 1;
    b.Reflow();
    m_ptCaretPos.y = n * RowHeight(*this) + 2;
    b.m_pViewTop = first;
    b.m_Lines.SetCursor(n ? first->next : first);
    b.ReadCursorLine();
    doc->UpdateAllViews(nullptr, 0);
    OnCurHome();
    if (theApp.m_Speech.IsSpeaking()) theApp.m_Speech.Stop();
    SpeakCell(0, 0);
    PostPinRefresh();
    Changed(doc);
    theApp.WriteLog("CTavView::OnInsPage() End");
}

int CTavView::OnCrCur() {
    CTavDoc* doc = GetDocument();
    if (!doc) return 0;
    CTenjiBuffer& b = doc->m_Buffer;
    if (IsLast(b)) {
        theApp.WriteLog("CTavView::OnCrCur() EndLine");
        return 0;
    }
    const int page = b.m_nPage;
    OnCurNext();
    if (b.m_nPage != page) theApp.m_Speech.Speak("ﾍﾟｰｼﾞ", 1);
    OnCurHome();
    return 1;
}

int CTavView::OnCrLine() {
    CTavDoc* doc = GetDocument();
    if (!doc) return 0;
    CTenjiBuffer& b = doc->m_Buffer;
    theApp.WriteLog("CTavView::OnCrLine() Start");
    const int c = b.m_nCell;
    const int page0 = b.m_nPage, line0 = b.m_nLine;
    const bool drawing = b.IsDrawingRuledLine();
    const bool choosingDestination = RangeState().active == 2;

    if (!b.m_nInsertMode && b.m_Line.text[c] != 0 && !drawing && !choosingDestination) {
        theApp.WriteLog("CTavView::OnCrLine() Do CrCur(Range)");
        return OnCrCur();
    }
    EditGuard guard(*this, true);
    if (!guard) return 0;

    if (IsPageNumberLine(b.m_Line.flags)) {
        if (b.m_Line.text[c] == 0 && c < kText) {
            b.m_Line.text[c] = kLineEnd;
            b.StoreCursorLine();
            Changed(doc);
        }
        guard.Release();
        theApp.WriteLog("CTavView::OnCrLine() Do CrCur");
        return OnCrCur();
    }

    const bool rangeMode = drawing || choosingDestination;
    if (!rangeMode) {
        if (c == 0 && HasPrev(b)) {
            LineNode* cursor = b.m_Lines.GetCursor();
            TenjiLine prev = RecordOf(cursor->prev);
            bool added = false;
            if (!EndMarked(prev) && AppendByte(prev, kLineEnd)) {
                SyncPageEnd(prev);
                b.m_Lines.SetCursor(cursor->prev);
                b.m_Lines.Write(&prev);
                added = true;
            }
            b.m_Lines.SetCursor(cursor);
            b.ReadCursorLine();
            if (added) {
                theApp.WriteLog("CTavView::OnCrLine() Before Cr");
                Changed(doc);
                doc->UpdateAllViews(nullptr, 0);
                return 1;
            }
        }
        if (b.m_Line.text[c] == 0 && !IsLast(b)) {
            b.m_Line.text[c] = kLineEnd;
            b.StoreCursorLine();
            Changed(doc);
            doc->UpdateAllViews(nullptr, 0);
            guard.Release();
            theApp.WriteLog("CTavView::OnCrLine() Next Cr");
            OnCurHome();
            OnCurNext();
            theApp.m_Speech.Speak(b.m_nPage == page0 ? "ｶｴ" : "ﾍﾟｰｼﾞ", 1);
            return 1;
        }
    }

    if (!rangeMode && b.m_nWordWrap && c > 0 && b.m_nInsertMode && HasPrev(b)) {
        LineNode* cursor = b.m_Lines.GetCursor();
        const TenjiLine s = b.m_Line;
        LineNode* prevNode = cursor->prev;
        TenjiLine l = RecordOf(prevNode);
        const int lLen = TextEnd(l);
        if (!EndMarked(l) && !IsPageNumberKind(l.flags) && LineIndent(l) + c + lLen <= b.CellsPerLine() &&
            lLen + c + 1 <= kText) {
            theApp.WriteLog("CTavView::OnCrLine() WordLap Cr");
            std::memcpy(l.text + lLen, s.text, c);
            l.text[lLen + c] = kLineEnd;
            SyncPageEnd(l);
            b.m_Lines.SetCursor(prevNode);
            b.m_Line = l;
            b.StoreCursorLine();
            b.m_Lines.SetCursor(cursor);
            TenjiLine rest{};
            rest.flags = static_cast<BYTE>(l.flags & ~kKindMask);
            rest.attr = static_cast<BYTE>(LineIndent(l) << kIndentShift);
            std::memcpy(rest.text, s.text + c, kText - c);
            b.m_Line = rest;
            b.m_nCell = 0;
            SyncPageEnd(b.m_Line);
            if (!EndMarked(b.m_Line) && !IsLast(b)) {
                PullParagraphUp(b, false, false, false);
                b.Reflow();
                b.m_Lines.SetCursor(cursor);
            } else {
                b.StoreCursorLine();
            }
            b.ReadCursorLine();
            int page = b.m_nPage, line = b.m_nLine;
            if (doc->GetPageLineOf(cursor, &page, &line)) {
                b.m_nPage = page;
                b.m_nLine = line;
            }
            Changed(doc);
            m_ptCaretPos.x = CaretX(*this, b);
            MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
            doc->UpdateAllViews(nullptr, 0);
            return 1;
        }
        b.ReadCursorLine();
    }

    // Split at the cursor.
    LineNode* cursor = b.m_Lines.GetCursor();
    const TenjiLine s = b.m_Line;
    const int savedCell = c;
    int split = c;
    if (rangeMode) split = drawing && IsPageEndLine(s.flags) ? 0 : TextEnd(s);
    split = std::clamp(split, 0, kText - 1);
    TenjiLine tail = s;
    std::memset(tail.text, 0, kText);
    std::memcpy(tail.text, s.text + split, kText - split);
    std::memset(b.m_Line.text + split, 0, kText - split);
    b.m_Line.text[split] = kLineEnd;
    if (split == 0) {
        b.m_Line.flags &= static_cast<BYTE>(~kHeadingBit);
        b.m_Line.attr &= static_cast<BYTE>(~kMarkBit);
    }
    SyncPageEnd(b.m_Line);
    const int align = b.m_Line.flags & kAlignMask;
    if (align != 0 && align != 4) {
        const int keep = b.m_nCell;
        b.SetLineFormat(align);
        b.m_nCell = keep;
    }
    b.StoreCursorLine();
    tail.flags &= static_cast<BYTE>(~kAlignMask);
    if (split != 0) tail.attr &= static_cast<BYTE>(~kMarkBit);
    SyncPageEnd(tail);
    if (!b.m_Lines.InsertAfter(&tail)) {
        b.m_Lines.SetCursor(cursor);
        b.m_Line = s;
        b.m_nCell = savedCell;
        b.m_Lines.Write(&b.m_Line);
        guard.Release();
        RefuseNoRoom("CTavView::OnCrLine() InsLine Err");
        return 0;
    }
    LineNode* added = b.m_Lines.GetCursor();
    b.ReadCursorLine();
    if (!EndMarked(b.m_Line) && !IsLast(b)) PullParagraphUp(b, false, false, true);
    b.m_Lines.SetCursor(cursor);
    b.ReadCursorLine();
    const int savedKeep = b.m_nKeepPageLine;
    b.m_nKeepPageLine = 1;
    b.Reflow();
    b.m_nKeepPageLine = savedKeep;
    b.m_Lines.SetCursor(cursor);
    b.ReadCursorLine();
    Changed(doc);
    doc->UpdateAllViews(nullptr, 0);
    guard.Release();
    OnCurHome();
    OnCurNext();
    if (rangeMode && !added->next->IsData() && RangeState().viewNode == nullptr) RangeState().viewNode = added;
    if (!rangeMode) {
        if (b.m_nPage != page0)
            theApp.m_Speech.Speak("ﾍﾟｰｼﾞ", 1);
        else if (b.m_nLine != line0)
            theApp.m_Speech.Speak("ｶｴ", 1);
    }
    theApp.WriteLog("CTavView::OnCrLine() End");
    return 1;
}

int CTavView::OnCrPage() {
    CTavDoc* doc = GetDocument();
    if (!doc) return 0;
    CTenjiBuffer& b = doc->m_Buffer;
    theApp.WriteLog("CTavView::OnCrPage() Start");
    const int c = b.m_nCell;
    const int n = b.PageLinesOn() ? 1 : 0;
    if (IsPageNumberLine(b.m_Line.flags)) {
        if (b.m_nInsertMode) {
            theApp.WriteLog("CTavView::OnCrPage() PageLine");
            OnInsPage();
            return 1;
        }
        theApp.WriteLog("CTavView::OnCrPage() Do CrCur(PageLine)");
        return OnCrCur();
    }
    if (!b.m_nInsertMode && IsChar(b.m_Line.text[c])) {
        theApp.WriteLog("CTavView::OnCrPage() Do CrCur");
        return OnCrCur();
    }
    EditGuard guard(*this, true);
    if (!guard) return 0;
    const bool atEnd = b.m_Line.text[c] == 0 && IsLast(b);
    LineNode* cursor = b.m_Lines.GetCursor();

    if (c == 0 && !atEnd && HasPrev(b)) {
        TenjiLine prev = RecordOf(cursor->prev);
        bool added = false;
        if (!EndMarked(prev) && !IsPageNumberKind(prev.flags) && AppendByte(prev, kPageEnd)) {
            SyncPageEnd(prev);
            b.m_Lines.SetCursor(cursor->prev);
            b.m_Line = prev;
            b.StoreCursorLine();
            added = true;
            if (n && !IsPageNumberLine(cursor->flags)) {
                if (b.InsertPageNumberLine()) {
                    b.m_nLine = 1;
                    b.Reflow();
                }
            }
        }
        b.m_Lines.SetCursor(cursor);
        b.ReadCursorLine();
        if (added) {
            theApp.WriteLog("CTavView::OnCrPage() Before Cr");
            Changed(doc);
            // The line now starts a page.
            b.m_nPage += 1;
            b.m_nLine = n + 1;
            doc->UpdateAllViews(nullptr, 0);
            return 1;
        }
    }

    if (!atEnd && b.m_nWordWrap && c > 0 && b.m_nInsertMode && HasPrev(b)) {
        const TenjiLine s = b.m_Line;
        LineNode* prevNode = cursor->prev;
        TenjiLine l = RecordOf(prevNode);
        const int lLen = TextEnd(l);
        if (!EndMarked(l) && !IsPageNumberKind(l.flags) && LineIndent(l) + c + lLen <= b.CellsPerLine() &&
            lLen + c + 1 <= kText) {
            std::memcpy(l.text + lLen, s.text, c);
            l.text[lLen + c] = kPageEnd;
            SyncPageEnd(l);
            b.m_Lines.SetCursor(prevNode);
            b.m_Line = l;
            b.StoreCursorLine();
            TenjiLine rest{};
            rest.flags = static_cast<BYTE>(l.flags & ~kKindMask);
            rest.attr = static_cast<BYTE>(LineIndent(l) << kIndentShift);
            std::memcpy(rest.text, s.text + c, kText - c);
            SyncPageEnd(rest);
            b.m_Lines.SetCursor(cursor);
            b.m_Line = rest;
            b.StoreCursorLine();
            if (n && !IsPageNumberLine(cursor->next->flags)) {
                b.m_Lines.SetCursor(prevNode);
                b.ReadCursorLine();
                if (!b.InsertPageNumberLine()) {
                    // Keep the text; only the page-number line is missing.
                    theApp.WriteLog("CTavView::OnCrPage() PageLine Err");
                }
            } else if (n) {
                // The page-number line of the next page comes before the tail.
                LineNode* pageLine = cursor->next;
                b.m_Lines.SetCursor(cursor);
                b.m_Lines.Delete();
                b.m_Lines.SetCursor(pageLine);
                if (!b.m_Lines.InsertAfter(&rest)) {
                    // Put it back where it was: nothing may be lost.
                    b.m_Lines.SetCursor(pageLine->prev);
                    b.m_Lines.InsertAfter(&rest);
                }
                cursor = b.m_Lines.GetCursor();
            }
            b.m_Lines.SetCursor(cursor);
            b.m_nPage += 1;
            b.m_nLine = n + 1;
            b.Reflow();
            b.m_Lines.SetCursor(cursor);
            b.ReadCursorLine();
            b.m_nCell = 0;
            b.m_pViewTop = n && cursor->prev->IsData() ? cursor->prev : cursor;
            m_ptCaretPos.y = n * RowHeight(*this) + 2;
            theApp.WriteLog(n ? "CTavView::OnCrPage() WordLap Cr1" : "CTavView::OnCrPage() WordLap Cr2");
            Changed(doc);
            m_ptCaretPos.x = CaretX(*this, b);
            MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
            doc->UpdateAllViews(nullptr, 0);
            theApp.m_Speech.Speak("ﾍﾟｰｼﾞ", 1);
            return 1;
        }
        b.ReadCursorLine();
    }

    // Split at the cursor.
    const TenjiLine s = b.m_Line;
    const int split = std::clamp(c, 0, kText - 1);
    TenjiLine tail = s;
    std::memset(tail.text, 0, kText);
    std::memcpy(tail.text, s.text + split, kText - split);
    std::memset(b.m_Line.text + split, 0, kText - split);
    b.m_Line.text[split] = kPageEnd;
    if (split == 0) b.m_Line.flags &= static_cast<BYTE>(~kHeadingBit);
    SyncPageEnd(b.m_Line);
    const int align = b.m_Line.flags & kAlignMask;
    if (align >= 1 && align <= 3) {
        const int keep = b.m_nCell;
        b.SetLineFormat(align);
        b.m_nCell = keep;
    }
    b.StoreCursorLine();
    tail.flags &= static_cast<BYTE>(~(kAlignMask | kKindMask));
    SyncPageEnd(tail);
    LineNode* pageLine = nullptr;
    bool steppedOnto = false;
    if (IsPageNumberLine(cursor->next->flags) && cursor->next->IsData()) {
        b.m_Lines.SetCursor(cursor->next);
        steppedOnto = true;
    } else if (n) {
        if (b.InsertPageNumberLine()) pageLine = b.m_Lines.GetCursor();
    }
    b.m_nCell = 0;
    if ((n && !steppedOnto && !pageLine) || !b.m_Lines.InsertAfter(&tail)) {
        if (pageLine) {
            b.m_Lines.SetCursor(pageLine);
            b.m_Lines.Delete();
        }
        b.m_Lines.SetCursor(cursor);
        b.m_Line = s;
        b.m_nCell = c;
        b.m_Lines.Write(&b.m_Line);
        guard.Release();
        RefuseNoRoom("CTavView::OnCrPage() InsLine err");
        return 0;
    }
    LineNode* added = b.m_Lines.GetCursor();
    b.ReadCursorLine();
    b.m_nPage += 1;
    b.m_nLine = n + 1;
    if (!EndMarked(b.m_Line) && !IsLast(b)) PullParagraphUp(b, false, false, true);
    b.m_Lines.SetCursor(added);
    b.Reflow();
    b.m_Lines.SetCursor(added);
    b.ReadCursorLine();
    b.m_pViewTop = n && added->prev->IsData() ? added->prev : added;
    m_ptCaretPos.y = n * RowHeight(*this) + 2;
    m_ptCaretPos.x = CaretX(*this, b);
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    Changed(doc);
    doc->UpdateAllViews(nullptr, 0);
    theApp.m_Speech.Speak("ﾍﾟｰｼﾞ", 1);
    theApp.WriteLog("CTavView::OnCrPage() End");
    return 1;
}

int CTavView::OnDelInput() {
    CTavDoc* doc = GetDocument();
    if (!doc) return 0;
    CTenjiBuffer& b = doc->m_Buffer;
    const int c = b.m_nCell;
    const BYTE first = b.m_Line.text[0];
    if (c == 0 && (first == 0 || first == kLineEnd || first == kPageEnd) && !IsLast(b)) {
        OnDelLogiLine(FALSE);
        DeleteAfterWordLap();
        theApp.WriteLog("CTavView::OnDelInput() DeleteAfter");
        return 1;
    }
    if (first == 0) {
        theApp.WriteLog("CTavView::OnDelInput() EOL");
        return 0;
    }
    if (IsPageNumberLine(b.m_Line.flags)) {
        theApp.WriteLog("CTavView::OnDelInput() PageLine");
        return OnPageDelInput();
    }
    const bool endsParagraph = EndMarked(b.m_Line) || IsLast(b);
    if (IsChar(b.m_Line.text[c]) && endsParagraph) {
        if (!OnPageDelInput()) {
            theApp.WriteLog("CTavView::OnDelInput() OnPageDelInput err");
            return 0;
        }
        DeleteAfterWordLap();
        theApp.WriteLog("CTavView::OnDelInput() DeleteAfterW2");
        return 1;
    }
    EditGuard guard(*this, true);
    if (!guard) return 0;
    LineNode* cursor = b.m_Lines.GetCursor();
    const BYTE removed = b.m_Line.text[c];
    TenjiRange r = PointRange(b, c);
    b.DeleteRange(&r);
    b.m_Lines.SetCursor(r.startBefore->next);
    if (!b.m_Lines.GetCursor()->IsData()) b.m_Lines.SetCursor(cursor);
    if (removed == kPageEnd) b.Reflow();
    b.ReadCursorLine();
    Changed(doc);
    doc->UpdateAllViews(nullptr, 0);
    guard.Release();
    if (b.m_nCell > b.GetLineLen()) OnCurEnd();
    const int align = b.m_Line.flags & kAlignMask;
    if (align >= 1 && align <= 3) {
        b.SetLineAlign(4);
        b.StoreCursorLine();
        b.SetLineAlign(align);
        b.StoreCursorLine();
    }
    m_ptCaretPos.x = CaretX(*this, b);
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    CurSw(1);
    DeleteAfterWordLap();
    return 1;
}

int CTavView::OnBsInput() {
    CTavDoc* doc = GetDocument();
    if (!doc) return 0;
    CTenjiBuffer& b = doc->m_Buffer;
    if (b.m_nCell == 0) {
        LineNode* prev = b.m_Lines.GetCursor()->prev;
        if (!prev->IsData()) {
            theApp.WriteLog("CTavView::OnBsInput() TopLine");
            return 0;
        }
        if (IsPageNumberLine(prev->flags) && !prev->prev->IsData()) {
            theApp.WriteLog("CTavView::OnBsInput() PageTopLine");
            return 0;
        }
        if ((prev->flags & 0xE3) == 0x40) OnCurBefore();
    }
    OnCurLeft();
    if (b.m_nCell > 0 && b.m_Line.text[b.m_nCell] == 0) OnCurLeft();
    SpeakCell(b.m_nCell, 0);
    return OnDelInput();
}

void CTavView::OnDelLogiLine(BOOL bSave) {
    CTavDoc* doc = GetDocument();
    if (!doc) return;
    CTenjiBuffer& b = doc->m_Buffer;
    if (IsLast(b) && b.m_Line.text[0] == 0) {
        theApp.WriteLog("CTavView::OnDelLogiLine() EndLine");
        return;
    }
    OnCurHome();
    Changed(doc);
    if ((b.m_Line.flags & kKindMask) == kKindPageNumber) {
        const BYTE kind = static_cast<BYTE>(kKindPageNumber | (b.m_Line.flags & kFoldMarker));
        b.m_Line = TenjiLine{};
        b.m_Line.flags = kind;
        b.m_Line.text[0] = kLineEnd;
        b.m_Lines.Write(&b.m_Line);
        RedrawCursorLine();
        theApp.WriteLog("CTavView::OnDelLogiLine() PageLine");
        return;
    }
    if (IsLast(b)) {
        b.m_Line = TenjiLine{};
        b.m_Lines.Write(&b.m_Line);
        RedrawCursorLine();
        theApp.WriteLog("CTavView::OnDelLogiLine() LastLine");
        return;
    }
    EditGuard guard(*this, true);
    if (!guard) return;
    LineNode* cursor = b.m_Lines.GetCursor();
    if (bSave && b.GetLineLen() != 0) {
        TenjiRange r = PointRange(b, 0);
        r.endCell = b.GetLineLen();
        TenjiRangeState& state = RangeState();
        const int savedUnit = state.unit;
        state.unit = kRangeLines;
        b.CopyLinesToClip(r);
        state.unit = savedUnit;
        b.m_Lines.SetCursor(cursor);
        b.ReadCursorLine();
    }
    LineNode* before = cursor->prev;
    LineNode* after = cursor->next;
    const bool pageEnd = IsPageEndLine(cursor->flags);
    const bool simple = (!pageEnd && b.m_nLine < b.LinesPerPage()) ||
                        (!IsPageNumberLine(before->flags) && !IsPageNumberLine(after->flags));
    if (b.m_pViewTop == cursor) b.m_pViewTop = after;
    if (simple) {
        b.m_Lines.SetCursor(cursor);
        b.m_Lines.Delete();
        b.m_Lines.Next();
        b.Reflow();
        b.m_Lines.SetCursor(before->next);
    } else {
        b.m_Lines.SetCursor(cursor);
        b.m_Lines.Delete();
        LineNode* now = b.m_Lines.GetCursor();  // the line before
        if (now->IsData() && !IsPageNumberLine(now->flags) && after->IsData() && IsPageNumberLine(after->flags)) {
            if (b.m_pViewTop == after) b.m_pViewTop = after->next;
            b.m_Lines.SetCursor(after);
            b.m_Lines.Delete();
        } else if (now->IsData() && IsPageNumberLine(now->flags)) {
            LineNode* prevOfPage = now->prev;
            if (b.m_pViewTop == now) b.m_pViewTop = after;
            b.m_Lines.SetCursor(now);
            b.m_Lines.Delete();
            // The page numbers after it go down by one.
            LineNode* next = prevOfPage->next;
            while (next->IsData() && !IsPageNumberLine(next->flags)) next = next->next;
            if (next->IsData()) {
                b.m_Lines.SetCursor(next);
                b.ReadCursorLine();
                const int value = b.GetPageNumber();
                if ((value & 0x3FFF) > 1) {
                    b.SetPageNumberText(value - 1, 0);
                    b.StoreCursorLine();
                }
            }
            before = prevOfPage;
        }
        b.m_Lines.SetCursor(before->next->IsData() ? before->next : before);
        const int savedKeep = b.m_nKeepPageLine;
        b.m_nKeepPageLine = pageEnd ? 1 : 0;
        b.Reflow();
        b.m_nKeepPageLine = savedKeep;
        b.m_Lines.SetCursor(before->next->IsData() ? before->next : before);
    }
    if (!b.m_Lines.GetCursor()->IsData()) b.m_Lines.SetCursor(b.m_Lines.LineEnd()->prev);
    b.ReadCursorLine();
    int page = b.m_nPage, line = b.m_nLine;
    if (doc->GetPageLineOf(b.m_Lines.GetCursor(), &page, &line)) {
        b.m_nPage = page;
        b.m_nLine = line;
    }
    if (b.m_pViewTop && !b.m_pViewTop->IsData()) b.m_pViewTop = b.m_Lines.GetCursor();
    doc->UpdateAllViews(nullptr, 0);
}

int CTavView::OnPageDelInput() {
    CTavDoc* doc = GetDocument();
    if (!doc) return 0;
    CTenjiBuffer& b = doc->m_Buffer;
    const int c = b.m_nCell;
    if (b.m_Line.text[c] == kLineEnd) {
        theApp.WriteLog("CTavView::OnPageDelInput() CrPos");
        return 0;
    }
    RemoveAt(b.m_Line, c);
    const int p = IsPageNumberLine(b.m_Line.flags) ? b.GetPageNumberPos() : 0;
    if (p != 0 && c < p - 1) {
        int i = -1;
        for (int k = UsedBytes(b.m_Line) - 1; k >= 0; --k)
            if (b.m_Line.text[k] == kNumberSign) {
                i = k;
                break;
            }
        if (i >= 0 && i < kText - 1) {
            std::memmove(b.m_Line.text + i + 1, b.m_Line.text + i, kText - i - 1);
            b.m_Line.text[i] = kBlankCell;
        }
    }
    b.StoreCursorLine();
    const int align = b.m_Line.flags & kAlignMask;
    if (align >= 1 && align <= 3 && !(b.m_Line.flags >= 0x40 && b.m_Line.flags <= 0x5F)) {
        auto leading = [&] {
            int k = 0;
            while (k < kText && b.m_Line.text[k] == kBlankCell) ++k;
            return k;
        };
        const int b1 = leading();
        b.SetLineAlign(4);
        b.StoreCursorLine();
        b.SetLineAlign(align);
        b.StoreCursorLine();
        const int b2 = leading();
        if (b1 > b2) {
            b.m_nCell += b1 - b2;
            m_ptCaretPos.x = CaretX(*this, b);
            MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
        }
    }
    Changed(doc);
    RedrawCursorLine();
    return 1;
}
