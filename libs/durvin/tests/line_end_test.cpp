// Where a converted line ends: NABCC text and braille cells give text whose
// lines are parted by one line feed, with none after the last line, whatever
// the language the line is read in.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "libs/durvin/braille_to_kana.h"
#include "libs/durvin/durvin_app.h"
#include "libs/durvin/durvin_exports.h"
#include "libs/durvin/tests/cells.h"
#include "platform/fakes/fake_ime.h"

namespace durvin {
namespace {

// How a line is read: Japanese kana braille, or an English passage that runs
// on from the line before in grade 1 or grade 2.
struct Reading {
    const char* name;
    int language;
    int english;
};
constexpr Reading kKana{"kana", 0, 0};
constexpr Reading kGrade1{"grade 1", 1, 0};
constexpr Reading kGrade2{"grade 2", 1, 5};

class LineEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetImeLibrary(&ime);
        ASSERT_EQ(app.Init(TAV_STAGE_DIR), 0);
    }
    void TearDown() override { plat::SetImeLibrary(nullptr); }

    BrailleSettings Settings(const Reading& r) const {
        BrailleSettings s;
        s.nDisplayChars = 3;  // half-width kana
        s.nStartLanguage = r.language;
        s.nEnglishMode = r.english;
        return s;
    }
    // Each call's output is exactly the room the exports promise, so that a
    // line feed written beyond the text shows under the address sanitizer.
    std::string Nabcc(const std::string& text, const Reading& r) {
        BrailleSettings s = Settings(r);
        std::vector<char> out(DurvinKanaRoom(text.size()), 'x');
        EXPECT_EQ(app.NabccToKana(text.c_str(), out.data(), &s), 0) << r.name << " " << text;
        return out.data();
    }
    std::string Tav(const std::string& cells, const Reading& r) {
        BrailleSettings s = Settings(r);
        std::vector<char> out(DurvinKanaRoom(cells.size()), 'x');
        EXPECT_EQ(app.TavToKana(reinterpret_cast<const unsigned char*>(cells.c_str()), out.data(), &s), 0)
            << r.name;
        return out.data();
    }

    plat::FakeIme ime;
    CDurvinApp app;
};

// A NABCC line reads the same with its line end, without one, and when a page
// break ends it: a control character ends the text, and the line end the
// conversion adds of its own gives no line feed.
TEST_F(LineEndTest, NabccLineWithAndWithoutItsLineEnd) {
    struct Case {
        Reading reading;
        const char* nabcc;
        const char* text;
    } cases[] = {
        // K ⠅ and * ⠡ are な and か in kana braille.
        {kKana, "K*", "ﾅｶ"},
        // Grade 1 letters one by one, the blank kept.
        {kGrade1, "CAT DOG", "cat dog"},
        // Grade 2: ! ⠮ is the wordsign "the", K ⠅ alone "knowledge"; ⠙⠕⠛ has
        // no contraction.
        {kGrade2, "! DOG", "the dog"},
        {kGrade2, "K", "knowledge"},
    };
    struct Ending {
        const char* name;
        const char* text;
    } endings[] = {{"none", ""}, {"LF", "\n"}, {"CR LF", "\r\n"}, {"page break", "\f"},
                   {"page break and more", "\f*"}};
    for (const Case& c : cases) {
        for (const Ending& e : endings) {
            EXPECT_EQ(Nabcc(std::string(c.nabcc) + e.text, c.reading), c.text)
                << c.reading.name << " \"" << c.nabcc << "\", ending: " << e.name;
        }
    }
}

// The cells that a NABCC line is turned into read the same through the braille
// export, with or without the line end.
TEST_F(LineEndTest, BrailleExportGivesTheSameLineEnds) {
    struct Case {
        Reading reading;
        const char* nabcc;
    } cases[] = {{kKana, "K*"}, {kGrade1, "CAT DOG"}, {kGrade2, "! DOG"}, {kGrade2, "K"}};
    for (const Case& c : cases) {
        std::string cells = NabccToCells(c.nabcc);
        ASSERT_FALSE(cells.empty());
        ASSERT_EQ(cells.back(), '\r');
        std::string bare = cells.substr(0, cells.size() - 1);
        std::string viaNabcc = Nabcc(c.nabcc, c.reading);
        EXPECT_EQ(Tav(cells, c.reading), viaNabcc) << c.reading.name << " " << c.nabcc;
        EXPECT_EQ(Tav(bare, c.reading), viaNabcc) << c.reading.name << " " << c.nabcc << " without its line end";
    }
}

// Paragraph lines of braille cells: one line feed between lines, a form feed
// for a page end, nothing after the last line end, and a second line end at
// the very end leaves one line feed (an empty last line).
TEST_F(LineEndTest, BrailleLinesAndPagesInEveryReading) {
    // ⠅⠡ なか; ⠉⠁⠞ cat and ⠙⠕⠛ dog; ⠮ the.
    const std::string naka = Cells({13, 16});
    const std::string cat = Cells({14, 1, 2345}), dog = Cells({145, 135, 1245});
    const std::string the = Cells({2346});
    struct Case {
        Reading reading;
        std::string cells;
        const char* text;
    } cases[] = {
        {kKana, naka + "\r" + naka + "\r", "ﾅｶ\nﾅｶ"},
        {kKana, naka + "\r\r", "ﾅｶ\n"},
        {kKana, naka + "\f" + naka, "ﾅｶ\fﾅｶ"},
        {kKana, naka + "\f", "ﾅｶ\f"},
        {kGrade1, cat + "\r" + dog + "\r", "cat\ndog"},
        {kGrade1, cat + "\r\r", "cat\n"},
        {kGrade1, cat + "\f" + dog, "cat\fdog"},
        {kGrade1, cat + "\f", "cat\f"},
        {kGrade2, the + "\r" + dog + "\r", "the\ndog"},
        {kGrade2, the + "\r\r", "the\n"},
        {kGrade2, the + "\f" + dog, "the\fdog"},
        {kGrade2, the + "\f", "the\f"},
        {kGrade2, the + " " + dog + "\r", "the dog"},
    };
    for (const Case& c : cases) EXPECT_EQ(Tav(c.cells, c.reading), c.text) << c.reading.name << " " << c.text;
}

}  // namespace
}  // namespace durvin
