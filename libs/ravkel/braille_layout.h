// Braille words laid out in lines of the caller's cell buffer, and the kana
// braille made from a reading.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ravkel {

constexpr std::size_t kCellUnits = 9600;  // cells of the caller's buffers
constexpr std::uint8_t kBlankCell = 0x40;  // a blank cell while laying out

// 1 sentence punctuation, 2 opening bracket, 3 closing bracket, 5 Latin
// letter, 6 digit or decimal point, 0 anything else.
int CharPunctClass(char16_t c);

// Flag bits of a laid-out cell's high byte.
constexpr std::uint16_t kCaretCell = 0x100;
constexpr std::uint16_t kRangeCell = 0x200;

class CBrailleLayout {
public:
    // cells and sources hold kCellUnits units each; text gives the character
    // classes at the break points. indent: continuation lines of a
    // paragraph are indented.
    CBrailleLayout(std::uint16_t* cells, std::uint16_t* sources, int width, bool wrapAtBlanks,
                   const std::u16string& text, bool indent = false);

    // Places one word (dot patterns, kBlankCell for a blank) of the text
    // position (1-based; 0 ignores the word); caret and range mark its cells.
    void Place(const std::string& word, int position, bool caret = false, bool range = false);
    // Turns blank cells into 0 over the used lines (and puts eight-dot cells
    // in the order the host reads); the line count.
    int Finish(bool eightDot = false);
    bool Full() const { return m_Full; }
    // The line holding the caret is complete: nothing more is placed.
    bool CaretLineDone() const { return m_CaretLineDone; }
    int Line() const { return m_Line; }
    // The text position that starts the line after the caret's line, and
    // that of the last cell of the line most recently completed.
    int NextLineSource() const { return m_NextLineSource; }
    int LastLineSource() const { return m_LastLineSource; }

private:
    std::uint16_t* LineCells(int n) { return m_Cells + static_cast<std::size_t>(n) * m_Width; }
    std::uint16_t* LineSources(int n) { return m_Sources + static_cast<std::size_t>(n) * m_Width; }
    int LineLength(int n);
    bool HoldsCaret(int line, int from, int to);
    int FindBreak(int position);
    bool NextLine();
    int ContinuationIndent();

    std::uint16_t* m_Cells;
    std::uint16_t* m_Sources;
    int m_Width;
    bool m_WrapAtBlanks;
    const std::u16string& m_Text;
    bool m_Indent;
    int m_IndentWidth = -1;  // worked out at the first line break
    int m_Line = 0;
    int m_Len = 0;  // cells on the current line
    bool m_Full = false;
    bool m_CaretLineDone = false;
    int m_NextLineSource = 0;
    int m_LastLineSource = 0;
};

// The options of one conversion that the braille generation reads.
struct BrailleOptions {
    int tabBlanks = 0;    // a TAB gives this plus one blank cells
    int englishMode = 0;  // 1 contraction, 2 and 3 computer braille, 4 marked passages
    bool englishReading = false;  // the whole reading is English (an open passage)
    int caret = 0;                // text position of the caret, 0 none
    int rangeStart = 0, rangeEnd = 0;  // the marked range, inclusive
    // Kanji braille: the source is the text itself (MakeKanjiSource), each
    // kanji written by its own cells; eight-dot or six-dot.
    bool kanjiMode = false;
    bool eightDot = false;
    bool detail = false;  // the context marks of Japanese text
    // The source is the detailed reading (not contracted, whatever the English mode).
    bool detailSource = false;
    bool indent = false;  // continuation lines are indented
    // Kanji braille: for each source unit the text character it came from
    // (0 for an ASCII or half-width character of the text).
    const std::u16string* origins = nullptr;
    // Kanji braille: the cells of a character (dot patterns, 0x40 a blank cell).
    std::function<std::string(char16_t)> kanjiCells;
};

// The source of kanji braille: the text with each full-width character
// that has a half-width reading turned into it (voiced kana give two
// units); kanji and the punctuation kanji braille writes itself stay.
void MakeKanjiSource(const std::u16string& text, std::u16string& source, std::u16string& map,
                     std::u16string& origins);

// Kana braille of a reading (half-width katakana, ASCII, braille patterns)
// with its position map, through the 3015-byte cell table.
void GenerateKanaBraille(const std::u16string& reading, const std::u16string& map,
                         const unsigned char* table, const BrailleOptions& options, CBrailleLayout& layout);

// The detailed reading of a text: each character's reading, with the label
// of its kind where the kind changes; map gets each unit's text position.
// kanjiDetail gives a kanji's own detailed reading (empty: none).
void MakeDetailReading(const std::u16string& text, std::u16string& reading, std::u16string& map,
                       const std::function<std::u16string(char16_t)>& kanjiDetail = {});

}  // namespace ravkel
