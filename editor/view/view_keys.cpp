// The keyboard of the view: the key-down dispatcher (cursor keys with their
// modifiers, editing and mode keys, the numeric keypad, romaji typing and the
// six braille keys), full-key characters, the key-up that completes a
// braille chord, the view's timers and the status panes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/app/child_frame.h"
#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/key_tables.h"
#include "editor/doc/key_translator.h"
#include "editor/doc/range_state.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/speech/pin_messages.h"
#include "editor/speech/speech_engine.h"
#include "editor/view/tav_view.h"
#include "platform/win/input.h"

namespace {

void Trace(const char* text) { theApp.WriteLog(text); }

// The high bit of GetKeyState makes the value negative while the key is down. The state belongs to
// the message being handled, not to the present moment.
bool Held(int vk) { return GetKeyState(vk) < 0; }

bool RangeMode() { return RangeState().active != 0; }

// Null if the main window is missing or of another type; callers check.
CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(theApp.m_pMainWnd); }

// Posting lets the key handler finish before the command runs.
void PostToFrame(UINT command) {
    if (CMainFrame* frame = MainFrame()) frame->PostMessage(WM_COMMAND, command, 0);
}

// Commands of the numeric keypad in cursor-key mode, by keypad index.
constexpr UINT kKeypadCommands[17] = {32781, 32777, 32776, 32778, 32771, 32800, 32772, 32779, 32775,
                                      32780, 32786, 32788, 32774, 32787, 32782, 32785, 32773};
// This key lies outside the range VK_NUMPAD0 to VK_DIVIDE, so it is tested separately and given
// the last table index, 16.
constexpr UINT kVkPc98Equal = 146;

}  // namespace

// The working state of one key-down.
struct CTavView::KeyWork {
    // The handlers may rewrite key to hand the work to a later stage, while pressed keeps what the
    // user hit, which decides the words spoken.
    UINT key = 0;        // after the keypad, concave and OEM translations
    UINT pressed = 0;    // as pressed
    UINT scan = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    // True when no modifier is held. A handler also sets it to 1 with a new key and returns kPass,
    // which sends that key on to PlainKeys.
    int noModifier = 0;
    bool keypadNumber = false;
    std::string word;    // spoken before the cursor cell
    // Set for up and down, where reading the whole line can replace reading the cell.
    bool lineMove = false;
    // Passed on to SpeakCell; moving right sets it to 1.
    int detail = 0;
    // The display shows the mirrored side, so left and right change places.
    bool concave = false;
};

bool CTavView::AtPageTop() {
    CTenjiBuffer* buf = Buffer();
    return buf->m_nLine <= 1 + (buf->PageLinesOn() ? 1 : 0);
}

// There is nothing further down on the page when the last line is reached, when this line ends the
// page, or when no line follows and no ruled line is being drawn.
bool CTavView::PageBottomRefused() {
    CTenjiBuffer* buf = Buffer();
    if (buf->m_nLine >= buf->LinesPerPage()) return true;
    if (IsPageEndLine(buf->m_Line.flags)) return true;
    return !HasNextLine() && !buf->IsDrawingRuledLine();
}

// False only on a last line that is empty or holds nothing but its end mark, where a delete would
// have nothing to remove.
bool CTavView::LineHasTextOrNext() {
    CTenjiBuffer* buf = Buffer();
    const BYTE first = buf->m_Line.text[0];
    return HasNextLine() || (first != 0 && first != kLineEnd && first != kPageEnd);
}

// True at cell 0 of a line that holds only its end mark, and at the closing zero of the text when
// no line follows.
bool CTavView::LineEndRefused() {
    CTenjiBuffer* buf = Buffer();
    const BYTE first = buf->m_Line.text[0];
    if (buf->m_nCell == 0 && (first == kLineEnd || first == kPageEnd)) return true;
    return buf->m_Line.text[buf->m_nCell] == 0 && !HasNextLine();
}

// The key handlers share one contract: kHandled lets OnKeyDown speak and refresh, kRefused gives
// the refusal signal, kEnd means all is done, and kPass tries the next stage.
CTavView::KeyOutcome CTavView::ShiftCtrlKeys(KeyWork& k) {
    CTenjiBuffer* buf = Buffer();
    switch (k.key) {
    case 'V': PostToFrame(kIdPostShiftCtrlV); return KeyOutcome::kEnd;
    case 'C': PostToFrame(kIdPostShiftCtrlC); return KeyOutcome::kEnd;
    case VK_SPACE:
        // With both modifiers held ShiftKeys and CtrlKeys are skipped, so PlainKeys receives this
        // as an unmodified convert key.
        k.key = VK_CONVERT;
        k.noModifier = 1;
        return KeyOutcome::kPass;
    case VK_DELETE:
        if (RangeMode() || !LineHasTextOrNext()) return KeyOutcome::kRefused;
        OnDelLogiBottom(1);
        k.word = "ｲﾚｰｽ";
        return KeyOutcome::kHandled;
    case VK_BACK:
        if (RangeMode() || !OnBsLogiTop(1)) return KeyOutcome::kRefused;
        return KeyOutcome::kHandled;
    case VK_RIGHT: {
        bool wordAfter = false;
        const BYTE* t = buf->m_Line.text;
        // Looks for a blank followed by a character that is neither blank nor an end mark. In "AB
        // CD" from cell 0 the blank at 2 is followed by C, so a word lies ahead. The bound keeps
        // t[i + 1] inside the line text.
        for (int i = buf->m_nCell; i + 1 < static_cast<int>(kLineTextSize) && t[i]; ++i)
            if (t[i] == kBlankCell && t[i + 1] && t[i + 1] != kBlankCell && t[i + 1] != kLineEnd && t[i + 1] != kPageEnd)
                wordAfter = true;
        if (!HasNextLine() && !wordAfter) return KeyOutcome::kRefused;
        OnCurNextWord();
        return KeyOutcome::kHandled;
    }
    case VK_LEFT: {
        bool wordBefore = false;
        for (int i = 0; i < buf->m_nCell && i < static_cast<int>(kMaxLineCells); ++i)
            if (buf->m_Line.text[i] != kBlankCell) wordBefore = true;
        // With only blanks before the cursor and no earlier line there is no word to go back to.
        if (!wordBefore && !HasPrevLine()) return KeyOutcome::kRefused;
        OnCurBeforeWord();
        return KeyOutcome::kHandled;
    }
    case VK_PRIOR:
        if (AtPageTop()) return KeyOutcome::kRefused;
        OnCurTopPage();
        k.word = "ｳｴﾊｼ";
        return KeyOutcome::kHandled;
    case VK_NEXT:
        if (PageBottomRefused()) return KeyOutcome::kRefused;
        OnCurBottomPage();
        k.word = "ｼﾀﾊｼ";
        return KeyOutcome::kHandled;
    case VK_END: PostToFrame(kIdPostShiftCtrlEnd); return KeyOutcome::kEnd;
    case VK_HOME: return DocumentTop(k);
    case VK_DOWN:
        if (LineEndRefused()) return KeyOutcome::kRefused;
        OnCurNextSepc();
        return KeyOutcome::kHandled;
    case VK_UP: OnCurBeforeSepc(); return KeyOutcome::kHandled;
    default: return KeyOutcome::kPass;
    }
}

// Away from the top it moves there; on the top line but not in cell 0 it becomes a plain Home; in
// cell 0 it moves nothing and just speaks. The word is set first, so the Home case does not
// replace it.
CTavView::KeyOutcome CTavView::DocumentTop(KeyWork& k) {
    CTenjiBuffer* buf = Buffer();
    k.word = "ﾌﾞﾝｼｮﾄｰ";
    if (!(buf->m_nPage == 1 && AtPageTop())) {
        OnCurTop();
        return KeyOutcome::kHandled;
    }
    if (buf->m_nCell != 0) {
        k.key = VK_HOME;
        k.noModifier = 1;
        return KeyOutcome::kPass;
    }
    return KeyOutcome::kHandled;
}

CTavView::KeyOutcome CTavView::ShiftKeys(KeyWork& k) {
    switch (k.key) {
    case VK_TAB:
        // The next input family, keeping the hand; the frame speaks it.
        theApp.OnChangeInputMode(1);
        return KeyOutcome::kEnd;
    case VK_ESCAPE: {
        CMainFrame* frame = MainFrame();
        if (!frame) return KeyOutcome::kEnd;
        // Batch mode spans the switch and the redraw of the views, so speech they cause is
        // gathered.
        theApp.m_Speech.SetBatch(1);
        const int side = frame->SetDisplaySide(-1) == 1 ? 0 : 1;
        frame->SetDisplaySide(side);
        frame->MDIUpdateAllView();
        theApp.m_Speech.SetBatch(0);
        MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
        theApp.m_Pin.ShowText(std::string("ﾋｮｰｼﾞ ﾎｰｼｷ  ") + (side == 1 ? "ｵｰﾒﾝ" : "ﾄﾂﾒﾝ"), 0, 0, 0);
        return KeyOutcome::kEnd;
    }
    case VK_SPACE:
    case VK_CONVERT:
        if (IsFullKeyMethod(theApp.m_nInputMode)) return KeyOutcome::kRefused;
        // The application shows the new input characters on the display.
        OnChangeDispChar();
        return KeyOutcome::kEnd;
    case VK_RETURN:
        InCrPrNotify(kLineEnd);
        if (RangeMode() || !OnCrCur()) return KeyOutcome::kRefused;
        return KeyOutcome::kHandled;
    case VK_DELETE:
        if (RangeMode() || !LineHasTextOrNext()) return KeyOutcome::kRefused;
        OnDelLogiLine(1);
        k.word = "ｷﾞｮｰｻｸｼﾞｮ";
        return KeyOutcome::kHandled;
    case VK_BACK:
        if (RangeMode() || !LineHasTextOrNext()) return KeyOutcome::kRefused;
        OnDelLogiBottom(1);
        k.word = "ｲﾚｰｽ";
        return KeyOutcome::kHandled;
    case VK_INSERT:
        if (RangeMode() || !OnWordSep()) return KeyOutcome::kRefused;
        k.word = "ｼﾀｲﾄﾞｰ";
        return KeyOutcome::kHandled;
    case VK_UP: PostToFrame(kIdPostUp); return KeyOutcome::kEnd;
    case VK_DOWN: PostToFrame(kIdPostDown); return KeyOutcome::kEnd;
    case VK_HOME: PostToFrame(kIdPostHome); return KeyOutcome::kEnd;
    case VK_END: PostToFrame(kIdPostEnd); return KeyOutcome::kEnd;
    case VK_LEFT:
        OnCurHome();
        k.word = "ﾋﾀﾞﾘﾊｼ";
        return KeyOutcome::kHandled;
    case VK_RIGHT:
        OnCurEnd();
        k.word = "ﾐｷﾞﾊｼ";
        return KeyOutcome::kHandled;
    case VK_PRIOR:
        // Without page-number lines there is no such line to go to.
        if (!Buffer()->PageLinesOn()) return KeyOutcome::kRefused;
        OnCurPageLine();
        k.word = "ﾍﾟｰｼﾞ ｲﾁ";
        return KeyOutcome::kHandled;
    case VK_NEXT:
        if (PageBottomRefused()) return KeyOutcome::kRefused;
        OnCurPageEnd();
        k.word = "ﾍﾟｰｼﾞ ﾌﾞﾝﾏﾂ";
        return KeyOutcome::kHandled;
    default: return KeyOutcome::kPass;
    }
}

CTavView::KeyOutcome CTavView::CtrlKeys(KeyWork& k) {
    switch (k.key) {
    case VK_SPACE: {
        static const char* const kNames[] = {"ﾂｰｼﾞｮｰ", "ﾊﾝﾃﾝ", "ｶｾﾝ"};
        // Steps 0, 1, 2 and back to 0, which keeps the index within the three names.
        theApp.m_nCursorStyle = theApp.m_nCursorStyle >= 2 ? 0 : theApp.m_nCursorStyle + 1;
        const char* name = kNames[theApp.m_nCursorStyle];
        theApp.m_Speech.Speak(name, 1);
        theApp.m_Pin.ShowText(std::string("ｶｰｿﾙｷﾞｮｰ  ") + name, 0, 0, 0);
        RedrawCursorLine();
        return KeyOutcome::kEnd;
    }
    case VK_NEXT:
    case VK_END:
        k.word = "ﾌﾞﾝｼｮﾏﾂ";
        // If a line follows, the cursor goes to the end of the document. On the last line the key
        // becomes a plain End and moves within the line.
        if (HasNextLine()) {
            OnCurBottom();
            return KeyOutcome::kHandled;
        }
        k.key = VK_END;
        k.noModifier = 1;
        return KeyOutcome::kPass;
    case VK_PRIOR:
    case VK_HOME: return DocumentTop(k);
    case VK_UP: OnCurBeforeSep(); return KeyOutcome::kHandled;
    case VK_DOWN:
        if (LineEndRefused()) return KeyOutcome::kRefused;
        OnCurNextSep();
        return KeyOutcome::kHandled;
    case VK_RIGHT:
        // Refused only at the very end of the last line, when the cell equals the line length.
        if (!HasNextLine() && Buffer()->m_nCell == Buffer()->GetLineLen()) return KeyOutcome::kRefused;
        OnCurBottomSection();
        return KeyOutcome::kHandled;
    case VK_LEFT:
        if (HasPrevLine()) {
            OnCurTopSection();
            return KeyOutcome::kHandled;
        }
        // On the first line the start of the section is the start of the line, so a plain Home
        // does the work.
        k.key = VK_HOME;
        k.noModifier = 1;
        return KeyOutcome::kPass;
    case VK_RETURN:
    case 'L':
        InCrPrNotify(kPageEnd);
        if (RangeMode() || !OnCrPage()) return KeyOutcome::kRefused;
        return KeyOutcome::kHandled;
    case VK_DELETE:
        if (RangeMode() || !OnDelToBottom(1)) return KeyOutcome::kRefused;
        return KeyOutcome::kHandled;
    case VK_BACK:
        if (RangeMode() || !OnBsToTop(1)) return KeyOutcome::kRefused;
        return KeyOutcome::kHandled;
    case VK_INSERT:
        if (RangeMode() || !OnWordAdd()) return KeyOutcome::kRefused;
        k.word = "ｳｴｲﾄﾞｰ";
        return KeyOutcome::kHandled;
    // lParam 1 marks a Ctrl letter; Escape and the keypad post to the same message with 0.
    case 'A': case 'B': case 'E': case 'G': case 'I': case 'J': case 'K': case 'T': case 'X':
        ::PostMessage(m_hWnd, WM_TENKEY_MENU, k.key, 1);
        return KeyOutcome::kEnd;
    default: return KeyOutcome::kPass;
    }
}

// Page and line node are noted before the key acts, so the cases below can tell afterwards whether
// the cursor has left them.
CTavView::KeyOutcome CTavView::PlainKeys(KeyWork& k) {
    CTenjiBuffer* buf = Buffer();
    const int page = buf->m_nPage;
    LineNode* node = buf->m_Lines.GetCursor();
    switch (k.key) {
    case VK_CONVERT:
        if (IsFullKeyMethod(theApp.m_nInputMode)) {
            const bool romaji = IsRomajiMethod(theApp.m_nInputMode);
            if (CMainFrame* frame = MainFrame()) frame->SetInputMethod(romaji ? kMethodFullDirect : kMethodFullRomaji, 1, 1);
            theApp.m_Pin.ShowText(std::string("ﾌﾙｷｰ  ") + (romaji ? "ﾁｮｸｾﾂ" : "ﾛｰﾏｼﾞ"), 0, 0, 0);
        } else {
            theApp.OnChangeTenjiInpChar();
        }
        return KeyOutcome::kEnd;
    case VK_INSERT: {
        if (RangeMode()) return KeyOutcome::kRefused;
        // The buffer and the application both hold the mode and must change together, because
        // OnUpdateIndicatorIns copies the application's value back into the buffer.
        buf->m_nInsertMode = buf->m_nInsertMode ? 0 : 1;
        theApp.m_bInsertMode = buf->m_nInsertMode;
        const char* name = buf->m_nInsertMode ? "ｿｰﾆｭｰ" : "ｳﾜｶﾞｷ";
        theApp.m_Speech.Speak(name, 1);
        theApp.m_Pin.ShowText(std::string("ﾍﾝｼｭｰ ﾓｰﾄﾞ  ") + name, 0, 0, 0);
        return KeyOutcome::kEnd;
    }
    case VK_RETURN:
        // While a range is marked, Enter completes it and inserts no line end.
        if (RangeMode()) {
            OnDoRange();
            return KeyOutcome::kEnd;
        }
        // With six-key input Enter can be one of the braille keys; it is then passed on to
        // CharacterKeyDown as a dot.
        if (IsSixKeyMethod(theApp.m_nInputMode) && theApp.m_Tenji.IsBrailleKey(static_cast<int>(k.scan))) return KeyOutcome::kPass;
        InCrPrNotify(kLineEnd);
        if (!OnCrLine()) return KeyOutcome::kRefused;
        return KeyOutcome::kHandled;
    case VK_DELETE:
        if (RangeMode() || !OnDelInput()) return KeyOutcome::kRefused;
        return KeyOutcome::kHandled;
    case VK_BACK:
        if (RangeMode() || !OnBsInput()) return KeyOutcome::kRefused;
        PostPinRefresh();
        // Ends here, so OnKeyDown does not speak the cell under the cursor; only the display
        // refresh is posted.
        return KeyOutcome::kEnd;
    case VK_TAB: {
        if (RangeMode() || !OnTabInput()) return KeyOutcome::kRefused;
        char word[16];
        // Columns count from 1 and include the indent: indent 2 and cell 4 are spoken as 7.
        std::snprintf(word, sizeof word, "%dﾚﾂ", LineIndent(buf->m_Line) + buf->m_nCell + 1);
        k.word = word;
        return KeyOutcome::kHandled;
    }
    case VK_PRIOR:
        if (buf->m_nPage <= 1) return KeyOutcome::kRefused;
        OnCurBeforePage();
        return KeyOutcome::kHandled;
    case VK_NEXT: {
        LineNode* old = buf->m_Lines.GetCursor();
        // This moves the cursor to find out whether the next page exists, so PutBack restores it
        // before OnCurNextPage makes the real move. Without that the move would start from the
        // wrong place.
        const bool next = buf->MoveToPageLine(buf->m_nPage + 1, 1, buf->m_nPage, buf->m_nLine) != 0;
        PutBack(old);
        if (!next) return KeyOutcome::kRefused;
        OnCurNextPage();
        return KeyOutcome::kHandled;
    }
    case VK_RIGHT:
    case VK_LEFT: {
        if (k.key == VK_RIGHT) {
            buf->ScanLineEnd();
            if (!OnCurRight()) return KeyOutcome::kRefused;
            k.detail = 1;
        } else if (!OnCurLeft()) {
            return KeyOutcome::kRefused;
        }
        // A page change is announced in preference to a line change, since a new page also means a
        // new line.
        if (buf->m_nPage != page)
            k.word = "ﾍﾟｰｼﾞ";
        else if (buf->m_Lines.GetCursor() != node)
            k.word = "ｶｴ";
        return KeyOutcome::kHandled;
    }
    case VK_HOME:
        OnCurHome();
        // Spoken only when Home itself was pressed and no word was set before. Ctrl+Left on the
        // first line also arrives as VK_HOME, but pressed is still VK_LEFT, so it stays without
        // the word.
        if (k.pressed == VK_HOME && k.word.empty()) k.word = k.concave ? "ﾐｷﾞﾊｼ" : "ﾋﾀﾞﾘﾊｼ";
        return KeyOutcome::kHandled;
    case VK_END:
        OnCurEnd();
        if (k.pressed == VK_END && k.word.empty()) k.word = k.concave ? "ﾋﾀﾞﾘﾊｼ" : "ﾐｷﾞﾊｼ";
        return KeyOutcome::kHandled;
    case VK_DOWN:
    case VK_UP:
        if (k.key == VK_DOWN) {
            buf->ScanLineEnd();
            if (!OnCurNext()) return KeyOutcome::kRefused;
        } else if (!OnCurBefore()) {
            return KeyOutcome::kRefused;
        }
        k.lineMove = true;
        if (buf->m_nPage != page) k.word = "ﾍﾟｰｼﾞ";
        return KeyOutcome::kHandled;
    default: return KeyOutcome::kPass;
    }
}

// Runs the key through the keypad, the reading check and the four handler stages, then speaks the
// result. Whatever no stage takes goes to CharacterKeyDown.
void CTavView::OnKeyDown(UINT nChar, UINT repeat, UINT flags) {
    (void)repeat;
    Trace("CTavView::OnKeyDown(...) Start");
    // While a menu path is set, keys do not edit; they only stop a running reading.
    if (!theApp.m_strMenuPath.empty()) {
        StopReading();
        return;
    }
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    KeyWork k;
    k.key = nChar;
    k.pressed = nChar;
    k.scan = flags & 0xFF;
    if (theApp.m_bPc98 && k.key == VK_KANJI) k.key = VK_CONVERT;
    if (auto* child = dynamic_cast<CChildFrame*>(GetParentFrame()))
        if (child->m_wndRuler.m_bDragMode) child->m_wndRuler.SetDragMode();
    k.concave = theApp.m_nDisplayMode == 1;
    // Cleared on each key-down and set again below for keypad keys. OnChar and OnKeyUp read it to
    // learn where the character came from.
    m_bTenkeyDown = 0;
    k.shift = Held(VK_SHIFT);
    k.ctrl = Held(VK_CONTROL);
    k.alt = Held(VK_MENU);
    k.noModifier = !k.shift && !k.ctrl && !k.alt ? 1 : 0;

    // With a modifier held, keypad keys are not treated as keypad input.
    if (k.noModifier && ((k.key >= VK_NUMPAD0 && k.key <= VK_DIVIDE) || k.key == kVkPc98Equal)) {
        m_bTenkeyDown = 1;
        switch (theApp.m_nTenKeyMode) {
        case 0:
            k.keypadNumber = true;
            // Turns a keypad digit into the character code of the digit: VK_NUMPAD0 is 96, less 48
            // is '0'.
            if (k.key <= VK_NUMPAD9) k.key -= 48;
            break;
        case 2: {
            // The index is the distance from VK_NUMPAD0: keypad 4 gives 4, VK_MULTIPLY gives 10,
            // VK_DIVIDE gives 15.
            int index = k.key == kVkPc98Equal ? 16 : static_cast<int>(k.key - VK_NUMPAD0);
            // Exchanges 4 and 6 on the mirrored side, since 10 - 4 is 6 and 10 - 6 is 4.
            if (k.concave && (index == 4 || index == 6)) index = 10 - index;
            PostToFrame(kKeypadCommands[index]);
            // Keypad 5 posts a command that is not a cursor move, so no cell is read after it. For
            // the others the command is posted first, so that it is queued ahead of the read-out.
            if (index != 5) {
                if (CMainFrame* frame = MainFrame()) frame->PostMessage(WM_PIN_CHAR, 0, 0);
                const WPARAM line = (index == 12 || index == 13) ? static_cast<WPARAM>(theApp.m_bVoiceLineRead) : 0;
                ::PostMessage(m_hWnd, WM_VOICE_CHAR_PUT, line, 0);
            }
            return;
        }
        default: return;  // menu keys and one-hand braille keys act on key-up
        }
    }

    // Noted before the handlers run, because the speech at the end depends on whether the reading
    // was active when the key came down.
    const bool readingWasActive = ReadingRuns();
    if (readingWasActive) {
        // During a reading only plain up and down act on the text; any other key stops the reading
        // and is used up by that.
        const bool movesReading = k.noModifier && (k.key == VK_UP || k.key == VK_DOWN);
        if (!movesReading) {
            StopReading();
            return;
        }
    }
    LineNode* saved = buf->m_Lines.GetCursor();
    // Swapped before the handlers run, so that left and right follow the mirrored picture with
    // modifiers too. pressed keeps the real key.
    if (k.concave && (k.key == VK_LEFT || k.key == VK_RIGHT)) k.key = k.key == VK_LEFT ? VK_RIGHT : VK_LEFT;
    m_bKeyDown = 1;

    // Each stage runs only while the outcome is kPass. Ctrl+End on the last line shows why
    // PlainKeys comes last: CtrlKeys rewrites the key, sets noModifier, and the plain End is done
    // here.
    KeyOutcome outcome = KeyOutcome::kPass;
    if (k.shift && k.ctrl && !k.alt) outcome = ShiftCtrlKeys(k);
    if (outcome == KeyOutcome::kPass && k.shift && !k.ctrl && !k.alt) outcome = ShiftKeys(k);
    if (outcome == KeyOutcome::kPass && k.ctrl && !k.shift && !k.alt) outcome = CtrlKeys(k);
    if (outcome == KeyOutcome::kPass && k.noModifier) outcome = PlainKeys(k);

    switch (outcome) {
    case KeyOutcome::kRefused: Refuse(); return;
    case KeyOutcome::kEnd: return;
    case KeyOutcome::kPass: CharacterKeyDown(k); return;
    case KeyOutcome::kHandled: break;
    }
    // The cursor has moved, but the running reading does the speaking, so nothing is added.
    if (readingWasActive) return;
    CSpeechManager& speech = theApp.m_Speech;
    const bool batch = !k.word.empty();
    // The word and the text after it are joined in one batch. Without a word, earlier speech is
    // stopped and waited for, so the new cell is not mixed with it.
    if (batch) {
        speech.SetBatch(1);
        speech.Speak((k.word + "  ").c_str(), 1);
    } else {
        if (speech.IsSpeaking()) speech.Stop();
        speech.WaitDone(0);
    }
    if (buf->m_Lines.GetCursor() != saved) SpeakLineFrom(buf->m_nCell);
    const BYTE first = buf->m_Line.text[0];
    // A line reached by up or down is read as a whole when line reading is on, so the cell is not
    // repeated. An empty line has nothing to read, and its cell is spoken.
    const bool lineSpoken = k.lineMove && theApp.m_bVoiceLineRead && first != kLineEnd && first != kPageEnd && first != 0;
    if (!lineSpoken) SpeakCell(buf->m_nCell, k.detail);
    if (batch) speech.SetBatch(0);
    PostPinRefresh();
}

void CTavView::CharacterKeyDown(KeyWork& k) {
    CTenjiBuffer* buf = Buffer();
    // These translations must come after the key handlers: '.' is 0x2E, the value of VK_DELETE,
    // and '-' is 0x2D, the value of VK_INSERT.
    switch (k.key) {
    case VK_OEM_PLUS: k.key = k.shift ? '+' : ';'; break;
    case VK_OEM_COMMA: k.key = k.shift ? '<' : ','; break;
    case VK_OEM_MINUS: k.key = k.shift ? '=' : '-'; break;
    case VK_OEM_PERIOD: k.key = k.shift ? '>' : '.'; break;
    case VK_MULTIPLY: k.key = '*'; k.keypadNumber = true; break;
    case VK_ADD: k.key = '+'; k.keypadNumber = true; break;
    case VK_SUBTRACT: k.key = '-'; k.keypadNumber = true; break;
    case VK_DIVIDE: k.key = '/'; k.keypadNumber = true; break;
    default: break;
    }
    // The scan code, not the virtual key, decides whether a key is a braille dot, so the dots keep
    // their place on the keyboard.
    const bool brailleKey = k.noModifier && IsSixKeyMethod(theApp.m_nInputMode) && theApp.m_Tenji.IsBrailleKey(static_cast<int>(k.scan));
    // A key used as a braille dot is left out, so a dot on Escape neither cancels a range nor
    // opens the menu.
    if (k.key == VK_ESCAPE && k.noModifier && !brailleKey) {
        if (RangeMode()) {
            // A range started in another document is given up there.
            CMainFrame* frame = MainFrame();
            if (frame && frame->m_pRangeFrame && frame->m_pRangeFrame != GetParentFrame())
                frame->StopMessageWindow();
            else
                OnCancelRange();
        } else {
            ::PostMessage(m_hWnd, WM_TENKEY_MENU, 0, 0);
        }
        return;
    }
    // While a range is marked typing is refused. Codes from VK_SHIFT to VK_KANJI are let by, so
    // merely pressing a modifier gives no refusal.
    if (RangeMode() && !brailleKey && !(k.key >= VK_SHIFT && k.key <= VK_KANJI)) {
        Refuse();
        return;
    }
    // The low bit is the lock state of the kana key. With the lock on, characters are typed by
    // OnChar and romaji conversion is skipped.
    const bool kanaLock = (GetKeyState(VK_KANA) & 1) != 0;
    if (!kanaLock && k.noModifier && IsRomajiMethod(theApp.m_nInputMode) && CBrailleKeyTranslator::IsRomajiKey(static_cast<int>(k.key))) {
        TypeRomaji(k);
        return;
    }
    if (brailleKey) {
        // Keypad keys that get this far are not taken as dots unless the keypad mode is 3.
        if (m_bTenkeyDown && theApp.m_nTenKeyMode != 3) return;
        TenjiKeyResult result;
        // Bit 7 clear means the key went down; OnKeyUp sends the same code with the bit set. The
        // translator needs both to see a chord begin and end.
        theApp.m_Tenji.TranslateKeyMsg(k.scan & 0x7F, &result);
        DoTenjiInput(result);
    }
    (void)buf;
}

void CTavView::TypeRomaji(KeyWork& k) {
    CTenjiBuffer* buf = Buffer();
    if (m_bTenkeyDown && theApp.m_nTenKeyMode != 0) return;
    if (k.keypadNumber) {
        // VK_DECIMAL has not been translated before this point and its value 0x6E is the letter n,
        // so it is recognised by the pressed key.
        OnNomalInput(k.pressed == VK_DECIMAL ? '.' : static_cast<int>(k.key));
        return;
    }
    char kana[32] = {};
    // The conversion keeps its state between keys: a first consonant gives no kana yet, and the
    // empty result ends the method.
    theApp.m_Tenji.RomajiToKana(static_cast<int>(k.key & 0x7F), kana);
    const int length = static_cast<int>(std::strlen(kana));
    if (length == 0) return;
    // Warns once the text comes to five cells before the line's end. On a line of 32 cells, one
    // kana typed at cell 26 gives 27 and sounds the beep.
    if (length + buf->m_nCell == buf->CellsPerLine() - 5) theApp.PlayBeep(beep::kLineEnd, beep::kWaitEnd);
    if ((theApp.GetVoiceInfo() & kLevelVoiceMask) == kLevelVoiceOn) {
        if (length == 1)
            theApp.m_Speech.SpeakChar(static_cast<BYTE>(kana[0]));
        else
            theApp.m_Speech.Speak(kana, 1);
    }
    // The kana were echoed above as far as the voice level asks for it, so the typing itself stays
    // silent.
    TypeQuietly(kana);
}

// Adding 0x100 tells OnNomalInput that the character needs no echo. The largest result decides one
// redraw for the whole text: 2 for the view, 1 for the cursor line, 0 for none.
void CTavView::TypeQuietly(const char* bytes) {
    int best = 0;
    for (const char* p = bytes; *p; ++p) best = std::max(best, OnNomalInput(static_cast<BYTE>(*p) + 0x100));
    if (best == 2)
        RedrawAll();
    else if (best == 1)
        RedrawCursorLine();
    if (best) PostPinRefresh();
}

// Completes what key-down left open: the menu keypad (mode 1) and the release of a braille key.
void CTavView::OnKeyUp(UINT nChar, UINT repeat, UINT flags) {
    (void)repeat;
    m_bKeyDown = 0;
    if (!theApp.m_strMenuPath.empty()) {
        StopReading();
        return;
    }
    if (m_bTenkeyDown) {
        m_bTenkeyDown = 0;
        if (theApp.m_nTenKeyMode == 1) {
            ::PostMessage(m_hWnd, WM_TENKEY_MENU, nChar, 0);
            return;
        }
        // Only mode 3 uses the keypad as braille keys, so the other modes end here.
        if (theApp.m_nTenKeyMode != 3) return;
    }
    // Modifiers and full-key input rule out a braille chord.
    if (ReadingRuns() || Held(VK_SHIFT) || Held(VK_MENU) || Held(VK_CONTROL) || IsFullKeyMethod(theApp.m_nInputMode)) return;
    // Bit 7 marks the release: scan code 0x1F is sent as 0x9F.
    const unsigned code = (flags & 0x7F) | 0x80;
    if (!theApp.m_Tenji.IsBrailleKey(static_cast<int>(code))) return;
    TenjiKeyResult result;
    theApp.m_Tenji.TranslateKeyMsg(code, &result);
    DoTenjiInput(result);
}

// Types only what key-down left alone, so a character is not entered twice.
void CTavView::OnChar(UINT ch, UINT repeat, UINT flags) {
    (void)repeat;
    (void)flags;
    if (ReadingRuns() || RangeMode() || !Buffer()) return;
    const bool fullKey = IsFullKeyMethod(theApp.m_nInputMode);
    // Modes 1 and 2 use the keypad for menus and cursor moves. In mode 0 its characters are taken
    // here for full-key input only, and in mode 3 only when the input is not full-key.
    if (m_bTenkeyDown) {
        const int mode = theApp.m_nTenKeyMode;
        if (mode == 1 || mode == 2) return;
        if (mode == 0 && !fullKey) return;
        if (mode == 3 && fullKey) return;
    }
    // Codes below 0x20, such as Enter, Tab and Backspace, were already dealt with as keys.
    if (Held(VK_MENU) || Held(VK_CONTROL) || (ch == ' ' && Held(VK_SHIFT)) || ch < 0x20) return;
    if (IsFullDirectMethod(theApp.m_nInputMode)) {
        OnNomalInput(static_cast<int>(ch));
        return;
    }
    if (!IsRomajiMethod(theApp.m_nInputMode)) return;
    if (GetKeyState(VK_KANA) & 1) {
        OnNomalInput(static_cast<int>(ch & 0xFF));
        return;
    }
    // Romaji keys were typed at key-down.
    if (CBrailleKeyTranslator::IsRomajiKey(static_cast<int>(ch))) return;
    switch (ch) {
    // Romaji typing gives the Japanese marks in half-width form: 0xA5 is the middle dot, 0xA2 and
    // 0xA3 are the corner brackets.
    case '/': OnNomalInput(0xA5); return;
    case '[': OnNomalInput(0xA2); return;
    case ']': OnNomalInput(0xA3); return;
    default: break;
    }
    // Half of a double-byte character cannot be typed alone, so a lead byte is dropped.
    if (CTavApp::IsLeadByte(static_cast<BYTE>(ch))) return;
    OnNomalInput(static_cast<int>(ch));
}

// Sorts a translator result by kind: command, word call, display dots, nothing, or text. Commands
// and dots also pass while a range is marked; word calls and text would change the document and
// are refused.
void CTavView::DoTenjiInput(const TenjiKeyResult& result) {
    if (result.IsCommand()) {
        ::PostMessage(m_hWnd, WM_TENJI_KEY_COMMAND, result.Code(), 0);
        return;
    }
    if (result.IsWordCall()) {
        if (RangeMode()) {
            Refuse();
            return;
        }
        ::PostMessage(m_hWnd, WM_TENJI_KEY_CALL_WORD, result.data[1], result.data[2]);
        return;
    }
    if (result.IsPinDots()) {
        ::PostMessage(m_hWnd, WM_VIEW_PIN_DOTS, result.data[1], 0);
        return;
    }
    if (result.IsEmpty()) return;
    if (RangeMode()) {
        Refuse();
        return;
    }
    const char* text = result.Text();
    // Half-width kana are echoed here once for the whole text; anything else
    // (letters, double-byte characters) echoes itself as it is typed.
    bool echo = (theApp.GetVoiceInfo() & kLevelVoiceMask) == kLevelVoiceOn;
    // One byte outside 0xA1 to 0xDF switches the echo off for the whole text.
    for (const char* p = text; echo && *p; ++p) {
        const BYTE b = static_cast<BYTE>(*p);
        if (b < 0xA1 || b > 0xDF) echo = false;
    }
    if (echo) {
        const BYTE c = static_cast<BYTE>(text[0]);
        if (text[1] != 0) {
            theApp.m_Speech.Speak(text, 1);
        } else if (IsNomalV()) {
            int detailed = 0;
            theApp.m_Speech.SpeakCharDetail(c, &detailed);
            if (detailed == 1) theApp.PlayBeep(beep::kNoReading, beep::kAtOnce);
        } else {
            theApp.m_Speech.SpeakChar(c);
        }
    }
    int best = 0;
    for (const char* p = text; *p; ++p) {
        const BYTE b = static_cast<BYTE>(*p);
        if (b == kLineEnd) {
            OnCrLine();
            InCrPrNotify(kLineEnd);
        } else if (b == kPageEnd) {
            OnCrPage();
            InCrPrNotify(kPageEnd);
        } else if (b >= 0x20) {
            // With the echo done, 0x100 keeps the character silent; without it the character
            // speaks for itself. Control codes other than the two end marks are skipped.
            best = std::max(best, OnNomalInput(b | (echo ? 0x100 : 0)));
        }
    }
    // Without the shared echo there is no shared redraw here either; the block below serves the
    // silent typing.
    if (!echo) return;
    if (best == 2)
        RedrawAll();
    else if (best == 1)
        RedrawCursorLine();
    if (best) PostPinRefresh();
}

void CTavView::InCrPrNotify(int ch) {
    // Full-key input does not use the braille translator, so it has no state to bring up to date.
    if (IsFullKeyMethod(theApp.m_nInputMode)) return;
    theApp.WriteLog("CTavView::InCrPrNotify(unsigned char c) Start");
    // The line or page end goes through the translator's kana state machine
    // as kana input with reading on, so that its number and letter states
    // end as they do in text; the input characters and the reading flag are
    // put back afterwards, the state it reached stays.
    CBrailleKeyTranslator& tenji = theApp.m_Tenji;
    constexpr DWORD kSwapped = tenji_mode::kCharKindMask | tenji_mode::kReading;
    // Only the bits that are about to be overwritten are saved. Restoring the whole mode would
    // also undo the state change this call is made for.
    const DWORD kept = tenji.m_Mode & kSwapped;
    tenji.m_Mode = (tenji.m_Mode & ~tenji_mode::kCharKindMask) | tenji_mode::kKindKana | tenji_mode::kReading;
    char scratch[32] = {};
    // The kana written to scratch are thrown away; the call matters for its effect on the
    // translator's state.
    tenji.CellToKana(static_cast<BYTE>(ch), scratch);
    tenji.m_Mode = (tenji.m_Mode & ~kSwapped) | kept;
    theApp.WriteLog("CTavView::InCrPrNotify(unsigned char c) End");
}

void CTavView::OnTimer(UINT_PTR id) {
    if (id == kViewTimerTick && id == m_nTimer) {
        if (theApp.m_bAppActive) theApp.StopKTOS(-1);
        CMainFrame* frame = MainFrame();
        // The scroll figures are worked out only while the main frame is the active window, which
        // spares background work on each tick.
        if (frame && ::GetActiveWindow() == frame->m_hWnd) CalcBuffer();
        return;
    }
    if (id == kViewTimerAutoRead && m_nAutoReadTimer) {
        AutoReadTick();
        return;
    }
    // As with speech reading, the stored timer must still be set, so a late tick does nothing
    // here.
    if (id == kViewTimerPinRead && m_nPinReadTimer) {
        PinReadTick();
        return;
    }
    CWnd::Default();
}

// Counts the lines and finds the cursor among them for the page bar. It steps aside while the edit
// guard flag is set and sets the flag itself during the walk, so the list is not edited meanwhile.
void CTavView::CalcBuffer() {
    CTenjiBuffer* buf = Buffer();
    if (!theApp.m_strMenuPath.empty() || !buf || m_bEditBusy) return;
    Trace("CTavView::CalcBuffer() Start");
    m_bEditBusy = 1;
    int count = 0;
    int index = 0;
    LineNode* cursor = buf->m_Lines.GetCursor();
    // Starts after the head node and stops at the first node that holds no data.
    for (LineNode* n = buf->m_Lines.LineStart()->next; n && n->IsData(); n = n->next) {
        if (n == cursor) index = count;
        ++count;
    }
    // The bar is touched only when a figure has changed. With 40 lines and the cursor on the
    // eleventh, the maximum is 39 and the position 10.
    if (count - 1 != m_nScrollMax || index != m_nScrollPos) {
        m_nScrollMax = count - 1;
        m_nScrollPos = index;
        if (auto* child = dynamic_cast<CChildFrame*>(GetParentFrame()))
            child->m_wndPageBar.OnSetScroll(m_nScrollMax, m_nScrollPos);
        Trace("CTavView::CalcBuffer() End");
    } else {
        Trace("CTavView::CalcBuffer() Pos Not Move");
    }
    m_bEditBusy = 0;
}

void CTavView::OnUpdateIndicatorIns(CCmdUI* ui) {
    ui->Enable(!m_bPreview);
    CTenjiBuffer* buf = Buffer();
    ui->SetText(theApp.m_bInsertMode ? "挿入" : "上書");
    // Each update copies the application's mode into this buffer, so a change made with Insert in
    // one document reaches the others.
    if (buf) buf->m_nInsertMode = theApp.m_bInsertMode;
}

void CTavView::OnUpdateIndicatorPage(CCmdUI* ui) {
    ui->Enable(!m_bPreview);
    CTenjiBuffer* buf = Buffer();
    char text[32];
    std::snprintf(text, sizeof text, "%6u頁", buf ? static_cast<unsigned>(buf->m_nPage) : 0u);
    ui->SetText(text);
}

void CTavView::OnUpdateIndicatorLine(CCmdUI* ui) {
    ui->Enable(!m_bPreview);
    CTenjiBuffer* buf = Buffer();
    char text[32];
    std::snprintf(text, sizeof text, "%2u行", buf ? static_cast<unsigned>(buf->m_nLine) : 0u);
    ui->SetText(text);
}

void CTavView::OnUpdateIndicatorCell(CCmdUI* ui) {
    ui->Enable(!m_bPreview);
    CTenjiBuffer* buf = Buffer();
    char text[32];
    // The same sum as the Tab key speaks: indent, plus cell, plus one.
    const unsigned cell = buf ? static_cast<unsigned>(LineIndent(buf->m_Line) + buf->m_nCell + 1) : 0u;
    std::snprintf(text, sizeof text, "%2uﾏｽ", cell);
    ui->SetText(text);
}

// The application changes the mode first; the buffer then copies the new value, so the order
// matters.
void CTavView::OnChangeDispChar() {
    theApp.OnChangeDispChar();
    if (CTenjiBuffer* buf = Buffer()) buf->m_nInputChars = theApp.m_nInputCharMode;
}
