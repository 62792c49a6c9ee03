// The texts by which the editor describes one double-byte character: a
// reading and an explanation for every JIS character, and for kanji the texts
// of the four braille reading files, looked up directly by JIS code.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/core/types.h"

class CCharReadingTable {
public:
    // Kinds of text Lookup returns.
    enum Kind { kReading = 0, kDetail = 1, kSixDot = 2, kSixDotFull = 3, kEightDot = 4,
                kEightDotFull = 5, kKindCount = 6 };

    // Load status codes besides 0 (usable): a bad file index, and for file n
    // n * 256 + kOpenFailed or n * 256 + kNoMemory.
    static constexpr int kBadIndex = 1;
    static constexpr int kOpenFailed = 1;
    static constexpr int kNoMemory = 2;

    static constexpr int kFileCount = 5;
    static constexpr std::size_t kResultSize = 4096;
    static constexpr std::size_t kLineLimit = 4095;

    CCharReadingTable();
    virtual ~CCharReadingTable();
    CCharReadingTable(const CCharReadingTable&) = delete;
    CCharReadingTable& operator=(const CCharReadingTable&) = delete;

    // Frees every text and loads "KANJIYOM.TXT"; unless firstOnly, also the
    // four braille reading files in turn, stopping at the first failure.
    BOOL Load(BOOL firstOnly);

    // The text of `kind` for the double-byte character at `ch`, in a buffer
    // that stays valid until the next lookup; null when there is none.
    const char* Lookup(int kind, const char* ch);

    // JIS code (row << 8 | cell) of a Shift-JIS code lead << 8 | trail; 0 when
    // the lead byte is 0.
    static WORD SjisToJis(WORD code);

    // File name of table file 1-5, null outside.
    static const char* FileName(int index);

    // The folder the table files are read from: the program folder unless the
    // owner points it at the display control library's folder.
    void SetFolder(std::string folder) { m_Folder = std::move(folder); }
    std::string Folder() const;

    int m_Status = 0;

private:
    using Text = std::unique_ptr<char[]>;
    struct KanjiEntry { std::array<Text, kKindCount> text; };
    struct OtherEntry { std::array<Text, 2> text; };

    static constexpr int kKanjiFirstRow = 0x30;
    static constexpr int kKanjiLastRow = 0x98;
    static constexpr int kOtherFirstRow = 0x21;
    static constexpr int kOtherLastRow = 0x2F;
    static constexpr int kCells = 94;
    static constexpr int kKanjiCount = (kKanjiLastRow - kKanjiFirstRow + 1) * kCells;  // 9870
    static constexpr int kOtherCount = (kOtherLastRow - kOtherFirstRow + 1) * kCells;  // 1410

    void Clear();
    BOOL LoadFile(int index);
    // Stores one line's text; false when memory ran out.
    bool StoreLine(int index, WORD jis, const char* text);
    // The reading and explanation slots of a JIS code, null outside the tables.
    Text* Slots(WORD jis, int* slotCount);
    const char* BuildDetail(const Text& reading, const Text& explanation);

    char m_Result[kResultSize];
    std::unique_ptr<KanjiEntry[]> m_Kanji;
    std::unique_ptr<OtherEntry[]> m_Other;
    std::string m_Folder;
};
