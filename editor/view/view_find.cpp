// Finding a string of cells forwards or backwards from the cursor, also where
// it runs on from one line into the next, and replacing every match, with or
// without asking first. The last search string stays for the whole run so
// that the repeat commands need no dialog.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/dialogs/find_string_dlg.h"
#include "editor/dialogs/replace_dlg.h"
#include "editor/doc/buffer_lines.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/layout_lines.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/view/edit_support.h"
#include "editor/view/tav_view.h"
#include "editor/view/view_dialog_runner.h"
#include "platform/afx/cmdtarget.h"
#include "platform/afx/msgbox.h"

namespace tav_range {
int Box(const char* text, const char* caption, UINT type, const char* spoken, const char* braille);
}  // namespace tav_range

using namespace tav_edit;

// ---- the dialog entry ---------------------------------------------------------

namespace {

ViewDialogRunner& Runner() {
    static ViewDialogRunner runner;
    return runner;
}

}  // namespace

void SetViewDialogRunner(ViewDialogRunner runner) { Runner() = std::move(runner); }

INT_PTR RunViewDialog(CDialog& dialog) {
    if (Runner()) return Runner()(dialog);
    return dialog.DoModal();
}

namespace {

void Log(const char* text) { theApp.WriteLog(text); }

// A line's bytes as the search compares them: everything up to the first 0,
// end marks included.
std::string LineBytes(const TenjiLine& line) {
    const char* text = reinterpret_cast<const char*>(line.text);
    return std::string(text, strnlen(text, kLineTextSize));
}

// What a match may run on into: the text of the line after `node`, or of
// the line after that when the next one is a fold line.
std::string FollowingText(const LineNode* node) {
    const LineNode* next = node->next;
    if (next->IsData() && IsFoldLine(next->flags)) next = next->next;
    if (!next->IsData()) return {};
    return LineBytes(RecordOf(next));
}

// A place in the document as the count of text bytes before it (fold lines
// left out): unlike page, line and cell it stays put when a replacement
// makes the lines around it wrap anew.
long Offset(CTenjiBuffer& b) {
    b.StoreCursorLine();
    LineNode* cursor = b.m_Lines.GetCursor();
    long offset = 0;
    for (LineNode* n = b.m_Lines.LineStart()->next; n->IsData() && n != cursor; n = n->next)
        if (!IsFoldLine(n->flags)) offset += static_cast<long>(LineBytes(RecordOf(n)).size());
    return offset + b.m_nCell;
}

// The count of text bytes in the document.
long Total(CTenjiBuffer& b) {
    b.StoreCursorLine();
    long total = 0;
    for (LineNode* n = b.m_Lines.LineStart()->next; n->IsData(); n = n->next)
        if (!IsFoldLine(n->flags)) total += static_cast<long>(LineBytes(RecordOf(n)).size());
    return total;
}

// Puts the cursor on the byte `offset` bytes from the start.
void GoToOffset(CTenjiBuffer& b, long offset) {
    LineNode* target = nullptr;
    long cell = 0;
    for (LineNode* n = b.m_Lines.LineStart()->next; n->IsData(); n = n->next) {
        if (IsFoldLine(n->flags)) continue;
        const long size = static_cast<long>(LineBytes(RecordOf(n)).size());
        target = n;
        cell = offset;
        if (offset < size) break;
        offset -= size;
    }
    if (!target) return;
    b.m_Lines.SetCursor(target);
    b.ReadCursorLine();
    b.m_nCell = static_cast<int>(std::clamp<long>(cell, 0, kText - 1));
    int page = b.m_nPage, line = b.m_nLine;
    b.GetPageLineOf(target, &page, &line);
    b.m_nPage = page;
    b.m_nLine = line;
}

// The lines of the paragraphs a replacement can touch, kept so that a
// replacement that cannot be put in leaves the document as it was: from the
// start of the match's paragraph through the paragraph that ends after the
// last end mark of the match.
struct ParagraphKeep {
    LineNode* before = nullptr;  // the line before the kept ones (or the start)
    LineNode* after = nullptr;   // the line after them (or the end)
    std::vector<TenjiLine> lines;
    std::size_t matchIndex = 0;  // the match's line among them

    void Take(LineNode* matchLine, const std::string& matched) {
        const int marks = static_cast<int>(
            std::count_if(matched.begin(), matched.end(), [](char c) { return IsEndMark(static_cast<BYTE>(c)); }));
        LineNode* first = matchLine;
        while (first->prev->IsData() && !HasEndMark(RecordOf(first->prev))) first = first->prev;
        before = first->prev;
        lines.clear();
        bool reached = false;
        int ends = 0;
        LineNode* n = first;
        for (; n->IsData(); n = n->next) {
            if (n == matchLine) {
                reached = true;
                matchIndex = lines.size();
            }
            lines.push_back(RecordOf(n));
            if (reached && HasEndMark(RecordOf(n)) && ++ends > marks) {
                n = n->next;
                break;
            }
        }
        after = n;
    }

    // Puts the kept lines back in place of what stands between `before` and
    // `after` now, and returns the match's line; null (nothing changed) when
    // that stretch is no longer whole.
    LineNode* PutBack(CTenjiBuffer& b) {
        bool whole = false;
        for (LineNode* n = before->next;; n = n->next) {
            if (n == after) {
                whole = true;
                break;
            }
            if (!n->IsData()) break;
        }
        if (!whole) return nullptr;
        CLineList& list = b.m_Lines;
        while (before->next != after) {
            list.SetCursor(before->next);
            list.Delete();
        }
        list.SetCursor(before);
        LineNode* match = nullptr;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            TenjiLine copy = lines[i];
            if (!list.InsertAfter(&copy)) break;
            if (i == matchIndex) match = list.GetCursor();
        }
        return match;
    }
};

}  // namespace

// ---- placing the cursor on a match --------------------------------------------

namespace {

// Shows the cursor line `node` (page and line already set): when it is on
// the screen only the caret moves; otherwise the view scrolls so that it
// stands at `wanted` rows from the top, counted back over the lines there are.
void ShowFound(CTavView& v, CTenjiBuffer& b, LineNode* node, int wanted) {
    const int height = std::max(RowHeight(v), 1);
    const int rows = std::max((v.m_rctClient.Height() - 2) / height, 1);
    const int lastRow = rows - 1;
    int row = -1;
    int r = 0;
    for (LineNode* n = b.m_pViewTop; n && n->IsData() && r <= lastRow; n = n->next, ++r)
        if (n == node) {
            row = r;
            break;
        }
    if (row < 0) {
        wanted = std::clamp(wanted, 0, lastRow);
        LineNode* top = node;
        row = 0;
        while (row < wanted && top->prev->IsData()) {
            top = top->prev;
            ++row;
        }
        b.m_pViewTop = top;
        if (CTavDoc* doc = v.GetDocument()) doc->UpdateAllViews(nullptr, 0);
    }
    v.m_ptCaretPos.y = row * height + 2;
    v.m_ptCaretPos.x = v.CaretXOfCursor();
    v.MoveCaretPos(v.m_ptCaretPos.x, v.m_ptCaretPos.y);
}

int LastVisibleRow(const CTavView& v) {
    const int height = std::max(RowHeight(v), 1);
    return std::max((v.m_rctClient.Height() - 2) / height, 1) - 1;
}

}  // namespace

// ---- the searches -------------------------------------------------------------

// Puts the cursor on a match in another line and shows it: searching
// forwards the line stands one row above the bottom when the view must
// scroll, backwards at the last row, never further down than its line number.
void CTavView::GoToMatch(CTenjiBuffer& b, LineNode* node, int cell, bool forward, int quiet) {
    b.m_Lines.SetCursor(node);
    b.ReadCursorLine();
    int page = b.m_nPage, line = b.m_nLine;
    b.GetPageLineOf(node, &page, &line);
    b.m_nPage = page;
    b.m_nLine = line;
    b.m_nCell = cell;
    const int last = LastVisibleRow(*this);
    ShowFound(*this, b, node, forward ? std::min(last - 1, line - 1) : std::min(line - 1, last));
    if (!quiet) {
        SpeakLineFrom(b.m_nCell);
        SpeakCell(b.m_nCell, 0);
        PostPinRefresh();
    }
}

int CTavView::NextFind(int quiet) {
    CTavDoc* doc = GetDocument();
    if (!doc) return 0;
    CTenjiBuffer& b = doc->m_Buffer;
    const std::string& key = theApp.m_strFind;
    if (key.empty()) {
        Log("CTavView::NextFind() Empty FindStr");
        return 0;
    }
    if (!b.HasLines()) return 0;
    EditGuard guard(*this, false);
    if (!guard) return 0;

    LineNode* start = b.m_Lines.GetCursor();
    const std::string own = LineBytes(b.m_Line);
    const int c = b.m_nCell;
    // At the first cell of the document's first text line (a page-number
    // line above it does not count) the cursor cannot step back before the
    // search: the cell under it is searched too.
    const int from = (quiet == 1 && c == 0 && !HasPrevLine()) ? 0 : c + 1;
    if (from < static_cast<int>(own.size())) {
        const std::string hay = own.substr(from) + FollowingText(start);
        const std::size_t o = hay.find(key);
        if (o != std::string::npos && o < own.size() - from) {
            b.m_nCell = from + static_cast<int>(o);
            m_ptCaretPos.x = CaretXOfCursor();
            MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
            if (!quiet) {
                SpeakCell(b.m_nCell, 0);
                PostPinRefresh();
            }
            Log("CTavView::NextFind() Find CurLine");
            return 1;
        }
    }
    if (IsLast(b)) {
        if (!quiet) theApp.PlayBeep(beep::kError, beep::kWaitEnd);
        Log("CTavView::NextFind() EndLine");
        return 0;
    }
    for (LineNode* node = start->next; node->IsData(); node = node->next) {
        if (IsFoldLine(node->flags)) continue;
        const std::string text = LineBytes(RecordOf(node));
        const std::size_t o = (text + FollowingText(node)).find(key);
        if (o == std::string::npos || o >= text.size()) continue;
        GoToMatch(b, node, static_cast<int>(o), true, quiet);
        Log("CTavView::NextFind() Find");
        return 1;
    }
    if (!quiet) theApp.PlayBeep(beep::kError, beep::kWaitEnd);
    b.m_Lines.SetCursor(start);
    b.ReadCursorLine();
    Log("CTavView::NextFind() Not Found");
    return 0;
}

int CTavView::BeforeFind(int quiet) {
    CTavDoc* doc = GetDocument();
    if (!doc) return 0;
    CTenjiBuffer& b = doc->m_Buffer;
    const std::string& key = theApp.m_strFind;
    if (key.empty()) {
        Log("CTavView::BeforeFind() Empty FildStr");
        return 0;
    }
    if (!b.HasLines()) return 0;
    EditGuard guard(*this, false);
    if (!guard) return 0;

    // The closest match that starts before `limit` in the line's text.
    auto lastBefore = [&key](const std::string& text, const std::string& following, int limit) {
        const std::string hay = text + following;
        for (int pos = std::min(limit, static_cast<int>(text.size())) - 1; pos >= 0; --pos)
            if (hay.compare(static_cast<std::size_t>(pos), key.size(), key) == 0) return pos;
        return -1;
    };

    LineNode* start = b.m_Lines.GetCursor();
    const int here = lastBefore(LineBytes(b.m_Line), FollowingText(start), b.m_nCell);
    if (here >= 0) {
        b.m_nCell = here;
        m_ptCaretPos.x = CaretXOfCursor();
        MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
        if (!quiet) {
            SpeakCell(b.m_nCell, 0);
            PostPinRefresh();
        }
        Log("CTavView::BeforeFind() Find CurLine");
        return 1;
    }
    if (!HasPrev(b)) {
        if (!quiet) theApp.PlayBeep(beep::kError, beep::kWaitEnd);
        Log("CTavView::BeforeFind() EndLine");
        return 0;
    }
    for (LineNode* node = start->prev; node->IsData(); node = node->prev) {
        if (IsFoldLine(node->flags)) continue;
        const std::string text = LineBytes(RecordOf(node));
        const int at = lastBefore(text, FollowingText(node), static_cast<int>(text.size()));
        if (at < 0) continue;
        GoToMatch(b, node, at, false, quiet);
        Log("CTavView::BeforeFind() Find");
        return 1;
    }
    if (!quiet) theApp.PlayBeep(beep::kError, beep::kWaitEnd);
    b.m_Lines.SetCursor(start);
    b.ReadCursorLine();
    Log("CTavView::BeforeFind() Not Found");
    return 0;
}

// ---- the commands ---------------------------------------------------------------

void CTavView::OnEditFind() {
    CFindStringDlg dialog(this);
    dialog.m_iMode = 0;
    dialog.m_strPrevFind = theApp.m_strFind;
    dialog.m_iCellWidth = m_ptCharSize.x;
    dialog.m_iCellHeight = m_ptCharSize.y;
    if (RunViewDialog(dialog) != IDOK) return;
    theApp.m_strFind = dialog.m_strFind;
    if (theApp.m_strFind.empty()) {
        Log("CTavView::OnEditFind() Empty Find");
        return;
    }
    theApp.m_Speech.Stop();
    if (dialog.m_iDirection == 0)
        NextFind(0);
    else
        BeforeFind(0);
}

void CTavView::OnEditNextFind() { NextFind(0); }

void CTavView::OnEditBeforeFind() { BeforeFind(0); }

void CTavView::OnUpdateEditNextFind(CCmdUI* ui) {
    CTenjiBuffer* b = Buffer();
    bool on = false;
    if (b && b->HasLines() && !theApp.m_strFind.empty())
        on = b->m_Lines.GetCursor()->next->IsData() || b->m_Line.text[std::clamp(b->m_nCell, 0, kText - 1)] != 0;
    ui->Enable(on);
}

void CTavView::OnUpdateEditBeforeFind(CCmdUI* ui) {
    CTenjiBuffer* b = Buffer();
    bool on = false;
    if (b && b->HasLines() && !theApp.m_strFind.empty())
        on = b->m_Lines.GetCursor()->prev->IsData() || b->m_nCell != 0;
    ui->Enable(on);
}

void CTavView::OnEditReplace() {
    CTavDoc* doc = GetDocument();
    if (!doc) return;
    CTenjiBuffer& b = doc->m_Buffer;
    CReplaceDlg dialog(this);
    dialog.m_strPrevFind = theApp.m_strFind;
    dialog.m_iCellWidth = m_ptCharSize.x;
    dialog.m_iCellHeight = m_ptCharSize.y;
    if (RunViewDialog(dialog) != IDOK) {
        Log("CTavView::OnEditReplace() Cancel");
        return;
    }
    if (!b.HasLines()) return;
    const int savedStyle = theApp.m_nCursorStyle;
    theApp.m_nCursorStyle = 1;
    theApp.m_Speech.Stop();
    theApp.m_strFind = dialog.m_strFind;
    const std::string key = dialog.m_strFind;
    const std::string replacement = dialog.m_strReplace;
    const int direction = dialog.m_iDirection;
    const bool backward = direction == 1;
    const bool confirm = dialog.m_bConfirm != 0;
    const int page0 = b.m_nPage, line0 = b.m_nLine, cell0 = b.m_nCell;
    long count = 0;
    bool cancelled = false;

    if (direction == 0) {
        OnCurLeft();
    } else if (backward) {
        // One cell on, so that a match at the cursor is found too; at the
        // end of the text this stays in the document (no new line).
        if (b.m_nCell < UsedBytes(b.m_Line))
            ++b.m_nCell;
        else if (HasNextLine())
            OnCurRight();
    } else {
        OnCurTop();
        if (b.m_nLine > 1) OnCurBefore();
    }
    m_bFocusQuiet = confirm ? 1 : 0;
    m_bKeyDown = 1;

    // Where the next match may start: forwards at or after `floor` (behind
    // the last replacement), backwards strictly before it (the last match's
    // start). A search that comes back short of it ends the loop, so a
    // replacement that holds the string is never replaced again.
    bool haveFloor = false;
    long floor = 0;
    for (;;) {
        // Forwards the search starts behind the cursor, unless the cursor
        // could not step back at the document's first cell: then the cell
        // under it is the first one after the last replacement.
        const int quiet = !haveFloor || Offset(b) >= floor ? 1 : 2;
        if (!(backward ? BeforeFind(1) : NextFind(quiet))) break;
        const long at = Offset(b);
        if (haveFloor && (backward ? at >= floor : at < floor)) {
            Log("CTavView::OnEditReplace() No Progress");
            break;
        }
        haveFloor = true;
        floor = backward ? at : at + 1;
        if (confirm) {
            BYTE line[kLineTextSize + 1] = {};
            std::memcpy(line, b.m_Line.text, kLineTextSize);
            theApp.m_Speech.SpeakLine(line, 1);
            theApp.m_Speech.WaitDone(0);
            PostPinRefresh();
            RedrawAll();
            theApp.SetMessageBoxText(theApp.IsDialogDoVoice(0) ? "ｵｷｶｴﾃ ﾖﾛｼｲﾃﾞｽｶ?" : "", "");
            HWND owner = theApp.m_pMainWnd ? theApp.m_pMainWnd->m_hWnd : nullptr;
            const int answer = AfxShowMessageBox(owner, "文字列を置き換えますか？", "確認",
                                                 MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
            theApp.ClearMessageBoxText();
            if (answer == IDNO) continue;
            if (answer != IDYES) {
                if (count > 0)
                    tav_range::Box("置換を中止しました。", "置換", MB_OK | MB_ICONSTOP, "ﾁｶﾝｦ ﾁｭｰｼｼﾏｼﾀ", "ﾁｶﾝｦ ﾁｭｰｼｼﾏｼﾀ");
                cancelled = true;
                break;
            }
        }

        // Keep what the replacement can touch, then take the match out.
        LineNode* matchLine = b.m_Lines.GetCursor();
        const int matchCell = b.m_nCell;
        const std::string matched = (LineBytes(b.m_Line).substr(matchCell) + FollowingText(matchLine)).substr(0, key.size());
        ParagraphKeep keep;
        keep.Take(matchLine, matched);
        // The match goes byte by byte from where it starts; the count of
        // text bytes tells what each step really did, whatever the lines
        // around it do as they wrap anew.
        const long total0 = Total(b);
        bool refused = false;
        for (std::size_t i = 0; i < key.size() && !refused; ++i) {
            GoToOffset(b, at);
            const long size = Total(b);
            OnDelInput();
            refused = Total(b) != size - 1;
        }
        // The replacement goes in as typed, in insert mode whatever the
        // mode is: typing over would take the text after the match too.
        const long afterDelete = Total(b);
        if (!refused) {
            GoToOffset(b, at);
            const int savedInsert = b.m_nInsertMode;
            b.m_nInsertMode = 1;
            for (char ch : replacement)
                if (OnNomalInput(static_cast<BYTE>(ch) + 0x200) == 0) {
                    refused = true;
                    break;
                }
            b.m_nInsertMode = savedInsert;
        }
        if (refused) {
            // The match goes back as it was; the user hears why it stopped.
            if (LineNode* line = keep.PutBack(b)) {
                b.m_Lines.SetCursor(line);
                b.ReadCursorLine();
                b.m_nCell = matchCell;
                b.m_pViewTop = line;
            }
            if (Total(b) != total0) Log("CTavView::OnEditReplace() Restore err");
            Changed(doc);
            RefuseNoRoom("CTavView::OnEditReplace() Insert err");
            if (count > 0)
                tav_range::Box("置換を中止しました。", "置換", MB_OK | MB_ICONSTOP, "ﾁｶﾝｦ ﾁｭｰｼｼﾏｼﾀ", "ﾁｶﾝｦ ﾁｭｰｼｼﾏｼﾀ");
            cancelled = true;
            break;
        }
        if (backward) {
            // Onto the first cell of the replacement: the next search looks
            // only before it.
            GoToOffset(b, at);
        } else {
            // Onto the last cell of the replacement, so that the next search
            // starts behind it; after a deletion that is the cell before the
            // match, as the next cell may begin another match.
            floor = at + (Total(b) - afterDelete);
            GoToOffset(b, std::max(floor - 1, 0L));
        }
        ShowFound(*this, b, b.m_Lines.GetCursor(), std::min(b.m_nLine - 1, LastVisibleRow(*this)));
        RedrawAll();
        ++count;
    }

    m_bKeyDown = 0;
    {
        EditGuard guard(*this, false);
        int page = page0;
        b.m_Lines.Top();
        if (!b.MoveToPageLine(page0, line0, 1, 1)) {
            b.m_Lines.Top();
            const int first = b.PageLinesOn() ? 2 : 1;
            if (!b.MoveToPageLine(page0, first, 1, 1)) b.m_Lines.Top();
        }
        b.ReadCursorLine();
        int line = line0;
        b.GetPageLineOf(b.m_Lines.GetCursor(), &page, &line);
        b.m_nPage = page;
        b.m_nLine = line;
        b.m_nCell = std::min(cell0, b.GetLineLen());
        const int back = std::min(line - 1, LastVisibleRow(*this));
        LineNode* top = b.m_Lines.GetCursor();
        int walked = 0;
        while (walked < back && top->prev->IsData()) {
            top = top->prev;
            ++walked;
        }
        b.m_pViewTop = top;
        m_ptCaretPos.y = walked * std::max(RowHeight(*this), 1) + 2;
    }
    theApp.m_nCursorStyle = savedStyle;
    m_bFocusQuiet = 0;
    RedrawAll();
    m_ptCaretPos.x = CaretXOfCursor();
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);

    if (count > 0) {
        char text[80], braille[80];
        std::snprintf(text, sizeof text, "%ld個の文字列を置換しました。", count);
        std::snprintf(braille, sizeof braille, "%ldｺﾉ ﾓｼﾞﾚﾂｦ ﾁｶﾝｼﾏｼﾀ", count);
        tav_range::Box(text, "置換", MB_OK, braille, braille);
    } else if (!cancelled) {
        tav_range::Box("置換対象文字列が存在しませんでした。", "置換", MB_OK, "ﾁｶﾝ ﾀｲｼｮｰ ﾓｼﾞﾚﾂｶﾞ ｿﾝｻﾞｲｼﾏｾﾝ ﾃﾞｼﾀ",
                       "ﾁｶﾝ ﾀｲｼｮｰ ﾓｼﾞﾚﾂｶﾞ ｿﾝｻﾞｲｼﾏｾﾝ ﾃﾞｼﾀ");
    } else {
        tav_range::Box("置換を中止しました。", "置換", MB_OK | MB_ICONSTOP, "ﾁｶﾝｦ ﾁｭｰｼｼﾏｼﾀ", "ﾁｶﾝｦ ﾁｭｰｼｼﾏｼﾀ");
    }
    PostPinRefresh();
}
