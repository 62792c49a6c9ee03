// Ink printing from the view: the range and option menus, one print job
// per pass (copies, one or both sides with the prompt before the back
// sides), the pages drawn into PDF and handed to the chosen ink printer's
// queue; and the print preview, whose Print starts braille printing.
#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/doc/range_state.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/print/ink_pages.h"
#include "editor/print/ink_render.h"
#include "editor/view/print_menus.h"
#include "editor/view/print_preview_wnd.h"
#include "editor/view/spoken_menu.h"
#include "editor/view/tav_view.h"
#include "platform/afx/dc.h"

namespace tav_range {
// Returns the id of the chosen button; RunInkJob compares it with IDOK. The prototype is repeated
// here by hand, so it must stay equal to the definition.
int Box(const char* text, const char* caption, UINT type, const char* spoken, const char* braille);
}
using tav_range::Box;

using print_menus::AskNumber;
using print_menus::Menu;

namespace {

// Posted by OnFilePrint when the print was asked for from the preview.
constexpr UINT kCmdBraillePrint = 32796;
// Posted by RunInkJob to begin its next pass once the current message is finished.
constexpr UINT kCmdInkPrint = 57607;

void Log(const std::string& text) { theApp.WriteLog(text); }

// Null when there is no main window or it is of another type, so callers test the result before
// using it.
CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(theApp.m_pMainWnd); }

// Posts and returns at once; without a live main window the command is dropped silently.
void PostToFrame(UINT id) {
    if (theApp.m_pMainWnd && theApp.m_pMainWnd->m_hWnd) theApp.m_pMainWnd->PostMessage(WM_COMMAND, id, 0);
}

// Cuts the three bytes of the menu prefix: "&1:片面" becomes "片面". A label shorter than three bytes
// would make substr throw.
std::string Bare(const char* label) { return std::string(label).substr(3); }

// OnFilePrint tests the row index: 0 is the whole text, 1 a range, 2 cancel. Reordering the rows
// changes what each choice does.
const SpokenMenuRow kRangeRows[] = {
    {"&1:全文", "1  ｾﾞﾝﾌﾞﾝ"}, {"&2:範囲指定", "2  ﾊﾝｲ ｼﾃｲ"}, {"&C:キャンセル", "c  ｷｬﾝｾﾙ"}};
// The row index is stored as m_nPrintSides. RunInkJob treats 3 as both sides in turn and takes 0
// to 2 directly as the print phase.
const SpokenMenuRow kSideRows[] = {{"&1:片面", "1  ｶﾀﾒﾝ"},
                                   {"&2:両面表", "2  ﾘｮｰﾒﾝ ｵﾓﾃ"},
                                   {"&3:両面裏", "3  ﾘｮｰﾒﾝ ｳﾗ"},
                                   {"&4:両面連続", "4  ﾘｮｰﾒﾝ ﾚﾝｿﾞｸ"}};
// The row index selects the case in OnDoSPrintMenu, and 7 is cancel.
const SpokenMenuRow kOptionRows[] = {{"&1:実行", "1  ｼﾞｯｺｰ"},         {"&2:部数指定", "2  ﾌﾞｽｰ ｼﾃｲ"},
                                     {"&3:開始頁", "3  ｶｲｼ ﾍﾟｰｼﾞ"},     {"&4:終了頁", "4  ｼｭｰﾘｮｰ ﾍﾟｰｼﾞ"},
                                     {"&5:余白設定", "5  ﾖﾊｸ ｾｯﾃｲ"},    {"&6:印刷方法", "6  ｲﾝｻﾂ ﾎｰﾎｰ"},
                                     {"&7:印刷面", "7  ｲﾝｻﾂﾒﾝ"},        {"&C:キャンセル", "c  ｷｬﾝｾﾙ"}};

}  // namespace

// The command is also disabled while a range is being marked.
void CTavView::OnUpdateFilePrint(CCmdUI* ui) {
    // Ink printing needs a chosen ink printer.
    ui->Enable(!RangeState().active && !theApp.m_strPrintDevice.empty());
}

// Goes straight to the job without asking for the range, so the page limits must already be set.
void CTavView::OnFilePrint57608() {
    Log("CTavView::OnFilePrint() Start");
    RunInkJob();
}

// Handles both a new print command and the later passes that RunInkJob posts; a nonzero
// m_nPrintPasses tells the two apart.
void CTavView::OnFilePrint() {
    Log("CTavView::OnFilePrint() Start");
    if (CMainFrame* frame = MainFrame(); frame && frame->m_bPreviewPrint) {
        // Cleared before posting, so the next print command is an ordinary ink print again.
        frame->m_bPreviewPrint = 0;
        PostToFrame(kCmdBraillePrint);
        return;
    }
    CTenjiBuffer* b = Buffer();
    if (!b) return;
    // No pass is pending, so this is a new command. Later passes skip this block and keep the
    // range and options already chosen.
    if (m_nPrintPasses == 0) {
        // The guard covers the page count only. It is released before the menu opens, and
        // RunInkJob takes it again for the printing.
        if (!TakeEditGuard()) {
            Refuse();
            return;
        }
        const int total = TotalPages();
        m_nPrintTotal = static_cast<unsigned>(total);
        m_nInkLastPage = total;
        m_nInkFirstPage = 1;
        ReleaseEditGuard();
        const int chosen = Menu("墨字印刷範囲", "ｽﾐｼﾞ ｲﾝｻﾂ ﾊﾝｲ", kRangeRows, 3, 1, 3, 0);
        if (chosen < 0 || chosen == 2) {
            Log("CTavView::OnFilePrint() Range Cancel");
            return;
        }
        theApp.m_Speech.Stop();
        if (chosen == 1) {
            char prompt[96];
            std::snprintf(prompt, sizeof prompt, "墨字印刷範囲どこまで？\n開始位置:%u頁", static_cast<unsigned>(b->m_nPage));
            // Marking a range goes on after this handler returns, so no job is started here.
            if (StartRange("CTavView::OnFilePrint", 15, 3, 3, prompt, "ｽﾐｼﾞ ｲﾝｻﾂ ﾊﾝｲ ﾄﾞｺﾏﾃﾞ?"))
                Log("CTavView::OnFilePrint() Do Range");
            return;
        }
    }
    RunInkJob();
}

// Edits local copies of the settings and writes them to the view only when the first row is
// chosen. Cancel therefore leaves the earlier values untouched. Returns 1 to print and 0 to give
// up.
int CTavView::OnDoSPrintMenu() {
    int copies = static_cast<int>(m_nPrintCopies), from = m_nInkFirstPage, to = m_nInkLastPage;
    int margin = m_nPrintMargin, method = m_nPrintMethod, sides = m_nPrintSides;
    theApp.m_bNestDialog = 1;
    int focus = 0;
    for (;;) {
        char line[256];
        // method and sides index the label tables directly, so they must stay within 0 to 5 and 0
        // to 3.
        std::snprintf(line, sizeof line, "部数:%u  開始頁:%u  終了頁:%u  余白:%u  印刷方法:%s  印刷面:%s",
                      static_cast<unsigned>(copies), static_cast<unsigned>(from), static_cast<unsigned>(to),
                      static_cast<unsigned>(margin), Bare(kInkMethods[method].label).c_str(),
                      Bare(kSideRows[sides].label).c_str());
        const int chosen = Menu("墨字印刷", "ｽﾐｼﾞ ｲﾝｻﾂ", kOptionRows, 8, 2, 4, focus, line);
        if (chosen < 0 || chosen == 7) {
            // Both ways out clear the nested-dialog flag set above; a new exit must clear it as
            // well.
            theApp.m_bNestDialog = 0;
            if (theApp.m_pMainWnd && theApp.m_pMainWnd->m_hWnd) ::SetFocus(theApp.m_pMainWnd->m_hWnd);
            Log("CTavView::OnDoSPrintMenu() Cancel");
            return 0;
        }
        switch (chosen) {
        case 0:
            m_nPrintCopies = static_cast<unsigned>(copies);
            m_nInkFirstPage = from;
            m_nInkLastPage = to;
            m_nPrintMargin = margin;
            m_nPrintMethod = method;
            m_nPrintSides = sides;
            theApp.m_bNestDialog = 0;
            return 1;
        case 1: AskNumber(5, 1, 0x7FFFFFFF, &copies); break;
        // The first page is limited by the current last page and the last page by the first, so
        // the range cannot be turned round. With pages 3 to 8 of 20, the first may be 1 to 8 and
        // the last 3 to 20.
        case 2: AskNumber(1, 1, to, &from); break;
        case 3: AskNumber(2, from, static_cast<int>(m_nPrintTotal), &to); break;
        case 4: AskNumber(3, 0, method == 2 ? 2 : 5, &margin); break;
        case 5: {
            SpokenMenuRow rows[6];
            for (int i = 0; i < 6; ++i) rows[i] = {kInkMethods[i].label, kInkMethods[i].spoken};
            // A negative result means the submenu was cancelled, and the earlier choice stays.
            const int pick = Menu("印刷方法", "ｲﾝｻﾂ ﾎｰﾎｰ", rows, 6, 2, 3, method);
            if (pick >= 0) method = pick;
            break;
        }
        case 6: {
            const int pick = Menu("印刷面", "ｲﾝｻﾂﾒﾝ", kSideRows, 4, 1, 4, sides);
            if (pick >= 0) sides = pick;
            break;
        }
        default: break;
        }
        // Focus moves to the row after the one just used, so the options can be walked in order;
        // after the sides row (6) it returns to row 0, which prints.
        focus = chosen == 6 ? 0 : chosen + 1;
    }
}

// Prints one pass and posts the command again while copies or back sides remain. With two copies
// on both sides the phases run 1, 1, 2, 2, and the counter goes 2, 1, then again 2, 1, 0.
void CTavView::RunInkJob() {
    CTenjiBuffer* b = Buffer();
    if (!b) return;
    // Only a printer the print service knows takes the job.
    CDC printer;
    // The device context only proves that the printer can be opened; the pages themselves are
    // drawn into a PDF further down.
    if (!theApp.CreatePrinterDC(printer)) {
        Log("CTavView::OnPreparePrinting(CPrintInfo* pInfo) Default Err");
        return;
    }
    if (m_nPrintPasses == 0) {
        if (!OnDoSPrintMenu()) return;
        m_nPrintPasses = static_cast<int>(m_nPrintCopies);
        m_nPrintPhase = m_nPrintSides;
        // Both sides start with phase 1, the front sides. A single page has no back, so it is
        // printed as phase 0 with no prompt.
        if (m_nPrintSides == 3)
            m_nPrintPhase = (m_nPrintTotal == 1 || m_nInkFirstPage == m_nInkLastPage) ? 0 : 1;
    }
    if (m_nPrintSides == 3 && m_nPrintPhase == 2) {
        // Asked before a back-side pass, so the paper can be turned. Anything but OK ends the
        // whole command by clearing the phase and the counter.
        if (Box(kInkBackSideText, kInkBackSideCaption, MB_OKCANCEL | MB_ICONINFORMATION, kInkBackSideSpoken, "") !=
            IDOK) {
            m_nPrintPhase = 0;
            m_nPrintPasses = 0;
            Log("CTavView::OnPreparePrinting(CPrintInfo* pInfo) Do 裏面");
            return;
        }
    }
    if (!TakeEditGuard()) {
        Refuse();
        return;
    }
    // The pages of this pass: the range, only the odd or even ones of a side.
    const int phaseSides = m_nPrintPhase == 1 ? 1 : m_nPrintPhase == 2 ? 2 : 0;
    // One pass is taken from the plan; further copies come from posting the command again.
    const std::vector<InkPass> plan =
        PlanInkPasses(phaseSides, 1, static_cast<unsigned>(m_nInkFirstPage), static_cast<unsigned>(m_nInkLastPage),
                      std::max(1u, m_nPrintTotal));
    theApp.m_bPrinting = 1;
    SaveViewPos();
    theApp.m_Speech.Speak("ｲﾝｻﾂﾁｭｰ", 1);
    theApp.m_Pin.ShowText("ｲﾝｻﾂﾁｭｰ", 0, 0, 0);

    InkOptions options;
    options.method = m_nPrintMethod;
    options.margin = m_nPrintMargin;
    CMainFrame* frame = MainFrame();
    // The argument -1 is used to read the current side, and side 1 prints mirrored.
    options.mirror = frame && frame->SetDisplaySide(-1) == 1;
    std::vector<InkPage> pages;
    if (!plan.empty())
        for (unsigned page : plan.front().pages) pages.push_back(LayoutInkPage(*b, page, options));
    std::string error;
    const std::string pdf = pages.empty() ? std::string() : RenderInkPdf(pages, options);
    const std::string title = GetDocument() ? GetDocument()->GetTitle() : std::string("tav");
    // sent is also false when the pass has no pages, for example the back sides of a one-page
    // range. The test below therefore looks at pages as well and does not report an empty pass as
    // an error.
    const bool sent = !pages.empty() && !pdf.empty() && SendInkPdf(pdf, theApp.m_strPrintDevice, title, &error);

    // The end of the job.
    printer.DeleteDC();
    theApp.m_bPrinting = 0;
    RestoreViewPos();
    // The cursor is put back first, then its line is read again, so the buffer's line text matches
    // the position.
    b->ReadCursorLine();
    ReleaseEditGuard();
    if (!pages.empty() && !sent) {
        // The queue did not take the job: the rest of the command is dropped.
        m_nPrintPasses = 0;
        // Clearing the counter and the phase makes the next print command start from the range
        // menu.
        m_nPrintPhase = 0;
        const std::string text = "墨字印刷に失敗しました。\n" + error;
        Box(text.c_str(), "エラー", MB_OK | MB_ICONSTOP, "ｽﾐｼﾞ ｲﾝｻﾂﾆ ｼｯﾊﾟｲｼﾏｼﾀ", "ｴﾗｰ  ｽﾐｼﾞ ｲﾝｻﾂﾆ ｼｯﾊﾟｲｼﾏｼﾀ");
        return;
    }
    if (m_nPrintPasses != 0) {
        // was is the count before this pass: above 1 another copy follows, at 1 this was the last
        // copy of the phase.
        const int was = m_nPrintPasses--;
        if (was > 1) {
            PostToFrame(kCmdInkPrint);
        } else if (m_nPrintSides == 3) {
            if (m_nPrintPhase == 1) {
                m_nPrintPhase = 2;
                // The back sides need as many copies as the fronts, so the counter is refilled.
                m_nPrintPasses = static_cast<int>(m_nPrintCopies);
                PostToFrame(kCmdInkPrint);
            } else if (m_nPrintPhase == 2) {
                m_nPrintPhase = 0;
            }
        }
    }
}

// Opens the preview and keeps the edit guard while it is shown; EndPreview releases it. A second
// call returns while a preview exists.
void CTavView::OnFilePrintPreview() {
    Log("CTavView::OnFilePrintPreview() Start");
    CTenjiBuffer* b = Buffer();
    CMainFrame* frame = MainFrame();
    if (!b || !frame || m_pPreview) return;
    if (!TakeEditGuard()) {
        Refuse();
        return;
    }
    const int total = TotalPages();
    m_nPrintTotal = static_cast<unsigned>(total);
    m_nInkLastPage = total;
    CDC printer;
    if (!theApp.CreatePrinterDC(printer)) {
        // This exit comes before EndPreview has anything to undo, so the guard is released here.
        ReleaseEditGuard();
        Log("CTavView::OnPreparePrinting(CPrintInfo* pInfo) Default Err");
        return;
    }
    printer.DeleteDC();
    m_nPrintPhase = 0;
    // With no pass pending, a later ink print starts as a new command.
    m_nPrintPasses = 0;
    theApp.m_bPrinting = 1;
    SaveViewPos();
    // Disables the status panes through their update handlers until EndPreview clears it.
    m_bPreview = 1;
    theApp.m_Pin.ShowText("ﾃﾝｼﾞ ｲﾝｻﾂ ﾌﾟﾚﾋﾞｭｰ", 0, 0, 0);
    if (theApp.m_bFunctionBar) frame->OnShowFunctionBar();
    frame->ResetFocusVoicing();
    m_pPreview = new CPrintPreviewWnd(this, static_cast<unsigned>(b->m_nPage), static_cast<unsigned>(total));
    // EndPreview undoes every step above, so it also serves when the window could not be opened.
    if (!m_pPreview->Open(frame->m_hWnd)) EndPreview();
    Log("CTavView::OnFilePrintPreview() End");
}

void CTavView::EndPreview() {
    if (!m_pPreview) return;
    CPrintPreviewWnd* preview = m_pPreview;
    // Cleared before the window is destroyed, so a nested call made during the destruction returns
    // at the first test and the object is not deleted twice.
    m_pPreview = nullptr;
    if (::IsWindow(preview->m_hWnd)) preview->DestroyWindow();
    delete preview;
    theApp.m_bPrinting = 0;
    RestoreViewPos();
    if (CTenjiBuffer* b = Buffer()) b->ReadCursorLine();
    ReleaseEditGuard();
    CMainFrame* frame = MainFrame();
    if (frame && theApp.m_bFunctionBar) frame->OnShowFunctionBar();
    m_bPreview = 0;
    if (frame) frame->ResetFocusVoicing();
    ::SetFocus(m_hWnd);
    Log("CTavView::OnEndPrinting(...) End");
}

// The preview has to end first, because it holds the edit guard and the printing flag that the
// next print needs free.
void CTavView::OnPreviewPrint() {
    // The main frame noted the preview's Print: braille printing follows.
    EndPreview();
    OnFilePrint();
}
