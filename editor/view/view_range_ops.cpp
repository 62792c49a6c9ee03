// The deletions, conversions and table of contents that start a range, the
// deletions to the next separator and of a paragraph, and the registration
// of a confirmed range as a word or a short sentence.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor/app/main_frame.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/word_dic.h"
#include "editor/view/edit_support.h"
#include "editor/view/range_choice.h"
#include "editor/view/range_support.h"
#include "platform/afx/msgbox.h"

using namespace tav_edit;

namespace tav_range {
int Box(const char* text, const char* caption, UINT type, const char* spoken, const char* braille);
void Log(const char* text);
}  // namespace tav_range

using namespace tav_range;

namespace {

// Cells count from 0 in the buffer but from 1 in the prompt, and the line's indent is counted in:
// cell 4 on a line indented by 2 is shown as 7.
int PromptCell(CTenjiBuffer& b) { return b.m_nCell + LineIndent(b.m_Line) + 1; }

constexpr int kSentenceKind = 1;     // "。" and the stop cells
constexpr int kPunctuationKind = 2;  // "。", "、" and their cells

// A word holds 64 cells; a short sentence what its dictionary slot holds.
constexpr std::size_t kWordLimit = WordDicLayout::kWordSize;
constexpr std::size_t kSentenceLimit = WordDicLayout::kMaxSentence;

// kEnd means the range's end was reached, kMark that a word stopped at an end mark, and kFull that
// the limit was hit or the data lines ran out first.
enum class Collected { kEnd, kMark, kFull };

// The cells of the confirmed range from its start cell. A word stops at a
// line end or page break (not taken); a short sentence takes them.
// Page-number lines are skipped.
Collected CollectRange(const TenjiRange& r, bool sentence, std::size_t limit, std::string* out) {
    // startBefore is the node in front of the range, so the first line to read is the one after
    // it.
    LineNode* node = r.startBefore->next;
    if (!node->IsData()) return Collected::kFull;
    int p = std::max(r.startCell, 0);
    for (;;) {
        const TenjiLine& line = RecordOf(node);
        const int used = UsedBytes(line);
        // p can run past the text array, and then reads as an empty cell instead of touching
        // memory behind it.
        const BYTE c = p < static_cast<int>(kLineTextSize) ? line.text[p] : 0;
        // The end cell belongs to the range: start 2 and end 4 on one line give cells 2, 3 and 4.
        // This test comes before the end-mark test, so a word whose range ends on a page break
        // leaves the break out and still returns kEnd, without a warning.
        if (node == r.endNode && r.endCell <= p) {
            if (c != 0 && (sentence || c != kPageEnd)) *out += static_cast<char>(c);
            return Collected::kEnd;
        }
        // Tested before the cell is appended, which keeps the mark out of the word.
        if (!sentence && IsEndMark(c)) return Collected::kMark;
        if (c != 0) *out += static_cast<char>(c);
        if (p + 1 >= used) {
            // Catches an end cell that lies just behind the last used cell. With 10 used cells and
            // end cell 10, the test above fails at p = 9, but this one ends the range before the
            // next line is entered.
            if (node == r.endNode && r.endCell <= p + 1) return Collected::kEnd;
            if (!node->next->IsData()) return Collected::kFull;
            node = node->next;
            if (IsPageNumberKind(node->flags)) {
                if (node == r.endNode) return Collected::kEnd;
                node = node->next;
                if (!node->IsData()) return Collected::kFull;
            }
            p = 0;
        } else {
            ++p;
        }
        // Checked after each append, so the text never grows beyond the limit. A word of exactly
        // 64 cells returns kEnd at its last cell; with 65, the 64th cell brings the size to the
        // limit and kFull is returned.
        if (out->size() >= limit) return Collected::kFull;
    }
}

bool DictionaryReady() { return !theApp.m_strUserDic.empty() && theApp.m_WordDic.IsOpen(); }

// Shown after the shortened text has already been stored, so it warns about a cut and does not
// refuse the registration.
void TooLarge() {
    Box("警告：登録範囲が大きすぎます。", "範囲指定", MB_OK | MB_ICONEXCLAMATION, "ｹｲｺｸ  ﾄｰﾛｸ ﾊﾝｲｶﾞ ｵｵｷｽｷﾞﾏｽ",
        "ｹｲｺｸ  ﾄｰﾛｸ ﾊﾝｲｶﾞ ｵｵｷｽｷﾞﾏｽ");
}

}  // namespace

// ---- range prompts ----------------------------------------------------------

void CTavView::OnDelLineRange() {
    // Nothing is deleted here. The handler only notes the start and asks for the end, as the two
    // below do.
    CTenjiBuffer* b = Buffer();
    if (!b) return;
    Log("CTavView::OnDelLineRange() Start");
    char text[120];
    std::snprintf(text, sizeof text, "行削除どこまで？\n開始位置:%u頁%u行", static_cast<unsigned>(b->m_nPage),
                  static_cast<unsigned>(b->m_nLine));
    // The three range deletions share the values 4 and 2 and differ in the unit: lines here, then
    // text cells, then pages.
    StartRange("CTavView::OnDelLineRange", 4, kRangeLines, 2, text, "ｷﾞｮｰｻｸｼﾞｮ ﾄﾞｺﾏﾃﾞ?");
}

void CTavView::OnDelColRange() {
    CTenjiBuffer* b = Buffer();
    if (!b) return;
    Log("CTavView::OnDelColRange() Start");
    char text[120];
    std::snprintf(text, sizeof text, "範囲削除どこまで？\n開始位置:%u頁%u行%dﾏｽ", static_cast<unsigned>(b->m_nPage),
                  static_cast<unsigned>(b->m_nLine), PromptCell(*b));
    StartRange("CTavView::OnDelColRange", 4, kRangeText, 2, text, "ﾊﾝｲ ｻｸｼﾞｮ ﾄﾞｺﾏﾃﾞ?");
}

void CTavView::OnDelPageRange() {
    CTenjiBuffer* b = Buffer();
    if (!b) return;
    Log("CTavView::OnDelPageRange() Start");
    char text[120];
    std::snprintf(text, sizeof text, "頁削除どこまで？\n開始位置:%u頁", static_cast<unsigned>(b->m_nPage));
    StartRange("CTavView::OnDelPageRange", 4, kRangePages, 2, text, "ﾍﾟｰｼﾞ ｻｸｼﾞｮ ﾄﾞｺﾏﾃﾞ?");
}

// ---- conversions ------------------------------------------------------------

void CTavView::StartExchange(int type) {
    // The three tables are indexed by type, 0 to 2, and must stay in the same order. The range
    // check below runs before any of them is read.
    static const char* const kNames[] = {"CTavView::OnEditExchangeBraille", "CTavView::OnEditExchangeKana",
                                         "CTavView::OnEditExchangeEigo"};
    static const char* const kCaptions[] = {"点字変換", "かな変換", "英語変換"};
    static const char* const kSpoken[] = {"ﾃﾝｼﾞ ﾍﾝｶﾝ", "ｶﾅ ﾍﾝｶﾝ", "ｴｲｺﾞ ﾍﾝｶﾝ"};
    CTavDoc* doc = GetDocument();
    if (!doc || type < 0 || type > 2) return;
    CTenjiBuffer& b = doc->m_Buffer;
    char line[160];
    std::snprintf(line, sizeof line, "%s() Start", kNames[type]);
    Log(line);
    // 0 converts the whole document at once, 1 asks for a range of pages and 2 for a range of
    // lines; other values cancel.
    const int choice = ChooseForRange(this, RangeDialog::kExchangeUnit, kCaptions[type], kSpoken[type]);
    if (choice < 0 || choice > 2) {
        std::snprintf(line, sizeof line, "%s() Cancel", kNames[type]);
        Log(line);
        return;
    }
    if (choice != 0) {
        const bool pages = choice == 1;
        char text[160], spoken[80];
        std::snprintf(text, sizeof text, "%s(%s単位)どこまで？\n開始位置:%u頁", kCaptions[type], pages ? "頁" : "行",
                      static_cast<unsigned>(b.m_nPage));
        if (!pages) {
            const std::size_t used = std::strlen(text);
            std::snprintf(text + used, sizeof text - used, "%u行", static_cast<unsigned>(b.m_nLine));
        }
        std::snprintf(spoken, sizeof spoken, "%s ﾄﾞｺﾏﾃﾞ?", kSpoken[type]);
        // The types 0, 1 and 2 become the range operations 5, 6 and 7. The conversion itself is
        // not run on this path, so no edit guard is taken.
        StartRange(kNames[type], 5 + type, pages ? kRangePages : kRangeLines, 3, text, spoken);
        return;
    }
    EditGuard guard(*this, true);
    if (!guard) return;
    theApp.m_Speech.Speak("ﾍﾝｶﾝﾁｭｰ", 1);
    TenjiRange whole;
    // The range starts behind the list's head node and ends at the node before its tail, which
    // takes in every line.
    whole.startBefore = b.m_Lines.LineStart();
    whole.endNode = b.m_Lines.LineEnd()->prev;
    // The cursor node is kept over the conversion and set again afterwards. ReadCursorLine must
    // follow, so that the buffer's current line matches that node before the views are updated.
    LineNode* remembered = b.m_Lines.GetCursor();
    b.ExchangeRange(type, whole, false);
    b.m_Lines.SetCursor(remembered);
    b.ReadCursorLine();
    doc->UpdateAllViews(nullptr, 0);
    Changed(doc);
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    CTenjiBuffer::ClearRange();
    SpeakCell(b.m_nCell, 0);
    PostPinRefresh();
    guard.Release();
    std::snprintf(line, sizeof line, "%s() All", kNames[type]);
    Log(line);
}

void CTavView::OnEditExchangeBraille() { StartExchange(0); }
void CTavView::OnEditExchangeKana() { StartExchange(1); }
void CTavView::OnEditExchangeEigo() { StartExchange(2); }

// ---- deletions without a prompt -------------------------------------------

// To the cell after the next separator of `kind` (or onto the paragraph's end
// mark), over wrapped lines; false when there is none before the document end.
bool CTavView::StepToNextSep(int kind) {
    // The buffer is used without a null check, so callers must have made one, as DeleteToSep does.
    CTenjiBuffer& b = *Buffer();
    LineNode* node = b.m_Lines.GetCursor();
    int from = b.m_nCell;
    while (node->IsData()) {
        // The extra zero byte ends the copy even when all cells of the line are filled, since the
        // search takes no length.
        BYTE text[kLineTextSize + 1] = {};
        std::memcpy(text, RecordOf(node).text, kLineTextSize);
        const int used = UsedBytes(RecordOf(node));
        if (from < used) {
            const int r = CTenjiBuffer::FindNextSepInText(kind, text + from);
            if (r) {
                // A hit comes back as its offset plus 0x100, so that 0 can mean none. From cell 5,
                // a result of 0x103 is cell 8; the cursor then goes to 9, or stays at 8 if that
                // cell is an end mark.
                const int at = from + r - 0x100;
                int cell = IsEndMark(text[at]) ? at : at + 1;
                // A target that does not lie beyond the cursor, such as an end mark right under
                // it, ends the search without trying later lines.
                if (node == b.m_Lines.GetCursor() && cell <= b.m_nCell) return false;
                int page = b.m_nPage, line = b.m_nLine;
                // Page and line are worked out while the cursor is still on the old line, and
                // stored only after the new one has been read.
                b.GetPageLineOf(node, &page, &line);
                b.m_Lines.SetCursor(node);
                b.ReadCursorLine();
                b.m_nPage = page;
                b.m_nLine = line;
                b.m_nCell = std::min(cell, std::max(b.m_nLineLen, 0));
                return true;
            }
        }
        // Only the cursor's own line is searched from the current cell; each following line is
        // searched from its start.
        node = node->next;
        from = 0;
    }
    return false;
}

namespace {

// Runs the deletion through the range mechanism without a prompt: it sets the start, moves the
// cursor to the end and carries out the range directly.
void DeleteToSep(CTavView& v, const char* name, int kind) {
    CTenjiBuffer* b = v.Buffer();
    if (!b) return;
    char line[120];
    std::snprintf(line, sizeof line, "%s() Start", name);
    Log(line);
    // Must come before the cursor moves, because the range starts at the current position.
    b->SetRange(4, 1, kRangeText, 2);
    LineNode* node = b->m_Lines.GetCursor();
    const int cell = b->m_nCell;
    if (v.StepToNextSep(kind) && (b->m_Lines.GetCursor() != node || b->m_nCell != cell)) {
        // The cursor stands one cell behind the separator, so one step left brings the range's end
        // back onto it. For an end mark the cursor stands on the mark, and the step leaves it
        // before the mark.
        v.OnCurLeft();
        v.OnDoRange();
    }
    // Also reached when no separator was found, so the range set above does not stay pending.
    CTenjiBuffer::ClearRange();
    std::snprintf(line, sizeof line, "%s() End", name);
    Log(line);
}

}  // namespace

void CTavView::OnDelNextSepP() { DeleteToSep(*this, "CTavView::OnDelNextSepP", kSentenceKind); }
void CTavView::OnDelNextSepC() { DeleteToSep(*this, "CTavView::OnDelNextSepC", kPunctuationKind); }

void CTavView::OnDelBlock() {
    CTenjiBuffer* b = Buffer();
    if (!b) return;
    Log("CTavView::OnDelBlock() Start");
    if (b->m_nCell == 0) {
        // At cell 0, only an empty line with no data line after it is refused. An empty line in
        // the middle of the document goes on to the deletion.
        const bool text = b->m_nLineLen > 0 || b->m_Lines.GetCursor()->next->IsData();
        if (!text) {
            theApp.PlayBeep(beep::kError, beep::kWaitEnd);
            Log("CTavView::OnDelBlock() LastLine");
            return;
        }
        // Leaves the first cell, so that the following jump back to the section start begins
        // inside this paragraph instead of on its edge.
        OnCurRight();
    }
    OnCurBeforeSection();
    OnDelToBottom(1);
    SpeakCell(b->m_nCell, 0);
    PostPinRefresh();
    Log("CTavView::OnDelBlock() End");
}

// ---- table of contents ----------------------------------------------------

void CTavView::OnEditMakeToc() {
    CTavDoc* doc = GetDocument();
    if (!doc) return;
    CTenjiBuffer& b = doc->m_Buffer;
    Log("CTavView::OnEditMakeToc() Start");
    // Raised only while the dialog is open, and lowered before the choice is looked at, so every
    // exit below leaves it at 0.
    m_bFocusQuiet = 1;
    const int choice = ChooseForRange(this, RangeDialog::kProcessRange, "目次作成", "ﾓｸｼﾞ ｻｸｾｲ");
    m_bFocusQuiet = 0;
    if (choice == 1) {
        // The cursor moves first, so both the page in the prompt and the start of the range come
        // from the new position.
        OnCurTopPage();
        char text[120];
        std::snprintf(text, sizeof text, "目次作成どこまで？\n開始位置:%u頁", static_cast<unsigned>(b.m_nPage));
        StartRange("CTavView::OnEditMakeToc", 9, kRangePages, 3, text, "ﾓｸｼﾞ ｻｸｾｲ ﾄﾞｺﾏﾃﾞ?");
        return;
    }
    if (choice != 0) {
        if (!theApp.m_bNestDialog) {
            if (theApp.m_Speech.IsSpeaking()) theApp.m_Speech.Stop();
            SpeakLineFrom(b.m_nCell);
            SpeakCell(b.m_nCell, 0);
        }
        PostPinRefresh();
        Log("CTavView::OnEditMakeToc() Cancel");
        return;
    }
    // The method is asked for before the cursor moves or the guard is taken, so cancelling here
    // leaves both as they were.
    const int method = ChooseForRange(this, RangeDialog::kTocMethod, "目次作成", "ﾓｸｼﾞ ｻｸｾｲ");
    if (method != 0 && method != 1) {
        Log("CTavView::OnEditMakeToc() OpCancel");
        return;
    }
    OnCurTopPage();
    EditGuard guard(*this, true);
    if (!guard) return;
    theApp.m_Speech.Speak("ｻｸｾｲﾁｭｰ", 1);
    // Uses the same operation, unit and last value as the prompted path above, but sets the range
    // at once.
    b.SetRange(9, 1, kRangePages, 3);
    b.SetRangeEnd();
    TenjiRangeState& s = RangeState();
    // Replaces the end that SetRangeEnd has just taken from the cursor with the document's last
    // line, so the order of these steps matters.
    s.range.endNode = b.m_Lines.LineEnd()->prev;
    // A failure is only reported; the cursor, the range and the guard are still put in order by
    // the steps below.
    if (!b.MakeToc(method == 1, &s.range))
        Box("目次作成に失敗しました。", "エラー", MB_OK | MB_ICONSTOP, "ﾓｸｼﾞ ｻｸｾｲﾆ ｼｯﾊﾟｲｼﾏｼﾀ",
            "ｴﾗｰ  ﾓｸｼﾞ ｻｸｾｲﾆ ｼｯﾊﾟｲｼﾏｼﾀ");
    ReturnToRangeStart(true);
    PlaceCaretAfterRange();
    Changed(doc);
    CTenjiBuffer::ClearRange();
    SpeakCell(b.m_nCell, 0);
    PostPinRefresh();
    guard.Release();
    Log("CTavView::OnEditMakeToc() All");
}

// ---- registration of a range ------------------------------------------------

void CTavView::OnWordAddRange() {
    // Runs on a range that is already confirmed. The target is the dictionary page and slot held
    // in m_nRegPage and m_nRegSlot, which must be set beforehand.
    CTenjiBuffer* b = Buffer();
    if (!b) return;
    Log("CTavView::OnWordAddRange() Start");
    if (!DictionaryReady()) {
        theApp.PlayBeep(beep::kError, beep::kWaitEnd);
        Log("CTavView::OnWordAddRange() Dic None");
        return;
    }
    std::string word;
    const Collected result = CollectRange(RangeState().range, false, kWordLimit, &word);
    // The word is stored whatever the result was: from a range of 70 cells on one line the first
    // 64 are registered, and the warning follows. If storing fails, only the error is shown.
    if (!theApp.m_WordDic.SetWord(b->m_nRegPage, b->m_nRegSlot, word)) {
        Box("警告：辞書登録に失敗しました。", "単語登録エラー", MB_OK | MB_ICONSTOP, "ｼﾞｼｮ ﾄｰﾛｸﾆ ｼｯﾊﾟｲｼﾏｼﾀ",
            "ｴﾗｰ  ｼﾞｼｮ ﾄｰﾛｸﾆ ｼｯﾊﾟｲｼﾏｼﾀ");
        Log("CTavView::OnWordAddRange() SetWord err");
        return;
    }
    if (result == Collected::kFull) TooLarge();
    if (result == Collected::kMark)
        Box("警告：改行・改頁区切りまで登録しました。", "範囲指定", MB_OK | MB_ICONEXCLAMATION,
            "ｹｲｺｸ  ｶｲｷﾞｮｰ ｶｲﾍﾟｰｼﾞ ｸｷﾞﾘﾏﾃﾞ ﾄｰﾛｸｼﾏｼﾀ", "ｹｲｺｸ  ｶｲｷﾞｮｰ ｶｲﾍﾟｰｼﾞ ｸｷﾞﾘﾏﾃﾞ ﾄｰﾛｸｼﾏｼﾀ");
    Log("CTavView::OnWordAddRange() End");
}

void CTavView::OnStrAddRange() {
    CTenjiBuffer* b = Buffer();
    if (!b) return;
    Log("CTavView::OnStrAddRange() Start");
    if (!DictionaryReady()) {
        theApp.PlayBeep(beep::kError, beep::kWaitEnd);
        Log("CTavView::OnStrAddRange() Dic None");
        return;
    }
    std::string text;
    // With the sentence flag set, end marks are collected like other cells and kMark is never
    // returned, so only kFull needs a warning below.
    const Collected result = CollectRange(RangeState().range, true, kSentenceLimit, &text);
    if (!theApp.m_WordDic.SetSentence(b->m_nRegPage, b->m_nRegSlot, text)) {
        Box("警告：辞書登録に失敗しました。", "短文登録エラー", MB_OK | MB_ICONSTOP, "ｼﾞｼｮ ﾄｰﾛｸﾆ ｼｯﾊﾟｲｼﾏｼﾀ",
            "ｴﾗｰ  ｼﾞｼｮ ﾄｰﾛｸﾆ ｼｯﾊﾟｲｼﾏｼﾀ");
        Log("CTavView::OnStrAddRange() SetStr err");
        return;
    }
    if (result == Collected::kFull) TooLarge();
    Log("CTavView::OnStrAddRange() End");
}
