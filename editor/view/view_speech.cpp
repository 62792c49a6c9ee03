// What the view says and shows: the speech and display mode commands, the
// cell and line speech every command ends with, the deferred braille display
// refresh and the bytes the display sends while the view owns it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/key_tables.h"
#include "editor/doc/range_state.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/speech/speech_engine.h"
#include "editor/view/tav_view.h"
#include "platform/win/clock.h"

namespace {

void Trace(const char* text) { theApp.WriteLog(text); }

// Runs `play` with speech batching switched off around it, so that a notice
// sound is not held back behind a batch.
template <typename F>
void OutsideBatch(int batch, F play) {
    // Batching is restored only if the caller found it on, so a sound played outside a batch does
    // not start one.
    if (batch) theApp.m_Speech.SetBatch(0);
    play();
    if (batch) theApp.m_Speech.SetBatch(1);
}

}  // namespace

// ---- mode commands ---------------------------------------------------------

void CTavView::VoiceCommand(BYTE voice) {
    // Replaces the whole voice byte, so callers build the new value from the current one and
    // change only their own bits.
    theApp.SetVoiceInfo(voice);
    Notice(3);
}

void CTavView::OnVoiceOn() {
    Trace("CTavView::OnVoiceOn() Start");
    // The voice bits are cleared before the new state goes in. Without that, switching from guide
    // to on would combine the two values.
    VoiceCommand(static_cast<BYTE>((theApp.GetVoiceInfo() & ~kLevelVoiceMask) | kLevelVoiceOn));
    Trace("CTavView::OnVoiceOn() End");
}

void CTavView::OnVoiceGuide() {
    Trace("CTavView::OnVoiceGuide() Start");
    VoiceCommand(static_cast<BYTE>((theApp.GetVoiceInfo() & ~kLevelVoiceMask) | kLevelGuide));
    Trace("CTavView::OnVoiceGuide() End");
}

void CTavView::OnVoiceOff() {
    Trace("CTavView::OnVoiceOff() Start");
    // Off is the state with all voice bits clear, so nothing needs to be added after the mask.
    VoiceCommand(static_cast<BYTE>(theApp.GetVoiceInfo() & ~kLevelVoiceMask));
    Trace("CTavView::OnVoiceOff() End");
}

void CTavView::OnVoiceNomalRead() {
    Trace("CTavView::OnVoiceNomalRead() Start");
    VoiceCommand(static_cast<BYTE>(theApp.GetVoiceInfo() & ~kLevelOneCell));
    Trace("CTavView::OnVoiceNomalRead() End");
}

void CTavView::OnVoiceSingleRead() {
    Trace("CTavView::OnVoiceSingleRead() Start");
    VoiceCommand(static_cast<BYTE>(theApp.GetVoiceInfo() | kLevelOneCell));
    Trace("CTavView::OnVoiceSingleRead() End");
}

void CTavView::OnVoiceLineReadOn() {
    Trace("CTavView::OnVoiceLineReadOn() Start");
    theApp.m_bVoiceLineRead = 1;
    Notice(3);
    Trace("CTavView::OnVoiceLineReadOn() End");
}

void CTavView::OnVoiceLineReadOff() {
    Trace("CTavView::OnVoiceLineReadOff() Start");
    theApp.m_bVoiceLineRead = 0;
    Notice(3);
    Trace("CTavView::OnVoiceLineReadOff() End");
}

void CTavView::OnVoiceAutoReadNameraka() {
    Trace("CTavView::OnVoiceAutoReadNameraka() Start");
    VoiceCommand(static_cast<BYTE>(theApp.GetVoiceInfo() & ~kLevelDetailed));
    Trace("CTavView::OnVoiceAutoReadNameraka() End");
}

void CTavView::OnVoiceAutoReadSyousai() {
    Trace("CTavView::OnVoiceAutoReadSyousai() Start");
    VoiceCommand(static_cast<BYTE>(theApp.GetVoiceInfo() | kLevelDetailed));
    Trace("CTavView::OnVoiceAutoReadSyousai() End");
}

void CTavView::OnPinOn() {
    Trace("CTavView::OnPinOn() Start");
    // Sets the output bit only; the cursor style in bits 4 and 5 stays.
    theApp.SetPinInfo(static_cast<BYTE>(theApp.GetPinInfo() | 0x40));
    Notice(3);
    Trace("CTavView::OnPinOn() End");
}

void CTavView::OnPinOff() {
    Trace("CTavView::OnPinOff() Start");
    // The display is blanked while its output is still on: afterwards the
    // link would drop the blank line.
    if ((theApp.GetPinInfo() & 0x40) && theApp.m_Pin.ConnectedModel() != 0) theApp.m_Pin.Clear();
    // 0xBF is every bit except 0x40, so 0x60 becomes 0x20: the output goes off and cursor style 2
    // is kept for the next time it is on.
    theApp.SetPinInfo(static_cast<BYTE>(theApp.GetPinInfo() & 0xBF));
    Notice(3);
    Trace("CTavView::OnPinOff() End");
}

void CTavView::OnPinCurUnder() {
    Trace("CTavView::OnPinCurUnder() Start");
    theApp.SetPinCursorStyle(1);
    Notice(3);
    Trace("CTavView::OnPinCurUnder() End");
}

void CTavView::OnPinCurAllmark() {
    Trace("CTavView::OnPinCurAllmark() Start");
    theApp.SetPinCursorStyle(2);
    Notice(3);
    Trace("CTavView::OnPinCurAllmark() End");
}

void CTavView::OnPinCurOff() {
    Trace("CTavView::OnPinCurOff() Start");
    theApp.SetPinCursorStyle(0);
    Notice(3);
    Trace("CTavView::OnPinCurOff() End");
}

void CTavView::OnPinAutoReadWait(UINT id) {
    Trace("CTavView::OnPinAutoReadWait() Start");
    // One handler serves the run of wait commands, and the distance from the first id is the
    // stored value. The id one above the base stores 1, which the menu lists as three seconds.
    theApp.m_nPinDisplayWait = static_cast<int>(id - kIdPinAutoReadWait2);
    Notice(3);
    Trace("CTavView::OnPinAutoReadWait() End");
}

void CTavView::OnUpdateVoiceMode(CCmdUI* ui) {
    // Indexed by the distance from kIdVoiceOn, so the three ids must follow each other in the
    // order on, guide, off. An id outside that run would read past the table.
    static constexpr BYTE kModes[] = {kLevelVoiceOn, kLevelGuide, kLevelVoiceOff};
    ui->SetCheck((theApp.GetVoiceInfo() & kLevelVoiceMask) == kModes[ui->m_nID - kIdVoiceOn]);
}

void CTavView::OnUpdateVoiceRead(CCmdUI* ui) {
    const bool single = (theApp.GetVoiceInfo() & kLevelOneCell) != 0;
    // One handler serves both ids of the pair: the single-cell command is checked when the bit is
    // set, the other when it is clear. The handlers for line reading, continuous reading and the
    // display switch work the same way.
    ui->SetCheck(ui->m_nID == kIdVoiceSingleRead ? single : !single);
}

void CTavView::OnUpdateVoiceLineRead(CCmdUI* ui) {
    const bool on = theApp.m_bVoiceLineRead != 0;
    ui->SetCheck(ui->m_nID == kIdVoiceLineReadOn ? on : !on);
}

void CTavView::OnUpdateVoiceAutoRead(CCmdUI* ui) {
    const bool detailed = (theApp.GetVoiceInfo() & kLevelDetailed) != 0;
    ui->SetCheck(ui->m_nID == kIdVoiceAutoReadSyousai ? detailed : !detailed);
}

void CTavView::OnUpdatePinSw(CCmdUI* ui) {
    const bool on = (theApp.GetPinInfo() & 0x40) != 0;
    ui->SetCheck(ui->m_nID == kIdPinOn ? on : !on);
}

void CTavView::OnUpdatePinCur(CCmdUI* ui) {
    // The table depends on the id order underline, full mark, off, counted from kIdPinCurUnder.
    static constexpr int kStyles[] = {1, 2, 0};
    ui->SetCheck(((theApp.GetPinInfo() >> 4) & 3) == kStyles[ui->m_nID - kIdPinCurUnder]);
}

void CTavView::OnUpdatePinAutoReadWait(CCmdUI* ui) {
    ui->SetCheck(theApp.m_nPinDisplayWait == static_cast<int>(ui->m_nID - kIdPinAutoReadWait2));
}

// ---- primitives ------------------------------------------------------------

BOOL CTavView::IsNomalV() {
    Trace("CTavView::IsNomalV()");
    const int family = tenji_mode::FamilyOf(theApp.m_Tenji.m_Mode);
    // True only when three things hold together: a braille input family, input character mode 0
    // and one-cell reading switched off. SpeakCell asks this before it uses the detailed reading.
    return family < kFamilyFullKeyboard && theApp.m_nInputCharMode == 0 && (theApp.GetVoiceInfo() & kLevelOneCell) == 0;
}

void CTavView::SpeakCell(int column, int flags) {
    CTenjiBuffer* buf = Buffer();
    // Columns outside the line text are ignored, so the array access below stays in range.
    if (!buf || column < 0 || column >= static_cast<int>(kLineTextSize)) return;
    CSpeechManager& speech = theApp.m_Speech;
    const int batch = speech.IsBatch();
    const int cells = buf->CellsPerLine();
    // Sounds when the cursor reaches the fifth cell from the end: column 27 on a line of 32 cells.
    if (m_bLineEndBell && column == cells - 5) OutsideBatch(batch, [] { theApp.PlayBeep(beep::kLineEnd, beep::kWaitEnd); });
    // The bell is suppressed for one call only: whoever clears the flag silences the next cell,
    // and it is set again here.
    m_bLineEndBell = 1;
    const BYTE c = buf->m_Line.text[column];
    if (c != 0) {
        // The detailed reading needs both the caller's flag and the normal reading mode. Otherwise
        // page and line ends are spoken by name and other cells as plain characters.
        if ((flags & 1) && IsNomalV()) {
            int empty = 0;
            speech.SpeakCharDetail(c, &empty);
            // The speech engine reports through this variable that the cell had no reading, and a
            // sound takes its place.
            if (empty == 1) OutsideBatch(batch, [] { theApp.PlayBeep(beep::kNoReading, beep::kAtOnce); });
        } else if (c == kPageEnd) {
            speech.Speak("ｶｲﾍﾟｰｼﾞ", 1);
            return;
        } else if (c == kLineEnd) {
            speech.Speak("ｼﾀﾔｼﾞﾙｼ", 1);
            return;
        } else {
            speech.SpeakChar(c);
        }
        // A blank gets a sound in addition to its speech. The page and line end marks have already
        // returned above when they were spoken by name.
        if (c == kBlankCell) OutsideBatch(batch, [] { theApp.PlayBeep(beep::kNotice, beep::kAtOnce); });
        return;
    }
    const bool drawing = buf->IsDrawingRuledLine();
    // The indent takes up cells that the text array does not hold: 32 cells with an indent of 2
    // leave column 29 as the last.
    const int lastCell = cells - LineIndent(buf->m_Line) - 1;
    if (drawing) OutsideBatch(batch, [] { theApp.PlayBeep(beep::kNotice, beep::kAtOnce); });
    LineNode* cursor = buf->m_Lines.GetCursor();
    // The cursor is on the last line when the node after it exists but carries no data. With no
    // cursor or no next node this is false.
    const bool lastLine = cursor && cursor->next && !cursor->next->IsData();
    if (lastLine) {
        // While a ruled line is drawn, an empty cell to the left means the cursor is beyond the
        // text. The final line is then announced only at its last cell.
        if (drawing && column != 0 && buf->m_Line.text[column - 1] == 0) {
            if (column == lastCell) speech.Speak("ﾏﾂ", 1);
            return;
        }
        speech.Speak("ｴﾝﾄﾞ", 1);
        return;
    }
    // While drawing, the empty cells before the last one give just the notice sound from above,
    // with no words.
    if (drawing && column < lastCell) return;
    speech.Speak("ﾏﾂ", 1);
}

void CTavView::SpeakLineFrom(int column) {
    CTenjiBuffer* buf = Buffer();
    // Does nothing while line reading is off, so OnVoiceCharPut can call it without asking first.
    if (!theApp.m_bVoiceLineRead || !buf || column < 0 || column >= static_cast<int>(kLineTextSize)) return;
    // The extra byte keeps the copy terminated by zero even when the text fills the whole line.
    BYTE copy[kLineTextSize + 1] = {};
    int n = 0;
    for (int i = column; i < static_cast<int>(kLineTextSize) && buf->m_Line.text[i]; ++i) copy[n++] = buf->m_Line.text[i];
    if (n == 0) return;
    CSpeechManager& speech = theApp.m_Speech;
    if ((theApp.GetVoiceInfo() & kLevelDetailed) == 0) {
        speech.SpeakLine(copy, 1);
        return;
    }
    int from = 0;
    while (from < n) {
        // Waits for the piece before, so that the pieces are spoken one after another and the
        // pause between them can be heard.
        speech.WaitDone(0);
        int end = from + CTenjiBuffer::NextReadWord(copy + from, true);
        // Guarantees progress: if no word length comes back, one cell is taken, as otherwise the
        // loop would never end. The next test keeps the piece inside the copied text.
        if (end <= from) end = from + 1;
        if (end > n) end = n;
        // Room for 64 cells and the closing zero.
        BYTE piece[65] = {};
        std::memcpy(piece, copy + from, static_cast<std::size_t>(std::min(end - from, 64)));
        speech.SpeakLine(piece, 1);
        // A blank after a word becomes a pause of 5 ms per cell just spoken, 40 ms after a word of
        // 8, and is skipped so that the next piece starts on text.
        if (end < n && copy[end] == kBlankCell) {
            ::Sleep(static_cast<DWORD>(5 * (end - from)));
            ++end;
        }
        from = end;
    }
}

// Posted, so the refresh runs only after the message now being handled is finished.
BOOL CTavView::PostPinRefresh() { return ::PostMessage(m_hWnd, WM_TENKEY_MENU, kNoticeRefresh, 3); }

void CTavView::RedrawCursorLine() {
    // The band covers the full client width but only the caret's height, so the rest of the window
    // is not redrawn.
    const RECT band{0, m_ptCaretPos.y, m_rctClient.right - m_rctClient.left, m_ptCaretPos.y + m_ptCaretSize.y};
    ::InvalidateRect(m_hWnd, &band, FALSE);
    ::UpdateWindow(m_hWnd);
}

void CTavView::OnCommunication(int byte) {
    CTenjiBuffer* buf = Buffer();
    // Bytes from the display are dropped while there is no buffer, in preview and during a long
    // job.
    if (!buf || m_bPreview || theApp.m_bLongJob) return;
    const int indent = LineIndent(buf->m_Line);
    // The cursor position is given with the indent included, matching the line as ShowLineOnPin
    // lays it out.
    theApp.m_Pin.OnReceive(static_cast<BYTE>(byte), buf->m_nCell + indent, indent);
}

void CTavView::ShowLineOnPin() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    const TenjiLine& line = buf->m_Line;
    const int indent = LineIndent(line);
    // The indent is not part of the line text, so it is put in front as blank cells. Without it
    // the cursor position below would point to the wrong cell.
    std::string text(static_cast<std::size_t>(indent), static_cast<char>(kBlankCell));
    int n = 0;
    while (n < static_cast<int>(kLineTextSize) && line.text[n]) text += static_cast<char>(line.text[n++]);
    if (buf->IsDrawingRuledLine())
        while (static_cast<int>(text.size()) < buf->CellsPerLine()) text += static_cast<char>(kBlankCell);
    // A line that goes on to the next (no line end, no page break) ends in
    // the continuation cell.
    if (!text.empty() && text.back() != static_cast<char>(kLineEnd) && text.back() != static_cast<char>(kPageEnd))
        text += '\x01';
    // The status tail goes into a line of cells: it is written in braille
    // (number signs and digits), not as the characters of its text.
    char tail[32];
    std::snprintf(tail, sizeof tail, "%d-%d", buf->m_nLine, buf->m_nCell + indent + 1);
    std::string tailCells;
    theApp.m_BrStr.KanaToBraille(tail, tailCells, 1, 0);
    // The display counts its cells from 1.
    const int at = buf->m_nCell + indent + 1;
    theApp.m_Pin.ShowTextWithTail(text, tailCells, at, at, 0);
}

LRESULT CTavView::OnVoiceCharPut(WPARAM wParam, LPARAM) {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return 0;
    // The posted value picks what is read: 0 the line or the cell at the cursor, 1 the word; other
    // values are ignored.
    if (wParam == 0) {
        SpeakLineFrom(buf->m_nCell);
        // The cell is read only when line reading is off, the very case in which the call above
        // stays silent.
        if (!theApp.m_bVoiceLineRead) SpeakCell(buf->m_nCell, 0);
        return 0;
    }
    if (wParam != 1) return 0;
    // The word from the cursor up to the next blank or end mark.
    BYTE word[kLineTextSize + 1] = {};
    int n = 0;
    for (int i = buf->m_nCell; i < static_cast<int>(kLineTextSize); ++i) {
        const BYTE c = buf->m_Line.text[i];
        if (c == 0 || c == kBlankCell || c == kLineEnd || c == kPageEnd) break;
        word[n++] = c;
    }
    // Leaves before batching is switched on, so a cursor on a blank or an end mark leaves the
    // speech engine as it was.
    if (n == 0) return 0;
    // Double-byte lead bytes and cells alone, runs of other bytes expanded.
    theApp.m_Speech.SetBatch(1);
    // Each round consumes at least one byte, a lead byte alone or a run of others. Two plain
    // bytes, a lead byte and a plain byte give a run of 2, a single character and a run of 1.
    for (int i = 0; i < n;) {
        if (CTavApp::IsLeadByte(word[i])) {
            theApp.m_Speech.SpeakChar(word[i++]);
            continue;
        }
        int j = i;
        while (j < n && !CTavApp::IsLeadByte(word[j])) ++j;
        theApp.m_Speech.SpeakExpanded(reinterpret_cast<const char*>(word + i), static_cast<std::size_t>(j - i), 1);
        i = j;
    }
    // Ends the batch opened before the loop; the loop has no other way out that would leave it on.
    theApp.m_Speech.SetBatch(0);
    return 0;
}

