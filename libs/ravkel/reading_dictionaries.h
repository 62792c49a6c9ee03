// The reading dictionaries: the ten data files, their offset tables, record
// restoring, the index keys and the reading copy with source positions.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace ravkel {

// Files in the order they are opened; each failure has its own code.
enum DictionaryFile {
    kFileKanji, kFileHiragana, kFileKatakana, kFileSuffix, kFilePrefix,
    kFileNumeral, kFileTan1, kFileTan2, kFileSymbols, kFileUser, kFileCount,
};

constexpr std::size_t kKanjiSlots = 44288;  // U+4E00..U+FAFF
constexpr std::size_t kHiraganaSlots = 6241;
constexpr std::size_t kKatakanaSlots = 7569;
constexpr std::size_t kNumeralSlots = 20;
constexpr std::size_t kRecordUnits = 256;  // a restored record with its 0

// A restored record split into its parts.
struct DictRecord {
    std::u16string headword;
    std::u16string reading;
    char16_t context = 0;
    char16_t cls = 0;
};

class CReadingDictionaries {
public:
    CReadingDictionaries() = default;
    ~CReadingDictionaries() { CloseDictionaries(); }
    CReadingDictionaries(const CReadingDictionaries&) = delete;
    CReadingDictionaries& operator=(const CReadingDictionaries&) = delete;

    // Opens the files of the folder; 0, or the code of the first failure.
    int LoadDictionaries(const std::string& folder);
    void CloseDictionaries();

    // Reads the record at the file's current place (false at the end of
    // the file or on a read error).
    bool ReadRecord(DictionaryFile file, DictRecord& record);
    bool Seek(DictionaryFile file, std::uint32_t offset);
    // Moves to the block of a hiragana, katakana or numeral slot; false when
    // the slot is -1 or has no records.
    bool SeekBlock(DictionaryFile file, int slot);

    std::uint32_t KanjiOffset(char16_t c) const { return m_Kanji[c - 0x4E00]; }

    // A look at the kanji file's record at the current place without
    // reading it: End when its first unit is not text[0] (the block ended),
    // Skip (having moved past it) when its headword is not a beginning of
    // the text's n characters, else Read (the record is read next).
    enum class Peek { End, Skip, Read };
    Peek PeekKanjiRecord(const char16_t* text, std::size_t n);

    // Lines of kigou.txt and userdic.txt, without the mark and line ends.
    const std::vector<std::u16string>& SymbolLines() const { return m_SymbolLines; }
    const std::vector<std::u16string>& UserLines() const { return m_UserLines; }

private:
    // The open files, each also mapped read-only: the operating system pages
    // in the blocks a lookup reads, and nothing is read whole.
    struct Mapping {
        const unsigned char* data = nullptr;
        std::size_t size = 0;
        std::size_t pos = 0;
    };
    bool Map(DictionaryFile file);

    std::FILE* m_Files[kFileCount] = {};
    Mapping m_Maps[kFileCount];
    std::vector<std::uint32_t> m_Kanji, m_Hiragana, m_Katakana, m_Numeral;
    std::vector<std::u16string> m_SymbolLines, m_UserLines;
};

// Complements every unit before the 0 unit, in place.
void RestoreRecord(char16_t* record);
// Splits a restored record into headword, reading and letters.
DictRecord SplitRecord(const std::u16string& text, bool hasLetters);
void SplitRecordInto(const char16_t* text, std::size_t n, bool hasLetters, DictRecord& record);

// The key text of a headword for the index functions: a one-character
// headword is indexed as that character followed by a blank.
std::u16string IndexKey(const std::u16string& headword);
int HiraganaIndex(const char16_t* s);
int KatakanaIndex(const char16_t* s);
int NumeralIndex(const char16_t* s);

// Copies a stored reading: a blank moves on to the next source character, a
// backslash widens that step, a second blank is a real blank and "~" a blank
// that does not move on. Returns the number of units written.
int CopyReadingWithPositions(std::u16string& out, std::u16string& positions,
                             const std::u16string& reading, int firstPosition);

// Splits a UTF-16LE line file that starts with FF FE; false without the mark.
bool SplitLineFile(const std::string& bytes, std::vector<std::u16string>& lines);

}  // namespace ravkel
