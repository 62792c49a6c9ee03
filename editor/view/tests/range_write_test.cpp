// The range write to a file of its own, its spoken progress and its error
// box; the display line of the cursor with its status.
#include "editor/view/tests/view_fixture.h"
#include "editor/view/tests/settings_guard.h"

#include <cctype>

#include "editor/doc/doc_format.h"

namespace view_test {
namespace {

class RangeWrite : public ViewDesk {
protected:
    void SetUp() override {
        ViewDesk::SetUp();
        Ui([&] { settings_.Save(); });
        // ⠁⠃⠉ / ⠙⠑ / ⠋⠛: the range is the first two lines.
        Load({Para(u8"⠁⠃⠉"), Para(u8"⠙⠑"), Para(u8"⠋⠛")}, 32, 22, false);
    }
    void TearDown() override {
        if (desk_ && desk_->Running()) Ui([&] { settings_.Restore(); });
        ViewDesk::TearDown();
    }
    // Marks lines 1-2 as a range to write to `path` and confirms it.
    void WriteRange(const std::string& path) {
        bool started = false;
        Ui([&] {
            view_->m_strRangePath = path;
            view_->m_nRangeFormat = kFormatTxn;
            started = view_->StartRange("test", 1, kRangeLines, 0, "範囲書き込み", "ﾊﾝｲ");
        });
        ASSERT_TRUE(started);
        MoveTo({1, 2, 0});
        Forget();
        Ui([&] { view_->OnDoRange(); });
    }
    static std::string Lower(std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    SettingsGuard settings_;
};

// The range's lines reach the file; the document keeps its own file name
// and the words say the write is done.
TEST_F(RangeWrite, WritesOnlyTheRange) {
    const std::string path = root_ + "/part.txn";
    WriteRange(path);
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // NABCC: ⠁⠃⠉ is "abc", ⠙⠑ "de", ⠋⠛ "fg".
    EXPECT_NE(Lower(written).find("abc"), std::string::npos) << written;
    EXPECT_NE(Lower(written).find("de"), std::string::npos) << written;
    EXPECT_EQ(Lower(written).find("fg"), std::string::npos) << written;
    const std::string heard = Joined();
    // Then the cursor cell, as after any range.
    const std::string expected = SpokenAs("ｶｷｺﾐﾁｭｰ") + SpokenAs("ﾎｿﾞﾝ ｼｭｰﾘｮｰ");
    EXPECT_EQ(heard.rfind(expected, 0), 0u) << heard;
    std::string docPath;
    Ui([&] { docPath = Buf().m_Path; });
    EXPECT_NE(docPath, path);
}

// A path whose folder does not exist: the error box names the path, and the
// document is unchanged.
TEST_F(RangeWrite, BadPathShowsTheBox) {
    const std::string path = root_ + "/no/such/folder/part.txn";
    Ui([&] {
        Frame()->PostMessage(WM_NULL, 0, 0);
    });
    bool started = false;
    Ui([&] {
        view_->m_strRangePath = path;
        view_->m_nRangeFormat = kFormatTxn;
        started = view_->StartRange("test", 1, kRangeLines, 0, "範囲書き込み", "ﾊﾝｲ");
    });
    ASSERT_TRUE(started);
    MoveTo({1, 2, 0});
    // The box is modal: confirm the range from a posted key so the test can
    // read and answer it.
    Ui([&] { view_->PostMessage(WM_KEYDOWN, VK_RETURN, 1); });
    desk_->RunUntilIdle();
    auto box = desk_->MessageBoxShown();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, path + " は、無効なパス名です。");
    desk_->AnswerMessageBox(IDOK);
    EXPECT_FALSE(std::filesystem::exists(path));
    const auto kept = Cells(u8"⠁⠃");
    EXPECT_EQ(CursorLine().substr(0, 2), kept);
}

// A range write without a path or format does nothing.
TEST_F(RangeWrite, NothingWithoutPathOrFormat) {
    Ui([&] {
        view_->m_strRangePath.clear();
        view_->m_nRangeFormat = kFormatTxn;
        view_->DoRangeWrite();
        view_->m_strRangePath = root_ + "/x.txn";
        view_->m_nRangeFormat = -1;
        view_->DoRangeWrite();
    });
    EXPECT_TRUE(Said().empty());
    EXPECT_FALSE(std::filesystem::exists(root_ + "/x.txn"));
}

// The display line: a line that goes on to the next (no line end) shows its
// cells and then the continuation mark; a line with its end shows the end
// mark there instead. Nothing of the line is given up for the mark.
TEST_F(RangeWrite, DisplayLineMarksALineThatGoesOn) {
    AttachDisplay();
    std::string third[2];
    for (int withEnd = 0; withEnd < 2; ++withEnd) {
        Load({Row{Cells(u8"⠁⠃") + (withEnd ? "\r" : ""), 0, 0}, Para(u8"⠉")}, 32, 22, false);
        DisplayLines();
        Ui([&] { view_->ShowLineOnPin(); });
        const std::vector<std::string> blocks = DisplayLines();
        ASSERT_FALSE(blocks.empty()) << withEnd;
        const std::string& b = blocks.back();
        ASSERT_GT(b.size(), 8u) << withEnd;
        // ⠁ and ⠃ are dots 1 and 1-2: the patterns 1 and 3, both kept.
        EXPECT_EQ(b.substr(4, 2), std::string({1, 3})) << withEnd << " " << Hex(b);
        EXPECT_NE(b[6], 0) << withEnd << " " << Hex(b);
        EXPECT_EQ(b[7], 0) << withEnd << " " << Hex(b);
        third[withEnd] = b.substr(6, 1);
    }
    EXPECT_NE(third[0], third[1]);
}

// A line wider than 80 bytes with its indent reaches the display whole: the
// segment with its last cell is shown.
TEST_F(RangeWrite, WideLineReachesTheDisplay) {
    AttachDisplay();
    std::u8string glyphs;
    for (int i = 0; i < 44; ++i) glyphs += u8"⠁";
    glyphs += u8"⠿";
    Load({Row{Cells(glyphs.c_str()) + "\r", 0, 40}}, 32, 22, false);
    MoveTo({1, 1, 44});
    DisplayLines();
    Ui([&] { view_->ShowLineOnPin(); });
    const std::vector<std::string> blocks = DisplayLines();
    ASSERT_FALSE(blocks.empty());
    EXPECT_NE(blocks.back().find(std::string(1, 0x3F), 4), std::string::npos);
}

}  // namespace
}  // namespace view_test
