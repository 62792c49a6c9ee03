// The kana-to-braille engine: one UTF-16 paragraph in, up to 64 braille lines
// of 64 bytes out, in kana braille, six-dot or eight-dot kanji braille.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "libs/fensil/braille_settings.h"
#include "libs/fensil/engine_tables.h"
#include "libs/fensil/table_files.h"

namespace fensil {

constexpr int kBufferLines = 64;
constexpr int kBufferCols = 64;
constexpr std::size_t kKanaTableSize = 3015;
constexpr std::size_t kBzenSize = 7314;
constexpr std::size_t kDataAreaSize = 38075;
constexpr std::size_t kWorkUnits = 4096;  // the passes' output, with its ending 0
constexpr int kMaxLineCells = 60;
constexpr std::size_t kMaxPiece = 19;

// Start-up results.
constexpr int kStartOk = 0;
constexpr int kStartNoMemory = 1;
constexpr int kStartNoTables = 2;
constexpr int kStartNoDataMemory = 4;

class CKanaToBrailleEngine {
public:
    CKanaToBrailleEngine();

    // Reads "tf.dat" and "bzen.dat" from `folder` and opens the three line
    // tables there; returns the start-up status (0 ready, 2 tables missing).
    int Start(const std::string& folder);
    int Status() const { return m_status; }

    // Converts one text; returns the number of buffer lines used. The caller's
    // text is never written; `settings.nDisplayChars` may become 0.
    int Convert(std::u16string_view text, BrailleSettings& settings);

    const std::uint8_t* Line(int n) const { return m_buffer[n]; }
    const std::uint8_t* Buffer() const { return &m_buffer[0][0]; }

    // Text passes (all text UTF-16; outputs cut at kWorkUnits - 1 units).
    static std::u16string NormalizeText(std::u16string_view text);
    static int LookupCharTable(std::u16string_view text, std::size_t pos, std::u16string& out);
    static std::u16string ContractEnglishWords(std::u16string_view text, int startLanguage);
    static int LookupEnglishContraction(std::string_view letters, Bytes& out, bool atWordStart);
    static int DetectEnglishText(std::u16string_view text);
    static bool IsEnglishPassage(std::u16string_view text, std::size_t pos);
    static int CharPunctClass(char16_t c);
    static bool IsClosingPunct(char16_t c);

    // Table look-ups.
    int ReadSixDotKanji(char16_t c, Bytes& out);
    void ReadEightDotKanji(char16_t c, Bytes& out);
    int ReadSymbol(char16_t c, char16_t next, Bytes& out);

    // Places a piece into the current line, breaking lines as needed.
    void AppendLine(const Bytes& piece);

private:
    // One character of the text as the loop sees it, with where it came from.
    struct Unit {
        char16_t c;      // after narrowing
        char16_t orig;   // as the text has it
        std::uint8_t flags;
    };
    static constexpr std::uint8_t kWide = 0x01;      // came from a full-width character
    static constexpr std::uint8_t kKatakana = 0x02;  // came from a katakana character
    static constexpr std::uint8_t kSecond = 0x04;    // second unit of a replacement
    static constexpr std::uint8_t kNeutral = 0x08;   // neither half- nor full-width

    // Mode byte.
    static constexpr int kForeignWord = 0x01;
    static constexpr int kQuotePassage = 0x02;
    static constexpr int kComputerPassage = 0x04;
    static constexpr int kPassages = 0x06;
    static constexpr int kNumber = 0x08;
    static constexpr int kCapsWord = 0x30;
    static constexpr int kAfterNumberKana = 0x40;
    // Section byte.
    static constexpr int kFullPart = 0x10;
    static constexpr int kKatakanaSection = 0x02;

    void BuildUnits(std::u16string_view text);
    char16_t At(std::size_t i) const { return i < m_units.size() ? m_units[i].c : 0; }
    Bytes Entry(int index) const;
    std::uint8_t Blank() const { return m_eight ? 0x40 : 0x20; }
    Bytes Blanks(std::size_t n) const { return Bytes(n, static_cast<char>(Blank())); }
    std::uint8_t ParagraphEnd() const;
    std::uint8_t PageEnd() const;
    bool IsLineEnd(std::uint8_t b) const { return b == ParagraphEnd() || b == PageEnd(); }

    // Piece handling.
    void Place();
    void NewPiece(const Bytes& head = {});
    void SetCells(const Bytes& cells);  // replaces the cells after the head
    void Emit(const Bytes& piece);      // places the piece, then `piece` alone

    // Character rules.
    void Step(std::size_t i);
    void KanjiSection(std::size_t i);
    void Kana(std::size_t i);
    void SmallKana(std::size_t i, int k, char16_t c);
    void VoicedMark(char16_t c, bool semi);
    void Digit(std::size_t i);
    // `capitalSigns`: capital signs of a grade 2 word, which writes no others.
    void Letter(std::size_t i, const Bytes* contracted = nullptr, int capitalSigns = 0);
    void Symbol(std::size_t i);
    void OpenEnglish(std::size_t i, Bytes& head);
    void BlankChar(std::size_t i);
    void LineEnd(char16_t c);
    void WideSymbol(std::size_t i);
    bool AfterKanjiNumeral() const;
    void Grade2Letters(std::size_t i);
    void CloseQuoteOrComputer(Bytes& into);
    bool KanaOut() const { return m_kanaOut; }
    bool Grade2Kana() const { return m_english == kEnglishGrade2 && !m_kanji; }

    // Tables and files.
    std::vector<std::uint8_t> m_kanaTable;
    std::vector<std::uint8_t> m_bzen;
    std::vector<std::uint8_t> m_dataArea;
    TableFile m_sixDot, m_eightDot, m_symbols;
    int m_status = -1;

    // The result.
    std::uint8_t m_buffer[kBufferLines][kBufferCols];
    int m_line = 0;
    int m_lineLength = 0;
    int m_stop = 0;

    // Per conversion.
    std::vector<Unit> m_units;
    std::size_t m_skip = 0;  // units a rule has already consumed
    int m_width = 32;
    bool m_eight = false;
    bool m_kanji = false;
    bool m_sixDotKanji = false;
    bool m_wrap = true;
    bool m_kanaOut = false;
    bool m_kanaSymbols = false;
    int m_english = 0;
    int m_tabBlanks = 1;
    int m_mode = 0;
    int m_section = 0;
    int m_prev = 0;        // previous character, or the entry of the last syllable
    bool m_pieceKana = false;  // the piece holds a syllable that a mark may change
    bool m_pieceBare = false;  // the piece holds eight-dot patterns already
    bool m_wasNumber = false;  // number mode was on when this character came
    std::size_t m_joinAt = 0;  // grade 2: the unit after the last joining word, 0 for none
    Bytes m_piece;
    Bytes m_pendingHead;  // section indicators for the next piece
    std::u16string m_text;  // the units' characters, for look-ahead rules
    std::size_t m_head = 0;  // indicator bytes at the head of the piece
};

}  // namespace fensil
