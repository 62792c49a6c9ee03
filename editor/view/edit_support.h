// Small tests and steps on the document buffer's cursor line that the line
// editing and typed-input commands of the view share.
#pragma once

#include <cstring>

#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/doc/buffer_lines.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/layout_lines.h"
#include "editor/doc/range_state.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/view/tav_view.h"

namespace tav_edit {

constexpr int kText = static_cast<int>(kLineTextSize);

// Said with the error sound when a line or a cell cannot be put in: the
// document stays as it was.
inline constexpr const char* kNoRoomText = "ｿｰﾆｭｰ ﾃﾞｷﾏｾﾝ";

inline bool IsLast(CTenjiBuffer& b) { return !b.m_Lines.GetCursor()->next->IsData(); }
inline bool HasPrev(CTenjiBuffer& b) { return b.m_Lines.GetCursor()->prev->IsData(); }
inline bool EndMarked(const TenjiLine& line) { return HasEndMark(line); }
inline bool IsChar(BYTE b) { return b != 0 && b != kLineEnd && b != kPageEnd; }
inline int TextEnd(const TenjiLine& line) { return LineLength(line); }

// Removes the byte at `at` of the text; the last byte becomes 0.
inline void RemoveAt(TenjiLine& line, int at) {
    if (at < 0 || at >= kText) return;
    std::memmove(line.text + at, line.text + at + 1, kText - at - 1);
    line.text[kText - 1] = 0;
}

// Puts `b` at the line's text end (after its last byte before 0), when room.
inline bool AppendByte(TenjiLine& line, BYTE b) {
    int used = UsedBytes(line);
    if (used >= kText) return false;
    line.text[used] = b;
    return true;
}

// The one-position range at `cell` of the cursor line.
inline TenjiRange PointRange(CTenjiBuffer& b, int cell) {
    TenjiRange r;
    LineNode* node = b.m_Lines.GetCursor();
    r.startBefore = node->prev;
    r.startPage = r.endPage = b.m_nPage;
    r.startLine = r.endLine = b.m_nLine;
    r.startCell = r.endCell = cell;
    r.endNode = node;
    return r;
}

// Puts an end mark at the line's text end, writes it, and deletes that mark
// again with the range deletion: the following lines of the paragraph are
// pulled up into the line. The cursor node stays the line.
inline void PullParagraphUp(CTenjiBuffer& b, bool keepPageLine, bool typing, bool paragraphGuard) {
    const int end = UsedBytes(b.m_Line);
    if (end >= kText) return;
    b.m_Line.text[end] = kLineEnd;
    b.StoreCursorLine();
    LineNode* node = b.m_Lines.GetCursor();
    TenjiRange r = PointRange(b, end);
    const int savedKeep = b.m_nKeepPageLine, savedAfter = b.m_nAfterInsert, savedGuard = b.m_nParagraphGuard;
    if (keepPageLine) b.m_nKeepPageLine = 1;
    if (typing) b.m_nAfterInsert = 1;
    if (paragraphGuard) b.m_nParagraphGuard = 1;
    b.DeleteRange(&r);
    b.m_nKeepPageLine = savedKeep;
    b.m_nAfterInsert = savedAfter;
    b.m_nParagraphGuard = savedGuard;
    b.m_Lines.SetCursor(node);
    b.ReadCursorLine();
}

// The view's edit guard for one command: refused (error sound) when another
// command holds it; released on every way out.
class EditGuard {
public:
    EditGuard(CTavView& view, bool hideCaret) : m_View(view), m_Hide(hideCaret) {
        if (m_View.m_bEditBusy) {
            theApp.PlayBeep(beep::kError, beep::kWaitEnd);
            return;
        }
        if (m_Hide) m_View.CurSw(0);
        m_View.m_bEditBusy = 1;
        m_Held = true;
    }
    ~EditGuard() { Release(); }
    EditGuard(const EditGuard&) = delete;
    EditGuard& operator=(const EditGuard&) = delete;
    explicit operator bool() const { return m_Held; }
    void Release() {
        if (!m_Held) return;
        m_Held = false;
        m_View.m_bEditBusy = 0;
        if (m_Hide) m_View.CurSw(1);
    }

private:
    CTavView& m_View;
    bool m_Hide;
    bool m_Held = false;
};

inline void Changed(CTavDoc* doc) {
    doc->m_Buffer.m_nModified = 1;
    doc->SetModifiedFlag(TRUE);
}

inline void RefuseNoRoom(const char* log) {
    theApp.PlayBeep(beep::kError, beep::kWaitEnd);
    theApp.m_Speech.Speak(kNoRoomText, 1);
    if (log) theApp.WriteLog(log);
}

}  // namespace tav_edit

namespace tav_edit {

inline int CellWidth(const CTavView& v) { return v.m_ptCaretSize.x; }
inline int RowHeight(const CTavView& v) { return v.m_ptCaretSize.y; }
inline int CaretX(const CTavView& v, const CTenjiBuffer& b) {
    return (b.m_nCell + LineIndent(b.m_Line)) * CellWidth(v) + 3;
}

}  // namespace tav_edit
