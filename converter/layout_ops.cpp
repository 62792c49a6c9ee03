#include "converter/layout_ops.h"

#include <algorithm>
#include <cstring>

#include "editor/doc/tenji_buffer.h"

namespace lom {

namespace {

constexpr int kBrailleDigitFlag = 0x8000;
constexpr int kLoweredBase = 32000;

void ToFirstLine(CTenjiBuffer& doc) {
    doc.m_Lines.Top();
    doc.ReadCursorLine();
    doc.m_nPage = 1;
    doc.m_nLine = 1;
    doc.m_nCell = 0;
}

// The fold face a document's format stands for.
int DocumentFoldFace(const CTenjiBuffer& doc) {
    if (doc.m_Format.foldRows[0] == 0) return 0;
    const int s = doc.m_Format.printSides;
    const int low = s & 0x0F;
    int face = (low == 1 || low == 2) ? low + 1 : 1;
    const int high = s & 0xF0;
    if ((face == 2 || face == 3) && high != 0x80 && high != 0xC0) face = 1;
    return face;
}

// The number of the page-number line at the cursor, without its digit form.
int PlainPageNumber(CTenjiBuffer& doc) {
    int value = doc.GetPageNumber();
    if (value & kBrailleDigitFlag) {
        value &= 0x7FFF;
        if (value > kLoweredBase) value -= kLoweredBase;
    }
    return value & 0x3FFF;
}

}  // namespace

void RepageDocument(CTenjiBuffer* document, bool fresh) {
    if (!document || !document->HasLines()) return;
    CTenjiBuffer& doc = *document;
    ToFirstLine(doc);
    const int keep = doc.m_nKeepPageLine;
    doc.m_nKeepPageLine = fresh ? 0 : 1;
    doc.Reflow();
    doc.m_nKeepPageLine = keep;
    ToFirstLine(doc);
    if (doc.PageLinesOn() && IsPageNumberLine(doc.m_Lines.GetCursor()->flags) &&
        doc.m_Lines.Next()) {
        doc.ReadCursorLine();
        doc.m_nLine = 2;
    }
}

void MarkPageNumberLines(CTenjiBuffer* document) {
    if (document) document->MarkPageNumberLines();
}

void ClearPageNumberLines(CTenjiBuffer* document) {
    if (document) document->DemotePageNumberLines();
}

void AddFoldLines(CTenjiBuffer* document) {
    if (document) document->InsertFoldLines();
}

void DeleteFoldLines(CTenjiBuffer* document) {
    if (document) document->RemoveFoldLines();
}

void ApplyConditionsToDocument(CTenjiBuffer* document, ConversionConditions* record) {
    if (!document || !record || !document->HasLines()) return;
    CTenjiBuffer& doc = *document;
    ConversionConditions& r = *record;
    PageFormatBlock& f = doc.m_Format;
    const int foldFace = DocumentFoldFace(doc);
    const bool hadPageNumbers = f.pageLine != 0;

    if (r.PageNumbers() == 1 && !hadPageNumbers) {
        f.pageLine = 1;
        MarkPageNumberLines(&doc);
    }

    // Values no document can hold are not taken.
    const int cells = std::clamp<int>(r.Cells(), 1, static_cast<int>(kMaxLineCells));
    const int lines = std::clamp<int>(r.Lines(), 1, kMaxPageLines);
    if (cells == f.cellsPerLine) {
        if (lines != f.linesPerPage) {
            f.linesPerPage = static_cast<BYTE>(lines);
            RepageDocument(&doc);
        }
    } else {
        f.cellsPerLine = static_cast<BYTE>(cells);
        f.linesPerPage = static_cast<BYTE>(lines);
        LineNode* first = doc.m_Lines.LineStart()->next;
        LineNode* last = doc.m_Lines.LineEnd()->prev;
        doc.RewrapLines(first, last);
        RepageDocument(&doc);
    }

    const int face = std::clamp<int>(r.foldFace, 0, 3);
    if (face != foldFace || std::memcmp(r.foldRows, f.foldRows, sizeof f.foldRows) != 0) {
        ToFirstLine(doc);
        if (f.foldRows[0] != 0) DeleteFoldLines(&doc);
        std::memcpy(f.foldRows, r.foldRows, sizeof f.foldRows);
        f.printSides = static_cast<BYTE>((f.printSides & 0xF0) | (face > 0 ? face - 1 : 0));
        ToFirstLine(doc);
        if (f.pageLine)
            RepageDocument(&doc);
        else
            AddFoldLines(&doc);
    }

    // Page-number lines the record does not want go; those it asked for above stay.
    if (r.PageNumbers() != 1 && hadPageNumbers) {
        ClearPageNumberLines(&doc);
        f.pageLine = 0;
    }
    ToFirstLine(doc);
}

void RenumberPages(CTenjiBuffer* document, ConversionConditions* record, bool brailleDigits) {
    if (!document || !record || !document->HasLines()) return;
    const int first = record->FirstPageNumber();
    if (record->PageNumbers() != 1 || first < 2 || first > 10000) return;
    CTenjiBuffer& doc = *document;
    int number = first;
    for (int ok = doc.m_Lines.Top(); ok; ok = doc.m_Lines.Next()) {
        if (!IsPageNumberLine(doc.m_Lines.GetCursor()->flags)) continue;
        doc.SetPageNumberText(number + (brailleDigits ? kBrailleDigitFlag : 0), 0);
        ++number;
    }
    ToFirstLine(doc);
}

int SelectPageRange(TenjiRange* range, CTenjiBuffer* document, ConversionConditions* record,
                    const std::string& sourcePath, std::string& error) {
    if (!range || !document || !record || !document->HasLines()) return 0;
    CTenjiBuffer& doc = *document;
    CLineList& list = doc.m_Lines;
    auto wholeDocument = [&] {
        range->startBefore = list.LineStart();
        range->endNode = list.LineEnd()->prev;
    };
    wholeDocument();
    const int firstPage = record->firstPage, lastPage = record->lastPage;
    if (firstPage == 0 && lastPage == 0) return 1;
    const bool braillePages = record->PageKind() == 1;
    // A document without page-number lines has no braille pages to find.
    if (braillePages && !doc.PageLinesOn()) {
        error = sourcePath + "はページ付けされていない文書です";
        return 0;
    }

    const int lpp = doc.LinesPerPage();
    LineNode* node = list.LineStart()->next;
    int page = 1, row = 1;
    // Moves the walk to the next line; false at the last one.
    auto step = [&]() {
        if (IsPageEndLine(node->flags)) {
            ++page;
            row = 0;
        }
        if (!node->next->IsData()) return false;
        node = node->next;
        if (++row > lpp) {
            ++page;
            row = 1;
        }
        return true;
    };
    auto numberAt = [&](LineNode* n) {
        list.SetCursor(n);
        return PlainPageNumber(doc);
    };

    LineNode* start = node;
    if (firstPage != 0) {
        for (;;) {
            bool hit = braillePages ? IsPageNumberLine(node->flags) && numberAt(node) == firstPage
                                    : page == firstPage;
            if (hit) break;
            if (!step()) {
                error = sourcePath + "の先頭頁が見つかりません。";
                return 0;
            }
        }
        start = node;
    }
    LineNode* end = list.LineEnd()->prev;
    if (lastPage != 0) {
        bool found = false;
        for (;;) {
            if (braillePages ? IsPageNumberLine(node->flags) && numberAt(node) >= lastPage
                             : page >= lastPage) {
                found = true;
                break;
            }
            if (!step()) break;
        }
        // On to the line that ends that page.
        if (found)
            while (!IsPageEndLine(node->flags) && row < lpp && node->next->IsData()) step();
        end = node;
    }

    // Everything after the end and before the start goes.
    while (end->next->IsData()) {
        list.SetCursor(end->next);
        list.Delete();
    }
    while (list.LineStart()->next != start) {
        list.SetCursor(list.LineStart()->next);
        list.Delete();
    }
    if (!doc.HasLines() || !list.LineStart()->next->IsData()) {
        error = sourcePath + "の変換対象データが存在しません。";
        return 0;
    }
    wholeDocument();
    ToFirstLine(doc);
    return 1;
}

int BrailleLiteBlockCount(CTenjiBuffer* document) {
    if (!document || !document->HasLines()) return 0;
    long long sum = 0;
    for (LineNode* n = document->m_Lines.LineStart()->next; n->IsData(); n = n->next) {
        TenjiLine line;
        std::memcpy(&line, n->record, sizeof line);
        sum += LineLength(line) + LineIndent(line);
    }
    if (sum == 0) return 0;
    if (sum > 614400) return -1;
    return static_cast<int>((sum + 4095) / 4096);
}

}  // namespace lom
