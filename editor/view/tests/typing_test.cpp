// Typed cells into the cursor line: insert and overwrite, word wrap while
// typing (within a page, onto the next page, a blank that sends the first
// word up), lines without automatic line-end processing, the typed-character
// rules in context (numbers, letters, capitals, the special voiced codes),
// typing on page-number lines, and what is heard.
#include "editor/view/tests/typing_fixture.h"

using namespace typing_test;

namespace {

const std::string CR = "\r";
const std::string FF = "\f";

// ⠁ ⠃ ⠉ ⠙: あ い う る in kana braille.
const std::string A = Dots({"1"});
const std::string I = Dots({"12"});
const std::string U = Dots({"14"});
const std::string RU = Dots({"145"});
const std::string KA = Dots({"16"});  // ⠡ か
const std::string SP = " ";

struct TypeCase {
    const char* name;
    std::vector<Line> lines;
    int index, cell;
    Format format;
    std::string typed;  // cells typed one after the other
    std::vector<std::string> texts;
    int cursorIndex, cursorCell;
    const char* announced;  // "ｶｴ", "ﾍﾟｰｼﾞ" or none
};

}  // namespace

TEST_F(TypingDesk, TypedCellsGoInWithTheirWrapAndAnnouncements) {
    Format narrow;
    narrow.cells = 10;
    Format over = narrow;
    over.insert = false;
    Format shortPage = narrow;
    shortPage.lines = 2;
    const std::vector<TypeCase> cases = {
        // ⠁⠃⠉ with ⠙ typed at cell 1.
        {"insert in the middle", {{A + I + U + CR}}, 0, 1, narrow, RU, {A + RU + I + U + CR}, 0, 2, nullptr},
        {"overwrite in the middle", {{A + I + U + CR}}, 0, 1, over, RU, {A + RU + U + CR}, 0, 2, nullptr},
        {"insert at the text end", {{A + CR}}, 0, 1, narrow, I + U, {A + I + U + CR}, 0, 3, nullptr},
        {"into an empty document", {{""}}, 0, 0, narrow, A + I, {A + I}, 0, 2, nullptr},
        // A full line of ten cells: the last word goes down, the cursor with it.
        {"the last word wraps with the cursor",
         {{Rep(A, 3) + SP + Rep(I, 6) + CR}, {U + CR}}, 0, 10, narrow, U,
         {Rep(A, 3) + SP, Rep(I, 6) + U + CR, U + CR}, 1, 7, "ｶｴ"},
        // Typed in the first word: the last word goes down, the cursor stays.
        {"the last word wraps, the cursor stays",
         {{Rep(A, 3) + SP + Rep(I, 6) + CR}}, 0, 1, narrow, U,
         {A + U + A + A + SP, Rep(I, 6) + CR}, 0, 2, nullptr},
        // The wrapped word lands on the next page.
        {"the wrap crosses a page end",
         {{A + CR}, {Rep(A, 3) + SP + Rep(I, 6) + CR}}, 1, 10, shortPage, U,
         {A + CR, Rep(A, 3) + SP, Rep(I, 6) + U + CR}, 2, 7, "ﾍﾟｰｼﾞ"},
        // A blank after the first word of a continuation line sends the word up.
        {"a blank sends the first word up",
         {{Rep(A, 3)}, {I + I + U + U + CR}}, 1, 2, narrow, SP,
         {Rep(A, 3) + I + I + SP, U + U + CR}, 1, 0, nullptr},
    };
    for (const TypeCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        Load(tc.lines, tc.index, tc.cell, tc.format);
        for (char c : tc.typed) EXPECT_GT(Type(static_cast<BYTE>(c)), 0);
        EXPECT_EQ(Texts(), tc.texts);
        EXPECT_EQ(CursorIndex(), tc.cursorIndex);
        EXPECT_EQ(Cell(), tc.cursorCell);
        if (tc.announced) {
            EXPECT_TRUE(SpokenHas(tc.announced));
        } else {
            EXPECT_FALSE(SpokenHas("ｶｴ"));
            EXPECT_FALSE(SpokenHas("ﾍﾟｰｼﾞ"));
        }
    }
}

TEST_F(TypingDesk, ABlankThatSendsAWordUpPlaysItsSound) {
    Format narrow;
    narrow.cells = 10;
    Load({{Rep(A, 3)}, {I + I + U + U + CR}}, 1, 2, narrow);
    EXPECT_GT(Type(' '), 0);
    const auto sounds = Sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), kWordUpSound), sounds.end());
}

TEST_F(TypingDesk, WithoutLineEndProcessingAFullLineRefusesAndKeepsEveryCell) {
    Format fixed;
    fixed.cells = 6;
    fixed.wordWrap = false;
    struct Case {
        const char* name;
        std::string text;
        int cell;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"full line", Rep(A, 6) + CR, 6, false},
        {"full line, typed in the middle", Rep(A, 6) + CR, 2, false},
        // Two trailing blanks and the end mark are not counted.
        {"two trailing blanks do not count", Rep(A, 4) + SP + SP + CR, 4, true},
        {"one cell left", Rep(A, 5) + CR, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({{c.text}, {U + CR}}, 0, c.cell, fixed);
        const int r = Type(static_cast<BYTE>(I[0]));
        if (c.accepted) {
            EXPECT_EQ(r, 1);
            EXPECT_EQ(Texts()[1], U + CR);
        } else {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(Texts(), (std::vector<std::string>{c.text, U + CR}));
            EXPECT_EQ(Cell(), c.cell);
            EXPECT_EQ(Sounds(), (std::vector<int>{kErrorSound}));
            EXPECT_TRUE(SpokenHas("ｿｰﾆｭｰ ﾃﾞｷﾏｾﾝ"));
        }
    }
}

// A line of 45 cells (the most a line holds) with its end mark fills the
// whole text: a typed cell must not push the end mark or a cell out.
TEST_F(TypingDesk, ALineThatFillsItsRecordNeverLosesACell) {
    Format widest;
    widest.cells = 45;
    const std::string full = Rep(A, 45) + CR;
    Load({{full}}, 0, 10, widest);
    const int r = Type(static_cast<BYTE>(I[0]));
    const auto texts = Texts();
    std::string all;
    for (const auto& t : texts) all += t;
    if (r > 0) {
        // Accepted: every cell is still there, and the typed one too.
        EXPECT_EQ(std::count(all.begin(), all.end(), A[0]), 45);
        EXPECT_EQ(std::count(all.begin(), all.end(), I[0]), 1);
        EXPECT_EQ(all.back(), '\r');
    } else {
        EXPECT_EQ(texts, std::vector<std::string>{full});
        EXPECT_TRUE(SpokenHas("ｿｰﾆｭｰ ﾃﾞｷﾏｾﾝ"));
    }
}

TEST_F(TypingDesk, AWrapTheLineStoreCannotTakeIsRefusedAndTheLineStays) {
    Format narrow;
    narrow.cells = 10;
    const std::string full = Rep(A, 3) + SP + Rep(I, 6) + CR;
    Load({{full}}, 0, 10, narrow);
    {
        const std::size_t held = Texts().size();
        desk_->OnUi([&] { Buf().m_Lines.SetLineLimit(held); });
    }
    EXPECT_EQ(Type(static_cast<BYTE>(U[0])), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{full});
    EXPECT_EQ(Cell(), 10);
    EXPECT_EQ(Sounds(), (std::vector<int>{kErrorSound}));
    EXPECT_TRUE(SpokenHas("ｿｰﾆｭｰ ﾃﾞｷﾏｾﾝ"));
}

TEST_F(TypingDesk, ATypedBrailleCellIsSpokenAsItsKana) {
    Load({{""}}, 0, 0);
    desk_->OnUi([] {
        theApp.m_nInputCharMode = 0;  // braille
        theApp.m_nInputMode = 0;      // six keys
    });
    Clear();
    EXPECT_EQ(Type(static_cast<BYTE>(A[0])), 1);
    // ⠁ is あ.
    const auto spoken = Spoken();
    ASSERT_FALSE(spoken.empty());
    EXPECT_NE(spoken.front().find("ｱ"), std::string::npos) << spoken.front();
}

TEST_F(TypingDesk, QuietCodesSpeakAndSoundNothing) {
    Format narrow;
    narrow.cells = 10;
    const std::vector<Line> lines = {{Rep(A, 3) + SP + Rep(I, 6) + CR}, {U + CR}};
    // Any quiet flag: the cell is not spoken, no sound; the line change
    // still is.
    Load(lines, 0, 10, narrow);
    EXPECT_EQ(Type(0x100 | static_cast<BYTE>(U[0])), 2);
    EXPECT_TRUE(SpokenHas("ｶｴ"));
    EXPECT_EQ(Spoken().front(), "ｶｴ");  // nothing before it
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(CursorIndex(), 1);
    // 0x200 keeps the line change back too.
    Load(lines, 0, 10, narrow);
    EXPECT_EQ(Type(0x200 | static_cast<BYTE>(U[0])), 2);
    EXPECT_TRUE(Spoken().empty());
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(CursorIndex(), 1);
}

// Kana typed on the full keyboard: the rules of the document decide the
// signs that go in with a character.
TEST_F(TypingDesk, TheTypedCharacterRulesWorkInContext) {
    struct Case {
        const char* name;
        std::string before;  // the line's text before the cursor
        std::string typed;
        std::string after;   // the line's text afterwards
    };
    const std::string num = "\xFC";      // ⠼ number sign
    const std::string latin = "\xF0";    // ⠰ foreign-letter sign
    const std::string capital = "\xE0";  // ⠠ capital sign
    const std::vector<Case> cases = {
        {"a number gets one number sign", "", "12", num + "12"},
        {"a number after a blank gets its own sign", num + "1 ", "2", num + "1 " + num + "2"},
        {"a letter gets the foreign-letter sign", "", "a", latin + "a"},
        {"a capital after a blank", "", "A", latin + capital + "A"},
        // ﾃﾞ followed by a small ｨ becomes the special code.
        {"te with voiced mark and small i", "ﾃﾞ", "ｨ", "\x1Cｨ"},
        {"te with voiced mark and small a stays", "ﾃﾞ", "ｧ", "ﾃﾞｧ"},
        {"hi with semi-voiced mark and small ya", "ﾋﾟ", "ｬ", "\x1Fｬ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({{c.before + CR}}, 0, static_cast<int>(c.before.size()));
        desk_->OnUi([] {
            theApp.m_nInputCharMode = 2;  // kana
            theApp.m_nInputMode = 6;      // full keyboard
        });
        for (char ch : c.typed) EXPECT_GT(Type(static_cast<BYTE>(ch)), 0);
        EXPECT_EQ(Texts(), std::vector<std::string>{c.after + CR});
    }
}

TEST_F(TypingDesk, TypingOnAPageNumberLineKeepsTheNumberInItsColumn) {
    // 20 cells a line: the page number ⠼⠁ stands at its column.
    Format f;
    f.cells = 20;
    f.pageLines = true;
    const std::string number = "\xFC" + A;  // ⠼⠁ page 1
    const std::string pageLine = Rep(SP, 15) + number + CR;
    Load({{pageLine, 0x40}, {U + CR}}, 0, 0, f);
    EXPECT_EQ(Type(static_cast<BYTE>(I[0])), 0);  // a page-number line answers 0
    const auto texts = Texts();
    EXPECT_EQ(texts[0], I + Rep(SP, 14) + number + CR);
    EXPECT_EQ(Cell(), 1);
    // A letter typed after the number's column is refused.
    Load({{pageLine, 0x40}, {U + CR}}, 0, 17, f);
    EXPECT_EQ(Type(static_cast<BYTE>(KA[0])), 0);  // ⠡ is no digit
    EXPECT_EQ(Texts()[0], pageLine);
    EXPECT_EQ(Sounds(), (std::vector<int>{kErrorSound}));
}

TEST_F(TypingDesk, AHeldEditGuardRefusesTypingWithTheErrorSound) {
    Load({{A + CR}}, 0, 1);
    desk_->OnUi([&] { view_->m_bEditBusy = 1; });
    EXPECT_EQ(Type(static_cast<BYTE>(I[0])), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{A + CR});
    EXPECT_EQ(Sounds(), (std::vector<int>{kErrorSound}));
    desk_->OnUi([&] { EXPECT_EQ(view_->m_bEditBusy, 1); });
}
