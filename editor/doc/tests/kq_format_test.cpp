/*
 * Saves and opens native kq documents through CTenjiBuffer and checks both the bytes on disk and
 * the document that comes back. A file is a 256-byte header followed by records, each a 16-bit
 * word count and its body. Some tests load lines into buf, save them and read them into a second
 * buffer, which has to be attached first; others build damaged or unusual files by hand with
 * Header and Record. The later ones cover what must stay untouched: the old file after a failed
 * save, the document's own path, and the file's modification time.
 */
#include <fcntl.h>
#include <sys/resource.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "editor/doc/tests/doc_fixture.h"
#include "platform/core/bytes.h"

namespace {

// A file that cannot be read gives the same "" as an empty one, so callers assert that the save
// worked before they index into the result.
std::string ReadAll(const std::string& path) { return plat::ReadFile(path).value_or(""); }

void WriteBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the caller opens it. Earlier contents are replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A native header with the given geometry and tag.
std::string Header(int cells = 32, int lines = 22, int pageLine = 0, BYTE tag = kNativeFormatTag,
                   int cursorPage = 1, int cursorLine = 1) {
    // The defaults make a header that opens; a test changes one argument to get one bad field. The
    // casts keep the low byte, so values above 255 would wrap.
    PageFormatBlock f;
    f.cellsPerLine = static_cast<BYTE>(cells);
    f.linesPerPage = static_cast<BYTE>(lines);
    f.pageLine = static_cast<BYTE>(pageLine);
    f.formatTag = tag;
    f.cursorPage = static_cast<WORD>(cursorPage);
    f.cursorLine = static_cast<BYTE>(cursorLine);
    std::string h(256, '\0');
    f.Write(reinterpret_cast<BYTE*>(h.data()));
    return h;
}

// Builds a record whose count may be wrong on purpose. The bytes start with a two-byte prefix and
// are cut or zero-padded to 2 * words: prefix, 3 cells and "\r" make 6 bytes, or 3 words. A count
// above 46 gets a 48-byte body, and a negative one gets none, with -1 stored as 65535.
std::string Record(int words, const std::string& bytes) {
    std::string r(2, '\0');
    plat::PutU16(reinterpret_cast<BYTE*>(r.data()), static_cast<WORD>(words));
    std::string body = bytes;
    body.resize(words > 46 ? 48 : 2 * std::max(words, 0), '\0');
    return r + body;
}

class KqFormatTest : public DocTest {};

// With H bytes of text through the end mark, the count is (H + 3) / 2 rounded down, which covers
// the two prefix bytes and any pad byte. H = 10 gives 6, H = 11 gives 7 and H = 46 gives 24, the
// whole record. Empty text is the exception, with 24 instead of 1.
TEST_F(KqFormatTest, RecordSizeFollowsTextThroughEndMark) {
    struct Case {
        std::string text;
        int words;
    } cases[] = {
        {"", 24},                          // an empty line is written whole
        {Cells(10) + "\r", 7},             // H = 11: prefix, 11 bytes, one pad byte
        {Cells(10), 6},                    // H = 10
        {Cells(45) + "\r", 24},            // a full line with its end mark
        {Cells(1) + "\x0C", 2},            // a page break counts like a line end
    };
    for (const Case& c : cases) {
        Load({MakeLine(Cells(3)), MakeLine(c.text)});
        ASSERT_EQ(buf.WriteKqFile(Path("a.kq"), 2, nullptr), kFmtOk);
        std::string file = ReadAll(Path("a.kq"));
        std::size_t second = 256 + 2 + 2 * 3;  // after the first record (3 cells: H = 3, 3 words)
        // Makes sure the two count bytes read next lie inside the file.
        ASSERT_GT(file.size(), second + 2) << c.text.size();
        EXPECT_EQ(plat::GetU16(reinterpret_cast<const BYTE*>(file.data()) + second), c.words)
            << "text of " << c.text.size() << " bytes";
    }
}

TEST_F(KqFormatTest, OneEmptyLineIsHeaderAndOneWholeRecord) {
    Load({MakeLine("")});
    ASSERT_EQ(buf.SaveFile(Path("one.kq"), nullptr, -1), 1);
    std::string file = ReadAll(Path("one.kq"));
    ASSERT_EQ(file.size(), 256u + 2 + 48);
    const BYTE* b = reinterpret_cast<const BYTE*>(file.data());
    EXPECT_EQ(plat::GetU16(b + 256), 24);
    EXPECT_EQ(b[9], kNativeFormatTag);
    EXPECT_EQ(plat::GetU16(b + 0), 1);  // page count
    // Bytes 74 to 255, the rest of the header, stay zero.
    EXPECT_EQ(std::string(file.data() + 74, 182), std::string(182, '\0'));
}

TEST_F(KqFormatTest, LastLineWithEndMarkGetsEndRecordAndReadsBackWithEmptyLine) {
    Load({MakeLine(Cells(4) + "\r"), MakeLine(Cells(2) + "\r")});
    ASSERT_EQ(buf.SaveFile(Path("e.kq"), nullptr, -1), 1);
    std::string file = ReadAll(Path("e.kq"));
    const BYTE* b = reinterpret_cast<const BYTE*>(file.data());
    // The end record takes the last 50 bytes: a count of 256, which is a marker and not a length,
    // and 48 zero bytes. Reading it back adds the empty third line expected below.
    std::size_t end = file.size() - 50;
    EXPECT_EQ(plat::GetU16(b + end), 256);
    EXPECT_EQ(std::string(file.data() + end + 2, 48), std::string(48, '\0'));
    EXPECT_EQ(plat::GetU16(b + 40), 2);  // line counter: one move, plus the end record

    CTenjiBuffer back;
    ASSERT_EQ(back.Attach(nullptr, nullptr), 1);
    ASSERT_EQ(back.OpenFile(Path("e.kq"), 0, -1), 1);
    std::vector<std::string> texts;
    // LineStart is a node without a line, so the walk begins at the one after it and stops at the
    // first node that holds no data.
    for (LineNode* n = back.m_Lines.LineStart()->next; n->IsData(); n = n->next)
        texts.push_back(TextOf(RecordOf(n)));
    EXPECT_EQ(texts, (std::vector<std::string>{Cells(4) + "\r", Cells(2) + "\r", ""}));
}

TEST_F(KqFormatTest, RoundTripKeepsEveryKindOfLine) {
    // The last line has no end mark on purpose: with one, an end record would follow and nine
    // lines would be read back instead of eight.
    std::vector<TenjiLine> lines = {
        MakeLine(std::string(27, ' ') + "\xFC\x81\r", kKindPageNumber),  // page-number line
        MakeLine(Cells(5, 0xE0) + " \x16\x1F" "Ab1\xB1", 0x02, 0x01 | (3 << 2)),  // kana, mark, indent 3, centred
        MakeLine(Cells(45) + "\r", kHeadingBit),                   // full line, heading
        MakeLine(std::string(32, '\x92') + "\r", kKindPageNumber | kFoldMarker),  // fold line
        MakeLine(Cells(7) + "\x0C", 0, kLineMarkBit),              // page break, kept line mark
        MakeLine(std::string(46, '\x81')),                         // 46 cells, no room for an end mark
        MakeLine("\r"),
        MakeLine(Cells(3)),
    };
    Load(lines, 32, 22, true);
    buf.m_Format.SetTabStop(9, true);
    // Six bytes go in without a terminator, which is why the check below builds its string with an
    // explicit length.
    std::memcpy(buf.m_Format.remarks, "remark", 6);
    ASSERT_EQ(buf.SaveFile(Path("all.kq"), nullptr, -1), 1);

    CTenjiBuffer back;
    ASSERT_EQ(back.Attach(nullptr, nullptr), 1);
    ASSERT_EQ(back.OpenFile(Path("all.kq"), 0, -1), 1);
    std::vector<TenjiLine> read;
    for (LineNode* n = back.m_Lines.LineStart()->next; n->IsData(); n = n->next) read.push_back(RecordOf(n));
    ASSERT_EQ(read.size(), lines.size());
    // Whole records are compared, so kinds, marks, indents and the bytes after the text have to
    // survive too.
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(std::memcmp(&read[i], &lines[i], kLineSize), 0) << "line " << i;
    EXPECT_TRUE(back.m_Format.IsTabStop(9));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back.m_Format.remarks), 6), "remark");
    EXPECT_EQ(back.m_Format.pageLine, 1);
    EXPECT_EQ(back.m_nFormatID, kFormatKq);
    EXPECT_EQ(back.m_nUntitled, 0);
}

TEST_F(KqFormatTest, TrailingPageNumberLineAndEmptyLineAreNotWritten) {
    // Only the first two lines reach the file. The empty line read back at the end comes from the
    // end record, not from the one loaded here.
    Load({MakeLine("\r", kKindPageNumber), MakeLine(Cells(3) + "\r"),
          MakeLine("\r", kKindPageNumber), MakeLine("")}, 32, 22, true);
    ASSERT_EQ(buf.SaveFile(Path("t.kq"), nullptr, -1), 1);
    CTenjiBuffer back;
    ASSERT_EQ(back.Attach(nullptr, nullptr), 1);
    ASSERT_EQ(back.OpenFile(Path("t.kq"), 0, -1), 1);
    std::vector<std::string> texts;
    for (LineNode* n = back.m_Lines.LineStart()->next; n->IsData(); n = n->next) texts.push_back(TextOf(RecordOf(n)));
    // The last written line ends with a line end, so an end record follows.
    EXPECT_EQ(texts, (std::vector<std::string>{"\r", Cells(3) + "\r", ""}));
}

// Six lines at 3 a page would make two pages by count alone; the page break in the fourth line
// makes it three. The number is checked in the file and in the buffer's own format block.
TEST_F(KqFormatTest, PageCountFollowsThePageRule) {
    // 3 lines a page; the second page ends early with a page break.
    Load({MakeLine(Cells(1)), MakeLine(Cells(1)), MakeLine(Cells(1)),   // page 1
          MakeLine(Cells(1) + "\x0C"),                                   // page 2
          MakeLine(Cells(1)), MakeLine(Cells(1))},                       // page 3
         32, 3);
    ASSERT_EQ(buf.SaveFile(Path("p.kq"), nullptr, -1), 1);
    std::string file = ReadAll(Path("p.kq"));
    EXPECT_EQ(plat::GetU16(reinterpret_cast<const BYTE*>(file.data())), 3);
    EXPECT_EQ(buf.m_Format.pageCount, 3);
}

TEST_F(KqFormatTest, RecoveryTagAndNativeTagRefuseEachOther) {
    Load({MakeLine(Cells(2) + "\r")});
    // The multiple of 256 in this argument selects the format: 0 is the native one and
    // kFormatRecovery the recovery one, and each writes its own tag into byte 9 of the header.
    ASSERT_EQ(buf.WriteKqFile(Path("r.kq"), 256 * kFormatRecovery + 2, nullptr), kFmtOk);
    ASSERT_EQ(buf.WriteKqFile(Path("n.kq"), 2, nullptr), kFmtOk);
    EXPECT_EQ(static_cast<BYTE>(ReadAll(Path("r.kq"))[9]), kRecoveryFormatTag);

    CTenjiBuffer other;
    ASSERT_EQ(other.Attach(nullptr, nullptr), 1);
    EXPECT_EQ(other.ReadKqFile(Path("r.kq"), 0), kFmtBadHeader);
    EXPECT_EQ(other.ReadKqFile(Path("n.kq"), 256 * kFormatRecovery), kFmtBadHeader);
    EXPECT_EQ(other.ReadKqFile(Path("r.kq"), 256 * kFormatRecovery), kFmtOk);
    EXPECT_EQ(other.ReadKqFile(Path("missing.kq"), 0), kFmtCannotOpen);
    // An unknown format number, here 3, gives the same code as a file that cannot be opened.
    EXPECT_EQ(buf.WriteKqFile(Path("x.kq"), 256 * 3 + 2, nullptr), kFmtCannotOpen);
}

TEST_F(KqFormatTest, CorruptFilesGiveBadHeaderAndAnEmptyDocument) {
    // The length argument matters: without it the string constructor would stop at the first zero
    // byte and the prefix would be lost.
    std::string line = Record(3, std::string("\0\0", 2) + Cells(3) + "\r");
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"short header", Header().substr(0, 200)},
        {"foreign tag", Header(32, 22, 0, 0x14) + line},
        {"zero cells per line", Header(0) + line},
        {"46 cells per line", Header(46) + line},
        {"zero lines per page", Header(32, 0) + line},
        {"65 lines per page", Header(32, 65) + line},
        {"count of 25 words", Header() + Record(25, Cells(50))},
        {"count of 46 words", Header() + line + Record(46, Cells(92))},
        {"negative count", Header() + Record(-1, "")},
    };
    for (const Case& c : cases) {
        WriteBytes(Path("bad.kq"), c.bytes);
        // A new reader for each case, so the missing lines and the format ID of -1 cannot be left
        // over from another file. ReadKqFile gives the exact reason, while OpenFile reports just
        // 0.
        CTenjiBuffer reader;
        ASSERT_EQ(reader.Attach(nullptr, nullptr), 1);
        EXPECT_EQ(reader.ReadKqFile(Path("bad.kq"), 0), kFmtBadHeader) << c.what;
        EXPECT_EQ(reader.OpenFile(Path("bad.kq"), 0, -1), 0) << c.what;
        EXPECT_FALSE(reader.HasLines()) << c.what;
        EXPECT_EQ(reader.m_nFormatID, -1) << c.what;
    }
}

TEST_F(KqFormatTest, TruncatedAndHeaderOnlyFilesStillOpen) {
    std::string lines = Record(3, std::string("\0\0", 2) + Cells(3) + "\r") +
                        Record(3, std::string("\0\0", 2) + Cells(2) + "\r");
    // The cut leaves 3 of the second record's 6 body bytes, so that line is dropped and the first
    // is kept. Without an end record no empty line is added, even though the text ends with "\r".
    WriteBytes(Path("cut.kq"), Header() + lines.substr(0, lines.size() - 3));
    ASSERT_EQ(buf.OpenFile(Path("cut.kq"), 0, -1), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{Cells(3) + "\r"}));

    // A header without records opens as one empty line, under a page-number
    // line when the header turns those on.
    WriteBytes(Path("head.kq"), Header(32, 22, 1));
    ASSERT_EQ(buf.OpenFile(Path("head.kq"), 0, -1), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"\r", ""}));
    EXPECT_EQ(CursorIndex(), 1);
    EXPECT_EQ(buf.m_nLine, 2);
}

TEST_F(KqFormatTest, StoredCursorBeyondTheDocumentFallsBackToPageOne) {
    std::string body;
    // Prefix and two cells make 4 bytes, hence 2 words; nine such lines at 3 a page fill three
    // pages.
    for (int i = 0; i < 9; ++i) body += Record(2, std::string("\0\0", 2) + Cells(2));
    // 3 lines a page: a 3-page document with the cursor stored on page 9, line 2.
    WriteBytes(Path("c.kq"), Header(32, 3, 0, kNativeFormatTag, 9, 2) + body);
    ASSERT_EQ(buf.OpenFile(Path("c.kq"), 0, -1), 1);
    EXPECT_EQ(buf.m_nPage, 1);
    EXPECT_EQ(buf.m_nLine, 2);
    EXPECT_EQ(CursorIndex(), 1);

    // A stored line that page 1 does not have either: the members say where
    // the cursor really is.
    WriteBytes(Path("d.kq"), Header(32, 3, 0, kNativeFormatTag, 9, 60) + body);
    ASSERT_EQ(buf.OpenFile(Path("d.kq"), 0, -1), 1);
    int page = 0, line = 0;
    ASSERT_TRUE(buf.GetPageLineOf(buf.m_Lines.GetCursor(), &page, &line));
    EXPECT_EQ(buf.m_nPage, page);
    EXPECT_EQ(buf.m_nLine, line);
}

TEST_F(KqFormatTest, StoredCursorIsRestoredOnOpen) {
    Load({MakeLine(Cells(2)), MakeLine(Cells(2)), MakeLine(Cells(2)), MakeLine(Cells(6))}, 32, 2);
    GoTo(3);
    buf.m_nPage = 2;
    buf.m_nLine = 2;
    buf.m_nCell = 4;
    ASSERT_EQ(buf.SaveFile(Path("s.kq"), nullptr, -1), 1);
    CTenjiBuffer back;
    ASSERT_EQ(back.Attach(nullptr, nullptr), 1);
    back.m_nViewRows = 5;
    ASSERT_EQ(back.OpenFile(Path("s.kq"), 0, -1), 1);
    EXPECT_EQ(back.m_nPage, 2);
    EXPECT_EQ(back.m_nLine, 2);
    EXPECT_EQ(back.m_nCell, 4);
    EXPECT_EQ(back.m_nCursorRow, 1);  // the view shows page 2 from its first line
    EXPECT_EQ(TextOf(back.m_Line), Cells(6));
}

TEST_F(KqFormatTest, FailedSaveKeepsTheOldFileAndTheDocumentState) {
    Load({MakeLine(Cells(2) + "\r")});
    ASSERT_EQ(buf.SaveFile(Path("keep.kq"), nullptr, -1), 1);
    std::string before = ReadAll(Path("keep.kq"));
    // A line of 31 bytes makes a 36-byte record, so 40 of them with header and end record come to
    // 1746 bytes, well past the 1024 allowed below.
    std::vector<TenjiLine> many(40, MakeLine(Cells(30) + "\r"));
    Load(many);
    buf.m_Path = Path("keep.kq");
    buf.m_nModified = 1;
    // Files may not grow past 1 KB for a moment: the new contents cannot be written.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Lowering the soft limit alone lets the test raise it again afterwards; a lowered hard limit
    // could not be raised without privileges.
    small.rlim_cur = 1024;
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the code under test can report.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int written = buf.WriteKqFile(Path("keep.kq"), 256 * kFormatRecovery + 2, nullptr);
    int saved2 = buf.SaveFile(Path("keep.kq"), nullptr, kFormatRecovery);
    // The limit covers the whole process, test output included, so it is lifted before the checks
    // get a chance to print.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(written, kFmtWriteError);
    EXPECT_EQ(saved2, 0);
    EXPECT_EQ(ReadAll(Path("keep.kq")), before);
    EXPECT_EQ(buf.m_nModified, 1);
    // The failed save asked for the recovery format, yet the document has to remain a native one.
    EXPECT_EQ(buf.m_nFormatID, kFormatKq);
    EXPECT_EQ(buf.m_Format.formatTag, kNativeFormatTag);
    // Nothing is left beside it either.
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir)) files += entry.is_regular_file();
    // The one file is keep.kq; a temporary file left behind would make it two.
    EXPECT_EQ(files, 1);
}

TEST_F(KqFormatTest, SavingARangeLeavesTheDocumentsOwnFile) {
    Load({MakeLine(Cells(2)), MakeLine(Cells(3) + "\r"), MakeLine(Cells(4) + "\r")});
    ASSERT_EQ(buf.SaveFile(Path("doc.kq"), nullptr, -1), 1);
    buf.m_nModified = 1;
    TenjiRange range;
    range.startBefore = buf.m_Lines.LineStart()->next;  // the range is lines 2-3
    range.startLine = 2;
    range.startCell = 1;
    range.endNode = buf.m_Lines.LineEnd()->prev;
    ASSERT_EQ(buf.SaveFile(Path("part.kq"), &range, -1), 1);
    // Saving a part must not rename the document or mark its changes as saved.
    EXPECT_EQ(buf.m_Path, Path("doc.kq"));
    EXPECT_EQ(buf.m_nModified, 1);
    EXPECT_EQ(buf.m_nFormatID, kFormatKq);

    CTenjiBuffer part;
    ASSERT_EQ(part.Attach(nullptr, nullptr), 1);
    ASSERT_EQ(part.ReadKqFile(Path("part.kq"), 0), kFmtOk);
    EXPECT_EQ(part.m_Format.cursorCell, 2);
    EXPECT_EQ(part.m_Format.cursorLine, 1);
    std::vector<std::string> texts;
    for (LineNode* n = part.m_Lines.LineStart()->next; n->IsData(); n = n->next) texts.push_back(TextOf(RecordOf(n)));
    EXPECT_EQ(texts, (std::vector<std::string>{Cells(3) + "\r", Cells(4) + "\r", ""}));
}

TEST_F(KqFormatTest, CursorUpdateRewritesInPlaceAndKeepsModificationTime) {
    Load({MakeLine(Cells(2)), MakeLine(Cells(2)), MakeLine(Cells(2))}, 32, 2);
    ASSERT_EQ(buf.SaveFile(Path("u.kq"), nullptr, -1), 1);
    // Access and modification time are both set far in the past, so that a save which leaves a new
    // time shows up in the st_mtim check.
    struct timespec old[2] = {{1000000, 0}, {1000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path("u.kq").c_str(), old, 0), 0);
    std::string before = ReadAll(Path("u.kq"));

    buf.m_nPage = 2;
    buf.m_nLine = 1;
    buf.m_nCell = 7;
    ASSERT_EQ(buf.UpdateCursorInFile(), 1);
    std::string after = ReadAll(Path("u.kq"));
    ASSERT_EQ(after.size(), before.size());
    const BYTE* b = reinterpret_cast<const BYTE*>(after.data());
    EXPECT_EQ(plat::GetU16(b + 2), 2);
    // The cell is stored one higher than m_nCell, 8 for 7, while page and line are stored as they
    // are. From byte 10 on nothing may change.
    EXPECT_EQ(b[5], 8);
    EXPECT_EQ(b[7], 1);
    EXPECT_EQ(after.substr(10), before.substr(10));
    struct stat st;
    ASSERT_EQ(stat(Path("u.kq").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000);

    // Something else under the document's name is not patched.
    WriteBytes(Path("u.kq"), std::string(300, 'x'));
    EXPECT_EQ(buf.UpdateCursorInFile(), 0);
    EXPECT_EQ(ReadAll(Path("u.kq")), std::string(300, 'x'));
    buf.m_nUntitled = 1;
    EXPECT_EQ(buf.UpdateCursorInFile(), 0);
}

TEST_F(KqFormatTest, InsertDropsPageNumberLinesWhenTheDocumentHasNone) {
    Load({MakeLine("\r", kKindPageNumber), MakeLine(Cells(3) + "\r")}, 32, 22, true);
    ASSERT_EQ(buf.SaveFile(Path("src.kq"), nullptr, -1), 1);

    Load({MakeLine(Cells(1) + "\r"), MakeLine(Cells(2) + "\r")});
    buf.m_Path = Path("own.kq");
    // The file's lines go in below the cursor's line, so the 3-cell line lands between the two
    // loaded ones.
    GoTo(0);
    ASSERT_EQ(buf.OpenFile(Path("src.kq"), 1, -1), 1);
    // The inserted page-number line is dropped, and so is the file's empty last line.
    EXPECT_EQ(Texts(), (std::vector<std::string>{Cells(1) + "\r", Cells(3) + "\r", Cells(2) + "\r"}));
    EXPECT_EQ(buf.m_Path, Path("own.kq"));  // an insert keeps the document's own name
}

// Counts the calls instead of moving lines. Reflow also copies m_nAfterInsert, because the buffer
// has set it back to 0 by the time OpenFile returns and the test could not see it otherwise.
struct RecordingLayout : TenjiLayoutEngine {
    int reflows = 0;
    int rewraps = 0;
    int afterInsertSeen = 0;
    void Reflow(CTenjiBuffer& b) override {
        ++reflows;
        afterInsertSeen = b.m_nAfterInsert;
    }
    void RewrapLines(CTenjiBuffer&, LineNode*, LineNode*) override { ++rewraps; }
    void RebuildFoldLines(CTenjiBuffer&) override {}
    bool IsContentsHeading(CTenjiBuffer&) override { return false; }
};

TEST_F(KqFormatTest, InsertingAnotherWidthRewrapsAndReflows) {
    Load({MakeLine(Cells(3))}, 28);
    ASSERT_EQ(buf.SaveFile(Path("w28.kq"), nullptr, -1), 1);
    Load({MakeLine(Cells(1) + "\r")}, 32);
    RecordingLayout layout;
    buf.SetLayoutEngine(&layout);
    ASSERT_EQ(buf.OpenFile(Path("w28.kq"), 1, -1), 1);
    EXPECT_EQ(layout.rewraps, 1);
    EXPECT_EQ(layout.reflows, 1);
    EXPECT_EQ(layout.afterInsertSeen, 1);
    EXPECT_EQ(buf.m_nAfterInsert, 0);

    // Both widths are 28 this time. The counters carry on from the first insert, so an unchanged 1
    // means no rewrap and 2 means one more reflow.
    Load({MakeLine(Cells(1) + "\r")}, 28);
    ASSERT_EQ(buf.OpenFile(Path("w28.kq"), 1, -1), 1);
    EXPECT_EQ(layout.rewraps, 1);  // same width: no rewrap
    EXPECT_EQ(layout.reflows, 2);
    // layout is destroyed when the test body ends, before the fixture's buf, so the buffer must
    // let go of the pointer here.
    buf.SetLayoutEngine(nullptr);
}

}  // namespace
