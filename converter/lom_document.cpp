#include "converter/lom_document.h"

#include <cstring>
#include <vector>

#include "converter/lom_formats.h"
#include "editor/doc/doc_format.h"

namespace lom {

const std::string_view kStatementHeadingLine =
    "      ｰｰｰｷｮｳﾄﾞｳ ﾃﾞﾝﾜﾘｮｳｷﾝ ﾒｲｻｲ\r";

namespace {

constexpr int kBrailleDigitFlag = 0x8000;
constexpr int kLoweredBase = 32000;

// One page of the loaded document, as the numbering sees it.
struct PageSeen {
    LineNode* numberLine = nullptr;  // its page-number line
    bool heading = false;            // its first text line is the heading line
    bool formFeed = false;           // a form feed ends it
};

bool IsHeadingLine(const LineNode* node) {
    const char* text = reinterpret_cast<const char*>(node->record + 2);
    return std::string_view(text, strnlen(text, kLineTextSize)) == kStatementHeadingLine;
}

// The digit form bits of a page-number value (braille digits, lowered ones).
int DigitForm(int value) {
    if (!(value & kBrailleDigitFlag)) return 0;
    return (value & 0x7FFF) > kLoweredBase ? kBrailleDigitFlag + kLoweredBase : kBrailleDigitFlag;
}

}  // namespace

int CLomTenjiBuffer::GetFormatID(const std::string& path) { return LomFormatID(path); }

int CLomTenjiBuffer::SaveFile(const std::string& path, const TenjiRange* range, int formatId) {
    if (formatId == -1) formatId = GetFormatID(path);
    if (formatId < 0) return 0;
    return CTenjiBuffer::SaveFile(path, range, formatId);
}

int CLomTenjiBuffer::ReadKanaText(const std::string& path, int mode) {
    if (!LoadFile(path, mode, kFormatKan)) return 0;
    if (mode == 0 && PageLinesOn() &&
        (m_nHeadingMode == kHeadingStatements || m_nHeadingMode == kHeadingFormFeeds)) {
        NumberPagesByHeadings();
        m_nModified = 0;
    }
    return 1;
}

void CLomTenjiBuffer::NumberPagesByHeadings() {
    // The pages as the reader laid them out: a page ends at a page-end line
    // or when it holds its lines per page, its page-number line counted.
    std::vector<PageSeen> pages;
    const int linesPerPage = LinesPerPage();
    int row = 0;
    for (LineNode* n = m_Lines.LineStart()->next; n->IsData(); n = n->next) {
        if (row == 0) pages.emplace_back();
        PageSeen& page = pages.back();
        ++row;
        if (row == 1 && IsPageNumberLine(n->flags))
            page.numberLine = n;
        else if (row == 2 && page.numberLine && IsHeadingLine(n))
            page.heading = true;
        if (IsPageEndLine(n->flags)) page.formFeed = true;
        if (IsPageEndLine(n->flags) || row >= linesPerPage) row = 0;
    }

    LineNode* const cursor = m_Lines.GetCursor();
    const bool decimalFormFeeds = m_nInputChars != 0 || m_nInputFamily > 1;
    int number = 0;
    bool repeatNext = false;  // the next page ended by a form feed keeps the number
    for (const PageSeen& page : pages) {
        if (m_nHeadingMode == kHeadingStatements) {
            if (page.heading) {
                number = 1;
                repeatNext = page.formFeed;
            } else if (page.formFeed) {
                if (!repeatNext) ++number;
                repeatNext = !repeatNext;
            } else {
                ++number;
            }
        } else {
            ++number;
        }
        if (page.numberLine) {
            m_Lines.SetCursor(page.numberLine);
            int form = DigitForm(GetPageNumber());
            if (m_nHeadingMode == kHeadingFormFeeds && page.formFeed)
                form = decimalFormFeeds ? 0 : kBrailleDigitFlag;
            SetPageNumberText(number + form, 0);
        }
        if (m_nHeadingMode == kHeadingFormFeeds && page.formFeed) number = 0;
    }
    m_Lines.SetCursor(cursor);
    ReadCursorLine();
}

}  // namespace lom
