// The layout operations on a loaded document: the conditions' page numbers,
// width, page length and fold lines; numbering from a first page number; the
// page range; the Braille Lite size.
#include "converter/layout_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "converter/conditions.h"
#include "editor/doc/buffer_lines.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/doc/tests/braille_glyphs.h"
#include "platform/core/files.h"

namespace lom_test {
namespace {

using namespace lom;

// ⠁ あ, ⠃ い.
const std::string kLayoutA = Cells(u8"⠁");
const std::string kB = Cells(u8"⠃");

class LayoutOps : public ::testing::Test {
  protected:
    // A document of the given text lines laid out in pages; page-number lines
    // are made by the layout when `pageNumbers` is set.
    void Build(const std::vector<std::string>& lines, int cells, int linesPerPage,
               int pageNumbers) {
        doc_ = std::make_unique<CTenjiBuffer>();
        ASSERT_TRUE(doc_->Attach(nullptr, converter_.get()));
        TenjiSettings s;
        s.maxCol = cells;
        s.maxLine = linesPerPage;
        s.pageLine = pageNumbers;
        s.inputChars = 0;
        doc_->ApplySettings(s, true);
        ASSERT_TRUE(doc_->NewText(""));
        CLineList& list = doc_->m_Lines;
        list.Top();
        LineNode* placeholder = list.GetCursor();
        if (doc_->PageLinesOn()) placeholder = placeholder->next;
        list.SetCursor(placeholder->prev);
        for (const std::string& text : lines) {
            TenjiLine line{};
            std::memcpy(line.text, text.data(), std::min(text.size(), kLineTextSize));
            SyncPageEnd(line);
            ASSERT_TRUE(list.InsertAfter(&line));
        }
        list.SetCursor(placeholder);
        list.Delete();
        RepageDocument(doc_.get());
    }
    void TearDown() override {
        if (doc_) doc_->m_nModified = 0;
    }

    struct Line {
        BYTE flags;
        std::string text;
    };
    std::vector<Line> Lines() const {
        std::vector<Line> out;
        for (LineNode* n = doc_->m_Lines.LineStart()->next; n->IsData(); n = n->next) {
            const TenjiLine& l = RecordOf(n);
            out.push_back({l.flags, std::string(reinterpret_cast<const char*>(l.text),
                                                strnlen(reinterpret_cast<const char*>(l.text),
                                                        kLineTextSize))});
        }
        return out;
    }
    // The number written at the end of each page-number line.
    std::vector<int> PageNumbers() {
        std::vector<int> out;
        for (int ok = doc_->m_Lines.Top(); ok; ok = doc_->m_Lines.Next())
            if (IsPageNumberLine(doc_->m_Lines.GetCursor()->flags))
                out.push_back(doc_->GetPageNumber() & 0x7FFF);
        return out;
    }

    std::unique_ptr<TenjiTextConverter> converter_{CTenjiBuffer::MakePlainConverter()};
    std::unique_ptr<CTenjiBuffer> doc_;
};

TEST_F(LayoutOps, PageNumbersAskedForMakeEachPagesFirstLineOne) {
    Build({kLayoutA + "\r", kB + "\r", kLayoutA + "\r", kB + "\r"}, 32, 2, 0);
    ConversionConditions r;
    r.Cells() = 32;
    r.Lines() = 2;
    r.PageNumbers() = 1;
    ApplyConditionsToDocument(doc_.get(), &r);
    const std::vector<Line> lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    // The text that was there stays in those lines.
    EXPECT_EQ(lines[0].flags & 0xE0, 0x40);
    EXPECT_EQ(lines[0].text, kLayoutA + "\r");
    EXPECT_EQ(lines[1].flags & 0xE0, 0);
    EXPECT_EQ(lines[2].flags & 0xE0, 0x40);
    EXPECT_EQ(lines[2].text, kLayoutA + "\r");
    EXPECT_TRUE(doc_->PageLinesOn());
}

TEST_F(LayoutOps, PageLengthAloneRepagesAndWidthRewraps) {
    // ⠁ twelve times as words of three cells: ⠁⠁⠁⠀ ...
    std::string words;
    for (int i = 0; i < 4; ++i) words += kLayoutA + kLayoutA + kLayoutA + " ";
    words.back() = '\r';
    Build({words, kB + "\r"}, 32, 22, 0);
    ConversionConditions r;
    r.Cells() = 32;
    r.Lines() = 10;
    ApplyConditionsToDocument(doc_.get(), &r);
    EXPECT_EQ(doc_->LinesPerPage(), 10);
    std::vector<Line> lines = Lines();
    ASSERT_EQ(lines.size(), 2u) << "no line is rewrapped";
    EXPECT_EQ(lines[0].text, words);

    r.Cells() = 8;
    ApplyConditionsToDocument(doc_.get(), &r);
    EXPECT_EQ(doc_->CellsPerLine(), 8);
    lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, kLayoutA + kLayoutA + kLayoutA + " " + kLayoutA + kLayoutA + kLayoutA + " ");
    EXPECT_EQ(lines[1].text, kLayoutA + kLayoutA + kLayoutA + " " + kLayoutA + kLayoutA + kLayoutA + "\r");
}

TEST_F(LayoutOps, FoldRowsOfEveryFaceGoOnEveryPage) {
    std::vector<std::string> text(32, kLayoutA + "\r");
    Build(text, 32, 18, 0);
    ConversionConditions r;
    r.Cells() = 32;
    r.Lines() = 18;
    r.foldFace = 1;
    r.foldRows[0] = 5;
    r.foldRows[1] = 9;
    ApplyConditionsToDocument(doc_.get(), &r);
    const std::vector<Line> lines = Lines();
    std::vector<int> folds;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if ((lines[i].flags & 0xE8) == 0x48) folds.push_back(static_cast<int>(i % 18) + 1);
    EXPECT_EQ(folds, (std::vector<int>{5, 9, 5, 9}));
    EXPECT_EQ(doc_->m_Format.foldRows[1], 9);

    // No fold face takes them out again.
    r.foldFace = 0;
    std::memset(r.foldRows, 0, sizeof r.foldRows);
    ApplyConditionsToDocument(doc_.get(), &r);
    for (const Line& l : Lines()) EXPECT_NE(l.flags & 0xE8, 0x48);
}

TEST_F(LayoutOps, RenumberingStartsAtTheFirstPageNumber) {
    Build({kLayoutA + "\f", kB + "\f", kLayoutA + "\r"}, 32, 22, 1);
    ConversionConditions r;
    r.PageNumbers() = 1;
    r.FirstPageNumber() = 1;
    RenumberPages(doc_.get(), &r, true);
    EXPECT_EQ(PageNumbers(), (std::vector<int>{1, 2, 3})) << "1 leaves the numbers as they are";
    r.FirstPageNumber() = 2;
    RenumberPages(doc_.get(), &r, true);
    EXPECT_EQ(PageNumbers(), (std::vector<int>{2, 3, 4}));
    r.FirstPageNumber() = 10001;
    RenumberPages(doc_.get(), &r, true);
    EXPECT_EQ(PageNumbers(), (std::vector<int>{2, 3, 4})) << "beyond 10000 nothing changes";
}

TEST_F(LayoutOps, BraillePagesAreFoundByTheirNumbers) {
    Build({kLayoutA + "\f", kB + "\f", kLayoutA + kB + "\r"}, 32, 22, 1);
    ConversionConditions numbered;
    numbered.PageNumbers() = 1;
    numbered.FirstPageNumber() = 11;
    RenumberPages(doc_.get(), &numbered, true);  // pages 11, 12, 13
    ConversionConditions r;
    r.PageKind() = 1;
    r.firstPage = 12;
    r.lastPage = 12;
    TenjiRange range;
    std::string error;
    ASSERT_EQ(SelectPageRange(&range, doc_.get(), &r, "src", error), 1) << error;
    std::vector<Line> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, kB + "\f");
    EXPECT_EQ(range.startBefore, doc_->m_Lines.LineStart());

    r.firstPage = 40;
    EXPECT_EQ(SelectPageRange(&range, doc_.get(), &r, "src", error), 0);
    EXPECT_EQ(error, "srcの先頭頁が見つかりません。");

    Build({kLayoutA + "\r"}, 32, 22, 0);
    r.firstPage = 1;
    EXPECT_EQ(SelectPageRange(&range, doc_.get(), &r, "src", error), 0);
    EXPECT_EQ(error, "srcはページ付けされていない文書です");
}

TEST_F(LayoutOps, BrailleLiteSizeInBlocks) {
    struct Case {
        int cells;
        int blocks;
    };
    // Text and indents in 4096-byte blocks; beyond 614400 bytes none fits.
    const Case cases[] = {{0, 0}, {4096, 1}, {4097, 2}, {614400, 150}, {614401, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells);
        std::vector<std::string> lines;
        for (int left = c.cells; left > 0; left -= 40)
            lines.push_back(std::string(std::min(left, 40), '\x81'));
        if (lines.empty()) lines.push_back("");
        Build(lines, 40, 64, 0);
        EXPECT_EQ(BrailleLiteBlockCount(doc_.get()), c.blocks);
    }
}

// The two output formats the converter adds to the document core: BRL is
// written in the characters of NABCC text (TXN; alike here, where every
// braille line ends its paragraph), BRF as NABCC pages (BSE); no id above
// them is written at all.
TEST_F(LayoutOps, BrlAndBrfAreWrittenAsTheirTwins) {
    Build({kLayoutA + "\r", kB + "\f", kLayoutA + kB + "\r"}, 32, 22, 1);
    const std::filesystem::path dir = std::filesystem::path(plat::TempFolder()) / "twins";
    std::filesystem::create_directories(dir);
    auto bytes = [&](const char* name, int id) {
        const std::string path = (dir / name).string();
        EXPECT_EQ(doc_->SaveFile(path, nullptr, id), 1) << name;
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    EXPECT_EQ(bytes("a.brl", 14), bytes("a.txn", 8));
    EXPECT_EQ(bytes("a.brf", 15), bytes("a.bse", 3));
    EXPECT_EQ(doc_->SaveFile((dir / "a.x16").string(), nullptr, 16), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "a.x16"));
}

}  // namespace
}  // namespace lom_test
