// The braille-to-kana engine: braille cells (six-dot, eight-dot, UJBCC) to
// Shift-JIS text, a state machine over cells with three cells of lookahead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "libs/durvin/durvin_exports.h"
#include "libs/fensil/braille_settings.h"

namespace durvin {

// Sizes of the tables the engine loads.
constexpr int kStateRows = 15;
constexpr int kStateColumns = 64;
constexpr int kSixDotKanjiCount = 8084;
constexpr int kSecondCellRows = 33;
constexpr int kSecondCellColumns = 63;
constexpr int kEightDotKanjiCount = 6676;
constexpr int kUjbccRecords = 1337;
constexpr int kUjbccRecordSize = 20;
constexpr int kGrade2Sections = 7;
constexpr int kGrade2RecordSize = 32;
// The longest part of a grade 2 word translated at once; a longer word is
// translated part by part.
constexpr std::size_t kGrade2WordPart = 80;
constexpr std::size_t kOstrel6Size = 24166;
constexpr std::size_t kOstrel8Size = 26704;

// Cell indexes that are no dot pattern.
constexpr int kBlank = 64;
constexpr int kLineEnd = 65;
constexpr int kPageEnd = 66;
constexpr int kNoCell = 255;

// The cell index of a cell written by its dots (D(2356) is dots 2-3-5-6).
constexpr int D(int dots) {
    int pattern = 0;
    for (; dots > 0; dots /= 10) pattern |= 1 << (dots % 10 - 1);
    return pattern - 1;
}

// Init codes of the tables.
constexpr int kInitNoKan = 1;
constexpr int kInitNoNab = 2;
constexpr int kInitNoOstrel6 = 3;
constexpr int kInitNoOstrel8 = 4;
constexpr int kInitBadDictionary = 5;
constexpr int kInitNoUjbcc = 6;

// One record of the English grade 2 dictionary.
struct Grade2Record {
    char key[12];
    char word[kDurvinGrade2WordChars + 1];  // the longest word the output room allows for
};
static_assert(sizeof(Grade2Record) == kGrade2RecordSize);

// The engine's mode: what the settings and the indicators have set.
struct Mode {
    bool full = false;          // output is not half-width kana
    int english = 0;            // 0 grade 1, 1-3 computer, 4 further, 5 grade 2
    bool kanji = false;         // kanji decoding
    int kind = 0;               // braille kind
    bool katakana = false;
    int language = 0;           // 0 Japanese, else foreign text
    bool foreignSign = false;
    bool capitalWord = false;
    bool digitSeen = false;
    int state = 0;
    bool dot7 = false;
    bool dot8 = false;
    int kanjiCells = 0;         // eight-dot kanji cells collected
};

// What stays from one call to the next.
struct Carry {
    bool paren = false;         // the next parenthesis closes
    bool bracket = false;       // the next 3-6 bracket closes
    bool lettersPending = false;
    bool blankPending = false;
    int skip = 0;               // cells the current rule consumed; 255 ends
    std::vector<std::uint8_t> word;  // grade 2 word being collected
};

class CBrailleToKanaEngine {
public:
    CBrailleToKanaEngine();

    // Loads the six data files from `folder`; 1 when all loaded, else 0 with
    // InitError() naming the first file that failed.
    int Init(const std::string& folder);
    int InitError() const { return m_initError; }

    // Converts the 0-terminated cells into at most outSize - 1 bytes of text
    // in `out` (always 0-terminated when outSize > 0). Returns 0, or
    // kDurvinOutputCut when the text was cut to fit.
    int Convert(const unsigned char* cells, char* out, std::size_t outSize,
                const BrailleSettings& settings);

    // The language and English mode that the next line starts in.
    int Language() const { return m_mode.language; }
    int EnglishMode() const { return m_mode.english; }

    // Table access for the loaders and the tests' fixtures.
    char (*StateTable())[kStateColumns][4] { return m_states; }
    std::uint16_t* SixDotKanji() { return m_sixDot; }
    std::uint16_t (*SecondCells())[kSecondCellColumns] { return m_secondCell; }
    std::uint32_t* EightDotKanji() { return m_eightDot; }
    std::uint8_t* Nabcc() { return m_nabcc; }
    std::uint8_t (*Ujbcc())[kUjbccRecordSize] { return m_ujbcc; }
    std::vector<Grade2Record>* Grade2() { return m_grade2; }

    int FindSixDotKanji(std::uint16_t value) const;
    // Whether a six-dot kanji of the class is formed by the two cells (cell
    // indexes; a blank or the end forms none).
    bool FormsSixDotKanji(int klass, int second, int third) const;
    int FindEightDotKanji(std::uint32_t value) const;
    int FindUjbccRecord(const unsigned char* cells) const;
    std::string TranslateGrade2Word(const std::string& word) const;
    std::string CellsToWordText(const std::vector<std::uint8_t>& cells) const;

private:
    int LoadSixDotTables(const std::string& path);
    int LoadEightDotTable(const std::string& path);
    int LoadUjbccTable(const std::string& path);
    int LoadGrade2(const std::string& path);

    bool DispatchState(int state, int cell);
    bool StateKana(int cell);
    bool StateNumber(int cell);
    bool StatePrefix(int state, int cell);
    bool StateKanjiSymbol(int state, int cell);
    bool StateRowEntry(int state, int cell);
    bool StateNumeralLead(int cell);
    bool StateAlphabet(int cell);
    bool StateAlphabetGeneral(int cell);
    bool StateCapital(int cell);
    bool StateSymbol(int state, int cell);
    bool StateSixDotSecond(int cell);
    bool StateSixDotThird(int cell);
    bool StateKanjiNumeral(int cell);
    bool StateCircledNumeral(int cell);
    bool LeadStartsKanji(int klass) const;
    bool LeadAlone(int state);

    void HandlePassThrough(const unsigned char* at, std::size_t& advance);
    bool HandleEightDotKanji(int pattern);
    void DecodeEightDotKanji(int count);
    bool MatchUjbcc(const unsigned char* from, int consumedBefore);
    void TranslateCollectedWord(int ending);
    std::string TakeLeftWord(bool wasAlphabet, bool wide);
    bool WideLetters() const;
    void FinishPiece();
    void AppendFullWidth(const std::string& text);
    void PushWordCell(std::uint8_t pattern);
    std::uint8_t NabccPattern(unsigned char c) const;

    // Shortcuts of the rules.
    int Next(int i) const { return m_look[i]; }
    bool KanaFull() const { return m_mode.full && m_mode.kind == 0; }
    bool KanjiOn() const { return (m_mode.kind == 1 || m_mode.kind == 2) && m_mode.kanji; }
    bool KindKanji() const { return m_mode.kind == 1 || m_mode.kind == 2; }
    int BaseState() const { return m_mode.language != 0 ? 4 : 0; }
    const char* Entry(int row, int cell) const {
        return cell >= 0 && cell < kStateColumns ? m_states[row][cell] : "";
    }
    bool DigitCell(int cell) const;
    bool InDecorationLine(int cell, const int* lineCells, std::size_t count) const;
    static const char* CellText(int cell);
    void Consume(int n) { m_carry.skip = n; }

    char m_states[kStateRows][kStateColumns][4] = {};
    std::uint16_t m_sixDot[kSixDotKanjiCount] = {};
    std::uint16_t m_secondCell[kSecondCellRows][kSecondCellColumns] = {};
    // For each code, its first place in the six-dot list (0: none), built
    // when the list is loaded so that a look-up costs no scan.
    std::vector<std::uint16_t> m_sixDotPlace;
    std::uint32_t m_eightDot[kEightDotKanjiCount] = {};
    std::uint8_t m_nabcc[64] = {};
    std::uint8_t m_ujbcc[kUjbccRecords][kUjbccRecordSize] = {};
    std::vector<Grade2Record> m_grade2[kGrade2Sections];

    std::string m_piece;
    // Text of cells before the current one that a rule wrote when it handed
    // the current cell on to another state; it goes out before the piece.
    std::string m_lead;
    int m_look[3] = {kNoCell, kNoCell, kNoCell};
    const unsigned char* m_at = nullptr;   // the current input byte
    const unsigned char* m_inputStart = nullptr;
    unsigned char m_eight[3] = {};
    Mode m_mode;
    Carry m_carry;
    int m_initError = 0;
    unsigned char m_previous = 0;
    int m_kanjiClass = 0;
    int m_kanjiRow = 0;
    char m_numeralDigit = 0;
    int m_displayChars = 0;
    int m_alnumWidth = 0;
};

// The kanji class of a first cell and the second index of a later cell of
// six-dot kanji braille; the class of a cell after the kanji lead-in.
int SixDotKanjiClass(int cell);
int SixDotKanjiLeadClass(int cell);

// Copies the text into out (outSize bytes with the 0), cut before a
// double-byte character that would not fit; false when it was cut.
bool CopyOut(const std::string& text, char* out, std::size_t outSize);

// JIS X 0208 to Shift-JIS; empty for a code outside the two-byte area.
std::string JisToSjis(unsigned jis);

// The half-width text in full width: kana as katakana or hiragana, ASCII in
// its full-width form.
std::string HalfToFullWidth(const std::string& text, bool katakana);

// NABCC text to the editor's cell code, ended by a line end; a control
// character ends the cells there.
std::string NabccToCells(const char* nabcc);

}  // namespace durvin
