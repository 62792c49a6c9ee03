// The spoken word and short-sentence menu: calls an entry of the word
// dictionary into the document or registers one, typed or taken from a range
// of the document; and the insertion of a text as if it were typed.
#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/dialogs/word_add_dlg.h"
#include "editor/dialogs/word_call_dlg.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/layout_lines.h"
#include "editor/doc/range_state.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/doc/word_dic.h"
#include "editor/view/spoken_menu.h"
#include "editor/view/tav_view.h"
#include "platform/afx/msgbox.h"

namespace {

void Trace(const char* text) { theApp.WriteLog(text); }

bool DictionaryReady() { return !theApp.m_strUserDic.empty() && theApp.m_WordDic.IsOpen(); }

const SpokenMenuRow kWordRows[] = {
    {"&1:単語呼出１", "1  ﾀﾝｺﾞ ﾖﾋﾞﾀﾞｼ 1"}, {"&2:単語呼出２", "2  ﾀﾝｺﾞ ﾖﾋﾞﾀﾞｼ 2"},
    {"&3:単語呼出３", "3  ﾀﾝｺﾞ ﾖﾋﾞﾀﾞｼ 3"}, {"&4:単語呼出４", "4  ﾀﾝｺﾞ ﾖﾋﾞﾀﾞｼ 4"},
    {"&5:単語呼出５", "5  ﾀﾝｺﾞ ﾖﾋﾞﾀﾞｼ 5"}, {"&6:単語呼出６", "6  ﾀﾝｺﾞ ﾖﾋﾞﾀﾞｼ 6"},
    {"&7:単語登録１", "7  ﾀﾝｺﾞ ﾄｰﾛｸ 1"},   {"&8:単語登録２", "8  ﾀﾝｺﾞ ﾄｰﾛｸ 2"},
    {"&9:単語登録３", "9  ﾀﾝｺﾞ ﾄｰﾛｸ 3"},   {"&0:単語登録４", "0  ﾀﾝｺﾞ ﾄｰﾛｸ 4"},
    {"&,:単語登録５", ", ﾀﾝｺﾞ ﾄｰﾛｸ 5"},    {"&.:単語登録６", ". ﾀﾝｺﾞ ﾄｰﾛｸ 6"},
    {"&/:短文呼出１", "/ ﾀﾝﾌﾞﾝ ﾖﾋﾞﾀﾞｼ 1"}, {"&*:短文呼出２", "* ﾀﾝﾌﾞﾝ ﾖﾋﾞﾀﾞｼ 2"},
    {"&+:短文登録１", "+ ﾀﾝﾌﾞﾝ ﾄｰﾛｸ 1"},   {"&=:短文登録２", "= ﾀﾝﾌﾞﾝ ﾄｰﾛｸ 2"},
};

constexpr int kWordItems = 12;  // ids 0-11 are words, 12-15 short sentences

}  // namespace

void CTavView::OnDoWordMenu() {
    Trace("CTavView::OnDoWordMenu() Start");
    CTenjiBuffer* b = Buffer();
    if (!b || !DictionaryReady()) {
        theApp.PlayBeep(beep::kError, beep::kWaitEnd);
        Trace("CTavView::OnDoWordMenu() Dic None");
        return;
    }
    SpokenMenu menu;
    menu.caption = "単語・短文";
    menu.spoken = "ﾀﾝｺﾞ･ ﾀﾝﾌﾞﾝ";
    menu.rows = kWordRows;
    menu.count = static_cast<int>(std::size(kWordRows));
    menu.gridRows = 4;
    menu.gridCols = 4;
    const int id = RunSpokenMenu(menu);
    if (id < 0 || id >= menu.count) {
        Trace("CTavView::OnDoWordMenu() Cancel");
        return;
    }
    theApp.m_Speech.Stop();
    const bool word = id < kWordItems;
    const int page = word ? id % 6 : id % 2;
    const bool registering = word ? id >= 6 : id >= 14;

    CWordCallDlg call(nullptr);
    call.m_iKind = word ? 0 : 1;
    call.m_iMode = registering ? 1 : 0;
    call.m_iPage = page;
    call.m_iCellWidth = m_ptCharSize.x;
    call.m_iCellHeight = m_ptCharSize.y;
    if (call.DoModal() != IDOK) {
        Trace("CTavView::OnDoWordMenu() KeyCancel");
        return;
    }
    const int slot = call.m_iSlot;
    const int chosenPage = call.m_iPage;

    if (registering && word) {
        CWordAddDlg add(nullptr);
        add.m_iCellWidth = m_ptCharSize.x;
        add.m_iCellHeight = m_ptCharSize.y;
        if (add.DoModal() != IDOK) {
            Trace("CTavView::OnDoWordMenu() WordStr Cancel");
            return;
        }
        if (!add.m_iRefer) {
            if (!theApp.m_WordDic.SetWord(chosenPage, slot, add.m_strWord)) {
                theApp.SetMessageBoxText(theApp.IsDialogDoVoice(0) ? "ｼﾞｼｮ ﾄｰﾛｸﾆ ｼｯﾊﾟｲｼﾏｼﾀ" : "",
                                         "ｴﾗｰ  ｼﾞｼｮ ﾄｰﾛｸﾆ ｼｯﾊﾟｲｼﾏｼﾀ");
                AfxShowMessageBox(theApp.m_pMainWnd ? theApp.m_pMainWnd->m_hWnd : nullptr,
                                  "警告：辞書登録に失敗しました。", "単語登録エラー", MB_OK | MB_ICONSTOP);
                theApp.ClearMessageBoxText();
            }
            Trace("CTavView::OnDoWordMenu() InpStr");
            return;
        }
    }

    if (registering) {
        // The entry is written when the range's end is confirmed.
        b->m_nRegPage = chosenPage;
        b->m_nRegSlot = slot;
        char text[160];
        std::snprintf(text, sizeof text, "%s登録どこまで？\n開始位置:%u頁%u行%dﾏｽ", word ? "単語" : "短文",
                      static_cast<unsigned>(b->m_nPage), static_cast<unsigned>(b->m_nLine),
                      b->m_nCell + LineIndent(b->m_Line) + 1);
        CMainFrame* frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
        if (!frame || !frame->DoMessageWindow(text, word ? "ﾀﾝｺﾞ ﾄｰﾛｸ ﾄﾞｺﾏﾃﾞ?" : "ﾀﾝﾌﾞﾝ ﾄｰﾛｸ ﾄﾞｺﾏﾃﾞ?", 1)) {
            Trace("CTavView::OnDoWordMenu() DoMessageWindow err");
            return;
        }
        b->SetRange(word ? 13 : 14, 1, kRangeText, 3);
        Trace("CTavView::OnDoWordMenu() Range");
        return;
    }

    if (call.m_strWord.empty()) {
        Trace("CTavView::OnDoWordMenu() Empty");
        return;
    }
    if (word) {
        InsertString(call.m_strWord.c_str());
        Trace("CTavView::OnDoWordMenu() End");
        return;
    }
    b->InsertString(b->m_nCell, reinterpret_cast<const BYTE*>(call.m_strWord.c_str()));
    if (CTavDoc* doc = GetDocument()) {
        doc->UpdateAllViews(nullptr, 0);
        MarkModified();
    }
    SpeakCell(b->m_nCell, 0);
    PostPinRefresh();
    Trace("CTavView::OnDoWordMenu() StrCall");
}

int CTavView::InsertString(const char* text) {
    CTenjiBuffer* b = Buffer();
    if (!b) return 0;
    const int savedMode = theApp.m_bInsertMode, savedDocMode = b->m_nInsertMode;
    theApp.m_bInsertMode = 1;
    b->m_nInsertMode = 1;
    int level = 0;
    bool done = true;
    for (const char* p = text ? text : ""; *p; ++p) {
        const BYTE byte = static_cast<BYTE>(*p);
        if (byte == 0x0D || byte == 0x0C) {
            // A line or page that cannot be put in ends the text there: the
            // rest would land on the wrong line.
            if (!(byte == 0x0D ? OnCrLine() : OnCrPage())) {
                done = false;
                break;
            }
            level = 2;
        } else {
            const int r = OnNomalInput(byte + 0x200);
            if (r == 0) {
                done = false;
                break;
            }
            level = std::max(level, r);
        }
    }
    theApp.m_bInsertMode = savedMode;
    b->m_nInsertMode = savedDocMode;
    if (level >= 2) {
        if (CTavDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr, 0);
    } else if (level == 1) {
        RedrawCursorLine();
    }
    if (!done) {
        theApp.PlayBeep(beep::kError, beep::kWaitEnd);
        theApp.m_Speech.Speak("ｿｰﾆｭｰ ﾃﾞｷﾏｾﾝ", 1);
        theApp.WriteLog("CTavView::InsertString() Refused");
    }
    if (level > 0) PostPinRefresh();
    return done ? 1 : 0;
}
