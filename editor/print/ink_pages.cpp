#include "editor/print/ink_pages.h"

#include <algorithm>
#include <cstdio>

#include "editor/doc/tenji_buffer.h"
#include "editor/doc/tenji_line.h"
#include "editor/print/print_walk.h"

const InkMethod kInkMethods[6] = {
    {"&1:文書印刷", "1  ﾌﾞﾝｼｮ ｲﾝｻﾂ", 0, -1},         {"&2:点訳印刷", "2  ﾃﾝﾔｸ ｲﾝｻﾂ", 1, -1},
    {"&3:実大点字印刷", "3  ｼﾞﾂﾀﾞｲ ﾃﾝｼﾞ ｲﾝｻﾂ", 2, -1}, {"&4:点訳同時印刷", "4  ﾃﾝﾔｸ ﾄﾞｰｼﾞ ｲﾝｻﾂ", 0, 3},
    {"&5:かな同時印刷", "5  ｶﾅ ﾄﾞｰｼﾞ ｲﾝｻﾂ", 0, 4},   {"&6:英語同時印刷", "6  ｴｲｺﾞ ﾄﾞｰｼﾞ ｲﾝｻﾂ", 0, 5},
};

std::vector<InkPass> PlanInkPasses(int sides, unsigned copies, unsigned from, unsigned to, unsigned total) {
    to = std::min(to, total);
    int phase = sides == 1 ? 1 : sides == 2 ? 2 : 0;
    if (sides == 3) phase = (total == 1 || from == to) ? 0 : 1;
    auto pagesOf = [from, to](int p) {
        std::vector<unsigned> pages;
        for (unsigned n = from; n <= to; ++n)
            if (p == 0 || (p == 1 && n % 2 == 1) || (p == 2 && n % 2 == 0)) pages.push_back(n);
        return pages;
    };
    std::vector<InkPass> passes;
    for (unsigned c = 0; c < copies; ++c) passes.push_back({phase, false, pagesOf(phase)});
    if (sides == 3 && phase == 1)
        for (unsigned c = 0; c < copies; ++c) passes.push_back({2, true, pagesOf(2)});
    return passes;
}

InkMetrics InkJobMetrics(const InkOptions& o) {
    const int method = o.preview ? 2 : o.method;
    InkMetrics m;
    m.u = ((method == 2 ? 220 : 120) * (o.dpi / 72)) / 10;
    m.textHeight = m.u;
    m.textWidth = m.u / 2;
    m.brailleHeight = m.u;
    m.brailleWidth = method == 2 ? (5 * m.u) / 12 : m.u / 2;
    return m;
}

namespace {

bool IsCellMarker(const std::string& chars, std::size_t at, const BYTE marker[3]) {
    return static_cast<BYTE>(chars[at]) == marker[0] && static_cast<BYTE>(chars[at + 1]) == marker[1];
}

void Text(InkPage& page, int x, int y, const std::string& text) {
    InkItem item;
    item.kind = InkItemKind::kText;
    item.x = x;
    item.y = y;
    item.text = text;
    page.items.push_back(item);
}

}  // namespace

InkPage LayoutInkPage(CTenjiBuffer& doc, unsigned pageNumber, const InkOptions& o) {
    InkPage page;
    page.number = pageNumber;
    page.metrics = InkJobMetrics(o);
    const PagePlace place = FindPage(doc, pageNumber);
    if (!place.node || place.page != pageNumber) return page;
    const int method = o.preview ? 2 : o.method;
    const int u = page.metrics.u;
    const int half = u / 2;
    int pitch = 2 * u + half;
    int m = o.margin;
    int y = 2;
    const int L = doc.LinesPerPage();
    if (method == 2) {
        y = o.preview ? half : 3 * u + static_cast<int>(0.2 * u);
        m = o.preview ? (o.mirror ? 0 : 1) : m + 2;
        if (L <= 18) pitch = 2 * u - u / 4 + u / 64;
        else if (L <= 34) pitch = 2 * u - u / 2 - u / 24;
        else pitch = u - static_cast<int>(0.11 * u);
    } else {
        char header[32];
        std::snprintf(header, sizeof header, "  ( %d )  ", static_cast<int>(pageNumber));
        const int x = o.mirror ? o.width - u * m - static_cast<int>(std::string(header).size()) * page.metrics.textWidth
                               : u * m + 4;
        Text(page, x, y + 1, header);
        y += pitch;
    }
    const int k = method == 2 ? 0 : 3;
    const int step = method == 2 ? u - u / 4 - u / 16 : u + u / 6;
    const int rowStep = u + u / 6;
    const InkMethod& kinds = kInkMethods[std::clamp(method, 0, 5)];
    LineNode* node = place.node;
    for (int line = 1; node && node->IsData(); ++line) {
        doc.m_Lines.SetCursor(node);
        if (method != 2) {
            char number[16];
            std::snprintf(number, sizeof number, "%2d", line);
            const int x = o.mirror ? o.width - u * m - 2 * page.metrics.textWidth : u * m + 4;
            Text(page, x, y + 1, number);
        }
        const TenjiLine* record = reinterpret_cast<const TenjiLine*>(node->record);
        const int offset = u * (std::max(0, LineIndent(*record) - doc.m_nFirstCell) + k + m);
        auto drawRow = [&](int kind, int top, int advance, bool brailleOnly) {
            std::string chars, cells;
            const int n = doc.GetDispString(&chars, &cells, o.mirror, kind);
            if (n <= 0) return;
            int x;
            if (!o.mirror) {
                x = offset + 4 + (o.preview ? half : 0);
            } else {
                x = o.width - offset - ((n / 2) * advance - advance / 2);
                if (o.preview) x += u / 4 - 3 * u + half;
            }
            x += static_cast<int>(0.8 * u);
            const bool shifted = chars.size() >= 2 && chars.compare(0, 2, "◎") == 0;
            for (std::size_t at = 0; at + 1 < chars.size(); at += 2) {
                if (IsCellMarker(chars, at, doc.m_CellPlaceholder)) {
                    std::size_t cell = at / 2 - (shifted && at > 0 ? 1 : 0);
                    InkItem item;
                    item.kind = InkItemKind::kBraille;
                    item.x = x;
                    item.y = top - 1;
                    item.pattern = cell < cells.size() ? CellToPattern(static_cast<BYTE>(cells[cell])) : 0;
                    page.items.push_back(item);
                } else if (!brailleOnly) {
                    Text(page, x, top + 1, chars.substr(at, 2));
                }
                x += advance;
            }
        };
        drawRow(kinds.firstKind, y, step, method == 2);
        if (kinds.secondKind >= 0) drawRow(kinds.secondKind, y + pitch / 2, rowStep, false);
        y += pitch;
        const bool pageEnd = IsPageEndLine(node->record[0]);
        node = node->next;
        if (pageEnd || line >= L) break;
    }
    if (o.preview) {
        const int V = o.height, H = o.width, d = V / 20, r = d / 3;
        InkItem edge;
        edge.kind = InkItemKind::kBindingLine;
        edge.x = edge.x2 = o.mirror ? d - r / 2 : H - d + r / 2;
        edge.y = 0;
        edge.y2 = V;
        page.items.push_back(edge);
        for (int i = 0; i < 20; ++i) {
            const int top = r + i * d;
            InkItem hole;
            hole.kind = InkItemKind::kHole;
            hole.y = top;
            hole.y2 = top + d - 2 * r;
            hole.x = 0;
            hole.x2 = d - 2 * r;
            page.items.push_back(hole);
            hole.x = H + 2 * r - d;
            hole.x2 = H;
            page.items.push_back(hole);
        }
    }
    doc.m_Lines.SetCursor(place.node);
    return page;
}
