// The mode-settings branch of the spoken menus: every voice, braille display,
// screen and input setting reachable with the braille keys and speech alone.
// Group menus come back after each item with the focus on the next one;
// choice menus open on the current value and change only on a new one.
#include <string>
#include <vector>

#include "editor/app/input_modes.h"
#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/dialogs/command_menu_dlg.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/key_tables.h"
#include "editor/doc/key_translator.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/speech/speech_engine.h"
#include "editor/view/tav_view.h"
#include "platform/afx/winapp.h"

namespace {

// One row of a menu as the tables below spell it: the label with its & access key, and the
// half-width kana reading spoken for it. Both are bare pointers, so the strings must outlive the
// row; the tables use literals.
struct MenuRow {
    const char* label;
    const char* speech;
};

void Trace(const std::string& text) { theApp.WriteLog(text); }

// Numbers the items by position, not by the key in the label. The menu result is this position, so
// in the wait menu below the row keyed 2 comes back as 0. Moving a row therefore changes what its
// choice means.
std::vector<CommandMenuItem> MakeItems(std::initializer_list<MenuRow> rows) {
    std::vector<CommandMenuItem> items(rows.size());
    int i = 0;
    for (const MenuRow& r : rows) {
        SetCommandMenuItem(items[static_cast<std::size_t>(i)], i, r.label, r.speech);
        ++i;
    }
    return items;
}

// The dialog gets a pointer into the vector's storage, so the vector must stay alive and keep its
// size while the dialog runs. A dialog can be set up again for another menu, as OnDoInputMenu
// does.
void Setup(CCommandMenuDlg& dlg, const char* caption, const char* reading, const std::vector<CommandMenuItem>& items,
           int rows, int cols, int select) {
    dlg.m_strCaption = caption;
    dlg.m_strTitleReading = reading;
    dlg.m_pItems = items.data();
    dlg.m_iItems = static_cast<int>(items.size());
    dlg.m_iRows = rows;
    dlg.m_iCols = cols;
    dlg.m_iSelect = select;
}

// Runs the menu once: the chosen item, or -1 for Esc.
int RunOnce(CCommandMenuDlg& dlg) {
    // m_iSelect serves both ways: the focus to open with going in, the chosen item coming out. It
    // is read only after IDOK, so a moved focus does not count as a choice when the menu is left.
    if (dlg.DoModal() != IDOK) return -1;
    return dlg.m_iSelect;
}

// Null when there is no main window or when it is of another class, so callers test the result
// before using it.
CMainFrame* Frame() { return dynamic_cast<CMainFrame*>(theApp.m_pMainWnd); }

// SendMessage returns only after the command has been handled. Group relies on this to read the
// new state of a bar right after toggling it.
void SendToFrame(UINT id) {
    if (theApp.m_pMainWnd) theApp.m_pMainWnd->SendMessage(WM_COMMAND, id, 0);
}

// PostMessage only queues the command and returns at once, so nothing has changed yet when the
// caller goes on.
void PostToFrame(UINT id) {
    if (theApp.m_pMainWnd) theApp.m_pMainWnd->PostMessage(WM_COMMAND, id, 0);
}

int Family() { return tenji_mode::FamilyOf(theApp.m_Tenji.m_Mode); }

// What an item of a group menu does: a command for the main frame or a
// sub-menu of the view; the end item has neither.
struct GroupAction {
    // Zero means that the item has no command.
    UINT command = 0;
    // Wins over the command when both are set, since Group tests it first.
    void (CTavView::*menu)() = nullptr;
};

// A choice menu: opens on `current`; runs `apply` with a different choice.
template <typename Apply>
void Choice(const char* name, const char* caption, const char* reading, std::initializer_list<MenuRow> rows, int cols,
            int current, Apply apply) {
    // The name parameter serves the log alone; the caption and the reading are what the user gets.
    const std::string method = std::string("CTavView::") + name + "()";
    Trace(method + " Start");
    const std::vector<CommandMenuItem> items = MakeItems(rows);
    CCommandMenuDlg dlg(nullptr);
    // Rounds up so that a partly filled last row still counts: 5 items in 3 columns give (5 + 2) /
    // 3 = 2 rows, and 4 items in 4 columns give 7 / 4 = 1.
    const int gridRows = (static_cast<int>(items.size()) + cols - 1) / cols;
    Setup(dlg, caption, reading, items, gridRows, cols, current);
    const int chosen = RunOnce(dlg);
    // Choosing the value already set is handled like Esc, so apply does not run and no command is
    // sent for it.
    if (chosen < 0 || chosen == current) {
        Trace(method + " Cancel");
        return;
    }
    // Cuts off the speech still running from the menu before the change is made.
    theApp.m_Speech.Stop();
    apply(chosen);
    Trace(method + " End");
}

}  // namespace

namespace {

// Repeats the group menu until Esc or the end item; `refresh` rewrites items
// after one was carried out (the bar states of the screen menu).
template <typename Refresh>
void Group(CTavView& view, const char* name, const char* caption, const char* reading,
           std::vector<CommandMenuItem>& items, int rows, int cols, const std::vector<GroupAction>& actions, bool post,
           Refresh refresh) {
    const std::string method = std::string("CTavView::") + name + "()";
    Trace(method + " Start");
    // One dialog serves all rounds and is set up once. A refresh must therefore rewrite the items
    // in place; resizing the vector could leave m_pItems pointing at freed storage.
    CCommandMenuDlg dlg(nullptr);
    Setup(dlg, caption, reading, items, rows, cols, 0);
    for (;;) {
        theApp.m_Speech.Stop();
        const int chosen = RunOnce(dlg);
        // Besides Esc, an index with no entry in the action table ends the loop, which also keeps
        // the lookup below in range.
        if (chosen < 0 || chosen >= static_cast<int>(actions.size())) break;
        const GroupAction& a = actions[static_cast<std::size_t>(chosen)];
        // The end item is the empty GroupAction, with command 0 and no menu.
        if (!a.command && !a.menu) break;
        theApp.m_Speech.Stop();
        // A sub-menu runs to its end inside this call, so the loop shows the group menu again only
        // after the sub-menu has closed.
        if (a.menu) {
            (view.*a.menu)();
        } else if (post) {
            PostToFrame(a.command);
        } else {
            SendToFrame(a.command);
        }
        // Runs after the action, so a command that was sent has already taken effect here. A
        // posted one has not, which is why a refresh that reads state needs a group that sends.
        refresh(chosen);
        // Stays inside the menu because each group ends with the end item, which leaves the loop
        // before this line. After item 11 of the 13 in the top menu the focus lands on item 12,
        // the end.
        dlg.m_iSelect = chosen + 1;
    }
    Trace(method + " End");
}

// For groups whose labels do not depend on any state.
void NoRefresh(int) {}

}  // namespace

// Top of the settings menus. Its 13 items sit in a grid of 4 by 4, which leaves the last three
// places empty.
void CTavView::OnDoEnvMenu() {
    std::vector<CommandMenuItem> items = MakeItems({
        {"&0:点字プリンタ", "0  ﾃﾝｼﾞ ﾌﾟﾘﾝﾀ"},
        {"&1:墨字プリンタ", "1  ｽﾐｼﾞ ﾌﾟﾘﾝﾀ"},
        {"&2:音声", "2  ｵﾝｾｲ"},
        {"&3:点字ﾃﾞｨｽﾌﾟﾚｲ", "3  ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲ"},
        {"&4:文書基本ﾊﾟｽ設定", "4  ﾌﾞﾝｼｮ ｷﾎﾝﾊﾟｽ ｾｯﾃｲ"},
        {"&5:単語短文ﾌｧｲﾙ", "5  ﾀﾝｺﾞ ﾀﾝﾌﾞﾝ ﾌｧｲﾙ"},
        {"&6:画面設定", "6  ｶﾞﾒﾝ ｾｯﾃｲ"},
        {"&7:入力方式", "7  ﾆｭｰﾘｮｸ ﾎｰｼｷ"},
        {"&8:入力文字", "8  ﾆｭｰﾘｮｸ ﾓｼﾞ"},
        {"&,:文字モード", ",  ﾓｼﾞ ﾓｰﾄﾞ"},
        {"&.:テンキー", ".  ﾃﾝｷｰ"},
        {"&/:自動行末処理", "/  ｼﾞﾄﾞｰ ｷﾞｮｰﾏﾂ ｼｮﾘ"},
        {"&9:設定終了", "9  ｾｯﾃｲ ｼｭｰﾘｮｰ"},
    });
    // Runs parallel to the items, entry by entry, so both lists must be changed together. The key
    // does not tell the position: the row keyed with a comma is item 9 and opens OnDoInpCharMenu,
    // while the row keyed 9 is item 12 and ends the menu.
    const std::vector<GroupAction> actions = {
        {32885, nullptr}, {57606, nullptr}, {0, &CTavView::OnDoVoiceMenu}, {0, &CTavView::OnDoPinMenu},
        {32895, nullptr}, {32889, nullptr}, {0, &CTavView::OnDoScreenMenu}, {0, &CTavView::OnDoInputMenu},
        {0, &CTavView::OnDoDispCharMenu}, {0, &CTavView::OnDoInpCharMenu}, {0, &CTavView::OnDoTenkeyModeMenu},
        {0, &CTavView::OnDoWordLapMenu}, {},
    };
    Group(*this, "OnDoEnvMenu", "モード設定", "ﾓｰﾄﾞ ｾｯﾃｲ", items, 4, 4, actions, false, NoRefresh);
}

void CTavView::OnDoVoiceMenu() {
    std::vector<CommandMenuItem> items = MakeItems({
        {"&1:種類設定", "1  ｼｭﾙｲ ｾｯﾃｲ"},
        {"&2:速度設定", "2  ｿｸﾄﾞ ｾｯﾃｲ"},
        {"&3:点字読み設定", "3  ﾃﾝｼﾞﾖﾐ ｾｯﾃｲ"},
        {"&4:補助設定", "4  ﾎｼﾞｮ ｾｯﾃｲ"},
        {"&5:連続読み設定", "5  ﾚﾝｿﾞｸﾖﾐ ｾｯﾃｲ"},
        {"&6:行読み設定", "6  ｷﾞｮｰﾖﾐ ｾｯﾃｲ"},
        {"&7:音程設定", "7  ｵﾝﾃｲ ｾｯﾃｲ"},
        {"&8:ボリューム設定", "8  ﾎﾞﾘｭｰﾑ ｾｯﾃｲ"},
        {"&9:設定終了", "9  ｾｯﾃｲ ｼｭｰﾘｮｰ"},
    });
    // Type, pitch and volume go to the frame as commands; the five between them and the end item
    // are listed in the order of the rows. Only the sub-menus are shown by this view itself.
    const std::vector<GroupAction> actions = {
        {kIdEnvVoice, nullptr}, {0, &CTavView::OnDoVoiceSpeedMenu}, {0, &CTavView::OnDoVoiceYomiMenu},
        {0, &CTavView::OnDoVoiceSubMenu}, {0, &CTavView::OnDoVoiceAutoReadMenu},
        {0, &CTavView::OnDoVoiceLineReadMenu}, {kIdVoicePitchDlg, nullptr}, {kIdVoiceVolumeDlg, nullptr}, {},
    };
    Group(*this, "OnDoVoiceMenu", "音声", "ｵﾝｾｲ", items, 3, 3, actions, false, NoRefresh);
}

// Five items in a grid of 2 by 3, with one place left empty.
void CTavView::OnDoPinMenu() {
    std::vector<CommandMenuItem> items = MakeItems({
        {"&1:機種設定", "1  ｷｼｭ ｾｯﾃｲ"},
        {"&2:表示", "2  ﾋｮｰｼﾞ"},
        {"&3:カーソル", "3  ｶｰｿﾙ"},
        {"&4:連続読み待ち", "4  ﾚﾝｿﾞｸﾖﾐﾏﾁ"},
        {"&9:設定終了", "9  ｾｯﾃｲ ｼｭｰﾘｮｰ"},
    });
    const std::vector<GroupAction> actions = {
        {kIdEnvPindisplay, nullptr}, {0, &CTavView::OnDoPinSwMenu}, {0, &CTavView::OnDoPinCurMenu},
        {0, &CTavView::OnDoPinWaitMenu}, {},
    };
    Group(*this, "OnDoPinMenu", "点字ﾃﾞｨｽﾌﾟﾚｲ", "ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲ", items, 2, 3, actions, false, NoRefresh);
}

void CTavView::OnDoScreenMenu() {
    // The fixed part of each bar's row, ending in a space to which the state word is added. Each
    // rewrite starts from these texts, so the words for on and off never pile up in a label.
    static const MenuRow kBars[5] = {
        {"&5:ﾂｰﾙﾊﾞｰ ", "5  ﾂｰﾙﾊﾞｰ "},
        {"&6:ﾀﾞｲｱﾛｸﾞﾊﾞｰ ", "6  ﾀﾞｲｱﾛｸﾞﾊﾞｰ "},
        {"&7:ﾙｰﾗｰ ", "7  ﾙｰﾗｰ "},
        {"&8:ｽﾃｰﾀｽﾊﾞｰ ", "8  ｽﾃｰﾀｽﾊﾞｰ "},
        {"&,:ﾌｧﾝｸｼｮﾝﾊﾞｰ ", ",  ﾌｧﾝｸｼｮﾝﾊﾞｰ "},
    };
    std::vector<CommandMenuItem> items = MakeItems({
        {"&1:表示方式", "1  ﾋｮｰｼﾞ ﾎｰｼｷ"},
        {"&2:カーソル行", "2  ｶｰｿﾙｷﾞｮｰ"},
        {"&3:行文字色", "3  ｷﾞｮｰﾓｼﾞｼｮｸ"},
        {"&4:背景色", "4  ﾊｲｹｲｼｮｸ"},
        kBars[0], kBars[1], kBars[2], kBars[3], kBars[4],
        {"&9:設定終了", "9  ｾｯﾃｲ ｼｭｰﾘｮｰ"},
    });
    // Items 4-8 end in the bar's state, read again after each toggle.
    auto state = [&items](int index) {
        // Group calls this for each item it carried out, and the other items have no state to
        // show. The test also keeps the index into kBars between 0 and 4.
        if (index < 4 || index > 8) return;
        CMainFrame* frame = Frame();
        // Without a main frame the bars are shown as off.
        BOOL visible = FALSE;
        if (frame) {
            switch (index) {
            case 4: visible = frame->IsToolBarVisible(); break;
            case 5: visible = frame->IsDialogBarVisible(); break;
            case 6: visible = frame->IsRulerBarVisible(); break;
            case 7: visible = frame->IsStatusBarVisible(); break;
            default: visible = frame->IsFunctionBarVisible(); break;
            }
        }
        const char* word = visible ? "ｵﾝ" : "ｵﾌ";
        const MenuRow& r = kBars[index - 4];
        // Item 4 with a visible tool bar becomes the text of kBars[0] followed by the word for on,
        // in the label and in the reading alike. Writing into the same element lets the open
        // dialog object see the new text.
        SetCommandMenuItem(items[static_cast<std::size_t>(index)], index, (std::string(r.label) + word).c_str(),
                           (std::string(r.speech) + word).c_str());
    };
    // The rows were made without a state word, so each bar is read once before the menu first
    // opens.
    for (int i = 4; i <= 8; ++i) state(i);
    const std::vector<GroupAction> actions = {
        {0, &CTavView::OnDoDispModeMenu}, {0, &CTavView::OnDoCursorModeMenu}, {0, &CTavView::OnDoLineColorMenu},
        {32809, nullptr}, {59392, nullptr}, {32797, nullptr}, {32914, nullptr}, {59393, nullptr}, {32798, nullptr}, {},
    };
    // The copy of the lambda that Group receives still refers to this function's items, the same
    // vector the dialog points to. The commands must be sent, not posted, or the state would be
    // read before the toggle.
    Group(*this, "OnDoScreenMenu", "画面設定", "ｶﾞﾒﾝ ｾｯﾃｲ", items, 3, 4, actions, false, state);
}

void CTavView::OnDoLineColorMenu() {
    std::vector<CommandMenuItem> items = MakeItems({
        {"&1:通常行", "1  ﾂｰｼﾞｮｰｷﾞｮｰ"},
        {"&2:頁行", "2  ﾍﾟｰｼﾞｷﾞｮｰ"},
        {"&3:見出し行", "3  ﾐﾀﾞｼｷﾞｮｰ"},
        {"&4:折れ線行", "4  ｵﾚｾﾝｷﾞｮｰ"},
        {"&9:設定終了", "9  ｾｯﾃｲ ｼｭｰﾘｮｰ"},
    });
    // Items 0 to 3 are commands only; the empty entry is the end item.
    const std::vector<GroupAction> actions = {{32808, nullptr}, {32910, nullptr}, {32911, nullptr}, {32912, nullptr}, {}};
    // The colour dialogs are posted: they open once this menu is back.
    Group(*this, "OnDoLineColorMenu", "行文字色", "ｷﾞｮｰﾓｼﾞｼｮｸ", items, 2, 3, actions, true, NoRefresh);
}

void CTavView::OnDoVoiceSpeedMenu() {
    // The masked speed bits are used as the item index without a shift, so the stored speeds count
    // from 0: speed 1 in the menu is stored as 0 and speed 5 as 4.
    Choice("OnDoVoiceSpeedMenu", "速度設定", "ｿｸﾄﾞ ｾｯﾃｲ",
           {{"&1:スピード１", "1  ｽﾋﾟｰﾄﾞ 1"},
            {"&2:スピード２", "2  ｽﾋﾟｰﾄﾞ 2"},
            {"&3:スピード３", "3  ｽﾋﾟｰﾄﾞ 3"},
            {"&4:スピード４", "4  ｽﾋﾟｰﾄﾞ 4"},
            {"&5:スピード５", "5  ｽﾋﾟｰﾄﾞ 5"}},
           3, theApp.GetVoiceInfo() & kLevelSpeedMask, [](int chosen) { theApp.SetVoiceSpeed(chosen); });
}

void CTavView::OnDoVoiceYomiMenu() {
    // The one-cell bit is shifted down to 0 or 1, which is also the item index. Applying clears
    // only that bit and puts the choice in its place, so speed and the other voice settings in the
    // byte stay as they are.
    Choice("OnDoVoiceYomiMenu", "点字読み設定", "ﾃﾝｼﾞﾖﾐ ｾｯﾃｲ",
           {{"&1:ノーマル読み", "1  ﾉｰﾏﾙﾖﾐ"}, {"&2:１マス読み", "2  ﾋﾄﾏｽﾖﾐ"}}, 2, (theApp.GetVoiceInfo() >> kLevelOneCellShift) & 1,
           [](int chosen) { theApp.SetVoiceInfo(static_cast<BYTE>((theApp.GetVoiceInfo() & ~kLevelOneCell) | (chosen << kLevelOneCellShift))); });
}

void CTavView::OnDoVoiceSubMenu() {
    // Items on, guide, off stand for the voice values 1, 2, 0.
    static const int kValue[3] = {1, 2, 0};
    // The voice state takes two bits of the byte, so it can be read as 0 to 3.
    const int attr = (theApp.GetVoiceInfo() >> kLevelVoiceShift) & 3;
    // Turns the stored value into an item index, the reverse of kValue. Whatever is neither 1 nor
    // 2 opens on the third item, off.
    const int current = attr == 1 ? 0 : attr == 2 ? 1 : 2;
    Choice("OnDoVoiceSubMenu", "補助設定", "ﾎｼﾞｮ ｾｯﾃｲ", {{"&1:オン", "1  ｵﾝ"}, {"&2:ガイド", "2  ｶﾞｲﾄﾞ"}, {"&3:オフ", "3  ｵﾌ"}},
           3, current, [](int chosen) {
               // Choosing the guide, item 1, stores kValue[1] = 2 in the voice bits. The old bits
               // are cleared first because a plain OR of 2 onto 1 would leave 3.
               theApp.SetVoiceInfo(static_cast<BYTE>((theApp.GetVoiceInfo() & ~kLevelVoiceMask) | (kValue[chosen] << kLevelVoiceShift)));
           });
}

void CTavView::OnDoVoiceAutoReadMenu() {
    // Item 1 sets the detailed bit. SpeakLineFrom tests it to choose between handing over the line
    // in one piece and speaking it word by word.
    Choice("OnDoVoiceAutoReadMenu", "連続読み設定", "ﾚﾝｿﾞｸﾖﾐ ｾｯﾃｲ",
           {{"&1:滑らか読み", "1  ﾅﾒﾗｶﾖﾐ"}, {"&2:詳細読み", "2  ｼｮｰｻｲﾖﾐ"}}, 2, (theApp.GetVoiceInfo() >> kLevelDetailedShift) & 1,
           [](int chosen) { theApp.SetVoiceInfo(static_cast<BYTE>((theApp.GetVoiceInfo() & ~kLevelDetailed) | (chosen << kLevelDetailedShift))); });
}

void CTavView::OnDoVoiceLineReadMenu() {
    // The item for yes comes first, so index and flag run opposite ways: flag 1 opens on item 0,
    // and choosing item 0 stores 1.
    Choice("OnDoVoiceLineReadMenu", "行読み設定", "ｷﾞｮｰﾖﾐ ｾｯﾃｲ", {{"&1:する", "1  ｽﾙ"}, {"&2:しない", "2  ｼﾅｲ"}}, 2,
           theApp.m_bVoiceLineRead ? 0 : 1, [](int chosen) { theApp.m_bVoiceLineRead = chosen == 0 ? 1 : 0; });
}

void CTavView::OnDoPinSwMenu() {
    // Bit 0x40 is the output switch. It is only read here; the change is made by sending kIdPinOn
    // or kIdPinOff to the frame.
    Choice("OnDoPinSwMenu", "表示", "ﾋｮｰｼﾞ", {{"&1:オン", "1  ｵﾝ"}, {"&2:オフ", "2  ｵﾌ"}}, 2,
           (theApp.GetPinInfo() & 0x40) ? 0 : 1, [](int chosen) { SendToFrame(chosen == 0 ? kIdPinOn : kIdPinOff); });
}

void CTavView::OnDoPinCurMenu() {
    static const int kStyle[3] = {1, 2, 0};
    // The cursor style sits in bits 4 and 5. With 0x60 the shift gives 6 and the mask 2, so the
    // menu opens on item 1, the full mark; the 0x40 of the output switch is masked away.
    const int style = (theApp.GetPinInfo() >> 4) & 3;
    const int current = style == 1 ? 0 : style == 2 ? 1 : 2;
    // The items are ordered underline, full mark, off, while the styles are 1, 2, 0. The choice
    // has to go through kStyle and cannot be stored as it is.
    Choice("OnDoPinCurMenu", "カーソル", "ｶｰｿﾙ",
           {{"&1:アンダーライン", "1  ｱﾝﾀﾞｰﾗｲﾝ"}, {"&2:オールマーク", "2  ｵｰﾙﾏｰｸ"}, {"&3:オフ", "3 ｵﾌ"}}, 3, current,
           [](int chosen) { theApp.SetPinCursorStyle(kStyle[chosen]); });
}

void CTavView::OnDoPinWaitMenu() {
    // The item index itself is stored, not the seconds: 0 stands for two seconds and 3 for five.
    // OnPinAutoReadWait stores the same numbers.
    Choice("OnDoPinWaitMenu", "連続読み待ち", "ﾚﾝｿﾞｸﾖﾐﾏﾁ",
           {{"&2:２秒", "2  2ﾋﾞｮｰ"}, {"&3:３秒", "3  3ﾋﾞｮｰ"}, {"&4:４秒", "4  4ﾋﾞｮｰ"}, {"&5:５秒", "5  5ﾋﾞｮｰ"}}, 4,
           theApp.m_nPinDisplayWait, [](int chosen) { theApp.m_nPinDisplayWait = chosen; });
}

void CTavView::OnDoTenkeyModeMenu() {
    // Under the braille methods the numbers mode is not offered: the first
    // item is one-handed input (mode 3).
    const bool braille = Family() != kFamilyFullKeyboard;
    const int mode = theApp.m_nTenKeyMode;
    int current = mode;
    // Modes 0 and 3 both belong to the first item, whose text depends on the input family; modes 1
    // and 2 are already their own index.
    if (mode == 3 || (braille && mode == 0)) current = 0;
    const MenuRow first = braille ? MenuRow{"&1:片手入力キー", "1  ｶﾀﾃ ﾆｭｰﾘｮｸ"} : MenuRow{"&1:数字キー", "1  ｽｰｼﾞ"};
    // The first item is stored as 3 under a braille method and as 0 under the full keyboard. The
    // other two mean the same in both cases.
    Choice("OnDoTenkeyModeMenu", "テンキー", "ﾃﾝｷｰ",
           {first, {"&2:メニューキー", "2  ﾒﾆｭｰ"}, {"&3:カーソル移動キー", "3  ｶｰｿﾙ"}}, 3, current,
           [braille](int chosen) { theApp.m_nTenKeyMode = (chosen == 0 && braille) ? 3 : chosen; });
}

void CTavView::OnDoWordLapMenu() {
    CTenjiBuffer* buf = Buffer();
    Choice("OnDoWordLapMenu", "自動行末処理", "ｼﾞﾄﾞｰ ｷﾞｮｰﾏﾂ ｼｮﾘ", {{"&1:する", "1  ｽﾙ"}, {"&2:しない", "2  ｼﾅｲ"}}, 2,
           theApp.m_bWordLap ? 0 : 1, [buf](int chosen) {
               theApp.m_bWordLap = chosen == 0 ? 1 : 0;
               // The buffer holds its own copy of the setting, so it is updated along with the
               // application's flag whenever a buffer is there.
               if (buf) buf->m_nWordWrap = theApp.m_bWordLap;
           });
}

void CTavView::OnDoDispModeMenu() {
    // Any nonzero display mode opens on the second item. The mode is switched through a frame
    // command and is not written here.
    Choice("OnDoDispModeMenu", "表示方式", "ﾋｮｰｼﾞ ﾎｰｼｷ", {{"&1:凸面", "1  ﾄﾂﾒﾝ"}, {"&2:凹面", "2  ｵｰﾒﾝ"}}, 2,
           theApp.m_nDisplayMode ? 1 : 0,
           [](int chosen) { SendToFrame(chosen == 0 ? kIdModeDispTotumen : kIdModeDispOumen); });
}

void CTavView::OnDoDispCharMenu() {
    // Under the full keyboard this returns without showing anything, and the top menu simply goes
    // on to its next item.
    if (Family() == kFamilyFullKeyboard) return;
    CMainFrame* frame = Frame();
    // Here the call with -1 is used for its result, the current choice. Without a frame the
    // application's own field gives the focus.
    const int current = frame ? frame->SetInputChars(-1, 0) : theApp.m_nInputCharMode;
    CTenjiBuffer* buf = Buffer();
    Choice("OnDoDispCharMenu", "入力文字", "ﾆｭｰﾘｮｸ ﾓｼﾞ",
           {{"&1:点字", "1  ﾃﾝｼﾞ"}, {"&2:かな点字", "2  ｶﾅﾃﾝｼﾞ"}, {"&3:かな", "3  ｶﾅ"}}, 3, current,
           [frame, buf](int chosen) {
               if (frame) frame->SetInputChars(chosen, 1);
               if (buf) buf->m_nInputChars = chosen;
           });
}

void CTavView::OnDoInpCharMenu() {
    if (Family() == kFamilyFullKeyboard) return;
    // Character mode states in the order of the items. They have a gap, so item 2, small letters,
    // is state 4 and not 2.
    static const int kCode[4] = {0, 1, 4, 5};
    const int state = theApp.m_Tenji.KanaState();
    // The reverse of kCode; a state not listed there opens on the first item, kana.
    const int current = state == 1 ? 1 : state == 4 ? 2 : state == 5 ? 3 : 0;
    Choice("OnDoInpCharMenu", "文字モード", "ﾓｼﾞ ﾓｰﾄﾞ",
           {{"&1:かな", "1  ｶﾅ"}, {"&2:数字", "2  ｽｰｼﾞ"}, {"&3:英小", "3  ｴｲｼｮｰ"}, {"&4:英大", "4  ｴｲﾀﾞｲ"}}, 4, current,
           [](int chosen) {
               SetCharModeState(theApp.m_Tenji, kCode[chosen]);
               // The combo box receives the item index, while the translator above receives the
               // state from kCode. For capitals these are 3 and 5.
               if (CMainFrame* frame = Frame()) frame->SetCharModeCombo(chosen);
           });
}

void CTavView::OnDoInputMenu() {
    const std::string method = "CTavView::OnDoInputMenu()";
    Trace(method + " Start");
    // The focus of the menus is taken from this copy. For a braille family nothing is written
    // until the last question is answered, so Esc at any step leaves all settings unchanged.
    const DWORD mode = theApp.m_Tenji.m_Mode;
    CCommandMenuDlg dlg(nullptr);
    theApp.m_Speech.Stop();
    // 1: the family.
    const std::vector<CommandMenuItem> families = MakeItems({
        {"&1:パーキンス", "1  ﾊﾟｰｷﾝｽ"},
        {"&2:ﾗｲﾄﾌﾞﾚｲﾗｰ ", "2  ﾗｲﾄﾌﾞﾚｲﾗｰ"},
        {"&3:フルキー直接", "3  ﾌﾙｷｰ ﾁｮｸｾﾂ"},
        {"&4:フルキーﾛｰﾏ字", "4  ﾌﾙｷｰ ﾛｰﾏｼﾞ"},
    });
    int focus = tenji_mode::FamilyOf(mode);
    // Both full keyboard items belong to one family and differ only in the romaji bit, so that bit
    // decides between item 2 and item 3.
    if (focus == kFamilyFullKeyboard && (mode & tenji_mode::kRomaji)) focus = 3;
    Setup(dlg, "入力方式", "ﾆｭｰﾘｮｸ ﾎｰｼｷ", families, 1, 4, focus);
    const int family = RunOnce(dlg);
    if (family < 0) {
        Trace(method + " Cancel");
        return;
    }
    theApp.m_Speech.Stop();
    CMainFrame* frame = Frame();
    CTenjiBuffer* buf = Buffer();
    // Both full keyboard items end here: the questions about hands and the space key are asked for
    // the braille families only.
    if (family >= kFamilyFullKeyboard) {
        // Choosing the method already in use sends nothing to the frame.
        if (family != focus) {
            if (frame) frame->SetInputMethod(family == kFamilyFullKeyboard ? kMethodFullDirect : kMethodFullRomaji, 1, 1);
            if (buf) buf->m_nInputFamily = kFamilyFullKeyboard;
        }
        Trace(method + " FuruKey");
        return;
    }
    // 2: the hand, titled by the chosen family.
    const std::string label = families[static_cast<std::size_t>(family)].label;
    const std::string speech = families[static_cast<std::size_t>(family)].speech;
    // Drops the three characters of the access key and colon from the label; the reading loses its
    // digit and two spaces in the same way. What remains is the bare family name, used as the
    // title.
    const std::string caption = label.substr(3);
    const std::string reading = speech.substr(3);
    const std::vector<CommandMenuItem> hands =
        MakeItems({{"&1:両手", "1  ﾘｮｰﾃ"}, {"&2:右手", "2  ﾐｷﾞﾃ"}, {"&3:左手", "3  ﾋﾀﾞﾘﾃ"}});
    // Bit 2 marks one-handed input and bit 4 then picks the left hand: 2 gives item 1, right, and
    // 6 gives item 2, left. Bit 4 means nothing while bit 2 is clear.
    const int handFocus = !(mode & 2u) ? 0 : (mode & 4u) ? 2 : 1;
    Setup(dlg, caption.c_str(), reading.c_str(), hands, 1, 3, handFocus);
    const int hand = RunOnce(dlg);
    if (hand < 0) {
        Trace(method + " Cancel Hand");
        return;
    }
    theApp.m_Speech.Stop();
    const std::vector<CommandMenuItem> yesNo = MakeItems({{"&1:する", "1  ｽﾙ"}, {"&2:しない", "2  ｼﾅｲ"}});
    // The set flag opens on the second item, which is the no, and choosing that item sets it again
    // further down.
    Setup(dlg, "片手両手切替", "ｶﾀﾃ ﾘｮｰﾃ ｷﾘｶｴ", yesNo, 1, 2, theApp.m_bInputShingleHand ? 1 : 0);
    const int switching = RunOnce(dlg);
    if (switching < 0) {
        Trace(method + " Cancel Hanc Change");
        return;
    }
    theApp.m_Speech.Stop();
    const std::vector<CommandMenuItem> space =
        MakeItems({{"&1:コマンド機能", "1  ｺﾏﾝﾄﾞ ｷﾉｰ"}, {"&2:単語呼出機能", "2  ﾀﾝｺﾞ ﾖﾋﾞﾀﾞｼ ｷﾉｰ"}});
    Setup(dlg, "スペース＋点字キー", "ｽﾍﾟｰｽ ﾌﾟﾗｽ ﾃﾝｼﾞｷｰ", space, 1, 2, (mode & tenji_mode::kSpaceCallsWord) ? 1 : 0);
    const int spaceUse = RunOnce(dlg);
    if (spaceUse < 0) {
        Trace(method + " Command");
        return;
    }
    theApp.m_Speech.Stop();
    const std::vector<CommandMenuItem> commands = MakeItems({{"&1:点字キー", "1  ﾃﾝｼﾞｷｰ"}, {"&2:フルキー", "2  ﾌﾙｷｰ"}});
    Setup(dlg, "コマンド実行時", "ｺﾏﾝﾄﾞ ｼﾞｯｺｳｼﾞ", commands, 1, 2, theApp.m_nInputCommandMode ? 1 : 0);
    const int commandKeys = RunOnce(dlg);
    if (commandKeys < 0) {
        Trace(method + " Cancel CommandFuruKey");
        return;
    }
    theApp.m_Speech.Stop();
    if (buf) buf->m_nInputFamily = family;
    // The method number is the family times 3 plus the hand: family 1 with the left hand, 2, gives
    // 5. The frame is preferred; without one the application sets the mode directly.
    if (frame)
        frame->SetInputMethod(family * 3 + hand, 1, 1);
    else
        theApp.SetInputMode(family * 3 + hand);
    theApp.m_bInputShingleHand = switching == 1 ? 1 : 0;
    // Bit 0 repeats m_bInputShingleHand inside the mode. The mode is read afresh, not taken from
    // the copy made on entry, so whatever the method change above did to it is kept.
    theApp.m_Tenji.m_Mode = (theApp.m_Tenji.m_Mode & ~1u) | (switching == 1 ? 1u : 0u);
    theApp.m_bTenjiKeyCallWord = spaceUse == 1 ? 1 : 0;
    // The use of the space key is held twice, in the application's flag and in this mode bit. Both
    // are written together because the menu reads the bit when it opens next time.
    theApp.m_Tenji.m_Mode = tenji_mode::WithBits(theApp.m_Tenji.m_Mode, tenji_mode::kSpaceCallsWord, spaceUse == 1);
    theApp.m_nInputCommandMode = commandKeys == 1 ? 1 : 0;
    Trace(method + " End");
}
