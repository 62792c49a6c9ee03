// Finding and replacing on small documents: forwards and backwards, over
// line breaks, page ends and fold lines; replacing with and without asking,
// the count it reports, and what it does when the replacement cannot go in.
#include <random>
#include <string>
#include <vector>

#include "editor/dialogs/find_string_dlg.h"
#include "editor/dialogs/replace_dlg.h"
#include "editor/doc/layout_lines.h"
#include "editor/view/tests/typing_fixture.h"
#include "editor/view/view_dialog_runner.h"
#include "editor/view/view_ids.h"
#include "platform/afx/cmdtarget.h"

using namespace typing_test;

namespace {

const std::string CR = "\r";
const std::string A = Dots({"1"});     // ⠁ あ
const std::string I = Dots({"12"});    // ⠃ い
const std::string U = Dots({"14"});    // ⠉ う
const std::string E = Dots({"124"});   // ⠋ え
const std::string O = Dots({"24"});    // ⠊ お
const std::string KA = Dots({"16"});   // ⠡ か
const std::string KI = Dots({"126"});  // ⠣ き

Line Fold(const std::string& cells) { return Line{cells, kKindPageNumber | kFoldMarker}; }

struct ReplaceAnswer {
    std::string find;
    std::string replace;
    int direction = 0;
    int confirm = 0;
};

class FindDesk : public TypingDesk {
protected:
    void TearDown() override {
        SetViewDialogRunner({});
        desk_->OnUi([] { theApp.m_strFind.clear(); });
        TypingDesk::TearDown();
    }

    void SetFind(const std::string& key) {
        desk_->OnUi([&] { theApp.m_strFind = key; });
    }
    // Where the cursor is: line index (from 0) and cell.
    std::pair<int, int> At() { return {CursorIndex(), Cell()}; }
    int Errors() {
        const std::vector<int> s = Sounds();
        return static_cast<int>(std::count(s.begin(), s.end(), kErrorSound));
    }
    std::string BoxText() {
        auto box = desk_->MessageBoxShown();
        return box ? box->text : std::string();
    }
    // Answers the replace dialog with `a`, and the dialog of a find with
    // `key` and `direction`; records what the dialogs were given.
    void AnswerReplace(const ReplaceAnswer& a) {
        SetViewDialogRunner([this, a](CDialog& d) -> INT_PTR {
            auto* r = dynamic_cast<CReplaceDlg*>(&d);
            if (!r) return IDCANCEL;
            given_ = r->m_strPrevFind;
            r->m_strFind = a.find;
            r->m_strReplace = a.replace;
            r->m_iDirection = a.direction;
            r->m_bConfirm = a.confirm;
            return IDOK;
        });
    }
    void Command(UINT id) {
        desk_->OnUi([&] { view_->PostMessage(WM_COMMAND, id, 0); });
        desk_->RunUntilIdle();
    }

    std::string given_;
};

// ---- searching ---------------------------------------------------------------

struct FindCase {
    const char* name;
    std::vector<Line> doc;
    int index, cell;
    std::string key;
    bool forward;
    bool found;
    int atIndex, atCell;
};

TEST_F(FindDesk, FindsForwardsAndBackwardsAcrossLinesAndFoldLines) {
    const std::vector<Line> doc = {{KA + A + I}, {U + E + O + CR}, {A + I + CR}};
    const std::vector<Line> folded = {{KA + A}, Fold(Rep(E, 5)), {E + O + CR}};
    const FindCase cases[] = {
        // ⠃⠉ starts at the last cell of line 0 and runs on into line 1.
        {"across a line break", doc, 0, 0, I + U, true, true, 0, 2},
        {"next line", doc, 0, 0, E, true, true, 1, 1},
        {"not the match at the cursor", doc, 2, 0, A, true, false, 2, 0},
        {"end mark is text", doc, 1, 0, O + CR + A, true, true, 1, 2},
        {"backward in the line", doc, 2, 1, A, false, true, 2, 0},
        {"backward to an earlier line", doc, 2, 0, E, false, true, 1, 1},
        {"backward skips the match at the cursor", doc, 2, 0, A, false, true, 0, 1},
        {"backward nothing before", doc, 0, 2, O, false, false, 0, 2},
        // The fold line is neither searched nor a break in the text.
        {"fold line skipped", folded, 0, 0, E, true, true, 2, 0},
        {"match runs over a fold line", folded, 0, 0, A + E + O, true, true, 0, 1},
        {"backward: fold line not searched", folded, 2, 0, E, false, false, 2, 0},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.doc, c.index, c.cell);
        SetFind(c.key);
        const int r = Run([&](CTavView& v) { return c.forward ? v.NextFind(0) : v.BeforeFind(0); });
        EXPECT_EQ(r, c.found ? 1 : 0);
        EXPECT_EQ(At(), std::make_pair(c.atIndex, c.atCell));
        EXPECT_EQ(Errors(), c.found ? 0 : 1);
        if (c.found) {
            EXPECT_FALSE(Spoken().empty());
        }
        EXPECT_EQ(Texts().size(), c.doc.size());
    }
}

TEST_F(FindDesk, ForwardFromThePageEndGoesToTheNextPage) {
    // Three lines a page: line 3 of page 1 ends the page.
    Load({{A + CR}, {I + CR}, {U + CR}, {KA + E + CR}}, 2, 0, Format{32, 3});
    SetFind(E);
    EXPECT_EQ(Run([](CTavView& v) { return v.NextFind(0); }), 1);
    EXPECT_EQ(PageLine(), std::make_pair(2, 1));
    EXPECT_EQ(At(), std::make_pair(3, 1));
    // And back again, with the page and line counted from the top.
    SetFind(U);
    EXPECT_EQ(Run([](CTavView& v) { return v.BeforeFind(0); }), 1);
    EXPECT_EQ(PageLine(), std::make_pair(1, 3));
}

TEST_F(FindDesk, FarMatchScrollsTheViewAndSpeaksFromTheCell) {
    std::vector<Line> doc;
    for (int i = 0; i < 60; ++i) doc.push_back({A + CR});
    doc.push_back({I + KA + CR});
    Load(doc, 0, 0, Format{32, 64});
    SetFind(KA);
    EXPECT_EQ(Run([](CTavView& v) { return v.NextFind(0); }), 1);
    EXPECT_EQ(At(), std::make_pair(60, 1));
    bool shown = false;
    desk_->OnUi([&] {
        // The cursor line lies between the view's top line and its last row.
        int row = 0;
        for (LineNode* n = Buf().m_pViewTop; n->IsData(); n = n->next, ++row)
            if (n == Buf().m_Lines.GetCursor()) {
                shown = view_->m_ptCaretPos.y == row * view_->m_ptCaretSize.y + 2;
                break;
            }
    });
    EXPECT_TRUE(shown);
    EXPECT_FALSE(Spoken().empty());
}

TEST_F(FindDesk, FindDialogKeepsTheStringForTheRepeatCommands) {
    Load({{A + I + CR}, {U + I + CR}, {E + I + CR}}, 0, 0);
    SetViewDialogRunner([this](CDialog& d) -> INT_PTR {
        auto* f = dynamic_cast<CFindStringDlg*>(&d);
        if (!f) return IDCANCEL;
        given_ = f->m_strPrevFind;
        f->m_strFind = I;
        f->m_iDirection = 0;
        return IDOK;
    });
    SetFind(O);
    Command(kIdEditFind);
    EXPECT_EQ(given_, O);
    EXPECT_EQ(At(), std::make_pair(0, 1));
    Command(kIdEditNextFind);
    EXPECT_EQ(At(), std::make_pair(1, 1));
    Command(kIdEditNextFind);
    EXPECT_EQ(At(), std::make_pair(2, 1));
    Command(kIdEditBeforeFind);
    EXPECT_EQ(At(), std::make_pair(1, 1));

    // The repeat commands are offered only with a string and somewhere to go.
    auto enabled = [&](UINT id) {
        CTestCmdUI ui;
        ui.m_nID = id;
        desk_->OnUi([&] {
            if (id == kIdEditNextFind)
                view_->OnUpdateEditNextFind(&ui);
            else
                view_->OnUpdateEditBeforeFind(&ui);
        });
        return ui.m_bEnabled;
    };
    EXPECT_TRUE(enabled(kIdEditNextFind));
    EXPECT_TRUE(enabled(kIdEditBeforeFind));
    Load({{A + I + CR}}, 0, 0);
    EXPECT_FALSE(enabled(kIdEditBeforeFind));
    SetFind("");
    EXPECT_FALSE(enabled(kIdEditNextFind));
}

TEST_F(FindDesk, SearchWhileAnotherEditRunsIsRefused) {
    Load({{A + I + CR}}, 0, 0);
    SetFind(I);
    EXPECT_EQ(Run([](CTavView& v) {
                  v.m_bEditBusy = 1;
                  const int r = v.NextFind(0);
                  v.m_bEditBusy = 0;
                  return r;
              }),
              0);
    EXPECT_EQ(At(), std::make_pair(0, 0));
    EXPECT_EQ(Errors(), 1);
}

// ---- replacing ---------------------------------------------------------------

struct ReplaceCase {
    const char* name;
    std::vector<Line> doc;
    int index, cell;
    ReplaceAnswer answer;
    std::vector<std::string> after;
    const char* report;
};

TEST_F(FindDesk, ReplacesEveryMatchInTheDirectionAsked) {
    const std::vector<Line> doc = {{A + I + A + CR}, {U + A + CR}};
    const ReplaceCase cases[] = {
        {"forward from the cursor, the cell under it too", doc, 0, 2, {A, KA, 0, 0},
         {A + I + KA + CR, U + KA + CR}, "2個の文字列を置換しました。"},
        {"backward from the cursor, the cell under it too", doc, 0, 2, {A, KA, 1, 0},
         {KA + I + KA + CR, U + A + CR}, "2個の文字列を置換しました。"},
        {"whole document", doc, 1, 1, {A, KA + KI, 2, 0},
         {KA + KI + I + KA + KI + CR, U + KA + KI + CR}, "3個の文字列を置換しました。"},
        {"empty replacement deletes", doc, 0, 0, {A, "", 2, 0}, {I + CR, U + CR}, "3個の文字列を置換しました。"},
        // The replacement holds the string: each match is replaced once.
        {"replacement holds the string, forward", doc, 0, 0, {A, A + A, 2, 0},
         {A + A + I + A + A + CR, U + A + A + CR}, "3個の文字列を置換しました。"},
        {"replacement holds the string, backward", doc, 1, 2, {A, I + A, 1, 0},
         {I + A + I + I + A + CR, U + I + A + CR}, "3個の文字列を置換しました。"},
        {"nothing to replace", doc, 0, 0, {O, KA, 2, 0}, {A + I + A + CR, U + A + CR},
         "置換対象文字列が存在しませんでした。"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.doc, c.index, c.cell);
        AnswerReplace(c.answer);
        Command(kIdEditReplace);
        EXPECT_EQ(BoxText(), c.report);
        desk_->AnswerMessageBox(IDOK);
        EXPECT_EQ(Texts(), c.after);
        // The cursor goes back to where the command started.
        EXPECT_EQ(CursorIndex(), c.index);
        desk_->OnUi([&] { EXPECT_EQ(theApp.m_strFind, c.answer.find); });
    }
}

// Every new document has page-number lines: replacing from the document's
// top (Ctrl+Home puts the cursor below the page-number line) takes the first
// match too, in every direction, and leaves the page-number lines alone.
TEST_F(FindDesk, ReplacesOnPagesWithPageNumberLines) {
    const Line pageLine{CR, kKindPageNumber};
    const std::vector<Line> doc = {pageLine, {A + I + A + CR}, {U + A + CR}};
    Format numbered;
    numbered.pageLines = true;
    struct Case {
        const char* name;
        bool fromTop;  // Ctrl+Home first, else the cursor at the end of the last line
        ReplaceAnswer answer;
        std::vector<std::string> after;
        const char* report;
    } cases[] = {
        {"forward, empty replacement", true, {A, "", 0, 0}, {CR, I + CR, U + CR}, "3個の文字列を置換しました。"},
        {"forward", true, {A, KA, 0, 0}, {CR, KA + I + KA + CR, U + KA + CR}, "3個の文字列を置換しました。"},
        {"whole document", false, {A, "", 2, 0}, {CR, I + CR, U + CR}, "3個の文字列を置換しました。"},
        {"backward to the first cell", false, {A, KA, 1, 0}, {CR, KA + I + KA + CR, U + KA + CR},
         "3個の文字列を置換しました。"},
    };
    // Matches side by side at the top: each one deleted in turn.
    const std::vector<Line> twice = {pageLine, {A + A + I + CR}, {U + CR}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(doc, 2, 2, numbered);
        if (c.fromTop) Command(kIdCurTop);
        ASSERT_EQ(At(), (std::pair<int, int>{c.fromTop ? 1 : 2, c.fromTop ? 0 : 2}));
        AnswerReplace(c.answer);
        Command(kIdEditReplace);
        EXPECT_EQ(BoxText(), c.report);
        desk_->AnswerMessageBox(IDOK);
        EXPECT_EQ(Texts(), c.after);
    }
    for (bool numbered : {false, true}) {
        SCOPED_TRACE(numbered ? "side by side, page-number line" : "side by side");
        std::vector<Line> lines = twice;
        if (!numbered) lines.erase(lines.begin());
        Format f;
        f.pageLines = numbered;
        Load(lines, 0, 0, f);
        Command(kIdCurTop);
        AnswerReplace({A, "", 0, 0});
        Command(kIdEditReplace);
        EXPECT_EQ(BoxText(), "2個の文字列を置換しました。");
        desk_->AnswerMessageBox(IDOK);
        EXPECT_EQ(Texts().at(numbered ? 1 : 0), I + CR);
    }
}

TEST_F(FindDesk, ReplacesAMatchThatRunsOverALineBreak) {
    // ⠃⠉ runs from the end of line 0 into line 1, which it joins up to.
    Load({{KA + A + I}, {U + E + CR}}, 0, 0);
    AnswerReplace({I + U, O, 0, 0});
    Command(kIdEditReplace);
    EXPECT_EQ(BoxText(), "1個の文字列を置換しました。");
    desk_->AnswerMessageBox(IDOK);
    std::string all;
    for (const std::string& t : Texts()) all += t;
    EXPECT_EQ(all, KA + A + O + E + CR);
}

TEST_F(FindDesk, ConfirmationAsksEachTimeAndCancelStops) {
    const std::vector<Line> doc = {{A + I + A + I + A + CR}};
    // Yes, No, Yes, then the count.
    Load(doc, 0, 0);
    AnswerReplace({A, KA, 2, 1});
    Command(kIdEditReplace);
    for (int answer : {IDYES, IDNO, IDYES}) {
        EXPECT_EQ(BoxText(), "文字列を置き換えますか？");
        desk_->AnswerMessageBox(answer);
    }
    EXPECT_EQ(BoxText(), "2個の文字列を置換しました。");
    desk_->AnswerMessageBox(IDOK);
    EXPECT_EQ(Texts(), std::vector<std::string>{KA + I + A + I + KA + CR});

    // Cancel at the first question: the stop message once, nothing changed.
    Load(doc, 0, 0);
    Command(kIdEditReplace);
    desk_->AnswerMessageBox(IDCANCEL);
    EXPECT_EQ(BoxText(), "置換を中止しました。");
    desk_->AnswerMessageBox(IDOK);
    EXPECT_FALSE(desk_->MessageBoxShown().has_value());
    EXPECT_EQ(Texts(), std::vector<std::string>{A + I + A + I + A + CR});

    // Cancel after two: the stop message, then the count of two.
    Load(doc, 0, 0);
    Command(kIdEditReplace);
    desk_->AnswerMessageBox(IDYES);
    desk_->AnswerMessageBox(IDYES);
    desk_->AnswerMessageBox(IDCANCEL);
    EXPECT_EQ(BoxText(), "置換を中止しました。");
    desk_->AnswerMessageBox(IDOK);
    EXPECT_EQ(BoxText(), "2個の文字列を置換しました。");
    desk_->AnswerMessageBox(IDOK);
    EXPECT_EQ(Texts(), std::vector<std::string>{KA + I + KA + I + A + CR});
}

TEST_F(FindDesk, RefusedReplacementPutsTheMatchBackAndSaysWhy) {
    // A full line of 8 cells without line wrapping: the longer replacement
    // does not fit, and the matched cells must come back.
    Format narrow{8, 22};
    narrow.wordWrap = false;
    const std::vector<Line> doc = {{A + I + U + E + O + KA + KI + A + CR}, {U + CR}};
    Load(doc, 0, 0, narrow);
    AnswerReplace({I, KA + KI + KA, 0, 0});
    Command(kIdEditReplace);
    EXPECT_TRUE(SpokenHas("ｿｰﾆｭｰ ﾃﾞｷﾏｾﾝ"));
    EXPECT_GE(Errors(), 1);
    EXPECT_EQ(BoxText(), "置換を中止しました。");
    desk_->AnswerMessageBox(IDOK);
    EXPECT_EQ(Texts(), (std::vector<std::string>{A + I + U + E + O + KA + KI + A + CR, U + CR}));
}

TEST_F(FindDesk, CancelledDialogChangesNothing) {
    Load({{A + CR}}, 0, 0);
    SetViewDialogRunner([](CDialog&) -> INT_PTR { return IDCANCEL; });
    SetFind(I);
    Command(kIdEditReplace);
    EXPECT_FALSE(desk_->MessageBoxShown().has_value());
    EXPECT_EQ(Texts(), std::vector<std::string>{A + CR});
    desk_->OnUi([] { EXPECT_EQ(theApp.m_strFind, Dots({"12"})); });
}

// Random documents and random replacements over the whole document: the
// text afterwards is the text before with every match, left to right,
// replaced once; no cell lost, none doubled, none replaced twice.
TEST_F(FindDesk, RandomReplacesLoseAndDoubleNoCell) {
    std::mt19937 rng(20261217);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const std::string cells[] = {A, I, U, " "};
    auto randomCells = [&](int lo, int hi, int kinds) {
        std::string t;
        for (int n = uniform(lo, hi); n > 0; --n) t += cells[uniform(0, kinds - 1)];
        return t;
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::vector<Line> doc;
        std::string before;
        const int lines = uniform(1, 6);
        for (int i = 0; i < lines; ++i) {
            std::string t = randomCells(1, 24, 4);
            if (i == lines - 1 || uniform(0, 1)) t += CR;
            doc.push_back({t});
            before += t;
        }
        const std::string key = randomCells(1, 2, 3);
        const std::string replacement = randomCells(0, 3, 3);
        // The model: forwards from the document's start, each search from
        // behind the last replacement; backwards from its end, each search
        // before the start of the last match.
        const bool backward = uniform(0, 2) == 0;
        std::string expected = before;
        int count = 0;
        if (!backward) {
            for (std::size_t from = 0;;) {
                const std::size_t at = expected.find(key, from);
                if (at == std::string::npos) break;
                expected.replace(at, key.size(), replacement);
                from = at + replacement.size();
                ++count;
            }
        } else {
            for (std::size_t limit = expected.size(); limit > 0;) {
                std::size_t at = std::string::npos;
                for (std::size_t s = limit; s-- > 0;)
                    if (expected.compare(s, key.size(), key) == 0) {
                        at = s;
                        break;
                    }
                if (at == std::string::npos) break;
                expected.replace(at, key.size(), replacement);
                limit = at;
                ++count;
            }
        }
        auto show = [&](const std::string& t) {
            std::string out;
            for (char ch : t) out += ch == '\r' ? '|' : ch == ' ' ? '_' : ch == A[0] ? 'a' : ch == I[0] ? 'i' : 'u';
            return out;
        };
        SCOPED_TRACE(show(before) + " / " + show(key) + " -> " + show(replacement) + (backward ? " backward" : ""));
        if (backward)
            Load(doc, lines - 1, static_cast<int>(doc.back().text.size()) - 1);
        else
            Load(doc, uniform(0, lines - 1), 0);
        AnswerReplace({key, replacement, backward ? 1 : 2, 0});
        Command(kIdEditReplace);
        char report[80];
        std::snprintf(report, sizeof report, "%d個の文字列を置換しました。", count);
        EXPECT_EQ(BoxText(), count ? std::string(report) : std::string("置換対象文字列が存在しませんでした。"));
        desk_->AnswerMessageBox(IDOK);
        std::string after;
        for (const std::string& t : Texts()) after += t;
        EXPECT_EQ(after, expected);
        if (HasFailure()) return;
    }
}

}  // namespace
