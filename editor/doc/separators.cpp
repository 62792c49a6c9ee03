// Word, sentence and phrase separators for cursor movement, and the pieces in
// which text is read aloud and shown on the braille display.
#include <algorithm>
#include <cstring>

#include "editor/doc/buffer_lines.h"
#include "editor/doc/layout_lines.h"
#include "editor/doc/tenji_buffer.h"

namespace {

// Finds where the next or previous word, sentence or phrase starts, and how long the next piece to
// read is. The searches within one text return 0x100 plus the index of the separator, or 0 for
// none, so a hit at index 0 differs from a miss. FindNextSep and FindPrevSep apply them line by
// line from the cursor, leave the cursor on the line where they stop, and keep the caller's page
// and line counts in step.
constexpr int kForwardLimit = 128;
constexpr BYTE kDot = '.';
constexpr BYTE kComma = ',';
constexpr BYTE kHalfFullStop = 0xA1;  // "｡"
constexpr BYTE kHalfComma = 0xA4;     // "､"

enum SepKind { kWord = 0, kSentence = 1, kPhrase = 2 };

// A stop cell followed by a blank: the blank ends the separator.
bool StopCellBefore(const BYTE* t, int i, int kind) {
    if (i < 1 || t[i] != kBlankCell) return false;
    BYTE c = t[i - 1];
    return c == kFullStopCell || (kind == kPhrase && c == kCommaCell);
}

// Unlike the braille stop cells, these characters separate without a blank after them.
bool PunctuationAt(BYTE b, int kind) {
    if (b == kDot || b == kHalfFullStop) return true;
    return kind == kPhrase && (b == kComma || b == kHalfComma);
}

// The text of a line, NUL-terminated.
struct LineText {
    // The extra byte keeps a terminator even when the text fills its whole field.
    BYTE bytes[kLineTextSize + 1] = {};
    explicit LineText(const TenjiLine& line) { std::memcpy(bytes, line.text, kLineTextSize); }
};

}  // namespace

int CTenjiBuffer::FindNextSepInText(int kind, const BYTE* t) {
    if (kind < kWord || kind > kPhrase) return 0;
    for (int i = 0; i < kForwardLimit && t[i]; ++i) {
        if (kind == kWord) {
            if (t[i] != kBlankCell) continue;
            int last = i;
            while (last + 1 < kForwardLimit && t[last + 1] == kBlankCell) ++last;
            if (t[last + 1] == 0) return 0;  // blanks to the end of the text
            // The last blank of the run is reported, so the cell after it starts the next word:
            // blanks at 2 and 3 give 0x103, and the word starts at 4.
            return 0x100 + last;
        }
        if (IsEndMark(t[i]) || PunctuationAt(t[i], kind) || StopCellBefore(t, i, kind)) return 0x100 + i;
    }
    return 0;
}

int CTenjiBuffer::FindPrevSepInText(int kind, const BYTE* t) {
    if (kind < kWord || kind > kPhrase) return 0;
    int length = static_cast<int>(strnlen(reinterpret_cast<const char*>(t), 4096));
    for (int i = length - 1; i >= 1; --i) {
        if (kind == kWord) {
            // Only a blank directly before a word counts, so trailing blanks are passed over.
            if (t[i] == kBlankCell && t[i + 1] != 0 && t[i + 1] != kBlankCell) return 0x100 + i;
            continue;
        }
        if (PunctuationAt(t[i], kind) || StopCellBefore(t, i, kind)) return 0x100 + i;
    }
    return 0;
}

// Returns the length of the piece at the start of t, with its closing separator: 3 for "ab,cd".
// With stopAtBlank the blank is left out, so a text that starts with one gives 0 and the caller
// has to step over it.
int CTenjiBuffer::NextReadWord(const BYTE* t, bool stopAtBlank) {
    int i = 0;
    for (; t[i]; ++i) {
        BYTE b = t[i];
        if (stopAtBlank && b == kBlankCell) return i;
        if (b == kLineEnd || b == kHalfComma || b == kHalfFullStop || b == kComma || b == kDot) return i + 1;
        if ((b == kCommaCell || b == kFullStopCell) && t[i + 1] == kBlankCell) return i + 2;
    }
    return i;
}

// On entry the position is that of the line before the cursor line, since the loop advances it
// before each line; {1, 0} becomes {1, 1} on the first line. Each line is searched from cell 0.
// Without a hit the cursor and position end on the last line and the cell is 0.
bool CTenjiBuffer::FindNextSep(int kind, PageLinePos* position, int* linesOut, int* cellOut) {
    LineNode* node = m_Lines.GetCursor();
    if (!position || !node || !node->IsData()) return false;
    int page = position->page;
    int line = position->line;
    int examined = 0;
    bool found = false;
    bool movedOn = false;
    int cell = 0;
    auto advance = [&](const LineNode* previous) {
        if (previous->IsData() && (IsPageEndLine(previous->flags) || line >= LinesPerPage())) {
            ++page;
            line = 1;
        } else {
            ++line;
        }
    };
    for (;;) {
        advance(node->prev);
        ++examined;
        LineText text(RecordOf(node));
        int r = FindNextSepInText(kind, text.bytes);
        if (r) {
            int at = r - 0x100;
            cell = IsEndMark(text.bytes[at]) ? at : at + 1;
            // A separator that closes its line leads to cell 0 of the next line. On the last line
            // the cell stays behind the text.
            if (cell >= LineLength(RecordOf(node)) && node->next->IsData()) {
                node = node->next;
                m_Lines.SetCursor(node);
                advance(node->prev);
                cell = 0;
                movedOn = true;
            }
            found = true;
            break;
        }
        if (!node->next->IsData()) break;
        node = node->next;
        m_Lines.SetCursor(node);
    }
    // A hit within the first line searched gives 2, or 3 when the result moved on to the next
    // line.
    if (linesOut) *linesOut = 1 + examined + (movedOn ? 1 : 0);
    if (cellOut) *cellOut = cell;
    *position = {page, line};
    return found;
}

// Adds the number of lines gone through to *lines, so the caller sets its starting value. When the
// start of the document is reached without a hit, *cellOut is left untouched, though the cursor,
// page and lines have changed.
bool CTenjiBuffer::FindPrevSep(int kind, int* page, int* lines, int* cellOut) {
    LineNode* node = m_Lines.GetCursor();
    if (!page || !lines || !node || !node->IsData()) return false;
    LineNode* before = nullptr;  // the line examined before this one
    int beforePage = *page;
    for (bool first = true;; first = false) {
        ++*lines;
        // Stepping back onto a line that ends a page means entering the page before. The starting
        // line is exempt because *page already belongs to it.
        if (!first && IsPageEndLine(node->flags)) --*page;
        const TenjiLine& record = RecordOf(node);
        if (!first && (::ScanLineEnd(record) >> 8)) {
            // The end of the previous paragraph.
            if (cellOut) *cellOut = LineLength(record);
            m_Lines.SetCursor(node);
            return true;
        }
        LineText text(record);
        if (kind == kWord) {
            // Cutting at the last blank leaves out the word after it. With blanks at 2 and 5 the
            // text ends at 5, so the search finds the blank at 2 and returns cell 3.
            for (int i = static_cast<int>(kLineTextSize) - 1; i >= 0; --i) {
                if (text.bytes[i] == kBlankCell) {
                    text.bytes[i] = 0;
                    break;
                }
            }
        }
        int r = FindPrevSepInText(kind, text.bytes);
        if (r) {
            int cell = r - 0x100 + 1;
            bool last = !node->next->IsData();
            // A sentence or phrase separator at the very end of a line means that the next one
            // starts on the line below. That line was examined just before, so its page and line
            // count are restored and cell 0 is returned.
            if (kind == kWord || text.bytes[cell] != 0 || last || !before) {
                if (cellOut) *cellOut = cell;
                m_Lines.SetCursor(node);
                return true;
            }
            *page = beforePage;
            --*lines;
            if (cellOut) *cellOut = 0;
            m_Lines.SetCursor(before);
            return true;
        }
        if (!node->prev->IsData()) {
            m_Lines.SetCursor(node);
            return false;
        }
        before = node;
        beforePage = *page;
        node = node->prev;
    }
}
