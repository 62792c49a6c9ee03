// Commands typed with the braille keys (space and a chord): those that stand
// for a key of the PC keyboard are posted to the view as that key, those that
// stand for a menu command are posted to the main frame; a cell-jump code
// moves the cursor within its line.
#include <algorithm>
#include <string>

#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/doc/range_state.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/view/tav_view.h"
#include "platform/win/constants.h"

namespace {

enum class Act { kKey, kMenu };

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

constexpr int kHomeCode = 39;  // dots 1-2-3-6: line start (line end when concave)
constexpr int kEndCode = 55;   // dots 1-2-3-5-6: line end (line start when concave)

// Codes the function bar posts as well.
constexpr int kHeadingCode = 22;     // dots 2-3-5: heading on or off
constexpr int kTabCode = 24;         // dots 4-5: tab stop on or off
constexpr int kInsPageCode = 44;     // dots 3-4-6: insert a page
constexpr int kDelLineCode = 49;     // dots 1-5-6: delete the line
constexpr int kInsLineCode = 58;     // dots 2-4-5-6: insert a line

// Spoken as must be heard and waited for.
void Say(const std::string& text) {
    theApp.m_Speech.Speak(text.c_str(), 1);
    theApp.m_Speech.WaitDone(0);
}

void PostCommand(UINT id) {
    if (theApp.m_pMainWnd) theApp.m_pMainWnd->PostMessage(WM_COMMAND, id, 0);
}

}  // namespace

void CTavView::PostKey(UINT vk) {
    ::PostMessage(m_hWnd, WM_KEYDOWN, vk, 1);
    ::PostMessage(m_hWnd, WM_KEYUP, vk, 1);
}

LRESULT CTavView::OnTenjiKeyCommand(WPARAM wParam, LPARAM) {
    theApp.WriteLog("CTavView::OnTenjiKeyCommand(...) start");
    const int code = static_cast<int>(wParam);
    const bool range = RangeState().active != 0;
    bool done = false;
    if (code == kHeadingCode || code == kTabCode || code == kInsPageCode || code == kDelLineCode ||
        code == kInsLineCode) {
        if (range)
            Refuse();
        else
            FunctionBarCommand(code);
        done = true;
    }
    if (code == kHomeCode || code == kEndCode) {
        const bool concave = theApp.m_nDisplayMode == 1;
        PostKey((code == kHomeCode) != concave ? VK_HOME : VK_END);
        done = true;
    }
    for (const ChordCommand& c : kChordCommands) {
        if (done || c.code != code) continue;
        if (c.refusedInRange && range) break;
        if (c.act == Act::kKey)
            PostKey(c.what);
        else if (theApp.m_pMainWnd)
            theApp.m_pMainWnd->PostMessage(WM_COMMAND, c.what, 0);
        done = true;
    }
    if (!done) {
        if (code & 0x80)
            JumpToCell(code - 0x80);
        else
            Refuse();
    }
    theApp.WriteLog("CTavView::OnTenjiKeyCommand(...) End");
    return 0;
}

void CTavView::FunctionBarCommand(int code) {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    switch (code) {
    case kHeadingCode: {
        const bool set = buf->SetHeading(-1) == 1;
        const std::string text = std::string("ﾐﾀﾞｼ ") + (set ? "ｶｲｼﾞｮ" : "ｾｯﾃｲ");
        Say(text);
        theApp.m_Pin.ShowText(text, 0, 0, 0);
        PostCommand(set ? 32873 : 32872);
        return;
    }
    case kTabCode: {
        const int column = buf->m_nCell + LineIndent(buf->m_Line);
        if (column == 0) {
            Refuse();
            return;
        }
        const bool stop = buf->SetTab(-1, column) == 1;
        // The command runs before the words say what it did.
        theApp.m_bNestDialog = 1;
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
        const bool empty = first == 0 || first == kLineEnd || first == kPageEnd;
        LineNode* cursor = buf->m_Lines.GetCursor();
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
        SpeakCell(buf->m_nCell, 0);
        PostPinRefresh();
        return;
    }
    default: Refuse(); return;
    }
}

void CTavView::JumpToCell(int cell) {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    const int target = std::clamp(cell - LineIndent(buf->m_Line), 0, buf->GetLineLen());
    if (target == buf->m_nCell) {
        Refuse();
        return;
    }
    buf->m_nCell = target;
    m_ptCaretPos.x = CaretXOfCursor();
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    SpeakCell(buf->m_nCell, 0);
    PostPinRefresh();
}
