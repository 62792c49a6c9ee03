#include "editor/speech/char_reading_table.h"

#include <dirent.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/core/files.h"
#include "platform/core/sjis.h"

namespace {

const char* const kFileNames[CCharReadingTable::kFileCount] = {
    "KANJIYOM.TXT", "6TENYOM.TXT", "6TENFYOM.TXT", "8TENYOM.TXT", "8TENFYOM.TXT"};

// "ﾉ " joins an explanation to the reading it explains.
const char kJoin[] = "ﾉ ";

// The path of `name` in `folder`; when no file has that exact name, the first
// one whose name matches it without regard to case.
std::string FindTableFile(const std::string& folder, const char* name) {
    std::string exact = plat::JoinPath(folder, name);
    if (std::FILE* f = std::fopen(exact.c_str(), "rb")) {
        std::fclose(f);
        return exact;
    }
    std::string found = exact;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            if (strcasecmp(e->d_name, name) == 0) {
                found = plat::JoinPath(folder, e->d_name);
                break;
            }
        }
        closedir(dir);
    }
    return found;
}

// Reads one line of at most `limit` bytes into `line`; the rest of a longer
// line is dropped, so that its tail is never taken for a line of its own.
// False at the end of the file.
bool ReadLine(std::FILE* f, std::string& line, std::size_t limit) {
    line.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (line.size() < limit) line.push_back(static_cast<char>(c));
    }
    return any;
}

std::unique_ptr<char[]> CopyText(const char* text, std::size_t size) {
    std::unique_ptr<char[]> copy(new (std::nothrow) char[size + 1]);
    if (copy) {
        std::memcpy(copy.get(), text, size);
        copy[size] = '\0';
    }
    return copy;
}

// Length of the longest prefix of `text` that fits `room` bytes without
// splitting a double-byte character.
std::size_t FitSjis(const char* text, std::size_t room) {
    std::size_t i = 0;
    while (text[i] != '\0') {
        std::size_t step = plat::IsSjisLeadByte(static_cast<unsigned char>(text[i])) && text[i + 1] != '\0' ? 2 : 1;
        if (i + step > room) break;
        i += step;
    }
    return i;
}

}  // namespace

CCharReadingTable::CCharReadingTable()
    : m_Kanji(new KanjiEntry[kKanjiCount]), m_Other(new OtherEntry[kOtherCount]) {
    std::memset(m_Result, 0, sizeof m_Result);
}

CCharReadingTable::~CCharReadingTable() = default;

const char* CCharReadingTable::FileName(int index) {
    return index >= 1 && index <= kFileCount ? kFileNames[index - 1] : nullptr;
}

std::string CCharReadingTable::Folder() const {
    return m_Folder.empty() ? plat::ProgramFolder() : m_Folder;
}

WORD CCharReadingTable::SjisToJis(WORD code) {
    unsigned lead = code >> 8;
    unsigned trail = code & 0xFF;
    if (lead == 0) return 0;
    unsigned row = lead <= 0x9F ? (lead - 0x71) * 2 + 1 : (lead - 0xB1) * 2 + 1;
    if (trail > 0x7F) trail -= 1;
    unsigned cell;
    if (trail >= 0x9E) {
        cell = trail - 0x7D;
        row += 1;
    } else {
        cell = trail - 0x1F;
    }
    return static_cast<WORD>(((row & 0xFF) << 8) | (cell & 0xFF));
}

void CCharReadingTable::Clear() {
    for (int i = 0; i < kKanjiCount; ++i)
        for (auto& t : m_Kanji[i].text) t.reset();
    for (int i = 0; i < kOtherCount; ++i)
        for (auto& t : m_Other[i].text) t.reset();
}

BOOL CCharReadingTable::Load(BOOL firstOnly) {
    Clear();
    m_Status = 0;
    if (!LoadFile(1)) return FALSE;
    if (firstOnly) return TRUE;
    for (int n = 2; n <= kFileCount; ++n)
        if (!LoadFile(n)) return FALSE;
    return TRUE;
}

CCharReadingTable::Text* CCharReadingTable::Slots(WORD jis, int* slotCount) {
    int row = jis >> 8;
    int cell = jis & 0xFF;
    if (cell < 0x21 || cell > 0x7E) return nullptr;
    if (row >= kOtherFirstRow && row <= kOtherLastRow) {
        *slotCount = 2;
        return m_Other[(row - kOtherFirstRow) * kCells + (cell - 0x21)].text.data();
    }
    if (row >= kKanjiFirstRow && row <= kKanjiLastRow) {
        *slotCount = kKindCount;
        return m_Kanji[(row - kKanjiFirstRow) * kCells + (cell - 0x21)].text.data();
    }
    return nullptr;
}

BOOL CCharReadingTable::LoadFile(int index) {
    if (index < 1 || index > kFileCount) {
        m_Status = kBadIndex;
        return FALSE;
    }
    std::string path = FindTableFile(Folder(), kFileNames[index - 1]);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        m_Status = index * 256 + kOpenFailed;
        return FALSE;
    }
    std::string line;
    while (ReadLine(f, line, kLineLimit)) {
        // The files may come with either line ending; blanks at the end are
        // no part of the text.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        if (line.size() < 5 || line[2] != ' ' || line[3] != ' ' || line[4] == '\0') continue;
        // Two single-byte characters (two half-width kana, say) would pass the
        // code arithmetic below and land on some kanji's entry.
        if (!plat::IsSjisLeadByte(static_cast<BYTE>(line[0]))) continue;
        WORD code = static_cast<WORD>((static_cast<BYTE>(line[0]) << 8) | static_cast<BYTE>(line[1]));
        WORD jis = SjisToJis(code);
        if (jis == 0) continue;
        // A NUL inside the line ends its text, as it would for any C string.
        const char* text = line.c_str() + 4;
        if (!StoreLine(index, jis, text)) {
            m_Status = index * 256 + kNoMemory;
            std::fclose(f);
            return FALSE;
        }
    }
    std::fclose(f);
    return TRUE;
}

bool CCharReadingTable::StoreLine(int index, WORD jis, const char* text) {
    int count = 0;
    Text* slots = Slots(jis, &count);
    if (!slots) return true;
    if (index != 1) {
        // Only kanji carry the braille reading texts.
        if (count != kKindCount || slots[index]) return true;
        slots[index] = CopyText(text, std::strlen(text));
        return slots[index] != nullptr;
    }
    if (slots[kReading]) return true;  // the first line of a character counts
    slots[kDetail].reset();
    const char* gap = std::strstr(text, "  ");
    // A double-byte character whose trail byte is a blank cannot occur, so
    // the first two blanks are always the field separator.
    std::size_t readingSize = gap ? static_cast<std::size_t>(gap - text) : std::strlen(text);
    slots[kReading] = CopyText(text, readingSize);
    if (!slots[kReading]) return false;
    if (gap && gap[2] != '\0') {
        slots[kDetail] = CopyText(gap + 2, std::strlen(gap + 2));
        if (!slots[kDetail]) {
            slots[kReading].reset();
            return false;
        }
    }
    return true;
}

const char* CCharReadingTable::BuildDetail(const Text& reading, const Text& explanation) {
    // The explanation and reading may each be nearly as long as the buffer, so
    // the joined text is cut at a character boundary when it would not fit.
    std::size_t room = kResultSize - 1;
    std::size_t n = FitSjis(explanation.get(), room);
    std::memcpy(m_Result, explanation.get(), n);
    if (reading && n + sizeof kJoin - 1 <= room) {
        std::memcpy(m_Result + n, kJoin, sizeof kJoin - 1);
        n += sizeof kJoin - 1;
        std::size_t r = FitSjis(reading.get(), room - n);
        std::memcpy(m_Result + n, reading.get(), r);
        n += r;
    }
    m_Result[n] = '\0';
    return m_Result;
}

const char* CCharReadingTable::Lookup(int kind, const char* ch) {
    if (m_Status != 0 || ch == nullptr || ch[0] == '\0' || ch[1] == '\0') return nullptr;
    if (kind < 0 || kind >= kKindCount) return nullptr;
    WORD code = static_cast<WORD>((static_cast<BYTE>(ch[0]) << 8) | static_cast<BYTE>(ch[1]));
    WORD jis = SjisToJis(code);
    if (jis == 0) return nullptr;
    int count = 0;
    Text* slots = Slots(jis, &count);
    if (!slots) return nullptr;
    std::memset(m_Result, 0, sizeof m_Result);
    if (kind == kDetail && slots[kDetail]) return BuildDetail(slots[kReading], slots[kDetail]);
    // Characters outside the kanji rows have only a reading to give.
    int slot = (kind == kDetail || count != kKindCount) ? kReading : kind;
    if (!slots[slot]) return nullptr;
    std::size_t n = FitSjis(slots[slot].get(), kResultSize - 1);
    std::memcpy(m_Result, slots[slot].get(), n);
    m_Result[n] = '\0';
    return m_Result;
}
