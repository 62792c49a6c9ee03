// The spoken menus: the keys that open them, the items they show and read,
// the command each item posts to the main frame, Escape, the refusals while
// a range waits, and the notices that ask for the cursor cell and the
// display line again.
#include <cctype>
#include <functional>
#include <memory>

#include "editor/app/message_window.h"
#include "editor/dialogs/command_menu_dlg.h"
#include "editor/speech/pin_messages.h"
#include "editor/view/spoken_menu.h"
#include "editor/view/tests/view_fixture.h"
#include "platform/fakes/outside_programs.h"

namespace view_test {
namespace {

// What a menu was shown with.
struct Shown {
    std::string caption, spoken;
    int rows = 0, cols = 0, focus = 0;
    std::vector<std::string> labels, speech;
    int focusQuiet = 0, nested = 0;
};

constexpr WORD kScanShift = 0x2A, kScanCtrl = 0x1D;

class SpokenMenus : public ViewDesk {
protected:
    void SetUp() override {
        ViewDesk::SetUp();
        // An engine that leaves the dialogs to the editor's own voicing.
        Ui([&] {
            ASSERT_TRUE(theApp.m_Speech.SelectEngine(kEnginePcTalker, theApp.m_byVoice, "", &theApp.m_BrStrLink));
            engine_ = dynamic_cast<fakes::CRecordingSpeechEngine*>(theApp.m_Speech.GetEngine());
        });
        ASSERT_NE(engine_, nullptr);
        // ⠁⠃ then ⠉ on the next paragraph.
        Load({Para(u8"⠁⠃"), Para(u8"⠉")}, 32, 22, false);
        Ui([] { Frame()->SetInputMethod(0, 1, 0); });
        Forget();
    }
    void TearDown() override {
        SetSpokenMenuAnswer(nullptr);
        ViewDesk::TearDown();
    }
    // The menus shown from now are answered in turn by `choices` (-1
    // cancels, as does every menu after the last choice) and recorded.
    void Answer(std::vector<int> choices) {
        auto script = std::make_shared<std::vector<int>>(std::move(choices));
        auto next = std::make_shared<std::size_t>(0);
        Ui([&] {
            shown_.clear();
            SetSpokenMenuAnswer([this, script, next](const SpokenMenu& m) {
                Shown s{m.caption, m.spoken, m.gridRows, m.gridCols, m.focus, {}, {}, view_->m_bFocusQuiet,
                        theApp.m_bNestDialog};
                for (int i = 0; i < m.count; ++i) {
                    s.labels.push_back(m.rows[i].label);
                    s.speech.push_back(m.rows[i].speech);
                }
                shown_.push_back(s);
                return *next < script->size() ? (*script)[(*next)++] : -1;
            });
        });
    }
    // Runs `work` on the program's thread and takes the commands it posted
    // to the main frame off the queue before they run.
    std::vector<UINT> Posted(const std::function<void()>& work) {
        std::vector<UINT> ids;
        desk_->OnUi([&] {
            work();
            MSG m;
            while (::PeekMessage(&m, Frame()->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
                ids.push_back(static_cast<UINT>(m.wParam));
        });
        desk_->RunUntilIdle();
        return ids;
    }
    // Presses `key` with Shift and Ctrl as `modifiers` say, held over a tick:
    // the frame reads them for the function keys on its timer.
    void PressHeld(BYTE key, const std::vector<BYTE>& modifiers) {
        for (BYTE m : modifiers) desk_->KeyDown(m == VK_SHIFT ? kScanShift : kScanCtrl);
        desk_->Advance(100);
        desk_->PressKey(key);
        for (BYTE m : modifiers) desk_->KeyUp(m == VK_SHIFT ? kScanShift : kScanCtrl);
    }
    void PostMenuKey(WPARAM code, LPARAM flags) {
        Ui([&] { view_->PostMessage(WM_TENKEY_MENU, code, flags); });
    }
    std::vector<std::string> Captions() {
        std::vector<std::string> out;
        for (const Shown& s : shown_) out.push_back(s.caption);
        return out;
    }
    // The utterances the engine was given since the last call.
    std::vector<std::string> Heard() {
        std::vector<std::string> out;
        desk_->OnUi([&] {
            out = engine_->m_Utterances;
            engine_->m_Utterances.clear();
            engine_->m_Texts.clear();
        });
        return out;
    }
    bool SaidStarting(const std::vector<std::string>& said, const std::string& head) {
        for (const std::string& s : said)
            if (s.rfind(head, 0) == 0) return true;
        return false;
    }
    // The labels of the open menu dialog's visible buttons.
    std::vector<std::string> Buttons(HWND menu) {
        std::vector<std::string> labels;
        for (int id = CCommandMenuDlg::kFirstButton; id < CCommandMenuDlg::kFirstButton + 24; ++id) {
            HWND b = desk_->Control(menu, id);
            if (b && desk_->Visible(b)) labels.push_back(desk_->Text(b));
        }
        return labels;
    }
    std::vector<Shown> shown_;
    const std::string firstLine_ = Cells(u8"⠁⠃") + "\r";
};

struct Item {
    const char* label;
    const char* speech;
    UINT command;  // what choosing it posts; 0 when it opens a menu or runs an edit
};

struct MenuCase {
    std::vector<int> path;  // the choices that reach it from the main menu
    const char* caption;
    const char* spoken;
    int rows, cols;
    std::vector<Item> items;
};

const std::vector<MenuCase>& Menus() {
    static const std::vector<MenuCase> menus = {
        {{}, "メニュー", "ﾒﾆｭｰ", 5, 4,
         {{"&Q:終了", "q  ｼｭｰﾘｮｰ", 57665},        {"&T:ファイル", "t  ﾌｧｲﾙ", 0},
          {"&F:ページ書式", "f  ﾍﾟｰｼﾞ ｼｮｼｷ", 32875}, {"&P:点字印刷", "p  ﾃﾝｼﾞ ｲﾝｻﾂ", 32796},
          {"&Z:墨字印刷", "z  ｽﾐｼﾞ ｲﾝｻﾂ", 57607},   {"&C:複写", "c  ﾌｸｼｬ", 0},
          {"&M:移動", "m  ｲﾄﾞｰ", 0},                {"&D:削除", "d  ｻｸｼﾞｮ", 0},
          {"&I:挿入", "i  ｿｰﾆｭｰ", 0},               {"&J:カーソル移動", "j  ｶｰｿﾙ ｲﾄﾞｰ", 0},
          {"&U:検索", "u  ｹﾝｻｸ", 57636},            {"&H:置換", "h  ﾁｶﾝ", 57641},
          {"&E:属性", "e  ｿﾞｸｾｲ", 0},               {"&K:点線", "k  ﾃﾝｾﾝ", 0},
          {"&B:タブ", "b  ﾀﾌﾞ", 0},                 {"&X:インデント", "x  ｲﾝﾃﾞﾝﾄ", 0},
          {"&A:単語・短文", "a  ﾀﾝｺﾞ･ ﾀﾝﾌﾞﾝ", 0},    {"&N:ツール", "n  ﾂｰﾙ", 0},
          {"&V:読み上げ", "v  ﾖﾐｱｹﾞ", 0},           {"&G:モード設定", "g  ﾓｰﾄﾞ ｾｯﾃｲ", 0}}},
        {{1}, "ファイル", "ﾌｧｲﾙ", 3, 4,
         {{"&1:読み込み", "1  ﾖﾐｺﾐ", 32902},
          {"&2:新規作成", "2  ｼﾝｷ ｻｸｾｲ", 57600},
          {"&3:開く", "3  ﾋﾗｸ", 57601},
          {"&4:閉じる", "4  ﾄｼﾞﾙ", 57602},
          {"&5:書き込み", "5  ｶｷｺﾐ", 57604},
          {"&6:範囲書き込み", "6  ﾊﾝｲ ｶｷｺﾐ", 32793},
          {"&7:追加読み込み", "7  ﾂｲｶ ﾖﾐｺﾐ", 32794},
          {"&8:備考入力", "8  ﾋﾞｺｰ ﾆｭｰﾘｮｸ", 32795},
          {"&9:ウィンドウ", "9  ｳｨﾝﾄﾞｳ", 0},
          {"&F:ディスク初期化", "f  ﾃﾞｨｽｸﾉ ｼｮｷｶ", 32908},
          {"&C:ディスクコピー", "c  ﾃﾞｨｽｸﾉ ｺﾋﾟｰ", 32907}}},
        {{5}, "複写", "ﾌｸｼｬ", 1, 4,
         {{"&1:行単位", "1  ｷﾞｮｰﾀﾝｲ", 0},
          {"&2:頁単位", "2  ﾍﾟｰｼﾞ ﾀﾝｲ", 0},
          {"&3:文字単位", "3  ﾓｼﾞ ﾀﾝｲ", 0},
          {"&4:メモリ複写", "4  ﾒﾓﾘ ﾌｸｼｬ", 57637}}},
        {{6}, "移動", "ｲﾄﾞｰ", 2, 3,
         {{"&1:行単位", "1  ｷﾞｮｰﾀﾝｲ", 0},
          {"&2:頁単位", "2  ﾍﾟｰｼﾞ ﾀﾝｲ", 0},
          {"&3:文字単位", "3  ﾓｼﾞ ﾀﾝｲ", 0},
          {"&4:単語上移動", "4  ﾀﾝｺﾞ ｳｴｲﾄﾞｰ", 0},
          {"&5:単語下移動", "5  ﾀﾝｺﾞ ｼﾀｲﾄﾞｰ", 0}}},
        {{7}, "削除", "ｻｸｼﾞｮ", 3, 3,
         {{"&1:行削除", "1  ｷﾞｮｰｻｸｼﾞｮ", 0},
          {"&2:次の改行まで", "2  ﾂｷﾞﾉ ｶｲｷﾞｮｰﾏﾃﾞ", 0},
          {"&3:次の句点まで", "3  ﾂｷﾞﾉ ｸﾃﾝﾏﾃﾞ", 0},
          {"&4:次の句読点まで", "4  ﾂｷﾞﾉ ｸﾄｰﾃﾝﾏﾃﾞ", 0},
          {"&5:段落削除", "5  ﾀﾞﾝﾗｸ ｻｸｼﾞｮ", 0},
          {"&6:範囲指定", "6  ﾊﾝｲ ｼﾃｲ", 0},
          {"&7:頁削除", "7  ﾍﾟｰｼﾞ ｻｸｼﾞｮ", 0},
          {"&8:全文削除", "8  ｾﾞﾝﾌﾞﾝ ｻｸｼﾞｮ", 0},
          {"&9:行末削除", "9  ｷﾞｮｰﾏﾂ ｻｸｼﾞｮ", 0}}},
        {{8}, "挿入", "ｿｰﾆｭｰ", 1, 2, {{"&1:行挿入", "1  ｷﾞｮｰｿｰﾆｭｰ", 32811}, {"&2:頁挿入", "2  ﾍﾟｰｼﾞ ｿｰﾆｭｰ", 32812}}},
        {{9}, "カーソル移動", "ｶｰｿﾙ ｲﾄﾞｰ", 6, 4,
         {{"&8:頁上頭", "8  ｳｴﾊｼ", 32775},          {"&2:頁下端", "2  ｼﾀﾊｼ", 32776},
          {"&4:左端", "4  ﾋﾀﾞﾘﾊｼ", 32771},          {"&6:右端", "6  ﾐｷﾞﾊｼ", 32772},
          {"&5:検索", "5  ｹﾝｻｸ", 32800},            {"&1:前単語", "1  ﾏｴﾀﾝｺﾞ", 32777},
          {"&3:次単語", "3  ﾂｷﾞﾀﾝｺﾞ", 32778},        {"&7:前段落", "7  ｾﾞﾝﾀﾞﾝﾗｸ", 32779},
          {"&9:次段落", "9  ﾂｷﾞﾀﾞﾝﾗｸ", 32780},       {"&0:前句読点", "0  ｾﾞﾝｸﾄｰﾃﾝ", 32781},
          {"&.:次句読点", ".  ﾂｷﾞｸﾄｰﾃﾝ", 32782},      {"&B:前ﾏｰｸ", "b  ﾏｴﾏｰｸ", 32783},
          {"&A:次ﾏｰｸ", "a  ﾂｷﾞﾏｰｸ", 32784},         {"&,:前頁", ",  ｾﾞﾝﾍﾟｰｼﾞ", 32774},
          {"&=:次頁", "=  ｼﾞﾍﾟｰｼﾞ", 32773},         {"&/:文書頭", "/  ﾌﾞﾝｼｮﾄｰ", 32785},
          {"&*:文書末", "*  ﾌﾞﾝｼｮﾏﾂ", 32786},        {"&P:任意頁", "p  ﾆﾝｲ ﾍﾟｰｼﾞ", 32791},
          {"&+:次見出し行", "+  ﾂｷﾞﾐﾀﾞｼｷﾞｮｰ", 32788}, {"&-:前見出し行", "-  ﾏｴﾐﾀﾞｼｷﾞｮｰ", 32787},
          {"&C:頁文末", "c  ﾍﾟｰｼﾞ ﾌﾞﾝﾏﾂ", 32789},    {"&D:頁行", "d  ﾍﾟｰｼﾞｷﾞｮｰ", 32790}}},
        {{12}, "属性", "ｿﾞｸｾｲ", 1, 3,
         {{"&1:行書式", "1  ｷﾞｮｰｼｮｼｷ", 0}, {"&2:見出し行", "2  ﾐﾀﾞｼｷﾞｮｰ", 0}, {"&3:マーク行", "3  ﾏｰｸｷﾞｮｰ", 0}}},
        {{12, 0}, "行書式設定", "ｷﾞｮｰｼｮｼｷ ｾｯﾃｲ", 1, 4,
         {{"&1:左寄せ", "1  ﾋﾀﾞﾘﾖｾ", 32862},
          {"&2:中寄せ", "2  ﾅｶﾖｾ", 32864},
          {"&3:右寄せ", "3  ﾐｷﾞﾖｾ", 32863},
          {"&4:行書式解除", "4  ｷﾞｮｰｼｮｼｷ ｶｲｼﾞｮ", 32861}}},
        {{12, 1}, "見出し行", "ﾐﾀﾞｼｷﾞｮｰ", 1, 3,
         {{"&1:設定", "1  ｾｯﾃｲ", 32872}, {"&2:解除", "2  ｶｲｼﾞｮ", 32873}, {"&3:一括解除", "3  ｲｯｶﾂ ｶｲｼﾞｮ", 32874}}},
        {{12, 2}, "マーク行", "ﾏｰｸｷﾞｮｰ", 1, 3,
         {{"&1:設定", "1  ｾｯﾃｲ", 32869}, {"&2:解除", "2  ｶｲｼﾞｮ", 32870}, {"&3:一括解除", "3  ｲｯｶﾂ ｶｲｼﾞｮ", 32871}}},
        {{13}, "点線", "ﾃﾝｾﾝ", 1, 3,
         {{"&1:細線", "1  ﾎｿｾﾝ", 32813}, {"&2:太線", "2  ﾌﾄｾﾝ", 32814}, {"&3:こたこた", "3  ｺﾀｺﾀ", 32815}}},
        {{14}, "タブ", "ﾀﾌﾞ", 1, 2, {{"&1:設定", "1  ｾｯﾃｲ", 32865}, {"&2:解除", "2  ｶｲｼﾞｮ", 32913}}},
        {{15}, "インデント", "ｲﾝﾃﾞﾝﾄ", 1, 3,
         {{"&1:設定", "1  ｾｯﾃｲ", 32866}, {"&2:解除", "2  ｶｲｼﾞｮ", 32867}, {"&3:変更", "3  ﾍﾝｺｰ", 32906}}},
        {{17}, "ツール", "ﾂｰﾙ", 2, 3,
         {{"&1:変換", "1  ﾍﾝｶﾝ", 0},
          {"&2:頁付け替え", "2  ﾍﾟｰｼﾞ ﾂｹｶｴ", 32806},
          {"&3:目次作成", "3  ﾓｸｼﾞ ｻｸｾｲ", 32807},
          {"&4:外部読み込み", "4  ｶﾞｲﾌﾞ ﾖﾐｺﾐ", 32928},
          {"&5:外部書き込み", "5  ｶﾞｲﾌﾞ ｶｷｺﾐ", 32929}}},
        {{17, 0}, "変換", "ﾍﾝｶﾝ", 1, 3,
         {{"&1:点字変換", "1  ﾃﾝｼﾞ ﾍﾝｶﾝ", 32803},
          {"&2:かな変換", "2  ｶﾅ ﾍﾝｶﾝ", 32804},
          {"&3:英語変換", "3  ｴｲｺﾞ ﾍﾝｶﾝ", 32805}}},
        {{18}, "読み上げ", "ﾖﾐｱｹﾞ", 2, 4,
         {{"&1:カーソル位置", "1  ｶｰｿﾙ ｲﾁ", 32876},
          {"&2:編集モード", "2  ﾍﾝｼｭｰ ﾓｰﾄﾞ", 32877},
          {"&3:１行読み", "3  ｲﾁｷﾞｮｰﾖﾐ", 32898},
          {"&4:文字詳細読み", "4  ﾓｼﾞ ｼｮｰｻｲﾖﾐﾞ", 32899},
          {"&5:ファイル名", "5  ﾌｧｲﾙﾒｲ", 32878},
          {"&6:行属性", "6  ｷﾞｮｰｿﾞｸｾｲ", 32880},
          {"&7:連続読み", "7  ﾚﾝｿﾞｸﾖﾐ", 32879},
          {"&8:ピン連続読み", "8  ﾋﾟﾝ ﾚﾝｿﾞｸﾖﾐ", 32894}}},
    };
    return menus;
}

// Every menu reached through the main menu shows its caption, spoken title,
// grid and items; every item that stands for a menu command posts exactly
// that command to the main frame, and nothing runs in the view before the
// menu has closed.
TEST_F(SpokenMenus, EveryMenuShowsItsItemsAndEachItemPostsItsCommand) {
    for (const MenuCase& m : Menus()) {
        std::vector<int> path = m.path;
        path.push_back(-1);
        Answer(path);
        EXPECT_TRUE(Posted([&] { view_->OnDoMenu(); }).empty()) << m.caption;
        ASSERT_EQ(shown_.size(), m.path.size() + 1) << m.caption;
        const Shown& s = shown_.back();
        EXPECT_EQ(s.caption, m.caption);
        EXPECT_EQ(s.spoken, m.spoken) << m.caption;
        EXPECT_EQ(s.rows, m.rows) << m.caption;
        EXPECT_EQ(s.cols, m.cols) << m.caption;
        EXPECT_EQ(s.focus, 0) << m.caption;
        std::vector<std::string> labels, speech;
        for (const Item& i : m.items) {
            labels.push_back(i.label);
            speech.push_back(i.speech);
        }
        EXPECT_EQ(s.labels, labels) << m.caption;
        EXPECT_EQ(s.speech, speech) << m.caption;

        for (std::size_t k = 0; k < m.items.size(); ++k) {
            if (!m.items[k].command) continue;
            std::vector<int> choose = m.path;
            choose.push_back(static_cast<int>(k));
            Answer(choose);
            const std::vector<UINT> posted = Posted([&] { view_->OnDoMenu(); });
            EXPECT_EQ(posted, std::vector<UINT>{m.items[k].command}) << m.caption << " " << m.items[k].label;
            ASSERT_FALSE(shown_.empty());
            EXPECT_EQ(shown_.back().caption, m.caption) << m.items[k].label;
        }
    }
    // Nothing of all that reached the document.
    EXPECT_EQ(CursorLine(), firstLine_);
    EXPECT_EQ(Where(), (Pos{1, 1, 0}));
}

// The keys open their menus in the real menu dialog: its title, its
// buttons, the spoken title with the first item; Escape closes it and
// nothing has changed or been posted.
TEST_F(SpokenMenus, KeysOpenTheirMenusAndEscapeLeavesEverythingAsItWas) {
    struct Case {
        const char* how;
        BYTE key;
        std::vector<BYTE> modifiers;
        int tenKeyMode;
        const char* caption;
        std::size_t buttons;
        // The title and the first item as the speech manager reads them:
        // single blanks dropped, the key's digit read out.
        const char* heard;
        // Whether the cursor cell is spoken again after Escape: not when the
        // keypad opened the cursor menu as a step towards a range's end.
        bool cellAfterEscape;
    } cases[] = {
        {"Esc", VK_ESCAPE, {}, 0, "メニュー", 20,
         "ﾒﾆｭｰ  q  ｼｭｰﾘｮｰ", true},
        {"Ctrl+T", 'T', {VK_CONTROL}, 0, "ファイル", 11,
         "ﾌｧｲﾙ  ｲﾁ  ﾖﾐｺﾐ", true},
        {"Ctrl+B", 'B', {VK_CONTROL}, 0, "タブ", 2,
         "ﾀﾌﾞ  ｲﾁ  ｾｯﾃｲ", true},
        {"Ctrl+E", 'E', {VK_CONTROL}, 0, "属性", 3,
         "ｿﾞｸｾｲ  ｲﾁ  ｷﾞｮｰｼｮｼｷ", true},
        {"Ctrl+I", 'I', {VK_CONTROL}, 0, "挿入", 2,
         "ｿｰﾆｭｰ  ｲﾁ  ｷﾞｮｰｿｰﾆｭｰ", true},
        {"Ctrl+J", 'J', {VK_CONTROL}, 0, "カーソル移動", 22,
         "ｶｰｿﾙｲﾄﾞｰ  ﾊﾁ  ｳｴﾊｼ", true},
        {"Ctrl+K", 'K', {VK_CONTROL}, 0, "点線", 3,
         "ﾃﾝｾﾝ  ｲﾁ  ﾎｿｾﾝ", true},
        {"Ctrl+X", 'X', {VK_CONTROL}, 0, "インデント", 3,
         "ｲﾝﾃﾞﾝﾄ  ｲﾁ  ｾｯﾃｲ", true},
        {"keypad 7", VK_NUMPAD7, {}, 1, "複写", 4,
         "ﾌｸｼｬ  ｲﾁ  ｷﾞｮｰﾀﾝｲ", true},
        {"keypad 8", VK_NUMPAD8, {}, 1, "移動", 5,
         "ｲﾄﾞｰ  ｲﾁ  ｷﾞｮｰﾀﾝｲ", true},
        {"keypad 9", VK_NUMPAD9, {}, 1, "削除", 9,
         "ｻｸｼﾞｮ  ｲﾁ  ｷﾞｮｰｻｸｼﾞｮ", true},
        {"keypad -", VK_SUBTRACT, {}, 1, "ツール", 5,
         "ﾂｰﾙ  ｲﾁ  ﾍﾝｶﾝ", true},
        {"keypad /", VK_DIVIDE, {}, 1, "ファイル", 11,
         "ﾌｧｲﾙ  ｲﾁ  ﾖﾐｺﾐ", true},
        {"keypad 2", VK_NUMPAD2, {}, 1, "属性", 3,
         "ｿﾞｸｾｲ  ｲﾁ  ｷﾞｮｰｼｮｼｷ", true},
        {"keypad 5", VK_NUMPAD5, {}, 1, "カーソル移動", 22,
         "ｶｰｿﾙｲﾄﾞｰ  ﾊﾁ  ｳｴﾊｼ", false},
        {"Shift+F1", VK_F1, {VK_SHIFT}, 0, "行書式設定", 4,
         "ｷﾞｮｰｼｮｼｷｾｯﾃｲ  ｲﾁ  ﾋﾀﾞﾘﾖｾ", true},
        {"Ctrl+F1", VK_F1, {VK_CONTROL}, 0, "カーソル行", 3,
         "ｶｰｿﾙｷﾞｮｰ  ｲﾁ  ﾂｰｼﾞｮｰ", true},
        {"F6", VK_F6, {}, 0, "変換", 3,
         "ﾍﾝｶﾝ  ｲﾁ  ﾃﾝｼﾞﾍﾝｶﾝ", true},
    };
    HWND frame = nullptr;
    bool numLock = false;
    Ui([&] {
        frame = Frame()->m_hWnd;
        numLock = (::GetKeyState(VK_NUMLOCK) & 1) != 0;
    });
    // The keypad gives its numbers only with Num Lock on.
    if (!numLock) desk_->PressKey(VK_NUMLOCK);
    for (const Case& c : cases) {
        Ui([&] { theApp.m_nTenKeyMode = c.tenKeyMode; });
        Forget();
        desk_->Delivered();
        PressHeld(c.key, c.modifiers);
        HWND menu = desk_->ActiveWindow();
        ASSERT_NE(menu, frame) << c.how << ": no menu opened";
        EXPECT_EQ(desk_->Text(menu), c.caption) << c.how;
        EXPECT_EQ(Buttons(menu).size(), c.buttons) << c.how;
        EXPECT_TRUE(SaidStarting(Heard(), c.heard)) << c.how;
        desk_->PressKey(VK_ESCAPE);
        EXPECT_EQ(Heard(), c.cellAfterEscape ? std::vector<std::string>{Reading(0x81)} : std::vector<std::string>{})
            << c.how;
        EXPECT_EQ(desk_->ActiveWindow(), frame) << c.how;
        EXPECT_TRUE(desk_->Delivered(WM_COMMAND, frame).empty()) << c.how;
        EXPECT_EQ(CursorLine(), firstLine_) << c.how;
        EXPECT_EQ(Where(), (Pos{1, 1, 0})) << c.how;
        EXPECT_EQ(ErrorBeeps(), 0) << c.how;
    }
    Ui([] { theApp.m_nTenKeyMode = 1; });
}


// What the menu message takes depends on the keypad mode and on a waiting
// range: a keypad code outside the menu mode is ignored without a sound;
// while a range waits only the cursor menu and find (which help to reach its
// end) are open, everything else is refused with the error beep.
TEST_F(SpokenMenus, TheMenuMessageTakesOnlyWhatTheStateAllows) {
    struct Case {
        const char* how;
        int tenKeyMode;
        bool range;
        WPARAM code;
        LPARAM flags;
        const char* opens;  // the caption of the menu shown, "" none
        int nested;         // the nested-dialog flag while it is shown
        std::vector<UINT> posted;
        int beeps;
    } cases[] = {
        {"keypad 7 outside the menu mode", 0, false, 103, 0, "", 0, {}, 0},
        {"keypad 7 in the menu mode", 1, false, 103, 0, "複写", 0, {}, 0},
        {"letter T in any keypad mode", 0, false, 'T', 1, "ファイル", 0, {}, 0},
        {"letter Z, no menu of its own", 1, false, 'Z', 1, "", 0, {}, 1},
        {"keypad 0: page format", 1, false, 96, 0, "", 0, {32875}, 0},
        {"keypad 3: ink print", 1, false, 99, 0, "", 0, {57607}, 0},
        {"keypad 4: find", 1, false, 100, 0, "", 0, {57636}, 0},
        {"keypad +: replace", 1, false, 107, 0, "", 0, {57641}, 0},
        {"keypad .: braille print", 1, false, 110, 0, "", 0, {32796}, 0},
        {"keypad 6: tab", 1, false, 102, 0, "タブ", 0, {}, 0},
        {"keypad 1: dotted lines", 1, false, 97, 0, "点線", 0, {}, 0},
        {"keypad *: indent", 1, false, 106, 0, "インデント", 0, {}, 0},
        {"keypad 5: cursor menu as a nested step", 1, false, 101, 0, "カーソル移動", 1, {}, 0},
        {"range: J", 1, true, 'J', 1, "カーソル移動", 0, {}, 0},
        {"range: keypad 4", 1, true, 100, 0, "", 0, {57636}, 0},
        {"range: keypad 5", 1, true, 101, 0, "カーソル移動", 1, {}, 0},
        {"range: keypad 7", 1, true, 103, 0, "", 0, {}, 1},
        {"range: letter T", 1, true, 'T', 1, "", 0, {}, 1},
        {"range: keypad 0", 1, true, 96, 0, "", 0, {}, 1},
    };
    for (const Case& c : cases) {
        Ui([&] {
            theApp.m_nTenKeyMode = c.tenKeyMode;
            if (c.range) Buf().SetRange(2, 1, kRangeLines, 0);
        });
        Answer({});
        Forget();
        const std::vector<UINT> posted = Posted([&] { view_->SendMessage(WM_TENKEY_MENU, c.code, c.flags); });
        EXPECT_EQ(posted, c.posted) << c.how;
        EXPECT_EQ(ErrorBeeps(), c.beeps) << c.how;
        if (*c.opens) {
            ASSERT_EQ(shown_.size(), 1u) << c.how;
            EXPECT_EQ(shown_[0].caption, c.opens) << c.how;
            EXPECT_EQ(shown_[0].nested, c.nested) << c.how;
        } else {
            EXPECT_TRUE(shown_.empty()) << c.how;
        }
        int nested = -1, active = -1;
        Ui([&] {
            nested = theApp.m_bNestDialog;
            active = RangeState().active;
            ResetRangeState();
        });
        EXPECT_EQ(nested, 0) << c.how;
        // The refusals leave the range waiting.
        EXPECT_EQ(active, c.range ? 1 : 0) << c.how;
    }
    Ui([] { theApp.m_nTenKeyMode = 1; });
}

class MenuNotices : public SpokenMenus {
protected:
    void SetUp() override {
        SpokenMenus::SetUp();
        Ui([&] {
            driver_ = std::make_unique<fakes::FakeTammok>();
            ASSERT_TRUE(driver_->Run());
            ASSERT_TRUE(theApp.m_Pin.Init(theApp.m_pMainWnd->m_hWnd, 9, 0, 1, 9600));
            theApp.SetPinInfo(static_cast<BYTE>(theApp.GetPinInfo() | 0x40));
        });
        Blocks();
        Heard();
    }
    void TearDown() override {
        if (desk_ && desk_->Running())
            Ui([&] {
                theApp.m_Pin.Term();
                driver_.reset();
            });
        SpokenMenus::TearDown();
    }
    // How many lines went to the display since the last call.
    std::size_t Blocks() {
        std::size_t n = 0;
        Ui([&] {
            n = driver_->blocks.size();
            driver_->blocks.clear();
        });
        return n;
    }
    // Posts the notices in one go, as a busy command does, then lets them run.
    void Post(const std::vector<std::pair<WPARAM, LPARAM>>& notices) {
        Ui([&] {
            for (const auto& [code, flags] : notices) view_->PostMessage(WM_TENKEY_MENU, code, flags);
        });
    }
    std::unique_ptr<fakes::FakeTammok> driver_;
};

// A burst of notices is carried out once: each earlier one sees the same
// code waiting first and is dropped. A notice of another code waiting first
// does not drop it.
TEST_F(MenuNotices, ABurstIsCarriedOutOnceAndOtherCodesEachRun) {
    Post({{kNoticeRefresh, 3}});
    const std::size_t one = Blocks();
    ASSERT_GE(one, 1u);
    EXPECT_TRUE(Heard().empty());

    Post(std::vector<std::pair<WPARAM, LPARAM>>(10, {kNoticeRefresh, 3}));
    EXPECT_EQ(Blocks(), one);
    Post(std::vector<std::pair<WPARAM, LPARAM>>(10, {kNoticeSpeak, 3}));
    EXPECT_EQ(Heard(), std::vector<std::string>{Reading(0x81)});
    EXPECT_EQ(Blocks(), one);

    // 257 with 256 behind it: both run, the cell is spoken once.
    Post({{kNoticeRefresh, 3}, {kNoticeSpeak, 3}});
    EXPECT_EQ(Blocks(), 2 * one);
    EXPECT_EQ(Heard(), std::vector<std::string>{Reading(0x81)});
}

// What a speaking notice says, and whether it refreshes the display.
TEST_F(MenuNotices, TheNoticeSaysWhatItsFlagsAsk) {
    const std::string cell = Reading(0x81);
    struct Case {
        LPARAM flags;
        std::vector<std::string> heard;
        bool display;
    } cases[] = {
        {3, {cell}, true},
        {2, {"ｷｬﾝｾﾙ  " + cell}, true},
        {6, {"ｶﾝﾘｮｰ  " + cell}, true},
        {0x1002, {"ｷｬﾝｾﾙ  " + cell}, false},
        {0x1000, {cell}, false},
        {0, {}, true},
    };
    for (const Case& c : cases) {
        Post({{kNoticeSpeak, c.flags}});
        EXPECT_EQ(Heard(), c.heard) << std::hex << c.flags;
        EXPECT_EQ(Blocks() > 0, c.display) << std::hex << c.flags;
    }
}

// The message window purges: with a notice of its code waiting first every
// waiting menu message goes, a menu key behind it too; with none waiting it
// does nothing. Both answer 1.
TEST_F(MenuNotices, APurgeEmptiesTheQueueOfMenuMessages) {
    Answer({});
    LRESULT answer = 0;
    bool left = true;
    Ui([&] {
        view_->PostMessage(WM_TENKEY_MENU, kNoticeSpeak, 3);
        view_->PostMessage(WM_TENKEY_MENU, 'T', 1);
        view_->PostMessage(WM_TENKEY_MENU, kNoticeRefresh, 3);
        answer = view_->SendMessage(WM_TENKEY_MENU, kNoticeSpeak, 4);
        MSG m;
        left = ::PeekMessage(&m, view_->m_hWnd, WM_TENKEY_MENU, WM_TENKEY_MENU, PM_NOREMOVE);
    });
    EXPECT_EQ(answer, 1);
    EXPECT_FALSE(left);
    EXPECT_TRUE(shown_.empty());
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(Blocks(), 0u);

    // A menu key waiting first is not a notice of the same code: it stays.
    Ui([&] {
        view_->PostMessage(WM_TENKEY_MENU, 'T', 1);
        answer = view_->SendMessage(WM_TENKEY_MENU, kNoticeSpeak, 4);
    });
    EXPECT_EQ(answer, 1);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].caption, std::string("ファイル"));

    Ui([&] { answer = view_->SendMessage(WM_TENKEY_MENU, kNoticeSpeak, 4); });
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(Blocks(), 0u);
}


// The message window's prompt, when it is up.
std::string PromptOf(plat::testkit::Desk& desk) {
    std::string text;
    desk.OnUi([&] {
        auto* frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
        if (frame && frame->m_wndMessage.IsWindowVisible())
            text = desk.Text(desk.Control(frame->m_wndMessage.m_hWnd, kIdMsgText));
    });
    return text;
}

// The unit items of the copy, move and delete menus start their range with
// the prompt of the edit menu's commands, from the cursor.
TEST_F(SpokenMenus, UnitItemsStartTheirRangeFromTheCursor) {
    struct Case {
        WPARAM key;  // keypad 7 copy, 8 move, 9 delete
        int item;
        const char* prompt;
        int operation, unit;
    } cases[] = {
        {103, 0, "複写(行単位)どこまで？\n開始位置:1頁2行", 2, kRangeLines},
        {103, 1, "複写(頁単位)どこまで？\n開始位置:1頁", 2, kRangePages},
        {103, 2, "複写(文字単位)どこまで？\n開始位置:1頁2行2ﾏｽ", 2, kRangeText},
        {104, 0, "移動(行単位)どこまで？\n開始位置:1頁2行", 3, kRangeLines},
        {104, 1, "移動(頁単位)どこまで？\n開始位置:1頁", 3, kRangePages},
        {104, 2, "移動(文字単位)どこまで？\n開始位置:1頁2行2ﾏｽ", 3, kRangeText},
        {105, 0, "行削除どこまで？\n開始位置:1頁2行", 4, kRangeLines},
        {105, 5, "範囲削除どこまで？\n開始位置:1頁2行2ﾏｽ", 4, kRangeText},
        {105, 6, "頁削除どこまで？\n開始位置:1頁", 4, kRangePages},
    };
    Load({Para(u8"⠁⠃"), Para(u8"⠉⠙"), Para(u8"⠑")}, 32, 22, false);
    for (const Case& c : cases) {
        MoveTo({1, 2, 1});
        Answer({c.item});
        PostMenuKey(c.key, 1);
        EXPECT_EQ(PromptOf(*desk_), c.prompt);
        int active = 0, operation = 0, unit = 0;
        Ui([&] {
            active = RangeState().active;
            operation = RangeState().operation;
            unit = RangeState().unit;
        });
        EXPECT_EQ(active, 1) << c.prompt;
        EXPECT_EQ(operation, c.operation) << c.prompt;
        EXPECT_EQ(unit, c.unit) << c.prompt;
        Ui([&] { view_->OnCancelRange(); });
        EXPECT_EQ(PromptOf(*desk_), "");
    }
}

// The deletions the delete menu runs at once, and the whole-text deletion
// that asks first; the memory copy with no internal clipboard file and the
// word move that cannot be done change nothing.
TEST_F(SpokenMenus, EditingItemsRunTheirEditOrChangeNothing) {
    // ⠁⠃ with the cursor on ⠃: deleting to the line end takes ⠃ away.
    for (int item : {1, 8}) {
        Load({Para(u8"⠁⠃"), Para(u8"⠉")}, 32, 22, false);
        MoveTo({1, 1, 1});
        Answer({item});
        PostMenuKey(105, 1);
        const std::string line = CursorLine(), a = Cells(u8"⠁"), b = Cells(u8"⠃");
        EXPECT_EQ(line.substr(0, 1), a) << item;
        EXPECT_EQ(line.find(b), std::string::npos) << item;
        EXPECT_EQ(Where(), (Pos{1, 1, 1})) << item;
    }

    Load({Para(u8"⠁⠃"), Para(u8"⠉")}, 32, 22, false);
    Answer({7});
    PostMenuKey(105, 1);
    auto box = desk_->MessageBoxShown();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "本当に削除してもよろしいですか？");
    desk_->Delivered();
    desk_->AnswerMessageBox(IDNO);
    EXPECT_EQ(CursorLine(), firstLine_);

    // No internal clipboard file (the deletions above kept what they took
    // in one): the posted paste is disabled.
    fs::remove(CTenjiBuffer::ClipFilePath(false));
    fs::remove(CTenjiBuffer::ClipFilePath(true));
    HWND frame = nullptr;
    Ui([&] { frame = Frame()->m_hWnd; });
    desk_->Delivered();
    Answer({3});
    PostMenuKey(103, 1);
    std::vector<WPARAM> commands;
    for (const auto& d : desk_->Delivered(WM_COMMAND, frame)) commands.push_back(d.wParam);
    EXPECT_EQ(commands, std::vector<WPARAM>{57637});
    EXPECT_EQ(CursorLine(), firstLine_);
    EXPECT_EQ(Where(), (Pos{1, 1, 0}));

    // The first line has no line before it to take its word.
    Forget();
    Answer({3});
    PostMenuKey(104, 1);
    EXPECT_EQ(ErrorBeeps(), 1);
    EXPECT_EQ(CursorLine(), firstLine_);
}

// The cursor menu: shown quietly, its command posted, then the display
// refresh and the spoken position, in that order and after the move.
TEST_F(SpokenMenus, TheCursorMenuSpeaksThePositionAfterTheMove) {
    MoveTo({1, 2, 0});
    HWND frame = nullptr;
    Ui([&] { frame = Frame()->m_hWnd; });
    Answer({15});  // "&/:文書頭"
    desk_->Delivered();
    PostMenuKey('J', 1);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].focusQuiet, 1);
    int quiet = -1;
    Ui([&] { quiet = view_->m_bFocusQuiet; });
    EXPECT_EQ(quiet, 0);
    EXPECT_EQ(Where(), (Pos{1, 1, 0}));
    std::vector<std::string> order;
    for (const auto& d : desk_->Delivered()) {
        if (d.hwnd == frame && d.message == WM_COMMAND && d.wParam == 32785) order.push_back("top");
        if (d.hwnd == frame && d.message == WM_PIN_CHAR && d.wParam == 0) order.push_back("refresh");
        if (d.message == WM_VOICE_CHAR_PUT) order.push_back("speak");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"top", "refresh", "speak"}));
    // The position spoken is that of ⠁, where the cursor went.
    const std::vector<std::string> said = Said();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), Reading(0x81));
}

// The line-format menu opens on the cursor line's own alignment.
TEST_F(SpokenMenus, TheLineFormatMenuFocusesTheLinesAlignment) {
    struct Case {
        int align;  // as the line is set: -1 left as loaded
        int focus;
    } cases[] = {{-1, 0}, {1, 2}, {2, 1}, {4, 0}, {0, 0}};
    for (const Case& c : cases) {
        Load({Para(u8"⠁⠃")}, 32, 22, false);
        if (c.align >= 0) Ui([&] { Buf().SetLineFormat(c.align); });
        Answer({});
        EXPECT_TRUE(Posted([&] { view_->OnDoFormatLineMenu(); }).empty());
        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_EQ(shown_[0].focus, c.focus) << c.align;
    }
}

// The cursor-line menu opens on the style in use; another style is taken
// and the line redrawn, the same one or Escape change nothing.
TEST_F(SpokenMenus, TheCursorLineMenuTakesANewStyle) {
    struct Case {
        int before;
        int choice;
        int after;
    } cases[] = {{0, 1, 1}, {1, 2, 2}, {2, 2, 2}, {2, -1, 2}, {2, 0, 0}};
    for (const Case& c : cases) {
        Ui([&] { theApp.m_nCursorStyle = c.before; });
        Answer({c.choice});
        Posted([&] { view_->OnDoCursorModeMenu(); });
        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_EQ(shown_[0].focus, c.before);
        int style = -1;
        Ui([&] { style = theApp.m_nCursorStyle; });
        EXPECT_EQ(style, c.after) << c.before << " " << c.choice;
    }
    Ui([] { theApp.m_nCursorStyle = 0; });
}

// "&9:ウィンドウ" opens the menu bar's window menu instead of a spoken menu.
TEST_F(SpokenMenus, TheWindowItemOpensTheMenuBarsWindowMenu) {
    Answer({8});
    PostMenuKey('T', 1);
    std::string path;
    Ui([&] { path = theApp.m_strMenuPath; });
    EXPECT_EQ(path, "ｳｨﾝﾄﾞｳ(&W)");
    EXPECT_EQ(shown_.size(), 1u);
    desk_->PressKey(VK_ESCAPE);
    desk_->PressKey(VK_ESCAPE);
    Ui([&] { path = theApp.m_strMenuPath; });
    EXPECT_EQ(path, "");
}


// The word and short-sentence menu over a dictionary of the test's own.
class WordMenu : public SpokenMenus {
protected:
    static constexpr WORD kDot1 = 0x21, kDot2 = 0x20, kDot4 = 0x24;  // F, D, J
    void SetUp() override {
        SpokenMenus::SetUp();
        Load({Para(u8"⠉⠙")}, 32, 22, false);
        Ui([&] {
            // The words are typed as kana braille with the six keys, whatever
            // an earlier test in this process left set.
            theApp.m_nInputCharMode = 1;
            theApp.SetInputMode(0);
            theApp.m_strUserDic = root_ + "/words.dic";
            ASSERT_TRUE(theApp.m_WordDic.Create(theApp.m_strUserDic));
        });
        Forget();
        Heard();
    }
    void TearDown() override {
        if (desk_ && desk_->Running())
            Ui([] {
                theApp.m_WordDic.Close();
                theApp.m_strUserDic.clear();
            });
        SpokenMenus::TearDown();
    }
    std::string Word(int page, int slot) {
        std::string w;
        Ui([&] { w = theApp.m_WordDic.GetWord(page, slot); });
        return w;
    }
    // Opens the menu with the letter key and chooses `id`; the call dialog
    // comes up for real.
    HWND Choose(int id) {
        Answer({id});
        PostMenuKey('A', 1);
        return desk_->ActiveWindow();
    }
    const std::string ab_ = Cells(u8"⠁⠃");
    const std::string cd_ = Cells(u8"⠉⠙");
};

// Without a dictionary file the menu is not even shown: the key only beeps.
TEST_F(WordMenu, WithoutADictionaryOnlyTheBeepSounds) {
    Ui([] {
        theApp.m_WordDic.Close();
        theApp.m_nTenKeyMode = 1;
    });
    for (WPARAM code : {WPARAM('A'), WPARAM(108)}) {
        Answer({0});
        Forget();
        PostMenuKey(code, code == 'A' ? 1 : 0);
        EXPECT_TRUE(shown_.empty()) << code;
        EXPECT_EQ(ErrorBeeps(), 1) << code;
    }
    Ui([] { theApp.m_strUserDic.clear(); });
    Answer({16});  // through the main menu
    Forget();
    Posted([&] { view_->OnDoMenu(); });
    EXPECT_EQ(Captions(), std::vector<std::string>{"メニュー"});
    EXPECT_EQ(ErrorBeeps(), 1);
}

// A called word is typed in at the cursor; a called empty slot inserts
// nothing. The call dialog opens on the page of the item.
TEST_F(WordMenu, CallingAWordTypesItInAndAnEmptySlotNothing) {
    Ui([&] { ASSERT_TRUE(theApp.m_WordDic.SetWord(1, 1, ab_)); });
    HWND call = Choose(1);  // "&2:単語呼出２"
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].caption, std::string("単語・短文"));
    EXPECT_EQ(shown_[0].rows, 4);
    EXPECT_EQ(shown_[0].cols, 4);
    EXPECT_EQ(desk_->Text(call), "単語呼び出し");
    desk_->PressKey(VK_DOWN);  // slot ｲ of page 2
    desk_->PressKey(VK_RETURN);
    EXPECT_EQ(CursorLine(), ab_ + cd_ + "\r");
    EXPECT_EQ(Where(), (Pos{1, 1, 2}));

    call = Choose(2);  // page 3 is empty
    EXPECT_EQ(desk_->Text(call), "単語呼び出し");
    desk_->PressKey(VK_RETURN);
    EXPECT_EQ(CursorLine(), ab_ + cd_ + "\r");
    EXPECT_EQ(Where(), (Pos{1, 1, 2}));
}

// A called short sentence goes into the document at the cursor.
TEST_F(WordMenu, CallingAShortSentenceInsertsIt) {
    Ui([&] { ASSERT_TRUE(theApp.m_WordDic.SetSentence(1, 0, ab_)); });
    HWND call = Choose(13);  // "&*:短文呼出２"
    EXPECT_EQ(desk_->Text(call), "短文呼び出し");
    desk_->PressKey(VK_RETURN);
    EXPECT_EQ(CursorLine().substr(0, 4), ab_ + cd_);
}

// Registering a typed word writes the chosen slot of the item's page and
// leaves the document alone.
TEST_F(WordMenu, ATypedWordIsRegisteredInTheChosenSlot) {
    HWND call = Choose(9);  // "&0:単語登録４"
    EXPECT_EQ(desk_->Text(call), "単語登録");
    desk_->PressKey(VK_DOWN);
    desk_->PressKey(VK_RETURN);  // slot ｲ
    HWND add = desk_->ActiveWindow();
    ASSERT_NE(add, call);
    desk_->Chord({kDot1});        // ⠁
    desk_->Chord({kDot1, kDot2});  // ⠃
    desk_->PressKey(VK_RETURN);
    // Typed as kana braille: ⠁ is ア, ⠃ is イ.
    EXPECT_EQ(Word(3, 1), "ｱｲ");
    EXPECT_EQ(Word(3, 0), "");
    EXPECT_EQ(CursorLine(), cd_ + "\r");
    int active = -1;
    Ui([&] { active = RangeState().active; });
    EXPECT_EQ(active, 0);
}

// "参照" registers a range instead: the range waits with its prompt, and
// Enter at its end writes the word into the chosen slot of the page.
TEST_F(WordMenu, AWordFromARangeIsWrittenWhenTheRangeEnds) {
    Choose(9);
    desk_->PressKey(VK_DOWN);
    desk_->PressKey(VK_RETURN);
    HWND add = desk_->ActiveWindow();
    desk_->Click(desk_->ControlByText(add, "参照(R)"));
    EXPECT_EQ(PromptOf(*desk_), "単語登録どこまで？\n開始位置:1頁1行1ﾏｽ");
    int active = 0, operation = 0, page = -1, slot = -1;
    Ui([&] {
        active = RangeState().active;
        operation = RangeState().operation;
        page = Buf().m_nRegPage;
        slot = Buf().m_nRegSlot;
    });
    EXPECT_EQ(active, 1);
    EXPECT_EQ(operation, 13);
    EXPECT_EQ(page, 3);
    EXPECT_EQ(slot, 1);
    desk_->PressKey(VK_RIGHT);
    desk_->PressKey(VK_RETURN);
    EXPECT_EQ(Word(3, 1), cd_);
}

// A short sentence is registered only from a range: the slot choice leads
// straight to the prompt.
TEST_F(WordMenu, AShortSentenceRegistrationGoesStraightToTheRange) {
    HWND call = Choose(14);  // "&+:短文登録１"
    EXPECT_EQ(desk_->Text(call), "短文登録");
    desk_->PressKey(VK_RETURN);
    EXPECT_EQ(PromptOf(*desk_), "短文登録どこまで？\n開始位置:1頁1行1ﾏｽ");
    int operation = 0, page = -1, slot = -1;
    Ui([&] {
        operation = RangeState().operation;
        page = Buf().m_nRegPage;
        slot = Buf().m_nRegSlot;
    });
    EXPECT_EQ(operation, 14);
    EXPECT_EQ(page, 0);
    EXPECT_EQ(slot, 0);
    Ui([&] { view_->OnCancelRange(); });
}

// Escape in the call dialog or the registration dialog changes nothing.
TEST_F(WordMenu, EscapeOnTheWayChangesNothing) {
    Choose(0);
    desk_->PressKey(VK_ESCAPE);
    Choose(6);
    desk_->PressKey(VK_RETURN);
    desk_->PressKey(VK_ESCAPE);
    EXPECT_EQ(Word(0, 0), "");
    EXPECT_EQ(CursorLine(), cd_ + "\r");
    int active = -1;
    Ui([&] { active = RangeState().active; });
    EXPECT_EQ(active, 0);
    HWND frame = nullptr;
    Ui([&] { frame = Frame()->m_hWnd; });
    EXPECT_EQ(desk_->ActiveWindow(), frame);
}

}  // namespace
}  // namespace view_test

namespace view_test {
namespace {

// Typed on the full keyboard, an item's access letter chooses that item, and
// so does a click on it, wherever the focus stands in the menu (it starts on
// the first item, or on the style in use in the cursor-line menu). The
// dictionary of the fixture lets the word menu open too.
TEST_F(WordMenu, AnAccessLetterOrAClickChoosesItsOwnItem) {
    struct Step {
        char letter;        // typed; 0 when `click` is used
        const char* click;  // the label of the button clicked, without its access mark
    };
    struct Case {
        const char* how;
        BYTE key;  // opens the first menu
        std::vector<BYTE> modifiers;
        std::vector<Step> steps;
        std::vector<UINT> posted;  // the commands that reach the main frame
        const char* opens;         // the caption of the dialog left open, "" none
        int style;                 // the cursor-line style afterwards
    } cases[] = {
        {"main menu V, reading 3", VK_ESCAPE, {}, {{'v', nullptr}, {'3', nullptr}}, {32898}, "", 0},
        {"main menu E, headings 2, release 2", VK_ESCAPE, {}, {{'e', nullptr}, {'2', nullptr}, {'2', nullptr}},
         {32873}, "", 0},
        {"main menu A, word registration 3", VK_ESCAPE, {}, {{'a', nullptr}, {'9', nullptr}}, {}, "単語登録", 0},
        {"cursor menu C", 'J', {VK_CONTROL}, {{'c', nullptr}}, {32789}, "", 0},
        {"cursor menu 9", 'J', {VK_CONTROL}, {{'9', nullptr}}, {32780}, "", 0},
        {"insert menu 2", 'I', {VK_CONTROL}, {{'2', nullptr}}, {32812}, "", 0},
        {"cursor-line menu 3", VK_F1, {VK_CONTROL}, {{'3', nullptr}}, {}, "", 2},
        {"cursor-line menu 2 from style 2", VK_F1, {VK_CONTROL}, {{'2', nullptr}}, {}, "", 1},
        {"main menu clicked: reading, 1-line", VK_ESCAPE, {},
         {{0, "V:読み上げ"}, {0, "3:１行読み"}}, {32898}, "", 1},
        {"cursor menu clicked: next paragraph", 'J', {VK_CONTROL}, {{0, "9:次段落"}}, {32780}, "", 1},
    };
    HWND frame = nullptr;
    Ui([&] {
        frame = Frame()->m_hWnd;
        // Letters are letters on the full keyboard (direct input).
        Frame()->SetInputMethod(6, 1, 0);
        theApp.m_nCursorStyle = 0;
    });
    for (const Case& c : cases) {
        Forget();
        desk_->Delivered();
        PressHeld(c.key, c.modifiers);
        for (const Step& s : c.steps) {
            HWND menu = desk_->ActiveWindow();
            ASSERT_NE(menu, frame) << c.how << ": no menu open for the next step";
            if (s.click) {
                HWND button = desk_->ControlByText(menu, s.click);
                ASSERT_NE(button, nullptr) << c.how << ": " << s.click;
                desk_->Click(button);
            } else {
                desk_->PressKey(static_cast<BYTE>(std::toupper(s.letter)));
            }
        }
        std::vector<UINT> posted;
        for (const auto& d : desk_->Delivered(WM_COMMAND, frame)) posted.push_back(LOWORD(d.wParam));
        EXPECT_EQ(posted, c.posted) << c.how;
        HWND left = desk_->ActiveWindow();
        EXPECT_EQ(left == frame ? std::string() : desk_->Text(left), c.opens) << c.how;
        for (int i = 0; i < 4 && desk_->ActiveWindow() != frame; ++i) desk_->PressKey(VK_ESCAPE);
        ASSERT_EQ(desk_->ActiveWindow(), frame) << c.how;
        int style = -1;
        Ui([&] { style = theApp.m_nCursorStyle; });
        EXPECT_EQ(style, c.style) << c.how;
    }
    Ui([] { theApp.m_nCursorStyle = 0; });
}

}  // namespace
}  // namespace view_test
