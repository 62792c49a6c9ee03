// Typed characters into the cursor line: the typed-character rules in
// context, insert and overwrite, word wrap while typing, the special voiced
// codes, typing on page-number lines, and what is heard and felt.
#include <algorithm>
#include <cstring>

#include "editor/doc/editor_modes.h"
#include "editor/speech/speech_engine.h"
#include "editor/view/edit_support.h"

using namespace tav_edit;

namespace {

constexpr BYTE kAddedByRule = 0x80;     // a sign the typed-character rules put in
constexpr BYTE kVoicedMark = 0xDE;      // ﾞ
constexpr BYTE kSemiVoicedMark = 0xDF;  // ﾟ

// Covers ｧ to ｮ in the half-width kana codes; the small ｯ, 0xAF, lies outside.
bool IsSmallKana(BYTE ch) { return ch >= 0xA7 && ch <= 0xAE; }

// Kana and mark together pick a row, and no pair occurs twice, so the first match decides. The
// accepted string is searched byte by byte, which needs a one-byte kana encoding for the literals.
struct DacRule {
    BYTE kana;
    BYTE mark;
    const char* accepted;  // the small kana that may follow
    BYTE code;
};

// The half-width kana with its mark that a following small kana turns into
// one special code.
const DacRule kDacRules[] = {
    {0xCB, kSemiVoicedMark, "ｬｭｮ", 0x1F},    // ﾋﾟ
    {0xBD, kVoicedMark, "ｨ", 0x16},          // ｽﾞ
    {0xB8, kVoicedMark, "ｧｨｪｫ", 0x17},       // ｸﾞ
    {0xB3, kVoicedMark, "ｧｨｪｫｭｮ", 0x18},     // ｳﾞ
    {0xB7, kVoicedMark, "ｬｭｮ", 0x19},        // ｷﾞ
    {0xBC, kVoicedMark, "ｪｬｭｮ", 0x1A},       // ｼﾞ
    {0xC1, kVoicedMark, "ｬｭｮ", 0x1B},        // ﾁﾞ
    {0xC3, kVoicedMark, "ｨｭ", 0x1C},         // ﾃﾞ
    {0xC4, kVoicedMark, "ｩ", 0x1D},          // ﾄﾞ
    {0xCB, kVoicedMark, "ｬｭｮ", 0x1E},        // ﾋﾞ
};

// An all-blank text gives up to kText. OnNomalInput uses it to leave out the blanks in front of
// aligned text.
int CountLeadingBlanks(const TenjiLine& line) {
    int k = 0;
    while (k < kText && line.text[k] == kBlankCell) ++k;
    return k;
}

}  // namespace

// Turns kana, mark and small kana into the special code and the small kana: 0xB7 0xDE followed by
// ｬ becomes 0x19 ｬ. The small kana takes the mark's byte, so the line keeps its length and the
// cursor its cell. Returns 1 on a change, which the caller must store; 0 leaves the line alone.
int CTavView::OnSetDac(int position, int smallKana) {
    CTavDoc* doc = GetDocument();
    if (!doc || position < 0 || position + 1 >= kText) return 0;
    TenjiLine& line = doc->m_Buffer.m_Line;
    const BYTE k = line.text[position];
    const BYTE mark = line.text[position + 1];
    for (const DacRule& rule : kDacRules) {
        if (rule.kana != k || rule.mark != mark) continue;
        // smallKana must not be 0, since strchr would find the string's terminator.
        if (!std::strchr(rule.accepted, static_cast<char>(smallKana))) return 0;
        line.text[position] = rule.code;
        line.text[position + 1] = static_cast<BYTE>(smallKana);
        return 1;
    }
    return 0;
}

// Types into a page-number line in place, without wrapping, and keeps the number in its column. It
// moves the cursor itself and returns nothing, so the caller compares the line before and after to
// learn whether it changed.
void CTavView::PageLineEdit(const BYTE* cells, const BYTE* info) {
    (void)info;
    CTavDoc* doc = GetDocument();
    if (!doc) return;
    CTenjiBuffer& b = doc->m_Buffer;
    TenjiLine& line = b.m_Line;
    const int cpl = b.CellsPerLine();
    const int total = UsedBytes(line);  // with the end mark
    const int pos = b.GetPageNumberPos();
    const int e = pos - 1;  // the page-number column; -1 when none
    int i = -1;             // where the number sign stands
    if (pos > 0) i = pos - 1;
    int n = static_cast<int>(std::strlen(reinterpret_cast<const char*>(cells)));
    const BYTE* s = cells;
    auto refuse = [&] {
        theApp.PlayBeep(beep::kError, beep::kWaitEnd);
        theApp.m_Speech.Speak(kNoRoomText, 1);
    };
    if (n == 0) return;
    int c = b.m_nCell;
    // On the number sign's column the only cell taken, other than a blank, is the sign itself. It
    // already stands there, so it is stepped over and the remaining cells, such as the digit, go
    // in after it.
    if (i >= 0 && c == i && s[0] != kBlankCell) {
        if (s[0] != kNumberSign) {
            refuse();
            return;
        }
        ++b.m_nCell;
        ++s;
        --n;
        if (n == 0) return;
        c = b.m_nCell;
    }
    // Four refusals: a full line at or past the number; no number column and too little room;
    // something other than a digit or blank past the column; and cells that would run into the
    // column, unless they start with a blank that fits. As total includes the end mark, the limit
    // is cpl + 1: with cpl 32 and total 30, three cells fit and four do not.
    if ((total > cpl && i >= 0 && c >= i) || (e < 0 && n + total > cpl + 1) ||
        (e >= 0 && c > e && ((s[0] != kBlankCell && GetBrailleDigit(s[0]) < 0) || total > cpl + 1)) ||
        (e >= 0 && c <= e && e < c + n && (s[0] != kBlankCell || n + total > cpl + 1))) {
        refuse();
        return;
    }
    // Insert mode pays for the new cells with the blanks directly in front of the number. With
    // fewer than n of them the number would leave its column, so the typing is refused.
    if (b.m_nInsertMode && e >= 0 && s[0] != kBlankCell) {
        int blanks = 0;
        for (int k = i - 1; k >= 0 && line.text[k] == kBlankCell; --k) ++blanks;
        if (blanks < n) {
            refuse();
            return;
        }
    }
    // Never push a cell off the line's end.
    if ((b.m_nInsertMode || line.text[c] == kLineEnd) && total + n > kText) {
        refuse();
        return;
    }
    // In overwrite mode the end mark is still pushed along, not overwritten. The check above keeps
    // the number of bytes moved from going below zero.
    if (b.m_nInsertMode || line.text[c] == kLineEnd) {
        std::memmove(line.text + c + n, line.text + c, kText - c - n);
    }
    for (int k = 0; k < n && b.m_nCell < kText; ++k) line.text[b.m_nCell++] = s[k];
    // The cursor is already past the new cells, so this holds when typing began before column e.
    // With e = 19 and n = 2 the number now stands at 21, and two removals at 19 bring it back.
    if (b.m_nInsertMode && e >= 0 && b.m_nCell < e + n) {
        // The number keeps its column: the blanks that stood in front of it
        // (now at e .. e + n - 1) go; a cell that is not a blank is never
        // dropped.
        for (int k = 0; k < n; ++k)
            if (line.text[e] == kBlankCell) RemoveAt(line, e);
    }
    b.StoreCursorLine();
    Changed(doc);
    RedrawCursorLine();
}

// Puts the cells into the cursor line and splits the line when they do not fit. Returns 0 when
// they fit, 1 when the typed cells went to the new line, 2 when lines changed but the cursor line
// remains, 3 when that line was deleted, and below 0 when refused. It leaves m_nCell without the n
// new cells; the caller adds them.
int CTavView::InsData(const BYTE* cells, const BYTE* info, int column) {
    CTavDoc* doc = GetDocument();
    if (!doc) return -1;
    CTenjiBuffer& b = doc->m_Buffer;
    const int n = static_cast<int>(std::strlen(reinterpret_cast<const char*>(cells)));
    LineNode* cursor = b.m_Lines.GetCursor();
    // The line is loaded again from the store, so changes the caller made to m_Line must have been
    // stored before the call.
    b.ReadCursorLine();
    const int cpl = b.CellsPerLine();
    const int indent = LineIndent(b.m_Line);
    const int c = column;

    // A blank typed after the first word of a continuation line sends that
    // word up to the line before when it fits there.
    bool firstWordOnly = false;
    // True as soon as a cell before the cursor is not blank.
    for (int k = 0; k < c; ++k)
        if (b.m_Line.text[k] != kBlankCell) firstWordOnly = true;
    if (firstWordOnly && n > 0 && cells[0] == kBlankCell && b.m_nWordWrap && c > 0 && c < cpl - indent &&
        HasPrev(b) && b.m_nInsertMode) {
        const TenjiLine s = b.m_Line;
        LineNode* prevNode = cursor->prev;
        // A page-number line may stand between two lines of a paragraph; the word then goes to the
        // text line before it.
        if (IsPageNumberLine(prevNode->flags) && prevNode->prev->IsData()) prevNode = prevNode->prev;
        TenjiLine l = RecordOf(prevNode);
        const int lLen = TextEnd(l);
        // The line before must belong to the same paragraph, so it has no end mark, and must hold
        // text. With cpl 32 and 25 cells there, a word of 6 moves up (31) and one of 8 stays (33).
        // The last test keeps a byte free for the typed blank.
        if (prevNode->IsData() && !EndMarked(l) && lLen > 0 && !IsPageNumberKind(l.flags) &&
            LineIndent(l) + lLen + c <= cpl && lLen + c + 1 <= kText) {
            std::memcpy(l.text + lLen, s.text, c);
            int used = lLen + c;
            l.text[used++] = kBlankCell;
            int from = c;  // what the cursor line keeps starts here
            // Up to two more blanks, and an end mark right after them, go along with the word, so
            // they are not left at the start of the cursor line.
            if (LineIndent(l) + used <= cpl + 3) {
                for (int k = 0; k < 2 && from < kText && s.text[from] == kBlankCell && used < kText; ++k)
                    l.text[used++] = s.text[from++];
                if (from < kText && IsEndMark(s.text[from]) && used < kText) l.text[used++] = s.text[from++];
            }
            SyncPageEnd(l);
            // StoreCursorLine writes to the line the cursor is on, so the cursor visits the line
            // before and then comes back.
            b.m_Lines.SetCursor(prevNode);
            b.m_Line = l;
            b.StoreCursorLine();
            b.m_Lines.SetCursor(cursor);
            TenjiLine rest{};
            std::memcpy(rest.text, s.text + from, kText - from);
            int result;
            // When nothing remains, the line is deleted, provided another follows. The caller's
            // pointer to it is dead from here on, which is what result 3 tells it.
            if (UsedBytes(rest) == 0 && cursor->next->IsData()) {
                b.m_Lines.Delete();
                b.m_Lines.SetCursor(prevNode);
                b.ReadCursorLine();
                result = 3;
            } else {
                rest.flags = 0;
                rest.attr = static_cast<BYTE>(indent << kIndentShift);
                SyncPageEnd(rest);
                b.m_Line = rest;
                if (!EndMarked(b.m_Line) && UsedBytes(b.m_Line) < kText && !IsLast(b)) {
                    PullParagraphUp(b, true, true, false);
                } else {
                    b.StoreCursorLine();
                }
                result = 2;
            }
            // The caller adds n, so a single typed blank brings this to 0, the start of what
            // remains.
            b.m_nCell = -1;
            theApp.PlayBeep(beep::kWordMoved, beep::kWaitEnd);
            if (result == 2) {
                b.m_Lines.SetCursor(cursor);
                b.ReadCursorLine();
            }
            return result;
        }
    }

    // The line with the cells in, in a scratch that may hold more than a
    // line until it is split.
    BYTE w[kText + 8] = {};
    // The scratch has eight bytes more than a line, so at most eight cells may come in.
    std::memcpy(w, b.m_Line.text, kText);
    const int used = UsedBytes(b.m_Line);
    int length = used;
    // Insert mode, or a cursor on the end mark, opens a gap of n bytes. Otherwise the cells
    // overwrite, and the length grows only when they run past the end.
    if (used >= c && (b.m_nInsertMode || IsEndMark(w[c]))) {
        std::memmove(w + c + n, w + c, static_cast<std::size_t>(used - c));
        length = used + n;
    } else {
        length = std::max(used, c + n);
    }
    std::memcpy(w + c, cells, n);
    int textLen = 0;
    while (textLen < length && !IsEndMark(w[textLen]) && w[textLen]) ++textLen;

    TenjiLine trial = b.m_Line;
    std::memcpy(trial.text, w, kText);
    // Text that exactly fills the width, with nothing after the typed cells, is accepted even when
    // LineOverflows objects: with cpl 32 and indent 2 that is 30 cells.
    const bool fits = length <= kText && (!LineOverflows(trial, length, cpl) ||
                                          (textLen + indent == cpl && w[c + n] == 0));
    if (fits) {
        std::memcpy(b.m_Line.text, w, kText);
        b.StoreCursorLine();
        return 0;
    }

    // Split: the last word goes to a new line after this one.
    int split;
    if (b.m_nWordWrap) {
        split = -1;
        // A blank typed two cells past the edge starts the new line itself.
        if (cells[0] == kBlankCell && c == cpl + 2) split = c;
        if (split < 0) {
            bool seenChar = false;
            for (int k = textLen - 1; k > 0; --k) {
                if (w[k] != kBlankCell) seenChar = true;
                // Searching from the end, the first cell that follows a blank and is not one
                // starts the last word: in "abc de fgh" the split is 7.
                if (w[k - 1] == kBlankCell && w[k] != kBlankCell) {
                    split = k;
                    break;
                }
            }
            if (split < 0) {
                // A single word wider than the line has no such place and is cut at the width. If
                // the typing begins with a sign put in by the rules, the cut moves to the cursor,
                // so the sign is not parted from its character.
                split = cpl - indent;
                bool anyChar = false;
                for (int k = 0; k < c; ++k)
                    if (IsChar(w[k]) && w[k] != kBlankCell) anyChar = true;
                if (anyChar && info && info[0] == kAddedByRule) split = c;
            }
            (void)seenChar;
        }
    } else {
        split = cpl - indent;
    }
    // At least one cell stays on the line, and an end mark always goes with the tail.
    split = std::clamp(split, 1, textLen);
    const int tailBytes = length - split;
    // Tested before anything is stored, so this refusal has nothing to undo.
    if (split > kText - 1 || tailBytes > kText) return -2;  // nothing fits anywhere: refused

    const TenjiLine saved = b.m_Line;
    TenjiLine tail{};
    tail.attr = static_cast<BYTE>(indent << kIndentShift);
    std::memcpy(tail.text, w + split, static_cast<std::size_t>(tailBytes));
    SyncPageEnd(tail);
    // Clearing first leaves zeros after the split in place of the old text.
    std::memset(b.m_Line.text, 0, kText);
    std::memcpy(b.m_Line.text, w, static_cast<std::size_t>(split));
    // The line goes on in the next one: no end mark.
    b.StoreCursorLine();
    if (!b.m_Lines.InsertAfter(&tail)) {
        // The store cannot take the new line: the line stays as it was.
        b.m_Lines.SetCursor(cursor);
        b.m_Line = saved;
        b.m_Lines.Write(&b.m_Line);
        return -2;
    }
    int result;
    // A cursor at or past the split goes with the tail: split 28 and column 31 give cell 3 of the
    // new line.
    if (c >= split) {
        b.m_nCell = c - split;
        result = 1;
    } else {
        result = 2;
    }
    b.ReadCursorLine();
    // A tail without an end mark is joined by the words of the following line, so the split does
    // not leave a short line in mid-paragraph.
    if (!EndMarked(b.m_Line) && !IsLast(b)) PullParagraphUp(b, true, true, false);
    b.m_Lines.SetCursor(cursor);
    b.ReadCursorLine();
    return result;
}

// Types one character, the low byte of code. Any bit of 0xF00 makes it quiet, and 0x200 also
// silences the words for a new page or line. Returns 1 for a change within the line, 2 when lines
// were split, joined or deleted, and 0 when refused or when the line is a page-number line.
int CTavView::OnNomalInput(int code) {
    CTavDoc* doc = GetDocument();
    if (!doc) return 0;
    CTenjiBuffer& b = doc->m_Buffer;
    const BYTE ch = static_cast<BYTE>(code & 0xFF);
    const bool quiet = (code & 0xF00) != 0;
    const bool speak = (theApp.GetVoiceInfo() & kLevelVoiceMask) == kLevelVoiceOn && !quiet;
    EditGuard guard(*this, false);
    if (!guard) return 0;
    b.m_nInputChars = theApp.m_nInputCharMode;
    b.m_nInputFamily = FamilyOfMethod(theApp.m_nInputMode);
    const int cpl = b.CellsPerLine();

    auto refuse = [&] {
        guard.Release();
        if (!quiet) {
            theApp.PlayBeep(beep::kError, beep::kWaitEnd);
            theApp.m_Speech.Speak(kNoRoomText, 1);
        }
        return 0;
    };

    int c = b.m_nCell;
    // The kana and its mark are the two cells before the cursor. Since the length stays the same,
    // m_nCell is left as it is and the small kana to be spoken is at c - 1.
    if (IsSmallKana(ch) && c > 1 && OnSetDac(c - 2, ch)) {
        b.StoreCursorLine();
        m_ptCaretPos.x = CaretX(*this, b);
        MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
        if (!quiet) {
            if (speak) SpeakCell(c - 1, 1);
            RedrawCursorLine();
            if (m_bKeyDown) PostPinRefresh();
        }
        Changed(doc);
        return 1;
    }

    // Saved before the conversion, which may itself change the line and the cursor; every later
    // refusal goes back to this state.
    const TenjiLine before = b.m_Line;
    const int cellBefore = b.m_nCell;
    BYTE s[8] = {};
    BYTE info[8] = {};
    int n = b.ConvertInputChar(ch, s, info);
    c = b.m_nCell;
    const int indent = LineIndent(b.m_Line);
    auto restore = [&] {
        b.m_Line = before;
        b.m_nCell = cellBefore;
        b.StoreCursorLine();
    };

    if (!b.m_nWordWrap) {
        // A sign put in by the rules may not take the last column, as its character would no
        // longer fit beside it.
        if (n > 0 && info[0] == kAddedByRule && c + indent == cpl - 1) n = 0;
        // Up to two blanks at the end of the text do not count against the width. With cpl 32 and
        // no such blanks, 31 cells leave room for one more (30 + 1 < 32), while 32 cells refuse
        // it. A blank typed at the edge or one past it is let through.
        if (n > 0 && UsedBytes(b.m_Line) + n > cpl) {
            int e = TextEnd(b.m_Line) - 1;
            for (int k = 0; k < 2 && e >= 0 && b.m_Line.text[e] == kBlankCell; ++k) --e;
            if (s[0] == kBlankCell && (c + indent == cpl || c + indent == cpl + 1)) e = 0;
            if (e + n >= cpl) n = 0;
        }
    }
    // The line cannot hold more bytes than its text has room for.
    if (n > 0 && c + n > kText) n = 0;
    if (n == 0) {
        restore();
        return refuse();
    }
    s[n] = 0;
    // InsData reads the line from the store again, so what the conversion changed must be there
    // first.
    b.StoreCursorLine();

    const int align = b.m_Line.flags & kAlignMask;
    // These lines are laid out afresh after typing and must stay on one line, so text that would
    // need a wrap is refused. The blanks in front come from the layout and are not counted: 10
    // blanks and 20 cells leave room for 12 at cpl 32 without indent.
    if (align != 0 && align != 4) {
        int text = TextEnd(b.m_Line);
        if (!IsPageNumberLine(b.m_Line.flags)) text -= CountLeadingBlanks(b.m_Line);
        if (text + n > cpl - indent) {
            restore();
            return refuse();
        }
    }

    if (IsPageNumberLine(b.m_Line.flags)) {
        const TenjiLine pageBefore = b.m_Line;
        PageLineEdit(s, info);
        // PageLineEdit gives its own refusal, so without a change nothing more is sounded here.
        const bool changed = std::memcmp(&pageBefore, &b.m_Line, kLineSize) != 0;
        if (changed && !quiet) {
            if (b.m_nCell == cpl - 5) theApp.PlayBeep(beep::kLineEnd, beep::kWaitEnd);
            if (speak) {
                if (IsNomalV()) {
                    int empty = 0;
                    theApp.m_Speech.SpeakCharDetail(ch, &empty);
                    if (empty == 1) theApp.PlayBeep(beep::kNoReading, beep::kAtOnce);
                } else {
                    theApp.m_Speech.SpeakChar(ch);
                }
            }
            if (ch == kBlankCell) theApp.PlayBeep(beep::kNotice, beep::kAtOnce);
        }
        m_ptCaretPos.x = CaretX(*this, b);
        MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
        if (!quiet && m_bKeyDown) PostPinRefresh();
        return 0;
    }

    const int page0 = b.m_nPage, line0 = b.m_nLine;
    const int savedInsert = b.m_nInsertMode;
    if (align != 0 && align != 4) {
        // The layout is taken off while the cells go in and put back afterwards. This moves the
        // cursor, hence the new c. A blank under the cursor is then overwritten, not pushed along;
        // the typing mode is restored right after InsData.
        b.SetLineFormat(0);
        b.StoreCursorLine();
        c = b.m_nCell;
        if (b.m_Line.text[c] == kBlankCell) b.m_nInsertMode = 0;
    }
    LineNode* cursor = b.m_Lines.GetCursor();
    const int h = InsData(s, info, c);
    b.m_nInsertMode = savedInsert;
    if (h < 0) {
        b.m_Lines.SetCursor(cursor);
        b.ReadCursorLine();
        // Brings back the line as it was before conversion, with its alignment, which had been
        // taken off by now.
        b.m_Line = before;
        b.m_nCell = cellBefore;
        b.StoreCursorLine();
        return refuse();
    }
    b.m_nCell += n;
    // After result 3 the old cursor line no longer exists and its pointer must not be used.
    if (h != 3) {
        b.m_Lines.SetCursor(cursor);
        b.ReadCursorLine();
        if (align != 0 && align != 4) {
            b.SetLineFormat(align);
            b.StoreCursorLine();
        }
    }

    // An empty last line left behind by a wrap goes.
    LineNode* last = b.m_Lines.LineEnd()->prev;
    if (b.m_Lines.GetCursor() != last && last->IsData() && last->prev->IsData() && UsedBytes(RecordOf(last)) == 0 &&
        !HasEndMark(RecordOf(last->prev))) {
        LineNode* keep = b.m_Lines.GetCursor();
        // The view's top must leave the line before the line is deleted.
        if (b.m_pViewTop == last) b.m_pViewTop = last->prev;
        b.m_Lines.SetCursor(last);
        b.m_Lines.Delete();
        b.m_Lines.SetCursor(keep);
        b.ReadCursorLine();
    }

    // 1 means the cursor belongs on the next line: after a split that took the typed cells along,
    // or when the cursor has reached the width of a line that changed.
    int t = h < 2 ? h : (b.m_nCell >= cpl - LineIndent(b.m_Line) ? 1 : 0);
    if (h >= 1) {
        LineNode* keep = b.m_Lines.GetCursor();
        const int savedKeep = b.m_nKeepPageLine;
        // Held at 1 just for this Reflow, then put back to what it was.
        b.m_nKeepPageLine = 1;
        b.Reflow();
        b.m_nKeepPageLine = savedKeep;
        b.m_Lines.SetCursor(keep);
        b.ReadCursorLine();
    }
    const int row = RowHeight(*this);
    if (t > 0 && h != 3) {
        const int limit = cpl - LineIndent(b.m_Line);
        if (b.m_nCell >= limit) {
            // Past the width the cell is counted anew for the next line: 0 after a blank or when
            // the cursor stands exactly behind a character at the edge, otherwise n, behind the
            // cells just typed.
            const bool before1 = b.m_nCell == limit && b.m_nCell > 0 && IsChar(b.m_Line.text[b.m_nCell - 1]) &&
                                 b.m_Line.text[b.m_nCell - 1] != kBlankCell;
            b.m_nCell = (s[0] == kBlankCell || before1) ? 0 : n;
        }
        LineNode* next = b.m_Lines.GetCursor()->next;
        int rows = 1;
        // Page-number lines are passed over but still take up a row each, so with one in between
        // the caret moves down two rows.
        while (next->IsData() && IsPageNumberKind(next->flags)) {
            next = next->next;
            ++rows;
        }
        if (next->IsData()) {
            b.m_Lines.SetCursor(next);
            b.ReadCursorLine();
            m_ptCaretPos.y += rows * row;
        }
    }
    if (h == 3) {
        // The line went: the cursor goes to the end of the line before.
        LineNode* node = b.m_Lines.GetCursor();
        if (IsPageNumberKind(node->flags) && node->prev->IsData()) node = node->prev;
        b.m_Lines.SetCursor(node);
        b.ReadCursorLine();
        b.m_nCell = TextEnd(b.m_Line);
        // One row up, but never above 2, the y of the top row.
        m_ptCaretPos.y = std::max(2, m_ptCaretPos.y - row);
    }
    int page = b.m_nPage, line = b.m_nLine;
    // Page and line may have changed through the reflow; if the line is not found the old numbers
    // stay.
    if (doc->GetPageLineOf(b.m_Lines.GetCursor(), &page, &line)) {
        b.m_nPage = page;
        b.m_nLine = line;
    }
    if (b.m_nCell > b.GetLineLen() && !IsEndMark(b.m_Line.text[b.GetLineLen()])) b.m_nCell = b.GetLineLen();
    if (b.m_nCell < 0) b.m_nCell = 0;

    // The view's top line: as many lines above the cursor as the caret row.
    if (row > 0) {
        // With rows 20 high, y 42 means two rows above the cursor. The walk stops early at the
        // start of the text, and y is then reckoned again from the lines really walked.
        int rowsAbove = std::max(0, (m_ptCaretPos.y - 2) / row);
        LineNode* top = b.m_Lines.GetCursor();
        int walked = 0;
        while (walked < rowsAbove && top->prev->IsData()) {
            top = top->prev;
            ++walked;
        }
        if (m_hWnd) {
            CRect client;
            GetClientRect(&client);
            const int fit = std::max(1, (client.bottom - client.top - 2) / row);
            // If the cursor's row would fall below the window, the top line moves down until it
            // fits.
            while (walked >= fit && top->next->IsData()) {
                top = top->next;
                --walked;
            }
        }
        m_ptCaretPos.y = walked * row + 2;
        b.m_pViewTop = top;
    }

    if (!quiet) {
        if (h == 0)
            RedrawCursorLine();
        else
            doc->UpdateAllViews(nullptr, 0);
        // Sounds when the cursor lands exactly five cells short of the width, cell 27 of 32, and
        // not again on the cells after it.
        if (b.m_nCell == cpl - 5) theApp.PlayBeep(beep::kLineEnd, beep::kWaitEnd);
    }
    if (speak) {
        if (IsNomalV()) {
            int empty = 0;
            theApp.m_Speech.SpeakCharDetail(ch, &empty);
            if (empty == 1) theApp.PlayBeep(beep::kNoReading, beep::kWaitEnd);
        } else {
            theApp.m_Speech.SpeakChar(ch);
        }
    }
    if (!quiet && ch == kBlankCell) theApp.PlayBeep(beep::kNotice, beep::kAtOnce);
    m_ptCaretPos.x = CaretX(*this, b);
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    Changed(doc);
    guard.Release();
    if (!(code & 0x200)) {
        // A new page is named in place of the new line, so just one of the two is heard. The
        // numbers compared were taken before the cells went in.
        if (b.m_nPage != page0)
            theApp.m_Speech.Speak("ﾍﾟｰｼﾞ", 1);
        else if (b.m_nLine != line0)
            theApp.m_Speech.Speak("ｶｴ", 1);
    }
    if (!quiet && m_bKeyDown) PostPinRefresh();
    return h > 0 ? 2 : 1;
}
