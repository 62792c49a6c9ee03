// Loading the braille-to-kana engine's data files and searching its lists.
#include <cstdio>
#include <cstring>
#include <memory>

#include "libs/durvin/braille_to_kana.h"
#include "platform/core/bytes.h"

namespace durvin {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File Open(const std::string& folder, const char* name) {
    return File(std::fopen((folder + "/" + name).c_str(), "rb"));
}

// Reads up to `size` bytes; a short file leaves the rest as it was.
std::size_t ReadBlock(std::FILE* f, void* to, std::size_t size) { return std::fread(to, 1, size, f); }

// Little-endian 16-bit values, read into place.
void ReadU16s(std::FILE* f, std::uint16_t* to, std::size_t count) {
    std::vector<std::uint8_t> raw(count * 2);
    std::size_t got = ReadBlock(f, raw.data(), raw.size()) / 2;
    for (std::size_t i = 0; i < got; ++i) to[i] = plat::GetU16(raw.data() + 2 * i);
}

}  // namespace

CBrailleToKanaEngine::CBrailleToKanaEngine() = default;

int CBrailleToKanaEngine::LoadSixDotTables(const std::string& path) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return 0;
    ReadU16s(f.get(), m_sixDot, kSixDotKanjiCount);
    m_sixDotPlace.assign(0x10000, 0);
    for (int i = kSixDotKanjiCount - 1; i >= 0; --i) m_sixDotPlace[m_sixDot[i]] = static_cast<std::uint16_t>(i);
    ReadU16s(f.get(), &m_secondCell[0][0], kSecondCellRows * kSecondCellColumns);
    ReadBlock(f.get(), m_states, sizeof m_states);
    // Every entry is a string of at most three bytes, whatever the file held.
    for (auto& row : m_states)
        for (auto& entry : row) entry[3] = 0;
    return 1;
}

int CBrailleToKanaEngine::LoadEightDotTable(const std::string& path) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return 0;
    std::vector<std::uint8_t> raw(kEightDotKanjiCount * 4);
    std::size_t got = ReadBlock(f.get(), raw.data(), raw.size()) / 4;
    for (std::size_t i = 0; i < got; ++i) m_eightDot[i] = plat::GetU32(raw.data() + 4 * i);
    return 1;
}

int CBrailleToKanaEngine::LoadUjbccTable(const std::string& path) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return 0;
    ReadBlock(f.get(), m_ujbcc, sizeof m_ujbcc);
    for (auto& record : m_ujbcc) record[kUjbccRecordSize - 1] = 0;
    return 1;
}

int CBrailleToKanaEngine::LoadGrade2(const std::string& path) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return 0;
    for (auto& section : m_grade2) {
        std::uint8_t header[16] = {};
        if (ReadBlock(f.get(), header, sizeof header) != sizeof header) return 0;
        if (plat::GetU16(header) > 8) return 0;
        // A count of 0 would mean 65536 records; a section needs at least one.
        unsigned count = plat::GetU16(header + 2);
        if (count == 0) return 0;
        section.assign(count, Grade2Record{});
        for (auto& record : section) {
            ReadBlock(f.get(), &record, sizeof record);
            record.key[sizeof record.key - 1] = 0;
            record.word[sizeof record.word - 1] = 0;
        }
    }
    return 1;
}

int CBrailleToKanaEngine::Init(const std::string& folder) {
    m_mode = Mode{};
    m_carry = Carry{};
    m_initError = 0;
    if (!Open(folder, "KAN.dat")) return m_initError = kInitNoKan, 0;
    File nab = Open(folder, "nab.dat");
    if (!nab) return m_initError = kInitNoNab, 0;
    ReadBlock(nab.get(), m_nabcc, sizeof m_nabcc);
    if (!LoadSixDotTables(folder + "/ostrel6.dat")) return m_initError = kInitNoOstrel6, 0;
    if (!LoadEightDotTable(folder + "/ostrel8.dat")) return m_initError = kInitNoOstrel8, 0;
    if (!LoadUjbccTable(folder + "/ujbcc.dat")) return m_initError = kInitNoUjbcc, 0;
    if (!LoadGrade2(folder + "/2to1.dic")) return m_initError = kInitBadDictionary, 0;
    return 1;
}

int CBrailleToKanaEngine::FindSixDotKanji(std::uint16_t value) const {
    // The first place in list order wins; a match at place 0 counts as none.
    return m_sixDotPlace.empty() ? 0 : m_sixDotPlace[value];
}

bool CBrailleToKanaEngine::FormsSixDotKanji(int klass, int second, int third) const {
    if (klass < 0 || klass >= kSecondCellRows || second < 0 || second > 62 || third < 0 || third > 62) return false;
    int row = m_secondCell[klass][SixDotKanjiClass(second)];
    return row != 0 && FindSixDotKanji(static_cast<std::uint16_t>(row * 63 + SixDotKanjiClass(third))) != 0;
}

int CBrailleToKanaEngine::FindEightDotKanji(std::uint32_t value) const {
    for (int n = 282; n <= kEightDotKanjiCount; ++n)
        if (m_eightDot[n - 1] == value) return n;
    return 0;
}

int CBrailleToKanaEngine::FindUjbccRecord(const unsigned char* cells) const {
    for (int r = 0; r < kUjbccRecords; ++r) {
        const unsigned char* want = m_ujbcc[r] + 4;
        std::size_t n = std::strlen(reinterpret_cast<const char*>(want));
        if (std::strncmp(reinterpret_cast<const char*>(want), reinterpret_cast<const char*>(cells), n) == 0)
            return r + 1;
    }
    return 0;
}

}  // namespace durvin
