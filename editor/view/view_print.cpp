// Braille printing from the view: the print command with its choice of the
// whole document or a page range, the spoken option menu (copies, pages,
// margin, printing side and, for the cell-protocol embosser, paper, method
// and error copying), the job in the print dialog, the braille printer
// settings command and the job's error list on the clipboard.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/dialogs/number_input_dlg.h"
#include "editor/dialogs/printer_select_dlg.h"
#include "editor/dialogs/tenji_print_dlg.h"
#include "editor/dialogs/tenji_printer_set_dlg.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/view/print_menus.h"
#include "editor/view/spoken_menu.h"
#include "editor/view/tav_view.h"
#include "editor/view/view_dialog_runner.h"
#include "platform/sys/clipboard.h"

namespace tav_range {
// Defined in editor/view/view_range.cpp, so this declaration has to keep the same parameter types:
// a change on one side alone declares another overload and fails at link time.
int Box(const char* text, const char* caption, UINT type, const char* spoken, const char* braille);
}
using tav_range::Box;

using print_menus::AskNumber;
using print_menus::Menu;

namespace {

// CTavView::OnDoRange posts this same value as a bare 0x4CE when a page range has been marked for
// printing, so the two must change together.
constexpr UINT WM_BEGIN_TENJI_PRINT = 0x4CE;

// The format must take exactly one unsigned argument. snprintf cuts the result at 159 bytes and
// ends it with a zero, so a longer prompt loses its tail instead of overrunning the array.
std::string Format(const char* format, unsigned a) {
    char text[160];
    std::snprintf(text, sizeof text, format, a);
    return text;
}

// A label without its access mark: "&1:片面" gives "片面".
std::string Bare(const char* label) { return std::strlen(label) > 3 ? std::string(label + 3) : std::string(); }

// The row order is fixed by OnFileTenjiPrint: index 0 prints at once, index 2 gives up, and index
// 1 goes on to mark a range.
const SpokenMenuRow kRangeRows[] = {
    {"&1:全文", "1  ｾﾞﾝﾌﾞﾝ"}, {"&2:範囲指定", "2  ﾊﾝｲ ｼﾃｲ"}, {"&C:キャンセル", "c  ｷｬﾝｾﾙ"}};
// Yes is row 0, so a flag and its row are opposites: a flag of 1 puts the focus on row 0, and
// picking row 0 stores 1.
const SpokenMenuRow kYesNoRows[] = {{"&1:する", "1  ｽﾙ"}, {"&2:しない", "2  ｼﾅｲ"}};

// The side menus.
const SpokenMenuRow kSides0[] = {{"&1:片面", "1  ｶﾀﾒﾝ"},
                                 {"&2:両面表", "2  ﾘｮｰﾒﾝ ｵﾓﾃ"},
                                 {"&3:両面裏", "3  ﾘｮｰﾒﾝ ｳﾗ"},
                                 {"&4:両面連続", "4  ﾘｮｰﾒﾝ ﾚﾝｿﾞｸ"}};
const SpokenMenuRow kSides1[] = {{"&1:片面", "1  ｶﾀﾒﾝ"}, {"&2:両面", "2  ﾘｮｰﾒﾝ"}};
const SpokenMenuRow kSides2[] = {
    {"&1:片面奇数", "1  ｶﾀﾒﾝ ｷｽｰ"}, {"&2:片面偶数", "2  ｶﾀﾒﾝ ｸﾞｰｽｰ"}, {"&3:片面連続", "3  ｶﾀﾒﾝ ﾚﾝｿﾞｸ"}};
// Row order and side mode differ here: for the short-page and double-format menus SideOfIndex
// turns row 0 into mode 4 and row 4 into mode 0, while rows 1 to 3 keep their own number.
const SpokenMenuRow kSides5[] = {{"&1:両面同時", "1  ﾘｮｰﾒﾝ ﾄﾞｰｼﾞ"},
                                 {"&2:両面表", "2  ﾘｮｰﾒﾝ ｵﾓﾃ"},
                                 {"&3:両面裏", "3  ﾘｮｰﾒﾝ ｳﾗ"},
                                 {"&4:両面連続", "4  ﾘｮｰﾒﾝ ﾚﾝｿﾞｸ"},
                                 {"&5:片面", "5  ｶﾀﾒﾝ"}};
// On this menu the row index is the side mode itself, so reordering the rows would change what the
// job is told to print.
const SpokenMenuRow kSides29[] = {{"&1:両面インターライン", "1  ﾘｮｰﾒﾝ ｲﾝﾀｰﾗｲﾝ"},
                                  {"&2:両面インターポイント", "2  ﾘｮｰﾒﾝ ｲﾝﾀｰﾎﾟｲﾝﾄ"},
                                  {"&3:片面インターライン", "3  ｶﾀﾒﾝ ｲﾝﾀｰﾗｲﾝ"},
                                  {"&4:片面インターポイント", "4  ｶﾀﾒﾝ ｲﾝﾀｰﾎﾟｲﾝﾄ"},
                                  {"&5:片面行間無し", "5  ｶﾀﾒﾝ ｷﾞｮｰｶﾝ ﾅｼ"}};
const SpokenMenuRow kPaperRows[] = {{"&1:Ｂ５", "1  b5"}, {"&2:Ａ４", "2  a4"}};
const SpokenMenuRow kMethodRows[] = {{"&1:通常印刷", "1  ﾂｰｼﾞｮｰ ｲﾝｻﾂ"}, {"&2:校正印刷", "2  ｺｰｾｲ ｲﾝｻﾂ"}};

// Which side menu a model and page length get, and how its rows map to
// the side mode.
enum class SideKind { kPlain, kTwo, kOneSided, kFiveDoubleFormat, kFiveShort, kFiveModel24, kCells };

// One side menu: kind selects the row-to-mode mapping in ShownSide and SideOfIndex, and the rest
// is handed to Menu. kind and rows have to be chosen together, since kSides5 serves three kinds
// that map differently.
struct SideMenu {
    SideKind kind;
    const SpokenMenuRow* rows;
    int count, gridRows, gridCols;
};

// The tests run from special to general and their order decides. Model 10 with a double-sided
// format gets the five-row menu at any page length; without it, 40 lines give kOneSided, 22 give
// kTwo, 18 give kFiveShort, and 19 match nothing and end at kPlain.
SideMenu SideMenuFor(int model, int lines, bool doubleFormat) {
    const bool m10or27 = model == 10 || model == 27;
    if (model == 29) return {SideKind::kCells, kSides29, 5, 2, 3};
    if (m10or27 && doubleFormat) return {SideKind::kFiveDoubleFormat, kSides5, 5, 2, 3};
    if (m10or27 && lines >= 20 && lines < 35) return {SideKind::kTwo, kSides1, 2, 1, 2};
    const bool longPages = model == 2 || model == 3 || (model >= 5 && model <= 7) || model == 9 || model == 10 ||
                           model == 23 || model == 25 || (model >= 26 && model <= 28);
    if (lines >= 35 && longPages) return {SideKind::kOneSided, kSides2, 3, 1, 3};
    if ((m10or27 || model == 28) && lines <= 18) return {SideKind::kFiveShort, kSides5, 5, 2, 3};
    if (model == 24) return {SideKind::kFiveModel24, kSides5, 5, 2, 3};
    return {SideKind::kPlain, kSides0, 4, 1, 4};
}

// Turns the stored side mode into the row to show first, the counterpart of SideOfIndex. The mode
// may have been stored under another model or page length, so several kinds fold modes their menu
// lacks into one of its rows.
int ShownSide(const SideMenu& m, unsigned side, bool doubleFormat) {
    switch (m.kind) {
    case SideKind::kFiveDoubleFormat:
    case SideKind::kFiveModel24: return 0;
    case SideKind::kTwo: return side != 0 ? 1 : 0;
    case SideKind::kOneSided: return side == 0 ? 0 : static_cast<int>(side) - 1;
    // Mode 4 shows row 0 and modes 1 to 3 show their own row. Mode 0 shows row 4, single-sided,
    // unless the document's format is double-sided, when it shows row 0.
    case SideKind::kFiveShort: return side == 4 ? 0 : side == 0 ? (doubleFormat ? 0 : 4) : static_cast<int>(side);
    case SideKind::kCells: return static_cast<int>(side);
    case SideKind::kPlain: return side < static_cast<unsigned>(m.count) ? static_cast<int>(side) : 0;
    }
    return 0;
}

// Gives the mode the print job receives for a row. In the two-row menu row 1 becomes mode 3, not
// 1; in the one-sided menu rows 0, 1 and 2 become modes 1, 2 and 3.
unsigned SideOfIndex(const SideMenu& m, int index) {
    switch (m.kind) {
    case SideKind::kFiveDoubleFormat:
    case SideKind::kFiveShort: return index == 0 ? 4u : index == 4 ? 0u : static_cast<unsigned>(index);
    case SideKind::kTwo: return index == 1 ? 3u : 0u;
    case SideKind::kOneSided: return static_cast<unsigned>(index + 1);
    // The mode does not depend on the row here: TpChk returns 0 for model 24, so the print menu
    // offers no side item and there is no choice to carry over.
    case SideKind::kFiveModel24: return 4u;
    case SideKind::kPlain:
    case SideKind::kCells: return static_cast<unsigned>(index);
    }
    return 0;
}

// Just the upper four bits of printSides count: 0xC3 is masked to 0xC0 and is double-sided, while
// 0x40 and 0xA0 are not.
bool DoubleSidedFormat(const CTenjiBuffer& b) {
    const BYTE high = static_cast<BYTE>(b.m_Format.printSides & 0xF0);
    return high == 0x80 || high == 0xC0;
}

// Takes a copy of the application's printer settings for one job. It has to be called after
// OnDoTPrintMenu, which may still change the margin (filler) and the kana printing flag copied
// here.
BraillePrinterSettings AppPrinterSettings() {
    BraillePrinterSettings s;
    s.model = theApp.m_nTPrinterID;
    s.name = theApp.m_szTPrinterName;
    s.filler = theApp.m_nTPrinterFiller;
    s.port = static_cast<DWORD>(theApp.m_nTPrinterPort);
    s.speedId = theApp.m_nTPrinterSpeedID;
    s.dataLength = theApp.m_nTPrinterDataLength;
    s.kanaPrint = theApp.m_bTPrinterKanaPrint != 0;
    s.paperWidth = theApp.m_nTPrinterPaperWidth;
    s.paperHeight = theApp.m_nTPrinterPaperHight;
    s.comWait = theApp.m_nTPrinterComWait;
    s.sendBuffer = theApp.m_nTPrinterComSendBuffer;
    s.useXFlow = theApp.m_bTPrinterUseXFlow != 0;
    s.syncMode = theApp.m_nTPrinterComSyncMode;
    return s;
}

void FocusMainWindow() {
    if (theApp.m_pMainWnd && theApp.m_pMainWnd->m_hWnd) ::SetFocus(theApp.m_pMainWnd->m_hWnd);
}

}  // namespace

// Sets the page range to the whole document first, then asks. The whole document goes straight to
// OnBeginTenjiPrint by a posted message; a range is left pending, and OnDoRange replaces both page
// numbers on Enter and posts the same message.
void CTavView::OnFileTenjiPrint() {
    CTenjiBuffer* b = Buffer();
    if (!b) return;
    if (!TakeEditGuard()) {
        Refuse();
        return;
    }
    const unsigned total = static_cast<unsigned>(TotalPages());
    m_nPrintTotal = total;
    m_nTenjiFirstPage = 1;
    m_nTenjiLastPage = static_cast<int>(total);
    // The guard covers just the page count. It must be free again before the menu and the range
    // prompt, because OnDoRange and OnBeginTenjiPrint each take it for themselves.
    ReleaseEditGuard();
    const int chosen = Menu("点字印刷範囲", "ﾃﾝｼﾞ ｲﾝｻﾂ ﾊﾝｲ", kRangeRows, 3, 1, 3, 0);
    if (chosen < 0 || chosen == 2) return;
    theApp.m_Speech.Stop();
    if (chosen == 0) {
        PostMessage(WM_BEGIN_TENJI_PRINT, 0, 0);
        return;
    }
    const std::string prompt = Format("印刷範囲どこまで？\n開始位置:%u頁", static_cast<unsigned>(b->m_nPage));
    // 16 is the operation that OnDoRange later switches on, and unit 3 is the page unit, which
    // also lets the range end on a page-number line.
    StartRange("CTavView::OnFileTenjiPrint", 16, 3, 3, prompt.c_str(), "ｲﾝｻﾂ ﾊﾝｲ ﾄﾞｺﾏﾃﾞ?");
}

// Tells whether the print menu offers the printing side for models other than 29, from the model
// and the lines per page (22 without a document). Model 2 gives 1 at 18 lines, 0 at 22 and 1 at
// 35; model 5 gives 1 below 20 lines but 0 at 35.
int CTavView::TpChk(int model) {
    CTenjiBuffer* buf = Buffer();
    const int b = buf ? buf->m_Format.linesPerPage : 22;
    if (model == 10) return 1;
    // This has to come before the length tests: with kana printing on, models 23 and 25 get no
    // side choice even at 18 or 35 lines.
    if ((model == 23 || model == 25) && theApp.m_bTPrinterKanaPrint) return 0;
    const bool shortModels =
        model == 2 || model == 3 || (model >= 5 && model <= 7) || model == 9 || model == 16 || model == 23 || model == 25;
    if (shortModels && b < 20) return 1;
    const bool longModels = model == 2 || model == 3 || model == 9 || model == 16 || model == 23 || model == 25;
    if (longModels && b >= 35) return 1;
    if (model >= 26 && model <= 28 && b <= 18) return 1;
    return 0;
}

// Returns 1 to print and 0 to give up. The choices are edited in local copies and reach the
// members in kRun alone, so cancelling leaves the previous ones in place, apart from the kana
// answer, which is stored as soon as it is given.
int CTavView::OnDoTPrintMenu() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return 0;
    const int model = theApp.m_nTPrinterID;
    if (model == 4 || model == 23 || model == 25 || model == 28) {
        const int kana = Menu("かな同時印刷", "ｶﾅ ﾄﾞｰｼﾞ ｲﾝｻﾂ", kYesNoRows, 2, 1, 2, theApp.m_bTPrinterKanaPrint ? 0 : 1);
        if (kana < 0) return 0;
        theApp.m_Speech.Stop();
        // Stored before TpChk is called below, because TpChk reads this flag to decide whether
        // models 23 and 25 get the side item.
        theApp.m_bTPrinterKanaPrint = kana == 0 ? 1 : 0;
    }
    const bool cells = model == 29;
    const bool sideChoice = cells || TpChk(model) != 0;
    const bool doubleFormat = DoubleSidedFormat(*buf);
    const SideMenu sides = SideMenuFor(model, buf->m_Format.linesPerPage, doubleFormat);

    // The items of the main menu and what each one does.
    enum Act { kRun, kCopies, kStart, kEnd, kMargin, kSide, kPaper, kMethod, kCopyErrors, kCancel };
    std::vector<SpokenMenuRow> rows;
    // Runs parallel to rows: the index Menu returns is looked up here. Adding items through add
    // keeps the two in step, whichever items the model has.
    std::vector<Act> acts;
    auto add = [&](const char* label, const char* speech, Act act) {
        rows.push_back({label, speech});
        acts.push_back(act);
    };
    // The grid must hold all items: seven fit 2 by 4, the six without the side item fit 2 by 3,
    // and the nine of model 29 need 3 by 4.
    int gridRows = 2, gridCols = 4;
    add("&1:実行", "1  ｼﾞｯｺｰ", kRun);
    if (cells) {
        add("&2:開始頁", "2  ｶｲｼ ﾍﾟｰｼﾞ", kStart);
        add("&3:終了頁", "3  ｼｭｰﾘｮｰ ﾍﾟｰｼﾞ", kEnd);
        add("&4:余白設定", "4  ﾖﾊｸ ｾｯﾃｲ", kMargin);
        add("&5:印刷面", "5  ｲﾝｻﾂﾒﾝ", kSide);
        add("&6:用紙サイズ", "6  ﾖｰｼ ｻｲｽﾞ", kPaper);
        add("&7:印刷方法", "7  ｲﾝｻﾂﾎｰﾎｰ", kMethod);
        add("&8:エラー情報をコピー", "8  ｴﾗｰ ｼﾞｮｰﾎｰｦ ｺﾋﾟｰ", kCopyErrors);
        gridRows = 3;
    } else {
        add("&2:部数指定", "2  ﾌﾞｽｰ ｼﾃｲ", kCopies);
        add("&3:開始頁", "3  ｶｲｼ ﾍﾟｰｼﾞ", kStart);
        add("&4:終了頁", "4  ｼｭｰﾘｮｰ ﾍﾟｰｼﾞ", kEnd);
        add("&5:余白設定", "5  ﾖﾊｸ ｾｯﾃｲ", kMargin);
        if (sideChoice) add("&6:印刷面", "6  ｲﾝｻﾂﾒﾝ", kSide);
        else gridCols = 3;
    }
    add("&C:キャンセル", "c  ｷｬﾝｾﾙ", kCancel);
    const int count = static_cast<int>(rows.size());

    unsigned start = static_cast<unsigned>(m_nTenjiFirstPage), end = static_cast<unsigned>(m_nTenjiLastPage);
    unsigned copies = m_nTPrintCopies, margin = static_cast<unsigned>(theApp.m_nTPrinterFiller);
    int side = ShownSide(sides, m_nTPrintSides, doubleFormat);
    unsigned paper = m_nTPrintPaper, method = m_nTPrintMethod, copyErrors = m_bTPrintCopyErrors;
    // Stays set through the menu and its sub-dialogs; both ways out of the loop, cancel and run,
    // have to clear it.
    theApp.m_bNestDialog = 1;
    int focus = 0;
    for (;;) {
        char line[256];
        const std::string sideLabel = Bare(sides.rows[side >= 0 && side < sides.count ? side : 0].label);
        if (cells)
            std::snprintf(line, sizeof line,
                          "開始頁:%u  終了頁:%u  余白:%u  印刷面:%s 用紙ｻｲｽﾞ:%s 印刷方法:%s コピー:%s", start, end,
                          margin, sideLabel.c_str(), Bare(kPaperRows[paper ? 1 : 0].label).c_str(),
                          Bare(kMethodRows[method ? 1 : 0].label).c_str(),
                          Bare(kYesNoRows[copyErrors ? 0 : 1].label).c_str());
        else
            std::snprintf(line, sizeof line, "部数:%u  開始頁:%u  終了頁:%u  余白:%u  印刷面:%s", copies, start, end,
                          margin, sideLabel.c_str());
        const int chosen = Menu("点字印刷", "ﾃﾝｼﾞ ｲﾝｻﾂ", rows.data(), count, gridRows, gridCols, focus, line);
        const Act act = chosen < 0 ? kCancel : acts[static_cast<std::size_t>(chosen)];
        if (act == kCancel) {
            FocusMainWindow();
            theApp.m_bNestDialog = 0;
            return 0;
        }
        switch (act) {
        case kRun:
            m_nTenjiFirstPage = static_cast<int>(start);
            m_nTenjiLastPage = static_cast<int>(end);
            theApp.m_nTPrinterFiller = static_cast<int>(margin);
            // side is a row index until this point and is turned back into a mode here: row 1 of
            // the two-row menu is stored as 3, which ShownSide shows as row 1 again next time.
            m_nTPrintSides = SideOfIndex(sides, side);
            m_nTPrintCopies = copies;
            if (cells) {
                m_nTPrintPaper = paper;
                m_nTPrintMethod = method;
                m_bTPrintCopyErrors = copyErrors;
            }
            theApp.m_bNestDialog = 0;
            return 1;
        case kCopies: AskNumber(5, 1, 0x7FFFFFFF, &copies); break;
        case kStart:
            // Bounded by the end page chosen in this menu: a start page past it
            // would print nothing and end as if the job had gone well.
            AskNumber(1, 1, static_cast<int>(end), &start);
            break;
        // Start and end limit each other, so a range is moved upwards end first: with 10 pages and
        // 2 to 4 chosen, the start cannot pass 4 until the end has been raised.
        case kEnd: AskNumber(2, static_cast<int>(start), static_cast<int>(m_nPrintTotal), &end); break;
        case kMargin: AskNumber(4, 0, 2, &margin); break;
        case kSide: {
            const std::string caption = Bare(rows[static_cast<std::size_t>(chosen)].label);
            // Skips the digit and two spaces that open the spoken text, as Bare drops the access
            // mark from the label, so the sub-menu is announced without its number.
            const std::string spoken = rows[static_cast<std::size_t>(chosen)].speech + 3;
            const int pick = Menu(caption.c_str(), spoken.c_str(), sides.rows, sides.count, sides.gridRows,
                                  sides.gridCols, side);
            if (pick >= 0) side = pick;
            break;
        }
        case kPaper: {
            const int pick = Menu("用紙サイズ", "ﾖｰｼ ｻｲｽﾞ", kPaperRows, 2, 1, 2, paper ? 1 : 0);
            if (pick >= 0) paper = static_cast<unsigned>(pick);
            break;
        }
        case kMethod: {
            const int pick = Menu("印刷方法", "ｲﾝｻﾂﾎｰﾎｰ", kMethodRows, 2, 1, 2, method ? 1 : 0);
            if (pick >= 0) method = static_cast<unsigned>(pick);
            break;
        }
        case kCopyErrors: {
            const int pick = Menu("エラー情報をコピー", "ｴﾗｰ ｼﾞｮｰﾎｰｦ ｺﾋﾟｰ", kYesNoRows, 2, 1, 2, copyErrors ? 0 : 1);
            if (pick >= 0) copyErrors = pick == 0 ? 1u : 0u;
            break;
        }
        default: break;
        }
        // On to the next item; after the last one back to the first.
        focus = chosen + 1 < count - 1 ? chosen + 1 : 0;
    }
}

// Runs the job behind the posted message: menu, guard, print dialog, then the cursor and flags put
// back. The menu comes before the guard, so a cancelled menu has nothing to undo.
LRESULT CTavView::OnBeginTenjiPrint(WPARAM, LPARAM) {
    CTenjiBuffer* b = Buffer();
    if (!b) return 0;
    if (!OnDoTPrintMenu()) return 0;
    if (!TakeEditGuard()) return 0;
    theApp.m_bTransfer = 1;
    const BraillePrinterSettings settings = AppPrinterSettings();
    const int model = settings.model;
    LineNode* cursor = b->m_Lines.GetCursor();
    bool refused = false;
    {
        CTenjiPrintDlg dlg(settings, b->Converter(), nullptr);
        CTenjiPrintRun& run = dlg.Run();
        run.m_pBuffer = b;
        run.m_nStartPage = static_cast<unsigned>(m_nTenjiFirstPage);
        run.m_nEndPage = static_cast<unsigned>(m_nTenjiLastPage);
        run.m_nCopies = m_nTPrintCopies;
        run.m_nSideMode = m_nTPrintSides;
        run.m_nPaperSize = m_nTPrintPaper;
        run.m_bRunning = 1;
        PrintErrorList errors;
        // Proof printing starts from the cursor position and excludes error copying: the list is
        // attached in the other branch, so it stays empty here and nothing is put on the
        // clipboard.
        if (model == 29 && m_nTPrintMethod == 1) {
            run.m_nProofMode = 1;
            run.m_nProofPage = static_cast<unsigned>(b->m_nPage);
            run.m_nProofLine = static_cast<unsigned>(b->m_nLine);
            run.m_nProofColumn = static_cast<unsigned>(b->m_nCell);
            if (b->m_nPage % 2 == 0 && b->m_nLine == 1 && m_nTPrintSides <= 1) {
                Box("裏面の１行目は指定できません。", "校正印刷エラー", MB_OK, "ｳﾗﾒﾝﾉ 1ｷﾞｮｰﾒﾜ ｼﾃｲ ﾃﾞｷﾏｾﾝ",
                    "ﾘﾒﾝﾉ 1ｷﾞｮｰﾒﾜ ｼﾃｲ ﾃﾞｷﾏｾﾝ");
                // A flag rather than a return, so that the cursor, m_bTransfer and the edit guard
                // are still put back below.
                refused = true;
            }
        } else if (model == 29 && m_bTPrintCopyErrors) {
            run.m_pErrorList = &errors;
        }
        if (!refused) {
            const INT_PTR result = dlg.DoModal();
            // Copied before the result is looked at, so a job that was stopped still leaves the
            // errors gathered so far on the clipboard.
            if (!errors.empty()) {
                CopyPrintErrorsToClipboard(errors);
                errors.clear();
            }
            if (result != IDOK)
                Box(kPrintStoppedText, kPrintStoppedCaption, MB_OK, kPrintStoppedSpoken, kPrintStoppedSpoken);
        }
    }
    b->m_Lines.SetCursor(cursor);
    b->ReadCursorLine();
    theApp.m_bTransfer = 0;
    ReleaseEditGuard();
    if (model == 29 && !refused) {
        theApp.m_bNestDialog = 1;
        FocusMainWindow();
        theApp.m_bNestDialog = 0;
    }
    theApp.m_Speech.Stop();
    SpeakLineFrom(b->m_nCell);
    SpeakCell(b->m_nCell, 0);
    PostPinRefresh();
    return 0;
}

// Does nothing to the clipboard when the list gives no text, so its former contents stay.
void CTavView::CopyPrintErrorsToClipboard(PrintErrorList& errors) {
    const std::string text = PrintErrorsClipboardText(errors);
    if (text.empty()) return;
    // SetClipboardData needs a movable block. The extra byte, zeroed by the allocation, is the
    // terminator CF_TEXT requires; the memcpy below copies the text without one.
    plat::HGLOBAL block = plat::GlobalAlloc(plat::GMEM_MOVEABLE | plat::GMEM_ZEROINIT, text.size() + 1);
    char* bytes = block ? static_cast<char*>(plat::GlobalLock(block)) : nullptr;
    if (!bytes) {
        if (block) plat::GlobalFree(block);
        return;
    }
    std::memcpy(bytes, text.data(), text.size());
    plat::GlobalUnlock(block);
    if (plat::OpenClipboard(m_hWnd)) {
        plat::EmptyClipboard();
        if (plat::SetClipboardData(CF_TEXT, block)) block = nullptr;  // the clipboard owns it now
        plat::CloseClipboard();
    }
    // Reached with a block when the clipboard could not be opened or did not accept it; the memory
    // is then still ours and has to be freed here.
    if (block) plat::GlobalFree(block);
}

// Edits the printer settings in two dialogs. Each one writes to the application on OK alone. The
// second depends on the port now in force, so it also appears after the first was cancelled if
// that port has the driver bit.
void CTavView::OnEnvTprinter() {
    CTenjiPrinterSetDlg dlg(nullptr);
    dlg.m_nModel = theApp.m_nTPrinterID;
    dlg.m_dwPort = static_cast<DWORD>(theApp.m_nTPrinterPort);
    dlg.m_nSpeed = theApp.m_nTPrinterSpeedID;
    dlg.m_nDataBits = theApp.m_nTPrinterDataLength;
    dlg.m_nPaperWidth = theApp.m_nTPrinterPaperWidth;
    dlg.m_nPaperHeight = theApp.m_nTPrinterPaperHight;
    if (RunViewDialog(dlg) == IDOK) {
        theApp.m_nTPrinterID = dlg.m_nModel;
        theApp.m_nTPrinterPort = static_cast<int>(dlg.m_dwPort);
        theApp.m_nTPrinterSpeedID = dlg.m_nSpeed;
        theApp.m_nTPrinterDataLength = dlg.m_nDataBits;
        theApp.m_nTPrinterPaperWidth = dlg.m_nPaperWidth;
        theApp.m_nTPrinterPaperHight = dlg.m_nPaperHeight;
    }
    if (!(static_cast<DWORD>(theApp.m_nTPrinterPort) & kPortDriver)) return;
    CPrinterSelectDlg select(nullptr);
    select.m_strName = theApp.m_szTPrinterName;
    if (RunViewDialog(select) != IDOK) return;
    // The name kept is at most 255 bytes; substr cuts a longer one.
    theApp.m_szTPrinterName = select.m_strName.substr(0, 255);
}

namespace print_menus {

// Shows a menu and gives the chosen row, or -1 for any result outside the rows, so callers can
// index their tables after testing for a negative value. The menu holds a bare pointer to the
// prompt, which must live until RunSpokenMenu returns.
int Menu(const char* caption, const char* spoken, const SpokenMenuRow* rows, int count, int gridRows, int gridCols,
         int focus, const std::string& prompt) {
    SpokenMenu menu;
    menu.caption = caption;
    menu.spoken = spoken;
    menu.rows = rows;
    menu.count = count;
    menu.gridRows = gridRows;
    menu.gridCols = gridCols;
    menu.focus = focus;
    menu.prompt = prompt.c_str();
    const int chosen = RunSpokenMenu(menu);
    return chosen >= 0 && chosen < count ? chosen : -1;
}

// *value is both the number first shown and the result. It is written on OK alone, so callers may
// ignore the return value and simply keep the old number after a cancel.
bool AskNumber(int mode, int min, int max, int* value) {
    CNumberInputDlg dlg(nullptr);
    dlg.m_iMode = mode;
    dlg.m_iMin = min;
    dlg.m_iMax = max;
    dlg.m_iValue = *value;
    if (RunViewDialog(dlg) != IDOK) return false;
    *value = dlg.m_iValue;
    return true;
}

// Passes the number through an int, so the value and limits have to fit in one; the print menu's
// copy limit of 0x7FFFFFFF is the largest that does.
bool AskNumber(int mode, int min, int max, unsigned* value) {
    int v = static_cast<int>(*value);
    if (!AskNumber(mode, min, max, &v)) return false;
    *value = static_cast<unsigned>(v);
    return true;
}

}  // namespace print_menus
