// The table of contents: entries built from the heading lines of a range (or
// from paragraphs that begin with a heading indentation), laid out on pages of
// their own before the range.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "editor/doc/buffer_lines.h"
#include "editor/doc/layout_lines.h"
#include "editor/doc/tenji_buffer.h"

namespace {

constexpr int kTextSize = static_cast<int>(kLineTextSize);

}  // namespace

// Returns the 1-based column of the first cell when it is 5, 7, 9, 11 or 13, otherwise 0. Four
// blanks give 5, five blanks give 6 and so no heading. Both callers pass a copy with an extra zero
// byte behind the text.
int CTenjiBuffer::HeadingIndent(const BYTE* text) {
    if (text[0] != kBlankCell) return 0;
    int blanks = 0;
    while (blanks < kTextSize && text[blanks] == kBlankCell) ++blanks;
    int n = blanks + 1;
    if (n % 2 == 0 || n < 5 || n > 13) return 0;
    BYTE first = text[blanks];
    if (first == 0 || IsEndMark(first)) return 0;  // a blank line is no heading
    // A rule of three equal cells is no heading.
    if (blanks + 2 < kTextSize && text[blanks + 1] == first && text[blanks + 2] == first) return 0;
    return n;
}

// Judges the cursor line by the line before it: a paragraph starts where that line has an end mark
// or where no data line precedes. A page number line is looked through to the text above it,
// unless it is the line just before the range.
bool CTenjiBuffer::StartsParagraph(const TenjiRange* range) {
    LineNode* cursor = m_Lines.GetCursor();
    if (!cursor || !cursor->IsData()) return false;
    LineNode* previous = cursor->prev;
    if (!previous->IsData()) return true;
    if ((previous->flags & kKindMask) == kKindPageNumber) {
        if (!previous->prev->IsData() || (range && previous == range->startBefore)) return true;
        previous = previous->prev;
    }
    return HasEndMark(RecordOf(previous));
}

namespace {

constexpr BYTE kLeaderCell = 0x82;  // dot 2
constexpr int kLoweredBase = 0x8000 + 32000;
constexpr char kTocTitle[] = "    ﾓｸｼﾞ\r";

// A negative count gives an empty string, which callers that subtract widths rely on.
std::string Blanks(int n) { return std::string(std::max(n, 0), static_cast<char>(kBlankCell)); }

// Text beyond kLineTextSize is cut off and a shorter one is followed by zeros. SyncPageEnd comes
// last because it needs the finished text.
TenjiLine LineOf(const std::string& text, BYTE flags) {
    TenjiLine line{};
    line.flags = flags;
    std::memcpy(line.text, text.data(), std::min(text.size(), kLineTextSize));
    SyncPageEnd(line);
    return line;
}

int LeadingBlanks(const TenjiLine& line) {
    int n = 0;
    while (n < kTextSize && line.text[n] == kBlankCell) ++n;
    return n;
}

// The words of a text after its leading blanks, one blank between them.
void AppendWords(const TenjiLine& line, std::vector<std::string>* words) {
    std::string word;
    // The loop goes one step past the text and reads a zero there, so a word that reaches the last
    // byte is still stored.
    for (int i = LeadingBlanks(line); i <= kTextSize; ++i) {
        BYTE b = i < kTextSize ? line.text[i] : 0;
        if (b == 0 || IsEndMark(b) || b == kBlankCell) {
            if (!word.empty()) words->push_back(word);
            word.clear();
            if (b == 0 || IsEndMark(b)) break;
        } else {
            word += static_cast<char>(b);
        }
    }
}

}  // namespace

void CTenjiBuffer::FormatTocPageNo(int pageValue, std::string* out) {
    std::string digits = PageNumberDigits(pageValue, 0);
    *out = digits.empty() ? "?" : digits;
}

// Puts the number sign in column cells - 5, counted from 0, or at the left edge on lines under 6
// cells. Like the other insertions it goes in after m_pTocPoint and moves that point onto the new
// line, which keeps the table in order; the list cursor moves too.
int CTenjiBuffer::MakeTocPageLine(int tablePage) {
    const int cells = CellsPerLine();
    int sign = cells < 6 ? 0 : cells - 5;
    std::string text = Blanks(sign) + static_cast<char>(kNumberSign) + PageNumberDigits(kLoweredBase + tablePage, 0) + "\r";
    TenjiLine line = LineOf(text, kKindPageNumber);
    m_Lines.SetCursor(m_pTocPoint);
    if (!InsertAfterCursor(line)) return 0;
    m_pTocPoint = m_Lines.GetCursor();
    return 1;
}

int CTenjiBuffer::MakeTocTitle() {
    for (const char* text : {kTocTitle, "\r"}) {
        TenjiLine line = LineOf(text, 0);
        m_Lines.SetCursor(m_pTocPoint);
        if (!InsertAfterCursor(line)) return 0;
        m_pTocPoint = m_Lines.GetCursor();
    }
    return 2;
}

// Builds the entry for the heading at the cursor and returns the number of lines inserted, fold
// lines included, or -1 on failure. The argument row is the number of rows already used on the
// table page.
int CTenjiBuffer::MakeTocEntry(int pageValue, int row, const TenjiRange& range) {
    LineNode* heading = m_Lines.GetCursor();
    if (!heading || !heading->IsData()) return -1;
    const int cells = CellsPerLine();
    const TenjiLine& first = RecordOf(heading);
    BYTE text[kLineTextSize + 1] = {};
    std::memcpy(text, first.text, kLineTextSize);
    int indent = HeadingIndent(text);
    // Indents 5, 7 and 9 become levels 0, 2 and 4; a marked heading without a heading indentation
    // gets level 0.
    int level = indent ? indent - 5 : 0;
    std::vector<std::string> words;
    AppendWords(first, &words);
    // A heading without an end mark runs on over lines indented exactly two blanks deeper, such as
    // 6 after 4. Page number lines in between are skipped; another heading or a different
    // indentation ends it.
    if (!HasEndMark(first)) {
        int blanks = LeadingBlanks(first);
        for (LineNode* n = heading->next; n->IsData(); n = n->next) {
            if (IsPageNumberLine(n->flags)) {
                if (n == range.endNode || !n->next->IsData()) break;
                continue;
            }
            const TenjiLine& more = RecordOf(n);
            if ((n->flags & kHeadingBit) || LeadingBlanks(more) != blanks + 2) break;
            AppendWords(more, &words);
            if (HasEndMark(more) || n == range.endNode) break;
        }
    }
    int inserted = 0;
    auto insert = [&](const std::string& t, BYTE flags) {
        TenjiLine line = LineOf(t, flags);
        m_Lines.SetCursor(m_pTocPoint);
        if (!InsertAfterCursor(line)) return false;
        m_pTocPoint = m_Lines.GetCursor();
        ++inserted;
        // The list of fold rows ends at its first zero. With row 3, the first entry line is row 4;
        // if 4 is listed, a fold line follows as row 5 and is counted as well.
        for (int i = 0; i < 10 && m_Format.foldRows[i]; ++i) {
            if (m_Format.foldRows[i] != row + inserted) continue;
            TenjiLine fold = LineOf("\r", kKindPageNumber | kFoldMarker);
            m_Lines.SetCursor(m_pTocPoint);
            if (!InsertAfterCursor(fold)) return false;
            m_pTocPoint = m_Lines.GetCursor();
            ++inserted;
            break;
        }
        return true;
    };
    std::string line = Blanks(level);
    bool any = false;
    for (const std::string& word : words) {
        std::string next = any ? line + " " + word : line + word;
        // With 32 cells a line may hold 26 before the next word wraps to a line indented by level
        // + 4. The first word of a line is taken whatever its length.
        if (any && static_cast<int>(next.size()) >= cells - 5) {
            if (!insert(line + "\r", 0)) return -1;
            next = Blanks(level + 4) + word;
        }
        line = next;
        any = true;
    }
    while (!line.empty() && static_cast<BYTE>(line.back()) == kBlankCell) line.pop_back();
    int textEnd = static_cast<int>(line.size());
    // Only a single overlong word gets here. It keeps its line, and the page number goes on a new
    // one.
    if (textEnd > cells - 6) {
        if (!insert(line + "\r", 0)) return -1;
        line.clear();
        textEnd = 0;
    }
    // With 32 cells the number sign lands in column 28 and the digits start in 29. A level 0 text
    // of 12 cells gets leaders in columns 12 to 26, and column 27 stays blank.
    line += Blanks(cells - 4 - static_cast<int>(line.size()));
    // Leader cells fill the gap between the heading and its page number.
    if ((cells - 4) - (level + 3) >= 5)
        for (int i = std::max(level + 4, textEnd); i <= cells - 6 && i < static_cast<int>(line.size()); ++i)
            line[i] = static_cast<char>(kLeaderCell);
    std::string number;
    FormatTocPageNo(pageValue, &number);
    line += static_cast<char>(kNumberSign) + number + "\r";
    if (!insert(line, 0)) return -1;
    return inserted;
}

// Inserts the table between startBefore and the first line of the range, one entry per heading
// found. Returns 1 also when no heading was found, and 0 when a precondition or an insertion
// fails.
int CTenjiBuffer::MakeToc(bool headingsOnly, TenjiRange* range) {
    if (!PageLinesOn() || !range || !range->startBefore || !range->endNode || !HasLines()) return 0;
    LineNode* first = range->startBefore->next;
    if (!first->IsData()) return 0;
    LineNode* cursor = m_Lines.GetCursor();
    const int perPage = LinesPerPage();
    m_pTocPoint = range->startBefore;
    int table = 1;
    // Rows used on the current table page, its page number line included; 0 means the next entry
    // must open a page.
    int rows = 0;
    int pageValue = 0;
    bool ok = true;
    bool any = false;
    for (LineNode* node = first; ok && node->IsData(); node = node->next) {
        // GetPageNumber and StartsParagraph work on the cursor line, so the cursor has to follow
        // the scan.
        m_Lines.SetCursor(node);
        bool entry = false;
        if (IsPageNumberLine(node->flags)) {
            pageValue = GetPageNumber();
        } else if (IsFoldLine(node->flags)) {
        } else if (node->flags & kHeadingBit) {
            // An empty line marked as a heading gives no entry and loses its mark.
            if (LineLength(RecordOf(node)) == 0) {
                TenjiLine line = RecordOf(node);
                line.flags &= static_cast<BYTE>(~kHeadingBit);
                m_Lines.Write(&line);
            } else {
                entry = true;
            }
        } else if (!headingsOnly) {
            BYTE text[kLineTextSize + 1] = {};
            std::memcpy(text, RecordOf(node).text, kLineTextSize);
            // The paragraph test keeps out continuation lines: the second line of a heading may
            // have 6 blanks, which alone would pass as indent 7.
            entry = HeadingIndent(text) != 0 && StartsParagraph(range);
        }
        if (entry) {
            any = true;
            if (rows == 0) {
                ok = MakeTocPageLine(table);
                if (ok && table == 1) ok = MakeTocTitle() == 2;
                // The first page starts with its number line and two title lines, later pages with
                // the number line alone.
                rows = table == 1 ? 3 : 1;
            }
            LineNode* beforeEntry = m_pTocPoint;
            // Opening a page moved the cursor, and MakeTocEntry reads the heading from it.
            m_Lines.SetCursor(node);
            int n = ok ? MakeTocEntry(pageValue, rows, *range) : -1;
            ok = n >= 0;
            if (ok && rows + n < perPage) {
                rows += n;
            } else if (ok) {
                ++table;
                // The entry is already in the list, so the page break is inserted in front of it.
                // With 18 rows per page, 17 used and an entry of 2, one empty line fills row 18,
                // the new number line follows, and rows becomes 3.
                if (rows + n > perPage) {
                    // The entry moves to the next table page; empty lines close this one.
                    LineNode* entryLast = m_pTocPoint;
                    m_pTocPoint = beforeEntry;
                    for (int i = rows; ok && i < perPage; ++i) {
                        TenjiLine empty = LineOf("\r", 0);
                        m_Lines.SetCursor(m_pTocPoint);
                        ok = InsertAfterCursor(empty);
                        m_pTocPoint = m_Lines.GetCursor();
                    }
                    ok = ok && MakeTocPageLine(table);
                    m_pTocPoint = entryLast;
                    rows = n + 1;
                } else {
                    // The entry filled the page exactly; the next page is opened only if another
                    // entry comes.
                    rows = 0;
                }
            }
        }
        if (node == range->endNode) break;
    }
    if (ok && any) {
        // A full page has no row left for a closing line, so the end mark of its last line is
        // turned into a page end.
        if (rows == 0 || rows == perPage) {
            TenjiLine last = RecordOf(m_pTocPoint);
            int end = FindInText(last, kLineEnd);
            if (end >= 0) last.text[end] = kPageEnd;
            SyncPageEnd(last);
            m_Lines.SetCursor(m_pTocPoint);
            m_Lines.Write(&last);
        } else if (perPage - rows >= 2) {
            const int cells = CellsPerLine();
            // With 32 cells this gives 10 blanks and 12 rule cells, roughly centred, closed by a
            // form feed.
            std::string rule = Blanks(cells / 3) +
                               std::string(std::max(cells % 3 + 2 * (cells / 3) - cells / 3, 0), static_cast<char>(kFoldCell)) +
                               "\x0C";
            for (const std::string& t : {std::string("\r"), rule}) {
                TenjiLine line = LineOf(t, 0);
                m_Lines.SetCursor(m_pTocPoint);
                ok = ok && InsertAfterCursor(line);
                if (ok) m_pTocPoint = m_Lines.GetCursor();
            }
        }
        // When rows is 0, table already counts a page that was not opened.
        int pages = rows == 0 ? table - 1 : table;
        // An odd table gets one more page, holding just its number line and a form feed, so that 3
        // pages become 4.
        if (ok && ((m_Format.printSides & 0x80) || perPage == 18) && pages % 2 == 1) {
            ok = MakeTocPageLine(pages + 1);
            TenjiLine blank = LineOf("\x0C", 0);
            m_Lines.SetCursor(m_pTocPoint);
            ok = ok && InsertAfterCursor(blank);
            if (ok) m_pTocPoint = m_Lines.GetCursor();
        }
    }
    // All insertions lie between startBefore and first, so deleting until these two are neighbours
    // again removes exactly the table.
    if (!ok) {
        // Everything the build inserted goes again.
        while (range->startBefore->next != first) {
            m_Lines.SetCursor(range->startBefore->next);
            m_Lines.Delete();
        }
    }
    m_Lines.SetCursor(cursor);
    ReadCursorLine();
    m_pTocPoint = nullptr;
    if (ok && any) m_nModified = 1;
    return ok ? 1 : 0;
}
