// The kana-to-braille string converter: ASCII, half-width katakana and cells
// to braille cells by the table tf.dat, with the number, foreign-letter and
// capital rules of Japanese braille; and the NABCC table nab.dat.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/types.h"

// Sizes of the two table files in the program folder.
constexpr std::size_t kCellTableEntries = 1005;
constexpr std::size_t kCellEntrySize = 3;
constexpr std::size_t kCellTableSize = kCellTableEntries * kCellEntrySize;  // tf.dat
constexpr std::size_t kNabccTableSize = 64;                                // nab.dat

// Markers the converter writes for what is not a cell; callers turn them back.
constexpr BYTE kMarkBlank = 'A';      // a blank
constexpr BYTE kMarkLineEnd = 'C';    // 0x0D
constexpr BYTE kMarkPageEnd = 'E';    // 0x0C
constexpr BYTE kMarkControl1 = 'G';   // the byte 0x01

class CBrStr {
public:
    // Why Init failed.
    enum Error { kNoError = 0, kNoMemory = 1, kNoCellTable = 2, kNoNabccTable = 3 };

    CBrStr() = default;
    ~CBrStr();
    CBrStr(const CBrStr&) = delete;
    CBrStr& operator=(const CBrStr&) = delete;

    // Loads tf.dat and nab.dat from the program folder. Short files are read
    // as far as they go. On failure both tables are gone and Error() says why.
    bool Init();
    int Error() const { return m_Error; }
    bool HasTables() const { return m_CellTable && m_NabccTable; }

    // The NABCC character of cell pattern index i (pattern i + 1; 63 the
    // blank); 0 outside 0-63 or without a table.
    BYTE GetNabcc(int i) const;

    // Converts `source` (up to its end or first zero byte) into braille cells.
    // The destination is cleared first and grows to hold the whole result.
    // rules 1 applies the number, connector, foreign-letter and capital rules;
    // 0 gives the plain cells. With rules on, the cells of the character at
    // position `mark` (from 1) come out in pattern form. Returns 0.
    int KanaToBraille(std::string_view source, std::string& destination, int rules, int mark);

    // Pattern form, in place, of a zero-terminated cell string: 0x81-0x9F
    // minus 0x80, 0xE1-0xFF to 0x21-0x3F, the markers "A"-"G" plus 1. The
    // signs that belong to the running state are left as they are: 0xF0 and
    // 0xE0 in foreign text, 0xFC inside a number.
    void ToPatterns(BYTE* cells) const;

    // The cells of table entry n (up to 3 bytes, zero-terminated), or an
    // empty entry outside the table or without one.
    const BYTE* Entry(int n) const;

private:
    // The up-to-six cells the last character produced, which a following
    // character may still replace.
    struct Pending {
        BYTE cells[8] = {};
        int size = 0;
        void Clear() { size = 0; cells[0] = 0; }
        void Set(const BYTE* entry);
        void Add(BYTE b);
        void AddEntry(const BYTE* entry);
    };

    void Flush(Pending& pending, std::string& out) const;
    const BYTE* Combination(int previous, int number) const;

    BYTE* m_CellTable = nullptr;
    int m_State = 0;
    BYTE* m_NabccTable = nullptr;
    int m_Error = kNoError;
};
