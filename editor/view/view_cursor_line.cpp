// Editing of the cursor line and its paragraph: deleting to the line's or
// the paragraph's end or back to their start, pulling a word up and pushing
// it down, the tab key, and re-joining words after a deletion.
#include <algorithm>
#include <cstring>

#include "editor/view/edit_support.h"

using namespace tav_edit;

namespace {

// Keeps the deleted text for the memory copy command.
void SaveToClip(CTenjiBuffer& b, LineNode* startBefore, int startCell, LineNode* endNode, int endCell) {
    TenjiRange r;
    r.startBefore = startBefore;
    r.startPage = r.endPage = b.m_nPage;
    r.startLine = r.endLine = b.m_nLine;
    r.startCell = startCell;
    r.endNode = endNode;
    r.endCell = endCell;
    LineNode* cursor = b.m_Lines.GetCursor();
    const TenjiLine line = b.m_Line;
    TenjiRangeState& state = RangeState();
    const int savedUnit = state.unit;
    state.unit = kRangeText;
    b.CopyTextToClip(r);
    state.unit = savedUnit;
    b.m_Lines.SetCursor(cursor);
    b.m_Line = line;
}

bool IsBlankOrEnd(BYTE b) { return b == 0 || b == kBlankCell || IsEndMark(b); }

}  // namespace

void CTavView::OnDelLogiBottom(BOOL bSave) {
    CTavDoc* doc = GetDocument();
    if (!doc) return;
    CTenjiBuffer& b = doc->m_Buffer;
    const int c = b.m_nCell;
    if (!EndMarked(b.m_Line) && b.m_nWordWrap && c == 0) {
        OnDelLogiLine(bSave);
        theApp.WriteLog("CTavView::OnDelLogiBottom() Do DelLogiLine");
        return;
    }
    const bool pageLine = IsPageNumberLine(b.m_Line.flags);
    if (bSave && !pageLine && b.GetLineLen() != 0 && c < b.GetLineLen()) {
        LineNode* node = b.m_Lines.GetCursor();
        SaveToClip(b, node->prev, c, node, b.GetLineLen() - 1);
    }
    const WORD scan = b.ScanLineEnd();
    BYTE end = 0;
    if (scan & 0x200)
        end = kPageEnd;
    else if ((scan & 0x100) && pageLine)
        end = kLineEnd;
    std::memset(b.m_Line.text + c, 0, kText - c);
    b.m_Line.text[c] = end;
    b.StoreCursorLine();
    RedrawCursorLine();
    Changed(doc);
}

int CTavView::OnDelToBottom(BOOL bSave) {
    CTavDoc* doc = GetDocument();
    if (!doc) return 0;
    CTenjiBuffer& b = doc->m_Buffer;
    const int c = b.m_nCell;
    const BYTE at = b.m_Line.text[c];
    if (at == 0 || IsEndMark(at)) {
        theApp.WriteLog("CTavView::OnDelToBottom() is LineEnd");
        return 0;
    }
    if (IsPageNumberLine(b.m_Line.flags)) {
        std::memset(b.m_Line.text + c, 0, kText - c);
        b.m_Line.text[c] = kLineEnd;
        b.StoreCursorLine();
        doc->UpdateAllViews(nullptr, 0);
        Changed(doc);
        theApp.WriteLog("CTavView::OnDelToBottom() PageLine");
        return 1;
    }
    if (IsLast(b)) {
        OnDelLogiBottom(bSave);
        theApp.WriteLog("CTavView::OnDelToBottom() LastLine");
        return 1;
    }
    EditGuard guard(*this, true);
    if (!guard) return 0;
    LineNode* cursor = b.m_Lines.GetCursor();
    // The paragraph's last line: one with an end mark, or the last line.
    LineNode* node = cursor;
    LineNode* previousData = nullptr;
    for (;;) {
        const TenjiLine rec = RecordOf(node);
        if (!IsPageNumberKind(node->flags) && (EndMarked(rec) || !node->next->IsData())) break;
        if (!node->next->IsData()) break;
        if (!IsPageNumberKind(node->flags)) previousData = node;
        node = node->next;
    }
    const TenjiLine endLine = RecordOf(node);
    int endCell = EndMarked(endLine) ? LineLength(endLine) - 1 : LineLength(endLine);
    LineNode* endNode = node;
    if (endCell < 0) {
        if (node != cursor && previousData) {
            endNode = previousData;
            const TenjiLine p = RecordOf(previousData);
            endCell = EndMarked(p) ? LineLength(p) - 1 : LineLength(p);
        } else {
            endNode = cursor;
            endCell = 0;
        }
    }
    if (bSave) SaveToClip(b, cursor->prev, c, endNode, endCell);
    TenjiRange r = PointRange(b, c);
    r.endNode = endNode;
    r.endCell = endCell;
    const int savedKeep = b.m_nKeepPageLine;
    b.m_nKeepPageLine = 1;
    b.DeleteRange(&r);
    b.m_nKeepPageLine = savedKeep;
    b.m_Lines.SetCursor(r.startBefore->next->IsData() ? r.startBefore->next : cursor);
    b.Reflow();
    b.ReadCursorLine();
    Changed(doc);
    doc->UpdateAllViews(nullptr, 0);
    guard.Release();
    if (b.m_nCell > b.GetLineLen()) OnCurEnd();
    CurSw(1);
    return 1;
}

int CTavView::OnBsLogiTop(BOOL bSave) {
    CTavDoc* doc = GetDocument();
    if (!doc) return 0;
    CTenjiBuffer& b = doc->m_Buffer;
    const int c = b.m_nCell;
    if (c == 0) {
        theApp.WriteLog("CTavView::OnBsLogiTop() TopPos");
        return 0;
    }
    if (b.m_nWordWrap && b.m_Line.text[c] == 0) {
        OnDelLogiLine(bSave);
        theApp.WriteLog("CTavView::OnBsLogiTop() EOL");
        return 1;
    }
    if (bSave && !IsPageNumberLine(b.m_Line.flags)) {
        LineNode* node = b.m_Lines.GetCursor();
        SaveToClip(b, node->prev, 0, node, c - 1);
    }
    std::memmove(b.m_Line.text, b.m_Line.text + c, kText - c);
    std::memset(b.m_Line.text + kText - c, 0, c);
    b.StoreCursorLine();
    OnCurHome();
    Changed(doc);
    RedrawCursorLine();
    return 1;
}

int CTavView::OnBsToTop(BOOL bSave) {
    CTavDoc* doc = GetDocument();
    if (!doc) return 0;
    CTenjiBuffer& b = doc->m_Buffer;
    const BYTE first = b.m_Line.text[0];
    if (IsEndMark(first)) {
        theApp.WriteLog("CTavView::OnBsToTop() Top is EndLine");
        return 0;
    }
    LineNode* cursor = b.m_Lines.GetCursor();
    if (!HasPrev(b) || IsPageNumberLine(b.m_Line.flags)) {
        theApp.WriteLog("CTavView::OnBsToTop() Do BsLogiTop(PageLine)");
        return OnBsLogiTop(bSave);
    }
    const int c = b.m_nCell;
    LineNode* endNode = cursor;
    int endCell;
    if (c > 0) {
        endCell = c - 1;
        const TenjiLine p = RecordOf(cursor->prev);
        if (!IsPageNumberLine(cursor->prev->flags) && EndMarked(p)) {
            theApp.WriteLog("CTavView::OnBsToTop() Do BsLogiTop(行の途中)");
            return OnBsLogiTop(bSave);
        }
    } else {
        LineNode* p = cursor->prev;
        if (IsPageNumberLine(p->flags)) {
            if (!p->prev->IsData()) {
                theApp.WriteLog("CTavView::OnBsToTop() PageLine");
                return 0;
            }
            p = p->prev;
        }
        const TenjiLine prev = RecordOf(p);
        if (EndMarked(prev)) {
            theApp.WriteLog("CTavView::OnBsToTop() Block Top");
            return 0;
        }
        endNode = p;
        endCell = LineLength(prev);
        while (b.m_Lines.GetCursor() != p)
            if (!OnCurBefore()) break;
    }
    OnCurTopSection();
    EditGuard guard(*this, true);
    if (!guard) return 0;
    LineNode* start = b.m_Lines.GetCursor();
    if (bSave) SaveToClip(b, start->prev, 0, endNode, endCell);
    TenjiRange r = PointRange(b, 0);
    r.endNode = endNode;
    r.endCell = endCell;
    const int savedKeep = b.m_nKeepPageLine;
    b.m_nKeepPageLine = 1;
    b.DeleteRange(&r);
    b.m_nKeepPageLine = savedKeep;
    LineNode* now = r.startBefore->next->IsData() ? r.startBefore->next : b.m_Lines.LineEnd()->prev;
    b.m_Lines.SetCursor(now);
    b.Reflow();
    b.m_Lines.SetCursor(now);
    b.ReadCursorLine();
    if (!EndMarked(b.m_Line) && b.m_nWordWrap && !IsLast(b)) {
        PullParagraphUp(b, false, false, false);
        b.Reflow();
        b.m_Lines.SetCursor(now);
        b.ReadCursorLine();
    }
    b.m_nCell = 0;
    Changed(doc);
    doc->UpdateAllViews(nullptr, 0);
    return 1;
}

int CTavView::OnWordAdd() {
    CTavDoc* doc = GetDocument();
    if (!doc) return 0;
    CTenjiBuffer& b = doc->m_Buffer;
    LineNode* cursor = b.m_Lines.GetCursor();
    if (!HasPrev(b) || IsPageNumberLine(b.m_Line.flags) || b.m_Line.text[0] == 0) {
        theApp.WriteLog("CTavView::OnWordAdd() DocTop");
        return 0;
    }
    LineNode* prevNode = cursor->prev;
    if (IsPageNumberLine(prevNode->flags)) {
        if (!prevNode->prev->IsData()) {
            theApp.WriteLog("CTavView::OnWordAdd() PageTop");
            return 0;
        }
        prevNode = prevNode->prev;
    }
    const TenjiLine s = b.m_Line;
    const int c = b.m_nCell;
    const BYTE ch = s.text[c];
    TenjiLine l = RecordOf(prevNode);
    const int len = LineLength(l);
    const int ind = LineIndent(l);
    const int w = b.CellsPerLine();
    const bool isChar = IsChar(ch) && ch != kBlankCell;
    int d = 0;
    if (!EndMarked(l) && ind + len < w) {
        d = isChar ? 1 : 0;
        if (c + d < kText && s.text[c + d] == kBlankCell) {
            ++d;
            if (c + d < kText && s.text[c + d] == kBlankCell) ++d;
        }
        if (c + d < kText && IsEndMark(s.text[c + d])) ++d;
    } else if (EndMarked(l) || isChar) {
        d = 0;
    } else if (IsEndMark(ch)) {
        d = 1;
    } else {
        bool allLow = true;
        for (int k = 0; k <= c && k < kText; ++k)
            if (s.text[k] > 0x20) allLow = false;
        d = (c + ind + len <= w + 2 && allLow) ? 1 : 0;
    }
    const int e = ind + len + c + d;
    const int probe = w - ind - len;
    const bool fits = d > 0 && (e <= w || (e <= w + 3 && probe >= 0 && probe < kText && s.text[probe] <= 0x20)) &&
                      len + c + d <= kText;
    if (!fits) {
        theApp.WriteLog("CTavView::OnWordAdd() Line Full");
        return 0;
    }
    EditGuard guard(*this, false);
    if (!guard) return 0;
    std::memcpy(l.text + len, s.text, static_cast<std::size_t>(c + d));
    // What followed the text (its end byte or nothing) goes behind.
    SyncPageEnd(l);
    b.m_Lines.SetCursor(prevNode);
    b.m_Line = l;
    b.StoreCursorLine();
    b.m_Lines.SetCursor(cursor);
    TenjiLine rest{};
    rest.flags = s.flags;
    rest.attr = s.attr;
    std::memcpy(rest.text, s.text + c + d, kText - c - d);
    SyncPageEnd(rest);
    b.m_Line = rest;
    if (UsedBytes(rest) != 0) {
        b.StoreCursorLine();
        LineNode* end = cursor;
        while (end->next->IsData() && (IsPageNumberKind(end->flags) || !EndMarked(RecordOf(end)))) end = end->next;
        // From the paragraph's end back to the line the word went to.
        b.RewrapLines(prevNode, end);
    } else if (cursor->next->IsData()) {
        b.m_Lines.Delete();
    } else {
        b.StoreCursorLine();
    }
    b.m_Lines.SetCursor(prevNode);
    b.Reflow();
    b.m_Lines.SetCursor(prevNode->next->IsData() ? prevNode->next : prevNode);
    b.ReadCursorLine();
    guard.Release();
    Changed(doc);
    doc->UpdateAllViews(nullptr, 0);
    OnCurHome();
    return 1;
}

int CTavView::OnWordSep() {
    CTavDoc* doc = GetDocument();
    if (!doc) return 0;
    CTenjiBuffer& b = doc->m_Buffer;
    const int c = b.m_nCell;
    const BYTE* t = b.m_Line.text;
    auto isEnd = [](BYTE x) { return x == 0 || IsEndMark(x); };
    if (c == 0 || IsPageNumberLine(b.m_Line.flags)) {
        theApp.WriteLog("CTavView::OnWordSep() TopCol or PageLine");
        return 0;
    }
    if (isEnd(t[c])) {
        theApp.WriteLog("CTavView::OnWordSep() EOL");
        return 0;
    }
    if (t[c] == kBlankCell && c + 1 < kText && isEnd(t[c + 1])) {
        theApp.WriteLog("CTavView::OnWordSep() SPACE");
        return 0;
    }
    if (t[c] == kBlankCell && c + 2 < kText && t[c + 1] == kBlankCell && isEnd(t[c + 2])) {
        theApp.WriteLog("CTavView::OnWordSep() SPACE2");
        return 0;
    }
    EditGuard guard(*this, false);
    if (!guard) return 0;
    LineNode* cursor = b.m_Lines.GetCursor();
    const int page0 = b.m_nPage;
    const TenjiLine s = b.m_Line;
    TenjiLine tail = s;
    std::memset(tail.text, 0, kText);
    std::memcpy(tail.text, s.text + c, kText - c);
    std::memset(b.m_Line.text + c, 0, kText - c);
    SyncPageEnd(b.m_Line);
    b.StoreCursorLine();
    SyncPageEnd(tail);
    bool ok = true;
    if (EndMarked(tail) || !cursor->next->IsData()) {
        ok = b.m_Lines.InsertAfter(&tail) != 0;
    } else if (b.m_nWordWrap) {
        if (AppendByte(tail, kLineEnd)) {
            ok = b.m_Lines.InsertAfter(&tail) != 0;
            if (ok) {
                b.ReadCursorLine();
                const int end = UsedBytes(b.m_Line) - 1;
                b.m_Line.text[end] = 0;  // PullParagraphUp puts it back and takes it away
                PullParagraphUp(b, false, false, false);
                b.Reflow();
            }
        } else {
            ok = false;
        }
    } else {
        LineNode* next = cursor->next;
        while (next->IsData() && IsPageNumberKind(next->flags)) next = next->next;
        if (!next->IsData()) {
            ok = false;
        } else {
            TenjiLine nl = RecordOf(next);
            const int tailLen = UsedBytes(tail);
            if (LineIndent(nl) + LineLength(nl) + tailLen > b.CellsPerLine() || tailLen + UsedBytes(nl) > kText) {
                ok = false;
            } else {
                TenjiLine joined = nl;
                std::memset(joined.text, 0, kText);
                std::memcpy(joined.text, tail.text, tailLen);
                std::memcpy(joined.text + tailLen, nl.text, UsedBytes(nl));
                SyncPageEnd(joined);
                b.m_Lines.SetCursor(next);
                b.m_Lines.Write(&joined);
            }
        }
    }
    if (!ok) {
        b.m_Lines.SetCursor(cursor);
        b.m_Line = s;
        b.m_Lines.Write(&b.m_Line);
        guard.Release();
        RefuseNoRoom("CTavView::OnWordSep() err");
        return 0;
    }
    b.m_Lines.SetCursor(cursor);
    b.ReadCursorLine();
    if (UsedBytes(b.m_Line) != 0 && !b.m_nWordWrap) {
        LineNode* end = cursor;
        while (end->next->IsData() && (IsPageNumberKind(end->flags) || !EndMarked(RecordOf(end)))) end = end->next;
        b.RewrapLines(cursor->prev->IsData() ? cursor->prev : cursor, end);
        b.m_Lines.SetCursor(cursor);
    }
    b.Reflow();
    b.m_Lines.SetCursor(cursor);
    b.ReadCursorLine();
    guard.Release();
    Changed(doc);
    doc->UpdateAllViews(nullptr, 0);
    OnCurHome();
    OnCurNext();
    if (b.m_nPage != page0) theApp.m_Speech.Speak("ﾍﾟｰｼﾞ", 1);
    return 1;
}

int CTavView::OnTabInput() {
    CTavDoc* doc = GetDocument();
    if (!doc) return 0;
    CTenjiBuffer& b = doc->m_Buffer;
    const int c = b.m_nCell;
    const int ind = LineIndent(b.m_Line);
    const int cpl = b.CellsPerLine();
    const int stop = b.NextTabStop(c + ind);
    if (stop == 0 || stop < c + ind || stop + 1 >= cpl) {
        theApp.WriteLog("CTavView::OnTabInput() Invalid TabPos");
        return 0;
    }
    const int p = stop + 1;
    const int n = p - c - ind;
    const bool pageLine = IsPageNumberLine(b.m_Line.flags);
    if (pageLine && b.m_nInsertMode) {
        const int q = b.GetPageNumberPos() - 1;
        if (q > 0 && p >= q) {
            theApp.WriteLog("CTavView::OnTabInput() PageLine");
            return 0;
        }
    }
    EditGuard guard(*this, false);
    if (!guard) return 0;
    const int len = b.GetLineLen();
    const BYTE m = b.m_Line.text[len];
    if (!b.m_nInsertMode || pageLine || (len + ind < p && len <= c)) {
        if (len + ind < p) {
            for (int k = len; k < p - ind && k < kText; ++k) b.m_Line.text[k] = kBlankCell;
            if (p - ind < kText) b.m_Line.text[p - ind] = m;
            b.StoreCursorLine();
            RedrawCursorLine();
            Changed(doc);
        }
        b.m_nCell = p - ind;
        m_ptCaretPos.x = CaretX(*this, b);
        MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
        theApp.WriteLog("CTavView::OnTabInput() OverLine");
        return 1;
    }
    int lenNow = len;
    if (lenNow > 0 && (b.m_Line.text[len] == 0 || IsEndMark(b.m_Line.text[len]))) {
        --lenNow;
        for (int k = 0; k < 2 && lenNow > 0 && b.m_Line.text[lenNow - 1] == kBlankCell; ++k) --lenNow;
    }
    if (lenNow + n < cpl && UsedBytes(b.m_Line) + n <= kText) {
        std::memmove(b.m_Line.text + c + n, b.m_Line.text + c, kText - c - n);
        std::memset(b.m_Line.text + c, kBlankCell, n);
        b.StoreCursorLine();
        RedrawCursorLine();
        b.m_nCell = p - ind;
        m_ptCaretPos.x = CaretX(*this, b);
        MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
        Changed(doc);
        theApp.WriteLog("CTavView::OnTabInput() Not Full Line");
        return 1;
    }
    LineNode* cursor = b.m_Lines.GetCursor();
    const TenjiLine s = b.m_Line;
    TenjiLine tail = s;
    std::memset(tail.text, 0, kText);
    std::memcpy(tail.text, s.text + c, kText - c);
    tail.flags &= static_cast<BYTE>(~kAlignMask);
    SyncPageEnd(tail);
    std::memset(b.m_Line.text + c, 0, kText - c);
    std::memset(b.m_Line.text + c, kBlankCell, n);
    b.m_Line.text[c + n] = kLineEnd;
    b.StoreCursorLine();
    if (!b.m_Lines.InsertAfter(&tail)) {
        b.m_Lines.SetCursor(cursor);
        b.m_Line = s;
        b.m_Lines.Write(&b.m_Line);
        guard.Release();
        RefuseNoRoom("CTavView::OnTabInput() InsLine Err");
        return 0;
    }
    b.m_Lines.SetCursor(cursor);
    b.ReadCursorLine();
    TenjiRange r = PointRange(b, c + n);
    b.DeleteRange(&r);
    b.m_Lines.SetCursor(cursor);
    b.Reflow();
    b.m_Lines.SetCursor(cursor);
    b.ReadCursorLine();
    int target = p;
    if (b.GetLineLen() < p) target = b.GetLineLen() + ind;
    b.m_nCell = target - ind;
    m_ptCaretPos.x = CaretX(*this, b);
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    doc->UpdateAllViews(nullptr, 0);
    Changed(doc);
    return 1;
}

void CTavView::DeleteAfterWordLap() {
    CTavDoc* doc = GetDocument();
    if (!doc) return;
    CTenjiBuffer& b = doc->m_Buffer;
    if (!b.m_nWordWrap) {
        theApp.WriteLog("CTavView::DeleteAfterWordLap() No WordLap");
        return;
    }
    const int c = b.m_nCell;
    for (int k = 0; k < c && k < kText; ++k)
        if (b.m_Line.text[k] == kBlankCell) {
            theApp.WriteLog("CTavView::DeleteAfterWordLap() No First Word");
            return;
        }
    // The cursor stands in the first word: from the start of the next word
    // back, the line's start may now fit on the line before.
    LineNode* prevNode = b.m_Lines.GetCursor()->prev;
    int rowsUp = 1;
    if (prevNode->IsData() && IsPageNumberLine(prevNode->flags)) {
        prevNode = prevNode->prev;
        rowsUp = 2;
    }
    if (!prevNode->IsData()) {
        theApp.WriteLog("CTavView::DeleteAfterWordLap() WordAdd err");
        return;
    }
    const int len0 = LineLength(RecordOf(prevNode));
    int next = c;
    while (next < kText && !IsBlankOrEnd(b.m_Line.text[next])) ++next;
    while (next < kText && b.m_Line.text[next] == kBlankCell) ++next;
    b.m_nCell = next;
    if (OnWordAdd()) {
        b.m_Lines.SetCursor(prevNode);
        b.ReadCursorLine();
        int page = b.m_nPage, line = b.m_nLine;
        if (doc->GetPageLineOf(prevNode, &page, &line)) {
            b.m_nPage = page;
            b.m_nLine = line;
        }
        b.m_nCell = std::min(len0 + c, b.GetLineLen());
        const int row = RowHeight(*this);
        if (b.m_pViewTop && (b.m_pViewTop == prevNode->next || b.m_pViewTop == prevNode->next->next))
            b.m_pViewTop = prevNode;
        m_ptCaretPos.y = std::max(2, m_ptCaretPos.y - rowsUp * row);
        m_ptCaretPos.x = CaretX(*this, b);
        MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    } else {
        b.m_nCell = c;
        theApp.WriteLog("CTavView::DeleteAfterWordLap() WordAdd err");
    }
}
