// Commands typed with the braille keys (space and a chord): those that stand
// for a key of the PC keyboard are posted to the view as that key, those that
// stand for a menu command are posted to the main frame; a cell-jump code
// moves the cursor within its line.
#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/doc/range_state.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/app/input_modes.h"
#include "editor/dialogs/word_call_dlg.h"
#include "editor/doc/key_translator.h"
#include "editor/view/tav_view.h"
#include "platform/win/constants.h"

namespace {

enum class Act { kKey, kMenu };

// One row of the chord table. OnTenjiKeyCommand walks the rows after its special codes and
// ChordAction have had their turn; the codes here stay below 0x80, so none can be taken for a
// cell-jump code.
struct ChordCommand {
    int code;
    Act act;
    UINT what;          // the virtual key or the command id
    bool refusedInRange;
};

// Codes are the chord's dot pattern (dot n in bit n - 1).
constexpr ChordCommand kChordCommands[] = {
    {1, Act::kKey, VK_RETURN, false},     // dot 1: line end
    {2, Act::kKey, VK_RIGHT, false},      // dot 2
    {3, Act::kKey, VK_INSERT, true},      // dots 1-2
    {4, Act::kMenu, 32898, false},        // dot 3: read the line
    {7, Act::kMenu, 32791, false},        // dots 1-2-3: go to a page
    {8, Act::kKey, VK_LEFT, false},       // dot 4
    {10, Act::kMenu, 32879, false},       // dots 2-4: continuous reading
    {15, Act::kKey, VK_NEXT, false},      // dots 1-2-3-4
    {16, Act::kKey, VK_DELETE, true},     // dot 5
    {18, Act::kKey, VK_UP, false},        // dots 2-5
    {19, Act::kMenu, 32806, true},        // dots 1-2-5: page renumbering
    {21, Act::kKey, VK_TAB, true},        // dots 1-3-5
    {26, Act::kMenu, 32902, true},        // dots 2-4-5: close and open
    {28, Act::kMenu, 32894, true},        // dots 3-4-5: continuous display reading
    {32, Act::kKey, VK_ESCAPE, false},    // dot 6
    {33, Act::kMenu, 32876, false},       // dots 1-6: read the cursor position
    {36, Act::kKey, VK_DOWN, false},      // dots 3-6
    {37, Act::kKey, VK_PRIOR, false},     // dots 1-3-6
    {38, Act::kMenu, 57607, true},        // dots 2-3-6: ink printing
    {44, Act::kMenu, 32812, true},        // dots 3-4-6: insert a page
    {45, Act::kMenu, 57637, true},        // dots 1-3-4-6: paste
    {50, Act::kMenu, 32899, false},       // dots 2-5-6: detailed reading
    {53, Act::kMenu, 32794, true},        // dots 1-3-5-6: insert a file
    {54, Act::kMenu, 32796, true},        // dots 2-3-5-6: braille printing
    {56, Act::kMenu, 57603, true},        // dots 4-5-6: save
    {57, Act::kMenu, 32800, false},       // dots 1-4-5-6: find forward
    {59, Act::kMenu, 57604, true},        // dots 1-2-4-5-6: save as
    {60, Act::kMenu, 32807, true},        // dots 3-4-5-6: table of contents
    {61, Act::kMenu, 32884, true},        // dots 1-3-4-5-6: register a sentence
    {62, Act::kMenu, 57636, false},       // dots 2-3-4-5-6: find
    {63, Act::kMenu, 57665, true},        // all six dots: exit
    {64, Act::kKey, VK_BACK, true},
    {65, Act::kKey, VK_END, false},
};

// Dot n adds 2^(n-1): dots 1-2-3-6 give 1 + 2 + 4 + 32 = 39, and adding dot 5 (16) gives 55 for
// the other end.
constexpr int kHomeCode = 39;  // dots 1-2-3-6: line start (line end when concave)
constexpr int kEndCode = 55;   // dots 1-2-3-5-6: line end (line start when concave)

// Codes the function bar posts as well.
constexpr int kHeadingCode = 22;     // dots 2-3-5: heading on or off
constexpr int kTabCode = 24;         // dots 4-5: tab stop on or off
// Outside a range FunctionBarCommand takes this code; in a range it falls through to its row in
// kChordCommands, which refuses it.
constexpr int kInsPageCode = 44;     // dots 3-4-6: insert a page
constexpr int kDelLineCode = 49;     // dots 1-5-6: delete the line
constexpr int kInsLineCode = 58;     // dots 2-4-5-6: insert a line

// Spoken as must be heard and waited for.
void Say(const std::string& text) {
    theApp.m_Speech.Speak(text.c_str(), 1);
    // The wait holds the caller until the words are out, so a command posted after Say does not
    // start talking over them.
    theApp.m_Speech.WaitDone(0);
}

// Posted, not sent: the command runs from the message queue after the present handler has
// returned. Code that needs the result at once must use SendMessage, as the tab stop does.
void PostCommand(UINT id) {
    if (theApp.m_pMainWnd) theApp.m_pMainWnd->PostMessage(WM_COMMAND, id, 0);
}

}  // namespace

// Both messages go through this window's own queue, so the key is handled after the caller returns
// and just as if it had been pressed. The last argument is a repeat count of one without a scan
// code.
void CTavView::PostKey(UINT vk) {
    ::PostMessage(m_hWnd, WM_KEYDOWN, vk, 1);
    ::PostMessage(m_hWnd, WM_KEYUP, vk, 1);
}

// Tries the code in a fixed order: function bar codes, line start and end, ChordAction, the table,
// then the cell jump. The first that sets done ends the search; a code that nobody takes, or that
// is refused in a range, ends in Refuse.
LRESULT CTavView::OnTenjiKeyCommand(WPARAM wParam, LPARAM lParam) {
    theApp.WriteLog("CTavView::OnTenjiKeyCommand(...) start");
    // Set during the direct work of this handler and cleared at its end. Keys and commands that
    // were merely posted run later, when it is 0 again.
    m_bKeyCommand = 1;
    const int code = static_cast<int>(wParam);
    // Taken once, before anything runs, so an action that changes the range cannot alter how this
    // chord is judged.
    const bool range = RangeState().active != 0;
    bool done = false;
    if (code == kHeadingCode || code == kTabCode || code == kInsPageCode || code == kDelLineCode ||
        code == kInsLineCode) {
        // In a range done stays false. No later step accepts these five codes then, so the chord
        // is refused.
        if (!range) {
            FunctionBarCommand(code);
            done = true;
        }
    } else if (code == kHomeCode || code == kEndCode) {
        const bool concave = theApp.m_nDisplayMode == 1;
        // Concave display swaps the two ends. Code 39 in mode 1 compares true with true, which is
        // not different, so VK_END is posted; code 39 in another mode posts VK_HOME.
        PostKey((code == kHomeCode) != concave ? VK_HOME : VK_END);
        done = true;
    } else if (CTenjiBuffer* buf = Buffer()) {
        // False means either an unknown code or a refused one. The two need not be told apart: the
        // codes ChordAction knows have no row in the table, so its refusals pass through the loop
        // and reach Refuse.
        done = ChordAction(code, range, lParam != 0);
        (void)buf;
    }
    for (const ChordCommand& c : kChordCommands) {
        if (done || c.code != code) continue;
        // Leaving the loop with done still false is what turns the match into a refusal.
        if (c.refusedInRange && range) break;
        if (c.act == Act::kKey)
            PostKey(c.what);
        else if (theApp.m_pMainWnd)
            theApp.m_pMainWnd->PostMessage(WM_COMMAND, c.what, 0);
        done = true;
    }
    if (!done) {
        // Bit 7 marks a cell jump and the rest is the cell: 0x85 asks for cell 5. JumpToCell
        // brings a number outside the line into bounds.
        if (code & 0x80)
            JumpToCell(code - 0x80);
        else
            Refuse();
    }
    theApp.WriteLog("CTavView::OnTenjiKeyCommand(...) End");
    m_bKeyCommand = 0;
    return 0;
}

// Expects the caller to have ruled out a range. Without a buffer it returns silently, and
// OnTenjiKeyCommand still counts the chord as done.
void CTavView::FunctionBarCommand(int code) {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    switch (code) {
    case kHeadingCode: {
        // The answer to -1 is taken as the present state, 1 being a heading. The words and the
        // command both name the coming change, so an existing heading is announced as released.
        const bool set = buf->SetHeading(-1) == 1;
        const std::string text = std::string("ﾐﾀﾞｼ ") + (set ? "ｶｲｼﾞｮ" : "ｾｯﾃｲ");
        Say(text);
        theApp.m_Pin.ShowText(text, 0, 0, 0);
        PostCommand(set ? 32873 : 32872);
        return;
    }
    case kTabCode: {
        // Tab stops count from the edge of the page, so the indent is added: cell 3 of a line
        // indented by 2 is column 5. Column 0 cannot hold a stop and is refused.
        const int column = buf->m_nCell + LineIndent(buf->m_Line);
        if (column == 0) {
            Refuse();
            return;
        }
        // Read before the command runs, because the command changes it; the same value then picks
        // both the command id and the words.
        const bool stop = buf->SetTab(-1, column) == 1;
        // The command runs before the words say what it did.
        theApp.m_bNestDialog = 1;
        // Sent, so the handler has finished before the next line. The flag is raised just for this
        // call and is down again before anything is spoken.
        if (theApp.m_pMainWnd) theApp.m_pMainWnd->SendMessage(WM_COMMAND, stop ? 32913 : 32865, 0);
        theApp.m_bNestDialog = 0;
        const std::string text = std::string("ﾀﾌﾞｲﾁ ") + (stop ? "ﾘｾｯﾄ" : "ｾｯﾄ");
        Say(text);
        theApp.m_Pin.ShowText(text, 0, 0, 0);
        return;
    }
    case kInsPageCode: PostCommand(32812); return;
    case kInsLineCode:
        Say("ｷﾞｮｰｿｰﾆｭｰ");
        PostCommand(32811);
        return;
    case kDelLineCode: {
        const BYTE first = buf->m_Line.text[0];
        // A line counts as empty when its first byte is 0 or an end mark.
        const bool empty = first == 0 || first == kLineEnd || first == kPageEnd;
        LineNode* cursor = buf->m_Lines.GetCursor();
        // With a line after it even an empty line may be deleted. The last line may go only when
        // it holds something; an empty last line is named and then refused.
        if (cursor->next && cursor->next->IsData()) {
            Say("ｷﾞｮｳｻｸｼﾞｮ");
        } else if (empty) {
            theApp.m_Speech.Speak("ｷﾞｮｳｻｸｼﾞｮ", 1);
            Refuse();
            return;
        } else {
            Say("ｷﾞｮｳｻｸｼﾞｮ");
        }
        OnDelLogiLine(1);
        // m_nCell is read after the deletion, so what is spoken is the cell where the cursor ended
        // up.
        SpeakCell(buf->m_nCell, 0);
        PostPinRefresh();
        return;
    }
    default: Refuse(); return;
    }
}

// Cells are counted from the edge of the page, so the indent comes off first. With indent 2 and
// length 10, cell 5 gives target 3, cell 1 gives -1 and is raised to 0, and cell 20 gives 18 and
// is lowered to 10.
void CTavView::JumpToCell(int cell) {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    const int target = std::clamp(cell - LineIndent(buf->m_Line), 0, buf->GetLineLen());
    // A jump that would not move the cursor is refused, so the reader can tell it from one that
    // worked.
    if (target == buf->m_nCell) {
        Refuse();
        return;
    }
    buf->m_nCell = target;
    // The cell must be set before the caret is worked out from it. The line stays the same, so y
    // is kept.
    m_ptCaretPos.x = CaretXOfCursor();
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    SpeakCell(buf->m_nCell, 0);
    PostPinRefresh();
}

namespace {

// Indexed by the cursor style, 0 to 2, the same number that SetPinCursorStyle receives.
const char* const kPinCursorNames[3] = {"ｵﾌ", "ｱﾝﾀﾞｰﾗｲﾝ", "ｵｰﾙﾏｰｸ"};
const char* const kInputCharsNames[3] = {"ﾃﾝｼﾞ", "ｶﾅﾃﾝｼﾞ", "ｶﾅ"};

}  // namespace

// For use after an action that has already moved the cursor or changed the line. Posted commands
// have not run yet at that point, so their cases in ChordAction do not call it.
void CTavView::AnnounceCell() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    SpeakCell(buf->m_nCell, 0);
    PostPinRefresh();
}

// Carries out chords that need more than a posted key or command. It returns true when done and
// false when the code is unknown or refused now; the caller gives the refusal sound. The cases use
// the buffer unchecked, so the caller must have made sure there is one.
bool CTavView::ChordAction(int code, bool range, bool prefixed) {
    CTenjiBuffer* buf = Buffer();
    auto sayShow = [](const std::string& text) {
        Say(text);
        theApp.m_Pin.ShowText(text, 0, 0, 0);
    };
    switch (code) {
    case 5:
        // The range test stands before the words here and in the cases below, so a refused chord
        // never names an action that does not follow.
        if (range) return false;
        Say("ﾅｶﾖｾ");
        OnFormatLineCenter();
        AnnounceCell();
        return true;
    case 6:
        if (range) return false;
        Say("ｾｯﾃｲ ｶｲｼﾞｮ");
        OnFormatLineNomal();
        AnnounceCell();
        return true;
    case 9:
    case 46:
        if (AtPageTop()) return false;
        Say("ｳｴﾊｼ");
        // Both chords go to the page top. Code 9 moves at once and can announce the cell; code 46
        // posts the command, so the cursor has not moved yet when this returns.
        if (code == 9) {
            OnCurTopPage();
            AnnounceCell();
        } else {
            PostCommand(kIdCurTopPage);
        }
        return true;
    case 11: theApp.OnChangeTenjiInpChar(); return true;
    case 12:
        if (range) return false;
        OnDoExchangeMenu();
        return true;
    case 13: {
        if (range) return false;
        // As with headings, -1 asks for the present state, and the words name the change that the
        // posted command will make.
        const bool marked = buf->SetMark(-1) != 0;
        sayShow(std::string("ﾏｰｸ ") + (marked ? "ｶｲｼﾞｮ" : "ｾｯﾃｲ"));
        PostCommand(marked ? kIdFormatMarkDel : kIdFormatMarkSet);
        return true;
    }
    case 14: {
        // Flips bit 0x20 and leaves the other voice bits alone. The words follow the new value:
        // 0x21 becomes 0x01 and is announced as normal reading.
        const BYTE voice = static_cast<BYTE>(theApp.GetVoiceInfo() ^ 0x20);
        theApp.SetVoiceInfo(voice);
        sayShow(std::string((voice & 0x20) ? "ﾋﾄﾏｽ" : "ﾉｰﾏﾙ") + "ﾖﾐ");
        return true;
    }
    case 17:
        Say("ﾌﾞﾝｼｮﾏﾂ");
        // With lines below, the cursor goes to the bottom of the text; on the last line it has
        // only to go to the line's end.
        if (HasNextLine())
            OnCurBottom();
        else
            OnCurEnd();
        AnnounceCell();
        return true;
    case 20:
        if (range) return false;
        OnCrPage();
        AnnounceCell();
        return true;
    case 23:
        if (range) return false;
        PostCommand(kIdEditReplace);
        return true;
    case 25: {
        // The style sits in bits 4 and 5, and the remainder folds the unused value 3 to 0. Pin
        // info 0x20 is style 2, so the next is 0, off.
        const int style = ((theApp.GetPinInfo() >> 4) & 3) % 3;
        const int next = (style + 1) % 3;
        theApp.SetPinCursorStyle(next);
        Say(std::string(prefixed ? "ﾋﾟﾝｶｰｿﾙ  " : "") + kPinCursorNames[next]);
        PostPinRefresh();
        return true;
    }
    case 27:
        if (range) return false;
        Say("ｲﾚｰｽ");
        OnDelLogiBottom(1);
        AnnounceCell();
        return true;
    case 29:
        Say("ﾍﾟｰｼﾞﾌﾞﾝﾏﾂ");
        OnCurPageEnd();
        return true;
    case 30:
        Say("ﾌﾞﾝｼｮﾄｰ");
        // On the first line of page 1 there is no line to go up to, so the cursor just returns to
        // the start of the line.
        if (buf->m_nPage == 1 && AtPageTop())
            OnCurHome();
        else
            OnCurTop();
        AnnounceCell();
        return true;
    case 31:
        if (range) return false;
        OnDoMoveMenu();
        return true;
    case 42:
        if (range) return false;
        OnDoCopyMenu();
        return true;
    case 43:
        if (range) return false;
        OnDoCLineMenu();
        return true;
    case 35: {
        // The value 2 in these two bits is what OnTenkeyModeChange calls fullKey; the input
        // characters cannot be switched in that mode.
        if (((theApp.m_Tenji.m_Mode >> 6) & 3) == 2) return false;
        OnChangeDispChar();
        // Read after the change, so the new setting is shown; the clamp keeps the index within the
        // three names.
        const int chars = std::clamp(buf->m_nInputChars, 0, 2);
        theApp.m_Pin.ShowText(std::string("ﾆｭｰﾘｮｸ ﾓｼﾞ  ") + kInputCharsNames[chars], 0, 0, 0);
        return true;
    }
    case 41:
        if (range) return false;
        OnDelAll();
        return true;
    case 47:
        Say("ﾍﾟｰｼﾞ ｲﾁ");
        OnCurPageLine();
        return true;
    case 48:
        if (range) return false;
        Say("ﾐｷﾞﾖｾ");
        OnFormatLineRight();
        AnnounceCell();
        return true;
    case 51:
        // Refused where no line follows on this page: at the last line the page can hold, on a
        // page-end line, or at the end of the text.
        if (buf->m_nLine >= buf->LinesPerPage() || IsPageEndLine(buf->m_Line.flags) || !HasNextLine()) return false;
        Say("ｼﾀﾊｼ");
        OnCurBottomPage();
        AnnounceCell();
        return true;
    case 52:
        if (range) return false;
        OnDelPageRange();
        return true;
    default: return false;
    }
}

// Calls up a registered word. Group 1 inserts entry 1 to 44 directly; groups 2 to 6 open the word
// dialog on their own page and insert what is picked there.
LRESULT CTavView::OnTenjiKeyCallWord(WPARAM wParam, LPARAM lParam) {
    const int group = static_cast<int>(wParam);
    const int entry = static_cast<int>(lParam);
    if (RangeState().active || theApp.m_strUserDic.empty() || !theApp.m_WordDic.IsOpen() || group < 1 || group > 6 ||
        entry > 44 || (group == 1 && entry < 1)) {
        Refuse();
        theApp.WriteLog("CTavView::OnTenjiKeyCallWord(...) err");
        return 0;
    }
    if (group == 1) {
        // Entries count from 1 and the dictionary from 0, so entry 1 reads word 0 and entry 44
        // word 43. An unused entry does nothing, without a refusal.
        const std::string word = theApp.m_WordDic.GetWord(0, entry - 1);
        if (word.empty()) return 0;
        theApp.m_Speech.SpeakLine(reinterpret_cast<const BYTE*>(word.c_str()), 1);
        InsertString(word.c_str());
        return 0;
    }
    CWordCallDlg dlg(nullptr);
    dlg.m_iKind = 0;
    dlg.m_iMode = 0;
    dlg.m_iCellWidth = m_ptCaretSize.x;
    dlg.m_iCellHeight = m_ptCaretSize.y;
    // Dialog pages count from 0: group 2 opens page 1.
    dlg.m_iPage = group - 1;
    if (dlg.DoModal() != IDOK || dlg.m_strWord.empty()) {
        theApp.WriteLog("CTavView::OnTenjiKeyCallWord(...) Cansel");
        return 0;
    }
    InsertString(dlg.m_strWord.c_str());
    return 0;
}

// With lParam 0 wParam is a dot chord, turned into a key result for whoever has the keys. With
// lParam 1 it is 1 or 2, for a line break at the cursor or a step into the line before.
LRESULT CTavView::OnPinDots(WPARAM wParam, LPARAM lParam) {
    if (lParam == 0) {
        TenjiKeyResult result;
        theApp.m_Tenji.ChordToText(static_cast<unsigned>(wParam), &result);
        if (!theApp.m_strMenuPath.empty() || theApp.m_bDiskTool || theApp.m_bPrinting) {
            // A menu of the menu bar, a disk dialog or a running ink print
            // (its preview among them) has the keys.
            HWND focus = ::GetFocus();
            // The first byte tells what the chord became: 0 nothing, 1 a command code for the
            // dialog, 3 or 4 something that is refused here, 32 a blank that acts as the down
            // arrow, and other values a character for the focused window.
            const BYTE kind = result.data[0];
            if (kind == 0) return 0;
            if (kind == 1) {
                std::string text;
                theApp.OnDialogTenjiKeyCommand(result.Code(), text, nullptr, 0);
            } else if (kind == 3 || kind == 4) {
                Refuse();
            } else if (kind == 32) {
                ::PostMessage(focus, WM_KEYDOWN, VK_DOWN, 1);
                ::PostMessage(focus, WM_KEYUP, VK_DOWN, 1);
            } else {
                ::PostMessage(focus, WM_CHAR, kind, 1);
            }
            return 0;
        }
        DoTenjiInput(result);
        return 0;
    }
    if (lParam != 1 || !theApp.m_strMenuPath.empty()) return 0;
    CTenjiBuffer* buf = Buffer();
    if (!buf) return 0;
    m_bKeyCommand = 1;
    if (wParam == 1) {
        // The range test comes first, so OnCrCur is not run in a range; its own false is refused
        // in the same way.
        if (RangeState().active || !OnCrCur())
            Refuse();
        else
            AnnounceCell();
    } else if (wParam == 2) {
        if (RangeState().active || !HasPrevLine()) {
            Refuse();
        } else {
            // Going to the line start first makes the step left cross into the line before,
            // wherever in the line the cursor was. HasPrevLine has made sure that line exists.
            OnCurHome();
            OnCurLeft();
            AnnounceCell();
        }
    }
    m_bKeyCommand = 0;
    return 0;
}

LRESULT CTavView::OnTenkeyModeChange(WPARAM, LPARAM) {
    static const char* const kNames[4] = {"ﾃﾝｷｰ  ｽｰｼﾞ ﾓｰﾄﾞ", "ﾃﾝｷｰ  ﾒﾆｭｰ ﾓｰﾄﾞ", "ﾃﾝｷｰ  ｶｰｿﾙ ﾓｰﾄﾞ",
                                          "ﾃﾝｷｰ  ｶﾀﾃ ﾆｭｰﾘｮｸ ﾓｰﾄﾞ"};
    // Steps to the next mode, wraps, then skips the one that does not suit the keyboard. With
    // fullKey the round is 0, 1, 2, 0; without it 1, 2, 3, 1. The skip of 0 must follow the wrap:
    // 3 becomes 4, then 0, then 1.
    int mode = theApp.m_nTenKeyMode + 1;
    if (mode < 0 || mode > 3) mode = 0;
    const bool fullKey = ((theApp.m_Tenji.m_Mode >> 6) & 3) == 2;
    if (fullKey && mode == 3) mode = 0;
    if (!fullKey && mode == 0) mode = 1;
    theApp.m_nTenKeyMode = mode;
    // Cuts off what is being spoken, so quick presses are answered with the newest mode at once.
    theApp.m_Speech.Stop();
    theApp.m_Speech.Speak(kNames[mode], 1);
    theApp.m_Pin.ShowText(kNames[mode], 0, 0, 0);
    return 0;
}
