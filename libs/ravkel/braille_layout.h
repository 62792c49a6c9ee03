// Braille words laid out in lines of the caller's cell buffer, and the kana
// braille made from a reading.
#pragma once

#include <cstdint>
#include <string>

namespace ravkel {

constexpr std::size_t kCellUnits = 9600;  // cells of the caller's buffers
constexpr std::uint8_t kBlankCell = 0x40;  // a blank cell while laying out

// 1 sentence punctuation, 2 opening bracket, 3 closing bracket, 5 Latin
// letter, 6 digit or decimal point, 0 anything else.
int CharPunctClass(char16_t c);

class CBrailleLayout {
public:
    // cells and sources hold kCellUnits units each; text gives the character
    // classes at the break points.
    CBrailleLayout(std::uint16_t* cells, std::uint16_t* sources, int width, bool wrapAtBlanks,
                   const std::u16string& text);

    // Places one word (dot patterns, kBlankCell for a blank) of the text
    // position (1-based; 0 ignores the word).
    void Place(const std::string& word, int position);
    // Turns blank cells into 0 over the used lines; the line count.
    int Finish();
    bool Full() const { return m_Full; }

private:
    std::uint16_t* Line(int n) { return m_Cells + static_cast<std::size_t>(n) * m_Width; }
    int LineLength(int n);
    int FindBreak(int position);
    bool NextLine();

    std::uint16_t* m_Cells;
    std::uint16_t* m_Sources;
    int m_Width;
    bool m_WrapAtBlanks;
    const std::u16string& m_Text;
    int m_Line = 0;
    bool m_Full = false;
};

// Kana braille of a reading (half-width katakana, ASCII, braille patterns)
// with its position map, through the 3015-byte cell table.
void GenerateKanaBraille(const std::u16string& reading, const std::u16string& map,
                         const unsigned char* table, int tabBlanks, CBrailleLayout& layout);

}  // namespace ravkel
