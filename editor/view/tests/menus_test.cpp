// The spoken menus: the keys that open them, the items they show and read,
// the command each item posts to the main frame, Escape, the refusals while
// a range waits, and the notices that ask for the cursor cell and the
// display line again.
#include <functional>
#include <memory>

#include "editor/dialogs/command_menu_dlg.h"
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
        // The frame reads Shift and Ctrl for the function keys on its timer:
        // they are held over a tick.
        for (BYTE m : c.modifiers) desk_->KeyDown(m == VK_SHIFT ? kScanShift : kScanCtrl);
        desk_->Advance(100);
        desk_->PressKey(c.key);
        for (BYTE m : c.modifiers) desk_->KeyUp(m == VK_SHIFT ? kScanShift : kScanCtrl);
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

}  // namespace
}  // namespace view_test
