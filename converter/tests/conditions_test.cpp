// The conditions record, its file "lom.prm", the choice of condition dialog
// for each pair of format families with the values moved between record and
// dialog, and the checks of the dialogs' OK.
#include "converter/conditions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "converter/lom_formats.h"
#include "converter/work_files.h"
#include "platform/core/bytes.h"
#include "platform/core/files.h"

namespace lom_test {
namespace {

namespace fs = std::filesystem;
using namespace lom;

std::string FileBytes() {
    std::ifstream in(ConditionsFilePath(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ConditionsFile, AFirstRunCreatesAnEmptyFileAndLoadsZeroRecords) {
    fs::remove(ConditionsFilePath());
    EXPECT_EQ(CreateConditionsFile(1), 0);
    ConversionConditions r;
    LoadConditions(0, 1, &r);  // creates the file
    EXPECT_EQ(CreateConditionsFile(1), 1);
    const std::string file = FileBytes();
    ASSERT_EQ(file.size(), kConditionsFileSize);
    const auto* b = reinterpret_cast<const std::uint8_t*>(file.data());
    EXPECT_EQ(b[0], 0x1A);
    EXPECT_EQ(b[1], 1);
    EXPECT_EQ(plat::GetU32(b + 4), 136u);
    EXPECT_EQ(plat::GetU32(b + 8), 32u);
    EXPECT_EQ(plat::GetU32(b + 12), 712u);
    EXPECT_EQ(plat::GetU32(b + 16), 1392u);
    EXPECT_EQ(plat::GetU32(b + 20), 2072u);
    EXPECT_EQ(r.Cells(), 0);
    // A folder of that name is no conditions file.
    fs::remove(ConditionsFilePath());
    fs::create_directory(ConditionsFilePath());
    EXPECT_EQ(CreateConditionsFile(1), 0);
    fs::remove(ConditionsFilePath());
}

TEST(ConditionsFile, StoringOnePairLeavesTheOthersAndNeverTheRunFields) {
    ASSERT_EQ(CreateConditionsFile(0), 1);
    const std::string before = FileBytes();
    ConversionConditions r;
    r.result = 9;
    r.keep = 1;
    r.blockCount = 3;
    r.firstPage = 4;
    r.lastPage = 5;
    r.Cells() = 28;
    r.Lines() = 20;
    r.English() = 5;
    r.foldFace = 1;
    r.foldRows[0] = 5;
    StoreConditions(7, 1, &r);  // kana text → braille document: slot (3, 1)
    const std::string after = FileBytes();
    ASSERT_EQ(after.size(), before.size());
    const std::size_t slot = 2072 + 136;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (i < slot || i >= slot + 136) {
            ASSERT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
    const auto* b = reinterpret_cast<const std::uint8_t*>(after.data()) + slot;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(b[i], 0) << "run field byte " << i;
    EXPECT_EQ(plat::GetU32(b + 16), 28u);
    EXPECT_EQ(plat::GetU32(b + 20), 20u);
    EXPECT_EQ(plat::GetU32(b + 72), 5u);
    EXPECT_EQ(plat::GetU32(b + 120), 1u);
    EXPECT_EQ(b[124], 5);

    ConversionConditions loaded;
    LoadConditions(7, 8, &loaded);  // the same source family, another destination family
    EXPECT_EQ(loaded.Cells(), 0);
    LoadConditions(7, 13, &loaded);  // index 13 is a braille document too
    EXPECT_EQ(loaded.Cells(), 28);
    EXPECT_EQ(loaded.English(), 5);
    EXPECT_EQ(loaded.result, 0);
    EXPECT_EQ(loaded.firstPage, 0);
}

// Storing with no file yet makes it first, as loading does: the choices of
// a first run are kept.
TEST(ConditionsFile, StoringWithoutAFileCreatesIt) {
    fs::remove(ConditionsFilePath());
    ConversionConditions r;
    r.Cells() = 30;
    StoreConditions(0, 8, &r);  // kanji-kana text → braille text: slot (0, 2)
    const std::string file = FileBytes();
    ASSERT_EQ(file.size(), kConditionsFileSize);
    EXPECT_EQ(plat::GetU32(reinterpret_cast<const std::uint8_t*>(file.data()) + 32 + 2 * 136 + 16), 30u);
    ConversionConditions loaded;
    LoadConditions(0, 10, &loaded);  // Braille Lite is braille text too
    EXPECT_EQ(loaded.Cells(), 30);
}

// A file whose header is not the converter's own, its record table above
// all, is read nowhere and written nowhere: offsets an outside file chose
// would steer where the converter reads and writes.
TEST(ConditionsFile, AForeignFileIsNeitherUsedNorWrittenInto) {
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        int width;
    };
    const Case cases[] = {
        {"tag", 0, 0x1B, 1},
        {"version", 1, 2, 1},
        {"slot size", 4, 135, 4},
        {"a record inside the header", 8, 8, 4},
        {"a moved record", 20, 2073, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(CreateConditionsFile(0), 1);
        ConversionConditions known;
        known.Cells() = 40;
        StoreConditions(0, 1, &known);
        std::string file = FileBytes();
        auto* b = reinterpret_cast<std::uint8_t*>(file.data());
        if (c.width == 1)
            b[c.at] = static_cast<std::uint8_t>(c.value);
        else
            plat::PutU32(b + c.at, c.value);
        ASSERT_TRUE(plat::ReplaceFileWith(ConditionsFilePath(), file));
        ConversionConditions r;
        r.Cells() = 7;
        LoadConditions(0, 1, &r);
        EXPECT_EQ(r.Cells(), 7) << "the caller's record stays";
        ConversionConditions stored;
        stored.Cells() = 33;
        StoreConditions(0, 1, &stored);
        EXPECT_EQ(FileBytes(), file) << "nothing is written into it";
    }
}

TEST(ConditionsFile, RecordsOfOtherPairsAndIndexesWithoutFamilyAreLeftAlone) {
    fs::remove(ConditionsFilePath());
    ConversionConditions r;
    r.Cells() = 5;
    LoadConditions(14, 1, &r);
    LoadConditions(0, -1, &r);
    EXPECT_EQ(r.Cells(), 5);
    LoadConditions(0, 1, nullptr);
    StoreConditions(14, 1, &r);
    EXPECT_FALSE(fs::exists(ConditionsFilePath()));
}

// ---- Choosing the dialog ---------------------------------------------------------

// Runs no window: records which dialog ran with what, and answers with OK (or
// cancel) after letting the test change the members.
class ScriptedDialogs : public ConditionDialogs {
  public:
    std::vector<std::string> ran;
    bool ok = true;
    bool ujbcc = false;
    Brl2BrlMembers brl2brl;
    Brl2KanaMembers brl2kana;
    Brl2KanjiMembers brl2kanji;
    std::vector<NoBrl2BrlMembers> noBrl2Brl;
    std::function<void(Brl2BrlMembers&)> onBrl2Brl;
    std::function<void(Brl2KanaMembers&)> onBrl2Kana;
    std::function<void(Brl2KanjiMembers&)> onBrl2Kanji;
    std::function<void(NoBrl2BrlMembers&)> onNoBrl2Brl;

    bool RunBrl2Brl(Brl2BrlMembers& m) override {
        ran.push_back("Brl2Brl");
        brl2brl = m;
        if (onBrl2Brl) onBrl2Brl(m);
        return ok;
    }
    bool RunBrl2Kana(Brl2KanaMembers& m) override {
        ran.push_back("Brl2Kana");
        brl2kana = m;
        if (onBrl2Kana) onBrl2Kana(m);
        return ok;
    }
    bool RunBrl2Kanji(Brl2KanjiMembers& m) override {
        ran.push_back("Brl2Kanji");
        brl2kanji = m;
        if (onBrl2Kanji) onBrl2Kanji(m);
        return ok;
    }
    bool RunNoBrl2Brl(NoBrl2BrlMembers& m) override {
        ran.push_back("NoBrl2Brl");
        noBrl2Brl.push_back(m);
        if (onNoBrl2Brl) onNoBrl2Brl(m);
        return ok;
    }
    bool UjbccAvailable() override { return ujbcc; }
};

TEST(SelectConditions, EachPairOfFamiliesGetsItsDialogOrItsCode) {
    struct Case {
        int from, to, files;
        std::vector<std::string> dialogs;
        int result;
        int keep;
    };
    const Case cases[] = {
        {1, 2, 1, {"Brl2Brl"}, 0, 0},  // braille document → braille document
        {1, 8, 1, {"Brl2Brl"}, 0, 0},  // → braille text, the range only
        {1, 7, 1, {"Brl2Kana"}, 0, 0},
        {1, 0, 1, {"Brl2Kanji"}, 0, 0},
        {9, 1, 1, {"NoBrl2Brl", "Brl2Brl"}, 0, 0},  // formatted NABCC: its layout first
        {1, 2, 3, {}, 0, 1},                        // several documents: as stored
        {8, 10, 1, {}, 0, 1},                       // NABCC → Braille Lite: nothing to ask
        {8, 1, 1, {"NoBrl2Brl"}, 0, 0},
        {8, 7, 1, {"Brl2Kana"}, 0, 0},
        {8, 0, 1, {"Brl2Kanji"}, 0, 0},
        {7, 7, 1, {}, 6, 0},  // kana text → kana text
        {7, 0, 1, {"Brl2Kanji"}, 0, 0},
        {7, 1, 1, {"NoBrl2Brl"}, 0, 0},
        {7, 8, 1, {"Brl2Kanji"}, 0, 0},
        {0, 0, 1, {}, 8, 0},  // kanji-kana text → kanji-kana text
        {0, 7, 1, {"Brl2Kana"}, 0, 0},
        {0, 6, 1, {"NoBrl2Brl"}, 0, 0},
        {0, 8, 1, {"Brl2Kanji"}, 0, 0},
        {0, 1, 0, {}, 1, 0},   // no file
        {0, 14, 1, {}, 2, 0},  // no such format
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " x" << c.files);
        ScriptedDialogs dialogs;
        ConversionConditions r;
        EXPECT_EQ(SelectConditions(c.files, c.from, c.to, &r, dialogs), 1);
        EXPECT_EQ(dialogs.ran, c.dialogs);
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.keep, c.keep);
    }
}

TEST(SelectConditions, ANewRecordOpensWithTheDefaultLayout) {
    ScriptedDialogs dialogs;
    ConversionConditions r;
    ASSERT_EQ(SelectConditions(1, 0, 1, &r, dialogs), 1);
    ASSERT_EQ(dialogs.noBrl2Brl.size(), 1u);
    const NoBrl2BrlMembers& m = dialogs.noBrl2Brl[0];
    EXPECT_EQ(m.cells, 32);
    EXPECT_EQ(m.lines, 18);
    EXPECT_EQ(m.pageNumbers, 0) << "the first radio, 付ける";
    EXPECT_EQ(m.firstPageNumber, 1);
    EXPECT_EQ(m.kindMode, 1) << "no eight-dot kanji outside a note-taker file";
    EXPECT_EQ(m.display, 1) << "the native format shows its display characters";
    EXPECT_EQ(r.Cells(), 32);
    EXPECT_EQ(r.PageNumbers(), 1);
}

TEST(SelectConditions, ValuesGoBetweenRecordAndDialogInTheirOwnForms) {
    ScriptedDialogs dialogs;
    ConversionConditions r;
    r.Cells() = 30;
    r.English() = 1;   // computer braille: the third radio
    r.CharForm() = 1;  // below 3 for a text destination counts as 3
    r.firstPage = 3;
    dialogs.onBrl2Kana = [](Brl2KanaMembers& m) {
        EXPECT_EQ(m.english, 2);
        EXPECT_EQ(m.kanaForm, 0);
        EXPECT_EQ(m.firstPageText, "3");
        EXPECT_EQ(m.lastPageText, "");
        m.english = 1;   // grade 2
        m.kanaForm = 2;  // hiragana
        m.firstPageText = "";
        m.lastPageText = "12";
    };
    ASSERT_EQ(SelectConditions(1, 1, 7, &r, dialogs), 1);
    EXPECT_EQ(r.English(), 5);
    EXPECT_EQ(r.CharForm(), 5);
    EXPECT_EQ(r.firstPage, 0);
    EXPECT_EQ(r.lastPage, 12);

    // A braille document destination: page numbers off is the second radio.
    ScriptedDialogs more;
    more.onNoBrl2Brl = [](NoBrl2BrlMembers& m) { m.pageNumbers = 1; };
    ASSERT_EQ(SelectConditions(1, 7, 2, &r, more), 1);
    EXPECT_EQ(r.PageNumbers(), 0);
}

TEST(SelectConditions, TheBrailleKindOfferedFitsThePair) {
    struct Case {
        int from, to, stored;
        bool ujbcc;
        int shown;
    };
    const Case cases[] = {
        {6, 0, 2, false, 2},  // eight-dot kanji stays for a note-taker source
        {1, 0, 2, false, 0},  // and only there
        {1, 0, 3, true, 3},   // UJBCC where the library reads it
        {1, 0, 3, false, 0},
        {0, 8, 2, false, 0},  // braille text from kanji-kana text: kana or six-dot
        {0, 6, 2, false, 2},  // a note-taker file may be eight-dot
        {0, 1, 2, false, 0},
        {0, 1, 3, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " kind " << c.stored);
        ScriptedDialogs dialogs;
        dialogs.ujbcc = c.ujbcc;
        ConversionConditions r;
        r.BrailleKind() = c.stored;
        ASSERT_EQ(SelectConditions(1, c.from, c.to, &r, dialogs), 1);
        const int shown = dialogs.noBrl2Brl.empty() ? dialogs.brl2kanji.brailleKind
                                                    : dialogs.noBrl2Brl[0].brailleKind;
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(SelectConditions, CancellingLeavesTheRecordAsItWas) {
    ScriptedDialogs dialogs;
    dialogs.ok = false;
    dialogs.onNoBrl2Brl = [](NoBrl2BrlMembers& m) { m.cells = 12; };
    ConversionConditions r;
    r.Cells() = 30;
    EXPECT_EQ(SelectConditions(1, 0, 1, &r, dialogs), 0);
    EXPECT_EQ(r.Cells(), 30);
    // The formatted NABCC source's layout dialog cancelled ends it too.
    ScriptedDialogs layout;
    layout.ok = false;
    EXPECT_EQ(SelectConditions(1, 9, 2, &r, layout), 0);
    EXPECT_EQ(layout.ran, std::vector<std::string>{"NoBrl2Brl"});
}

TEST(SelectConditions, TheFormattedNabccSourceLayoutIsAskedAndKept) {
    ScriptedDialogs dialogs;
    dialogs.onNoBrl2Brl = [](NoBrl2BrlMembers& m) {
        if (!m.sourceLayout) return;
        EXPECT_EQ(m.cells, 32);
        EXPECT_EQ(m.lines, 18);
        EXPECT_EQ(m.pageNumbers, 0);
        m.cells = 40;
        m.lines = 25;
        m.pageNumbers = 1;
    };
    ConversionConditions r;
    ASSERT_EQ(SelectConditions(1, 9, 7, &r, dialogs), 1);
    EXPECT_EQ(r.SourceCells(), 40);
    EXPECT_EQ(r.SourceLines(), 25);
    EXPECT_EQ(r.SourcePageNumbers(), 0);
}

// ---- The checks of the dialogs' OK -------------------------------------------------

TEST(ConditionChecks, PageRangeTexts) {
    struct Case {
        const char* first;
        const char* last;
        bool ok;
        int field;
        const char* message;
    };
    const Case cases[] = {
        {"", "", true, 0, ""},
        {"5", "", true, 0, ""},   // an empty last page always passes
        {"7", "0", true, 0, ""},  // and so does 0
        {"3", "9", true, 0, ""},
        {"9", "3", false, kLastPageEdit, "終了頁が先頭頁の手前に指定されています。"},
        {"1a", "", false, kFirstPageEdit, "数値以外の文字は入力できません"},
        {"1", "2-", false, kLastPageEdit, "数値以外の文字は入力できません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << "-" << c.last);
        FieldError e = CheckPageRange(c.first, c.last);
        EXPECT_EQ(e.ok, c.ok);
        EXPECT_EQ(e.field, c.field);
        EXPECT_EQ(e.message, c.message);
    }
    FieldError e = CheckPageRange("1a", "");
    EXPECT_EQ(e.selStart, 1) << "the offending character is selected";
    EXPECT_EQ(e.selEnd, 2);
}

TEST(ConditionChecks, FoldRows) {
    struct Case {
        const char* text;
        int lines;
        bool pageNumbers;
        const char* message;  // empty: accepted
        std::vector<int> rows;
    };
    const Case cases[] = {
        {"", 18, true, "", {}},
        {"5,9", 18, false, "", {5, 9}},
        {"5,3", 18, false, "折れ線行の数値は､昇順で入力してください", {}},
        {"5,6", 18, false, "連続した行に､折れ線行の設定はできません", {}},
        {"2", 18, true, "折れ線行は頁の先頭に設定できません", {}},
        {"2", 18, false, "", {2}},
        {"18", 18, false, "指定の行は最大行数を超えています", {}},
        {"0", 18, false, "指定の行には設定できません", {}},
        {"4,x", 18, false, "数値及びカンマ以外の文字は入力できません", {}},
        // 261 kept in a byte would be row 5; the whole number is far past the page.
        {"261", 18, false, "指定の行は最大行数を超えています", {}},
        {"256", 18, false, "指定の行は最大行数を超えています", {}},
        // Only ten rows are read.
        {"3,5,7,9,11,13,15,17,19,21,x", 30, false, "", {3, 5, 7, 9, 11, 13, 15, 17, 19, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::uint8_t rows[10];
        std::memset(rows, 0xEE, sizeof rows);
        FieldError e = ParseFoldRows(c.text, c.lines, c.pageNumbers, rows);
        EXPECT_EQ(e.message, c.message);
        if (!e.ok) {
            EXPECT_EQ(e.field, kFoldRowsEdit);
            continue;
        }
        std::vector<int> got;
        for (int i = 0; i < 10 && rows[i]; ++i) got.push_back(rows[i]);
        EXPECT_EQ(got, c.rows);
        for (std::size_t i = c.rows.size(); i < 10; ++i) EXPECT_EQ(rows[i], 0) << "zero-filled";
    }
    std::uint8_t rows[10] = {5, 9};
    EXPECT_EQ(FoldRowsText(rows), "5,9");
    FieldError e = ParseFoldRows("4,5", 18, false, rows);
    EXPECT_EQ(e.selStart, 2) << "the offending entry is selected";
    EXPECT_EQ(e.selEnd, 3);
}

}  // namespace
}  // namespace lom_test
