// Calling registered words and short sentences up into the document, and
// registering new ones: a word typed in the registration dialog, or a word
// or short sentence marked as a range of the document.
#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/dialogs/word_add_dlg.h"
#include "editor/dialogs/word_call_dlg.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/range_state.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/doc/word_dic.h"
#include "editor/view/edit_support.h"
#include "editor/view/range_support.h"
#include "editor/view/tav_view.h"
#include "editor/view/view_dialog_runner.h"
#include "platform/afx/cmdtarget.h"
#include "platform/afx/msgbox.h"

namespace tav_range {
int Box(const char* text, const char* caption, UINT type, const char* spoken, const char* braille);
}  // namespace tav_range

using namespace tav_edit;

namespace {

void Log(const char* text) { theApp.WriteLog(text); }

bool DictionaryAvailable() { return !theApp.m_strUserDic.empty() && theApp.m_WordDic.IsOpen(); }

// A character range that starts at the cursor.
constexpr int kKindFromCursor = 3;
constexpr int kOpWordRange = 13;
constexpr int kOpSentenceRange = 14;

void SetUpCall(CWordCallDlg& dialog, const CTavView& view, int kind, int registering) {
    dialog.m_iKind = kind;
    dialog.m_iMode = registering;
    dialog.m_iCellWidth = view.m_ptCharSize.x;
    dialog.m_iCellHeight = view.m_ptCharSize.y;
}

// The prompt of a registration range: where it starts.
std::string RangePrompt(const char* head, const CTenjiBuffer& b) {
    char text[160];
    std::snprintf(text, sizeof text, "%s\n開始位置:%u頁%u行%dﾏｽ", head, static_cast<unsigned>(b.m_nPage),
                  static_cast<unsigned>(b.m_nLine), b.m_nCell + LineIndent(b.m_Line) + 1);
    return text;
}

// A word longer than its slot keeps what fits, never half a two-byte
// character; a word that fits is kept whole, cells included.
std::string WordForSlot(const std::string& word) {
    if (word.size() <= WordDicLayout::kWordSize) return word;
    return tav_range::CutAtWholeChar(word, WordDicLayout::kWordSize);
}

}  // namespace

// ---- the commands -----------------------------------------------------------------

void CTavView::OnUpdateWordCommands(CCmdUI* ui) {
    if (RangeState().active != 0) {
        ui->Enable(FALSE);
        return;
    }
    if (ui->m_nID != kIdInsWord) {
        CTenjiBuffer* b = Buffer();
        const BYTE flags = b && b->HasLines() && b->m_Lines.GetCursor()->IsData() ? b->m_Lines.GetCursor()->flags : 0;
        if ((flags & 0xE0) == 0x40) {
            ui->Enable(FALSE);
            return;
        }
    }
    ui->Enable(theApp.m_bWordDicOk ? TRUE : FALSE);
}

void CTavView::OnInsWord() {
    Log("CTavView::OnInsWord() Start");
    if (!DictionaryAvailable()) {
        theApp.PlayBeep(beep::kError, beep::kWaitEnd);
        Log("CTavView::OnInsWord() Dic None");
        return;
    }
    CWordCallDlg dialog(this);
    SetUpCall(dialog, *this, 0, 0);
    if (RunViewDialog(dialog) == IDOK && !dialog.m_strWord.empty()) {
        const std::string word = dialog.m_strWord;
        InsertString(word.c_str());
        Log("CTavView::OnInsWord() End");
        return;
    }
    Log("CTavView::OnInsWord() Cancel or Empty");
}

void CTavView::OnInsString() {
    Log("CTavView::OnInsString() Start");
    if (!DictionaryAvailable()) {
        theApp.PlayBeep(beep::kError, beep::kWaitEnd);
        Log("CTavView::OnInsString() Dic None");
        return;
    }
    CWordCallDlg dialog(this);
    SetUpCall(dialog, *this, 1, 0);
    m_bFocusQuiet = 1;
    const INT_PTR answer = RunViewDialog(dialog);
    m_bFocusQuiet = 0;
    CTavDoc* doc = GetDocument();
    if (!doc) return;
    CTenjiBuffer& b = doc->m_Buffer;
    if (answer == IDOK && !dialog.m_strWord.empty()) {
        EditGuard guard(*this, false);
        if (!guard) return;
        const std::string text = dialog.m_strWord;
        b.InsertString(b.m_nCell, reinterpret_cast<const BYTE*>(text.c_str()));
        doc->UpdateAllViews(nullptr, 0);
        Changed(doc);
        m_ptCaretPos.x = CaretXOfCursor();
        MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
        SpeakCell(b.m_nCell, 0);
        PostPinRefresh();
        guard.Release();
        Log("CTavView::OnInsString() End");
        return;
    }
    if (!theApp.m_bNestDialog) {
        if (theApp.m_Speech.IsSpeaking()) theApp.m_Speech.Stop();
        SpeakLineFrom(b.m_nCell);
        SpeakCell(b.m_nCell, 0);
    }
    PostPinRefresh();
    Log("CTavView::OnInsString() Cancel or Empty");
}

void CTavView::OnAddWord() {
    Log("CTavView::OnAddWord() Start");
    if (!DictionaryAvailable()) {
        theApp.PlayBeep(beep::kError, beep::kWaitEnd);
        Log("CTavView::OnAddWord() Dic None");
        return;
    }
    CWordCallDlg slot(this);
    SetUpCall(slot, *this, 0, 1);
    if (RunViewDialog(slot) != IDOK) {
        Log("CTavView::OnAddWord() Cancel");
        return;
    }
    CWordAddDlg add(this);
    add.m_iCellWidth = m_ptCharSize.x;
    add.m_iCellHeight = m_ptCharSize.y;
    if (RunViewDialog(add) != IDOK) {
        Log("CTavView::OnAddWord() Cancel Str");
        return;
    }
    if (!add.m_iRefer) {
        if (!theApp.m_WordDic.SetWord(slot.m_iPage, slot.m_iSlot, WordForSlot(add.m_strWord)))
            tav_range::Box("警告：辞書登録に失敗しました。", "単語登録エラー", MB_OK | MB_ICONSTOP,
                           "ｼﾞｼｮ ﾄｰﾛｸﾆ ｼｯﾊﾟｲｼﾏｼﾀ", "ｴﾗｰ  ｼﾞｼｮ ﾄｰﾛｸﾆ ｼｯﾊﾟｲｼﾏｼﾀ");
        Log("CTavView::OnAddWord() InputStr");
        return;
    }
    CTenjiBuffer* b = Buffer();
    if (!b) return;
    b->m_nRegPage = slot.m_iPage;
    b->m_nRegSlot = slot.m_iSlot;
    CMainFrame* frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
    const std::string prompt = RangePrompt("単語登録どこまで？", *b);
    if (!frame || !frame->DoMessageWindow(prompt.c_str(), "ﾀﾝｺﾞ ﾄｰﾛｸ ﾄﾞｺﾏﾃﾞ?", 1)) {
        Log("CTavView::OnAddWord() DoMessageWindow err");
        return;
    }
    b->SetRange(kOpWordRange, 1, kRangeText, kKindFromCursor);
    Log("CTavView::OnAddWord() End");
}

void CTavView::OnAddString() {
    Log("CTavView::OnAddString() Start");
    if (!DictionaryAvailable()) {
        theApp.PlayBeep(beep::kError, beep::kWaitEnd);
        Log("CTavView::OnAddString() Dic None");
        return;
    }
    CWordCallDlg slot(this);
    SetUpCall(slot, *this, 1, 1);
    if (RunViewDialog(slot) != IDOK) {
        Log("CTavView::OnAddString() Cancel");
        return;
    }
    CTenjiBuffer* b = Buffer();
    if (!b) return;
    b->m_nRegPage = slot.m_iPage;
    b->m_nRegSlot = slot.m_iSlot;
    const std::string prompt = RangePrompt("短文登録どこまで？", *b);
    StartRange("CTavView::OnAddString", kOpSentenceRange, kRangeText, kKindFromCursor, prompt.c_str(),
               "ﾀﾝﾌﾞﾝ ﾄｰﾛｸ ﾄﾞｺﾏﾃﾞ?");
}
