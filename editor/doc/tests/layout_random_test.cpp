// Thousands of random edits (typing, range, line and page deletion, copy,
// move and replace) on documents with page-number lines, headings and fold lines;
// after each, the layout rules must hold and no cell may be lost or doubled.
#include <random>

#include "editor/doc/tests/range_fixture.h"

namespace {

bool IsEndMark(BYTE b) { return b == kLineEnd || b == kPageEnd; }
bool IsText(const TenjiLine& l) { return (l.flags & kKindMask) != kKindPageNumber; }
int Used(const TenjiLine& l) { return ScanLineEnd(l) & 0xFF; }

class LayoutRandomTest : public RangeDocTest {
protected:
    // Every text byte of the document in order, page-number and fold lines left out.
    std::string Stream() {
        std::string s;
        for (const TenjiLine& l : Lines())
            if (IsText(l)) s += TextOf(l);
        return s;
    }

    LineNode* NodeAt(int index) {
        LineNode* n = buf.m_Lines.LineStart()->next;
        for (int i = 0; i < index; ++i) n = n->next;
        return n;
    }

    // Stream offset of a cell of a text line.
    int OffsetOf(int index, int cell) {
        int offset = 0;
        auto lines = Lines();
        for (int i = 0; i < index; ++i)
            if (IsText(lines[i])) offset += Used(lines[i]);
        return offset + cell;
    }

    // Puts the cursor on a line with the page and line numbers the view would keep.
    void Cursor(int index, int cell) {
        LineNode* n = NodeAt(index);
        buf.m_Lines.SetCursor(n);
        buf.ReadCursorLine();
        ASSERT_TRUE(buf.GetPageLineOf(n, &buf.m_nPage, &buf.m_nLine));
        buf.m_nCell = cell;
    }

    // The text line and cell of a stream offset (the end of the stream is
    // the end of the last text line).
    std::pair<int, int> PositionOf(int offset) {
        auto lines = Lines();
        int last = -1;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!IsText(lines[i])) continue;
            last = static_cast<int>(i);
            if (offset < Used(lines[i])) return {last, offset};
            offset -= Used(lines[i]);
        }
        return {last, LineLength(lines[static_cast<std::size_t>(last)])};
    }

    // A random character range over filled text lines, as stream offsets.
    struct Pick {
        TenjiRange range;
        int first, startCell, from, to;
    };
    Pick PickRange(std::mt19937& rng, const std::vector<int>& filled) {
        auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        int a = uniform(0, static_cast<int>(filled.size()) - 1);
        int b = std::min(a + uniform(0, 1) * uniform(0, 12), static_cast<int>(filled.size()) - 1);
        int first = filled[a], last = filled[b];
        int startCell = uniform(0, Used(Lines()[first]) - 1);
        int endCell = uniform(first == last ? startCell : 0, Used(Lines()[last]) - 1);
        TenjiRange r{NodeAt(first)->prev, 0, 0, startCell, NodeAt(last), 0, 0, endCell};
        return {r, first, startCell, OffsetOf(first, startCell), OffsetOf(last, endCell)};
    }

    // Indices of text lines; with `filled`, only lines with bytes.
    std::vector<int> TextLines(bool filled) {
        std::vector<int> out;
        auto lines = Lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (IsText(lines[i]) && (!filled || Used(lines[i]) > 0)) out.push_back(static_cast<int>(i));
        return out;
    }

    // The document, a line a row, for a failure message: flags, attribute,
    // then the text with cells as letters, blanks as _, line ends as $ and
    // page breaks as %.
    std::string Dump() {
        std::string out = "\n";
        int index = 0;
        for (const TenjiLine& l : Lines()) {
            char head[40];
            std::snprintf(head, sizeof head, "%3d f%02X a%02X |", index++, l.flags, l.attr);
            out += head;
            for (char c : TextOf(l)) {
                BYTE b = static_cast<BYTE>(c);
                out += b == kLineEnd ? '$' : b == kPageEnd ? '%' : b == kBlankCell ? '_'
                     : b >= 0x81 && b <= 0x9F ? static_cast<char>('a' + (b - 0x81) % 26) : c;
            }
            out += "|\n";
        }
        return out;
    }

    void CheckInvariants(const std::string& expected, const char* op, int step) {
        SCOPED_TRACE(::testing::Message() << op << " at step " << step);
        auto lines = Lines();
        ASSERT_FALSE(lines.empty());
        const int cells = buf.CellsPerLine();
        int row = 1;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const TenjiLine& l = lines[i];
            ASSERT_EQ(IsPageNumberLine(l.flags), row == 1) << "line " << i << " row " << row << Dump();
            WORD scan = ScanLineEnd(l);
            int used = scan & 0xFF;
            ASSERT_EQ((l.flags & kKindPageEnd) != 0, (scan & 0x200) != 0) << "line " << i;
            ASSERT_EQ(l.flags & 0x80, 0);
            if (scan >> 8) {
                ASSERT_TRUE(IsEndMark(l.text[used - 1])) << "text after an end mark, line " << i;
            }
            if (IsText(l)) {
                // Beyond the width: up to two blanks, then at most one byte.
                int excess = LineIndent(l) + used - cells;
                int at = cells - LineIndent(l);
                for (int b = 0; b < 2 && excess > 1 && l.text[at] == kBlankCell; ++b, ++at) --excess;
                ASSERT_LE(excess, 1) << "line " << i << " too long: " << used << Dump();
            }
            if (IsPageEndLine(l.flags) || row >= buf.LinesPerPage())
                row = 1;
            else
                ++row;
        }
        ASSERT_EQ(Stream(), expected);
        ASSERT_EQ(buf.m_nLayoutFaults, 0);
    }

    std::string RandomText(std::mt19937& rng, int maxLength) {
        std::uniform_int_distribution<int> len(1, maxLength), pick(0, 99), cell(0x81, 0x9F);
        std::string t;
        for (int i = len(rng); i > 0; --i) {
            int p = pick(rng);
            t += static_cast<char>(p < 20 ? kBlankCell : p < 24 ? kLineEnd : p < 25 ? kPageEnd : cell(rng));
        }
        return t;
    }

    void Build(std::mt19937& rng) {
        std::uniform_int_distribution<int> words(1, 6), wordLength(1, 8), pick(0, 9);
        std::vector<TenjiLine> lines = {MakeLine(std::string(27, ' ') + "\xFC" "1\r", kKindPageNumber)};
        for (int i = 0; i < 60; ++i) {
            std::string t;
            for (int w = words(rng); w > 0 && t.size() < 20; --w) t += Cells(wordLength(rng), 0x81 + i % 30) + " ";
            int p = pick(rng);
            if (p < 4) t += "\r";
            BYTE flags = p == 5 ? kHeadingBit : 0;
            BYTE attr = p == 6 ? (2 << kIndentShift) : 0;
            lines.push_back(MakeLine(t, flags, attr));
        }
        Load(lines, 32, 9, true);
        buf.m_Format.foldRows[0] = 5;
        buf.m_Lines.SetCursor(buf.m_Lines.LineStart());
        buf.m_nAfterInsert = 1;
        buf.Reflow(0);
        buf.m_nAfterInsert = 0;
    }

    // Indices of the lines that begin a page, as the layout counts rows.
    std::vector<int> PageStarts() {
        std::vector<int> starts;
        auto lines = Lines();
        int row = 1;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (row == 1) starts.push_back(static_cast<int>(i));
            if (IsPageEndLine(lines[i].flags) || row >= buf.LinesPerPage())
                row = 1;
            else
                ++row;
        }
        return starts;
    }

    // Whole pages deleted, moved or copied as the page range commands do: the
    // range is begun and ended anywhere on its first and last page, its lines
    // are saved, a delete or move takes them out, and a move or copy pastes
    // them before the page of a random line while the range is waiting.
    void PageEdit(std::mt19937& rng, std::string& expected, int step, const char** name) {
        auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        std::vector<int> starts = PageStarts();
        const int pages = static_cast<int>(starts.size());
        const int count = static_cast<int>(Lines().size());
        auto pageEnd = [&](int page) { return (page + 1 < pages ? starts[page + 1] : count) - 1; };
        const int a = uniform(0, pages - 1);
        const int b = std::min(a + uniform(0, 2), pages - 1);
        const int what = uniform(0, 2);
        *name = what == 0 ? "page delete" : what == 1 ? "page move" : "page copy";
        const int operation = what == 0 ? 4 : what == 1 ? 3 : 2;
        const int kind = what == 0 ? 2 : what == 1 ? 1 : 0;
        const int first = starts[a], last = pageEnd(b);

        Cursor(uniform(first, pageEnd(a)), 0);
        buf.SetRange(operation, 1, kRangePages, kind);
        Cursor(uniform(starts[b], last), 0);
        buf.SetRangeEnd();
        TenjiRange r = RangeState().range;
        ASSERT_EQ(r.startBefore, NodeAt(first)->prev) << "page " << a << Dump();
        ASSERT_EQ(r.endNode, NodeAt(last)) << "page " << b << Dump();
        ASSERT_TRUE(buf.CopyLinesToClip(r));

        std::string taken;
        auto lines = Lines();
        int saved = 0, tail = first;
        for (int i = first; i <= last; ++i) {
            if (IsText(lines[i])) taken += TextOf(lines[i]);
            if (IsFoldLine(lines[i].flags)) continue;  // fold lines are not saved
            ++saved;
            tail = i;
        }
        // The paste ends its last line and, when fewer lines than a page come
        // back without a page break, adds one.
        std::string pasted = taken;
        const TenjiLine& end = lines[static_cast<std::size_t>(tail)];
        if (IsText(end) && (ScanLineEnd(end) >> 8) == 0) pasted += "\r";
        if (saved < buf.LinesPerPage() && !IsPageEndLine(end.flags)) pasted += static_cast<char>(kPageEnd);

        if (what != 2) {
            const int from = OffsetOf(first, 0);
            LineNode* added = buf.RemoveRange(r, kRangePages);
            expected.erase(from, taken.size());
            if (added) {
                // The line left in place of pages that ended the document.
                ASSERT_EQ(Stream().substr(from), "\r") << Dump();
                expected += "\r";
            }
            if (what == 0) {
                RangeState().active = 0;
                return;
            }
            CheckInvariants(expected, "page removal", step);
            if (HasFatalFailure()) return;
        }
        RangeState().active = 2;
        const int target = uniform(0, static_cast<int>(Lines().size()) - 1);
        Cursor(target, 0);
        buf.MoveBackToPageLine(buf.m_nPage, 1, buf.m_nPage, buf.m_nLine);
        int at = 0;
        for (LineNode* n = buf.m_Lines.LineStart()->next; n != buf.m_Lines.GetCursor(); n = n->next) ++at;
        const int offset = OffsetOf(at, 0);
        ASSERT_TRUE(buf.PasteLinesFromClip());
        RangeState().active = 0;
        expected.insert(offset, pasted);
    }

    void Run(unsigned seed, int steps) {
        std::mt19937 rng(seed);
        Build(rng);
        std::string expected = Stream();
        CheckInvariants(expected, "build", 0);
        auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        for (int step = 1; step <= steps && !HasFatalFailure(); ++step) {
            buf.m_nWordWrap = uniform(0, 4) != 0;
            int op = uniform(0, 109);
            const char* name = "";
            std::vector<int> text = TextLines(false);
            std::vector<int> filled = TextLines(true);
            if (op < 30 || filled.empty()) {
                name = "insert";
                int index = text[uniform(0, static_cast<int>(text.size()) - 1)];
                int cell = uniform(0, LineLength(Lines()[index]));
                std::string t = RandomText(rng, 60);
                int offset = OffsetOf(index, cell);
                Cursor(index, cell);
                buf.InsertString(cell, reinterpret_cast<const BYTE*>(t.c_str()));
                expected.insert(offset, t);
            } else if (op < 42 && !filled.empty()) {
                name = "text copy";
                Pick p = PickRange(rng, filled);
                Cursor(p.first, p.startCell);
                RangeState().unit = kRangeText;
                ASSERT_TRUE(buf.CopyTextToClip(p.range));
                std::string copied = expected.substr(p.from, p.to - p.from + 1);
                std::vector<int> targets = TextLines(false);
                int index = targets[uniform(0, static_cast<int>(targets.size()) - 1)];
                int cell = uniform(0, LineLength(Lines()[index]));
                int offset = OffsetOf(index, cell);
                Cursor(index, cell);
                ASSERT_TRUE(buf.PasteTextFromClip());
                expected.insert(offset, copied);
            } else if (op < 48 && !filled.empty()) {
                // What a replace does with each match: the match goes, the
                // new text goes in where it began.
                name = "replace";
                Pick p = PickRange(rng, filled);
                Cursor(p.first, p.startCell);
                buf.DeleteRange(&p.range);
                expected.erase(p.from, p.to - p.from + 1);
                std::string t = RandomText(rng, 12);
                auto [index, cell] = PositionOf(p.from);
                // Past the end mark of the last line the text goes before it.
                int at = OffsetOf(index, cell);
                Cursor(index, cell);
                buf.InsertString(cell, reinterpret_cast<const BYTE*>(t.c_str()));
                expected.insert(at, t);
            } else if (op < 54 && text.size() >= 2) {
                name = "line copy";
                int a = uniform(0, static_cast<int>(text.size()) - 1);
                int b = std::min(a + uniform(0, 8), static_cast<int>(text.size()) - 1);
                int first = text[a], last = text[b];
                TenjiRange r{NodeAt(first)->prev, 0, 0, 0, NodeAt(last), 0, 0, 0};
                RangeState().unit = kRangeLines;
                ASSERT_TRUE(buf.CopyLinesToClip(r));
                std::string copied;
                bool lastHasEnd = true;
                auto lines = Lines();
                for (int i = first; i <= last; ++i) {
                    if (!IsText(lines[i])) continue;
                    copied += TextOf(lines[i]);
                    lastHasEnd = (ScanLineEnd(lines[i]) >> 8) != 0;
                }
                if (!lastHasEnd) copied += "\r";  // the paste ends its last line
                int index = text[uniform(0, static_cast<int>(text.size()) - 1)];
                int offset = OffsetOf(index, 0);
                Cursor(index, 0);
                ASSERT_TRUE(buf.PasteLinesFromClip());
                expected.insert(offset, copied);
            } else if (op < 68) {
                name = "delete";
                int a = uniform(0, static_cast<int>(filled.size()) - 1);
                int b = std::min(a + uniform(0, 1) * uniform(0, 12), static_cast<int>(filled.size()) - 1);
                int first = filled[a], last = filled[b];
                int startCell = uniform(0, Used(Lines()[first]) - 1);
                int endCell = uniform(first == last ? startCell : 0, Used(Lines()[last]) - 1);
                int from = OffsetOf(first, startCell), to = OffsetOf(last, endCell);
                TenjiRange r{NodeAt(first)->prev, 0, 0, startCell, NodeAt(last), 0, 0, endCell};
                ASSERT_TRUE(buf.GetPageLineOf(NodeAt(first), &r.startPage, &r.startLine));
                ASSERT_TRUE(buf.GetPageLineOf(r.endNode, &r.endPage, &r.endLine));
                Cursor(first, startCell);
                // A range move or delete of characters keeps the page-number
                // lines while it deletes and lays out the pages itself.
                bool cut = uniform(0, 2) == 0;
                bool paste = cut && uniform(0, 2) != 0;
                if (cut) {
                    RangeState().unit = kRangeText;
                    ASSERT_TRUE(buf.CopyTextToClip(r));
                    RangeState().range = r;
                    RangeState().active = 1;
                    buf.RemoveRange(r, kRangeText);
                    RangeState().active = 0;
                    name = "range delete";
                } else {
                    buf.DeleteRange(&r);
                }
                std::string removedText = expected.substr(from, to - from + 1);
                expected.erase(from, to - from + 1);
                if (paste) {
                    name = "range move";
                    CheckInvariants(expected, "range removal", step);
                    std::vector<int> targets = TextLines(false);
                    int index = targets[uniform(0, static_cast<int>(targets.size()) - 1)];
                    int cell = uniform(0, LineLength(Lines()[index]));
                    int offset = OffsetOf(index, cell);
                    auto body = plat::ReadFile(CTenjiBuffer::ClipFilePath(false));
                    ASSERT_TRUE(body);
                    std::string moved = body->substr(10);
                    ASSERT_EQ(moved, removedText);
                    Cursor(index, cell);
                    ASSERT_TRUE(buf.PasteTextFromClip());
                    expected.insert(offset, moved);
                }
            } else if (op < 75) {
                // Whole lines taken out as the range move and delete do; a
                // move pastes them back elsewhere.
                bool move = uniform(0, 2) != 0;
                name = move ? "line move" : "line delete";
                int a = uniform(0, static_cast<int>(text.size()) - 1);
                int b = std::min(a + uniform(0, 1) * uniform(0, 15), static_cast<int>(text.size()) - 1);
                int first = text[a], last = text[b];
                if (a == 0 && uniform(0, 1)) first = 0;  // from the top, over the first page-number line
                TenjiRange r{NodeAt(first)->prev, 0, 0, 0, NodeAt(last), 0, 0, 0};
                ASSERT_TRUE(buf.GetPageLineOf(NodeAt(first), &r.startPage, &r.startLine));
                ASSERT_TRUE(buf.GetPageLineOf(r.endNode, &r.endPage, &r.endLine));
                r.endCell = LineLength(Lines()[last]);
                RangeState().unit = kRangeLines;
                ASSERT_TRUE(buf.CopyLinesToClip(r));
                std::string removed;
                bool lastHasEnd = true;
                auto lines = Lines();
                for (int i = first; i <= last; ++i) {
                    if (!IsText(lines[i])) continue;
                    removed += TextOf(lines[i]);
                    lastHasEnd = (ScanLineEnd(lines[i]) >> 8) != 0;
                }
                int from = OffsetOf(first, 0);
                // The range is confirmed with the cursor on its last line.
                Cursor(last, 0);
                RangeState().range = r;
                RangeState().active = 1;
                LineNode* added = buf.RemoveRange(r, kRangeLines);
                RangeState().active = 0;
                expected.erase(from, removed.size());
                if (added) {
                    // The line left in place of a range that ended the document.
                    ASSERT_EQ(Stream().substr(from), "\r");
                    expected += "\r";
                }
                std::string inserted = removed;
                if (!lastHasEnd) inserted += "\r";  // the paste ends its last line
                if (move) {
                    CheckInvariants(expected, "line removal", step);
                    std::vector<int> targets = TextLines(false);
                    int index = targets[uniform(0, static_cast<int>(targets.size()) - 1)];
                    int offset = OffsetOf(index, 0);
                    Cursor(index, 0);
                    ASSERT_TRUE(buf.PasteLinesFromClip());
                    expected.insert(offset, inserted);
                }
            } else if (op < 88) {
                name = "width";
                static const int widths[] = {20, 24, 28, 32, 36};
                buf.m_Format.cellsPerLine = static_cast<BYTE>(widths[uniform(0, 4)]);
                buf.RewrapLineRun(buf.m_Lines.LineStart(), buf.m_Lines.LineEnd()->prev);
            } else if (op < 100) {
                name = "page length";
                buf.m_Format.linesPerPage = static_cast<BYTE>(uniform(5, 12));
                buf.m_Lines.SetCursor(buf.m_Lines.LineStart());
                buf.m_nAfterInsert = 1;
                buf.Reflow(0);
                buf.m_nAfterInsert = 0;
            } else {
                PageEdit(rng, expected, step, &name);
            }
            CheckInvariants(expected, name, step);
        }
    }
};

TEST_F(LayoutRandomTest, EditsKeepTheLayoutRules) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        Run(seed, 1000);
        if (HasFatalFailure()) return;
    }
}

// The same over many more seeds, for a search after a layout change:
// run with --gtest_also_run_disabled_tests.
TEST_F(LayoutRandomTest, DISABLED_EditsKeepTheLayoutRulesOverManySeeds) {
    for (unsigned seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE(seed);
        Run(seed, 1000);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
