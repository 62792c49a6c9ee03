// Ruled lines over a range: thin, bold and "こたこた" lines and boxes made of
// braille cells.
#include <algorithm>
#include <cstring>

#include "editor/doc/buffer_lines.h"
#include "editor/doc/layout_lines.h"
#include "editor/doc/range_state.h"
#include "editor/doc/tenji_buffer.h"

namespace {

// Draws straight lines and boxes into the document's lines, replacing the cells under them.
// DrawRuledLine picks an upright line, a flat line or a box from w and h. Its row and column steps
// each copy a line's record, let Draw change the copy and restore the end mark, then write it back
// at the cursor. No lines are added, so a shape stops where the data lines run out.
constexpr int kTextSize = static_cast<int>(kLineTextSize);

enum RuleKind { kTop, kBottom, kMiddle };

struct RowCells {
    BYTE first, inner, last;
};

// Cells of a row by style (thin, bold) and kind (top, bottom, middle).
constexpr RowCells kRowCells[2][3] = {
    {{0x96, 0x92, 0xF2}, {0x93, 0x92, 0x9A}, {0x92, 0x92, 0x92}},
    {{0xFF, 0x9B, 0xFF}, {0xFF, 0xF6, 0xFF}, {0xF6, 0xF6, 0xF6}},
};
constexpr BYTE kKotaA = 0xEA;  // dots 2-4-6
constexpr BYTE kKotaB = 0x95;  // dots 1-3-5
constexpr BYTE kThinSide = 0xF8;
constexpr BYTE kThinLeftSide = 0x87;
constexpr BYTE kBoldSide = 0xFF;

constexpr int kFirstOperation = 10;
constexpr int kLastOperation = 12;
constexpr int kRuledLineKind = 3;

// Writes `cells` from column x, padding a shorter text with blanks. The end
// mark follows the drawn cells when nothing else does: a page break when the
// line had one, else a line end when another line follows (or the line had one).
void Draw(TenjiLine& line, int x, const BYTE* cells, int count, bool lineFollows) {
    // The old end has to be read first: the rebuilt text takes over just the cells before it, and
    // the mark is then set anew.
    WORD scan = ::ScanLineEnd(line);
    int length = LineLength(line);
    bool hadEnd = (scan >> 8) != 0;
    bool hadBreak = (scan & 0x200) != 0;
    BYTE text[kLineTextSize] = {};
    std::memcpy(text, line.text, length);
    for (int i = length; i < x && i < kTextSize; ++i) text[i] = kBlankCell;
    for (int i = 0; i < count && x + i < kTextSize; ++i) text[x + i] = cells[i];
    // A line that reaches past the drawing keeps its tail. With 5 cells at x = 3, a line of length
    // 20 still ends at 20, while one of length 4 now ends at 8.
    int end = std::max(length, x + count);
    if (end < kTextSize && (hadEnd || lineFollows)) text[end] = hadBreak ? kPageEnd : kLineEnd;
    std::memcpy(line.text, text, kLineTextSize);
    SyncPageEnd(line);
}

}  // namespace

bool CTenjiBuffer::IsDrawingRuledLine() {
    const TenjiRangeState& s = RangeState();
    LineNode* cursor = m_Lines.GetCursor();
    return s.active && s.kind == kRuledLineKind && s.operation >= kFirstOperation &&
           s.operation <= kLastOperation && cursor && cursor->IsData() && !IsPageNumberKind(cursor->flags);
}

void CTenjiBuffer::DrawRuledLine(int style, int x, LineNode* firstLine, int w, int h) {
    if (!firstLine || !firstLine->IsData() || style < 0 || style > 2 || x < 0 || x >= kTextSize) return;
    if (style == 2) {
        // This pattern is drawn in pairs, so an odd width is rounded up. With 32 cells per line, w
        // = 5 becomes 6 and fits at x = 26; at x = 27 it would reach 33, so w drops to 4. A width
        // of 2 that does not fit becomes 0 and is drawn as an upright line.
        if (w % 2) ++w;
        if (x + w > CellsPerLine()) w = w < 3 ? 0 : w - 2;
    }
    auto row = [&](LineNode* node, int count, int kind) {
        if (!node->IsData() || IsPageNumberKind(node->flags) || count <= 0) return;
        BYTE cells[kLineTextSize];
        // Clipping comes before the cells are chosen, so a row cut at the end of the text still
        // closes with its last cell. A row of one cell gets the first cell.
        count = std::min(count, kTextSize - x);
        for (int i = 0; i < count; ++i) {
            if (style == 2) {
                cells[i] = i % 2 == 0 ? kKotaA : kKotaB;
            } else {
                const RowCells& r = kRowCells[style][kind];
                cells[i] = i == 0 ? r.first : i == count - 1 ? r.last : r.inner;
            }
        }
        TenjiLine line = RecordOf(node);
        Draw(line, x, cells, count, node->next->IsData());
        m_Lines.SetCursor(node);
        m_Lines.Write(&line);
    };
    auto column = [&](LineNode* node, int at, bool leftSide) {
        if (!node->IsData() || (node->flags >= 0x40 && node->flags <= 0x5F)) return;
        TenjiLine line = RecordOf(node);
        if (style == 2) {
            BYTE pair[2] = {kKotaA, kKotaB};
            // The pair covers at - 1 and at, which on the right side of a box matches the final
            // pair of its rows. In column 0 it moves to cells 0 and 1.
            int from = std::max(at - 1, 0);
            Draw(line, from, pair, 2, node->next->IsData());
        } else {
            BYTE cell = style == 1 ? kBoldSide : leftSide ? kThinLeftSide : kThinSide;
            Draw(line, at, &cell, 1, node->next->IsData());
        }
        m_Lines.SetCursor(node);
        m_Lines.Write(&line);
    };
    if (w == 0) {
        LineNode* node = firstLine;
        // h counts steps down from the first line, so h = 3 draws on four lines.
        for (int i = 0; i <= h && node->IsData(); ++i, node = node->next) column(node, x, false);
    } else if (h == 0) {
        row(firstLine, w + 1, kMiddle);
    } else {
        row(firstLine, w, kTop);
        LineNode* node = firstLine->next;
        for (int i = 1; i < h && node->IsData(); ++i, node = node->next) {
            column(node, x, true);
            column(node, x + w - 1, false);
        }
        if (node->IsData()) row(node, w, kBottom);
    }
    m_Lines.SetCursor(firstLine);
    ReadCursorLine();
    m_nModified = 1;
}
