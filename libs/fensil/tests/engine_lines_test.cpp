// Line fitting and word wrap, the buffer's 64-line stop and TAB expansion.
#include "libs/fensil/tests/engine_fixture.h"

namespace fensil_test {
namespace {

// Expects the lines of converting `text`. (The glyphs stay out of the
// assertion macros, which quote their arguments as narrow text.)
#define EXPECT_LINES(text, ...) ExpectLines(this, text, {__VA_ARGS__}, __LINE__)

void ExpectLines(EngineTest* t, std::u16string_view text, std::initializer_list<std::u16string_view> glyphLines,
                 int line) {
    std::vector<std::string> want;
    for (auto g : glyphLines) want.push_back(Cells(g));
    std::vector<std::string> got = t->Convert(text);
    EXPECT_EQ(got, want) << "from line " << line;
}

TEST_F(EngineTest, WordsWrapAtTheLastBlank) {
    settings.nLineCells = 10;
    EXPECT_LINES(u"ｱｲｳｴｵ ｶｷｸｹｺ", u"⠁⠃⠉⠋⠊ ", u"⠡⠣⠩⠫⠪");
    // Trailing blanks may stand in columns 11 and 12, a line end in 13.
    EXPECT_LINES(u"ｱｲｳｴｵｶｷｸｹｺ  ｱ", u"⠁⠃⠉⠋⠊⠡⠣⠩⠫⠪  ", u"⠁");
    EXPECT_LINES(u"ｱｲｳｴｵｶｷｸｹｺ  \n", u"⠁⠃⠉⠋⠊⠡⠣⠩⠫⠪  \r");
    // A word without a blank before it is cut at the width.
    EXPECT_LINES(u"ｱｲｳｴｵｶｷｸｹｺｻ", u"⠁⠃⠉⠋⠊⠡⠣⠩⠫⠪", u"⠱");
}

TEST_F(EngineTest, NoWrapInComputerBraille) {
    settings.nLineCells = 4;
    settings.nEnglishMode = 1;
    EXPECT_LINES(u"ab cdef", u"⠁⠃ ⠉", u"⠙⠑⠋", u"⠠⠴");
}

// A line end is placed like any piece: it breaks no line by itself. A page
// end with the line end after it (the editor passes "\f\n") closes one line,
// which the editor keeps up to its first end mark; a line of its own for the
// line end would become an extra empty paragraph.
TEST_F(EngineTest, LineEndsStayOnTheLineTheyEnd) {
    EXPECT_LINES(u"ｱ\f\n", u"⠁\f\r");
    EXPECT_LINES(u"ｱ\nｲ\f", u"⠁\r⠃\f");
    EXPECT_LINES(u"\f\n", u"\f\r");
    settings.nLineCells = 10;
    // A full line keeps both marks in its three spare columns.
    EXPECT_LINES(u"ｱｲｳｴｵｶｷｸｹｺ\f\n", u"⠁⠃⠉⠋⠊⠡⠣⠩⠫⠪\f\r");
    EXPECT_LINES(u"", u"");  // an empty text is one empty line
}

TEST_F(EngineTest, SixtyFourLinesAtMost) {
    std::u16string text;
    for (int i = 0; i < 70; ++i) text += std::u16string(32, u'ｱ') + u"\n";
    EXPECT_EQ(engine.Convert(text, settings), 64);
    std::u16string longText(70 * 32, u'ｱ');
    EXPECT_EQ(engine.Convert(longText, settings), 64);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(engine.Line(i)[63], 0) << "line " << i << " keeps its end";
}

TEST_F(EngineTest, TabExpansionIsCappedAtTheLine) {
    settings.nLineCells = 10;
    settings.nTabBlanks = 0x7FFFFFFF;
    EXPECT_LINES(u"ｱ\tｲ", u"⠁          ", u"⠃");
    settings.nTabBlanks = -5;
    EXPECT_LINES(u"ｱ\tｲ", u"⠁ ⠃");
}

TEST_F(EngineTest, WidestLinesStayInTheirSlots) {
    settings.nLineCells = 60;
    std::u16string text = u"ｱ ";
    for (int i = 0; i < 300; ++i) text += i % 7 == 0 ? u"12345678901234567" : u"ｶﾞ";
    int lines = engine.Convert(text, settings);
    ASSERT_GT(lines, 1);
    for (int i = 0; i < lines; ++i) EXPECT_EQ(engine.Line(i)[63], 0);
}

}  // namespace
}  // namespace fensil_test
