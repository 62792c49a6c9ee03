// The document buffer's foreign formats, read and written through the buffer
// with the staged converter and translator tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <signal.h>
#include <sys/resource.h>

#include "editor/doc/fmt_codec.h"
#include "editor/doc/tests/braille_glyphs.h"
#include "editor/doc/tests/doc_fixture.h"
#include "editor/doc/kana_conv.h"
#include "editor/doc/key_tables.h"
#include "editor/doc/text_converter.h"

namespace {

class BufferFormatTest : public DocTest {
protected:
    // Two pages with every kind of line: page-number lines, a heading, an
    // indented paragraph over two lines, kana text, a centred line and a
    // page break.
    void LoadEveryKind() {
        buf.m_Format.pageLine = 1;
        buf.m_Format.cellsPerLine = 32;
        std::vector<TenjiLine> lines = {
            buf.PageLineFor(1),
            MakeLine(Cells(u8"⠓⠑⠁⠙\r"), kHeadingBit),
            MakeLine(Cells(u8"⠁⠃⠉ ⠙⠑ ")),
            MakeLine(Cells(u8"⠋⠛\r")),
            MakeLine("\xB6\xC5 \xB6\xC5\r"),  // ｶﾅ ｶﾅ
            MakeLine(Cells(u8"⠉⠑⠝\r"), 2),
            MakeLine(Cells(u8"⠏⠃\f")),
            buf.PageLineFor(2),
            MakeLine(Cells(u8"⠇⠁⠎⠞\r")),
        };
        SetLineIndent(lines[2], 2);
        SetLineIndent(lines[3], 2);
        Load(lines, 32, 22, true);
    }
};

// Words of the document's text lines with the page each stands on (page-
// number and fold lines left out), kana text turned into cells first: what
// every braille format must carry through a save and a load.
std::vector<std::pair<int, std::string>> WordsByPage(CTenjiBuffer& doc) {
    std::vector<std::pair<int, std::string>> words;
    int page = 1, line = 0;
    for (LineNode* n = doc.m_Lines.LineStart()->next; n->IsData(); n = n->next) {
        const TenjiLine& l = RecordOf(n);
        ++line;
        if (!IsPageNumberLine(l.flags)) {
            std::string text(reinterpret_cast<const char*>(l.text), LineLength(l));
            std::string cells;
            if (!doc.Converter()->KanaToBraille(text, &cells)) cells = text;
            std::string word;
            for (char c : cells + 'A') {
                if (c == 'A' || c == ' ') {
                    if (!word.empty()) words.push_back({page, word});
                    word.clear();
                } else {
                    word += c;
                }
            }
        }
        if (IsPageEndLine(l.flags) || line >= doc.LinesPerPage()) {
            ++page;
            line = 0;
        }
    }
    return words;
}

const TenjiLine* FindLine(CTenjiBuffer& doc, const std::string& start) {
    for (LineNode* n = doc.m_Lines.LineStart()->next; n->IsData(); n = n->next) {
        const TenjiLine& l = RecordOf(n);
        std::string text = TextOf(l);
        std::size_t from = text.find_first_not_of(' ');
        if (from != std::string::npos && text.compare(from, start.size(), start) == 0) return &l;
    }
    return nullptr;
}

bool HasPageBreakLine(CTenjiBuffer& doc) {
    for (LineNode* n = doc.m_Lines.LineStart()->next; n->IsData(); n = n->next)
        if (IsPageEndLine(n->flags)) return true;
    return false;
}

TEST_F(BufferFormatTest, EveryFormatCarriesTheDocumentThroughSaveAndLoad) {
    enum : unsigned { kIndent = 1, kHeading = 2, kAlign = 4, kPageBreak = 8, kKanaKept = 16, kKanaOnly = 32 };
    struct Case {
        const char* ext;
        unsigned keeps;
    };
    const Case cases[] = {
        {"kq2", kPageBreak | kKanaKept}, {"kq1", 0}, {"bse", 0}, {"nab", 0}, {"nb", kPageBreak},
        {"bes", kIndent | kPageBreak}, {"bet", kPageBreak}, {"txn", kPageBreak}, {"blt", kPageBreak},
        {"blf", kAlign | kPageBreak}, {"bmt", kHeading | kPageBreak}, {"kan", kPageBreak | kKanaOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext);
        LoadEveryKind();
        auto words = WordsByPage(buf);
        std::string path = Path(std::string("doc.") + c.ext);
        ASSERT_EQ(buf.SaveFile(path, nullptr, -1), 1);
        EXPECT_EQ(buf.m_nFormatID, CTenjiBuffer::GetFormatID(path));
        EXPECT_EQ(buf.m_nModified, 0);

        CTenjiBuffer back;
        ASSERT_EQ(back.Attach(nullptr, nullptr), 1);
        ASSERT_EQ(back.OpenFile(path, 0, -1), 1);
        EXPECT_EQ(back.m_nFormatID, buf.m_nFormatID);
        EXPECT_EQ(back.CellsPerLine(), 32);
        EXPECT_EQ(back.LinesPerPage(), 22);
        EXPECT_TRUE(back.PageLinesOn());
        if (c.keeps & kKanaOnly) {
            // Kana text holds the kana and leaves the cells out.
            ASSERT_TRUE(FindLine(back, "\xB6\xC5 \xB6\xC5\r"));
        } else {
            EXPECT_EQ(WordsByPage(back), words);
        }
        const std::string indented = Cells(u8"⠁⠃⠉"), heading = Cells(u8"⠓⠑⠁⠙"), centred = Cells(u8"⠉⠑⠝");
        if (c.keeps & kIndent) {
            ASSERT_TRUE(FindLine(back, indented));
            EXPECT_EQ(LineIndent(*FindLine(back, indented)), 2);
        }
        if (c.keeps & kHeading) {
            ASSERT_TRUE(FindLine(back, heading));
            EXPECT_TRUE(FindLine(back, heading)->flags & kHeadingBit);
        }
        if (c.keeps & kAlign) {
            ASSERT_TRUE(FindLine(back, centred));
            EXPECT_EQ(FindLine(back, centred)->flags & kAlignMask, 2);
        }
        EXPECT_EQ(HasPageBreakLine(back), (c.keeps & kPageBreak) != 0);
        if (c.keeps & kKanaKept) {
            EXPECT_TRUE(FindLine(back, "\xB6\xC5 \xB6\xC5\r"));
        }
        // The cursor stands on a line of the document and the members say where.
        EXPECT_TRUE(back.m_Lines.GetCursor()->IsData());
        int page = 0, line = 0;
        ASSERT_TRUE(back.GetPageLineOf(back.m_Lines.GetCursor(), &page, &line));
        EXPECT_EQ(page, back.m_nPage);
        EXPECT_EQ(line, back.m_nLine);
        std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    }
}

}  // namespace

namespace {

// The file's bytes, or "(none)".
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "(none)";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(BufferFormatTest, TheNoteTakersRecordLimitRefusesTheSaveAndSaysWhy) {
    std::vector<TenjiLine> lines(8001, MakeLine(Cells(u8"⠁\r")));
    Load(lines);
    buf.m_Path = Path("own.kq");
    buf.m_nModified = 1;
    std::string path = Path("limit.bmt");
    std::ofstream(path) << "old contents";
    EXPECT_EQ(buf.SaveFile(path, nullptr, -1), 0);
    EXPECT_EQ(buf.WriteFailureText(), "段落が多すぎて書き込めません");
    EXPECT_EQ(Contents(path), "old contents");
    EXPECT_EQ(buf.m_Path, Path("own.kq"));
    EXPECT_EQ(buf.m_nFormatID, kFormatKq);
    EXPECT_EQ(buf.m_nModified, 1);
    // A save that goes through says nothing.
    lines.resize(10);
    Load(lines);
    EXPECT_EQ(buf.SaveFile(path, nullptr, -1), 1);
    EXPECT_EQ(buf.WriteFailureText(), "");
}

TEST_F(BufferFormatTest, AFailedWriteLeavesTheOldFileInEveryFormat) {
    // Files may grow to 16 bytes only: every writer fails on the way.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_IGN);
    for (const char* ext : {"kq", "kq2", "kq1", "bse", "nab", "nb", "bes", "bet", "txn", "kan", "blt", "blf", "bmt"}) {
        SCOPED_TRACE(ext);
        LoadEveryKind();
        buf.m_nModified = 1;
        std::string path = Path(std::string("old.") + ext);
        std::ofstream(path) << "old contents";
        struct rlimit small = saved;
        small.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &small);
        int saveResult = buf.SaveFile(path, nullptr, -1);
        setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_EQ(saveResult, 0);
        EXPECT_EQ(Contents(path), "old contents");
        EXPECT_EQ(buf.m_nModified, 1);
        EXPECT_EQ(buf.m_nFormatID, kFormatKq);
        std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    }
    // Nothing is left beside the old files.
    int files = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 13);
}

TEST_F(BufferFormatTest, TheKeptHeaderGoesBackOnlyIntoAWholeDocumentOfItsFormat) {
    // A BASE file whose first block says something of its own.
    std::string file(512, ' ');
    file.replace(0, 9, "MY HEADER");
    file.replace(504, 8, "00013222");
    file += "\r\n" + std::string("A\r\nB\r\n");
    std::string path = Path("in.bse");
    std::ofstream(path, std::ios::binary) << file;
    ASSERT_EQ(buf.OpenFile(path, 0, -1), 1);
    EXPECT_EQ(buf.m_KeptHeader.length, 512);

    ASSERT_EQ(buf.SaveFile(Path("same.bse"), nullptr, -1), 1);
    EXPECT_EQ(Contents(Path("same.bse")).substr(0, 9), "MY HEADER");
    ASSERT_EQ(buf.SaveFile(Path("other.nab"), nullptr, -1), 1);
    EXPECT_EQ(Contents(Path("other.nab")).substr(0, 9), "         ");
    std::filesystem::permissions(Path("other.nab"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

TEST_F(BufferFormatTest, ASuccessfulBesWriteUsesTheKeptHeaderOnce) {
    LoadEveryKind();
    ASSERT_EQ(buf.SaveFile(Path("a.bes"), nullptr, -1), 1);
    std::string header = Contents(Path("a.bes")).substr(0, 1025);
    header.replace(200, 6, "KEPT!!");
    std::string rest = Contents(Path("a.bes")).substr(1025);
    std::ofstream(Path("b.bes"), std::ios::binary) << header + rest;
    ASSERT_EQ(buf.OpenFile(Path("b.bes"), 0, -1), 1);
    ASSERT_EQ(buf.m_KeptHeader.length, 1025);
    ASSERT_EQ(buf.SaveFile(Path("c.bes"), nullptr, -1), 1);
    EXPECT_EQ(Contents(Path("c.bes")).substr(200, 6), "KEPT!!");
    EXPECT_EQ(buf.m_KeptHeader.length, 0);
    ASSERT_EQ(buf.SaveFile(Path("d.bes"), nullptr, -1), 1);
    EXPECT_NE(Contents(Path("d.bes")).substr(200, 6), "KEPT!!");
}

}  // namespace

namespace {

// ---- Display strings through the real converter --------------------------------

TEST_F(BufferFormatTest, DisplayStringsOfEveryTypeShowKanaAndLetters) {
    struct Case {
        std::string text;
        int type;
        const char* chars;
    };
    const std::string place = "\x81\x7F";
    const Case cases[] = {
        {Cells(u8"⠁⠃\r"), 0, "\x81\x7F\x81\x7F↓"},       // cells as stored
        {Cells(u8"⠁⠃\r"), 4, "あい↓"},                    // kana of the cells
        {Cells(u8"⠁⠃\r"), 5, "ａｂ↓"},                    // small English letters
        {Cells(u8"⠼⠁⠃\r"), 4, "\x81\x7F１２↓"},           // the number sign stays a cell
        {"\xB1\xB2\r", 1, "\x81\x7F\x81\x7F↓"},           // kana text shown as its braille
        {"\xB1\xB2\r", 4, "あい↓"},                       // not all cells: as stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Load({MakeLine(c.text)});
        std::string chars, cells;
        buf.GetDispString(&chars, &cells, false, c.type);
        EXPECT_EQ(chars, c.chars);
        // The stored line is never changed by showing it.
        EXPECT_EQ(TextOf(RecordOf(buf.m_Lines.GetCursor())), c.text);
    }
}

TEST(TextConverter, ACellToKanaRunPutsTheModeWordBack) {
    plat::SetProgramFolder(TAV_STAGE_DIR);
    CBrStr brStr;
    CBrailleKeyTranslator translator;
    ASSERT_TRUE(brStr.Init());
    ASSERT_TRUE(translator.Init());
    plat::SetProgramFolder("");
    CTextConverter converter(&brStr, &translator);
    // Typing in kana, inside digits, with Latin held and the romaji option on.
    const DWORD mode = tenji_mode::kKindKana | (1u << tenji_mode::kStateShift) | (1u << 24) | tenji_mode::kRomaji;
    translator.m_Mode = mode;
    translator.SetConversionFlags(kana_flag::kQuote | kana_flag::kDigitWritten);
    for (bool english : {false, true}) {
        converter.BeginCellToKana(english);
        EXPECT_EQ(converter.CellToKana(0x81), english ? "a" : "\xB1");
        converter.EndCellToKana();
        EXPECT_EQ(translator.m_Mode, mode);
        EXPECT_TRUE(translator.ConversionFlags() & kana_flag::kQuote);
    }
    std::string cells;
    const std::string withSign = Cells(u8"⠼⠁⠃"), plain = Cells(u8"⠁⠃");
    ASSERT_TRUE(converter.KanaToBrailleWithRules("12", &cells));
    EXPECT_EQ(cells, withSign);
    ASSERT_TRUE(converter.KanaToBraille("12", &cells));
    EXPECT_EQ(cells, plain);
    EXPECT_EQ(converter.NabccTable().size(), 63u);
}

TEST(TextConverter, ABufferWithoutTablesCannotBeAttached) {
    plat::SetProgramFolder("/nonexistent-folder");
    CTenjiBuffer doc;
    EXPECT_EQ(doc.Attach(nullptr, nullptr), 0);
    EXPECT_FALSE(doc.m_Lines.IsValid());
    plat::SetProgramFolder("");
}

// ---- Typed characters on the buffer ----------------------------------------------

TEST_F(BufferFormatTest, TypedCharacterRulesWorkOnTheWorkingLine) {
    BYTE bytes[4], marks[4];
    buf.m_nInputFamily = 2;
    buf.m_nInputChars = 2;
    // A double quote after a blank opens a foreign quotation; the buffer
    // remembers it, and the next quote after a letter closes it.
    buf.m_Line = MakeLine(" ");
    buf.m_nCell = 1;
    ASSERT_EQ(buf.ConvertInputChar('"', bytes, marks), 1);
    EXPECT_EQ(bytes[0], 0xE6);
    EXPECT_EQ(marks[0], 0x80);
    EXPECT_EQ(buf.m_nQuoteOpen, 1);
    buf.m_Line = MakeLine(" \xE6x");
    buf.m_nCell = 3;
    ASSERT_EQ(buf.ConvertInputChar('"', bytes, marks), 1);
    EXPECT_EQ(bytes[0], 0xF4);
    EXPECT_EQ(buf.m_nQuoteOpen, 0);
    // A second capital doubles the capital sign before the first one, in the
    // working line, and the cursor moves with the text.
    buf.m_Line = MakeLine("\xF0\xE0" "A");
    buf.m_nCell = 3;
    ASSERT_EQ(buf.ConvertInputChar('B', bytes, marks), 1);
    EXPECT_EQ(TextOf(buf.m_Line), "\xF0\xE0\xE0" "A");
    EXPECT_EQ(buf.m_nCell, 4);
    EXPECT_TRUE(buf.InCapitalRun());
    // The buffer's input settings decide: braille typed on the Perkins-style
    // keys goes in unchanged.
    buf.m_nInputFamily = 0;
    buf.m_nInputChars = 0;
    buf.m_Line = MakeLine("");
    buf.m_nCell = 0;
    ASSERT_EQ(buf.ConvertInputChar('1', bytes, marks), 1);
    EXPECT_EQ(bytes[0], '1');
    EXPECT_EQ(buf.CharClass('1', false), 1);
}

// ---- Kana text through the buffer ------------------------------------------------

TEST_F(BufferFormatTest, KanaTextIsTypedThroughTheRulesWithTheSettingsPutBack) {
    buf.m_nInputFamily = 0;
    buf.m_nInputChars = 0;
    buf.m_nInsertMode = 0;
    buf.m_nDefPageLine = 0;
    std::string path = Path("in.kan");
    std::ofstream(path, std::ios::binary) << "AB 1\xB1\r\n";
    ASSERT_EQ(buf.OpenFile(path, 0, -1), 1);
    // The capital signs, the number sign and the hyphen before a kana of the
    // a-row are in the text; the second capital doubled the first sign.
    EXPECT_EQ(Texts()[0], "\xF0\xE0\xE0" "AB \xFC" "1-\xB1\r");
    EXPECT_EQ(buf.m_nInputFamily, 0);
    EXPECT_EQ(buf.m_nInputChars, 0);
    EXPECT_EQ(buf.m_nInsertMode, 0);
    EXPECT_EQ(buf.m_nModified, 0);
}

TEST_F(BufferFormatTest, KanaTextGetsFoldLinesAtTheFoldRows) {
    buf.m_nDefPageLine = 1;
    buf.m_FoldRows[0] = 4;
    std::string path = Path("fold.kan");
    std::ofstream(path, std::ios::binary) << "\xB1\n\xB2\n\xB3\n\xB4\n";
    ASSERT_EQ(buf.OpenFile(path, 0, -1), 1);
    std::vector<TenjiLine> lines = Lines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_TRUE(IsPageNumberLine(lines[0].flags));
    EXPECT_FALSE(IsFoldLine(lines[2].flags));
    EXPECT_TRUE(IsFoldLine(lines[3].flags));  // line 4 of the page
    EXPECT_EQ(TextOf(lines[3]).substr(0, 2), "\x92\x92");
    EXPECT_EQ(TextOf(lines[4]), "\xB3\r");
}

TEST_F(BufferFormatTest, InsertedKanaTextRunsOnIntoTheFollowingLine) {
    struct Case {
        const char* file;
        const char* last;  // the inserted line
    };
    const Case cases[] = {
        {"\xB6\xC5", "\xB6\xC5"},          // no line end in the file: joins what follows
        {"\xB6\xC5\n", "\xB6\xC5\r"},      // the file's own line end stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Load({MakeLine(Cells(u8"⠁⠃\r")), MakeLine(Cells(u8"⠉⠙\r"))});
        std::string path = Path("ins.kan");
        std::ofstream(path, std::ios::binary) << c.file;
        ASSERT_EQ(buf.OpenFile(path, 1, -1), 1);
        std::vector<std::string> expected = {Cells(u8"⠁⠃\r"), c.last, Cells(u8"⠉⠙\r")};
        EXPECT_EQ(Texts(), expected);
    }
}

}  // namespace
