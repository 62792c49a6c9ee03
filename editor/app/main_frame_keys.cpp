// The main frame's traffic with the rest of the program: the braille
// display's messages, the keyboard hook's hot keys, the speak-time command,
// activation, the key pre-translation with the twelve function keys, and the
// display refresh after a cancelled menu.
#include <cstdio>
#include <ctime>
#include <string>

#include "editor/app/child_frame.h"
#include "editor/app/frame_view.h"
#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/range_state.h"
#include "editor/speech/pin_messages.h"
#include "editor/view/tav_view.h"
#include "editor/view/view_ids.h"
#include "platform/afx/doc.h"
#include "platform/controls/controls.h"
#include "platform/win/input.h"

namespace {

// Commands the function keys post to the frame.
enum : UINT {
    kCmdHelp = 102,
    kCmdGoToPage = 32791,
    kCmdInsertFile = 32794,
    kCmdBraillePrint = 32796,
    kCmdMove = 32799,
    kCmdSearchForward = 32800,
    kCmdSearchBackward = 32801,
    kCmdPageRenumber = 32806,
    kCmdContents = 32807,
    kCmdReadCursor = 32876,
    kCmdReadInputMode = 32877,
    kCmdReadFileName = 32878,
    kCmdReadLineAttr = 32880,
    kCmdCallSentence = 32882,
    kCmdWordRegister = 32883,
    kCmdSentenceRegister = 32884,
    kCmdContinuousRead = 32894,
    kCmdReadTotalPages = 32905,
    kCmdSaveAs = 57604,
    kCmdClose = 57602,
    kCmdInkPrint = 57607,
    kCmdCopy = 57634,
    kCmdDelete = 57635,
    kCmdFind = 57636,
    kCmdReplace = 57641,
    kCmdExit = 57665,
};

// Chord commands the function keys hand to the view.
enum : int {
    kChordNextPage = 15,
    kChordHeading = 22,
    kChordTabStop = 24,
    kChordPreviousPage = 37,
    kChordInsertPage = 44,
    kChordDeleteLine = 49,
    kChordDeletePages = 52,
    kChordInsertLine = 58,
};

// What a function key does in one modifier state.
enum class Act { None, Post, Chord, Beep, FormatLineMenu, CursorModeMenu, ExchangeMenu, WordAdd, WordSep, SearchForward };

// The value field depends on act: a command id for Post, a chord code for Chord, and 0 for the
// other kinds, which ignore it. The refusedInRange flag is tested before the action is looked at,
// so it applies to every kind in the same way.
struct FuncAction {
    Act act = Act::None;
    int value = 0;
    bool refusedInRange = false;
};

// These builders keep the key table readable. The range argument defaults to false, so an entry
// without true also works while a range is being marked: C(kChordNextPage) does, C(kChordHeading,
// true) answers with the error beep.
constexpr FuncAction P(UINT id, bool range = false) { return {Act::Post, static_cast<int>(id), range}; }
constexpr FuncAction C(int code, bool range = false) { return {Act::Chord, code, range}; }
constexpr FuncAction V(Act act, bool range = false) { return {act, 0, range}; }
constexpr FuncAction kBeep{Act::Beep, 0, false};

// Rows F1-F12; columns no modifier, Shift, Ctrl, Shift+Ctrl.
const FuncAction kFunctionKeys[12][4] = {
    {C(kChordPreviousPage), V(Act::FormatLineMenu, true), V(Act::CursorModeMenu), P(kIdFileLoad, true)},
    {C(kChordNextPage), C(kChordHeading, true), P(kCmdSentenceRegister, true), P(kCmdSaveAs, true)},
    {P(kCmdGoToPage), P(kCmdSearchBackward), P(kCmdCallSentence, true), P(kCmdInsertFile, true)},
    {C(kChordDeleteLine, true), C(kChordDeletePages, true), P(kCmdClose, true), P(kCmdDelete, true)},
    {C(kChordInsertLine, true), C(kChordInsertPage, true), P(kCmdWordRegister, true), P(kCmdCopy, true)},
    {V(Act::ExchangeMenu, true), P(kCmdContents, true), P(kCmdPageRenumber, true), P(kCmdMove, true)},
    {P(kCmdReadInputMode, true), P(kCmdFind), C(kChordTabStop, true), P(kCmdReplace, true)},
    {P(kCmdReadLineAttr), V(Act::SearchForward), kBeep, kBeep},
    {P(kCmdReadCursor), P(kCmdContinuousRead), kBeep, P(kCmdInkPrint, true)},
    {P(kCmdExit, true), P(kCmdReadFileName), P(kCmdHelp), P(kCmdBraillePrint, true)},
    {V(Act::WordAdd, true), P(kCmdReadTotalPages), kBeep, kBeep},
    {V(Act::WordSep, true), kBeep, kBeep, kBeep},
};

// Hot keys (Alt + function key) and the view's hot-key commands they post.
struct HotKeyRow {
    UINT key;
    UINT command;
};
// F4, F6, F11 and F12 have no row, so OnFrameHotKey posts nothing for them. The commands follow no
// arithmetic order, which is why they are listed and not computed from the key.
const HotKeyRow kHotKeys[] = {
    {VK_F1, 103}, {VK_F1 + 1, 108}, {VK_F1 + 2, 104}, {VK_F1 + 4, 112},
    {VK_F1 + 6, 110}, {VK_F1 + 7, 109}, {VK_F1 + 8, 111}, {VK_F1 + 9, 107},
};

bool InRangeMode() { return RangeState().active != 0; }

// The cast gives null both for a null view and for a view of another class, so callers can pass
// the result of ActiveTavView unchecked but must test what comes back.
CTavView* TavView(CView* view) { return dynamic_cast<CTavView*>(view); }
CViewMenus* ViewMenus(CView* view) { return dynamic_cast<CViewMenus*>(view); }

}  // namespace

// Returns whatever view the active child frame has, not necessarily a CTavView; callers that need
// that class go through TavView. Null means no document window is open.
CView* CMainFrame::ActiveTavView() {
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveView() : nullptr;
}

BOOL CMainFrame::IsViewPreview() {
    CTavView* view = TavView(ActiveTavView());
    return view && view->m_bPreview ? 1 : 0;
}

// ---- the braille display --------------------------------------------------

LRESULT CMainFrame::OnCommunication(WPARAM wParam, LPARAM) {
    // Each message carries one received byte. It goes either to the display object or to the
    // active text view, never to both; held input is dropped before anything else is asked.
    const BYTE byte = static_cast<BYTE>(wParam);
    if (theApp.m_bHoldPinInput) return 0;
    // This test comes before the view look-up, so the disk tool and an open menu receive their
    // bytes even when no document is open.
    if (theApp.m_bDiskTool || !theApp.m_strMenuPath.empty()) {
        theApp.m_Pin.OnReceive(byte, 0, 0);
        return 0;
    }
    CView* view = ActiveTavView();
    if (!view) return 0;
    CTavView* tav = TavView(view);
    // A preview, or a view of another class, does not take the byte itself, so the display object
    // handles it.
    if (!tav || tav->m_bPreview)
        theApp.m_Pin.OnReceive(byte, 0, 0);
    else
        tav->OnCommunication(byte);
    return 0;
}

// True while a menu, a print preview, a shell dialog or a message box is in front. Keys and
// characters from the display then belong to the window with the focus and not to the document
// view.
bool CMainFrame::ForeignOwnsDisplay() {
    return !theApp.m_strMenuPath.empty() || IsViewPreview() || theApp.m_bShellDialog || theApp.m_bMsgBox;
}

LRESULT CMainFrame::OnPinKey(WPARAM wParam, LPARAM lParam) {
    if (theApp.m_bDiskTool) return 0;
    const UINT key = static_cast<UINT>(wParam);
    // Bits 8 to 11 of lParam choose the key phases: 0 sends down and up, 1 only down, 2 only up,
    // and other values send nothing. The low byte is used only by routing keys, as the position
    // for OnCurJump. For example, 0x0105 on a routing key jumps to position 5, and its kind 1
    // plays no part.
    const int kind = static_cast<int>((lParam >> 8) & 0xF);
    const bool routing = key == 0xA5 || key == kPinRoutingKey;
    // Posting returns at once, while sending waits until the target has handled the key. The view
    // path below depends on the waiting form.
    auto send = [&](HWND target, bool post) {
        if (kind == 0 || kind == 1) {
            if (post) ::PostMessage(target, WM_KEYDOWN, key, 1);
            else ::SendMessage(target, WM_KEYDOWN, key, 1);
        }
        if (kind == 0 || kind == 2) {
            if (post) ::PostMessage(target, WM_KEYUP, key, 1);
            else ::SendMessage(target, WM_KEYUP, key, 1);
        }
    };
    // A routing key points at a place in the document's line, which means nothing to a menu or
    // dialog, so it is refused with a beep. Other keys are posted to the focus window, or dropped
    // if this thread has none.
    if (ForeignOwnsDisplay()) {
        if (routing) {
            theApp.PlayBeep(beep::kError, beep::kWaitEnd);
            return 0;
        }
        if (HWND focus = ::GetFocus()) send(focus, true);
        return 0;
    }
    CView* view = ActiveTavView();
    if (!view) return 0;
    const bool inactive = ::GetActiveWindow() != m_hWnd;
    // With another window active, the view is told it has the focus just for this key, without
    // moving the real focus. The closing WM_KILLFOCUS must come after the key has been handled, so
    // the key is sent and not posted; a posted one would arrive after the view had been told it
    // lost the focus.
    if (inactive) view->SendMessage(WM_SETFOCUS);
    if (routing) {
        if (CTavView* tav = TavView(view)) tav->OnCurJump(static_cast<int>(lParam & 0xFF));
    } else {
        send(view->m_hWnd, false);
    }
    if (inactive) view->SendMessage(WM_KILLFOCUS);
    return 0;
}

LRESULT CMainFrame::OnPinChar(WPARAM wParam, LPARAM) {
    // Tested ahead of the disk tool and the view checks, so an abort gets through in any state.
    if (wParam == 0xFFFF) {
        // The progress popup's abort request: the text import watches the flag.
        theApp.m_bImportRunning = 0;
        return 0;
    }
    if (theApp.m_bDiskTool) return 0;
    if (ForeignOwnsDisplay()) {
        if (HWND focus = ::GetFocus()) ::PostMessage(focus, WM_CHAR, wParam, 1);
        return 0;
    }
    CView* view = ActiveTavView();
    if (!view) return 0;
    // A zero character is no input but a request to refresh the display, and it must not reach the
    // view as WM_CHAR.
    if (wParam == 0) {
        if (CTavView* tav = TavView(view)) tav->PostPinRefresh();
        return 0;
    }
    view->PostMessage(WM_CHAR, wParam, 0);
    return 0;
}

LRESULT CMainFrame::OnPinDots(WPARAM wParam, LPARAM) {
    if (theApp.m_bDiskTool) return 0;
    CView* view = ActiveTavView();
    if (!view) return 0;
    // Dots are posted to the view when this frame is the active window or when a menu, preview or
    // dialog is in front; otherwise they are dropped. wParam packs two bytes, which are split over
    // the two parameters: 0x1234 becomes wParam 0x34 and lParam 0x12.
    if (::GetActiveWindow() == m_hWnd || ForeignOwnsDisplay())
        view->PostMessage(WM_VIEW_PIN_DOTS, wParam & 0xFF, static_cast<LPARAM>((wParam >> 8) & 0xFF));
    return 0;
}

// ---- hot keys, the time, activation --------------------------------------

LRESULT CMainFrame::OnFrameHotKey(WPARAM wParam, LPARAM) {
    // The command is posted, so it runs after this handler has returned. The result is 1 even for
    // a key without a row.
    for (const HotKeyRow& row : kHotKeys)
        if (row.key == wParam) {
            PostMessage(WM_COMMAND, row.command, 0);
            break;
        }
    return 1;
}

// Builds the reading of a minute count, whose ending changes with the last digit. 0 and 10 are
// fixed words, and 20 gives "2ｼﾞｭｯﾌﾟﾝ". FormatTime also searches the result for the "ﾟ" mark, so a
// changed ending changes the displayed text too.
std::string CMainFrame::NumberReading(int n) {
    const int u = n % 10;
    const int t = n / 10;
    char buf[64];
    if (u == 0) {
        if (t == 0) return "ｾﾞﾛﾌﾝ";
        if (t == 1) return "ｼﾞｭｯﾌﾟﾝ";
        std::snprintf(buf, sizeof buf, "%dｼﾞｭｯﾌﾟﾝ", t);
        return buf;
    }
    // These units keep their digits and only the ending differs: 13 gives "13ﾌﾟﾝ", while 25 falls
    // to the next test and gives "25ﾌﾝ".
    if (u == 3 || u == 4) {
        std::snprintf(buf, sizeof buf, "%dﾌﾟﾝ", n);
        return buf;
    }
    if (u == 2 || u == 5 || u == 7 || u == 9) {
        std::snprintf(buf, sizeof buf, "%dﾌﾝ", n);
        return buf;
    }
    // Only the units 1, 6 and 8 get here. Their sound contracts, so the number is put together
    // from tens and unit: 6 gives "ﾛｯﾌﾟﾝ", 16 "ｼﾞｭｳﾛｯﾌﾟﾝ" and 21 "2ｼﾞｭｳｲｯﾌﾟﾝ".
    std::string text;
    if (t == 1) {
        text = "ｼﾞｭｳ";
    } else if (t > 1) {
        std::snprintf(buf, sizeof buf, "%dｼﾞｭｳ", t);
        text = buf;
    }
    text += u == 1 ? "ｲｯ" : u == 6 ? "ﾛｯ" : "ﾊｯ";
    text += "ﾌﾟﾝ";
    return text;
}

void CMainFrame::SpeakTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    SpeakTimeAt(local.tm_hour, local.tm_min, local.tm_sec);
}

void CMainFrame::FormatTime(int hour, int minute, int second, std::string* spoken, std::string* shown) {
    const std::string minuteReading = NumberReading(minute);
    std::string hourReading;
    char buf[128];
    // Hours ending in 7 or 9 are spelled out and the rest are left as digits. A single "ｼﾞｭｳ" for
    // the tens is enough because hours end at 23: 17 gives "ｼﾞｭｳﾋﾁ", 7 just "ﾋﾁ".
    if (hour % 10 == 7 || hour % 10 == 9) {
        if (hour >= 10) hourReading = "ｼﾞｭｳ";
        hourReading += hour % 10 == 7 ? "ﾋﾁ" : "ｸ ";
    } else {
        std::snprintf(buf, sizeof buf, "%d", hour);
        hourReading = buf;
    }
    std::snprintf(buf, sizeof buf, "%sｼﾞ  %s  %dﾋﾞｮｰ", hourReading.c_str(), minuteReading.c_str(), second);
    *spoken = buf;
    // The displayed minutes stay in digits but take the same ending as the spoken ones. Minute 13
    // has the mark in its reading and shows "13ﾌﾟﾝ"; minute 0 reads "ｾﾞﾛﾌﾝ", without it, and shows
    // "0ﾌﾝ".
    const bool voiced = minuteReading.find("ﾟ") != std::string::npos;
    std::snprintf(buf, sizeof buf, "ｹﾞﾝｻﾞｲ ｼﾞｺｸ  %dｼﾞ %dﾌ%sﾝ %dﾋﾞｮｰ", hour, minute, voiced ? "ﾟ" : "", second);
    *shown = buf;
}

void CMainFrame::SpeakTimeAt(int hour, int minute, int second) {
    std::string spoken, shown;
    FormatTime(hour, minute, second, &spoken, &shown);
    theApp.m_Speech.Stop();
    theApp.m_Speech.Speak(spoken.c_str(), 1);
    theApp.m_Pin.ShowText(shown, 0, 0, 0);
}

// The active view redraws its own line through a posted message, with 2 for kind 1 and 3 for any
// other kind. Without a view there is nobody to ask, so the display is written directly.
void CMainFrame::RefreshDisplayLine(int kind, int stopSpeech) {
    if (stopSpeech) theApp.m_Speech.Stop();
    if (CView* view = ActiveTavView())
        view->PostMessage(WM_TENKEY_MENU, 256, kind == 1 ? 2 : 3);
    else
        theApp.m_Pin.ShowText("", 0, 0, 0);
}

void CMainFrame::OnActivate(UINT state, CWnd* other, BOOL minimized) {
    CMDIFrameWnd::OnActivate(state, other, minimized);
    if (state == WA_INACTIVE) {
        theApp.WriteLog("CMainFrame::OnActivate(...) InActive");
        return;
    }
    // Registers the frame with the display driver once. The count rises only on success, so a
    // missing driver or a refused registration is tried again at the next activation.
    if (m_nPinClients == 0 && theApp.m_Pin.m_hDriver) {
        if (theApp.m_Pin.AddClient(m_hWnd) == 1) {
            ++m_nPinClients;
            theApp.m_Pin.SetOwner(m_hWnd, 1);
        }
    }
    theApp.WriteLog("CMainFrame::OnActivate(...) End");
}

void CMainFrame::OnActivateApp(BOOL active, DWORD threadId) {
    CMDIFrameWnd::OnActivateApp(active, threadId);
    // The same active value goes to the speech, to both Stop calls and to the display's owner, so
    // losing activation undoes what gaining it did. All of this needs a display driver;
    // m_bAppActive below is kept either way.
    if (theApp.m_Pin.m_hDriver) {
        theApp.m_Speech.SuppressReader(active);
        theApp.StopOstrel(active);
        theApp.StopKTOS(active);
        if (HWND client = theApp.m_Pin.GetClient()) theApp.m_Pin.SetOwner(client, active);
    }
    theApp.m_bAppActive = active ? 1 : 0;
}

// ---- keys -----------------------------------------------------------------

BOOL CMainFrame::PreTranslateMessage(MSG* msg) {
    // The SYS variants are included because Windows reports F10 as WM_SYSKEYDOWN even without Alt.
    const bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    const bool keyUp = msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
    const bool alt = (::GetKeyState(VK_MENU) & 0x8000) != 0;
    const bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // In message window mode 1 both halves of Tab are swallowed, so the focus cannot be moved by
    // it. This comes before the Ctrl+Tab test, which therefore does not set its flag in that mode.
    if (m_wndMessage.m_nMode == 1 && (keyDown || keyUp) && msg->wParam == VK_TAB) return 1;
    // This and the Ctrl+N test only leave a note; the key itself still goes on to the framework,
    // which carries it out.
    if (keyDown && msg->wParam == VK_TAB && ctrl && !alt) m_bDocSwitch = 1;
    if (keyDown && msg->wParam == 'N' && ctrl && !alt && !shift) theApp.m_bNewDocPending = 1;
    // Without Alt, function keys end here. The key-up is consumed as well, so that F10 does not
    // open the menu bar and nothing further on sees half a keystroke. With Alt held they pass on,
    // which keeps Alt+F4 working.
    if ((keyDown || keyUp) && msg->wParam >= VK_F1 && msg->wParam <= VK_F1 + 11 && !alt) {
        if (keyDown) OnFunctionKey(static_cast<int>(msg->wParam - VK_F1));
        return 1;
    }
    if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR) &&
        theApp.IsImeProcessKey(msg)) {
        if (msg->message == WM_KEYDOWN) PostMessage(WM_KEYDOWN, VK_CONVERT, msg->lParam);
        return 1;
    }
    return CMDIFrameWnd::PreTranslateMessage(msg);
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The flag is set before the base class dispatches the command, so it is already in place
    // while the handler runs. LOWORD is needed because the high word holds a notification code.
    if (LOWORD(wParam) == 58116) m_bPreviewPrint = 1;
    return CMDIFrameWnd::OnCommand(wParam, lParam);
}

// Common path of the keyboard and the function bar, with index 0 for F1. The low two bits of
// m_nKeyState pick the table column, 1 for Shift and 2 for Ctrl: index 4 with state 2 is Ctrl+F5
// and posts kCmdWordRegister. Without an open document no action runs, not even F10's exit
// command.
void CMainFrame::OnFunctionKey(int index) {
    CWnd* button = m_wndFuncBar.GetDlgItem(static_cast<int>(kIdFuncFirst) + index);
    auto clearDefault = [button] {
        // Bit 0 is the default push button style; masking with 0xFE drops it, and TRUE makes the
        // button redraw.
        if (button) button->SendMessage(BM_SETSTYLE, button->GetStyle() & 0xFE, TRUE);
    };
    // F3 and F6 lose their default look even with no document open.
    const bool clearsFirst = index == 2 || index == 5;
    if (clearsFirst) clearDefault();
    CMDIChildWnd* child = MDIGetActive();
    if (!child) return;
    const FuncAction& action = kFunctionKeys[index][m_nKeyState & 3];
    RunFunctionAction(static_cast<int>(action.act), action.value, action.refusedInRange);
    if (!clearsFirst) clearDefault();
    // The flag is raised only around SetFocus, so that code reacting to the focus change can tell
    // this return to the document from an ordinary one. It must be lowered straight afterwards.
    theApp.m_bNestDialog = 1;
    child->SetFocus();
    theApp.m_bNestDialog = 0;
}

// The action arrives as an int because Act is local to this source file and the header cannot name
// it.
void CMainFrame::RunFunctionAction(int actCode, int value, bool refusedInRange) {
    const Act act = static_cast<Act>(actCode);
    if (refusedInRange && InRangeMode()) {
        theApp.PlayBeep(beep::kError, beep::kWaitEnd);
        return;
    }
    CView* view = ActiveTavView();
    CViewMenus* menus = ViewMenus(view);
    switch (act) {
    case Act::None: break;
    // Posted commands run only after OnFunctionKey has given the focus back to the document
    // window.
    case Act::Post: PostMessage(WM_COMMAND, static_cast<WPARAM>(value), 0); break;
    case Act::Chord:
        if (view) view->PostMessage(WM_TENJI_KEY_COMMAND, static_cast<WPARAM>(value), 0);
        break;
    case Act::Beep: theApp.PlayBeep(beep::kError, beep::kWaitEnd); break;
    case Act::FormatLineMenu:
        if (menus) menus->OnDoFormatLineMenu();
        break;
    case Act::CursorModeMenu:
        if (menus) menus->OnDoCursorModeMenu();
        break;
    case Act::ExchangeMenu:
        if (menus) menus->OnDoExchangeMenu();
        break;
    case Act::WordAdd:
    case Act::WordSep: {
        CTavView* tav = TavView(view);
        if (!tav) break;
        // The command's name is spoken before the move is tried; a result of 0 then adds the error
        // beep.
        theApp.m_Speech.Speak(act == Act::WordAdd ? "ｳｴｲﾄﾞｰ" : "ｼﾀｲﾄﾞｰ", 1);
        if ((act == Act::WordAdd ? tav->OnWordAdd() : tav->OnWordSep()) == 0) theApp.PlayBeep(beep::kError, beep::kWaitEnd);
        break;
    }
    case Act::SearchForward:
        // Repeating a search needs an earlier search text, so an empty one beeps and posts
        // nothing.
        if (theApp.m_strFind.empty())
            theApp.PlayBeep(beep::kError, beep::kWaitEnd);
        else
            PostMessage(WM_COMMAND, kCmdSearchForward, 0);
        break;
    }
}

// These handlers share OnFunctionKey with the keyboard, so Shift and Ctrl, range refusal and the
// return of the focus work the same way for both.
void CMainFrame::OnFunctionKeyF1() { OnFunctionKey(0); }
void CMainFrame::OnFunctionKeyF2() { OnFunctionKey(1); }
void CMainFrame::OnFunctionKeyF3() { OnFunctionKey(2); }
void CMainFrame::OnFunctionKeyF4() { OnFunctionKey(3); }
void CMainFrame::OnFunctionKeyF5() { OnFunctionKey(4); }
void CMainFrame::OnFunctionKeyF6() { OnFunctionKey(5); }
void CMainFrame::OnFunctionKeyF7() { OnFunctionKey(6); }
void CMainFrame::OnFunctionKeyF8() { OnFunctionKey(7); }
void CMainFrame::OnFunctionKeyF9() { OnFunctionKey(8); }
void CMainFrame::OnFunctionKeyF10() { OnFunctionKey(9); }
void CMainFrame::OnFunctionKeyF11() { OnFunctionKey(10); }
void CMainFrame::OnFunctionKeyF12() { OnFunctionKey(11); }
