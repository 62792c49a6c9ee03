// The format commands over small documents: marks and headings, alignment,
// indents (also over a range), tab stops and the page format, with scripted
// indent and page-format dialogs.
#include <filesystem>

#include "editor/doc/buffer_lines.h"
#include "editor/doc/range_state.h"
#include "editor/view/format_dialogs.h"
#include "editor/view/tests/command_state.h"
#include "editor/view/tests/view_fixture.h"

namespace view_test {
namespace {

// Answers the dialogs as a test says.
class ScriptedDialogs : public CFormatDialogs {
public:
    bool ok = true;
    int indent = 0;
    int lastLimit = -1;
    PageFormatChoice shown;
    PageFormatChoice chosen;
    bool RunIndent(int* value, int limit) override {
        lastLimit = limit;
        if (ok) *value = indent;
        return ok;
    }
    bool RunPageFormat(PageFormatChoice* choice) override {
        shown = *choice;
        if (ok) *choice = chosen;
        return ok;
    }
};

class FormatDesk : public ViewDesk {
protected:
    void SetUp() override {
        ViewDesk::SetUp();
        Ui([&] { old_ = SetFormatDialogs(&dialogs_); });
    }
    void TearDown() override {
        Ui([&] { SetFormatDialogs(old_); });
        ViewDesk::TearDown();
    }
    void Command(UINT id) {
        Ui([&] { Frame()->PostMessage(WM_COMMAND, id, 0); });
    }
    bool Modified() {
        bool m = false;
        Ui([&] { m = view_->GetDocument()->IsModified() != 0; });
        return m;
    }
    ItemState Item(UINT id) {
        ItemState s;
        Ui([&] { s = UpdateOf(*view_, id); });
        return s;
    }
    std::vector<TenjiLine> Lines() {
        std::vector<TenjiLine> out;
        Ui([&] {
            for (LineNode* n = Buf().m_Lines.LineStart()->next; n->IsData(); n = n->next) out.push_back(RecordOf(n));
        });
        return out;
    }
    ScriptedDialogs dialogs_;
    CFormatDialogs* old_ = nullptr;
};

// A mark is set once: marking a marked line changes nothing and leaves the
// document unmodified; the set item is offered only without a mark.
TEST_F(FormatDesk, MarksAndHeadings) {
    Load({Para(u8"⠁⠃"), Para(u8"⠉")}, 32, 22, false);
    EXPECT_TRUE(Item(32869).enabled);
    EXPECT_FALSE(Item(32870).enabled);
    Command(32869);
    EXPECT_NE(Lines()[0].attr & kMarkBit, 0);
    EXPECT_TRUE(Modified());
    EXPECT_FALSE(Item(32869).enabled);
    Ui([&] { view_->GetDocument()->SetModifiedFlag(FALSE); });
    Ui([&] { view_->OnFormatMarkSet(); });
    EXPECT_FALSE(Modified());
    Command(32872);
    EXPECT_NE(Lines()[0].flags & kHeadingBit, 0);
    Command(32874);  // clear every heading
    EXPECT_EQ(Lines()[0].flags & kHeadingBit, 0);
    EXPECT_NE(Lines()[0].attr & kMarkBit, 0);
    Command(32870);
    EXPECT_EQ(Lines()[0].attr & kMarkBit, 0);
}

// Alignment: "設定解除" is offered only on a right or centre aligned line.
TEST_F(FormatDesk, Alignment) {
    Load({Para(u8"⠁⠃")}, 32, 22, false);
    EXPECT_FALSE(Item(32861).enabled);
    Command(32863);
    EXPECT_EQ(Lines()[0].flags & kAlignMask, kAlignRight);
    EXPECT_TRUE(Item(32863).checked);
    EXPECT_TRUE(Item(32861).enabled);
    Command(32861);
    EXPECT_EQ(Lines()[0].flags & kAlignMask, kAlignNormal);
    Command(32862);
    EXPECT_FALSE(Item(32861).enabled);
}

// The indent dialog starts at the line's indent with half the cells per
// line as its limit; a page-number line and a count above the limit are
// refused; removing the indent puts 0.
TEST_F(FormatDesk, Indents) {
    Load({PageLine(), Para(u8"⠁⠃"), Para(u8"⠉")}, 20, 22, true);
    dialogs_.indent = 3;
    Command(32866);
    EXPECT_EQ(dialogs_.lastLimit, 10);
    EXPECT_EQ(LineIndent(Lines()[1]), 3);
    EXPECT_TRUE(Modified());
    Ui([&] { view_->SetIndent(11); });
    EXPECT_EQ(LineIndent(Lines()[1]), 3);
    Command(32867);
    EXPECT_EQ(LineIndent(Lines()[1]), 0);
    Ui([&] { view_->OnCurPageLine(); });
    EXPECT_FALSE(Item(32866).enabled);
    Ui([&] { view_->SetIndent(2); });
    EXPECT_EQ(LineIndent(Lines()[0]), 0);
    // A cancelled dialog changes nothing.
    MoveTo({1, 2, 0});
    dialogs_.ok = false;
    Command(32866);
    EXPECT_EQ(LineIndent(Lines()[1]), 0);
}

// An indent change over a range that holds a page-number line leaves that
// line without indent; a cancelled dialog says "ﾁｭｰｼ".
TEST_F(FormatDesk, IndentChangeOverARange) {
    Load({Para(u8"⠁"), PageLine(), Para(u8"⠃"), Para(u8"⠉")}, 32, 1 + 1, true);
    Ui([&] {
        Buf().SetRange(17, 1, kRangeLines, 3);
        view_->OnCurBottom();
        Buf().SetRangeEnd();
    });
    dialogs_.indent = 2;
    Ui([&] { view_->OnRangeIndentChange(); });
    const std::vector<TenjiLine> lines = Lines();
    EXPECT_EQ(LineIndent(lines[0]), 2);
    EXPECT_EQ(LineIndent(lines[1]), 0);
    EXPECT_EQ(LineIndent(lines[2]), 2);
    EXPECT_EQ(LineIndent(lines[3]), 2);
    dialogs_.ok = false;
    Forget();
    Ui([&] { view_->OnRangeIndentChange(); });
    EXPECT_EQ(Said(), std::vector<std::string>{"ﾁｭｰｼ"});
    Ui([] { ResetRangeState(); });
}

// A tab stop set at the cursor is written to the tab-stop file at once; it
// cannot be set at the line's first cell.
TEST_F(FormatDesk, TabStops) {
    Load({Para(u8"⠁⠃⠉")}, 32, 22, false);
    EXPECT_FALSE(Item(32865).enabled);
    MoveTo({1, 1, 2});
    std::string path;
    Ui([&] { path = CTenjiBuffer::TabFilePath(); });
    std::filesystem::remove(path);
    Command(32865);
    bool stop = false;
    Ui([&] { stop = Buf().m_Format.IsTabStop(2); });
    EXPECT_TRUE(stop);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(Item(32865).checked);
    Command(32913);
    Ui([&] { stop = Buf().m_Format.IsTabStop(2); });
    EXPECT_FALSE(stop);
}

// A narrower line rewraps every line and puts the cursor on the document's
// first line; ticking the default box copies the values to the defaults for
// new documents, leaving it unticked does not.
TEST_F(FormatDesk, PageFormat) {
    Load({Para(u8"⠁⠃⠉⠙⠀⠑⠋⠛⠓"), Para(u8"⠊")}, 12, 22, false);
    MoveTo({1, 2, 0});
    Ui([] { theApp.m_nMaxCol = 32; });
    dialogs_.chosen.cellsPerLine = 6;
    dialogs_.chosen.linesPerPage = 22;
    dialogs_.chosen.pageLine = 0;
    Command(32875);
    EXPECT_EQ(dialogs_.shown.cellsPerLine, 12);
    EXPECT_EQ(dialogs_.shown.pageLine, 0);
    const std::vector<TenjiLine> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    // ⠁⠃⠉⠙ and ⠑⠋⠛⠓ no longer share a six-cell line; no cell is lost.
    std::string all;
    for (const TenjiLine& l : lines) {
        const std::string text(reinterpret_cast<const char*>(l.text));
        EXPECT_LE(LineLength(l), 6) << Hex(text);
        for (char c : text)
            if (c != ' ') all += c;
    }
    const std::string expected = Cells(u8"⠁⠃⠉⠙⠑⠋⠛⠓") + "\r" + Cells(u8"⠊") + "\r";
    EXPECT_EQ(Hex(all), Hex(expected));
    EXPECT_EQ(Where(), (Pos{1, 1, 0}));
    EXPECT_TRUE(Modified());
    int col = 0;
    Ui([&] { col = theApp.m_nMaxCol; });
    EXPECT_EQ(col, 32);
    dialogs_.chosen.cellsPerLine = 8;
    dialogs_.chosen.makeDefault = 1;
    Command(32875);
    Ui([&] { col = theApp.m_nMaxCol; });
    EXPECT_EQ(col, 8);
    Ui([] { theApp.m_nMaxCol = 32; });
}

}  // namespace
}  // namespace view_test
