// The move to the start of the cursor's paragraph, which the deletion back
// to the paragraph's start uses.
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/doc/buffer_lines.h"
#include "editor/doc/layout_lines.h"
#include "editor/view/tav_view.h"

void CTavView::OnCurBeforeSection() {
    CTavDoc* doc = GetDocument();
    if (!doc) return;
    CTenjiBuffer& buf = doc->m_Buffer;
    // Back over the lines of this paragraph: it starts after a line that
    // ends with 0x0D or 0x0C; page-number lines are passed over.
    for (;;) {
        LineNode* prev = buf.m_Lines.GetCursor()->prev;
        while (prev->IsData() && IsPageNumberKind(prev->flags)) prev = prev->prev;
        if (!prev->IsData() || HasEndMark(RecordOf(prev))) break;
        const LineNode* before = buf.m_Lines.GetCursor();
        while (buf.m_Lines.GetCursor() != prev)
            if (!OnCurBefore()) break;
        if (buf.m_Lines.GetCursor() == before) break;
    }
    OnCurHome();
}
