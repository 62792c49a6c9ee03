// The spoken menus of the view: the one message through which keys open the
// main menu or one of its sub-menus and commands ask for the cursor cell to
// be spoken again and the display refreshed, the main menu and the command
// menus. A chosen menu command is posted to the main frame, so it runs after
// the menu has closed and through the frame's update gate like a command of
// the menu bar.
#include <cstdio>
#include <string>
#include <vector>

#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/layout_lines.h"
#include "editor/doc/range_state.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/speech/pin_messages.h"
#include "editor/view/spoken_menu.h"
#include "editor/view/tav_view.h"
#include "platform/win/menu.h"

namespace {

// Commands of the menu bar that the menus post, beside those of view_ids.h.
constexpr UINT kCmdAppExit = 57665;
// PostCommand sends these ids as bare numbers in WM_COMMAND, so each value must stay equal to the
// id under which the frame handles the command; the compiler cannot notice a mismatch.
constexpr UINT kCmdFileNew = 57600;
constexpr UINT kCmdFileOpen = 57601;
constexpr UINT kCmdFileClose = 57602;
constexpr UINT kCmdFileSaveAs = 57604;
constexpr UINT kCmdFileCloseOpen = 32902;
constexpr UINT kCmdRangeSave = 32793;
constexpr UINT kCmdFileInsert = 32794;
constexpr UINT kCmdDiskFormat = 32908;
constexpr UINT kCmdDiskCopy = 32907;
constexpr UINT kCmdBraillePrint = 32796;
constexpr UINT kCmdInkPrint = 57607;
constexpr UINT kCmdFind = 57636;
constexpr UINT kCmdReplace = 57641;
constexpr UINT kCmdFindNext = 32800;
constexpr UINT kCmdExternalIn = 32928;
constexpr UINT kCmdExternalOut = 32929;

// Keys of the menu message: letters (with lParam 1) and the numeric keypad
// in its menu mode (lParam 0).
constexpr WPARAM kKeyNumpad0 = 96, kKeyNumpad1 = 97, kKeyNumpad2 = 98, kKeyNumpad3 = 99, kKeyNumpad4 = 100,
                 kKeyNumpad5 = 101, kKeyNumpad6 = 102, kKeyNumpad7 = 103, kKeyNumpad8 = 104, kKeyNumpad9 = 105,
                 kKeyMultiply = 106, kKeyAdd = 107, kKeySeparator = 108, kKeySubtract = 109, kKeyDecimal = 110,
                 kKeyDivide = 111;

void Trace(const std::string& text) { theApp.WriteLog(text); }

// OnTenkeyMenu asks this before it opens a menu, so that nothing unrelated starts while the end of
// a range is still being chosen.
bool RangePending() { return RangeState().active != 0; }

// Posts and returns at once, so the command has not yet run when the caller goes on. Without a
// main window handle the command is dropped silently.
void PostCommand(UINT id) {
    if (theApp.m_pMainWnd && theApp.m_pMainWnd->m_hWnd) theApp.m_pMainWnd->PostMessage(WM_COMMAND, id, 0);
}

// The common course of a menu: its start trace, the menu, and on a choice
// the speech stopped; a cancel is traced and gives -1.
int Show(const std::string& name, const char* caption, const char* spoken, const SpokenMenuRow* rows, int count,
         int gridRows, int gridCols, int focus = 0) {
    Trace(name + "() Start");
    SpokenMenu menu;
    menu.caption = caption;
    menu.spoken = spoken;
    menu.rows = rows;
    menu.count = count;
    menu.gridRows = gridRows;
    menu.gridCols = gridCols;
    menu.focus = focus;
    // The menu struct holds only pointers to the rows, so the caller's array has to live until
    // this call is back.
    const int chosen = RunSpokenMenu(menu);
    // Whatever lies outside 0 to count - 1 counts as a cancel. Callers therefore need to test only
    // for a negative result and may then index their own table with the value.
    if (chosen < 0 || chosen >= count) {
        Trace(name + "() Cancel");
        return -1;
    }
    // Only a choice cuts the speech here; on a cancel the caller decides what is to be heard.
    theApp.m_Speech.Stop();
    return chosen;
}

// A menu of which every item posts its command.
struct CommandRow {
    // The character after & is the item's access key. The speech text begins with the same
    // character, so the two have to be changed together.
    const char* label;
    const char* speech;
    // Posted as it stands by CommandMenu. A row with 0 here needs a caller that catches it first,
    // as OnDoFileMenu does for its window item.
    UINT command;
};

// Copies the two text pointers of each row, not the texts; those are string literals and outlive
// the menu. The order is kept, so the index chosen in the menu is also the index in the command
// table.
template <std::size_t N>
std::vector<SpokenMenuRow> RowsOf(const CommandRow (&rows)[N]) {
    std::vector<SpokenMenuRow> out;
    for (const CommandRow& r : rows) out.push_back({r.label, r.speech});
    return out;
}

// The row count comes from the array type, so a table can grow without a count to adjust. The grid
// is given by hand and has to be enlarged with it.
template <std::size_t N>
void CommandMenu(const char* name, const char* caption, const char* spoken, const CommandRow (&rows)[N],
                 int gridRows, int gridCols, int focus = 0) {
    // Held in a local for the whole call, because Show passes on only the bare pointer from
    // data().
    const std::vector<SpokenMenuRow> items = RowsOf(rows);
    const int chosen = Show(name, caption, spoken, items.data(), static_cast<int>(N), gridRows, gridCols, focus);
    if (chosen < 0) return;
    PostCommand(rows[chosen].command);
    Trace(std::string(name) + "() End");
}

// The position of a row is its case number in OnDoMenu: "&J" is the tenth row, index 9, and case 9
// opens the cursor menu. A row inserted or moved here shifts the cases after it. The twenty rows
// fill the grid of 5 by 4.
const SpokenMenuRow kMainRows[] = {
    {"&Q:終了", "q  ｼｭｰﾘｮｰ"},         {"&T:ファイル", "t  ﾌｧｲﾙ"},
    {"&F:ページ書式", "f  ﾍﾟｰｼﾞ ｼｮｼｷ"}, {"&P:点字印刷", "p  ﾃﾝｼﾞ ｲﾝｻﾂ"},
    {"&Z:墨字印刷", "z  ｽﾐｼﾞ ｲﾝｻﾂ"},   {"&C:複写", "c  ﾌｸｼｬ"},
    {"&M:移動", "m  ｲﾄﾞｰ"},           {"&D:削除", "d  ｻｸｼﾞｮ"},
    {"&I:挿入", "i  ｿｰﾆｭｰ"},          {"&J:カーソル移動", "j  ｶｰｿﾙ ｲﾄﾞｰ"},
    {"&U:検索", "u  ｹﾝｻｸ"},           {"&H:置換", "h  ﾁｶﾝ"},
    {"&E:属性", "e  ｿﾞｸｾｲ"},          {"&K:点線", "k  ﾃﾝｾﾝ"},
    {"&B:タブ", "b  ﾀﾌﾞ"},            {"&X:インデント", "x  ｲﾝﾃﾞﾝﾄ"},
    {"&A:単語・短文", "a  ﾀﾝｺﾞ･ ﾀﾝﾌﾞﾝ"}, {"&N:ツール", "n  ﾂｰﾙ"},
    {"&V:読み上げ", "v  ﾖﾐｱｹﾞ"},      {"&G:モード設定", "g  ﾓｰﾄﾞ ｾｯﾃｲ"},
};

// Eleven rows in a grid of 3 by 4, which leaves one place empty. The chosen index picks the
// command directly, except for the window row.
const CommandRow kFileRows[] = {
    {"&1:読み込み", "1  ﾖﾐｺﾐ", kCmdFileCloseOpen},
    {"&2:新規作成", "2  ｼﾝｷ ｻｸｾｲ", kCmdFileNew},
    {"&3:開く", "3  ﾋﾗｸ", kCmdFileOpen},
    {"&4:閉じる", "4  ﾄｼﾞﾙ", kCmdFileClose},
    {"&5:書き込み", "5  ｶｷｺﾐ", kCmdFileSaveAs},
    {"&6:範囲書き込み", "6  ﾊﾝｲ ｶｷｺﾐ", kCmdRangeSave},
    {"&7:追加読み込み", "7  ﾂｲｶ ﾖﾐｺﾐ", kCmdFileInsert},
    {"&8:備考入力", "8  ﾋﾞｺｰ ﾆｭｰﾘｮｸ", kIdFileSubtitol},
    {"&9:ウィンドウ", "9  ｳｨﾝﾄﾞｳ", 0},  // the menu bar's window menu, not a command
    {"&F:ディスク初期化", "f  ﾃﾞｨｽｸﾉ ｼｮｷｶ", kCmdDiskFormat},
    {"&C:ディスクコピー", "c  ﾃﾞｨｽｸﾉ ｺﾋﾟｰ", kCmdDiskCopy},
};
// Zero-based position of the "&9" row in kFileRows; it has to follow when rows are added before
// that one.
constexpr int kFileWindowItem = 8;

// Rows 0 to 2 are passed as the item to StartCopyMoveRange and must keep the order of kUnitOfItem
// and kUnitName. Row 3 is the paste and starts no range.
const SpokenMenuRow kCopyRows[] = {
    {"&1:行単位", "1  ｷﾞｮｰﾀﾝｲ"},
    {"&2:頁単位", "2  ﾍﾟｰｼﾞ ﾀﾝｲ"},
    {"&3:文字単位", "3  ﾓｼﾞ ﾀﾝｲ"},
    {"&4:メモリ複写", "4  ﾒﾓﾘ ﾌｸｼｬ"},
};

// The first three rows are the same units in the same order as in the copy menu; rows 3 and 4 move
// a word up or down and start no range.
const SpokenMenuRow kMoveRows[] = {
    {"&1:行単位", "1  ｷﾞｮｰﾀﾝｲ"},          {"&2:頁単位", "2  ﾍﾟｰｼﾞ ﾀﾝｲ"},
    {"&3:文字単位", "3  ﾓｼﾞ ﾀﾝｲ"},         {"&4:単語上移動", "4  ﾀﾝｺﾞ ｳｴｲﾄﾞｰ"},
    {"&5:単語下移動", "5  ﾀﾝｺﾞ ｼﾀｲﾄﾞｰ"},
};

// The units of the first three items of the copy and move menus.
constexpr int kUnitOfItem[] = {kRangeLines, kRangePages, kRangeText};
// Runs parallel to kUnitOfItem and supplies the unit word in the range prompt, so both arrays have
// to be changed together.
const char* const kUnitName[] = {"行", "頁", "文字"};

// The row index is the case number in OnDoDelMenu, one less than the digit shown: "&7" is case 6,
// the page range.
const SpokenMenuRow kDelRows[] = {
    {"&1:行削除", "1  ｷﾞｮｰｻｸｼﾞｮ"},       {"&2:次の改行まで", "2  ﾂｷﾞﾉ ｶｲｷﾞｮｰﾏﾃﾞ"},
    {"&3:次の句点まで", "3  ﾂｷﾞﾉ ｸﾃﾝﾏﾃﾞ"}, {"&4:次の句読点まで", "4  ﾂｷﾞﾉ ｸﾄｰﾃﾝﾏﾃﾞ"},
    {"&5:段落削除", "5  ﾀﾞﾝﾗｸ ｻｸｼﾞｮ"},    {"&6:範囲指定", "6  ﾊﾝｲ ｼﾃｲ"},
    {"&7:頁削除", "7  ﾍﾟｰｼﾞ ｻｸｼﾞｮ"},      {"&8:全文削除", "8  ｾﾞﾝﾌﾞﾝ ｻｸｼﾞｮ"},
    {"&9:行末削除", "9  ｷﾞｮｰﾏﾂ ｻｸｼﾞｮ"},
};

const CommandRow kInsRows[] = {
    {"&1:行挿入", "1  ｷﾞｮｰｿｰﾆｭｰ", kIdInsLine},
    {"&2:頁挿入", "2  ﾍﾟｰｼﾞ ｿｰﾆｭｰ", kIdInsPage},
};

// The keys 8, 2, 4 and 6 follow the directions of the numeric keypad: top and bottom of the page,
// left and right end of the line. With 22 rows in a grid of 6 by 4, two places stay empty.
const CommandRow kCurRows[] = {
    {"&8:頁上頭", "8  ｳｴﾊｼ", kIdCurTopPage},
    {"&2:頁下端", "2  ｼﾀﾊｼ", kIdCurBottomPage},
    {"&4:左端", "4  ﾋﾀﾞﾘﾊｼ", kIdCurHome},
    {"&6:右端", "6  ﾐｷﾞﾊｼ", kIdCurEnd},
    {"&5:検索", "5  ｹﾝｻｸ", kCmdFindNext},
    {"&1:前単語", "1  ﾏｴﾀﾝｺﾞ", kIdCurBeforeWord},
    {"&3:次単語", "3  ﾂｷﾞﾀﾝｺﾞ", kIdCurNextWord},
    {"&7:前段落", "7  ｾﾞﾝﾀﾞﾝﾗｸ", kIdCurBeforeSection},
    {"&9:次段落", "9  ﾂｷﾞﾀﾞﾝﾗｸ", kIdCurNextSection},
    {"&0:前句読点", "0  ｾﾞﾝｸﾄｰﾃﾝ", kIdCurBeforeSep},
    {"&.:次句読点", ".  ﾂｷﾞｸﾄｰﾃﾝ", kIdCurNextSep},
    {"&B:前ﾏｰｸ", "b  ﾏｴﾏｰｸ", kIdCurBeforeMark},
    {"&A:次ﾏｰｸ", "a  ﾂｷﾞﾏｰｸ", kIdCurNextMark},
    {"&,:前頁", ",  ｾﾞﾝﾍﾟｰｼﾞ", kIdCurBeforePage},
    {"&=:次頁", "=  ｼﾞﾍﾟｰｼﾞ", kIdCurNextPage},
    {"&/:文書頭", "/  ﾌﾞﾝｼｮﾄｰ", kIdCurTop},
    {"&*:文書末", "*  ﾌﾞﾝｼｮﾏﾂ", kIdCurBottom},
    {"&P:任意頁", "p  ﾆﾝｲ ﾍﾟｰｼﾞ", kIdCurUserPage},
    {"&+:次見出し行", "+  ﾂｷﾞﾐﾀﾞｼｷﾞｮｰ", kIdCurNextToc},
    {"&-:前見出し行", "-  ﾏｴﾐﾀﾞｼｷﾞｮｰ", kIdCurBeforeToc},
    {"&C:頁文末", "c  ﾍﾟｰｼﾞ ﾌﾞﾝﾏﾂ", kIdCurPageEnd},
    {"&D:頁行", "d  ﾍﾟｰｼﾞｷﾞｮｰ", kIdCurPageLine},
};

// None of these rows has a command of its own; each leads to a further menu in OnDoAttrMenu, in
// this order.
const SpokenMenuRow kAttrRows[] = {
    {"&1:行書式", "1  ｷﾞｮｰｼｮｼｷ"},
    {"&2:見出し行", "2  ﾐﾀﾞｼｷﾞｮｰ"},
    {"&3:マーク行", "3  ﾏｰｸｷﾞｮｰ"},
};

const CommandRow kMarkRows[] = {
    {"&1:設定", "1  ｾｯﾃｲ", kIdFormatMarkSet},
    {"&2:解除", "2  ｶｲｼﾞｮ", kIdFormatMarkDel},
    {"&3:一括解除", "3  ｲｯｶﾂ ｶｲｼﾞｮ", kIdFormatMarkClear},
};

const CommandRow kTocRows[] = {
    {"&1:設定", "1  ｾｯﾃｲ", kIdFormatTocSet},
    {"&2:解除", "2  ｶｲｼﾞｮ", kIdFormatTocDel},
    {"&3:一括解除", "3  ｲｯｶﾂ ｶｲｼﾞｮ", kIdFormatTocClear},
};

// The order is left, centre, right, remove. It differs from the alignment numbers of the buffer,
// which is why OnDoFormatLineMenu translates them for the focus.
const CommandRow kFormatLineRows[] = {
    {"&1:左寄せ", "1  ﾋﾀﾞﾘﾖｾ", kIdFormatLineLeft},
    {"&2:中寄せ", "2  ﾅｶﾖｾ", kIdFormatLineCenter},
    {"&3:右寄せ", "3  ﾐｷﾞﾖｾ", kIdFormatLineRight},
    {"&4:行書式解除", "4  ｷﾞｮｰｼｮｼｷ ｶｲｼﾞｮ", kIdFormatLineNomal},
};

const CommandRow kIndentRows[] = {
    {"&1:設定", "1  ｾｯﾃｲ", kIdFormatIndentSet},
    {"&2:解除", "2  ｶｲｼﾞｮ", kIdFormatIndentDel},
    {"&3:変更", "3  ﾍﾝｺｰ", kIdFormatIndentChange},
};

const CommandRow kCLineRows[] = {
    {"&1:細線", "1  ﾎｿｾﾝ", kIdInsSlimLine},
    {"&2:太線", "2  ﾌﾄｾﾝ", kIdInsBoldLine},
    {"&3:こたこた", "3  ｺﾀｺﾀ", kIdInsKotaLine},
};

const CommandRow kTabRows[] = {
    {"&1:設定", "1  ｾｯﾃｲ", kIdFormatTab},
    {"&2:解除", "2  ｶｲｼﾞｮ", kIdFormatTabDel},
};

// The tool menu: the conversion menu, then four posted commands with a
// trace line of their own.
const SpokenMenuRow kToolRows[] = {
    {"&1:変換", "1  ﾍﾝｶﾝ"},
    {"&2:頁付け替え", "2  ﾍﾟｰｼﾞ ﾂｹｶｴ"},
    {"&3:目次作成", "3  ﾓｸｼﾞ ｻｸｾｲ"},
    {"&4:外部読み込み", "4  ｶﾞｲﾌﾞ ﾖﾐｺﾐ"},
    {"&5:外部書き込み", "5  ｶﾞｲﾌﾞ ｶｷｺﾐ"},
};
struct ToolPost {
    UINT command;
    // Written after the command is posted, so it records the request and not the command's result.
    const char* trace;
};
// Indexed by the row of kToolRows. Entry 0 only keeps the two tables in step: that row opens the
// conversion menu, and its null trace must not reach Trace.
const ToolPost kToolPosts[] = {
    {0, nullptr},
    {kIdEditRepageNo, "CTavView::OnDoToolMenu() RePageNo"},
    {kIdEditMakeToc, "CTavView::OnDoToolMenu() MakeToc"},
    {kCmdExternalIn, "CTavView::OnDoToolMenu() ExtendIn"},
    {kCmdExternalOut, "CTavView::OnDoToolMenu() ExtendOut"},
};

const CommandRow kExchangeRows[] = {
    {"&1:点字変換", "1  ﾃﾝｼﾞ ﾍﾝｶﾝ", kIdEditExchangeBraille},
    {"&2:かな変換", "2  ｶﾅ ﾍﾝｶﾝ", kIdEditExchangeKana},
    {"&3:英語変換", "3  ｴｲｺﾞ ﾍﾝｶﾝ", kIdEditExchangeEigo},
};

const CommandRow kPinVoiceRows[] = {
    {"&1:カーソル位置", "1  ｶｰｿﾙ ｲﾁ", kIdReadCur},
    {"&2:編集モード", "2  ﾍﾝｼｭｰ ﾓｰﾄﾞ", kIdReadEditMode},
    {"&3:１行読み", "3  ｲﾁｷﾞｮｰﾖﾐ", kIdReadLine},
    {"&4:文字詳細読み", "4  ﾓｼﾞ ｼｮｰｻｲﾖﾐﾞ", kIdReadChar},
    {"&5:ファイル名", "5  ﾌｧｲﾙﾒｲ", kIdReadFileName},
    {"&6:行属性", "6  ｷﾞｮｰｿﾞｸｾｲ", kIdReadLineAttr},
    {"&7:連続読み", "7  ﾚﾝｿﾞｸﾖﾐ", kIdReadAutoRead},
    {"&8:ピン連続読み", "8  ﾋﾟﾝ ﾚﾝｿﾞｸﾖﾐ", kIdReadPinAutoRead},
};

// The row index is itself the value stored in m_nCursorStyle, so reordering the rows would change
// the meaning of the stored setting.
const SpokenMenuRow kCursorModeRows[] = {
    {"&1:通常", "1  ﾂｰｼﾞｮｰ"},
    {"&2:反転", "2  ﾊﾝﾃﾝ"},
    {"&3:下線", "3  ｶｾﾝ"},
};

}  // namespace

// ---- the menu message ---------------------------------------------------------

LRESULT CTavView::OnTenkeyMenu(WPARAM wParam, LPARAM lParam) {
    char line[80];
    std::snprintf(line, sizeof line, "CTavView::OnTenkeyMenu(%u, %ld)", static_cast<unsigned>(wParam),
                  static_cast<long>(lParam));
    Trace(line);
    if (wParam == kNoticeSpeak || wParam == kNoticeRefresh) {
        // A burst of notices is carried out once: the one waiting first in
        // the queue with the same code stands for this one.
        MSG waiting;
        // PM_NOREMOVE leaves the waiting message in the queue to be handled later. Of three equal
        // notices in a row the first two return 1 and the third does the work. Only the code is
        // compared, so the lParam of that last notice decides what is spoken.
        const bool same = ::PeekMessage(&waiting, m_hWnd, WM_TENKEY_MENU, WM_TENKEY_MENU, PM_NOREMOVE) &&
                          waiting.wParam == wParam;
        if (lParam == 4) {
            // The message window opens: what waits is out of date.
            if (same)
                while (::PeekMessage(&waiting, m_hWnd, WM_TENKEY_MENU, WM_TENKEY_MENU, PM_REMOVE)) {
                }
            // This notice itself neither speaks nor refreshes; it serves only to clear the queue.
            return 1;
        }
        if (same) return 1;
    }
    // Code 0 stands for the main menu. It is tested before the keypad check, so its lParam plays
    // no part.
    if (wParam == 0) {
        OnDoMenu();
        return 0;
    }
    // A keypad code outside the menu mode of the keypad is not for the menus.
    if (theApp.m_nTenKeyMode != 1 && lParam == 0) return 0;
    // While a range waits only what helps to reach its end is open.
    if (RangePending() && wParam != 'J' && wParam != kKeyNumpad4 && wParam != kKeyNumpad5 &&
        wParam != kNoticeSpeak && wParam != kNoticeRefresh) {
        // Refused before the switch. Keypad 7, for example, beeps here instead of opening the copy
        // menu on top of a pending range, while J, keypad 4 and keypad 5 stay open for finding or
        // moving to its end.
        theApp.PlayBeep(beep::kError, beep::kWaitEnd);
        return 0;
    }
    // Letters lie at 65 to 90 and keypad codes at 96 to 111, so both fit in one switch without
    // clashing. Menus run inside this call; the entries with PostCommand only queue their command.
    switch (wParam) {
    case 'A': case kKeySeparator: OnDoWordMenu(); return 0;
    case 'B': case kKeyNumpad6: OnDoTabMarkMenu(); return 0;
    case 'E': case kKeyNumpad2: OnDoAttrMenu(); return 0;
    case 'G': OnDoEnvMenu(); return 0;
    case 'I': OnDoInsMenu(); return 0;
    case 'J': OnDoCurMenu(); return 0;
    case 'K': case kKeyNumpad1: OnDoCLineMenu(); return 0;
    case 'T': case kKeyDivide: OnDoFileMenu(); return 0;
    case 'X': case kKeyMultiply: OnDoIndentMenu(); return 0;
    case kKeyNumpad0: PostCommand(kIdFormatChange); return 0;
    case kKeyNumpad3: PostCommand(kCmdInkPrint); return 0;
    case kKeyNumpad4: PostCommand(kCmdFind); return 0;
    case kKeyNumpad5:
        // Moving towards the end of a range: the menu's cancel must not
        // speak over the range prompt.
        theApp.m_bNestDialog = 1;
        OnDoCurMenu();
        // OnDoCurMenu returns only after its menu has closed, so the flag covers its whole cancel
        // branch. J opens the same menu without the flag, and a cancel there does speak.
        theApp.m_bNestDialog = 0;
        return 0;
    case kKeyNumpad7: OnDoCopyMenu(); return 0;
    case kKeyNumpad8: OnDoMoveMenu(); return 0;
    case kKeyNumpad9: OnDoDelMenu(); return 0;
    case kKeyAdd: PostCommand(kCmdReplace); return 0;
    case kKeySubtract: OnDoToolMenu(); return 0;
    case kKeyDecimal: PostCommand(kCmdBraillePrint); return 0;
    // The one case that leaves the switch by break; the code below it therefore serves the speak
    // notice alone.
    case kNoticeSpeak: break;
    case kNoticeRefresh: ShowLineOnPin(); return 0;
    default: theApp.PlayBeep(beep::kError, beep::kWaitEnd); return 0;
    }
    CTenjiBuffer* buf = Buffer();
    if (!buf) return 0;
    // The low twelve bits say what to speak: 2 after a cancel, 6 after a completion, 3 for the
    // cell alone. The kNoticeNoRefresh flag is tested on the whole lParam.
    const int what = static_cast<int>(lParam & 0xFFF);
    if (what == 2 || what == 6) {
        theApp.m_Speech.Stop();
        // The word and the cell are put out as one batch; SetBatch(0) has to follow on the same
        // path, after SpeakCell.
        theApp.m_Speech.SetBatch(1);
        theApp.m_Speech.Speak(what == 2 ? "ｷｬﾝｾﾙ  " : "ｶﾝﾘｮｰ  ", 1);
        SpeakCell(buf->m_nCell, 0);
        theApp.m_Speech.SetBatch(0);
    } else if (what == 3 || (lParam & kNoticeNoRefresh)) {
        // Reached for code 3, or for another code that carries the flag. A notice with neither
        // speaks nothing and only refreshes the display below.
        SpeakCell(buf->m_nCell, 0);
    }
    if (lParam & kNoticeNoRefresh) return 0;
    ShowLineOnPin();
    return 0;
}

// ---- the main menu ------------------------------------------------------------

void CTavView::OnDoMenu() {
    // Does not go through Show, because the quiet flag must be dropped the moment the menu closes
    // and a cancel here has more to do than write a trace.
    Trace("CTavView::OnDoMenu() Start");
    SpokenMenu menu;
    menu.caption = "メニュー";
    menu.spoken = "ﾒﾆｭｰ";
    menu.rows = kMainRows;
    menu.count = static_cast<int>(std::size(kMainRows));
    menu.gridRows = 5;
    menu.gridCols = 4;
    // Set for the time of the menu only and cleared before the result is looked at, so neither the
    // cancel branch nor a sub-menu starts with it on.
    m_bFocusQuiet = 1;
    const int chosen = RunSpokenMenu(menu);
    m_bFocusQuiet = 0;
    if (chosen < 0 || chosen >= menu.count) {
        CTenjiBuffer* buf = Buffer();
        // After a cancel the user hears the line from the cursor and then the cursor cell, to know
        // the place in the text again. With m_bNestDialog set this is left out, but the display is
        // still refreshed.
        if (!theApp.m_bNestDialog && buf) {
            if (theApp.m_Speech.IsSpeaking()) theApp.m_Speech.Stop();
            SpeakLineFrom(buf->m_nCell);
            SpeakCell(buf->m_nCell, 0);
        }
        PostPinRefresh();
        Trace("CTavView::OnDoMenu() Cancel");
        return;
    }
    // Silences the menu's own speech before a sub-menu begins to speak.
    theApp.m_Speech.Stop();
    // The case numbers are positions in kMainRows. Sub-menus are called directly and have closed
    // before the End trace is written; commands are merely queued by then.
    switch (chosen) {
    case 0: PostCommand(kCmdAppExit); break;
    case 1: OnDoFileMenu(); break;
    case 2: PostCommand(kIdFormatChange); break;
    case 3: PostCommand(kCmdBraillePrint); break;
    case 4: PostCommand(kCmdInkPrint); break;
    case 5: OnDoCopyMenu(); break;
    case 6: OnDoMoveMenu(); break;
    case 7: OnDoDelMenu(); break;
    case 8: OnDoInsMenu(); break;
    case 9: OnDoCurMenu(); break;
    case 10: PostCommand(kCmdFind); break;
    case 11: PostCommand(kCmdReplace); break;
    case 12: OnDoAttrMenu(); break;
    case 13: OnDoCLineMenu(); break;
    case 14: OnDoTabMarkMenu(); break;
    case 15: OnDoIndentMenu(); break;
    case 16: OnDoWordMenu(); break;
    case 17: OnDoToolMenu(); break;
    case 18: OnDoPinVoiceMenu(); break;
    case 19: OnDoEnvMenu(); break;
    default: break;
    }
    Trace("CTavView::OnDoMenu() End");
}

// ---- the command menus --------------------------------------------------------

void CTavView::OnDoFileMenu() {
    const std::vector<SpokenMenuRow> items = RowsOf(kFileRows);
    const int chosen = Show("CTavView::OnDoFileMenu", "ファイル", "ﾌｧｲﾙ", items.data(),
                            static_cast<int>(items.size()), 3, 4);
    if (chosen < 0) return;
    // The window row carries command 0, so it must be caught before PostCommand.
    if (chosen == kFileWindowItem) {
        // The menu bar's window menu opens as by Alt+W.
        if (theApp.m_pMainWnd && theApp.m_pMainWnd->m_hWnd)
            theApp.m_pMainWnd->SendMessage(WM_SYSCOMMAND, SC_KEYMENU, 'W');
    } else {
        PostCommand(kFileRows[chosen].command);
    }
    Trace("CTavView::OnDoFileMenu() End");
}

// Builds the prompt that asks how far the range goes, with the cursor as its start, and hands it
// to StartRange. Returns false without a buffer or for an item outside 0 to 2, which would overrun
// kUnitOfItem and kUnitName.
bool CTavView::StartCopyMoveRange(bool move, int item) {
    CTenjiBuffer* b = Buffer();
    if (!b || item < 0 || item > 2) return false;
    const char* caption = move ? "移動" : "複写";
    // Stays empty for the page unit, so that prompt names the page alone.
    char tail[48] = "";
    if (item == 0) std::snprintf(tail, sizeof tail, "%u行", static_cast<unsigned>(b->m_nLine));
    // The column counts from 1 and includes the line's indent: cell 4 in a line indented by 2
    // gives 4 + 2 + 1 = 7.
    if (item == 2)
        std::snprintf(tail, sizeof tail, "%u行%dﾏｽ", static_cast<unsigned>(b->m_nLine),
                      b->m_nCell + LineIndent(b->m_Line) + 1);
    char text[200];
    std::snprintf(text, sizeof text, "%s(%s単位)どこまで？\n開始位置:%u頁%s", caption, kUnitName[item],
                  static_cast<unsigned>(b->m_nPage), tail);
    return StartRange(move ? "CTavView::OnDoMoveMenu" : "CTavView::OnDoCopyMenu", move ? 3 : 2, kUnitOfItem[item],
                      move ? 1 : 0, text, move ? "ｲﾄﾞｰ ﾄﾞｺﾏﾃﾞ?" : "ﾌｸｼｬ ﾄﾞｺﾏﾃﾞ?");
}

void CTavView::OnDoCopyMenu() {
    const int chosen = Show("CTavView::OnDoCopyMenu", "複写", "ﾌｸｼｬ", kCopyRows, 4, 1, 4);
    if (chosen < 0) return;
    // The paste needs no range, so it is posted as a plain command.
    if (chosen == 3) {
        PostCommand(kIdEditPaste);
        Trace("CTavView::OnDoCopyMenu() Paste");
        return;
    }
    // Nothing is copied here; the call only begins the range and asks for its end.
    StartCopyMoveRange(false, chosen);
}

void CTavView::OnDoMoveMenu() {
    const int chosen = Show("CTavView::OnDoMoveMenu", "移動", "ｲﾄﾞｰ", kMoveRows, 5, 2, 3);
    if (chosen < 0) return;
    if (chosen <= 2) {
        StartCopyMoveRange(true, chosen);
        return;
    }
    // Only rows 3 and 4 get this far, so whatever is not 3 is the downward move.
    const bool up = chosen == 3;
    // Called directly and not posted, because the return value is needed: 0 means that nothing was
    // done and gives the error beep.
    if ((up ? OnWordAdd() : OnWordSep()) == 0) theApp.PlayBeep(beep::kError, beep::kWaitEnd);
    Trace(up ? "CTavView::OnDoMoveMenu() WordAdd" : "CTavView::OnDoMoveMenu() WordSep");
}

void CTavView::OnDoDelMenu() {
    const int chosen = Show("CTavView::OnDoDelMenu", "削除", "ｻｸｼﾞｮ", kDelRows, 9, 3, 3);
    if (chosen < 0) return;
    // May be null; the deleting methods are called all the same, and only the speaking of the cell
    // depends on it.
    CTenjiBuffer* b = Buffer();
    switch (chosen) {
    case 0: OnDelLineRange(); break;
    case 1:
        // This case and case 8 speak the new cursor cell and ask for the display refresh
        // themselves, after the deletion, so that both show the changed text. The other cases add
        // nothing to the method they call.
        OnDelToBottom(1);
        if (b) SpeakCell(b->m_nCell, 0);
        PostPinRefresh();
        break;
    case 2: OnDelNextSepP(); break;
    case 3: OnDelNextSepC(); break;
    case 4: OnDelBlock(); break;
    case 5: OnDelColRange(); break;
    case 6: OnDelPageRange(); break;
    case 7: OnDelAll(); break;
    case 8:
        OnDelLogiBottom(1);
        if (b) SpeakCell(b->m_nCell, 0);
        PostPinRefresh();
        break;
    default: break;
    }
    Trace("CTavView::OnDoDelMenu() End");
}

void CTavView::OnDoInsMenu() { CommandMenu("CTavView::OnDoInsMenu", "挿入", "ｿｰﾆｭｰ", kInsRows, 1, 2); }

void CTavView::OnDoCurMenu() {
    const std::vector<SpokenMenuRow> items = RowsOf(kCurRows);
    // Must be cleared on both ways out of this method: at once on a cancel, and after the posts on
    // a choice.
    m_bFocusQuiet = 1;
    const int chosen = Show("CTavView::OnDoCurMenu", "カーソル移動", "ｶｰｿﾙ ｲﾄﾞｰ", items.data(),
                            static_cast<int>(items.size()), 6, 4);
    if (chosen < 0) {
        m_bFocusQuiet = 0;
        CTenjiBuffer* b = Buffer();
        // The same return to the text as in OnDoMenu. Keypad 5 sets m_bNestDialog around this
        // call, so that the range prompt is not spoken over.
        if (!theApp.m_bNestDialog && b) {
            if (theApp.m_Speech.IsSpeaking()) theApp.m_Speech.Stop();
            SpeakLineFrom(b->m_nCell);
            SpeakCell(b->m_nCell, 0);
        }
        PostPinRefresh();
        return;
    }
    // All three are posted, so the refresh and the spoken position come
    // after the cursor has moved.
    PostCommand(kCurRows[chosen].command);
    // Has to stay behind PostCommand: posted messages of one thread are taken in the order of
    // posting, whereas a sent one would run before the cursor has moved.
    if (theApp.m_pMainWnd && theApp.m_pMainWnd->m_hWnd) theApp.m_pMainWnd->PostMessage(WM_PIN_CHAR, 0, 0);
    // The posted messages are handled only after this method has returned, so they already find
    // the flag cleared.
    m_bFocusQuiet = 0;
    ::PostMessage(m_hWnd, WM_VOICE_CHAR_PUT, 0, 0);
    Trace("CTavView::OnDoCurMenu() End");
}

void CTavView::OnDoAttrMenu() {
    const int chosen = Show("CTavView::OnDoAttrMenu", "属性", "ｿﾞｸｾｲ", kAttrRows, 3, 1, 3);
    if (chosen < 0) return;
    // The sub-menu runs to its end inside the call, so its trace lies between this menu's Start
    // and End, and End is written even if the sub-menu was cancelled.
    if (chosen == 0) OnDoFormatLineMenu();
    if (chosen == 1) OnDoTocMenu();
    if (chosen == 2) OnDoMarkMenu();
    Trace("CTavView::OnDoAttrMenu() End");
}

void CTavView::OnDoMarkMenu() { CommandMenu("CTavView::OnDoMarkMenu", "マーク行", "ﾏｰｸｷﾞｮｰ", kMarkRows, 1, 3); }

void CTavView::OnDoTocMenu() { CommandMenu("CTavView::OnDoTocMenu", "見出し行", "ﾐﾀﾞｼｷﾞｮｰ", kTocRows, 1, 3); }

void CTavView::OnDoFormatLineMenu() {
    // The focus starts on the cursor line's own alignment.
    int focus = 0;
    if (CTenjiBuffer* b = Buffer()) {
        // Called with -1 for its return value only, the alignment of the cursor line.
        const int align = b->SetLineFormat(-1);
        // The numbers are crossed against the rows: alignment 1 is right, which is row 2, and
        // alignment 2 is centre, which is row 1. Other values, or no buffer, leave the focus on
        // the left row.
        if (align == 1) focus = 2;
        if (align == 2) focus = 1;
    }
    CommandMenu("CTavView::OnDoFormatLineMenu", "行書式設定", "ｷﾞｮｰｼｮｼｷ ｾｯﾃｲ", kFormatLineRows, 1, 4, focus);
}

void CTavView::OnDoIndentMenu() { CommandMenu("CTavView::OnDoIndentMenu", "インデント", "ｲﾝﾃﾞﾝﾄ", kIndentRows, 1, 3); }

void CTavView::OnDoCLineMenu() { CommandMenu("CTavView::OnDoCLineMenu", "点線", "ﾃﾝｾﾝ", kCLineRows, 1, 3); }

void CTavView::OnDoTabMarkMenu() { CommandMenu("CTavView::OnDoTabMarkMenu", "タブ", "ﾀﾌﾞ", kTabRows, 1, 2); }

void CTavView::OnDoToolMenu() {
    const int chosen = Show("CTavView::OnDoToolMenu", "ツール", "ﾂｰﾙ", kToolRows, 5, 2, 3);
    if (chosen < 0) return;
    // Row 0 has to branch off here, since its null trace text cannot be made into the std::string
    // that Trace takes.
    if (chosen == 0) {
        OnDoExchangeMenu();
    } else {
        PostCommand(kToolPosts[chosen].command);
        Trace(kToolPosts[chosen].trace);
    }
    Trace("CTavView::OnDoToolMenu() End");
}

void CTavView::OnDoExchangeMenu() { CommandMenu("CTavView::OnDoExchangeMenu", "変換", "ﾍﾝｶﾝ", kExchangeRows, 1, 3); }

void CTavView::OnDoPinVoiceMenu() {
    CommandMenu("CTavView::OnDoPinVoiceMenu", "読み上げ", "ﾖﾐｱｹﾞ", kPinVoiceRows, 2, 4);
}

void CTavView::OnDoCursorModeMenu() {
    Trace("CTavView::OnDoCursorModeMenu() Start");
    // A stored value outside 0 to 2 is taken as 0, so that the focus is always on an existing row.
    const int now = theApp.m_nCursorStyle >= 0 && theApp.m_nCursorStyle <= 2 ? theApp.m_nCursorStyle : 0;
    SpokenMenu menu;
    menu.caption = "カーソル行";
    menu.spoken = "ｶｰｿﾙｷﾞｮｰ";
    menu.rows = kCursorModeRows;
    menu.count = 3;
    menu.gridRows = 1;
    menu.gridCols = 3;
    menu.focus = now;
    const int chosen = RunSpokenMenu(menu);
    // The value it has already is no change.
    if (chosen < 0 || chosen > 2 || chosen == now) {
        Trace("CTavView::OnDoCursorModeMenu() Cancel");
        return;
    }
    theApp.m_Speech.Stop();
    // Stored before the redraw, because RedrawCursorLine is given no style and has to find the new
    // one already set.
    theApp.m_nCursorStyle = chosen;
    RedrawCursorLine();
    Trace("CTavView::OnDoCursorModeMenu() End");
}
