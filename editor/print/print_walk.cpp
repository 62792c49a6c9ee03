#include "editor/print/print_walk.h"

#include "editor/doc/tenji_buffer.h"
#include "editor/doc/tenji_line.h"

namespace {

LineNode* FirstLine(CTenjiBuffer& doc) {
    if (!doc.HasLines()) return nullptr;
    LineNode* first = doc.m_Lines.LineStart()->next;
    return first && first->IsData() ? first : nullptr;
}

}  // namespace

bool EndsPage(const LineNode* node, unsigned line, unsigned linesPerPage) {
    if (IsPageEndLine(node->record[0])) return true;
    return node->next->IsData() && line >= linesPerPage;
}

PagePlace FindPage(CTenjiBuffer& doc, unsigned page) {
    PagePlace at;
    at.node = FirstLine(doc);
    const unsigned b = static_cast<unsigned>(doc.LinesPerPage());
    while (at.node && at.page < page && at.node->next->IsData()) {
        const bool ends = EndsPage(at.node, at.line, b);
        at.node = at.node->next;
        if (ends) {
            ++at.page;
            at.line = 1;
        } else {
            ++at.line;
        }
    }
    return at;
}

unsigned CountPages(CTenjiBuffer& doc) {
    std::vector<std::vector<LineNode*>> pages = SplitPages(doc);
    return pages.empty() ? 1 : static_cast<unsigned>(pages.size());
}

std::vector<std::vector<LineNode*>> SplitPages(CTenjiBuffer& doc) {
    std::vector<std::vector<LineNode*>> pages;
    LineNode* n = FirstLine(doc);
    if (!n) return pages;
    const unsigned b = static_cast<unsigned>(doc.LinesPerPage());
    pages.emplace_back();
    for (; n->IsData(); n = n->next) {
        pages.back().push_back(n);
        if (EndsPage(n, static_cast<unsigned>(pages.back().size()), b) && n->next->IsData()) pages.emplace_back();
    }
    return pages;
}
