// The read-out commands (where the cursor is, the input mode, the file name,
// the line's attributes, the page count), one line and one character read on
// request, and the two continuous readings: speech, word group by word
// group, and the braille display, line by line.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/doc/buffer_lines.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/range_state.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/speech/speech_engine.h"
#include "editor/view/tav_view.h"
#include "platform/win/clock.h"

namespace {

// Turns the cursor's surroundings into speech and braille display text, once on request or
// continuously by timer. The one-shot commands build a text from the cursor line and the
// application's settings, and most send it through SayAndShow. The two continuous readings each
// keep a timer id, where zero means not running, and a step flag that makes a nested tick return
// at once. The speech tick gathers cells from the cursor on, speaks one group and moves the cursor
// past it, so the cursor itself is the reading position. Both readings stop when the main window
// is no longer the active one or the text runs out.
void Trace(const char* text) { theApp.WriteLog(text); }

CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(theApp.m_pMainWnd); }

constexpr UINT kAutoReadMs = 100;
// The arrays of this size get one byte more, so that a full buffer still ends in zero.
constexpr std::size_t kAutoReadBuffer = 240;
// Bounds the lines that one tick may join to the cursor line.
constexpr int kAutoReadMoreLines = 4;

// Spoken as must be heard and shown with its title on the display.
void SayAndShow(const std::string& text, const char* title) {
    theApp.m_Speech.Speak(text.c_str(), 1);
    theApp.m_Pin.ShowText(std::string(title) + text, 0, 0, 0);
}

// Only the first cell counts: a line that begins with a blank is not empty, even if nothing else
// follows.
bool EmptyLine(const TenjiLine& line) {
    const BYTE c = line.text[0];
    return c == 0 || c == kLineEnd || c == kPageEnd;
}

// A null node counts as last too, so callers may go on to node->next when this is false.
bool IsLastLine(LineNode* node) { return !node || !node->next || !node->next->IsData(); }

}  // namespace

// ---- read-out commands ------------------------------------------------------

void CTavView::OnReadCur() {
    Trace("CTavView::OnReadCur() Start");
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    char text[64];
    // The cell is counted from 1 and includes the indent, which m_nCell leaves out: indent 2 with
    // m_nCell 0 is read as cell 3.
    std::snprintf(text, sizeof text, "%uﾍﾟｰｼﾞ  %uｷﾞｮｰ  %dﾏｽ", static_cast<unsigned>(buf->m_nPage),
                  static_cast<unsigned>(buf->m_nLine), LineIndent(buf->m_Line) + buf->m_nCell + 1);
    SayAndShow(text, "ｶｰｿﾙ ｲﾁ  ");
    Trace("CTavView::OnReadCur() End");
}

void CTavView::OnReadEditMode() {
    Trace("CTavView::OnReadEditMode() Start");
    static const char* const kFamilies[] = {"ﾊﾟｰｷﾝｽ  ", "ﾗｲﾄﾌﾞﾚｲﾗｰ  ", "ﾌﾙｷｰ  "};
    static const char* const kHands[] = {"ﾘｮｰﾃ  ", "ﾐｷﾞﾃ  ", "ﾋﾀﾞﾘﾃ  "};
    // Held to 0 to 7, so that an odd setting cannot lead the lookups below outside their tables.
    const int method = std::clamp(theApp.m_nInputMode, 0, 7);
    std::string text = kFamilies[FamilyOfMethod(method)];
    // The direct and romaji methods are named in place of the hand, so the text holds one of the
    // three.
    if (IsFullDirectMethod(method))
        text += "ﾁｮｸｾﾂ  ";
    else if (IsRomajiMethod(method))
        text += "ﾛｰﾏｼﾞ  ";
    else
        text += kHands[HandOfMethod(method)];
    text += theApp.m_bInsertMode ? "ｿｰﾆｭｰ" : "ｳﾜｶﾞｷ";
    SayAndShow(text, "ﾆｭｰﾘｮｸ ﾓｰﾄﾞ  ");
    Trace("CTavView::OnReadEditMode() End");
}

void CTavView::OnReadFileName() {
    Trace("CTavView::OnReadFileName() Start");
    CTavDoc* doc = GetDocument();
    std::string path = doc ? doc->GetPathName() : std::string();
    if (path.empty()) path = "ﾐｾｯﾃｲ";
    SayAndShow(path, "ﾌｧｲﾙﾒｲ    ");
    Trace("CTavView::OnReadFileName() End");
}

void CTavView::OnReadLineAttr() {
    Trace("CTavView::OnReadLineAttr() Start");
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    // The result is used as the line's alignment: 1 and 2 have a word, while 0, 3 and 4 pass the
    // test but add nothing.
    const int align = buf->SetLineFormat(-1);
    if (align < 0 || align > 4) {
        Trace("CTavView::OnReadLineAttr() err");
        return;
    }
    std::string text = align == 1 ? "ﾐｷﾞﾖｾ" : align == 2 ? "ﾅｶﾖｾ" : "";
    const TenjiLine& line = buf->m_Line;
    // Remembers that a mark or heading word was added, so that one closing word for "line" follows
    // them both.
    bool marked = false;
    if (line.attr & kMarkBit) {
        text += "  ﾏｰｸ";
        marked = true;
    }
    if (line.flags & kHeadingBit) {
        text += "  ﾐﾀﾞｼ";
        marked = true;
    }
    // The page-number word already ends in the word for "line", so the closing word is left out
    // here even when marked is set.
    if ((line.flags & 0xF0) == kKindPageNumber && !(line.flags & kFoldMarker))
        text += "  ﾍﾟｰｼﾞｷﾞｮｰ";
    else if (marked)
        text += "ｷﾞｮｰ";
    if (const int indent = LineIndent(line)) {
        char part[32];
        std::snprintf(part, sizeof part, "  ｲﾝﾃﾞﾝﾄ  %dﾏｽ", indent);
        text += part;
    }
    SayAndShow(text, "ｷﾞｮｰ ｿﾞｸｾｲ    ");
    Trace("CTavView::OnReadLineAttr() End");
}

void CTavView::OnReadAllPage() {
    Trace("CTavView::OnReadAllPage() Start");
    if (!Buffer()) return;
    // The page count walks the line list, so it runs under the edit guard. The guard must be given
    // back before any later return, or later commands that take it would be refused.
    if (!TakeEditGuard()) {
        Refuse();
        Trace("CTavView::OnReadAllPage() Busy");
        return;
    }
    const int pages = TotalPages();
    ReleaseEditGuard();
    char text[32];
    std::snprintf(text, sizeof text, "ｿｰﾍﾟｰｼﾞ  %u", static_cast<unsigned>(pages));
    SayAndShow(text, "");
    Trace("CTavView::OnReadAllPage() End");
}

void CTavView::OnReadLine() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    // The line from its first cell, whether or not line reading is on.
    const int saved = theApp.m_bVoiceLineRead;
    // Line reading is switched on just for this call; the user's own setting goes back right after
    // it.
    theApp.m_bVoiceLineRead = 1;
    SpeakLineFrom(0);
    theApp.m_bVoiceLineRead = saved;
}

void CTavView::OnReadChar() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    // Without any loaded readings there is nothing to say for a cell, so the key answers with the
    // error beep.
    if (theApp.m_nYomiCount == 0) {
        theApp.PlayBeep(beep::kError, beep::kWaitEnd);
        return;
    }
    // The cell byte itself is the index into the readings; one with an empty reading stays silent.
    const BYTE c = buf->m_Line.text[std::clamp(buf->m_nCell, 0, static_cast<int>(kMaxLineCells))];
    const std::string& reading = theApp.m_strYomi[c];
    if (!reading.empty()) theApp.m_Speech.Speak(reading.c_str(), 1);
}

void CTavView::OnUpdateReadCommands(CCmdUI* ui) {
    if (ui->m_nID == kIdReadAutoRead) {
        // Continuous speech can be started with the voice off, since OnReadAutoRead turns it on;
        // only an active range blocks it.
        ui->Enable(RangeState().active == 0);
        return;
    }
    // The other commands need both a speech engine and a voice mode other than off.
    bool on = theApp.m_Speech.GetType() != 0 && (theApp.GetVoiceInfo() & kLevelVoiceMask) != 0;
    if (ui->m_nID == kIdReadChar) on = on && theApp.m_nYomiCount > 0;
    ui->Enable(on);
}

void CTavView::OnUpdateReadPinAutoRead(CCmdUI* ui) {
    ui->Enable(RangeState().active == 0 && (theApp.m_Pin.ConnectedModel() != 0 || theApp.m_Speech.GetType() != 0));
}

// ---- continuous reading --------------------------------------------------------

void CTavView::OnReadAutoRead() {
    Trace("CTavView::OnReadAutoRead() Start");
    CTenjiBuffer* buf = Buffer();
    // A second start is ignored. It would otherwise save the voice mode that the first start had
    // switched on, and the user's "off" would be lost.
    if (!buf || m_nAutoReadTimer) return;
    bool startsParagraph = false;
    LineNode* node = buf->m_Lines.GetCursor();
    // At the first cell after a line with an end mark the cursor already stands at a paragraph's
    // start and need not go back.
    if (buf->m_nCell == 0 && node->prev && node->prev->IsData())
        startsParagraph = (::ScanLineEnd(RecordOf(node->prev)) & 0xF00) != 0;
    const BYTE at = buf->m_Line.text[buf->m_nCell];
    // A page-number line is not read; the reading begins at the start of the line after it.
    if (IsPageNumberLine(buf->m_Line.flags)) {
        OnCurNext();
        OnCurHome();
    } else if (!startsParagraph && at != kLineEnd && at != kPageEnd) {
        // From the start of the phrase the cursor is in.
        if (!CurBeforeSep(1) && buf->m_Line.text[buf->m_nCell] != 0) OnCurHome();
    }
    PostPinRefresh();
    // Kept for StopAutoRead, which turns the voice off again only if it was off here.
    m_nSavedVoiceMode = static_cast<BYTE>(theApp.GetVoiceInfo() & kLevelVoiceMask);
    if (m_nSavedVoiceMode == 0) theApp.SetVoiceInfo(static_cast<BYTE>((theApp.GetVoiceInfo() & ~kLevelVoiceMask) | kLevelVoiceOn));
    m_nAutoReadTimer = ::SetTimer(m_hWnd, kViewTimerAutoRead, kAutoReadMs);
    Trace("CTavView::OnReadAutoRead() End");
}

void CTavView::OnReadPinAutoRead() {
    Trace("CTavView::OnReadPinAutoRead() Start");
    if (!Buffer() || m_nPinReadTimer) return;
    OnCurHome();
    theApp.m_Speech.Speak("ｶｲｼ", 1);
    PostPinRefresh();
    // The setting 0 to 3 gives 2 to 5 seconds: 1 becomes 1 * 1000 + 2000 = 3000 ms. These are the
    // seconds that OnPinWaitChange announces.
    const UINT period = static_cast<UINT>(std::clamp(theApp.m_nPinDisplayWait, 0, 3)) * 1000 + 2000;
    m_nPinReadTimer = ::SetTimer(m_hWnd, kViewTimerPinRead, period);
    Trace("CTavView::OnReadPinAutoRead() End");
}

void CTavView::StopAutoRead() {
    if (!m_nAutoReadTimer) return;
    // A mode other than off was never changed by the start, so there is nothing to undo for it.
    if (m_nSavedVoiceMode == 0) theApp.SetVoiceInfo(static_cast<BYTE>(theApp.GetVoiceInfo() & ~kLevelVoiceMask));
    // Raised around the kill so that a tick already dispatched does nothing.
    m_bAutoReadStep = 1;
    ::KillTimer(m_hWnd, m_nAutoReadTimer);
    // Zero marks the reading as stopped and lets OnReadAutoRead start it anew.
    m_nAutoReadTimer = 0;
    m_bAutoReadStep = 0;
    CMainFrame* frame = MainFrame();
    if (frame && frame->m_bAppOpen)
        if (CTenjiBuffer* buf = Buffer()) SpeakCell(buf->m_nCell, 0);
}

void CTavView::StopAutoPinRead() {
    if (!m_nPinReadTimer) return;
    m_bPinReadStep = 1;
    ::KillTimer(m_hWnd, m_nPinReadTimer);
    m_nPinReadTimer = 0;
    m_bPinReadStep = 0;
    CMainFrame* frame = MainFrame();
    if (frame && frame->m_bAppOpen) theApp.m_Speech.Speak("ｽﾄｯﾌﾟ", 1);
}

void CTavView::AutoReadTick() {
    CTenjiBuffer* buf = Buffer();
    // A tick that arrives while another is at work, or while the timer is being killed, must not
    // move the cursor.
    if (m_bAutoReadStep || !buf) return;
    CMainFrame* frame = MainFrame();
    // A dialog of the program's own also takes the activation and so ends the reading.
    if (!frame || ::GetActiveWindow() != frame->m_hWnd) {
        StopAutoRead();
        return;
    }
    CSpeechManager& speech = theApp.m_Speech;
    // This sets the pace: while speech goes on the tick does nothing, and a later tick looks
    // again.
    if (speech.IsBatch() || speech.IsSpeaking()) return;
    m_bAutoReadStep = 1;
    BYTE text[kAutoReadBuffer + 1] = {};
    std::size_t length = 0;
    // Copies cells up to the line's zero byte or the full buffer, and returns the offset where the
    // part begins.
    auto append = [&](const TenjiLine& line, int from) {
        std::size_t start = length;
        for (int i = from; i < static_cast<int>(kLineTextSize) && line.text[i] && length < kAutoReadBuffer; ++i)
            text[length++] = line.text[i];
        return start;
    };
    const TenjiLine& cursorLine = buf->m_Line;
    const int cell = buf->m_nCell;
    // Blanks at the cursor before more text are stepped over with the group.
    int skip = 0;
    if (cell != 0) {
        int i = cell;
        while (i < static_cast<int>(kLineTextSize) && cursorLine.text[i] == kBlankCell) ++i;
        // With blanks at cells 5 and 6 and text at 7, a cursor at 5 gives skip 2. Blanks that run
        // to the end of the line give 0.
        if (i < static_cast<int>(kLineTextSize) && cursorLine.text[i] && i > cell) skip = i - cell;
    }
    append(cursorLine, cell);
    // A word group may go on over the next lines.
    LineNode* node = buf->m_Lines.GetCursor();
    std::size_t lastPart = 0;
    bool appended = false;
    const bool detailed = (theApp.GetVoiceInfo() & kLevelDetailed) != 0;
    for (int more = 0; more < kAutoReadMoreLines && !IsLastLine(node); ++more) {
        // A word that ends before the gathered length is complete. One that reaches it may go on,
        // so another line is added and the test is made again.
        if (static_cast<std::size_t>(CTenjiBuffer::NextReadWord(text, detailed)) < length) break;
        node = node->next;
        // A page-number line inside a word group is passed over; when it is the last line, nothing
        // more is joined.
        if (IsPageNumberLine(node->flags)) {
            if (IsLastLine(node)) break;
            node = node->next;
        }
        const TenjiLine& next = RecordOf(node);
        lastPart = append(next, 0);
        appended = true;
        if ((::ScanLineEnd(next) & 0xF00) == 0) ++skip;
    }
    // A last part that begins with a blank does not continue the word, so the text is cut off
    // before it.
    if (appended && lastPart < length && text[lastPart] == kBlankCell) {
        text[lastPart] = 0;
        length = lastPart;
    }
    PostPinRefresh();
    int advance = 0;
    // A page end at the cursor is announced by itself and takes one step.
    if (text[0] == kPageEnd) {
        speech.Speak("ｶｲﾍﾟｰｼﾞ", 1);
        advance = 1;
    } else {
        int p = CTenjiBuffer::NextReadWord(text, detailed);
        while (p < static_cast<int>(length) && text[p] == kBlankCell) ++p;
        BYTE group[kAutoReadBuffer + 1] = {};
        std::memcpy(group, text, static_cast<std::size_t>(p));
        if (p > 0) speech.SpeakLine(group, 1);
        // With three cells, a comma and one blank, p goes from 5 to 4. The blank was handed to the
        // speech with the group, and the cursor passes it in the loop further down.
        if (p > 1 && text[p - 1] == kBlankCell && (text[p - 2] == kCommaCell || text[p - 2] == kFullStopCell)) --p;
        // The line-end cell is spoken with the group but not counted as a step.
        if (p > 0 && text[p - 1] == kLineEnd) --p;
        advance = p;
    }
    advance += skip;
    // A group that holds only a line-end cell leaves 0 steps. One is forced while lines remain, as
    // 0 means the end of the reading.
    if (advance == 0 && !IsLastLine(buf->m_Lines.GetCursor())) advance = 1;
    // A refused step means the text is at its end; advance 0 then stops the reading below.
    for (int i = 0; i < advance; ++i)
        if (!OnCurRight()) {
            advance = 0;
            break;
        }
    if (advance)
        while (buf->m_Line.text[buf->m_nCell] == kBlankCell)
            if (!OnCurRight()) break;
    // Lowered before the stop, which raises and lowers the same flag itself.
    m_bAutoReadStep = 0;
    if (advance == 0) StopAutoRead();
}

void CTavView::PinReadTick() {
    CTenjiBuffer* buf = Buffer();
    if (m_bPinReadStep || !buf) return;
    CMainFrame* frame = MainFrame();
    if (!frame || ::GetActiveWindow() != frame->m_hWnd) {
        StopAutoPinRead();
        return;
    }
    m_bPinReadStep = 1;
    CSpeechManager& speech = theApp.m_Speech;
    // With line reading off, the cell at the cursor is spoken as well.
    auto readLine = [&] {
        SpeakLineFrom(buf->m_nCell);
        if (!theApp.m_bVoiceLineRead) SpeakCell(buf->m_nCell, 0);
    };
    // The move comes before the reading, so a tick reads the line after the one where the cursor
    // stood.
    OnCurNext();
    speech.WaitDone(0);
    readLine();
    PostPinRefresh();
    // An empty line does not use up a whole period: the tick goes straight on to the next. Only
    // one is passed this way, so a second empty line in a row keeps its own period.
    if (EmptyLine(buf->m_Line) && !IsLastLine(buf->m_Lines.GetCursor())) {
        OnCurNext();
        speech.Stop();
        readLine();
    }
    m_bPinReadStep = 0;
    // Checked after the line was read, so the last line is still spoken before the timer ends.
    if (IsLastLine(buf->m_Lines.GetCursor())) StopAutoPinRead();
}
