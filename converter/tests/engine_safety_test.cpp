// The engine replaces a destination only with a complete result: a run the
// user stops or one that fails half-way leaves the old file and no work
// file; lines the libraries cannot read or convert are written as they are
// and reported, never dropped; long lines are parted, never cut.
#include "converter/lom_formats.h"
#include "converter/tests/engine_fixture.h"

namespace lom_test {
namespace {

const std::string kOld = "the old destination";

// ⠁⠃⠉⠋⠊ あいうえお and a blank: a word of five cells.
const std::string kWord = Cells(u8"⠁⠃⠉⠋⠊⠀");
// ⠁ あ, ⠁⠃ あい, ⠉⠋ うえ, ⠊ お.
const std::string kSafeA = Cells(u8"⠁");
const std::string kSafeAi = Cells(u8"⠁⠃");
const std::string kUe = Cells(u8"⠉⠋");
const std::string kSafeO = Cells(u8"⠊");

std::string StripSafe(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != 0x0D && c != 0x0C) out += c;
    return out;
}

TEST_F(EngineDesk, AStoppedRunLeavesTheOldDestinationAndNoWorkFile) {
    InstallDurvin();
    const std::string kanji = Path("many.txt");
    const std::string kana = Path("many.kan");
    const std::string doc = Path("many.kq");
    std::u8string lines;
    std::string kanaLines;
    for (int i = 0; i < 20; ++i) {
        lines += u8"学校へ行く。\r\n";
        kanaLines += "\xB1\r\n";  // ｱ
    }
    WriteBytes(kanji, Utf16File(lines.c_str()));
    WriteBytes(kana, kanaLines);
    const std::vector<std::string> docLines(20, kSafeA + "\r");
    ASSERT_TRUE(MakeDocument(doc, docLines, -1));
    struct Case {
        const char* name;
        int from;
        std::string source;
        int to;
        const char* dest;
        std::string message;
    };
    const Case cases[] = {
        {"kanji-kana text to a document", 0, kanji, 1, "stop.kq", "の変換処理を中止しました。"},
        {"kanji-kana text to kana text", 0, kanji, 7, "stop.kan", "の変換処理を中止しました。"},
        {"kana text to braille text", 7, kana, 8, "stop.brl", "の変換処理を中止しました。"},
        {"kana text to kanji-kana text", 7, kana, 0, "stop.txt", "の漢字変換処理を中止しました。"},
        {"a document to kana text", 1, doc, 7, "stop2.kan", "のかな変換処理を中止しました。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Path(c.dest), kOld);
        host_ = RecordingHost{};
        host_.stopAfter = 5;
        lom::ConversionConditions r = Layout();
        r.CharForm() = c.to == 7 ? 3 : 0;
        EXPECT_EQ(Run(c.from, c.source, c.to, Path(c.dest), r), 0);
        EXPECT_EQ(error_, c.source + c.message);
        EXPECT_EQ(ReadBytes(Path(c.dest)), kOld);
        EXPECT_TRUE(WorkFilesLeft().empty());
        EXPECT_EQ(host_.m_bRunning, 0) << "the running flag is reset at the end";
        EXPECT_EQ(host_.opened, host_.closed) << "the progress box goes with the run";
    }
}

TEST_F(EngineDesk, ARunFailingHalfWayLeavesTheOldDestination) {
    // An eight-dot note-taker file takes at most 8000 braille lines: the ones
    // before the limit were converted and written, and still go.
    const std::string source = Path("long.txt");
    std::u8string lines;
    for (int i = 0; i < 8100; ++i) lines += u8"あ\r\n";
    WriteBytes(source, Utf16File(lines.c_str()));
    WriteBytes(Path("long.bmt"), kOld);
    lom::ConversionConditions r = Layout();
    r.BrailleKind() = 2;
    EXPECT_EQ(Run(0, source, 6, Path("long.bmt"), r), 0);
    EXPECT_EQ(error_, "点字変換データサイズが大きすぎます");
    EXPECT_EQ(ReadBytes(Path("long.bmt")), kOld);
    EXPECT_TRUE(WorkFilesLeft().empty());
}

TEST_F(EngineDesk, ADestinationThatCannotBeReplacedKeepsItsOldContent) {
    const std::string source = Path("school.txt");
    WriteBytes(source, Utf16File(u8"学校へ行く。\r\n"));
    // A folder in the destination's place cannot take a file.
    const std::string dest = Path("taken.kan");
    fs::create_directories(dest);
    WriteBytes(dest + "/inside", kOld);
    lom::ConversionConditions r;
    r.CharForm() = 3;
    EXPECT_EQ(Run(0, source, 7, dest, r), 0);
    EXPECT_EQ(error_, dest + "の書き込みに失敗しました。");
    EXPECT_EQ(ReadBytes(dest + "/inside"), kOld);
    EXPECT_TRUE(WorkFilesLeft().empty());
    // The same for a document destination.
    const std::string docDest = Path("taken.kq");
    fs::create_directories(docDest);
    EXPECT_EQ(Run(0, source, 1, docDest, Layout()), 0);
    EXPECT_EQ(error_, docDest + "の書き込みに失敗しました。");
    EXPECT_TRUE(fs::is_directory(docDest));
}

// A line the reading library cannot read goes into the braille as it is
// (its kana and letters still give cells) and the run says so; before, the
// line was dropped without a word.
TEST_F(EngineDesk, ALineTheReadingLibraryCannotReadIsKeptAndReported) {
    InstallFake(LOM_FAKE_RAVKEL, "ravkel.so");
    const std::string source = Path("unread.txt");
    WriteBytes(source, Utf16File(u8"ｱｲ\r\nｳ〓ｴ\r\nｵ\r\n"));
    ASSERT_EQ(Run(0, source, 1, Path("unread.kq"), Layout()), 1) << Utf8OfSjis(error_);
    const std::vector<std::string> text = TextLines(LoadDocument(Path("unread.kq")));
    ASSERT_EQ(text.size(), 3u);
    EXPECT_EQ(Hex(text[0]), Hex(kSafeAi + "\r"));
    // う and え; the mark itself has no braille.
    EXPECT_EQ(Hex(StripSafe(text[1])), Hex(kUe));
    EXPECT_EQ(Hex(text[2]), Hex(kSafeO + "\r"));
    ASSERT_EQ(host_.notices.size(), 1u);
    EXPECT_EQ(host_.notices[0], source +
                                    "の次の1行は読みに変換できなかったため、元の文字のまま変換しまし"
                                    "た。\n2行目: " + Sjis(u8"ｳ〓ｴ"));
}

// The notice names every line left unread, so the user can find what the
// braille lacks: its number and its start, cut at a whole character; past
// ten lines only their count.
TEST_F(EngineDesk, TheNoticeNamesTheLinesLeftUnread) {
    InstallFake(LOM_FAKE_RAVKEL, "ravkel.so");
    const std::string source = Path("many.txt");
    // Line 1: ｱ and twenty 〓, 41 bytes; the first 32 end inside the 16th 〓.
    std::u8string text = u8"ｱ";
    for (int i = 0; i < 20; ++i) text += u8"〓";
    text += u8"\r\n";
    for (int i = 2; i <= 12; ++i) text += u8"〓ｲ\r\n";
    text += u8"ｵ\r\n";
    WriteBytes(source, Utf16File(text.c_str()));
    ASSERT_EQ(Run(0, source, 1, Path("many.kq"), Layout()), 1) << Utf8OfSjis(error_);
    std::string want = source + "の次の12行は読みに変換できなかったため、元の文字のまま変換しました。";
    std::string first = Sjis(u8"ｱ");
    for (int i = 0; i < 15; ++i) first += Sjis(u8"〓");
    want += "\n1行目: " + first + Sjis(u8"…");
    for (int i = 2; i <= 10; ++i) want += "\n" + std::to_string(i) + "行目: " + Sjis(u8"〓ｲ");
    want += "\nほか2行";
    ASSERT_EQ(host_.notices.size(), 1u);
    EXPECT_EQ(Utf8OfSjis(host_.notices[0]), Utf8OfSjis(want));
}

// A kana line the input method cannot convert is written in kana and the run
// says so; before, only its line end was written.
TEST_F(EngineDesk, AKanaLineTheInputMethodCannotConvertIsWrittenInKana) {
    if (LibraryLoaded("Durvin.so"))
        GTEST_SKIP() << "this process keeps the real library loaded (run the test alone)";
    InstallFake(LOM_FAKE_DURVIN, "Durvin.so");
    const std::string source = Path("kana.kan");
    WriteBytes(source, Sjis(u8"ｱｲ\r\nﾃｱ\r\nｲ\r\n"));
    ASSERT_EQ(Run(7, source, 0, Path("kanji.txt"), lom::ConversionConditions{}), 1)
        << Utf8OfSjis(error_);
    EXPECT_EQ(Utf8OfSjis(ReadBytes(Path("kanji.txt"))),
              reinterpret_cast<const char*>(u8"[ｱｲ]\nﾃｱ\n[ｲ]\n"));
    ASSERT_EQ(host_.notices.size(), 1u);
    EXPECT_EQ(host_.notices[0], source +
                                    "の次の1行は漢字に変換できなかったため、かなのまま書き込みまし"
                                    "た。\n2行目: " + Sjis(u8"ﾃｱ"));
}

// A kanji-kana line longer than a piece the libraries take is parted and
// converted whole: every word arrives, and the paragraph runs on across the
// parts (every line holds two words of a 12-cell line, none is left short
// where a part ended).
TEST_F(EngineDesk, ALongKanjiTextLineIsPartedNotCut) {
    // The stand-in reading library reads kana as they stand, so the words
    // are the source's own.
    InstallFake(LOM_FAKE_RAVKEL, "ravkel.so");
    const std::string source = Path("long.txt");
    std::u8string line;
    for (int i = 0; i < 600; ++i) line += u8"ｱｲｳｴｵ ";
    line += u8"\r\n";
    WriteBytes(source, Utf16File(line.c_str()));
    ASSERT_EQ(Run(0, source, 1, Path("long.kq"), Layout(12, 64, 0)), 1) << Utf8OfSjis(error_);
    const std::vector<std::string> text = TextLines(LoadDocument(Path("long.kq")));
    ASSERT_EQ(text.size(), 300u);
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Hex(text[i]), Hex(kWord + kWord));
    }
    EXPECT_EQ(Hex(StripSafe(text.back())), Hex(kWord + kWord));
}

// A kana text line over 4095 bytes is parted after its last break string,
// and without one at a whole character, never inside a two-byte one.
TEST_F(EngineDesk, ALongKanaTextLineIsPartedAtAWholeCharacter) {
    const std::string source = Path("long.kan");
    // 2047 full-width ア (4094 bytes), then イ: byte 4095 is イ's first byte.
    std::string line;
    for (int i = 0; i < 2047; ++i) line += Sjis(u8"ア");
    line += Sjis(u8"イ") + "\r\n";
    WriteBytes(source, line);
    ASSERT_EQ(Run(7, source, 8, Path("long.brl"), Layout(45, 64, 0)), 1) << Utf8OfSjis(error_);
    const std::string brl = ReadBytes(Path("long.brl"));
    // ⠁ is "A" and ⠃ "B" in NABCC.
    EXPECT_EQ(std::count(brl.begin(), brl.end(), 'A'), 2047);
    EXPECT_EQ(std::count(brl.begin(), brl.end(), 'B'), 1);
}

// A form feed inside a line ends it as a page and what follows it is kept
// (on a line of its own, as every braille line of a NABCC file).
TEST_F(EngineDesk, TextAfterAFormFeedIsKept) {
    const std::string source = Path("ff.kan");
    WriteBytes(source, Sjis(u8"ｱ\fｲ"));
    ASSERT_EQ(Run(7, source, 8, Path("ff.brl"), Layout()), 1) << Utf8OfSjis(error_);
    EXPECT_EQ(ReadBytes(Path("ff.brl")), "A\fB\r\n");
}

// Six-dot kanji braille is read into text by the braille-to-kana library
// alone; kana braille goes on through the kana-to-kanji conversion.
TEST_F(EngineDesk, OnlyKanaBrailleGoesThroughTheKanjiConversion) {
    if (LibraryLoaded("Durvin.so"))
        GTEST_SKIP() << "this process keeps the real library loaded (run the test alone)";
    InstallFake(LOM_FAKE_DURVIN, "Durvin.so");
    const std::string source = Path("ai.kq");
    ASSERT_TRUE(MakeDocument(source, {kSafeAi + "\r"}, -1));
    struct Case {
        int kind;
        const char8_t* want;
    };
    const Case cases[] = {{1, u8"ｱｲ\n"}, {0, u8"[ｱｲ]\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        lom::ConversionConditions r;
        r.BrailleKind() = c.kind;
        ASSERT_EQ(Run(1, source, 0, Path("ai.txt"), r), 1) << Utf8OfSjis(error_);
        EXPECT_EQ(Utf8OfSjis(ReadBytes(Path("ai.txt"))), reinterpret_cast<const char*>(c.want));
    }
}

// A note-taker record longer than a fixed buffer is read whole.
TEST_F(EngineDesk, ALongEightDotRecordIsReadWhole) {
    InstallDurvin();
    std::string file(128, '\0');
    file[0] = 1;
    file[1] = 2;
    file += '\0';
    file += std::string(3000, '\x10');  // ⠁ あ in the device's bit order
    file += '\0';
    const std::string source = Path("long.bmt");
    WriteBytes(source, file);
    lom::ConversionConditions r;
    r.BrailleKind() = 2;
    r.CharForm() = 5;
    ASSERT_EQ(Run(6, source, 0, Path("long.txt"), r), 1) << Utf8OfSjis(error_);
    const std::string text = ReadBytes(Path("long.txt"));
    std::string want;
    for (int i = 0; i < 3000; ++i) want += Sjis(u8"あ");
    EXPECT_EQ(text, want + "\n");
}

}  // namespace
}  // namespace lom_test
