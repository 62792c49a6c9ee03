// Editing the cursor line and its paragraph: deleting to the line's and the
// paragraph's end, back to the line's and the paragraph's start, pushing a
// word down and pulling it up, and the tab key.
#include "editor/view/tests/typing_fixture.h"
#include "editor/view/view_ids.h"

using namespace typing_test;

namespace {

const std::string CR = "\r";
const std::string FF = "\f";
const std::string A = Dots({"1"});    // ⠁
const std::string I = Dots({"12"});   // ⠃
const std::string U = Dots({"14"});   // ⠉
const std::string E = Dots({"124"});  // ⠋
const std::string O = Dots({"24"});   // ⠊
const std::string SP = " ";

struct Case {
    const char* name;
    std::vector<Line> lines;
    int index, cell;
    std::function<int(CTavView&)> op;
    int result;
    std::vector<std::string> texts;
    int cursorIndex, cursorCell;
    Format format = {};
};

}  // namespace

class CursorLineDesk : public TypingDesk {
public:
    void RunAll(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Load(c.lines, c.index, c.cell, c.format);
            if (c.result >= 0) {
                EXPECT_EQ(Run(c.op), c.result);
            } else {
                Run(c.op);
            }
            EXPECT_EQ(Texts(), c.texts);
            EXPECT_EQ(CursorIndex(), c.cursorIndex);
            EXPECT_EQ(Cell(), c.cursorCell);
        }
    }
};

namespace {
int DelLogiBottom(CTavView& v) {
    v.OnDelLogiBottom(FALSE);
    return -1;
}
}  // namespace

TEST_F(CursorLineDesk, DeletingToTheLineEndAndToTheParagraphEnd) {
    const std::string pageLine = Rep(SP, 27) + "\xFC" + A + CR;
    RunAll({
        // The line that ended its paragraph is left without its end mark.
        {"to the line end", {{A + I + U + CR}, {E + CR}}, 0, 1, DelLogiBottom, -1, {A, E + CR}, 0, 1},
        {"a page end stays", {{A + I + FF}, {E + CR}}, 0, 1, DelLogiBottom, -1, {A + FF, E + CR}, 0, 1},
        {"a page-number line keeps its line end", {{pageLine, kKindPageNumber}, {E + CR}}, 0, 27, DelLogiBottom, -1,
         {Rep(SP, 27) + CR, E + CR}, 0, 27},
        {"to the paragraph end over two lines", {{A + I + SP}, {U + E + CR}, {O + CR}}, 0, 1,
         [](CTavView& v) { return v.OnDelToBottom(FALSE); }, 1, {A + CR, O + CR}, 0, 1},
        {"nothing at the line end", {{A + CR}}, 0, 1, [](CTavView& v) { return v.OnDelToBottom(FALSE); }, 0,
         {A + CR}, 0, 1},
    });
}

TEST_F(CursorLineDesk, DeletingBackToTheLineStartAndTheParagraphStart) {
    RunAll({
        {"back to the line start", {{A + I + U + CR}}, 0, 2, [](CTavView& v) { return v.OnBsLogiTop(FALSE); }, 1,
         {U + CR}, 0, 0},
        {"nothing before the line start", {{A + CR}}, 0, 0, [](CTavView& v) { return v.OnBsLogiTop(FALSE); }, 0,
         {A + CR}, 0, 0},
        // From the paragraph's first line to the cursor on its second line.
        {"back to the paragraph start", {{O + CR}, {A + I + SP}, {U + E + CR}}, 2, 1,
         [](CTavView& v) { return v.OnBsToTop(FALSE); }, 1, {O + CR, E + CR}, 1, 0},
        {"a line that starts with its end mark", {{A + CR}, {CR}}, 1, 0,
         [](CTavView& v) { return v.OnBsToTop(FALSE); }, 0, {A + CR, CR}, 1, 0},
    });
}

TEST_F(CursorLineDesk, PushingAWordDownAndPullingItUp) {
    RunAll({
        {"push the word at the cursor down", {{A + I + SP + U + E + CR}}, 0, 3,
         [](CTavView& v) { return v.OnWordSep(); }, 1, {A + I + SP, U + E + CR}, 1, 0},
        {"nothing to push at the line start", {{A + I + CR}}, 0, 0, [](CTavView& v) { return v.OnWordSep(); }, 0,
         {A + I + CR}, 0, 0},
        {"a blank before the end is not a word", {{A + I + SP + CR}}, 0, 2,
         [](CTavView& v) { return v.OnWordSep(); }, 0, {A + I + SP + CR}, 0, 2},
        // The first word of a continuation line and its blank go up.
        // Six cells a line: the rest of the line does not fit after it.
        {"pull the first word up", {{A + SP}, {I + U + SP + E + E + E + CR}}, 1, 2,
         [](CTavView& v) { return v.OnWordAdd(); }, 1, {A + SP + I + U + SP, E + E + E + CR}, 1, 0, Format{6}},
        {"nothing goes up onto a line that ends its paragraph", {{A + CR}, {I + U + SP + E + CR}}, 1, 2,
         [](CTavView& v) { return v.OnWordAdd(); }, 0, {A + CR, I + U + SP + E + CR}, 1, 2},
        {"nothing goes up at the document start", {{I + U + CR}}, 0, 2, [](CTavView& v) { return v.OnWordAdd(); }, 0,
         {I + U + CR}, 0, 2},
    });
}

TEST_F(CursorLineDesk, TheTabKeyGoesToTheNextStop) {
    // One tab stop at cell 5 (counted from 1): the cursor goes to cell 5.
    auto tab = [this](const std::vector<Line>& lines, int cell, bool insert) {
        Format f;
        f.insert = insert;
        Load(lines, 0, cell, f);
        desk_->OnUi([&] {
            for (int c = 1; c <= 80; ++c) Buf().m_Format.SetTabStop(c, c == 5);
        });
        return Run([](CTavView& v) { return v.OnTabInput(); });
    };
    EXPECT_EQ(tab({{A + I + CR}}, 2, true), 1);
    EXPECT_EQ(Texts(), std::vector<std::string>{A + I + SP + SP + SP + CR});
    EXPECT_EQ(Cell(), 5);
    EXPECT_EQ(tab({{A + I + U + E + CR}}, 1, true), 1);
    EXPECT_EQ(Texts(), std::vector<std::string>{A + SP + SP + SP + SP + I + U + E + CR});
    EXPECT_EQ(Cell(), 5);
    // Overwrite over text that reaches the stop: only the cursor moves.
    EXPECT_EQ(tab({{A + I + U + E + O + U + CR}}, 1, false), 1);
    EXPECT_EQ(Texts(), std::vector<std::string>{A + I + U + E + O + U + CR});
    EXPECT_EQ(Cell(), 5);
    // Past the last stop: refused.
    EXPECT_EQ(tab({{Rep(A, 7) + CR}}, 6, true), 0);
    EXPECT_EQ(Cell(), 6);
}

TEST_F(CursorLineDesk, AltWithHomePeriodAndCommaGiveTheirCommands) {
    Load({{A + CR}}, 0, 0);
    HWND view = nullptr, frame = nullptr;
    desk_->OnUi([&] {
        view = view_->m_hWnd;
        frame = theApp.m_pMainWnd->m_hWnd;
        ::SetFocus(view);
    });
    desk_->Delivered();
    desk_->PressKey(VK_HOME, {VK_MENU});
    EXPECT_EQ(desk_->Delivered(WM_TENKEY_MODE, view).size(), 1u);
    desk_->PressKey(VK_OEM_PERIOD, {VK_MENU});
    desk_->PressKey(VK_OEM_COMMA, {VK_MENU});
    std::vector<WPARAM> commands;
    for (const auto& d : desk_->Delivered(WM_COMMAND, frame)) commands.push_back(d.wParam);
    EXPECT_NE(std::find(commands.begin(), commands.end(), WPARAM{32898}), commands.end());
    EXPECT_NE(std::find(commands.begin(), commands.end(), WPARAM{32899}), commands.end());
}

TEST_F(CursorLineDesk, DuringContinuousReadingAKeyStopsItAndDoesNothingElse) {
    Load({{A + I + CR}, {U + CR}}, 0, 0);
    auto startReading = [&] {
        desk_->OnUi([&] {
            ::SetFocus(view_->m_hWnd);
            view_->m_nAutoReadTimer = view_->SetTimer(kViewTimerAutoRead, 100000, nullptr);
        });
    };
    // The plain down arrow goes on to the view: reading goes on.
    startReading();
    desk_->PressKey(VK_DOWN);
    desk_->OnUi([&] { EXPECT_NE(view_->m_nAutoReadTimer, 0u); });
    // Any other key stops reading and does nothing more: Delete deletes nothing.
    startReading();
    const auto before = Texts();
    desk_->PressKey(VK_DELETE);
    desk_->OnUi([&] { EXPECT_EQ(view_->m_nAutoReadTimer, 0u); });
    EXPECT_EQ(Texts(), before);
}

// What a deletion with bSave took can be put in again with the memory copy.
TEST_F(CursorLineDesk, DeletionsThatSaveKeepExactlyTheDeletedCells) {
    struct Case {
        const char* name;
        std::function<void(CTavView&)> del;
        std::string pasted;  // line 2 after pasting at its start
    };
    const std::vector<Case> cases = {
        {"back to the line start", [](CTavView& v) { v.OnBsLogiTop(TRUE); }, A + I + O + CR},
        {"to the line end", [](CTavView& v) { v.OnDelLogiBottom(TRUE); }, U + O + CR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({{A + I + U + CR}, {O + CR}}, 0, 2);
        Run([&](CTavView& v) {
            c.del(v);
            return 0;
        });
        desk_->OnUi([&] {
            CTenjiBuffer& b = Buf();
            b.m_Lines.SetCursor(b.m_Lines.LineStart()->next->next);
            b.ReadCursorLine();
            b.m_nCell = 0;
            EXPECT_TRUE(b.PasteTextFromClip());
        });
        EXPECT_EQ(Texts()[1], c.pasted);
    }
}
