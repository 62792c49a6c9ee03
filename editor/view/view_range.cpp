// The range machinery of the view: a command marks the cursor as the start
// of a pending range and asks "up to where"; Enter runs the operation over
// the range (copy and move then ask "where to" and wait for a second Enter),
// Esc gives it up. Also the memory paste, page renumbering, deleting the
// whole text and the document remarks.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/app/main_frame.h"
#include "editor/dialogs/line_input_dlg.h"
#include "editor/view/edit_support.h"
#include "editor/view/range_choice.h"
#include "editor/view/range_support.h"
#include "platform/afx/msgbox.h"
#include "platform/core/sjis.h"

using namespace tav_edit;

namespace tav_range {

// Null both when there is no main window and when it is of another class, as dynamic_cast passes
// null through; callers test the result before using it.
CMainFrame* Frame() { return dynamic_cast<CMainFrame*>(theApp.m_pMainWnd); }

void Log(const char* text) { theApp.WriteLog(text); }

// Shows a message box with its own spoken and braille texts. These are set on the application
// beforehand and cleared right after, or the next message box would inherit them. With dialog
// voice off the spoken text is empty, but the braille is still given.
int Box(const char* text, const char* caption, UINT type, const char* spoken, const char* braille) {
    theApp.SetMessageBoxText(theApp.IsDialogDoVoice(0) ? spoken : "", braille);
    HWND owner = theApp.m_pMainWnd ? theApp.m_pMainWnd->m_hWnd : nullptr;
    const int answer = AfxShowMessageBox(owner, text, caption, type);
    theApp.ClearMessageBoxText();
    return answer;
}

void SayStopped() {
    theApp.m_Speech.Speak("ﾁｭｰｼ", 1);
    theApp.m_Pin.ShowText("ﾁｭｰｼ", 0, 0, 0);
}

// Tells whether a remembered node still belongs to the document. The pointer is compared and not
// followed, so it may belong to a line deleted since. The start mark counts as in the list,
// because a range at the top of the document has it as the node before. The walk is linear in the
// number of lines.
bool InList(CTenjiBuffer& b, const LineNode* node) {
    if (!node || !b.HasLines()) return false;
    if (node == b.m_Lines.LineStart()) return true;
    for (LineNode* n = b.m_Lines.LineStart()->next; n->IsData(); n = n->next)
        if (n == node) return true;
    return false;
}

LineNode* LastLine(CTenjiBuffer& b) { return b.m_Lines.LineEnd()->prev; }

// The cell number told to the user, counted from 1 and including the line's indent: cell 4 on a
// line indented by 2 is given as 7.
int PromptCell(CTenjiBuffer& b) { return b.m_nCell + LineIndent(b.m_Line) + 1; }

void PasteFailed() {
    Box("保存領域取得に失敗しました。", "エラー", MB_OK | MB_ICONSTOP, "ﾎｿﾞﾝ ﾘｮｰｲｷ ｼｭﾄｸﾆ ｼｯﾊﾟｲｼﾏｼﾀ",
        "ｴﾗｰ  ﾎｿﾞﾝ ﾘｮｰｲｷ ｼｭﾄｸﾆ ｼｯﾊﾟｲｼﾏｼﾀ");
}

}  // namespace tav_range

using namespace tav_range;

// ---- shared steps -----------------------------------------------------------

bool CTavView::StartRange(const char* name, int operation, int unit, int kind, const char* text,
                          const char* spoken) {
    CTenjiBuffer* b = Buffer();
    CMainFrame* frame = Frame();
    char line[160];
    // The prompt has to be up before SetRange: if it cannot be shown, no range is left pending
    // that the user was never asked about.
    if (!b || !frame || !frame->DoMessageWindow(text, spoken, 1)) {
        std::snprintf(line, sizeof line, "%s() DoMessageWindow Err", name);
        Log(line);
        return false;
    }
    b->SetRange(operation, 1, unit, kind);
    std::snprintf(line, sizeof line, "%s() End", name);
    Log(line);
    return true;
}

// Takes the cursor, page, line and cell back to the range start and works out the caret's row. It
// goes by the node before the range, since the first line itself may have been removed.
// PlaceCaretAfterRange is to follow, for the caret's column and the redraw.
void CTavView::ReturnToRangeStart(bool pageLineStep) {
    CTenjiBuffer& b = *Buffer();
    TenjiRangeState& s = RangeState();
    LineNode* start = s.range.startBefore;
    // When the node before the range has gone too, the top of the document takes its place.
    if (!InList(b, start)) start = b.m_Lines.LineStart();
    // The anchor can have gone with the lines a move or deletion took out.
    LineNode* anchor = InList(b, s.viewTopAnchor) ? s.viewTopAnchor : start;
    if (anchor->next->IsData()) b.m_pViewTop = anchor->next;
    // When the range reached the end of the document nothing follows its start any more, so the
    // last remaining line takes the cursor.
    LineNode* cursor = start->next->IsData() ? start->next : LastLine(b);
    b.m_Lines.SetCursor(cursor);
    b.ReadCursorLine();
    b.m_nCell = s.range.startCell;
    b.m_nLine = s.range.startLine;
    b.m_nPage = s.range.startPage;
    int count = 0;
    LineNode* n = b.m_pViewTop;
    // Counts the rows from the view's top line down to the cursor line. With three lines between
    // and a row height of 20 the caret's y becomes 3 * 20 + 2 = 62.
    while (n && n != cursor && n->IsData()) {
        n = n->next;
        ++count;
    }
    // The walk ran out without meeting the cursor line, which therefore lies above the view's top;
    // that line becomes the new top, at row 0.
    if (!n || n != cursor) {
        b.m_pViewTop = cursor;
        count = 0;
    }
    m_ptCaretPos.y = count * RowHeight(*this) + 2;
    // OnDoRange asks for this step when it finishes, so that the cursor does not rest on a
    // page-number line. The calls in OnEditRange and OnCancelRange leave it where the range began.
    if (pageLineStep && IsPageNumberKind(cursor->flags) && cursor->next->IsData()) {
        b.m_Lines.SetCursor(cursor->next);
        b.ReadCursorLine();
        ++b.m_nLine;
        m_ptCaretPos.y += RowHeight(*this);
    }
}

void CTavView::PlaceCaretAfterRange() {
    CTenjiBuffer& b = *Buffer();
    b.ReadCursorLine();
    // The line may be shorter than it was when the cell was stored: cell 12 on a line of 5 becomes
    // 5. The line has to be read first, as that sets the length used here.
    b.m_nCell = std::clamp(b.m_nCell, 0, std::max(b.m_nLineLen, 0));
    m_ptCaretPos.x = CaretX(*this, b);
    if (CTavDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr, 0);
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
}

// Takes out the lines that RemoveRange put in place of the removed ones, when a range is given up.
// Everything from that node to the end of the document goes, so it must run after a move's text
// has been put back in front of it.
void CTavView::RemoveAppendedLines() {
    CTenjiBuffer& b = *Buffer();
    TenjiRangeState& s = RangeState();
    LineNode* added = s.viewNode;
    const bool lineEndKept = s.viewNodeLineEndKept;
    // Forgotten before any check, so whichever way this ends, a second call finds nothing to
    // remove.
    s.viewNode = nullptr;
    s.viewNodeLineEndKept = false;
    if (!added || added == b.m_Lines.LineStart() || !InList(b, added)) return;
    // A page-number line that the layout put before them, when lines pasted
    // back filled the page above, goes with them: its page would end the
    // document empty.
    while (added->prev->IsData() && IsPageNumberKind(added->prev->flags) && added->prev->prev->IsData())
        added = added->prev;
    LineNode* before = added->prev;
    // The paste that restored the lines ended the last one. If the range's last line had no end
    // mark before the move, the mark is taken off again.
    if (before->IsData() && !lineEndKept) {
        b.m_Lines.SetCursor(before);
        b.ReadCursorLine();
        // The count of used bytes takes in the end mark: the mark is the last one.
        const WORD scan = b.ScanLineEnd();
        // ScanLineEnd packs two values: the high byte tells whether the line is ended, the low
        // byte counts the bytes used. 0x0106 means ended with 6 bytes, so text[5] is the mark to
        // clear.
        const int used = scan & 0xFF;
        if ((scan >> 8) && used > 0) {
            b.m_Line.text[used - 1] = 0;
            b.StoreCursorLine();
        }
    }
    // The document keeps one line at least.
    const bool keepOne = !before->IsData();
    // With no data line in front, the added line is spared by the deletion and emptied afterwards.
    LineNode* n = keepOne ? added->next : added;
    while (n->IsData()) {
        // The next node is read before the deletion, since n cannot be followed afterwards.
        LineNode* next = n->next;
        // The view must not keep pointing at a deleted line: its top moves to the line before, or
        // to null when there is none, and the last statement of the method then sets it to the
        // first line.
        if (b.m_pViewTop == n) b.m_pViewTop = n->prev->IsData() ? n->prev : nullptr;
        b.m_Lines.SetCursor(n);
        b.m_Lines.Delete();
        n = next;
    }
    if (keepOne) {
        b.m_Lines.SetCursor(added);
        b.m_Line = EmptyEndedLine();
        b.StoreCursorLine();
    }
    if (!b.m_pViewTop) b.m_pViewTop = b.m_Lines.LineStart()->next;
}

// What a move took out goes back at the range start when the saved copy
// cannot be read back: the lines are kept until a paste has succeeded.
bool CTavView::PutMovedBack() {
    CTenjiBuffer& b = *Buffer();
    TenjiRangeState& s = RangeState();
    // False here means there was nothing to restore; OnEditRange then does not mark the document
    // as changed.
    if (m_strMoveKeep.empty()) return false;
    LineNode* before = InList(b, s.range.startBefore) ? s.range.startBefore : b.m_Lines.LineStart();
    bool ok = true;
    if (s.unit == kRangeLines || s.unit == kRangePages) {
        b.m_Lines.SetCursor(before);
        // The kept text is a run of raw line records of kLineSize bytes. The loop relies on
        // InsertAfter leaving the cursor on the line just inserted; otherwise the lines would come
        // back in reverse order.
        for (std::size_t at = 0; at + kLineSize <= m_strMoveKeep.size(); at += kLineSize) {
            TenjiLine line{};
            std::memcpy(&line, m_strMoveKeep.data() + at, kLineSize);
            if (!b.m_Lines.InsertAfter(&line)) {
                ok = false;
                break;
            }
        }
    } else {
        LineNode* line = before->next->IsData() ? before->next : LastLine(b);
        b.m_Lines.SetCursor(line);
        b.ReadCursorLine();
        std::string text = m_strMoveKeep;
        // InsertString is given no length, so the kept characters have to be closed with zero
        // bytes.
        text.append(2, '\0');
        // The start cell is limited to the line's present length, because the removal may have
        // left the line shorter.
        b.InsertString(std::min(s.range.startCell, std::max(b.m_nLineLen, 0)), reinterpret_cast<const BYTE*>(text.c_str()));
    }
    // Dropped even after a partly failed insertion, so the same text cannot be put back twice.
    m_strMoveKeep.clear();
    b.m_Lines.SetCursor(before->next->IsData() ? before->next : LastLine(b));
    if (s.unit == kRangeLines || s.unit == kRangePages) b.Reflow();
    b.ReadCursorLine();
    return ok;
}

// ---- commands that start a range ---------------------------------------------

namespace {

void RuledLine(CTavView& v, const char* name, int operation, const char* kind, const char* spokenKind) {
    CTenjiBuffer* b = v.Buffer();
    if (!b) return;
    char start[80];
    std::snprintf(start, sizeof start, "%s() Start", name);
    Log(start);
    char text[160], spoken[160];
    std::snprintf(text, sizeof text, "%sどこまで？\n開始位置:%u頁%u行%dﾏｽ", kind, static_cast<unsigned>(b->m_nPage),
                  static_cast<unsigned>(b->m_nLine), PromptCell(*b));
    std::snprintf(spoken, sizeof spoken, "%s ﾄﾞｺﾏﾃﾞ?  ｶｲｼ ｲﾁ %uﾍﾟｰｼﾞ %uｷﾞｮｰ %dﾏｽ", spokenKind,
                  static_cast<unsigned>(b->m_nPage), static_cast<unsigned>(b->m_nLine), PromptCell(*b));
    v.StartRange(name, operation, kRangeText, 3, text, spoken);
}

// Copy and move: the unit first, then the range prompt.
void CopyOrMove(CTavView& v, bool move) {
    CTenjiBuffer* b = v.Buffer();
    if (!b) return;
    const char* name = move ? "CTavView::OnEditMove" : "CTavView::OnEditCopy";
    char line[160];
    std::snprintf(line, sizeof line, "%s() Start", name);
    Log(line);
    const char* caption = move ? "移動" : "複写";
    const char* spokenName = move ? "ｲﾄﾞｰ" : "ﾌｸｼｬ";
    const int choice = ChooseForRange(&v, RangeDialog::kCopyUnit, caption, spokenName);
    // Any answer outside the three units gives up before a range is started, and it protects the
    // table lookups below.
    if (choice < 0 || choice > 2) {
        std::snprintf(line, sizeof line, "%s() Cancel", name);
        Log(line);
        return;
    }
    // The dialog's row order is lines, pages, characters; kUnits and kNames must both follow it.
    static const int kUnits[] = {kRangeLines, kRangePages, kRangeText};
    static const char* const kNames[] = {"行", "頁", "文字"};
    // The start position is told as finely as the unit needs: a line copy adds the line, a
    // character copy the line and the cell, and a page copy leaves this empty, since the page is
    // in the prompt anyway.
    char tail[48] = "";
    if (choice == 0) std::snprintf(tail, sizeof tail, "%u行", static_cast<unsigned>(b->m_nLine));
    if (choice == 2)
        std::snprintf(tail, sizeof tail, "%u行%dﾏｽ", static_cast<unsigned>(b->m_nLine), PromptCell(*b));
    char text[200], spoken[80];
    std::snprintf(text, sizeof text, "%s(%s単位)どこまで？\n開始位置:%u頁%s", caption, kNames[choice],
                  static_cast<unsigned>(b->m_nPage), tail);
    std::snprintf(spoken, sizeof spoken, "%s ﾄﾞｺﾏﾃﾞ?", spokenName);
    v.StartRange(name, move ? 3 : 2, kUnits[choice], move ? 1 : 0, text, spoken);
}

}  // namespace

// The three ruled-line operations must stay 10, 11 and 12 in this order: OnDoRange sends them to
// OnDrawCLine, which subtracts 10 to get the line kind.
void CTavView::OnInsSlimLine() { RuledLine(*this, "CTavView::OnInsSlimLine", 10, "細線", "ﾎｿｾﾝ"); }
void CTavView::OnInsBoldLine() { RuledLine(*this, "CTavView::OnInsBoldLine", 11, "太線", "ﾌﾄｾﾝ"); }
void CTavView::OnInsKotaLine() { RuledLine(*this, "CTavView::OnInsKotaLine", 12, "こたこた線", "ｺﾀｺﾀｾﾝ"); }
void CTavView::OnEditCopy() { CopyOrMove(*this, false); }
void CTavView::OnEditMove() { CopyOrMove(*this, true); }

// ---- Enter and Esc ------------------------------------------------------------

void CTavView::OnDoRange() {
    Log("CTavView::OnDoRange() Start");
    CTavDoc* doc = GetDocument();
    TenjiRangeState& s = RangeState();
    if (!doc || !s.active) return;
    CTenjiBuffer& b = doc->m_Buffer;
    const int op = s.operation;
    // A range by lines or characters may not end on a page-number line. Page ranges may, and so
    // may operations 5 to 7. The range stays pending, so the user can move on and press Enter
    // again.
    if (IsPageNumberKind(b.m_Lines.GetCursor()->flags) && s.unit != kRangePages && !(op >= 5 && op <= 7)) {
        Box("頁行は指定できません。", "範囲指定エラー", MB_OK | MB_ICONEXCLAMATION, "ﾍﾟｰｼﾞｷﾞｮｰﾜ ｼﾃｲ ﾃﾞｷﾏｾﾝ",
            "ﾍﾟｰｼﾞｷﾞｮｰﾜ ｼﾃｲ ﾃﾞｷﾏｾﾝ");
        Log("CTavView::OnDoRange() PageLine err");
        return;
    }
    EditGuard guard(*this, true);
    if (!guard) return;
    // Has to come before the switch: the operations read the end node, page, line and cell of
    // s.range.
    b.SetRangeEnd();
    bool endMessage = true;
    switch (op) {
    case 1: DoRangeWrite(); break;
    case 2:
    case 3:
    case 4:
    case 10:
    case 11:
    case 12: {
        const BOOL done = op <= 4 ? OnEditRange() : OnDrawCLine();
        // FALSE comes from the first step of a copy or move, which now waits for its destination.
        // Prompt and range are left standing, and the next Enter comes through here again.
        if (!done) {
            guard.Release();
            Log("CTavView::OnDoRange() FALSE");
            return;
        }
        break;
    }
    case 5:
    case 6:
    case 7:
        theApp.m_Speech.Speak("ﾍﾝｶﾝﾁｭｰ", 1);
        b.ExchangeRange(op - 5, s.range, false);
        Changed(doc);
        break;
    case 8:
        b.RenumberPages(s.range);
        Changed(doc);
        break;
    case 9: {
        const int method = ChooseForRange(this, RangeDialog::kTocMethod, "目次作成", "ﾓｸｼﾞ ｻｸｾｲ");
        if (method == 0 || method == 1) {
            theApp.m_Speech.Speak("ｻｸｾｲﾁｭｰ", 1);
            if (!b.MakeToc(method == 1, &s.range))
                Box("目次作成に失敗しました。", "エラー", MB_OK | MB_ICONSTOP, "ﾓｸｼﾞ ｻｸｾｲﾆ ｼｯﾊﾟｲｼﾏｼﾀ",
                    "ｴﾗｰ  ﾓｸｼﾞ ｻｸｾｲﾆ ｼｯﾊﾟｲｼﾏｼﾀ");
            Changed(doc);
        }
        break;
    }
    case 13: OnWordAddRange(); break;
    case 14: OnStrAddRange(); break;
    case 15:
        // The pages are copied into members because the command is posted: it is handled after
        // this method has returned and ClearRange has run.
        m_nInkFirstPage = s.range.startPage;
        m_nInkLastPage = s.range.endPage;
        if (theApp.m_pMainWnd) theApp.m_pMainWnd->PostMessage(WM_COMMAND, 57608, 0);
        break;
    case 16:
        m_nTenjiFirstPage = s.range.startPage;
        m_nTenjiLastPage = s.range.endPage;
        // The value of WM_BEGIN_TENJI_PRINT in the print code; OnBeginTenjiPrint opens its menu
        // with the two pages set here.
        PostMessage(0x4CE, 0, 0);
        break;
    case 17: OnRangeIndentChange(); break;
    case 18:
        // The prompt goes before the transfer's own dialogs; the range is
        // sent from where it was marked.
        if (CMainFrame* frame = Frame()) frame->EndMessageWindow();
        endMessage = false;
        DoExternalWrite(&s.range);
        break;
    case 19: DoClipCopy(s.range); break;
    default: break;
    }
    if (endMessage)
        if (CMainFrame* frame = Frame()) frame->EndMessageWindow();
    // State 2 means a copy or move has just handled its destination, so the cursor stays there
    // instead of going back to where the range began.
    if (s.active != 2) ReturnToRangeStart(true);
    PlaceCaretAfterRange();
    // Must follow ReturnToRangeStart, which still reads the range.
    CTenjiBuffer::ClearRange();
    SpeakCell(b.m_nCell, 0);
    PostPinRefresh();
    guard.Release();
    Log("CTavView::OnDoRange() End");
}

// Works in two steps told apart by s.active. In step 1 it saves the range, removes it for a move
// or deletion, asks for the destination and returns FALSE. In step 2 it pastes at the cursor. TRUE
// means the range is finished, whether done, refused or failed; a deletion finishes in step 1.
BOOL CTavView::OnEditRange() {
    CTavDoc* doc = GetDocument();
    CTenjiBuffer& b = doc->m_Buffer;
    TenjiRangeState& s = RangeState();
    const int op = s.operation;
    const int unit = s.unit;
    if (s.active == 1) {
        if (op == 4 && unit == kRangePages) {
            char text[80], said[80];
            const unsigned first = static_cast<unsigned>(s.range.startPage);
            const unsigned last = static_cast<unsigned>(s.range.endPage);
            if (first == last) {
                std::snprintf(text, sizeof text, "%u頁を削除", first);
                std::snprintf(said, sizeof said, "%uﾍﾟｰｼﾞｦ ｻｸｼﾞｮ", first);
            } else {
                std::snprintf(text, sizeof text, "%uから%u頁を削除", first, last);
                std::snprintf(said, sizeof said, "%uｶﾗ %uﾍﾟｰｼﾞｦ ｻｸｼﾞｮ", first, last);
            }
            if (Box(text, "頁削除", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, said, said) != IDYES) {
                SayStopped();
                Log("CTavView::OnEditRange() Cancel PageDelete");
                return TRUE;
            }
        }
        // Saving comes before removing: if it fails, the document has not been touched. Deletions
        // pass through here too, so deleted text can be pasted again.
        const bool saved = unit == kRangeText ? b.CopyTextToClip(s.range) : b.CopyLinesToClip(s.range);
        if (!saved) {
            Box("編集領域保存に失敗しました。", "エラー", MB_OK | MB_ICONSTOP, "ﾍﾝｼｭｰ ﾘｮｰｲｷ ﾎｿﾞﾝﾆ ｼｯﾊﾟｲｼﾏｼﾀ",
                "ｴﾗｰ  ﾍﾝｼｭｰ ﾘｮｳｲｷ ﾎｿﾞﾝﾆ ｼｯﾊﾟｲｼﾏｼﾀ");
            Log("CTavView::OnEditRange() Save Err");
            return TRUE;
        }
        if (op == 3 || op == 4) {
            // A second copy of what a move takes out, for PutMovedBack in case the saved one
            // cannot be read back.
            if (op == 3) m_strMoveKeep = KeepRange(b, s.range, unit);
            // A move given up pastes its lines back, ending the last one; the
            // lines left in their place then go, and that line end with them
            // when the range's last line had none.
            const bool lastEnded = s.range.endNode && (::ScanLineEnd(RecordOf(s.range.endNode)) >> 8) != 0;
            // The end node's line mark was read just above because this call takes the range's
            // lines out.
            LineNode* added = b.RemoveRange(s.range, unit);
            if (added && !s.viewNode) {
                s.viewNode = added;
                s.viewNodeLineEndKept = lastEnded;
            }
            ReturnToRangeStart(false);
            PlaceCaretAfterRange();
            Changed(doc);
            if (op == 4) {
                Log("CTavView::OnEditRange() Delete Event");
                return TRUE;
            }
            SpeakCell(b.m_nCell, 0);
            PostPinRefresh();
        }
        static const char* const kUnitNames[] = {"", "文字", "行", "頁"};
        char text[80], spoken[60];
        std::snprintf(text, sizeof text, "%s(%s単位)どこに？", op == 3 ? "移動" : "複写",
                      kUnitNames[std::clamp(unit, 0, 3)]);
        std::snprintf(spoken, sizeof spoken, "%s  ﾄﾞｺﾆﾞ?", op == 3 ? "ｲﾄﾞｰ" : "ﾌｸｼｬ");
        CMainFrame* frame = Frame();
        if (frame && frame->ChgMessageWindow(text, spoken, 1, TRUE)) {
            // The state changes once the new prompt is really shown; after this the next Enter
            // means the destination.
            s.active = 2;
            Log("CTavView::OnEditRange() Sel To Range");
            return FALSE;
        }
        // Nobody can say where a move goes: its text goes back where it was.
        if (op == 3 && PutMovedBack()) Changed(doc);
        Log("CTavView::OnEditRange() DoMessageWindow Err");
        return TRUE;
    }

    LineNode* remembered = b.m_Lines.GetCursor();
    // Pages go in at the start of the page the cursor is in, not at the cursor. The call also
    // brings the page and line numbers in step with that position.
    if (unit == kRangePages) b.MoveBackToPageLine(b.m_nPage, 1, b.m_nPage, b.m_nLine);
    const bool pasted = unit == kRangeText ? b.PasteTextFromClip() : b.PasteLinesFromClip();
    if (pasted) {
        // Once the paste has succeeded the text is in the document, and keeping the copy could
        // insert it a second time.
        m_strMoveKeep.clear();
        Changed(doc);
        if (unit == kRangePages) {
            b.m_pViewTop = b.m_Lines.GetCursor();
            b.m_nLine = 1;
            m_ptCaretPos.y = 2;
            LineNode* c = b.m_Lines.GetCursor();
            if (IsPageNumberKind(c->flags) && c->next->IsData()) {
                b.m_Lines.SetCursor(c->next);
                ++b.m_nLine;
                m_ptCaretPos.y += RowHeight(*this);
            }
            b.ReadCursorLine();
            OnCurHome();
        } else if (unit == kRangeLines) {
            b.ReadCursorLine();
            OnCurHome();
        }
    } else {
        PasteFailed();
        b.m_Lines.SetCursor(InList(b, remembered) ? remembered : LastLine(b));
        b.ReadCursorLine();
        // A failed move would otherwise lose its text, since step 1 has already removed it. A
        // failed copy has left its source alone.
        if (op == 3 && PutMovedBack()) Changed(doc);
    }
    Log("CTavView::OnEditRange() End");
    return TRUE;
}

// Esc ends a pending range. In most cases nothing has changed yet and cursor and view simply go
// back to the start; a move waiting for its destination has its text put back first.
void CTavView::OnCancelRange() {
    Log("CTavView::OnCancelRange() Start");
    CTavDoc* doc = GetDocument();
    if (CMainFrame* frame = Frame()) frame->EndMessageWindow();
    SayStopped();
    TenjiRangeState& s = RangeState();
    if (!doc || !s.active) {
        CTenjiBuffer::ClearRange();
        return;
    }
    CTenjiBuffer& b = doc->m_Buffer;
    EditGuard guard(*this, true);
    if (!guard) return;
    if (s.operation == 1) {
        m_strRangePath.clear();
        m_nRangeFormat = -1;
    }
    // Just here has text already left the document. The cursor goes to the range start first,
    // since the paste works at the cursor.
    if (s.operation == 3 && s.active == 2) {
        ReturnToRangeStart(false);
        bool back = false;
        if (s.unit == kRangePages) {
            back = b.PasteLinesFromClip();
            if (back) {
                b.m_pViewTop = b.m_Lines.GetCursor();
                b.m_nLine = 1;
                m_ptCaretPos.y = 2;
                LineNode* c = b.m_Lines.GetCursor();
                if (IsPageNumberKind(c->flags) && c->next->IsData()) {
                    b.m_Lines.SetCursor(c->next);
                    ++b.m_nLine;
                    m_ptCaretPos.y += RowHeight(*this);
                }
                b.ReadCursorLine();
                OnCurHome();
            }
        } else if (s.unit == kRangeLines) {
            back = b.PasteLinesFromClip();
            if (back) OnCurHome();
        } else {
            back = b.PasteTextFromClip();
        }
        // The kept copy is the fallback: it is dropped when the saved lines or text came back, and
        // inserted otherwise.
        if (back)
            m_strMoveKeep.clear();
        else
            PutMovedBack();
        Changed(doc);
    }
    RemoveAppendedLines();
    // Needed a second time after a move: pasting back and removing the added lines have both moved
    // the cursor.
    ReturnToRangeStart(false);
    PlaceCaretAfterRange();
    CTenjiBuffer::ClearRange();
    SpeakCell(b.m_nCell, 0);
    guard.Release();
    Log("CTavView::OnCancelRange() End");
}

// Draws a ruled line or box over the marked range. It works out left edge, width and row count,
// clears the indents of the lines concerned and leaves the drawing to DrawRuledLine. The result is
// TRUE, so OnDoRange finishes at once.
BOOL CTavView::OnDrawCLine() {
    CTavDoc* doc = GetDocument();
    CTenjiBuffer& b = doc->m_Buffer;
    TenjiRangeState& s = RangeState();
    LineNode* remembered = b.m_Lines.GetCursor();
    LineNode* start = s.range.startBefore->next;
    b.m_Lines.SetCursor(start);
    b.ReadCursorLine();
    const int indent = LineIndent(b.m_Line);
    // Cells are stored relative to the indent; adding it gives a column on the sheet: cell 3 with
    // indent 2 is column 5. The indent must be read before the loop below sets it to 0.
    const int from = s.range.startCell + indent;
    const int to = s.range.endCell + indent;
    int rows = 0;
    for (LineNode* n = start; n->IsData(); n = n->next) {
        TenjiLine line = RecordOf(n);
        if (LineIndent(line)) {
            SetLineIndent(line, 0);
            b.m_Lines.SetCursor(n);
            b.m_Lines.Write(&line);
        }
        // Leaves the loop before counting the last line, so rows is the distance between first and
        // last: three lines give 2, a single line gives 0.
        if (n == s.range.endNode || !n->next->IsData()) break;
        ++rows;
    }
    b.m_Lines.SetCursor(remembered);
    b.ReadCursorLine();
    int width = std::abs(to - from);
    const int left = std::min(from, to);
    // Keeps the right edge on the line: with 32 cells, left 20 and width 15, the width becomes 32
    // - 20 - 1 = 11.
    if (left + width >= b.CellsPerLine()) width = b.CellsPerLine() - left - 1;
    // Over several lines the width counts both edge cells: columns 3 to 8 are a distance of 5 but
    // 6 cells. A range on one line keeps the plain distance.
    if (rows > 0 && width > 0) ++width;
    b.DrawRuledLine(s.operation - 10, left, start, width, rows);
    Changed(doc);
    return TRUE;
}

// ---- commands without a prompt --------------------------------------------

void CTavView::OnEditCut() {
    Log("CTavView::OnEditCut() Start");
    if (!Buffer()) return;
    m_bFocusQuiet = 1;
    const int choice = ChooseForRange(this, RangeDialog::kDeleteUnit, "削除", "ｻｸｼﾞｮ");
    m_bFocusQuiet = 0;
    switch (choice) {
    case 0: OnDelLineRange(); break;
    case 1:
        OnDelToBottom(1);
        SpeakCell(Buffer()->m_nCell, 0);
        PostPinRefresh();
        break;
    case 2: OnDelNextSepP(); break;
    case 3: OnDelNextSepC(); break;
    case 4: OnDelBlock(); break;
    case 5: OnDelColRange(); break;
    case 6: OnDelPageRange(); break;
    case 7: OnDelAll(); break;
    case 8:
        OnDelLogiBottom(1);
        SpeakCell(Buffer()->m_nCell, 0);
        PostPinRefresh();
        break;
    default:
        // After a cancel the current line and cell are read out again, unless another dialog is
        // still open around this command.
        if (!theApp.m_bNestDialog) {
            if (theApp.m_Speech.IsSpeaking()) theApp.m_Speech.Stop();
            SpeakLineFrom(Buffer()->m_nCell);
            SpeakCell(Buffer()->m_nCell, 0);
        }
        PostPinRefresh();
        Log("CTavView::OnEditCut() Cancel");
        return;
    }
    Log("CTavView::OnEditCut() End");
}

void CTavView::OnEditPaste() {
    Log("CTavView::OnEditPaste() Start");
    CTavDoc* doc = GetDocument();
    if (!doc) return;
    CTenjiBuffer& b = doc->m_Buffer;
    const int unit = CTenjiBuffer::GetClipUnit();
    // An empty memory or an unknown unit is answered with a beep before the guard is taken.
    if (unit != kRangeText && unit != kRangeLines && unit != kRangePages) {
        theApp.PlayBeep(1, 1);
        Log("CTavView::OnEditPaste() Clip err");
        return;
    }
    EditGuard guard(*this, true);
    if (!guard) return;
    // Kept because the page case moves the cursor before pasting; after a failed paste the cursor
    // goes back to this line.
    LineNode* remembered = b.m_Lines.GetCursor();
    if (unit == kRangePages) b.MoveBackToPageLine(b.m_nPage, 1, b.m_nPage, b.m_nLine);
    const bool pasted = unit == kRangeText ? b.PasteTextFromClip() : b.PasteLinesFromClip();
    if (pasted) {
        if (unit == kRangePages) {
            b.m_pViewTop = b.m_Lines.GetCursor();
            b.m_nLine = 1;
            m_ptCaretPos.y = 2;
            LineNode* c = b.m_Lines.GetCursor();
            if (IsPageNumberKind(c->flags) && c->next->IsData()) {
                b.m_Lines.SetCursor(c->next);
                ++b.m_nLine;
                m_ptCaretPos.y += RowHeight(*this);
            }
            b.ReadCursorLine();
            OnCurHome();
        } else if (unit == kRangeLines) {
            b.ReadCursorLine();
            OnCurHome();
        } else {
            PlaceCaretAfterRange();
        }
        Changed(doc);
        doc->UpdateAllViews(nullptr, 0);
        theApp.m_Speech.SetBatch(1);
        theApp.m_Speech.Speak("ﾒﾓﾘ ﾌｸｼｬ  ", 1);
        SpeakCell(b.m_nCell, 0);
        theApp.m_Speech.SetBatch(0);
        PostPinRefresh();
    } else {
        Box("保存領域取得に失敗しました。", "エラー", MB_OK | MB_ICONSTOP, "ﾎｿﾞﾝ ﾘｮｰｲｷ ｼｭﾄｸﾆ ｼｯﾊﾟｲｼﾏｼﾀ",
            "ｴﾗｰ  ﾎｿﾞﾝ ﾘｮｳｲｷ ｼｭﾄｸﾆ ｼｯﾊﾟｲｼﾏｼﾀ");
        b.m_Lines.SetCursor(InList(b, remembered) ? remembered : LastLine(b));
        b.ReadCursorLine();
    }
    guard.Release();
    Log("CTavView::OnEditPaste() End");
}

void CTavView::OnEditRepageNo() {
    Log("CTavView::OnEditRepageNo() Start");
    CTavDoc* doc = GetDocument();
    if (!doc) return;
    CTenjiBuffer& b = doc->m_Buffer;
    const int found = b.FindPageNumber();
    // The low 14 bits hold the page number; the bits above do not count, so 0x4000 still means
    // that no number was found.
    if ((found & 0x3FFF) == 0) {
        theApp.PlayBeep(1, 1);
        Log("CTavView::OnEditRepageNo() None Page");
        return;
    }
    m_bFocusQuiet = 1;
    const int choice = ChooseForRange(this, RangeDialog::kProcessRange, "頁付け替え", "ﾍﾟｰｼﾞ ﾂｹｶｴ");
    m_bFocusQuiet = 0;
    if (choice == 0) {
        // RenumberPages is given no start number, so it has to be stored beforehand. In the range
        // case below it waits in the buffer until Enter runs operation 8.
        b.m_nRenumberStart = found;
        TenjiRange r;
        LineNode* cursor = b.m_Lines.GetCursor();
        // A range is held by the node before its first line, so the cursor's line is the first one
        // included; the last line of the document closes it.
        r.startBefore = cursor->prev;
        r.startPage = r.endPage = b.m_nPage;
        r.startLine = b.m_nLine;
        r.startCell = 0;
        r.endNode = LastLine(b);
        r.endLine = b.m_nLine;
        b.RenumberPages(r);
        b.m_Lines.SetCursor(r.startBefore->next->IsData() ? r.startBefore->next : LastLine(b));
        b.ReadCursorLine();
        doc->UpdateAllViews(nullptr, 0);
        Changed(doc);
        MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
        CTenjiBuffer::ClearRange();
        SpeakCell(b.m_nCell, 0);
        PostPinRefresh();
        Log("CTavView::OnEditRepageNo() Do After Cur");
        return;
    }
    if (choice == 1) {
        b.m_nRenumberStart = found;
        char text[120];
        std::snprintf(text, sizeof text, "頁付け替えどこまで？\n開始位置:%u頁", static_cast<unsigned>(b.m_nPage));
        StartRange("CTavView::OnEditRepageNo", 8, kRangePages, 3, text, "ﾍﾟｰｼﾞ ﾂｹｶｴ ﾄﾞｺﾏﾃﾞ?");
        return;
    }
    if (!theApp.m_bNestDialog) {
        if (theApp.m_Speech.IsSpeaking()) theApp.m_Speech.Stop();
        SpeakLineFrom(b.m_nCell);
        SpeakCell(b.m_nCell, 0);
    }
    PostPinRefresh();
    Log("CTavView::OnEditRepageNo() Cancel");
}

void CTavView::OnDelAll() {
    Log("CTavView::OnDelAll() Start");
    CTavDoc* doc = GetDocument();
    if (!doc) return;
    CTenjiBuffer& b = doc->m_Buffer;
    // The second button, No, is the default, so a stray Enter does not delete the text.
    if (Box("本当に削除してもよろしいですか？", "全文削除", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2,
            "ﾎﾝﾄｰﾆ ｻｸｼﾞｮｼﾃ ﾖﾛｼｲﾃﾞｽｶ?", "ﾎﾝﾄｰﾆ ｻｸｼﾞｮｼﾃ ﾖﾛｼｲﾃﾞｽｶ?") != IDYES) {
        Log("CTavView::OnDelAll() Cancel");
        return;
    }
    EditGuard guard(*this, true);
    if (!guard) return;
    // From here until the lines are appended again the document is empty, which is why page, line,
    // cell and caret are set by hand rather than read from a line.
    b.m_Lines.DeleteAll();
    b.m_Lines.Top();
    b.m_nPage = 1;
    b.m_nLine = 1;
    b.m_nCell = 0;
    m_ptCaretPos.y = 2;
    // A store that cannot hold even these lines has none left to lose: the
    // empty line is what every document must have.
    if (b.PageLinesOn()) {
        TenjiLine pageLine = b.PageLineFor(1);
        if (b.m_Lines.Append(&pageLine)) {
            // The text line comes second when there is a page-number line, so line number and
            // caret row move down together; if the append fails, both stay at the first line.
            b.m_nLine = 2;
            m_ptCaretPos.y += RowHeight(*this);
        }
    }
    TenjiLine empty = EmptyEndedLine();
    b.m_Lines.Append(&empty);
    b.m_pViewTop = b.m_Lines.LineStart()->next;
    b.m_Lines.SetCursor(LastLine(b));
    b.ReadCursorLine();
    m_ptCaretPos.x = CaretX(*this, b);
    doc->UpdateAllViews(nullptr, 0);
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    SpeakCell(0, 0);
    PostPinRefresh();
    Changed(doc);
    guard.Release();
    Log("CTavView::OnDelAll() End");
}

void CTavView::OnFileSubtitol() {
    CTavDoc* doc = GetDocument();
    if (!doc) return;
    CTenjiBuffer& b = doc->m_Buffer;
    char field[32] = {};
    // The stored field need not end in a zero; the larger zeroed array supplies one. This holds
    // while the field is smaller than 32 bytes.
    std::memcpy(field, b.m_Format.remarks, sizeof b.m_Format.remarks);
    CLineInputDlg dialog(this);
    dialog.m_iMode = 0;
    dialog.m_strText = field;
    if (dialog.DoModal() != IDOK) return;
    // The cut must leave at most the field's size, as the copy below relies on it, and must not
    // split a two-byte character. Clearing the field first removes the tail of a longer old text.
    const std::string kept = CutAtWholeChar(dialog.m_strText, sizeof b.m_Format.remarks);
    std::memset(b.m_Format.remarks, 0, sizeof b.m_Format.remarks);
    std::memcpy(b.m_Format.remarks, kept.data(), kept.size());
    Changed(doc);
}

// ---- update handlers ----------------------------------------------------------

void CTavView::OnUpdateRangeCommand(CCmdUI* ui) {
    CTenjiBuffer* b = Buffer();
    // HasLines is tested before the cursor is followed. On a page-number line the range commands
    // are disabled.
    const bool pageLine = b && b->HasLines() && (b->m_Lines.GetCursor()->flags & 0xF0) == kKindPageNumber;
    // The converted copy needs the conversion libraries the converter brings.
    const bool libraries = ui->m_nID != kIdPostShiftCtrlC || ConvAvailable();
    ui->Enable(b && !RangeState().active && !pageLine && libraries);
}

void CTavView::OnUpdateEditPaste(CCmdUI* ui) {
    // Unit 0 means nothing has been saved yet; otherwise the same conditions apply as for starting
    // a range.
    if (CTenjiBuffer::GetClipUnit() == 0) {
        ui->Enable(FALSE);
        return;
    }
    OnUpdateRangeCommand(ui);
}

void CTavView::OnUpdateEditRepageNo(CCmdUI* ui) {
    CTenjiBuffer* b = Buffer();
    // Uses the same 14-bit test as OnEditRepageNo, so the command is enabled when a page number
    // can be found.
    ui->Enable(b && (b->FindPageNumber() & 0x3FFF) != 0 && !RangeState().active);
}

void CTavView::OnUpdateEditMakeToc(CCmdUI* ui) {
    CTenjiBuffer* b = Buffer();
    ui->Enable(b && !RangeState().active && b->PageLinesOn());
}

void CTavView::OnUpdateCommand(CCmdUI* ui) {
    bool enable = !RangeState().active;
    if (ui->m_nID == kIdKeyPosition) enable = enable && theApp.m_Tenji.IsReady();
    ui->Enable(enable);
}
