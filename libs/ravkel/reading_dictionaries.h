// The reading dictionaries: the ten data files, their offset tables, record
// restoring, the index keys and the reading copy with source positions.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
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


    // The offsets of the records of a block (kanji, hiragana or katakana
    // file) whose headwords begin the text's n characters: the longest
    // headword first, one headword's records in file order. A digit of a
    // headword also stands for its full-width form. A kanji block's slot is
    // its kanji's code from U+4E00.
    void FindHeadwords(DictionaryFile file, int slot, const char16_t* text, std::size_t n,
                       std::vector<std::uint32_t>& offsets);

    // The offsets, in file order, of the records of a file searched from its
    // start (suffixes, prefixes, single kanji) whose headword begins with c.
    struct FirstUnitRange {
        const std::uint32_t* begin = nullptr;
        const std::uint32_t* end = nullptr;
    };
    FirstUnitRange RecordsBeginningWith(DictionaryFile file, char16_t c) const;

    // Lines of kigou.txt and userdic.txt, without the mark and line ends.
    const std::vector<std::u16string>& SymbolLines() const { return m_SymbolLines; }
    const std::vector<std::u16string>& UserLines() const { return m_UserLines; }

private:
    // The bytes of each open file as they were when it was opened: a file
    // rewritten later changes nothing of what the lookups read.
    struct Mapping {
        const unsigned char* data = nullptr;
        std::size_t size = 0;
        std::size_t pos = 0;
    };
    bool ReadContents(DictionaryFile file);

    // A block is put in headword order the first time a lookup needs it
    // (a text touches few of the tens of thousands of blocks); the plain
    // files are indexed when they are opened, so that no lookup walks a
    // block or a file from its start.
    static constexpr std::uint32_t kUnindexed = 0xFFFFFFFF;
    struct BlockSpan {
        std::uint32_t first = 0;
        std::uint32_t count = kUnindexed;
    };
    const BlockSpan& IndexBlock(DictionaryFile file, std::size_t slot);
    const std::vector<std::uint32_t>& OffsetTable(DictionaryFile file) const;
    bool InBlock(DictionaryFile file, std::size_t slot, std::uint32_t offset) const;
    void IndexByFirstUnit(DictionaryFile file);
    // The i-th unit of the headword of the record at offset, 0 past its end;
    // inline: the indexing and the index searches call it for every unit
    // they compare.
    char16_t HeadwordUnit(DictionaryFile file, std::uint32_t offset, std::size_t i) const {
        const Mapping& m = m_Maps[file];
        std::size_t at = offset + 2 * i;
        if (at + 2 > m.size) return 0;
        auto u = static_cast<char16_t>(~(m.data[at] | m.data[at + 1] << 8));
        return u == u' ' || u == 0xFFFF ? 0 : u;  // a blank or the record's end unit ends it
    }
    bool HeadwordBefore(DictionaryFile file, std::uint32_t a, std::uint32_t b) const;

    std::FILE* m_Files[kFileCount] = {};
    Mapping m_Maps[kFileCount];
    std::unique_ptr<unsigned char[]> m_Copies[kFileCount];
    std::vector<std::uint32_t> m_Kanji, m_Hiragana, m_Katakana, m_Numeral;
    // Per indexed file: record offsets of the blocks indexed so far, each
    // block's in headword order, and where each slot's block lies among them.
    static constexpr std::size_t kHeadUnits = 6;
    struct IndexedRecord {
        std::uint32_t offset;
        char16_t head[kHeadUnits];  // the headword's first units as compared, 0 after its end
    };
    std::vector<IndexedRecord> m_BlockRecords[kFileKatakana + 1];
    std::vector<BlockSpan> m_BlockSpans[kFileKatakana + 1];
    // Per plain file: (first unit, offset) sorted by unit, then file order.
    std::vector<std::uint32_t> m_FirstUnits[kFileCount], m_FirstOffsets[kFileCount];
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
