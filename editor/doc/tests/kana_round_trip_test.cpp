// Every kana of the kana braille source, written as its cells, reads back as
// the same kana through the shipped cell-to-kana table.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/doc/br_str.h"
#include "editor/doc/key_translator.h"
#include "editor/doc/tenji_line.h"
#include "platform/core/files.h"
#include "platform/core/sjis.h"

namespace {

struct SourceKana {
    std::string where;
    std::string text;  // code page 932
    std::vector<BYTE> cells;
};

bool IsDots(const std::string& field) {
    return !field.empty() && field.find_first_not_of("0123456") == std::string::npos;
}

// The kana lines of the source: characters, then the dots of each cell.
std::vector<SourceKana> ReadKanaSource() {
    const std::string path = std::string(TAV_SOURCE_DIR) + "/data/braille/kana_braille.txt";
    std::ifstream f(path);
    std::vector<SourceKana> kana;
    std::string line, section;
    for (int number = 1; std::getline(f, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        // "[name]" alone starts a section; "[" is also a character of its own.
        if (line[0] == '[' && line.back() == ']' && line.find(' ') == std::string::npos) {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        if (section == "digits" || section == "latin" || section == "ascii-punctuation") continue;
        std::istringstream in(line);
        std::string text, field;
        in >> text;
        SourceKana k{path + ":" + std::to_string(number), *plat::Utf8ToCp932(text), {}};
        while (in >> field && IsDots(field)) {
            BYTE p = 0;
            for (char d : field)
                if (d != '0') p |= static_cast<BYTE>(1 << (d - '1'));
            k.cells.push_back(PatternToCell(p));
        }
        if (!k.cells.empty()) kana.push_back(k);
    }
    return kana;
}

TEST(KanaRoundTrip, EveryKanaOfTheSourceReadsBack) {
    std::vector<SourceKana> kana = ReadKanaSource();
    ASSERT_GT(kana.size(), 150u);
    plat::SetProgramFolder(TAV_STAGE_DIR);
    for (DWORD reading : {0u, tenji_mode::kReading}) {
        CBrailleKeyTranslator tr;
        ASSERT_TRUE(tr.Init()) << tr.Error();
        tr.m_Mode = tenji_mode::kKindKana | reading;
        // One stream, each kana followed by a blank: indicators and signs
        // that stand for a mark of their own show it at the blank, and the
        // closing bracket finds the opening one still open.
        for (const SourceKana& k : kana) {
            std::string read;
            char out[32];
            for (BYTE c : k.cells) {
                tr.CellToKana(c, out);
                read += out;
            }
            tr.CellToKana(kBlankCell, out);
            read += out;
            EXPECT_EQ(read, k.text + " ") << k.where;
            EXPECT_EQ(tr.KanaState(), 0) << k.where;
        }
    }
    plat::SetProgramFolder("");
}

// The same round trip through the converter that writes kana as cells.
TEST(KanaRoundTrip, ConverterCellsReadBack) {
    std::vector<SourceKana> kana = ReadKanaSource();
    plat::SetProgramFolder(TAV_STAGE_DIR);
    CBrStr converter;
    ASSERT_TRUE(converter.Init());
    CBrailleKeyTranslator tr;
    ASSERT_TRUE(tr.Init());
    tr.m_Mode = tenji_mode::kKindKana;
    for (const SourceKana& k : kana) {
        std::string cells;
        converter.KanaToBraille(k.text, cells, 1, 0);
        EXPECT_EQ(cells, std::string(k.cells.begin(), k.cells.end())) << k.where;
        std::string read;
        char out[32];
        for (char c : cells + " ") {
            tr.CellToKana(static_cast<BYTE>(c), out);
            read += out;
        }
        EXPECT_EQ(read, k.text + " ") << k.where;
    }
    plat::SetProgramFolder("");
}

}  // namespace

namespace {

// Text with digits, Latin letters and marks, written as cells by the
// converter, reads back as the same text through the shipped tables when
// read aloud (the kana kind with the indicator cells left out).
TEST(KanaRoundTrip, ConverterTextWithDigitsAndLettersReadsBack) {
    plat::SetProgramFolder(TAV_STAGE_DIR);
    CBrStr converter;
    ASSERT_TRUE(converter.Init());
    CBrailleKeyTranslator tr;
    ASSERT_TRUE(tr.Init());
    const char* cases[] = {
        "Abc",
        "Tokyo",
        "CD",       // a word of capitals: the double capital sign
        "NHK",
        "AbC",
        "1,000",    // the digit separator inside a number
        "3.5",
        "what?",    // the question mark after letters
        "a;b",
        "a-b",      // a hyphen between foreign words is not taken for the connector
        "ｱ!",
        "ｲｲ?",
        "aｱ",       // kana right after a Latin word
        "Tｼｬﾂ",     // the connector between the letter and the kana
        "aｶﾞｽ",
        "12ｱ",
        "a1b",
    };
    for (const char* text : cases) {
        std::string cells;
        converter.KanaToBraille(text, cells, 1, 0);
        tr.m_Mode = tenji_mode::kKindKana | tenji_mode::kReading;
        tr.SetConversionFlags(0);
        std::string read;
        char out[32];
        for (char c : cells + " ") {
            tr.CellToKana(static_cast<BYTE>(c), out);
            read += out;
        }
        const std::string expected = std::string(text) + " ";
        // "12ｱ" keeps the connector the converter put between them.
        EXPECT_EQ(read, std::string(text) == "12ｱ" ? "12-ｱ " : expected)
            << *plat::Cp932ToUtf8(text);
    }
    plat::SetProgramFolder("");
}

}  // namespace
