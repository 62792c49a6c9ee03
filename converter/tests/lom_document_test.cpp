// The converter's document: saved by the converter's extensions, and the
// page-heading mode of its kana-text reader (statement files numbered by
// their heading lines, or by their form feeds).
#include "converter/lom_document.h"

#include "converter/tests/engine_fixture.h"

namespace lom_test {
namespace {

// The numbers of the document's page-number lines, as the hex of what
// follows the number sign ⠼ (FC): "31" the text digit 1, "81" the braille
// digit ⠁.
std::vector<std::string> PageNumbers(CTenjiBuffer& doc) {
    std::vector<std::string> numbers;
    for (LineNode* n = doc.m_Lines.LineStart()->next; n->IsData(); n = n->next) {
        if (!IsPageNumberLine(n->flags)) continue;
        std::string text(reinterpret_cast<const char*>(n->record + 2),
                         strnlen(reinterpret_cast<const char*>(n->record + 2), kLineTextSize));
        const std::size_t sign = text.rfind('\xFC');
        const std::size_t end = text.find('\r');
        numbers.push_back(sign == std::string::npos || end == std::string::npos
                              ? "?"
                              : Hex(text.substr(sign + 1, end - sign - 1)));
    }
    return numbers;
}

TEST_F(EngineDesk, TheHeadingModeNumbersTheLoadedPages) {
    const std::string heading(lom::kStatementHeadingLine.substr(0, lom::kStatementHeadingLine.size() - 1));
    // Four lines a page, the page-number line counted:
    // 1: ｱ ｲ ｳ; 2: the heading, ｴ ｵ; 3: ｶ and a form feed; 4: ｷ ended by a
    // form feed; 5: ｸ, then the heading not right after the page-number line.
    const std::string file = "\xB1\r\n\xB2\r\n\xB3\r\n" + heading + "\r\n\xB4\r\n\xB5\r\n" +
                             "\xB6\r\n\f\xB7\f\xB8\r\n" + heading + "\r\n";
    WriteBytes(Path("statements.kan"), file);
    struct Case {
        int mode;
        int display;  // 0 braille, 1 kana braille
        std::vector<std::string> want;
    };
    const Case cases[] = {
        // As the document core numbers them.
        {lom::kHeadingNone, 1, {"31", "32", "33", "34", "35"}},
        // The heading makes page 2 the first of a statement; pages 3 and 4
        // (ended by form feeds) are the two sides of one sheet.
        {lom::kHeadingStatements, 1, {"31", "31", "32", "32", "33"}},
        // A form feed starts the count again.
        {lom::kHeadingFormFeeds, 1, {"31", "32", "33", "31", "31"}},
        // Shown as braille, the pages ended by form feeds keep braille
        // digits (⠉ 3, ⠁ 1); the others keep the reader's.
        {lom::kHeadingFormFeeds, 0, {"31", "32", "89", "81", "31"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.display);
        lom::CLomTenjiBuffer doc;
        EXPECT_EQ(doc.m_nHeadingMode, lom::kHeadingNone) << "a new document reads as the core";
        ASSERT_TRUE(doc.Attach(nullptr, nullptr));
        TenjiSettings s;
        s.maxCol = 32;
        s.maxLine = 4;
        s.pageLine = 1;
        s.inputChars = c.display;
        doc.ApplySettings(s, true);
        doc.m_nHeadingMode = c.mode;
        ASSERT_EQ(doc.ReadKanaText(Path("statements.kan"), 0), 1);
        EXPECT_EQ(PageNumbers(doc), c.want);
        EXPECT_EQ(doc.m_nModified, 0);
    }
    lom::CLomTenjiBuffer doc;
    ASSERT_TRUE(doc.Attach(nullptr, nullptr));
    EXPECT_EQ(doc.ReadKanaText(Path("none.kan"), 0), 0);
}

// Saved by its extension, the converter's document takes the first three
// characters of it, BRL and BRF among them; what names no format, or an id
// no writer has, writes nothing.
TEST_F(EngineDesk, TheConvertersDocumentIsSavedByItsExtension) {
    lom::CLomTenjiBuffer doc;
    ASSERT_TRUE(doc.Attach(nullptr, nullptr));
    ASSERT_TRUE(doc.NewText(""));
    TenjiLine line{};
    line.text[0] = 0x81;  // ⠁
    line.text[1] = 0x0D;
    doc.m_Lines.Top();
    doc.m_Lines.Write(&line);
    struct Case {
        const char* name;
        int id;
        int result;
    };
    const Case cases[] = {
        {"a.brlx", -1, 1},  // BRL by its first three characters
        {"b.BRF", -1, 1},
        {"c.kq2", -1, 1},
        {"d.txt", -1, 0},
        {"e", -1, 0},
        {"f.brl", 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(doc.SaveFile(Path(c.name), nullptr, c.id), c.result);
        EXPECT_EQ(fs::exists(Path(c.name)), c.result == 1);
    }
    EXPECT_EQ(ReadBytes(Path("a.brlx")), "A\r\n");
    EXPECT_EQ(ReadBytes(Path("b.BRF")).substr(504, 10), "00013222\r\n");
    doc.m_nModified = 0;
}

}  // namespace
}  // namespace lom_test
