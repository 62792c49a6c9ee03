#include "editor/doc/word_dic.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/bytes.h"
#include "platform/core/files.h"

using L = WordDicLayout;

namespace {

bool WriteAt(int fd, DWORD offset, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = pwrite(fd, p, size, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        offset += static_cast<DWORD>(n);
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

CWordDic::CWordDic() {
    std::memset(m_table, 0, sizeof m_table);
    ForgetBuffers();
}

CWordDic::~CWordDic() { Close(); }

void CWordDic::ForgetBuffers() {
    std::memset(m_word, 0, sizeof m_word);
    std::memset(m_sentence, 0, sizeof m_sentence);
    m_wordEntry = m_sentenceEntry = m_wordPage = m_sentenceGroup = -1;
}

void CWordDic::Reset() {
    Close();
    std::memset(m_table, 0, sizeof m_table);
    ForgetBuffers();
}

bool CWordDic::Open(const std::string& path) {
    // Opening another file must not leak the open one nor lose its table.
    Close();
    std::memset(m_table, 0, sizeof m_table);
    ForgetBuffers();

    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    BYTE table[L::kTableSize];
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(L::kFileSize)) {
        close(fd);
        return false;
    }
    m_fd = fd;
    if (!ReadAt(0, table, sizeof table)) {
        close(fd);
        m_fd = -1;
        return false;
    }
    // Slots lie at fixed positions; an entry only says whether its slot was
    // ever written. Whatever a damaged table holds, reads stay on the slot.
    for (int i = 0; i < L::kTableEntries; ++i)
        m_table[i] = plat::GetU32(table + i * 4) != 0 ? L::SlotOffset(i) : 0;
    m_state = kOpen;
    return true;
}

bool CWordDic::Create(const std::string& path) {
    if (!plat::ReplaceFileWith(path, std::string(L::kFileSize, '\0'))) return false;
    return Open(path);
}

void CWordDic::Close() {
    if (m_state == kClosed) return;
    if (m_state == kChanged) {
        BYTE table[L::kTableSize];
        for (int i = 0; i < L::kTableEntries; ++i) plat::PutU32(table + i * 4, m_table[i]);
        WriteAt(m_fd, 0, table, sizeof table);
    }
    close(m_fd);
    m_fd = -1;
    m_state = kClosed;
    ForgetBuffers();
}

DWORD CWordDic::GetWordOffset(int page, int entry) const {
    if (!IsOpen() || !IsWordSlot(page, entry)) return 0;
    return m_table[L::WordEntry(page, entry)];
}

DWORD CWordDic::GetSentenceOffset(int group, int entry) const {
    if (!IsOpen() || !IsSentenceSlot(group, entry)) return 0;
    return m_table[L::SentenceEntry(group, entry)];
}

bool CWordDic::ReadAt(DWORD offset, void* data, std::size_t size) const {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = pread(m_fd, p, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        offset += static_cast<DWORD>(n);
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

const char* CWordDic::GetWord(int page, int entry) {
    if (!IsWordSlot(page, entry)) {
        // Forget the cached slot too: its buffer no longer holds its word.
        std::memset(m_word, 0, sizeof m_word);
        m_wordPage = m_wordEntry = -1;
        return m_word;
    }
    if (page == m_wordPage && entry == m_wordEntry) return m_word;
    std::memset(m_word, 0, sizeof m_word);
    DWORD offset = GetWordOffset(page, entry);
    if (offset != 0 && !ReadAt(offset, m_word, L::kWordSize)) {
        std::memset(m_word, 0, sizeof m_word);
        m_wordPage = m_wordEntry = -1;  // try the file again next time
        return m_word;
    }
    m_wordPage = page;
    m_wordEntry = entry;
    return m_word;
}

const char* CWordDic::GetSentence(int group, int entry) {
    if (!IsSentenceSlot(group, entry)) {
        std::memset(m_sentence, 0, sizeof m_sentence);
        m_sentenceGroup = m_sentenceEntry = -1;
        return m_sentence;
    }
    if (group == m_sentenceGroup && entry == m_sentenceEntry) return m_sentence;
    std::memset(m_sentence, 0, sizeof m_sentence);
    DWORD offset = GetSentenceOffset(group, entry);
    if (offset != 0) {
        BYTE block[L::kSentenceSlotSize];
        if (!ReadAt(offset, block, sizeof block)) {
            m_sentenceGroup = m_sentenceEntry = -1;
            return m_sentence;
        }
        for (std::size_t k = 0; k < sizeof block / 2 && block[2 * k] != 0; ++k)
            m_sentence[k] = static_cast<char>(block[2 * k]);
    }
    m_sentenceGroup = group;
    m_sentenceEntry = entry;
    return m_sentence;
}

// Writes a slot and, the first time, its table entry. Both go straight to the
// system (nothing waits in a buffer of ours), so an entry registered survives
// a crash of the editor before the dictionary is closed.
bool CWordDic::WriteSlot(int tableEntry, const void* data, std::size_t size) {
    DWORD offset = L::SlotOffset(tableEntry);
    bool firstWrite = m_table[tableEntry] == 0;
    bool ok = WriteAt(m_fd, offset, data, size);
    if (ok && firstWrite) {
        BYTE field[4];
        plat::PutU32(field, offset);
        ok = WriteAt(m_fd, static_cast<DWORD>(tableEntry * 4), field, sizeof field);
    }
    if (!ok) return false;
    m_table[tableEntry] = offset;
    m_state = kChanged;
    return true;
}

bool CWordDic::SetWord(int page, int entry, std::string_view word) {
    if (!IsOpen() || !IsWordSlot(page, entry)) return false;
    char slot[L::kWordSize] = {};
    std::memcpy(slot, word.data(), std::min(word.size(), L::kWordSize));
    // Whatever happens to the write, the buffer must not claim the old word.
    m_wordPage = m_wordEntry = -1;
    if (!WriteSlot(L::WordEntry(page, entry), slot, sizeof slot)) return false;
    std::memcpy(m_word, slot, sizeof slot);
    m_word[L::kWordSize] = 0;
    m_wordPage = page;
    m_wordEntry = entry;
    return true;
}

bool CWordDic::SetSentence(int group, int entry, std::string_view text) {
    if (!IsOpen() || !IsSentenceSlot(group, entry) || text.size() > L::kMaxSentence) return false;
    BYTE block[L::kSentenceSlotSize] = {};
    for (std::size_t k = 0; k < text.size(); ++k) block[2 * k] = static_cast<BYTE>(text[k]);
    m_sentenceGroup = m_sentenceEntry = -1;
    if (!WriteSlot(L::SentenceEntry(group, entry), block, sizeof block)) return false;
    std::memset(m_sentence, 0, sizeof m_sentence);
    std::memcpy(m_sentence, text.data(), text.size());
    m_sentenceGroup = group;
    m_sentenceEntry = entry;
    return true;
}
