// Calling words and short sentences up from the dictionary into small
// documents, and registering new ones, typed or marked as a range: the
// document's cells and cursor afterwards, what is said, and what the
// dictionary file holds.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/app/message_window.h"
#include "editor/dialogs/word_add_dlg.h"
#include "editor/dialogs/word_call_dlg.h"
#include "editor/doc/layout_lines.h"
#include "editor/doc/word_dic.h"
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
const std::string KA = Dots({"16"});   // ⠡ か
const std::string KI = Dots({"126"});  // ⠣ き
const std::string STOP = Dots({"256"});  // ⠲ 。

// What the dialogs are asked and what the user answers in them.
struct CallAnswer {
    INT_PTR result = IDOK;
    int page = 0;
    int slot = 0;
};
struct AddAnswer {
    INT_PTR result = IDOK;
    std::string word;
    int refer = 0;
};

class WordsDesk : public TypingDesk {
protected:
    void SetUp() override {
        TypingDesk::SetUp();
        dic_ = plat::JoinPath(root_, "data/qor/tav/words.dic");
        desk_->OnUi([&] {
            theApp.m_WordDic.Reset();
            ASSERT_TRUE(theApp.m_WordDic.Create(dic_));
            theApp.m_strUserDic = dic_;
            theApp.m_bWordDicOk = 1;
        });
        SetViewDialogRunner([this](CDialog& d) -> INT_PTR {
            if (auto* call = dynamic_cast<CWordCallDlg*>(&d)) {
                seen_.push_back({call->m_iKind, call->m_iMode});
                quietDuringCall_ = view_->m_bFocusQuiet;
                if (call_.empty()) return IDCANCEL;
                const CallAnswer a = call_.front();
                call_.erase(call_.begin());
                if (a.result != IDOK) return a.result;
                // The dialog gives the chosen slot's text as it reads it.
                call->m_iPage = a.page;
                call->m_iSlot = a.slot;
                call->m_strWord = call->m_iKind == 0 ? theApp.m_WordDic.GetWord(a.page, a.slot)
                                                     : theApp.m_WordDic.GetSentence(a.page, a.slot);
                return IDOK;
            }
            if (auto* add = dynamic_cast<CWordAddDlg*>(&d)) {
                seen_.push_back({-1, -1});
                if (add_.empty()) return IDCANCEL;
                const AddAnswer a = add_.front();
                add_.erase(add_.begin());
                add->m_strWord = a.word;
                add->m_iRefer = a.refer;
                return a.result;
            }
            return IDCANCEL;
        });
    }
    void TearDown() override {
        SetViewDialogRunner({});
        desk_->OnUi([] {
            theApp.m_WordDic.Reset();
            theApp.m_strUserDic.clear();
        });
        TypingDesk::TearDown();
    }

    void Command(UINT id) {
        desk_->OnUi([&] { view_->PostMessage(WM_COMMAND, id, 0); });
        desk_->RunUntilIdle();
    }
    void Word(int page, int slot, const std::string& w) {
        desk_->OnUi([&] { ASSERT_TRUE(theApp.m_WordDic.SetWord(page, slot, w)); });
    }
    void Sentence(int group, int slot, const std::string& s) {
        desk_->OnUi([&] { ASSERT_TRUE(theApp.m_WordDic.SetSentence(group, slot, s)); });
    }
    // The bytes of the dictionary file at `offset`, read from the disk.
    std::string FileBytes(std::size_t offset, std::size_t size) {
        std::ifstream in(dic_, std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return offset + size <= all.size() ? all.substr(offset, size) : std::string();
    }
    int Errors() {
        const std::vector<int> s = Sounds();
        return static_cast<int>(std::count(s.begin(), s.end(), kErrorSound));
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
    bool Enabled(UINT id) {
        CTestCmdUI ui;
        ui.m_nID = id;
        desk_->OnUi([&] { view_->OnUpdateWordCommands(&ui); });
        return ui.m_bEnabled;
    }

    std::string dic_;
    std::vector<CallAnswer> call_;
    std::vector<AddAnswer> add_;
    std::vector<std::pair<int, int>> seen_;  // kind and mode of each call dialog; -1 the add dialog
    int quietDuringCall_ = -1;
};

// ---- calling up ------------------------------------------------------------------

TEST_F(WordsDesk, CalledWordIsTypedInAtTheCursor) {
    Word(0, 3, KA + KI);
    Load({{A + I + CR}}, 0, 1);
    call_ = {{IDOK, 0, 3}};
    Command(kIdInsWord);
    EXPECT_EQ(seen_, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(Texts(), std::vector<std::string>{A + KA + KI + I + CR});
    EXPECT_EQ(Cell(), 3);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(WordsDesk, CalledWordWithALineEndStartsANewLine) {
    Word(1, 0, KA + CR + KI);
    Load({{A + I + CR}}, 0, 1);
    call_ = {{IDOK, 1, 0}};
    Command(kIdInsWord);
    EXPECT_EQ(Texts(), (std::vector<std::string>{A + KA + CR, KI + I + CR}));
    EXPECT_EQ(CursorIndex(), 1);
    EXPECT_EQ(Cell(), 1);
}

TEST_F(WordsDesk, TextStopsWhereALineCannotBePutIn) {
    // The line store holds no more lines: the line end of the text is
    // refused, and what follows it is not typed into the wrong line.
    Load({{A + CR}}, 0, 0);
    desk_->OnUi([&] { Buf().m_Lines.SetLineLimit(1); });
    const int done = Run([](CTavView& v) { return v.InsertString((Dots({"16"}) + "\r" + Dots({"126"})).c_str()); });
    desk_->OnUi([&] { Buf().m_Lines.SetLineLimit(0); });
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{KA + A + CR});
    EXPECT_EQ(Cell(), 1);
    EXPECT_GE(Errors(), 1);
}

TEST_F(WordsDesk, EmptySlotOrCancelInsertsNothing) {
    Load({{A + I + CR}}, 0, 1);
    call_ = {{IDOK, 0, 7}, {IDCANCEL}};
    Command(kIdInsWord);
    Command(kIdInsWord);
    EXPECT_EQ(Texts(), std::vector<std::string>{A + I + CR});
    EXPECT_EQ(Cell(), 1);
}

TEST_F(WordsDesk, CalledSentenceIsInsertedAndTheCellSpoken) {
    Sentence(1, 2, KA + KI + STOP);
    Load({{A + I + CR}}, 0, 1);
    call_ = {{IDOK, 1, 2}};
    Command(kIdInsString);
    EXPECT_EQ(seen_, (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_EQ(quietDuringCall_, 1);
    desk_->OnUi([&] { EXPECT_EQ(view_->m_bFocusQuiet, 0); });
    EXPECT_EQ(Texts(), std::vector<std::string>{A + KA + KI + STOP + I + CR});
    EXPECT_FALSE(Spoken().empty());
    desk_->OnUi([&] { EXPECT_TRUE(doc_->IsModified()); });
}

TEST_F(WordsDesk, CancelledSentenceCallSpeaksTheCursorAgain) {
    Load({{A + I + CR}}, 0, 1);
    call_ = {{IDCANCEL}};
    Command(kIdInsString);
    EXPECT_EQ(Texts(), std::vector<std::string>{A + I + CR});
    EXPECT_FALSE(Spoken().empty());
}

// ---- no dictionary, menu state --------------------------------------------------

TEST_F(WordsDesk, WithoutADictionaryEveryCommandOnlyBeeps) {
    Load({{A + CR}}, 0, 0);
    desk_->OnUi([] { theApp.m_strUserDic.clear(); });
    for (UINT id : {kIdInsWord, kIdInsString, kIdAddWord, kIdAddString}) {
        SCOPED_TRACE(id);
        // Started with no dictionary configured: the items stay offered.
        EXPECT_TRUE(Enabled(id));
        Clear();
        Command(id);
        EXPECT_EQ(Errors(), 1);
    }
    EXPECT_TRUE(seen_.empty());
    EXPECT_EQ(Texts(), std::vector<std::string>{A + CR});
}

TEST_F(WordsDesk, MenuItemsFollowTheLineAndTheRange) {
    Load({Line{CR, kKindPageNumber}, {A + CR}}, 0, 0, Format{32, 22, true});
    EXPECT_TRUE(Enabled(kIdInsWord));
    EXPECT_FALSE(Enabled(kIdInsString));
    EXPECT_FALSE(Enabled(kIdAddWord));
    EXPECT_FALSE(Enabled(kIdAddString));
    Load({{A + CR}}, 0, 0);
    for (UINT id : {kIdInsWord, kIdInsString, kIdAddWord, kIdAddString}) EXPECT_TRUE(Enabled(id));
    desk_->OnUi([] { RangeState().active = 1; });
    for (UINT id : {kIdInsWord, kIdInsString, kIdAddWord, kIdAddString}) EXPECT_FALSE(Enabled(id));
    desk_->OnUi([] { RangeState().active = 0; });
    desk_->OnUi([] { theApp.m_bWordDicOk = 0; });
    EXPECT_FALSE(Enabled(kIdInsWord));
}

// ---- registering ------------------------------------------------------------------

TEST_F(WordsDesk, TypedWordIsWrittenToTheDictionaryFile) {
    Load({{A + CR}}, 0, 0);
    call_ = {{IDOK, 2, 5}};
    add_ = {{IDOK, KA + KI + U}};
    Command(kIdAddWord);
    EXPECT_EQ(seen_, (std::vector<std::pair<int, int>>{{0, 1}, {-1, -1}}));
    const std::size_t slot = 1408 + (2 * 44 + 5) * 64;
    EXPECT_EQ(FileBytes(slot, 4), KA + KI + U + std::string(1, '\0'));
    desk_->OnUi([] { EXPECT_EQ(std::string(theApp.m_WordDic.GetWord(2, 5)), Dots({"16"}) + Dots({"126"}) + Dots({"14"})); });
    // The document is not touched.
    EXPECT_EQ(Texts(), std::vector<std::string>{A + CR});
    desk_->OnUi([&] { EXPECT_EQ(RangeState().active, 0); });
}

TEST_F(WordsDesk, LongTypedWordIsCutAtAWholeCharacter) {
    // One single-byte character and 32 two-byte ones: 65 bytes. Cut at 64
    // the last character would lose its second byte; it goes whole.
    std::string word = "a";
    for (int i = 0; i < 32; ++i) word += "あ";
    ASSERT_EQ(word.size(), 65u);
    Load({{A + CR}}, 0, 0);
    call_ = {{IDOK, 0, 0}};
    add_ = {{IDOK, word}};
    Command(kIdAddWord);
    std::string stored;
    desk_->OnUi([&] { stored = theApp.m_WordDic.GetWord(0, 0); });
    EXPECT_EQ(stored, word.substr(0, 63));
}

TEST_F(WordsDesk, RefusedRegistrationShowsTheErrorBox) {
    Load({{A + CR}}, 0, 0);
    call_ = {{IDOK, 0, 44}};  // past the last slot of a page
    add_ = {{IDOK, KA}};
    Command(kIdAddWord);
    EXPECT_EQ(BoxText(), "警告：辞書登録に失敗しました。");
    desk_->AnswerMessageBox(IDOK);
    EXPECT_EQ(Texts(), std::vector<std::string>{A + CR});
}

TEST_F(WordsDesk, CancelInEitherDialogRegistersNothing) {
    Load({{A + CR}}, 0, 0);
    call_ = {{IDCANCEL}, {IDOK, 0, 1}};
    add_ = {{IDCANCEL, KA}};
    Command(kIdAddWord);
    Command(kIdAddWord);
    desk_->OnUi([] { EXPECT_STREQ(theApp.m_WordDic.GetWord(0, 1), ""); });
    EXPECT_EQ(FileBytes(1408 + 64, 1), std::string(1, '\0'));
}

TEST_F(WordsDesk, WordFromARangeIsWrittenWhenTheRangeEnds) {
    Load({{A + KA + KI + U + CR}}, 0, 1);
    call_ = {{IDOK, 3, 9}};
    add_ = {{IDOK, "", 1}};
    Command(kIdAddWord);
    EXPECT_EQ(Prompt(), "単語登録どこまで？\n開始位置:1頁1行2ﾏｽ");
    desk_->OnUi([&] {
        EXPECT_EQ(RangeState().active, 1);
        EXPECT_EQ(RangeState().operation, 13);
        EXPECT_EQ(Buf().m_nRegPage, 3);
        EXPECT_EQ(Buf().m_nRegSlot, 9);
        Buf().m_nCell = 2;
    });
    desk_->PressKey(VK_RETURN);
    desk_->RunUntilIdle();
    desk_->OnUi([] { EXPECT_EQ(std::string(theApp.m_WordDic.GetWord(3, 9)), Dots({"16"}) + Dots({"126"})); });
}

TEST_F(WordsDesk, SentenceFromARangeIsWrittenWhenTheRangeEnds) {
    Load({{A + KA + KI + CR}, {U + STOP + CR}}, 0, 1);
    call_ = {{IDOK, 1, 4}};
    Command(kIdAddString);
    EXPECT_EQ(seen_, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(Prompt(), "短文登録どこまで？\n開始位置:1頁1行2ﾏｽ");
    desk_->OnUi([&] {
        EXPECT_EQ(RangeState().operation, 14);
        Buf().m_Lines.Next();
        Buf().ReadCursorLine();
        Buf().m_nLine = 2;
        Buf().m_nCell = 1;
    });
    desk_->PressKey(VK_RETURN);
    desk_->RunUntilIdle();
    // Spread over the even bytes of its slot in the file.
    const std::size_t slot = 18304 + (44 + 4) * 1024;
    EXPECT_EQ(FileBytes(slot, 2), KA + std::string(1, '\0'));
    desk_->OnUi([] {
        EXPECT_EQ(std::string(theApp.m_WordDic.GetSentence(1, 4)),
                  Dots({"16"}) + Dots({"126"}) + "\r" + Dots({"14"}) + Dots({"256"}));
    });
}

}  // namespace
