// The cursor line on the braille display with the cursor marks on: the
// marked cell is the caret's cell, the stretch shown is the one that holds
// it, and the line-column status at the right end is written in braille.
#include "editor/view/tests/view_fixture.h"

namespace view_test {
namespace {

class DisplayLine : public ViewDesk {
  protected:
    // The 40 cells of the last line the display got (after the model's
    // 4-byte header), with the cursor marks shown as dots 7 and 8.
    std::string Shown() {
        Ui([&] { view_->ShowLineOnPin(); });
        const std::vector<std::string> blocks = DisplayLines();
        if (blocks.empty()) return {};
        const std::string& b = blocks.back();
        return b.size() >= 44 ? b.substr(4, 40) : std::string();
    }
    static std::vector<int> Marked(const std::string& cells) {
        std::vector<int> at;
        for (std::size_t i = 0; i < cells.size(); ++i)
            if ((static_cast<unsigned char>(cells[i]) & 0xC0) == 0xC0)
                at.push_back(static_cast<int>(i));
        return at;
    }
    static std::string Patterns(const char8_t* glyphs) {
        std::string out;
        for (char c : Cells(glyphs)) out += static_cast<char>(CellToPattern(static_cast<BYTE>(c)));
        return out;
    }
};

TEST_F(DisplayLine, CursorCellIsTheCaretsCellAndItsStretchIsShown) {
    AttachDisplay();
    Ui([] { theApp.m_Pin.SetCursorStyle(2); });  // all dots: the marked cell gets dots 7 and 8
    std::u8string wide;
    for (int i = 0; i < 44; ++i) wide += u8"⠁";
    wide += u8"⠿";
    struct Case {
        const char* name;
        Row row;
        int cell;
        int marked;      // display cell (from 0) of the cursor
        int firstShown;  // cell of the line the shown stretch starts with
    } cases[] = {
        {"first cell", Para(u8"⠁⠃⠉"), 0, 0, 0},
        {"third cell", Para(u8"⠁⠃⠉"), 2, 2, 0},
        {"after an indent of two", Para(u8"⠁⠃⠉", 2), 1, 3, 0},
        {"last cell of the first stretch", Row{Cells(wide.c_str()) + "\r", 0, 0}, 39, 39, 0},
        {"first cell of the second stretch", Row{Cells(wide.c_str()) + "\r", 0, 0}, 40, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({c.row, Para(u8"⠉")}, 48, 22, false);
        MoveTo({1, 1, c.cell});
        DisplayLines();
        const std::string shown = Shown();
        ASSERT_EQ(shown.size(), 40u);
        EXPECT_EQ(Marked(shown), std::vector<int>{c.marked});
        // The stretch that holds the cursor: ⠿ (all six dots) is cell 44.
        const bool holdsLast = c.firstShown == 40;
        EXPECT_EQ(shown.find(static_cast<char>(0x3F)) != std::string::npos, holdsLast);
    }
}

TEST_F(DisplayLine, StatusTailIsLineAndColumnInBraille) {
    AttachDisplay();
    Load({Para(u8"⠁⠃"), Para(u8"⠉⠙⠑")}, 32, 22, false);
    MoveTo({1, 2, 2});
    DisplayLines();
    const std::string shown = Shown();
    ASSERT_EQ(shown.size(), 40u);
    // Cells 36-40 of a short line: "2-3" as the number sign, 2, the hyphen,
    // the number sign and 3.
    const std::string tail = Patterns(u8"⠼⠃⠤⠼⠉");
    EXPECT_EQ(shown.substr(35, 5), tail);
    // Blanks between the line's text with its end mark and the tail.
    EXPECT_EQ(shown.substr(4, 31), std::string(31, '\0'));
}

}  // namespace
}  // namespace view_test
