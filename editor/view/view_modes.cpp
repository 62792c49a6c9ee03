// The mode commands of the view: automatic line ends, display side, click
// jump, input characters, character mode, input method, one-hand switching,
// the meaning of space with braille keys, the command keys and the keypad,
// with their check and radio marks. Each keeps the document's copy and the
// chord translator's mode word in step with the setting.
#include "editor/app/input_modes.h"
#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/key_tables.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/view/tav_view.h"

namespace {

void Trace(const char* text) { theApp.WriteLog(text); }

CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(theApp.m_pMainWnd); }

bool BrailleMethod() { return IsSixKeyMethod(theApp.m_nInputMode); }

// The method the frame reports: while a menu of the menu bar is open, the
// one it saved.
int CurrentMethod() {
    CMainFrame* frame = MainFrame();
    return frame ? frame->SetInputMethod(-1, 1, 1) : theApp.m_nInputMode;
}

}  // namespace

// ---- automatic line ends ------------------------------------------------------

void CTavView::SetWordLap(int on) {
    Trace(on ? "CTavView::OnEditWordlapOn() Start" : "CTavView::OnEditWordlapOff() Start");
    Notice(3);
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    if ((buf->m_nWordWrap != 0) == (on != 0)) {
        Trace(on ? "CTavView::OnEditWordlapOn() is ON" : "CTavView::OnEditWordlapOff() is OFF");
        return;
    }
    buf->m_nWordWrap = on;
    theApp.m_bWordLap = on;
    Trace(on ? "CTavView::OnEditWordlapOn() End" : "CTavView::OnEditWordlapOff() End");
}

void CTavView::OnEditWordlapOn() { SetWordLap(1); }
void CTavView::OnEditWordlapOff() { SetWordLap(0); }

void CTavView::OnUpdateEditWordlap(CCmdUI* ui) {
    CTenjiBuffer* buf = Buffer();
    const bool on = buf && buf->m_nWordWrap != 0;
    ui->SetCheck(ui->m_nID == kIdEditWordlapOn ? on : !on);
}

// ---- display side and click jump --------------------------------------------------

void CTavView::SetSide(int side) {
    CMainFrame* frame = MainFrame();
    if (!frame) return;
    if (frame->SetDisplaySide(-1) == side) {
        Trace(side ? "CTavView::OnModeDispOumen() Is OUMEN" : "CTavView::OnModeDispTotumen() is TOTUMEN");
        Notice(3);
        return;
    }
    // The frame speaks the side; the views are drawn again mirrored or not.
    frame->SetDisplaySide(side);
    frame->MDIUpdateAllView();
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
}

void CTavView::OnModeDispTotumen() { SetSide(0); }
void CTavView::OnModeDispOumen() { SetSide(1); }

void CTavView::OnUpdateModeDisp(CCmdUI* ui) {
    const bool concave = theApp.m_nDisplayMode == 1;
    ui->SetCheck(ui->m_nID == kIdModeDispOumen ? concave : !concave);
}

void CTavView::OnModeMouseClickJump() {
    theApp.m_bUseMouseCurJump = theApp.m_bUseMouseCurJump ? 0 : 1;
    Notice(3);
}

void CTavView::OnUpdateModeMouseClickJump(CCmdUI* ui) { ui->SetCheck(theApp.m_bUseMouseCurJump != 0); }

// ---- input characters and character mode --------------------------------------------

void CTavView::OnModeDispChar(UINT id) {
    const int chars = static_cast<int>(id - kIdModeDispCharBraille);
    Notice(3);
    if (theApp.m_nInputCharMode == chars) {
        static const char* const kReasons[] = {"CTavView::OnModeDispChar() is TENJI",
                                               "CTavView::OnModeDispChar() is KANATENJI",
                                               "CTavView::OnModeDispChar() is KANA"};
        Trace(kReasons[chars]);
        return;
    }
    if (CMainFrame* frame = MainFrame()) frame->SetInputChars(chars, 0);
    if (CTenjiBuffer* buf = Buffer()) buf->m_nInputChars = chars;
}

void CTavView::OnUpdateModeDispChar(CCmdUI* ui) {
    const int item = static_cast<int>(ui->m_nID - kIdModeDispCharBraille);
    ui->Enable(BrailleMethod());
    ui->SetRadio(BrailleMethod() ? item == theApp.m_nInputCharMode : item == 2);
}

void CTavView::OnInputKm(UINT id) {
    static const int kStates[] = {0, 1, 4, 5};
    const int state = kStates[id - kIdInputKmKana];
    if (state == 1)
        theApp.m_Tenji.SetKanaState(1);  // digits keep the letter flags
    else
        SetCharModeState(theApp.m_Tenji, state);
    Notice(3);
}

void CTavView::OnUpdateInputKm(CCmdUI* ui) {
    const int item = static_cast<int>(ui->m_nID - kIdInputKmKana);
    ui->Enable(BrailleMethod());
    const int entry = BrailleMethod() ? CharModeEntry(theApp.m_Tenji.KanaState()) : 0;
    ui->SetRadio(item == entry);
}

// ---- input method, one hand, space with braille keys, command keys ---------------------

void CTavView::OnInputMethod(UINT id) {
    static const int kMethods[] = {6, 7, 0, 1, 2, 3, 4, 5};  // 32825 direct … 32832 light left
    const int method = kMethods[id - kIdInputFuruDirect];
    Notice(3);
    if (CurrentMethod() == method) {
        Trace("CTavView::OnInputMethod() is the method");
        return;
    }
    if (CMainFrame* frame = MainFrame())
        frame->SetInputMethod(method, 1, 0);
    else
        theApp.SetInputMode(method);
    if (CTenjiBuffer* buf = Buffer()) buf->m_nInputFamily = FamilyOfMethod(method);
}

void CTavView::OnUpdateInputMethod(CCmdUI* ui) {
    static const int kMethods[] = {6, 7, 0, 1, 2, 3, 4, 5};
    ui->SetRadio(kMethods[ui->m_nID - kIdInputFuruDirect] == CurrentMethod());
}

void CTavView::OnInputShingleUse() {
    theApp.m_bInputShingleHand = 0;
    theApp.m_Tenji.m_Mode &= ~tenji_mode::kNoHandSwitch;
    Notice(3);
}

void CTavView::OnInputShingleUnuse() {
    theApp.m_bInputShingleHand = 1;
    theApp.m_Tenji.m_Mode |= tenji_mode::kNoHandSwitch;
    Notice(3);
}

void CTavView::OnUpdateInputShingle(CCmdUI* ui) {
    const bool use = theApp.m_bInputShingleHand == 0;
    ui->SetCheck(ui->m_nID == kIdInputShingleUse ? use : !use);
}

void CTavView::OnInputBrailleCommand() {
    theApp.m_bTenjiKeyCallWord = 0;
    theApp.m_Tenji.m_Mode &= ~tenji_mode::kSpaceCallsWord;
    Notice(3);
}

void CTavView::OnInputBrailleCallword() {
    theApp.m_bTenjiKeyCallWord = 1;
    theApp.m_Tenji.m_Mode |= tenji_mode::kSpaceCallsWord;
    Notice(3);
}

void CTavView::OnUpdateInputBraille(CCmdUI* ui) {
    const bool callWord = (theApp.m_Tenji.m_Mode & tenji_mode::kSpaceCallsWord) != 0;
    ui->SetCheck(ui->m_nID == kIdInputBrailleCallword ? callWord : !callWord);
}

void CTavView::OnInputCommand(UINT id) {
    theApp.m_nInputCommandMode = id == kIdInputCommandTenji ? 0 : 1;
    Notice(3);
}

void CTavView::OnUpdateInputCommand(CCmdUI* ui) {
    ui->SetCheck(theApp.m_nInputCommandMode == (ui->m_nID == kIdInputCommandTenji ? 0 : 1));
}

// ---- the numeric keypad ------------------------------------------------------------------

namespace {

int KeypadModeOf(UINT id) {
    switch (id) {
    case kIdInputTenNum: return 0;
    case kIdInputTenMenu: return 1;
    case kIdInputTenCur: return 2;
    default: return 3;
    }
}

}  // namespace

void CTavView::OnInputTen(UINT id) {
    const int mode = KeypadModeOf(id);
    // From the menu bar the frame puts its saved mode back when the menu
    // closes: the choice goes there.
    CMainFrame* frame = MainFrame();
    if (!theApp.m_strMenuPath.empty() && frame) {
        frame->m_nSavedTenkeyMode = mode;
        return;
    }
    theApp.m_nTenKeyMode = mode;
    Notice(3);
}

void CTavView::OnUpdateInputTen(CCmdUI* ui) {
    CMainFrame* frame = MainFrame();
    const int saved = frame ? frame->m_nSavedTenkeyMode : theApp.m_nTenKeyMode;
    const int method = frame ? frame->m_nSavedInputMethod : theApp.m_nInputMode;
    ui->SetRadio(KeypadModeOf(ui->m_nID) == saved);
    if (ui->m_nID == kIdInputTenNum) ui->Enable(method >= kMethodPerkinsLeft);
    if (ui->m_nID == kIdInputTenBraille) ui->Enable(method < kMethodPerkinsLeft);
}
