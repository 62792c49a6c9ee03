// The range commands on small documents: a command marks its start, the
// cursor goes to the end, Enter runs it (copy and move then ask where to),
// Esc gives it up; over page ends and page-number lines, with the boxes they
// ask and the failures of the saved copy.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "editor/app/message_window.h"
#include "editor/doc/layout_lines.h"
#include "editor/doc/word_dic.h"
#include "editor/view/range_choice.h"
#include "editor/view/tests/typing_fixture.h"
#include "editor/view/view_ids.h"
#include "platform/afx/cmdtarget.h"
#include "platform/core/files.h"

using namespace typing_test;

namespace {

const std::string CR = "\r";
const std::string A = Dots({"1"});       // ⠁ あ
const std::string I = Dots({"12"});      // ⠃ い
const std::string U = Dots({"14"});      // ⠉ う
const std::string E = Dots({"124"});     // ⠋ え
const std::string O = Dots({"24"});      // ⠊ お
const std::string KA = Dots({"16"});     // ⠡ か
const std::string STOP = Dots({"256"});  // ⠲ 。
const std::string SP = " ";

Line PageNumberLine() { return Line{CR, kKindPageNumber}; }

class RangeDesk : public TypingDesk {
protected:
    void SetUp() override {
        TypingDesk::SetUp();
        SetRangeChooser([this](RangeDialog dialog, const char*, const char*) {
            asked_.push_back(dialog);
            if (answers_.empty()) return -1;
            const int a = answers_.front();
            answers_.erase(answers_.begin());
            return a;
        });
    }
    void TearDown() override {
        SetRangeChooser({});
        std::remove(CTenjiBuffer::ClipFilePath(false).c_str());
        TypingDesk::TearDown();
    }

    // Puts the cursor on line `index` (from 0) at `cell` as the cursor
    // commands leave it, the range state untouched.
    void Go(int index, int cell) {
        desk_->OnUi([&] {
            CTenjiBuffer& b = Buf();
            b.m_Lines.Top();
            for (int i = 0; i < index; ++i) b.m_Lines.Next();
            b.ReadCursorLine();
            b.m_nCell = cell;
            int page = 1, line = 1;
            b.GetPageLineOf(b.m_Lines.GetCursor(), &page, &line);
            b.m_nPage = page;
            b.m_nLine = line;
        });
    }
    void Command(UINT id) {
        desk_->OnUi([&] { view_->PostMessage(WM_COMMAND, id, 0); });
        desk_->RunUntilIdle();
    }
    void Enter() { desk_->PressKey(VK_RETURN); }
    void Escape() { desk_->PressKey(VK_ESCAPE); }
    int Active() {
        int a = 0;
        desk_->OnUi([&] { a = RangeState().active; });
        return a;
    }
    std::string Prompt() {
        std::string text;
        desk_->OnUi([&] {
            auto* frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
            if (frame && frame->m_wndMessage.IsWindowVisible())
                text = desk_->Text(desk_->Control(frame->m_wndMessage.m_hWnd, kIdMsgText));
        });
        return text;
    }
    std::string BoxText() {
        auto box = desk_->MessageBoxShown();
        return box ? box->text : std::string();
    }
    int Errors() {
        const std::vector<int> s = Sounds();
        return static_cast<int>(std::count(s.begin(), s.end(), kErrorSound));
    }
    bool Enabled(UINT id) {
        CTestCmdUI ui;
        ui.m_nID = id;
        desk_->OnUi([&] {
            switch (id) {
            case kIdEditPaste: view_->OnUpdateEditPaste(&ui); break;
            case kIdEditRepageNo: view_->OnUpdateEditRepageNo(&ui); break;
            case kIdEditMakeToc: view_->OnUpdateEditMakeToc(&ui); break;
            default: view_->OnUpdateRangeCommand(&ui); break;
            }
        });
        return ui.m_bEnabled;
    }
    // The cells of the text lines one after the other (page-number lines
    // left out): what no range operation may lose or double.
    std::string AllText() {
        std::string all;
        for (const TenjiLine& r : Records())
            if (!IsPageNumberKind(r.flags)) all += TextOf(r);
        return all;
    }

    std::vector<int> answers_;
    std::vector<RangeDialog> asked_;
};

std::vector<Line> Numbered(int count) {
    std::vector<Line> lines;
    for (int i = 0; i < count; ++i) lines.push_back({Rep(A, i + 1) + CR});
    return lines;
}

std::vector<std::string> TextsOf(const std::vector<Line>& lines) {
    std::vector<std::string> out;
    for (const Line& l : lines) out.push_back(l.text);
    return out;
}

}  // namespace

// Lines 3-5 copied before line 10: the first Enter saves them and asks where
// to, the second puts them in and the cursor at the start of its line.
TEST_F(RangeDesk, CopyOfLinesAsksWhereToAndPastesBeforeTheCursorLine) {
    const std::vector<Line> doc = Numbered(12);
    Load(doc, 2, 1);
    answers_ = {0};
    Command(kIdEditCopy);
    EXPECT_EQ(asked_, std::vector<RangeDialog>{RangeDialog::kCopyUnit});
    EXPECT_EQ(Active(), 1);
    EXPECT_EQ(Prompt(), "複写(行単位)どこまで？\n開始位置:1頁3行");
    EXPECT_TRUE(SpokenHas("ﾌｸｼｬ"));
    Go(4, 0);
    Clear();
    Enter();
    EXPECT_EQ(Active(), 2);
    EXPECT_EQ(Prompt(), "複写(行単位)どこに？");
    EXPECT_TRUE(SpokenHas("ﾌｸｼｬ"));
    EXPECT_EQ(Texts(), TextsOf(doc));  // nothing taken out by a copy
    Go(9, 2);
    Enter();
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(Prompt(), "");
    std::vector<std::string> want = TextsOf(doc);
    want.insert(want.begin() + 9, {doc[2].text, doc[3].text, doc[4].text});
    EXPECT_EQ(Texts(), want);
    EXPECT_EQ(CursorIndex(), 9);
    EXPECT_EQ(Cell(), 0);
    EXPECT_EQ(PageLine(), (std::pair<int, int>{1, 10}));
}

// A range marked from its end backwards is the same range.
TEST_F(RangeDesk, LineDeletionMarkedUpwards) {
    const std::vector<Line> doc = Numbered(6);
    Load(doc, 4, 0);
    Run([](CTavView& v) {
        v.OnDelLineRange();
        return 0;
    });
    EXPECT_EQ(Prompt(), "行削除どこまで？\n開始位置:1頁5行");
    Go(2, 1);
    Enter();
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{doc[0].text, doc[1].text, doc[5].text}));
    EXPECT_EQ(CursorIndex(), 2);
}

// Pages moved: they go at the first Enter; Esc at the destination prompt
// puts them back where they were.
TEST_F(RangeDesk, MovedPagesComeBackOnEscape) {
    const std::vector<Line> doc = {{A + CR}, {A + A + CR}, {A + A + A + CR}, {I + CR},          {I + I + CR},
                                   {I + I + I + CR}, {U + CR}, {U + U + CR},     {U + U + U + CR}};
    Format f;
    f.lines = 3;
    Load(doc, 3, 0, f);
    answers_ = {1};
    Command(kIdEditMove);
    EXPECT_EQ(Prompt(), "移動(頁単位)どこまで？\n開始位置:2頁");
    Go(4, 0);
    Enter();
    EXPECT_EQ(Active(), 2);
    EXPECT_EQ(Prompt(), "移動(頁単位)どこに？");
    EXPECT_EQ(Texts(), (std::vector<std::string>{doc[0].text, doc[1].text, doc[2].text, doc[6].text, doc[7].text,
                                                 doc[8].text}));
    Escape();
    EXPECT_EQ(Active(), 0);
    EXPECT_TRUE(SpokenHas("ﾁｭｰｼ"));
    EXPECT_EQ(Texts(), TextsOf(doc));
}

// A move whose saved copy cannot be read back keeps its lines: they go back
// where they were, both at the destination and on Esc.
TEST_F(RangeDesk, MoveKeepsItsLinesWhenTheSavedCopyIsGone) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape" : "destination");
        const std::vector<Line> doc = Numbered(6);
        Load(doc, 1, 0);
        answers_ = {0};
        Command(kIdEditMove);
        Go(2, 0);
        Enter();
        ASSERT_EQ(Active(), 2);
        EXPECT_EQ(Texts().size(), 4u);
        std::remove(CTenjiBuffer::ClipFilePath(false).c_str());
        if (escape) {
            Escape();
        } else {
            Go(3, 0);
            Enter();
            EXPECT_EQ(BoxText(), "保存領域取得に失敗しました。");
            desk_->AnswerMessageBox(IDOK);
        }
        EXPECT_EQ(Active(), 0);
        EXPECT_EQ(Texts(), TextsOf(doc));
    }
}

// A page deletion asks first; anything but Yes keeps the pages.
TEST_F(RangeDesk, PageDeletionAsksFirst) {
    struct Case {
        int endIndex;
        int answer;
        const char* question;
        std::vector<int> kept;  // indexes of the lines left
    };
    const std::vector<Case> cases = {
        {4, IDNO, "2頁を削除", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {4, IDCANCEL, "2頁を削除", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {4, IDYES, "2頁を削除", {0, 1, 2, 6, 7, 8}},
        {7, IDYES, "2から3頁を削除", {0, 1, 2}},
    };
    const std::vector<Line> doc = {{A + CR}, {A + A + CR}, {A + A + A + CR}, {I + CR},          {I + I + CR},
                                   {I + I + I + CR}, {U + CR}, {U + U + CR},     {U + U + U + CR}};
    Format f;
    f.lines = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question + std::to_string(c.answer));
        Load(doc, 3, 1, f);
        Run([](CTavView& v) {
            v.OnDelPageRange();
            return 0;
        });
        EXPECT_EQ(Prompt(), "頁削除どこまで？\n開始位置:2頁");
        Go(c.endIndex, 0);
        Clear();
        Enter();
        EXPECT_EQ(BoxText(), c.question);
        desk_->AnswerMessageBox(c.answer);
        EXPECT_EQ(Active(), 0);
        std::vector<std::string> want;
        for (int k : c.kept) want.push_back(doc[static_cast<std::size_t>(k)].text);
        if (c.answer == IDYES && c.kept.size() == 3) want.push_back(std::string(1, '\r'));
        if (c.answer != IDYES) {
            EXPECT_TRUE(SpokenHas("ﾁｭｰｼ"));
        }
        const std::vector<std::string> texts = Texts();
        ASSERT_GE(texts.size(), c.kept.size());
        EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + static_cast<long>(c.kept.size())),
                  std::vector<std::string>(want.begin(), want.begin() + static_cast<long>(c.kept.size())));
        EXPECT_LE(texts.size(), c.kept.size() + 1);
    }
}

// Numbered pages of three rows, the last page ending the document, marked up
// to its last line: deleted, they leave the cursor an empty line on a page of
// its own under that page's page-number line. Moved, by pages or by lines,
// and given up with Esc, they come back as they were, the last line's end
// as it was, with nothing left over.
TEST_F(RangeDesk, LastPagesOnNumberedPages) {
    Format f;
    f.pageLines = true;
    f.lines = 3;
    const std::vector<Line> doc = {PageNumberLine(), {A + CR}, {A + A + CR}, PageNumberLine(), {I + CR}, {I + I + CR}};

    Load(doc, 4, 0, f);
    Run([](CTavView& v) {
        v.OnDelPageRange();
        return 0;
    });
    Go(5, 0);
    Enter();
    EXPECT_EQ(BoxText(), "2頁を削除");
    desk_->AnswerMessageBox(IDYES);
    EXPECT_EQ(Active(), 0);
    const std::vector<TenjiLine> records = Records();
    ASSERT_EQ(records.size(), 5u);
    EXPECT_TRUE(IsPageNumberLine(records[3].flags));
    EXPECT_EQ(TextOf(records[4]), CR);
    EXPECT_EQ(CursorIndex(), 4);

    // By pages and by lines, the document's last line ended or not.
    for (int unit : {1, 0}) {
        for (bool ended : {true, false}) {
            SCOPED_TRACE(std::string(unit ? "pages" : "lines") + (ended ? ", line end" : ", no line end"));
            std::vector<Line> moved = doc;
            if (!ended) moved.back().text = I + I;
            Load(moved, 4, 0, f);
            answers_ = {unit};
            Command(kIdEditMove);
            Go(5, 0);
            Enter();
            ASSERT_EQ(Active(), 2);
            Escape();
            EXPECT_EQ(Active(), 0);
            EXPECT_EQ(Texts(), TextsOf(moved));
            const std::vector<TenjiLine> back = Records();
            ASSERT_EQ(back.size(), moved.size());
            EXPECT_TRUE(IsPageNumberLine(back[3].flags));
        }
    }
}

// Every line deleted by a line range: an empty document, with the
// page-number line of page 1 when pages are numbered.
TEST_F(RangeDesk, DeletingEveryLineLeavesAnEmptyDocument) {
    for (bool numbered : {false, true}) {
        SCOPED_TRACE(numbered ? "page numbers" : "no page numbers");
        Format f;
        f.pageLines = numbered;
        std::vector<Line> doc = Numbered(4);
        if (numbered) doc.insert(doc.begin(), PageNumberLine());
        Load(doc, 0, 0, f);
        Run([](CTavView& v) {
            v.OnDelLineRange();
            return 0;
        });
        Go(static_cast<int>(doc.size()) - 1, 0);
        Enter();
        EXPECT_EQ(Active(), 0);
        const std::vector<TenjiLine> records = Records();
        ASSERT_EQ(records.size(), numbered ? 2u : 1u);
        if (numbered) {
            EXPECT_TRUE(IsPageNumberKind(records[0].flags));
        }
        EXPECT_EQ(TextOf(records.back()), CR);
        EXPECT_EQ(CursorIndex(), numbered ? 1 : 0);
    }
}

// Enter on a page-number line: refused for a character copy (the range
// stays), taken for a conversion by lines.
TEST_F(RangeDesk, EnterOnAPageNumberLine) {
    Format f;
    f.pageLines = true;
    f.lines = 3;
    const std::vector<Line> doc = {PageNumberLine(), {A + I + CR}, {U + CR}, PageNumberLine(), {E + CR}};
    Load(doc, 1, 0, f);
    answers_ = {2};
    Command(kIdEditCopy);
    EXPECT_EQ(Prompt(), "複写(文字単位)どこまで？\n開始位置:1頁2行1ﾏｽ");
    Go(3, 0);
    Enter();
    EXPECT_EQ(BoxText(), "頁行は指定できません。");
    desk_->AnswerMessageBox(IDOK);
    EXPECT_EQ(Active(), 1);
    Escape();
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(Texts(), TextsOf(doc));

    Go(1, 0);
    answers_ = {2};
    Command(kIdEditExchangeKana);
    EXPECT_EQ(Prompt(), "かな変換(行単位)どこまで？\n開始位置:1頁2行");
    Go(3, 0);
    Enter();
    EXPECT_FALSE(desk_->MessageBoxShown());
    EXPECT_EQ(Active(), 0);
}

// A character range deleted across a page end and a page-number line: the
// cells before the start and after the end stay, nothing else is lost.
TEST_F(RangeDesk, CharacterDeletionOverAPageNumberLine) {
    Format f;
    f.pageLines = true;
    f.lines = 3;
    const std::vector<Line> doc = {PageNumberLine(), {A + I + CR}, {U + U + CR}, PageNumberLine(), {E + O + CR},
                                   {KA + CR}};
    Load(doc, 1, 1, f);
    Run([](CTavView& v) {
        v.OnDelColRange();
        return 0;
    });
    EXPECT_EQ(Prompt(), "範囲削除どこまで？\n開始位置:1頁2行2ﾏｽ");
    Go(4, 0);
    Enter();
    EXPECT_EQ(Active(), 0);
    // あ|い  うう  ||え|お  か: from い to え inclusive.
    EXPECT_EQ(AllText(), A + O + CR + KA + CR);
    EXPECT_EQ(CursorIndex(), 1);
    EXPECT_EQ(Cell(), 1);
}

// The memory paste: grey and a beep without a saved copy; a page copy goes
// before line 1 of the cursor's page.
TEST_F(RangeDesk, MemoryPaste) {
    std::remove(CTenjiBuffer::ClipFilePath(false).c_str());
    const std::vector<Line> doc = {{A + CR}, {A + A + CR}, {I + CR}, {I + I + CR}};
    Format f;
    f.lines = 2;
    Load(doc, 2, 0, f);
    EXPECT_FALSE(Enabled(kIdEditPaste));
    Run([](CTavView& v) {
        v.OnEditPaste();
        return 0;
    });
    EXPECT_EQ(Errors(), 1);
    EXPECT_EQ(Texts(), TextsOf(doc));

    // Copy page 1, then paste it with the cursor on the second line of page 2.
    Go(0, 0);
    answers_ = {1};
    Command(kIdEditCopy);
    Enter();
    Escape();
    EXPECT_EQ(Active(), 0);
    EXPECT_TRUE(Enabled(kIdEditPaste));
    Go(3, 1);
    Clear();
    Command(kIdEditPaste);
    EXPECT_EQ(Texts(), (std::vector<std::string>{doc[0].text, doc[1].text, doc[0].text, doc[1].text, doc[2].text,
                                                 doc[3].text}));
    EXPECT_TRUE(SpokenHas("ﾒﾓﾘ"));
}

// While a range is pending the range commands are grey; so is the table of
// contents without page numbers, and renumbering without a page number.
TEST_F(RangeDesk, UpdateHandlers) {
    Format f;
    Load(Numbered(3), 1, 0, f);
    EXPECT_TRUE(Enabled(kIdEditCopy));
    EXPECT_FALSE(Enabled(kIdEditMakeToc));
    EXPECT_FALSE(Enabled(kIdEditRepageNo));
    Run([](CTavView& v) {
        v.OnEditRepageNo();
        return 0;
    });
    EXPECT_EQ(Errors(), 1);
    Run([](CTavView& v) {
        v.OnDelLineRange();
        return 0;
    });
    EXPECT_FALSE(Enabled(kIdEditCopy));
    Escape();
    EXPECT_TRUE(Enabled(kIdEditCopy));
    f.pageLines = true;
    Load({PageNumberLine(), {A + CR}}, 0, 0, f);
    EXPECT_FALSE(Enabled(kIdEditCopy));  // on the page-number line
    EXPECT_TRUE(Enabled(kIdEditMakeToc));
}

// Whole-text deletion asks; only Yes empties the document.
TEST_F(RangeDesk, DeleteAllAsksFirst) {
    for (int answer : {IDNO, IDYES}) {
        const std::vector<Line> doc = Numbered(3);
        Load(doc, 1, 0);
        answers_ = {7};
        Command(kIdEditCut);
        EXPECT_EQ(BoxText(), "本当に削除してもよろしいですか？");
        desk_->AnswerMessageBox(answer);
        if (answer == IDNO)
            EXPECT_EQ(Texts(), TextsOf(doc));
        else
            EXPECT_EQ(Texts(), std::vector<std::string>{CR});
    }
}

// To the next sentence end: the stop and what comes before it go; with no
// stop after the cursor nothing goes and no range stays.
TEST_F(RangeDesk, DeleteToTheNextSentenceEnd) {
    // あい。  う → ␣う after deleting from the cursor through the stop.
    Load({{A + I + STOP + SP + SP + U + CR}}, 0, 0);
    answers_ = {2};
    Command(kIdEditCut);
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{SP + U + CR});

    Load({{A + I + U}}, 0, 1);
    answers_ = {2};
    Command(kIdEditCut);
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{A + I + U});
}

// A thin ruled line over one line: a row of ⠒ from the start column to the
// end column; an indented line loses its indent and the row stays under the
// columns that were marked.
TEST_F(RangeDesk, ThinRuledLineOverOneLine) {
    const std::string RULE = Dots({"25"});  // ⠒
    for (int indent : {0, 2}) {
        SCOPED_TRACE(indent);
        TenjiLine record{};
        SetLineIndent(record, indent);
        Load({{Rep(A, 14) + CR, 0, record.attr}}, 0, 5 - indent);
        Command(kIdInsSlimLine);
        EXPECT_EQ(Prompt(), "細線どこまで？\n開始位置:1頁1行6ﾏｽ");
        EXPECT_TRUE(SpokenHas("ﾎｿｾﾝ"));
        Go(0, 12 - indent);
        Enter();
        EXPECT_EQ(Active(), 0);
        EXPECT_EQ(Texts(), std::vector<std::string>{Rep(A, 5) + Rep(RULE, 8) + A + CR});
        EXPECT_EQ(LineIndent(Records()[0]), 0);
    }
}

// Page bottom while a thin ruled line is drawn, on a document that ends
// above the page's last line: empty lines with a line end fill the page, the
// last one open, and the cursor stands on it. Esc takes them out and the
// document is as it was, with or without the line end its last line had.
TEST_F(RangeDesk, PageBottomFillsThePageWhileDrawing) {
    const Format fiveLines{32, 5};
    for (const std::string& last : {A + I, A + I + CR}) {
        SCOPED_TRACE(last.size());
        Load({{U + CR}, {last}}, 0, 0, fiveLines);
        Command(kIdInsSlimLine);
        ASSERT_EQ(Active(), 1);
        Command(kIdCurBottomPage);
        EXPECT_EQ(Texts(), (std::vector<std::string>{U + CR, A + I + CR, CR, CR, ""}));
        EXPECT_EQ(CursorIndex(), 4);
        EXPECT_EQ(PageLine(), (std::pair<int, int>{1, 5}));
        EXPECT_EQ(Cell(), 0);
        // On the page's last line already: nothing more is added.
        Command(kIdCurBottomPage);
        EXPECT_EQ(Texts().size(), 5u);
        Escape();
        EXPECT_EQ(Active(), 0);
        EXPECT_EQ(Texts(), (std::vector<std::string>{U + CR, last}));
    }
    // Without a ruled line the cursor stops on the document's last line.
    Load({{U + CR}, {A + I}}, 0, 0, fiveLines);
    Command(kIdCurBottomPage);
    EXPECT_EQ(Texts(), (std::vector<std::string>{U + CR, A + I}));
    EXPECT_EQ(PageLine(), (std::pair<int, int>{1, 2}));
    // A page that ends with a page break is not filled either.
    Load({{U + "\f"}, {A}}, 0, 0, fiveLines);
    Command(kIdInsSlimLine);
    Command(kIdCurBottomPage);
    EXPECT_EQ(Texts(), (std::vector<std::string>{U + "\f", A}));
    EXPECT_EQ(CursorIndex(), 0);
    Escape();
}

// Right while a ruled line is drawn: the cursor passes the text end up to
// the line's last cell; from there on the document's last line, the line's
// paragraph is ended and a new empty line follows, where the cursor goes.
// Esc takes the added line and the added line end off again.
TEST_F(RangeDesk, RightGoesOnPastTheLastLineWhileDrawing) {
    const Format eightCells{8, 5};
    for (const std::string& last : {A + I, A + I + CR}) {
        SCOPED_TRACE(last.size());
        Load({{U + CR}, {last}}, 1, 0, eightCells);
        Command(kIdInsSlimLine);
        ASSERT_EQ(Active(), 1);
        for (int i = 0; i < 7; ++i) desk_->PressKey(VK_RIGHT);
        EXPECT_EQ(Cell(), 7);
        EXPECT_EQ(Texts(), (std::vector<std::string>{U + CR, last}));
        desk_->PressKey(VK_RIGHT);
        EXPECT_EQ(Texts(), (std::vector<std::string>{U + CR, A + I + CR, ""}));
        EXPECT_EQ(CursorIndex(), 2);
        EXPECT_EQ(PageLine(), (std::pair<int, int>{1, 3}));
        EXPECT_EQ(Cell(), 0);
        Escape();
        EXPECT_EQ(Active(), 0);
        EXPECT_EQ(Texts(), (std::vector<std::string>{U + CR, last}));
    }
}

// While a range waits for its end the document, file, settings and window
// commands wait too, whichever way they come: Ctrl+N opens no second
// document under the prompt, and the range ends in its own document.
TEST_F(RangeDesk, DocumentCommandsWaitWhileARangeWaits) {
    const UINT waiting[] = {ID_FILE_NEW,    ID_FILE_OPEN,   ID_FILE_CLOSE,  ID_FILE_SAVE,      ID_FILE_SAVE_AS,
                            ID_APP_EXIT,    kIdFileLoad,    kIdEditReplace, kIdInsPage,        kIdEnvVoice,
                            kIdEnvPindisplay, kIdDiskCopy,  kIdDiskFormat,  kIdFontChange,     kIdKeyPosition,
                            kIdFormatChange, kIdFileSubtitol, kIdFileInsert, kIdFileSaveRange, ID_FILE_PRINT_SETUP};
    // Asked as the menu and the command gate ask: along the whole route.
    auto enabled = [this](UINT id) {
        CTestCmdUI ui;
        ui.m_nID = id;
        desk_->OnUi([&] { theApp.m_pMainWnd->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr); });
        return ui.m_bEnabled != FALSE;
    };
    auto documents = [this] {
        std::size_t n = 0;
        desk_->OnUi([&] { n = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd)->MDIChildren().size(); });
        return n;
    };
    Load(Numbered(3), 0, 0);
    for (UINT id : waiting) EXPECT_TRUE(enabled(id)) << id;
    Command(kIdInsSlimLine);
    ASSERT_EQ(Active(), 1);
    for (UINT id : waiting) EXPECT_FALSE(enabled(id)) << id;
    desk_->PressKey('N', {VK_CONTROL});
    EXPECT_EQ(documents(), 1u);
    Escape();
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(Texts(), TextsOf(Numbered(3)));
    for (UINT id : waiting) EXPECT_TRUE(enabled(id)) << id;
    desk_->PressKey('N', {VK_CONTROL});
    EXPECT_EQ(documents(), 2u);
}

// The prompt of a range is what the user hears when it opens: the focus
// moves to the main frame without the view announcing the cursor, and the
// notices that waited from before are dropped; when it closes the view gets
// the focus back as quietly.
TEST_F(RangeDesk, ThePromptOpensAndClosesWithoutTheViewsAnnouncements) {
    Load(Numbered(3), 1, 0);
    bool waiting = true;
    desk_->OnUi([&] {
        engine_->m_Texts.clear();
        view_->PostMessage(WM_TENKEY_MENU, kNoticeSpeak, 3);
        view_->PostMessage(WM_TENKEY_MENU, kNoticeSpeak, 3);
        auto* frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
        ASSERT_TRUE(frame->DoMessageWindow("範囲どこまで？", "ﾊﾝｲ", 1));
        MSG m;
        waiting = ::PeekMessage(&m, view_->m_hWnd, WM_TENKEY_MENU, WM_TENKEY_MENU, PM_NOREMOVE) != FALSE;
    });
    desk_->RunUntilIdle();
    EXPECT_FALSE(waiting);
    // Only the prompt: the cursor's cell (⠁⠁) is not said around it.
    std::vector<std::string> said;
    for (const std::string& t : Spoken())
        if (!t.empty()) said.push_back(t);
    EXPECT_EQ(said, std::vector<std::string>{"ﾊﾝｲ"});
    desk_->OnUi([&] {
        engine_->m_Texts.clear();
        dynamic_cast<CMainFrame*>(theApp.m_pMainWnd)->EndMessageWindow();
    });
    desk_->RunUntilIdle();
    EXPECT_TRUE(Spoken().empty());
}

// Esc in another document while a range waits gives the range up in the
// document it was started in, which ends the prompt and says so; the other
// document is left as it was.
TEST_F(RangeDesk, EscapeInAnotherDocumentGivesTheRangeUpWhereItBegan) {
    Load(Numbered(3), 0, 0);
    CMDIChildWnd* first = nullptr;
    desk_->OnUi([&] { first = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd)->MDIGetActive(); });
    desk_->OnUi([] { theApp.m_pMainWnd->PostMessage(WM_COMMAND, ID_FILE_NEW, 0); });
    desk_->RunUntilIdle();
    CMDIChildWnd* second = nullptr;
    desk_->OnUi([&] { second = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd)->MDIGetActive(); });
    ASSERT_NE(first, second);
    desk_->OnUi([&] {
        auto* frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
        frame->MDIActivate(first);
        first->SetFocus();
    });
    desk_->RunUntilIdle();
    Command(kIdInsSlimLine);
    ASSERT_EQ(Active(), 1);
    // The second document comes in front, as the window list can bring it.
    desk_->OnUi([&] {
        auto* frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
        second->EnableWindow(TRUE);
        frame->MDIActivate(second);
        second->GetActiveView()->SetFocus();
        engine_->m_Texts.clear();
    });
    desk_->RunUntilIdle();
    Escape();
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(Prompt(), "");
    EXPECT_TRUE(SpokenHas("ﾁｭｰｼ"));
    CMDIChildWnd* active = nullptr;
    desk_->OnUi([&] { active = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd)->MDIGetActive(); });
    EXPECT_EQ(active, first);
    EXPECT_EQ(Texts(), TextsOf(Numbered(3)));
}

// The document a range was started in is closed while the prompt waits
// (Ctrl+F4 reaches it): the prompt's abort then gives the range up without
// that document, and the prompt goes.
TEST_F(RangeDesk, AbortAfterTheRangesDocumentClosed) {
    Load(Numbered(3), 0, 0);
    CMDIChildWnd* first = nullptr;
    desk_->OnUi([&] {
        first = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd)->MDIGetActive();
        theApp.m_pMainWnd->PostMessage(WM_COMMAND, ID_FILE_NEW, 0);
    });
    desk_->RunUntilIdle();
    desk_->OnUi([&] {
        auto* frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
        frame->MDIActivate(first);
        first->SetFocus();
    });
    desk_->RunUntilIdle();
    Command(kIdInsSlimLine);
    ASSERT_EQ(Active(), 1);
    desk_->OnUi([&] {
        doc_->SetModifiedFlag(FALSE);
        doc_->m_Buffer.m_nModified = 0;
        doc_ = nullptr;
        view_ = nullptr;
        first->SendMessage(WM_CLOSE);
    });
    desk_->RunUntilIdle();
    desk_->OnUi([] { theApp.m_pMainWnd->SendMessage(WM_MSGWND_ABORT, 0, 0); });
    desk_->RunUntilIdle();
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(Prompt(), "");
}

// Down on the document's last line while a ruled line is drawn breaks the
// line there and goes on to the new line at the same cell; Esc takes the
// added lines off again and leaves the last line's end as it was. Without a
// ruled line Down is refused there.
TEST_F(RangeDesk, DownGoesOnPastTheLastLineWhileDrawing) {
    const Format eightCells{8, 5};
    for (const std::string& last : {A + I, A + I + CR}) {
        SCOPED_TRACE(last.size());
        Load({{U + CR}, {last}}, 1, 1, eightCells);
        Command(kIdInsSlimLine);
        ASSERT_EQ(Active(), 1);
        Sounds();
        desk_->PressKey(VK_DOWN);
        EXPECT_EQ(Errors(), 0);
        // The break comes at the text's end: a line end the line had goes
        // on with the new line.
        const std::string added = last.back() == '\r' ? CR : "";
        EXPECT_EQ(Texts(), (std::vector<std::string>{U + CR, A + I + CR, added}));
        EXPECT_EQ(CursorIndex(), 2);
        EXPECT_EQ(PageLine(), (std::pair<int, int>{1, 3}));
        EXPECT_EQ(Cell(), 1);
        desk_->PressKey(VK_DOWN);
        EXPECT_EQ(Texts().size(), 4u);
        EXPECT_EQ(PageLine(), (std::pair<int, int>{1, 4}));
        Escape();
        EXPECT_EQ(Active(), 0);
        EXPECT_EQ(Texts(), (std::vector<std::string>{U + CR, last}));
    }
    Load({{U + CR}, {A + I}}, 1, 1, eightCells);
    Sounds();
    desk_->PressKey(VK_DOWN);
    EXPECT_EQ(Errors(), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{U + CR, A + I}));
}

// Registration of a range as a word and as a short sentence.
class RegistrationDesk : public RangeDesk {
protected:
    void SetUp() override {
        RangeDesk::SetUp();
        path_ = root_ + "/words.dic";
        std::ofstream(path_, std::ios::binary) << std::string(WordDicLayout::kFileSize, '\0');
        desk_->OnUi([&] {
            theApp.m_strUserDic = path_;
            ASSERT_TRUE(theApp.m_WordDic.Open(path_));
        });
    }
    void TearDown() override {
        desk_->OnUi([] {
            theApp.m_WordDic.Close();
            theApp.m_strUserDic.clear();
        });
        RangeDesk::TearDown();
    }
    // Marks from (index, cell) to (endIndex, endCell) and confirms.
    void Register(int operation, int index, int cell, int endIndex, int endCell) {
        Go(index, cell);
        desk_->OnUi([&] {
            Buf().m_nRegPage = 0;
            Buf().m_nRegSlot = 3;
            view_->StartRange("test", operation, 1, 3, "?", "?");
        });
        Go(endIndex, endCell);
        Enter();
    }
    std::string Word() {
        std::string w;
        desk_->OnUi([&] {
            const char* s = operation_ == 13 ? theApp.m_WordDic.GetWord(0, 3) : theApp.m_WordDic.GetSentence(0, 3);
            w = s ? s : "";
        });
        return w;
    }
    std::string path_;
    int operation_ = 13;
};

TEST_F(RegistrationDesk, WordsStopAtALineEndAndAt64Cells) {
    Format f;
    f.pageLines = true;
    f.lines = 4;
    struct Case {
        const char* name;
        std::vector<Line> doc;
        int index, cell, endIndex, endCell;
        std::string word;
        const char* warning;
    };
    const std::vector<Case> cases = {
        {"within a line", {PageNumberLine(), {A + I + U + E + CR}}, 1, 1, 1, 2, I + U, nullptr},
        {"over a line end", {PageNumberLine(), {A + I + CR}, {U + E + CR}}, 1, 0, 2, 1, A + I,
         "警告：改行・改頁区切りまで登録しました。"},
        {"over a wrapped line", {PageNumberLine(), {A + I}, {U + E + CR}}, 1, 1, 2, 0, I + U, nullptr},
        {"70 cells over wrapped lines", {PageNumberLine(), {Rep(KA, 30)}, {Rep(KA, 30)}, {Rep(KA, 10) + CR}}, 1, 0,
         3, 9, Rep(KA, 64),
         "警告：登録範囲が大きすぎます。"},
        {"over a page-number line", {PageNumberLine(), {A}, {I}, {U}, PageNumberLine(), {E + CR}}, 1, 0, 5, 0,
         A + I + U + E, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.doc, c.index, c.cell, f);
        operation_ = 13;
        Register(13, c.index, c.cell, c.endIndex, c.endCell);
        if (c.warning) {
            EXPECT_EQ(BoxText(), c.warning);
            desk_->AnswerMessageBox(IDOK);
        } else {
            EXPECT_FALSE(desk_->MessageBoxShown());
        }
        EXPECT_EQ(Word(), c.word);
        EXPECT_EQ(Active(), 0);
        EXPECT_EQ(Texts(), TextsOf(c.doc));  // the document is not changed
    }
}

TEST_F(RegistrationDesk, SentencesTakeLineEndsAndStopAt511) {
    operation_ = 14;
    Load({{A + I + CR}, {U + E + CR}}, 0, 0);
    Register(14, 0, 0, 1, 1);
    EXPECT_FALSE(desk_->MessageBoxShown());
    EXPECT_EQ(Word(), A + I + CR + U + E);

    std::vector<Line> doc;
    for (int i = 0; i < 20; ++i) doc.push_back({Rep(KA, 30) + CR});
    Load(doc, 0, 0);
    Register(14, 0, 0, 19, 29);
    EXPECT_EQ(BoxText(), "警告：登録範囲が大きすぎます。");
    desk_->AnswerMessageBox(IDOK);
    EXPECT_EQ(Word().size(), WordDicLayout::kMaxSentence);
}

TEST_F(RegistrationDesk, NoDictionaryBeeps) {
    desk_->OnUi([] { theApp.m_WordDic.Close(); });
    Load({{A + I + CR}}, 0, 0);
    Clear();
    Register(13, 0, 0, 0, 1);
    EXPECT_EQ(Errors(), 1);
    EXPECT_FALSE(desk_->MessageBoxShown());
    EXPECT_EQ(Active(), 0);
}
