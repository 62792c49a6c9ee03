// The read-out commands and the two continuous readings, their ticks on the
// platform clock, and what stops them.
#include "editor/view/tests/view_fixture.h"

#include "platform/win/constants.h"

namespace view_test {
namespace {

class ReadOut : public ViewDesk {
protected:
    void Command(UINT id) {
        Ui([&] { Frame()->PostMessage(WM_COMMAND, id, 0); });
    }
    std::string AllSaid() {
        std::string all;
        // Blanks alone are the pauses between words.
        for (const std::string& s : Said())
            if (s.find_first_not_of(' ') != std::string::npos) all += s + "|";
        return all;
    }
    void Tick(DWORD ms) {
        desk_->Advance(ms);
        desk_->RunUntilIdle();
    }
    bool Reading() {
        bool on = false;
        Ui([&] { on = view_->m_nAutoReadTimer != 0; });
        return on;
    }
    bool PinReading() {
        bool on = false;
        Ui([&] { on = view_->m_nPinReadTimer != 0; });
        return on;
    }
};

// The cursor's page, line and cell counted with the indent: page 2, line 3
// (its page-number line is line 1), cell 0 of a line indented by 2 is the
// third cell.
TEST_F(ReadOut, CursorPosition) {
    Load({PageLine(), Para(u8"⠁"), Para(u8"⠃"), PageLine(), Para(u8"⠉"), Para(u8"⠙", 2)}, 12, 3, true);
    MoveTo({2, 3, 0});
    Command(32876);
    // 2 ﾆ, 3 ｻﾝ, 3 ｻﾝ.
    EXPECT_EQ(AllSaid(), "ﾆ|ﾍﾟｰｼﾞ|ｻﾝ|ｷﾞｮｰ|ｻﾝ|ﾏｽ|");
}

struct ModeCase {
    int method;
    int insert;
    const char* said;
};

// The input family, the hand or the full-key kind, and insert or overwrite.
TEST_F(ReadOut, InputModeWords) {
    const ModeCase cases[] = {
        {7, 0, "ﾌﾙｷｰ|ﾛｰﾏｼﾞ|ｳﾜｶﾞｷ|"},
        {4, 1, "ﾗｲﾄﾌﾞﾚｲﾗｰ|ﾐｷﾞﾃ|ｿｰﾆｭｰ|"},
        {2, 1, "ﾊﾟｰｷﾝｽ|ﾋﾀﾞﾘﾃ|ｿｰﾆｭｰ|"},
    };
    Load({Para(u8"⠁")}, 32, 22, false);
    for (const ModeCase& c : cases) {
        Ui([&] {
            theApp.SetInputMode(c.method);
            theApp.m_bInsertMode = c.insert;
        });
        Forget();
        Command(32877);
        EXPECT_EQ(AllSaid(), c.said) << c.method;
    }
    Ui([] { theApp.SetInputMode(0); });
}

TEST_F(ReadOut, NewDocumentHasNoFileName) {
    Load({Para(u8"⠁")}, 32, 22, false);
    Command(32878);
    EXPECT_EQ(AllSaid(), "ﾐｾｯﾃｲ|");
}

// A right-aligned heading with a mark and indent 3: alignment, mark, heading,
// the line word and the indent; a page-number line says it is one; an
// ordinary line says nothing.
TEST_F(ReadOut, LineAttributes) {
    Row heading = Para(u8"⠁⠃", 3);
    heading.flags = kAlignRight | kHeadingBit;
    Load({PageLine(), heading, Para(u8"⠉")}, 32, 22, true);
    Ui([&] { Buf().m_Line.attr |= kMarkBit; });
    MoveTo({1, 2, 0});
    Ui([&] {
        Buf().m_Line.attr |= kMarkBit;
        Buf().StoreCursorLine();
    });
    Command(32880);
    EXPECT_EQ(AllSaid(), "ﾐｷﾞﾖｾ|ﾏｰｸ|ﾐﾀﾞｼｷﾞｮｰ|ｲﾝﾃﾞﾝﾄ|ｻﾝ|ﾏｽ|");
    Ui([&] { view_->OnCurPageLine(); });
    Forget();
    Command(32880);
    EXPECT_EQ(AllSaid(), "ﾍﾟｰｼﾞｷﾞｮｰ|");
    MoveTo({1, 3, 0});
    Command(32880);
    EXPECT_EQ(AllSaid(), "");
}

// A three-line page format over seven lines: the count is the last page's
// number wherever the cursor is.
TEST_F(ReadOut, TotalPages) {
    Load({Para(u8"⠁"), Para(u8"⠃"), Para(u8"⠉"), Para(u8"⠙"), Para(u8"⠑"), Para(u8"⠋"), Para(u8"⠛")}, 32, 3, false);
    for (Pos at : {Pos{1, 1, 0}, Pos{3, 1, 0}}) {
        MoveTo(at);
        Command(32905);
        EXPECT_EQ(AllSaid(), "ｿｰﾍﾟｰｼﾞ|ｻﾝ|");
    }
}

// Continuous speech reading speaks phrase by phrase (a phrase ends after a
// comma ⠰ and its blank, or at the line end), moves the cursor with it, and
// ends at the document's end, with the cell there spoken.
TEST_F(ReadOut, SpeechReadingRunsToTheEnd) {
    Load({Para(u8"⠁⠃⠰⠀⠉⠙"), Para(u8"⠑⠋")}, 32, 22, false);
    Command(32879);
    EXPECT_TRUE(Reading());
    Forget();
    Tick(100);
    // The first phrase, then the cursor on the next one's first cell.
    EXPECT_EQ(Where(), (Pos{1, 1, 4}));
    EXPECT_FALSE(Said().empty());
    for (int i = 0; i < 10 && Reading(); ++i) Tick(100);
    EXPECT_FALSE(Reading());
    EXPECT_EQ(Where(), (Pos{1, 2, 2}));
    const std::string said = AllSaid();
    EXPECT_NE(said.find("ｼﾀﾔｼﾞﾙｼ"), std::string::npos) << said;
}

// Voice that was off is on for the reading and off again after it.
TEST_F(ReadOut, SpeechReadingPutsTheVoiceBack) {
    Load({Para(u8"⠁⠃⠰⠀⠉⠙")}, 32, 22, false);
    Ui([] { theApp.SetVoiceInfo(static_cast<BYTE>(theApp.GetVoiceInfo() & 0x3F)); });
    Command(32879);
    BYTE voice = 0;
    Ui([&] { voice = theApp.GetVoiceInfo(); });
    EXPECT_EQ(voice & 0xC0, 0x40);
    Tick(100);
    EXPECT_FALSE(Said().empty());
    desk_->PressKey(VK_ESCAPE);
    EXPECT_FALSE(Reading());
    Ui([&] { voice = theApp.GetVoiceInfo(); });
    EXPECT_EQ(voice & 0xC0, 0);
    Ui([] { theApp.SetVoiceInfo(static_cast<BYTE>((theApp.GetVoiceInfo() & 0x3F) | 0x40)); });
}

// A key stops the reading where it is and does nothing else; a plain Down
// moves the reading on without an announcement.
TEST_F(ReadOut, AKeyStopsSpeechReading) {
    Load({Para(u8"⠁⠃⠰⠀⠉⠙"), Para(u8"⠑⠋⠰⠀⠛⠓")}, 32, 22, false);
    Command(32879);
    Tick(100);
    EXPECT_EQ(Where(), (Pos{1, 1, 4}));
    desk_->PressKey(VK_DOWN);
    EXPECT_TRUE(Reading());
    EXPECT_EQ(Where(), (Pos{1, 2, 4}));
    Forget();
    desk_->PressKey(VK_LEFT);
    EXPECT_FALSE(Reading());
    EXPECT_EQ(Where(), (Pos{1, 2, 4}));
    Forget();
    Tick(500);
    EXPECT_EQ(Where(), (Pos{1, 2, 4}));
    EXPECT_TRUE(Said().empty());
}

// Starting inside a phrase begins at its start.
TEST_F(ReadOut, SpeechReadingStartsAtThePhrase) {
    Load({Para(u8"⠁⠃⠰⠀⠉⠙⠋⠛")}, 32, 22, false);
    MoveTo({1, 1, 6});
    Command(32879);
    EXPECT_EQ(Where(), (Pos{1, 1, 4}));
    desk_->PressKey(VK_ESCAPE);
    EXPECT_FALSE(Reading());
}

// Display reading shows the next line at the chosen wait (here 5 s) and
// says "ｽﾄｯﾌﾟ" when it reaches the last line; an empty line is passed.
TEST_F(ReadOut, DisplayReadingStepsAtTheWait) {
    Load({Para(u8"⠁"), Para(u8"⠃"), Para(u8""), Para(u8"⠉")}, 32, 22, false);
    Ui([] { theApp.m_nPinDisplayWait = 3; });
    Command(32894);
    EXPECT_TRUE(PinReading());
    EXPECT_NE(AllSaid().find("ｶｲｼ"), std::string::npos);
    Tick(4999);
    EXPECT_EQ(Where(), (Pos{1, 1, 0}));
    Tick(1);
    EXPECT_EQ(Where(), (Pos{1, 2, 0}));
    Tick(5000);
    EXPECT_EQ(Where(), (Pos{1, 4, 0}));
    EXPECT_FALSE(PinReading());
    EXPECT_NE(AllSaid().find("ｽﾄｯﾌﾟ"), std::string::npos);
    Ui([] { theApp.m_nPinDisplayWait = 0; });
}

// Speech reading is offered only while no range waits; the other read-outs
// only with voice on.
TEST_F(ReadOut, MenuItemsFollowRangeAndVoice) {
    Load({Para(u8"⠁")}, 32, 22, false);
    auto enabled = [&](UINT id) {
        bool on = false;
        Ui([&] {
            struct Probe : CCmdUI {
                bool on = false;
                void Enable(BOOL b) override { on = b != 0; }
            } ui;
            ui.m_nID = id;
            view_->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
            on = ui.on;
        });
        return on;
    };
    EXPECT_TRUE(enabled(32879));
    EXPECT_TRUE(enabled(32876));
    Ui([] { RangeState().active = 1; });
    EXPECT_FALSE(enabled(32879));
    EXPECT_FALSE(enabled(32894));
    Ui([] {
        ResetRangeState();
        theApp.SetVoiceInfo(static_cast<BYTE>(theApp.GetVoiceInfo() & 0x3F));
    });
    EXPECT_FALSE(enabled(32876));
    EXPECT_TRUE(enabled(32879));
    Ui([] { theApp.SetVoiceInfo(static_cast<BYTE>((theApp.GetVoiceInfo() & 0x3F) | 0x40)); });
}

}  // namespace
}  // namespace view_test
