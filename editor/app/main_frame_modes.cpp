// The main frame's mode setters: they keep the dialog bar's four lists, the
// chord translator's mode word and the application's mode settings in step,
// and say what changed; also the function bar's captions and the ruler's
// settings of the active document.
#include <string>

#include "editor/app/child_frame.h"
#include "editor/app/input_modes.h"
#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/key_tables.h"
#include "platform/controls/controls.h"

namespace {

constexpr BYTE kFlagEnglish = 0x4;

// CB_SETCURSEL sends no selection-change notification to the parent, so the setters can update a
// list without being called again by it. A missing list is skipped.
void Select(CWnd* combo, int index) {
    if (combo) combo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index));
}

void Enable(CWnd* combo, bool on) {
    if (combo) combo->EnableWindow(on ? TRUE : FALSE);
}

// Captions of the function bar: one row per Shift/Ctrl state.
const char* const kFuncCaptions[4][12] = {
    {"前頁", "次頁", "任意頁", "行削除", "行挿入", "変換", "入力状態", "属性読上", "ｶｰｿﾙ位置", "終了", "単語上移", "単語下移"},
    {"行属性", "見出", "前検索", "頁削除", "頁挿入", "目次作成", "検索", "後検索", "ピン連続", "文書名読", "総頁数読", ""},
    {"ｶｰｿﾙ行", "短文登録", "短文呼出", "閉じる", "単語登録", "頁付替", "ﾀﾌﾞ設定", "", "", "ﾍﾙﾌﾟ", "", ""},
    {"読込", "書込", "追加読込", "削除", "複写", "移動", "置換", "", "墨字印刷", "点字印刷", "", ""},
};

}  // namespace

// Called first by each setter, so the pointers are looked up anew and are never left over from an
// earlier call.
void CMainFrame::RefreshComboPointers() {
    m_pInputCharsCombo = m_wndDlgBar.GetDlgItem(kIdComboInputChars);
    m_pDispSideCombo = m_wndDlgBar.GetDlgItem(kIdComboDispSide);
    m_pInputMethodCombo = m_wndDlgBar.GetDlgItem(kIdComboInputMethod);
    m_pCharModeCombo = m_wndDlgBar.GetDlgItem(kIdComboCharMode);
}

// A method from 0 up selects that method, -1 only asks, and -2 brings the lists and the mode word
// back in line with the current method. Other values return -1 and change nothing.
int CMainFrame::SetInputMethod(int method, int updateBar, int speak) {
    RefreshComboPointers();
    const int current = theApp.m_nInputMode;
    // While a menu is open the answer is the saved method, not the current one.
    if (method == -1) return theApp.m_strMenuPath.empty() ? current : m_nSavedInputMethod;
    if (method >= kInputMethodCount) return -1;
    if (method < -2) return -1;
    const bool real = method >= 0;
    const int family = FamilyOfMethod(real ? method : current);
    if (real) Select(m_pInputMethodCombo, method);
    if (real && method != current) {
        const int oldFamily = FamilyOfMethod(current);
        theApp.SwitchInputMethod(method, speak);
        const bool toFullKey = oldFamily != kFamilyFullKeyboard && family == kFamilyFullKeyboard;
        const bool toBraille = oldFamily == kFamilyFullKeyboard && family != kFamilyFullKeyboard;
        // Only a change into or out of the full-keyboard family resets the character settings; a
        // change between two other families keeps them. The reset always ends at kana with list
        // entry 2, and the two character lists are usable only outside the full keyboard.
        if ((toFullKey || toBraille) && updateBar) {
            CBrailleKeyTranslator& tenji = theApp.m_Tenji;
            tenji.SetKanaState(0);
            tenji.SetConversionFlags(static_cast<BYTE>(tenji.ConversionFlags() & ~kFlagEnglish));
            m_nCharModeShown = 0;
            Select(m_pCharModeCombo, 0);
            theApp.m_nInputCharMode = 2;
            tenji.m_Mode = (tenji.m_Mode & ~tenji_mode::kCharKindMask) | tenji_mode::kKindKana;
            Select(m_pInputCharsCombo, 2);
            Enable(m_pInputCharsCombo, toBraille);
            Enable(m_pCharModeCombo, toBraille);
        }
    }
    if (method == -2 && updateBar) {
        CBrailleKeyTranslator& tenji = theApp.m_Tenji;
        // The full keyboard shows kana without touching m_nInputCharMode, so the user's choice
        // survives: with a stored 1 the list shows 2 here, and a later -2 call under a braille
        // method selects 1 again.
        if (family == kFamilyFullKeyboard) {
            tenji.m_Mode = (tenji.m_Mode & ~tenji_mode::kCharKindMask) | tenji_mode::kKindKana;
            Select(m_pInputCharsCombo, 2);
            Enable(m_pInputCharsCombo, false);
            Enable(m_pCharModeCombo, false);
        } else {
            Enable(m_pInputCharsCombo, true);
            Enable(m_pCharModeCombo, true);
            tenji.m_Mode = tenji_mode::WithCharKind(tenji.m_Mode, theApp.m_nInputCharMode & 3);
            Select(m_pInputCharsCombo, theApp.m_nInputCharMode);
        }
    }
    return real ? method : current;
}

// A negative index only asks, and one above 2 returns -1. The list is selected even when nothing
// changes, which corrects a list that has drifted, but speech, setting and mode word follow only a
// real change.
int CMainFrame::SetInputChars(int index, int speak) {
    RefreshComboPointers();
    if (index < 0) return theApp.m_nInputCharMode;
    if (index > 2) return -1;
    Select(m_pInputCharsCombo, index);
    if (index != theApp.m_nInputCharMode) {
        if (speak) theApp.m_Speech.Speak(InputCharsName(index), 1);
        theApp.m_nInputCharMode = index;
        theApp.m_Tenji.m_Mode = tenji_mode::WithCharKind(theApp.m_Tenji.m_Mode, index);
    }
    return index;
}

int CMainFrame::SetDisplaySide(int index) {
    RefreshComboPointers();
    if (index < 0) return theApp.m_nDisplayMode;
    if (index > 1) return -1;
    Select(m_pDispSideCombo, index);
    if (index != theApp.m_nDisplayMode) {
        theApp.m_Speech.Speak(index == 0 ? "ﾄﾂﾒﾝ" : "ｵｰﾒﾝ", 1);
        theApp.m_nDisplayMode = index;
        // Clears the concave bit before setting it again, so the other bits of the mode word stay:
        // index 1 leaves it on, index 0 off.
        theApp.m_Tenji.m_Mode = (theApp.m_Tenji.m_Mode & ~tenji_mode::kConcave) | (index ? tenji_mode::kConcave : 0);
        theApp.m_Speech.WaitDone(0);
    }
    return index;
}

// Changes only the list and the remembered entry; the chord translator's state is left to the
// caller.
void CMainFrame::SetCharModeCombo(int entry) {
    RefreshComboPointers();
    m_nCharModeShown = entry;
    Select(m_pCharModeCombo, entry);
}

void CMainFrame::SetFunctionBarCaptions() {
    // Uses the same two bits as OnFunctionKey, but here the modifier state is the row and the key
    // the column, the reverse of kFunctionKeys. A change to one table needs the matching change in
    // the other, or a button will name the wrong action.
    const int row = m_nKeyState & 3;
    for (int i = 0; i < 12; ++i)
        if (CWnd* button = m_wndFuncBar.GetDlgItem(static_cast<int>(kIdFuncFirst) + i))
            button->SetWindowText(kFuncCaptions[row][i]);
}

void CMainFrame::InitRuler(int cellsPerLine, const BYTE* tabStops) {
    theApp.WriteLog("CMainFrame::InitRuler(..) Start");
    auto* child = dynamic_cast<CChildFrame*>(MDIGetActive());
    if (!child) {
        theApp.WriteLog("CMainFrame::InitRuler(..) None Frame");
        return;
    }
    // No bytes are copied here, so the caller's tab stop array has to stay valid as long as the
    // ruler reads it.
    child->m_wndRuler.m_pTabStops = tabStops;
    // The ruler gets three columns more than the line has cells: 32 cells give 35.
    child->m_wndRuler.m_nColumnCount = cellsPerLine + 3;
    child->m_wndRuler.m_nDisplaySide = theApp.m_nDisplayMode;
    theApp.WriteLog("CMainFrame::InitRuler(..) End");
}

void CMainFrame::SetRulerIndent(int column) {
    auto* child = dynamic_cast<CChildFrame*>(MDIGetActive());
    if (!child) return;
    CRulerBar& ruler = child->m_wndRuler;
    // An unchanged column returns early, which avoids a needless repaint.
    if (ruler.m_nIndentColumn == column) return;
    CWnd* marker = ruler.GetDlgItem(1033);
    CRect covered;
    if (marker) {
        // The marker's old place must be measured before it is hidden or moved, since that is the
        // area to repaint. GetWindowRect answers in screen coordinates, hence the conversion to
        // the ruler's own.
        marker->GetWindowRect(&covered);
        ruler.ScreenToClient(&covered);
        marker->ShowWindow(column >= 0 ? SW_RESTORE : SW_HIDE);
    }
    ruler.m_nIndentColumn = column;
    ruler.InvalidateRect(&covered, TRUE);
    // Repaints the old place at once, before the marker moves on. A negative column has hidden the
    // marker by now, and it is parked at column 0.
    ruler.UpdateWindow();
    ruler.MoveIndentMarker(column >= 0 ? column : 0);
}
