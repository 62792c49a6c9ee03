// The constant tables of the kana-to-braille engine: indicator cells, the
// narrowing table, the English contraction rows and the computer-braille and
// NABCC symbol cells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fensil {

using Bytes = std::string;  // cell bytes (or character bytes in kana output)

// Cell code of a dot list such as "3456" (dot n in bit n-1); "0" is the blank.
std::uint8_t DotsCell(std::string_view dots);

// Cell codes of dot lists separated by commas: "6,236".
Bytes Cells(std::string_view dotLists);

// Indicator and mark cells, as cell codes.
struct Indicators {
    Bytes numberSign, decimalPoint, decimalGrade2, groupMark, numberComma, connector,
        foreignLetter, quoteOpen, quoteClose, computerOpen, computerClose, capital,
        doubleCapital, questionJapanese, questionQuote, questionComputer,
        questionComputerAfterKana, loneVoiced, halfLetters, halfNumber, halfKana, fullReturn,
        katakanaOpen, katakanaClose, kanjiNumeral, closeAfterNumberComputer;
};
const Indicators& Marks();

// One pair of the narrowing table: a key and its one- or two-unit replacement.
struct NarrowPair {
    char16_t key;
    std::u16string replacement;
};
// The narrowing table, searched in order (263 pairs).
const std::vector<NarrowPair>& NarrowCharTable();

// One contraction row: the lower-case word and its contraction (letters and
// cell codes mixed).
struct ContractionRow {
    std::string word;
    Bytes contraction;
};
using ContractionTable = std::vector<ContractionRow>;
const ContractionTable& WholeWordContractions();
const ContractionTable& JoinedWordContractions();
const ContractionTable& WordStartContractions();
const ContractionTable& DoubleLetterContractions();
const ContractionTable& GroupSignContractions();
const ContractionTable& WordPartContractions();
const ContractionTable& JoiningWords();
// Whether the lower-case word is one of `JoiningWords`.
bool IsJoiningWord(std::string_view word);

// Computer-braille cells of an ASCII symbol (empty when it has no row).
Bytes ComputerSymbol(char16_t c);

// Two-cell symbols of the kana engine (" : < = > _ ` ~); empty for others.
Bytes TwoCellSymbol(char16_t c);

// NABCC dot pattern (0-0x3F) of a printable ASCII character; lower-case
// letters and 0x60-0x7E take the pattern of the character 0x20 below.
std::uint8_t NabccPattern(char16_t c);

}  // namespace fensil
