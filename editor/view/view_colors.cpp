// The view's colour commands: the text colour of each line kind, the
// background and the cell-grid guide, chosen in the colour dialog.
#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/dialogs/color_select_dlg.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/view/tav_view.h"

void CTavView::ChooseColor(DWORD& setting, const char* title, const char* reading) {
    CColorSelectDlg dlg;
    dlg.m_strTitle = title;
    dlg.m_strTitleReading = reading;
    dlg.m_crColor = setting;
    // The dialog speaks for itself; the view's focus change around it must not.
    m_bFocusQuiet = 1;
    const INT_PTR answer = dlg.DoModal();
    m_bFocusQuiet = 0;
    if (answer == IDOK && dlg.m_crColor != setting) {
        setting = dlg.m_crColor;
        // The redraw gives each document window the focus in turn: the
        // nested-dialog flag keeps the views from announcing the cursor.
        if (auto* frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd)) {
            const int nested = theApp.m_bNestDialog;
            theApp.m_bNestDialog = 1;
            frame->MDIUpdateAllView();
            theApp.m_bNestDialog = nested;
        }
        return;
    }
    if (!theApp.m_bNestDialog) {
        if (theApp.m_Speech.IsSpeaking()) theApp.m_Speech.Stop();
        if (CTenjiBuffer* buf = Buffer()) {
            SpeakLineFrom(buf->m_nCell);
            SpeakCell(buf->m_nCell, 0);
        }
    }
    PostPinRefresh();
}

void CTavView::OnViewCharColor() { ChooseColor(theApp.m_clrNomalLine, "通常行の文字色設定", "ﾂｰｼﾞｮｰｷﾞｮｰ"); }
void CTavView::OnViewPageColor() { ChooseColor(theApp.m_clrPageLine, "頁行の文字色設定", "ﾍﾟｰｼﾞｷﾞｮｰ"); }
void CTavView::OnViewTocColor() { ChooseColor(theApp.m_clrTocLine, "見出し行の文字色設定", "ﾐﾀﾞｼｷﾞｮｰ"); }
void CTavView::OnViewRevColor() { ChooseColor(theApp.m_clrRevLine, "折れ線行の文字色設定", "ｵﾚｾﾝｷﾞｮｰ"); }
void CTavView::OnViewBgColor() { ChooseColor(theApp.m_clrScreen, "背景色設定", "ﾊｲｹｲｼｮｸ"); }
void CTavView::OnViewGridGuideColor() { ChooseColor(theApp.m_clrColGuide, "マス目ガイド色設定", "ﾏｽﾒ ｶﾞｲﾄﾞｼｮｸ"); }
