// What the view says for the cell under the cursor, its notice sounds, the
// mode commands that change what is said, and the cursor line sent to the
// braille display.
#include "editor/view/tests/view_fixture.h"

#include "platform/fakes/outside_programs.h"

namespace view_test {
namespace {

struct CellCase {
    const char* name;
    Pos at;
    const char* said;  // "" nothing
};

class CellWords : public ViewDesk, public ::testing::WithParamInterface<CellCase> {};

// Line 1 ends its paragraph, line 2 ends the page, line 3 goes on to line
// 4, the document's last.
std::vector<Row> Marks() {
    return {Para(u8"⠁⠃"), Row{Cells(u8"⠉") + "\f", 0, 0}, Text(u8"⠙⠑"), Text(u8"⠋")};
}

TEST_P(CellWords, EndMarksAndTheDocumentEnd) {
    const CellCase& c = GetParam();
    Load(Marks(), 32, 22, false);
    MoveTo(c.at);
    Ui([&] { view_->SpeakCell(Buf().m_nCell, 0); });
    const std::vector<std::string> said = Said();
    if (*c.said) {
        EXPECT_EQ(said, std::vector<std::string>{c.said});
    } else {
        EXPECT_TRUE(said.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Marks, CellWords,
    ::testing::Values(CellCase{"LineEnd", {1, 1, 2}, "ｼﾀﾔｼﾞﾙｼ"}, CellCase{"PageBreak", {1, 2, 1}, "ｶｲﾍﾟｰｼﾞ"},
                      CellCase{"PastTheTextOfAnInnerLine", {2, 1, 2}, "ﾏﾂ"},
                      CellCase{"PastTheTextOfTheLastLine", {2, 2, 1}, "ｴﾝﾄﾞ"}),
    [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

// A blank cell is read and followed by the blank's tick; the line-end
// warning rings at cells per line - 5 only when the cursor moved along the
// line to it, not when it arrived there from another line.
TEST_F(ViewDesk, BlankTickAndLineEndWarning) {
    Load({Para(u8"⠁⠀⠃⠉⠙⠑⠋⠛⠓⠊⠚"), Para(u8"⠁⠃⠉⠙⠑⠋⠛⠓⠊⠚")}, 12, 22, false);
    MoveTo({1, 1, 1});
    Ui([&] { view_->SpeakCell(1, 0); });
    EXPECT_EQ(Sounds(), std::vector<int>{160});
    MoveTo({1, 1, 7});  // column 7 = 12 cells - 5: the warning's cell
    Ui([&] {
        view_->OnCurNext();
        view_->SpeakCell(Buf().m_nCell, 0);
    });
    EXPECT_TRUE(Sounds().empty());
    Ui([&] {
        view_->OnCurLeft();
        view_->SpeakCell(Buf().m_nCell, 0);
        view_->OnCurRight();
        view_->SpeakCell(Buf().m_nCell, 0);
    });
    EXPECT_EQ(Sounds(), std::vector<int>{162});
}

// Voice off silences the cell read-out; the mode commands answer with the
// cursor cell spoken again.
TEST_F(ViewDesk, VoiceModeCommands) {
    Load({Para(u8"⠁")}, 32, 22, false);
    Ui([&] { view_->SendMessage(WM_COMMAND, kIdVoiceOff); });
    BYTE voice = 0;
    Ui([&] { voice = theApp.GetVoiceInfo(); });
    EXPECT_EQ(voice & 0xC0, 0);
    EXPECT_TRUE(Said().empty());
    Ui([&] { view_->SendMessage(WM_COMMAND, kIdVoiceOn); });
    Ui([&] { voice = theApp.GetVoiceInfo(); });
    EXPECT_EQ(voice & 0xC0, 0x40);
    EXPECT_FALSE(Said().empty());
    // The wait command for 4 seconds keeps 2 (2-5 s as 0-3).
    int wait = -1;
    Ui([&] {
        view_->SendMessage(WM_COMMAND, kIdPinAutoReadWait2 + 2);
        wait = theApp.m_nPinDisplayWait;
    });
    EXPECT_EQ(wait, 2);
}

// With line reading on, a move to another line reads the line from the
// cursor; with it off only the cell is said.
TEST_F(ViewDesk, LineReadingReadsTheNewLine) {
    Load({Para(u8"⠁"), Para(u8"⠃⠉")}, 32, 22, false);
    Ui([] { theApp.m_bVoiceLineRead = 0; });
    desk_->PressKey(VK_DOWN);
    const std::vector<std::string> cellOnly = Said();
    desk_->PressKey(VK_UP);
    Forget();
    Ui([] { theApp.m_bVoiceLineRead = 1; });
    desk_->PressKey(VK_DOWN);
    const std::vector<std::string> withLine = Said();
    EXPECT_FALSE(cellOnly.empty());
    EXPECT_FALSE(withLine.empty());
    // The two-cell line is read as a whole, not as its first cell.
    EXPECT_NE(withLine, cellOnly);
    Ui([] { theApp.m_bVoiceLineRead = 0; });
}

// The cursor line goes to the display after a move: its cells as the
// display's dots (dot n is bit n - 1), a line that goes on to the next
// ending in the continuation cell.
TEST_F(ViewDesk, TheCursorLineIsSentToTheDisplay) {
    Load({Para(u8"⠁⠃⠉"), Text(u8"⠙⠑"), Para(u8"⠋")}, 32, 22, false);
    std::unique_ptr<fakes::FakeTammok> driver;
    Ui([&] {
        driver = std::make_unique<fakes::FakeTammok>();
        ASSERT_TRUE(driver->Run());
        ASSERT_TRUE(theApp.m_Pin.Init(theApp.m_pMainWnd->m_hWnd, 9, 0, 1, 9600));
        theApp.SetPinInfo(static_cast<BYTE>(theApp.GetPinInfo() | 0x40));
        theApp.m_Pin.SetCursorStyle(0);
        driver->blocks.clear();
    });
    desk_->PressKey(VK_RIGHT);
    std::vector<std::string> blocks;
    Ui([&] { blocks = driver->blocks; });
    ASSERT_FALSE(blocks.empty());
    // ⠁ dot 1, ⠃ dots 1-2, ⠉ dots 1-4.
    EXPECT_EQ(Hex(blocks.back().substr(4, 3)), Hex("\x01\x03\x09"));
    Ui([&] { driver->blocks.clear(); });
    desk_->PressKey(VK_DOWN);
    Ui([&] { blocks = driver->blocks; });
    ASSERT_FALSE(blocks.empty());
    // ⠙ dots 1-4-5 and ⠑ dots 1-5, then the continuation cell after them.
    EXPECT_EQ(static_cast<BYTE>(blocks.back()[4]), 0x19);
    EXPECT_EQ(static_cast<BYTE>(blocks.back()[5]), 0x11);
    EXPECT_NE(static_cast<BYTE>(blocks.back()[6]), 0);
    Ui([&] {
        theApp.m_Pin.Term();
        driver.reset();
    });
}

}  // namespace
}  // namespace view_test
