// Finding as the user does it: Ctrl+U opens the real find dialog, the string
// is typed into its braille field with the six keys, Enter finds it. The
// cursor lands on the match, its cell is spoken and the line it is on goes
// to the braille display.
#include <memory>
#include <string>
#include <vector>

#include "editor/view/tests/view_fixture.h"

namespace view_test {
namespace {

// The six keys by scan code: F D S J K L are dots 1 2 3 4 5 6.
constexpr WORD kDot1 = 0x21, kDot2 = 0x20, kDot4 = 0x24;

class FindByKeys : public ViewDesk {
protected:
    void SetUp() override {
        ViewDesk::SetUp();
        Ui([&] {
            // Both-hands six-key input typing braille cells.
            Frame()->SetInputMethod(0, 1, 0);
            theApp.m_nInputCharMode = 0;
            theApp.ApplyTranslatorModes();
            theApp.m_bVoiceLineRead = 0;
            theApp.m_strFind.clear();
        });
        AttachDisplay();
    }
    void TearDown() override {
        if (desk_ && desk_->Running())
            Ui([&] { theApp.m_strFind.clear(); });
        ViewDesk::TearDown();
    }
};

TEST_F(FindByKeys, CtrlUOpensTheFindDialogAndTheTypedCellsAreFound) {
    struct Case {
        const char* how;
        std::vector<std::vector<WORD>> chords;
        std::string key;  // the string the dialog hands back
        Pos at;           // where the cursor is afterwards
        bool found;
    } cases[] = {
        // いう ⠃⠉ starts at the second cell of line 2 (えいうあ ⠋⠃⠉⠁).
        {"found on the next line", {{kDot1, kDot2}, {kDot1, kDot4}}, Cells(u8"⠃⠉"), {1, 2, 1}, true},
        // うい ⠉⠃ is nowhere: the cursor stays and the error beep sounds.
        {"not in the document", {{kDot1, kDot4}, {kDot1, kDot2}}, Cells(u8"⠉⠃"), {1, 1, 0}, false},
    };
    const std::string first = Cells(u8"⠁⠉") + "\r", second = Cells(u8"⠋⠃⠉⠁") + "\r";
    HWND frame = nullptr;
    Ui([&] { frame = Frame()->m_hWnd; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // あう ⠁⠉, then えいうあ ⠋⠃⠉⠁.
        Load({Para(u8"⠁⠉"), Para(u8"⠋⠃⠉⠁")}, 32, 22, false);
        desk_->PressKey('U', {VK_CONTROL});
        HWND dialog = desk_->ActiveWindow();
        ASSERT_NE(dialog, frame) << "Ctrl+U opened nothing";
        EXPECT_EQ(desk_->Text(dialog), "検索");
        for (const auto& chord : c.chords) {
            for (WORD scan : chord) desk_->KeyDown(scan);
            for (WORD scan : chord) desk_->KeyUp(scan);
        }
        Forget();
        DisplayLines();
        desk_->PressKey(VK_RETURN);
        ASSERT_EQ(desk_->ActiveWindow(), frame);

        std::string key;
        Ui([&] { key = theApp.m_strFind; });
        EXPECT_EQ(Hex(key), Hex(c.key));
        EXPECT_EQ(Where(), c.at);
        const std::vector<std::string> said = Said();
        const std::vector<std::string> blocks = DisplayLines();
        if (!c.found) {
            EXPECT_EQ(ErrorBeeps(), 1);
            EXPECT_EQ(CursorLine(), first);
            continue;
        }
        EXPECT_EQ(ErrorBeeps(), 0);
        EXPECT_EQ(CursorLine(), second);
        // The cell the cursor found, ⠃.
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said.back(), Reading(0x83));
        // The display shows the found line: ⠋ dots 1-2-4, ⠃ 1-2, ⠉ 1-4,
        // ⠁ 1, as the display's dot bits.
        ASSERT_FALSE(blocks.empty());
        std::string cells;
        for (char b : blocks.back().substr(4, 4)) cells += static_cast<char>(b & 0x3F);
        EXPECT_EQ(Hex(cells), Hex("\x0B\x03\x09\x01"));
    }
}

}  // namespace
}  // namespace view_test
