// The word and short-sentence dictionary: one fixed-size file the editor keeps
// open for its whole run, read and written slot by slot.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/types.h"

// File layout (little-endian):
//   0      offset table: 352 u32, 0 for a slot never written
//   1408   264 word slots of 64 bytes (6 pages of 44 entries)
//   18304  88 sentence slots of 1024 bytes (2 groups of 44 entries); byte k of
//          a sentence lies at offset 2k, the odd bytes are 0
struct WordDicLayout {
    static constexpr int kEntriesPerPage = 44;
    static constexpr int kWordPages = 6;
    static constexpr int kSentenceGroups = 2;
    static constexpr int kWordSlots = kWordPages * kEntriesPerPage;                // 264
    static constexpr int kSentenceSlots = kSentenceGroups * kEntriesPerPage;       // 88
    static constexpr int kTableEntries = kWordSlots + kSentenceSlots;              // 352
    static constexpr std::size_t kTableSize = kTableEntries * 4;                   // 1408
    static constexpr std::size_t kWordSize = 64;
    static constexpr std::size_t kSentenceSlotSize = 1024;
    // A sentence keeps a zero after its last byte inside the slot, so that any
    // reader of the file finds its end.
    static constexpr std::size_t kMaxSentence = kSentenceSlotSize / 2 - 1;        // 511
    static constexpr std::size_t kWordBase = kTableSize;
    static constexpr std::size_t kSentenceBase = kWordBase + kWordSlots * kWordSize;  // 18304
    static constexpr std::size_t kFileSize = kSentenceBase + kSentenceSlots * kSentenceSlotSize;

    // Table entry and fixed file position of a word or sentence slot.
    static constexpr int WordEntry(int page, int entry) { return page * kEntriesPerPage + entry; }
    static constexpr int SentenceEntry(int group, int entry) {
        return kWordSlots + group * kEntriesPerPage + entry;
    }
    static constexpr DWORD SlotOffset(int tableEntry) {
        return static_cast<DWORD>(tableEntry < kWordSlots
                                      ? kWordBase + tableEntry * kWordSize
                                      : kSentenceBase + (tableEntry - kWordSlots) * kSentenceSlotSize);
    }
};
static_assert(WordDicLayout::kSentenceBase == 18304);
static_assert(WordDicLayout::kFileSize == 108416);

class CWordDic {
public:
    enum State { kClosed = 0, kOpen = 1, kChanged = 2 };

    CWordDic();
    ~CWordDic();
    CWordDic(const CWordDic&) = delete;
    CWordDic& operator=(const CWordDic&) = delete;

    // Closes the file when open, clears the table and forgets the buffers.
    void Reset();

    // Opens an existing dictionary for update (closing the one open before).
    // Fails unless `path` is a regular file of exactly the dictionary's size.
    bool Open(const std::string& path);

    // Makes an empty dictionary at `path` (replacing a file there only once the
    // new one is complete) and opens it. On failure the old file is untouched.
    bool Create(const std::string& path);

    // Writes the table back when it changed and closes the file.
    void Close();

    int GetState() const { return m_state; }
    bool IsOpen() const { return m_state != kClosed; }

    static bool IsValidEntry(int entry) { return entry >= 0 && entry < WordDicLayout::kEntriesPerPage; }

    // The table's offset of a slot; 0 when never written, when closed or when
    // the page, group or entry is out of range.
    DWORD GetWordOffset(int page, int entry) const;
    DWORD GetSentenceOffset(int group, int entry) const;

    // The word or sentence of a slot, NUL-terminated, in the dictionary's own
    // buffer (valid until the next call). Empty for an out-of-range slot, a
    // closed dictionary, a slot never written or a failed read. The last slot
    // read is cached: reading it again does not touch the file.
    const char* GetWord(int page, int entry);
    const char* GetSentence(int group, int entry);

    // Writes a slot at once, together with its table entry.
    // A word keeps its first 64 bytes; a sentence longer than kMaxSentence is
    // refused. False when closed, out of range, too long or on a write error.
    bool SetWord(int page, int entry, std::string_view word);
    bool SetSentence(int group, int entry, std::string_view text);

private:
    static bool IsWordSlot(int page, int entry) {
        return page >= 0 && page < WordDicLayout::kWordPages && IsValidEntry(entry);
    }
    static bool IsSentenceSlot(int group, int entry) {
        return group >= 0 && group < WordDicLayout::kSentenceGroups && IsValidEntry(entry);
    }
    void ForgetBuffers();
    bool ReadAt(DWORD offset, void* data, std::size_t size) const;
    bool WriteSlot(int tableEntry, const void* data, std::size_t size);

    DWORD m_table[WordDicLayout::kTableEntries];
    char m_word[WordDicLayout::kWordSize + 1];
    char m_sentence[WordDicLayout::kSentenceSlotSize + 1];
    int m_fd = -1;
    int m_state = kClosed;
    int m_wordEntry = -1;
    int m_sentenceEntry = -1;
    int m_wordPage = -1;
    int m_sentenceGroup = -1;
};
