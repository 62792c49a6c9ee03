// The reading engine: turns kanji-kana text into a half-width katakana
// reading with a blank at every braille word boundary.
#pragma once

#include <cstdint>
#include <string>

#include "libs/ravkel/reading_dictionaries.h"

namespace ravkel {

// One candidate of a word lookup: the matched length and the restored
// record text (headword, blank, reading, comma, context and class letters).
struct CandidateSlot {
    std::uint16_t length = 0;
    char16_t text[kRecordUnits] = {};
};

// The candidates of equal length that a lookup gathers before it chooses.
struct CandidateTable {
    CandidateSlot slots[5];
    std::int32_t count = 0;
};

class CReadingEngine {
public:
    int LoadDictionaries(const std::string& folder) { return m_Dict.LoadDictionaries(folder); }
    void CloseDictionaries() { m_Dict.CloseDictionaries(); }

    // Reads the whole text; map gets the 1-based source position of every
    // reading unit. Both are bounded by capacity units including the end.
    // paragraphMarks puts the braille pair ⠸⠴ before each paragraph end
    // (and the text's end) that follows a word.
    void ReadText(const std::u16string& text, std::u16string& reading, std::u16string& map,
                  std::size_t capacity, bool paragraphMarks = false);

    // Word lookups at text[p]; each answers the headword length (0: none)
    // and puts the reading in out.
    std::size_t LookupKanjiWord(std::size_t p, std::u16string& out);
    // joinedOnly skips the words that begin a braille word of their own.
    std::size_t LookupHiraganaWord(std::size_t p, std::u16string& out, int mode, bool joinedOnly = false);
    std::size_t LookupKatakanaWord(std::size_t p, std::u16string& out);
    // excludeY skips the records that hold only at the start of a number.
    std::size_t LookupNumeralWord(std::size_t p, std::u16string& out, bool excludeY = false);
    bool HasNumeralWordAt(std::size_t p, bool excludeY = false);
    // A count of days, people or things read as a word, unless a kanji word
    // starts here or the count is the end of a longer number.
    std::size_t LookupDateCounter(std::size_t p, std::u16string& out);
    std::size_t LookupSingleKanjiWord(std::size_t p, std::u16string& out, DictionaryFile file);
    std::size_t LookupSuffix(std::size_t p, std::u16string& out);
    std::size_t LookupPrefix(std::size_t p, std::u16string& out);
    bool HasPrefixAt(std::size_t p);
    // A kanji word of the mode (0 any class, 1 given names, 2 surnames, 3 any
    // but given names) of at most maxLength characters starts at p.
    bool HasKanjiWordAt(std::size_t p, int mode, std::size_t maxLength = 9600);
    // A hiragana (katakana) word starts at p; mode 1: a given name only.
    bool HasHiraganaWordAt(std::size_t p, int mode);
    bool HasKatakanaWordAt(std::size_t p, int mode);
    // A suffix of the mode (0 given-name class, 1 title class, 3 any other
    // class) starts at p (mode 2: one character later).
    bool HasSuffixAt(std::size_t p, int mode);
    // A name's title that stands after a particle, before an honorific.
    std::size_t LookupSuffixAfterParticle(std::size_t p, std::u16string& out);
    // Probes: the length of the word of the script (kClassSymbol: a
    // prefix; 0: a suffix) that starts at p, 0 none; the engine's state and
    // marks stay as they were.
    std::size_t HasWordAt(std::size_t p, int script, int hiraganaMode = 1);
    std::size_t LookupSymbol(std::size_t p, std::u16string& out);
    std::size_t LookupUserDictionary(std::size_t p, std::u16string& out);

    int TokenClass() const { return m_TokenClass; }
    // The candidates the last kanji-word lookup gathered.
    const CandidateTable& KanjiCandidates() const { return m_KanjiCandidates; }

private:
    char16_t At(std::size_t p) const { return p < m_Text.size() ? m_Text[p] : 0; }
    char16_t Before(std::size_t p, std::size_t back = 1) const { return p >= back ? m_Text[p - back] : 0; }
    bool Matches(const std::u16string& headword, std::size_t p) const;
    void AppendReading(const std::u16string& stored, std::u16string& out, char16_t low) const;
    void SetClassFromLetter(char16_t letter);
    bool ContextHolds(char16_t letter, std::size_t p) const;
    bool KanjiContextHolds(char16_t letter, std::size_t p) const;
    bool ImmediateChoice(const DictRecord& r, std::size_t p, bool& skip, bool& keepScanning);
    bool HasScriptWordAt(DictionaryFile file, int slot, std::size_t p, int mode);
    int NameState(const DictRecord& r, std::size_t after, bool given);
    void MarkName(int state);
    bool InflectionHolds(char16_t letter, std::size_t after) const;
    bool OneCharacterEndingHolds(char16_t letter, std::size_t after) const;
    bool KanjiRecordPasses(const DictRecord& r, std::size_t p, bool endingTest) const;
    bool ShouldShorten(std::size_t p, std::size_t length);
    std::size_t ChooseKanjiCandidate(std::size_t p, std::u16string& out);
    std::size_t ChooseSuffixCandidate(std::size_t p, std::u16string& out);
    // The place or name candidate of a mark bit (0 U+0022, 1-6 the places, 7 '#').
    std::size_t PlaceCandidate(int bit) const;
    void SetPlaceCandidate(int bit, std::size_t i);
    bool GivenNameAt(std::size_t p);

    // Emitting into the reading.
    void Blank(std::size_t p);
    void Emit(const std::u16string& units, std::size_t p);
    void EmitStored(const std::u16string& stored, std::size_t p);

    int PrevClass() const { return (m_State >> 1) & 0xFF; }
    void SetPrevClass(int cls) { m_State = (m_State & ~0x1FEu) | (static_cast<std::uint32_t>(cls & 0xFF) << 1); }
    void Set(std::uint32_t bits) { m_State |= bits; }
    void Clear(std::uint32_t bits) { m_State &= ~bits; }
    bool Has(std::uint32_t bits) const { return (m_State & bits) != 0; }
    void BreakUpdate(int cls);
    void WordUpdate();
    void ClosingUpdate();

    // The two low bytes of the word and suffix mark words, as one value.
    std::uint32_t MarkWord() const { return m_WordMarks | static_cast<std::uint32_t>(m_WordMarks2) << 8; }
    void SetMarkWord(std::uint32_t m) {
        m_WordMarks = static_cast<std::uint8_t>(m);
        m_WordMarks2 = static_cast<std::uint8_t>(m >> 8);
    }
    std::uint32_t SuffixMarkWord() const {
        return m_SuffixMarks | static_cast<std::uint32_t>(m_SuffixMarks2) << 8;
    }
    void SetSuffixMarkWord(std::uint32_t m) {
        m_SuffixMarks = static_cast<std::uint8_t>(m);
        m_SuffixMarks2 = static_cast<std::uint8_t>(m >> 8);
    }

    bool ReadRule(std::size_t& p);
    bool ReadHiragana(std::size_t& p);
    bool ReadKanji(std::size_t& p, char16_t c);
    bool ReadKanjiWord(std::size_t& p, char16_t c, bool& asPrefix);
    bool RefuseKanjiWord(std::size_t p, char16_t c, std::size_t n);
    bool ReadPlainHiragana(std::size_t& p, char16_t c);
    bool KeepsU(std::size_t p) const;
    bool ReadNameSuffix(std::size_t& p);
    bool ReadSuffix(std::size_t& p, char16_t c);
    bool ReadPrefix(std::size_t& p, char16_t c);
    void ReadOther(std::size_t& p, char16_t c);
    std::size_t ReadInflectionAfterWord(std::size_t p);

    std::u16string m_Text;
    std::u16string* m_Reading = nullptr;
    std::u16string* m_Map = nullptr;
    std::uint32_t m_State = 0;
    std::uint32_t m_SavedState = 0;  // before a kanji-word attempt
    // The mark word of the current word: bit 0 a title (U+0022) candidate,
    // bits 1-6 a place before 市, 区, 町, 町, 村, 村, bit 7 a surname;
    // m_WordMarks2 bit 0 a given name, bit 1 a noun, bit 2 a title follows.
    std::uint8_t m_WordMarks = 0;
    std::uint8_t m_WordMarks2 = 0;
    std::uint32_t m_LastWordMarks = 0;   // of the last word accepted (bit 1: a place before 市)
    std::uint32_t m_PrevWordMarks = 0;   // of the previous dictionary word
    std::uint32_t m_SavedWordMarks = 0;  // before a kanji-word attempt
    // The candidate numbers of the place and name classes, two 3-bit
    // fields a byte: U+0022 and '&', '(' and ')', '*' and '+', '.' and '#'.
    std::uint8_t m_PlaceCandidate[4] = {};
    // The suffix mark word: m_SuffixMarks bit 7 a name prefix was just read;
    // m_SuffixMarks2 bit 0 a given-name suffix, bit 1 a title suffix, bit 2
    // a blank goes before it (or a prefix of class 'P' was read).
    std::uint8_t m_SuffixMarks = 0;
    std::uint8_t m_SuffixMarks2 = 0;
    std::uint32_t m_PrevSuffixMarks = 0;  // of the previous word
    int m_TokenClass = 0;
    CReadingDictionaries m_Dict;  // the ten files and the four offset tables
    CandidateTable m_KanjiCandidates;
    CandidateTable m_SuffixCandidates;  // at most 4 used
    int m_NameState = 0;  // of the last kana word accepted (1-4: a name)
};

}  // namespace ravkel
