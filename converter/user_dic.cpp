#include "converter/user_dic.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <vector>

#include "converter/lom_services.h"
#include "converter/work_files.h"
#include "platform/core/bytes.h"
#include "platform/core/files.h"

namespace lom {

namespace {

struct KindRow {
    const char* file;
    const char* temp;
    int slots;  // 0: a file of 32-byte records
};

constexpr KindRow kKinds[7] = {
    {"RAVKEL_KWA.DIC", "RAVKEL_KWA.$$$", 8930},
    {"RAVKEL_HIR.DIC", "RAVKEL_HIR.$$$", 6888},
    {"RAVKEL_KAT.DIC", "RAVKEL_KAT.$$$", 7395},
    {"SETTOU.DIC", "SETTOU.$$$", 0},
    {"SETUBI.DIC", "SETUBI.$$$", 0},
    {"SUUSHI.DIC", "SUUSHI.$$$", 0},
    {"RAVKEL_EIJ.DIC", "RAVKEL_EIJ.$$$", 10920},
};

constexpr std::size_t kRecordBytes = 32;
// The longest entry other readers of these files take (they read into 128 bytes).
constexpr std::size_t kMaxEntryBytes = 127;

// Small kana no key may begin with.
constexpr const char kSmallHiragana[] = "ぁぃぅぇぉゃゅょっゎをん";
constexpr const char kSmallKatakana[] = "ァィゥェォャュョッヲン";

bool FirstIsIn(const std::string& text, const char* list) {
    if (text.size() < 2) return false;
    for (const char* p = list; p[0] && p[1]; p += 2)
        if (text[0] == p[0] && text[1] == p[1]) return true;
    return false;
}

bool IsInverted(int kind) { return kind >= kDicKanji && kind <= kDicKatakana; }

// The file's path in the dictionaries' folder (program text), none without it.
std::optional<std::string> DicPath(const char* name) {
    std::string folder;
    if (!GetQorProgramFolder(&folder)) return std::nullopt;
    return folder + name;
}

// Splits an entry at the first blank from its second byte on.
void SplitEntry(const std::string& entry, std::string* key, std::string* reading) {
    const std::size_t blank = entry.size() > 1 ? entry.find(' ', 1) : std::string::npos;
    if (blank == std::string::npos) {
        *key = entry;
        reading->clear();
    } else {
        *key = entry.substr(0, blank);
        *reading = entry.substr(blank + 1);
    }
}

int CompareFilter(const std::string& filter, const std::string& key) {
    const std::size_t n = filter.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int f = static_cast<unsigned char>(filter[i]);
        const int k = i < key.size() ? static_cast<unsigned char>(key[i]) : -1;
        if (f != k) return f < k ? -1 : 1;
    }
    return 0;
}

bool FilterFits(int kind, const std::string& filter) {
    const auto first = static_cast<unsigned char>(filter[0]);
    switch (kind) {
        case kDicKanji:
            return IsSjisLeadByte(first);
        case kDicEnglish:
            return std::none_of(filter.begin(), filter.end(), [](char c) {
                return IsSjisLeadByte(static_cast<unsigned char>(c));
            });
        case kDicHiragana:
        case kDicKatakana: {
            const int cls = ClassifySjisChar(filter.c_str(), true);
            return (cls == 7 || cls == 8) &&
                   !FirstIsIn(filter, kind == kDicHiragana ? kSmallHiragana : kSmallKatakana);
        }
        default:
            return IsSjisLeadByte(first);
    }
}

int SlotOf(int kind, const std::string& entry) {
    switch (kind) {
        case kDicKanji:
            return JisKanjiIndex(
                SjisPairToJis(reinterpret_cast<const unsigned char*>(entry.c_str())));
        case kDicHiragana:
            return HiraganaWordIndex(entry.c_str());
        case kDicKatakana:
            return KatakanaWordIndex(entry.c_str());
        default:
            return EnglishWordIndex(entry.c_str());
    }
}

// The entry of a word for an indexed kind, or none when the word does not fit it.
std::optional<std::string> IndexedEntry(int kind, const CUserDicWord& word) {
    if (word.key.empty() || word.reading.empty()) return std::nullopt;
    std::string key = word.key;
    if (kind == kDicEnglish) {
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (key.size() < 2 || key[0] < 'A' || key[0] > 'Z') return std::nullopt;
        if (!std::all_of(key.begin(), key.end(), [](char c) { return c >= '!' && c <= '~'; }))
            return std::nullopt;
    }
    std::string entry = key + " " + word.reading;
    switch (kind) {
        case kDicHiragana:
        case kDicKatakana:
            if (ClassifySjisChar(entry.c_str(), true) != (kind == kDicHiragana ? 7 : 8))
                return std::nullopt;
            if (entry.size() < 4 || entry[3] == ' ') return std::nullopt;
            if (FirstIsIn(entry, kind == kDicHiragana ? kSmallHiragana : kSmallKatakana))
                return std::nullopt;
            break;
        case kDicKanji:
            if (ClassifySjisChar(entry.c_str(), false) != 5) return std::nullopt;
            break;
        default:
            break;
    }
    return entry;
}

int Finish(int kind, const std::string& tempPath, const std::string& dicPath) {
    const bool replaced = ReplaceFileWithBackup(tempPath, dicPath);
    ::unlink(NativePath(tempPath).c_str());
    (void)kind;
    return replaced ? 0 : -4;
}

}  // namespace

std::string UserDicFileName(int kind) { return kind >= 0 && kind <= 6 ? kKinds[kind].file : ""; }

int EnumUserDic(int kind, const std::string* filter, const UserDicCallback& callback) {
    if (kind < 0 || kind > 6 || !callback || (filter && filter->empty())) return -2;
    if (filter && !FilterFits(kind, *filter)) return -2;
    std::optional<std::string> path = DicPath(kKinds[kind].file);
    if (!path) return -1;
    std::optional<std::string> file = plat::ReadFile(NativePath(*path));
    if (!file) return -1;
    const std::string& bytes = *file;
    std::string key, reading;
    int count = 0;

    if (kKinds[kind].slots == 0) {
        for (std::size_t at = 0; at < bytes.size(); at += kRecordBytes) {
            std::string entry = bytes.substr(at, kRecordBytes);
            entry.resize(strnlen(entry.c_str(), entry.size()));
            SplitEntry(entry, &key, &reading);
            if (!filter) {
                if (!callback(key, reading)) break;
                ++count;
                continue;
            }
            const int order = CompareFilter(*filter, key);
            if (order == 0) {
                if (callback(key, reading)) ++count;
                break;
            }
            if (order > 0) break;  // the keys fall: none later begins with the filter
        }
        return count;
    }

    const std::size_t slots = static_cast<std::size_t>(kKinds[kind].slots);
    if (bytes.size() < 4 * slots) return -3;
    const auto* index = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t size = bytes.size();
    for (std::size_t s = slots - 1; s >= 1; --s) {
        std::size_t at = plat::GetU32(index + 4 * s);
        const std::size_t end = std::min<std::size_t>(plat::GetU32(index + 4 * (s - 1)), size);
        at = std::max(at, 4 * slots);
        while (at < end) {
            // An entry of any length is read whole, never into a fixed buffer.
            std::size_t zero = bytes.find('\0', at);
            if (zero == std::string::npos) zero = size;
            std::string entry = bytes.substr(at, zero - at);
            at = zero + 1;
            if (IsInverted(kind)) InvertText(entry);
            SplitEntry(entry, &key, &reading);
            if (filter) {
                const int order = CompareFilter(*filter, key);
                if (order < 0) continue;
                if (order > 0) break;
            }
            if (!callback(key, reading)) break;
            ++count;
        }
    }
    return count;
}

int WriteUserDic(int kind, std::list<CUserDicWord>& words) {
    if (kind < 0 || kind > 6) return -1;
    std::optional<std::string> dicPath = DicPath(kKinds[kind].file);
    std::optional<std::string> tempPath = DicPath(kKinds[kind].temp);
    if (!dicPath || !tempPath) return -2;
    const std::string nativeTemp = NativePath(*tempPath);
    int fd = ::open(nativeTemp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return -2;
    auto fail = [&] {
        ::close(fd);
        ::unlink(nativeTemp.c_str());
        return -3;
    };
    int written = 0;
    std::string body;

    if (kKinds[kind].slots == 0) {
        while (!words.empty()) {
            CUserDicWord word = std::move(words.back());
            words.pop_back();
            if (word.key.empty() || word.reading.empty()) continue;
            std::string record = word.key + " " + word.reading;
            record.resize(kRecordBytes, '\0');
            body += record;
            ++written;
        }
        if (!plat::WriteAll(fd, body.data(), body.size())) return fail();
        ::close(fd);
        const int finished = Finish(kind, *tempPath, *dicPath);
        return finished < 0 ? finished : written;
    }

    const std::size_t slots = static_cast<std::size_t>(kKinds[kind].slots);
    std::vector<std::uint32_t> index(slots, 0);
    const std::size_t headerBytes = 4 * slots;
    int lastSlot = -1;
    std::string lastFirst;
    while (!words.empty()) {
        CUserDicWord word = std::move(words.back());
        words.pop_back();
        std::optional<std::string> entry = IndexedEntry(kind, word);
        if (!entry || entry->size() > kMaxEntryBytes) continue;
        const int slot = SlotOf(kind, *entry);
        // A key whose slot the index does not have cannot be found again.
        if (slot < 1 || static_cast<std::size_t>(slot) >= slots) continue;
        const std::string first = entry->substr(0, 2);
        const bool newGroup = kind == kDicKanji ? first != lastFirst : slot != lastSlot;
        if (newGroup)
            index[static_cast<std::size_t>(slot)] =
                static_cast<std::uint32_t>(headerBytes + body.size());
        lastSlot = slot;
        lastFirst = first;
        if (IsInverted(kind)) InvertText(*entry);
        body += *entry;
        body += '\0';
        ++written;
    }
    index[0] = static_cast<std::uint32_t>(headerBytes + body.size());
    for (std::size_t s = 1; s < slots; ++s)
        if (index[s] == 0) index[s] = index[s - 1];
    std::string header(headerBytes, '\0');
    for (std::size_t s = 0; s < slots; ++s)
        plat::PutU32(reinterpret_cast<std::uint8_t*>(header.data()) + 4 * s, index[s]);
    if (!plat::WriteAll(fd, header.data(), header.size()) ||
        !plat::WriteAll(fd, body.data(), body.size()))
        return fail();
    if (::fsync(fd) != 0) return fail();
    ::close(fd);
    const int finished = Finish(kind, *tempPath, *dicPath);
    return finished < 0 ? finished : written;
}

// ---- Shift-JIS routines -----------------------------------------------------------------

bool IsSjisLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

int ClassifySjisChar(const char* text, bool detail) {
    const auto b = static_cast<unsigned char>(text[0]);
    if (IsSjisLeadByte(b)) {
        if (!detail) return 5;
        const auto t = static_cast<unsigned char>(text[1]);
        if (b == 0x81 && t == 0x40) return 12;
        if (b == 0x82 && t >= 0x4F && t <= 0x58) return 11;
        if (b == 0x81 && t >= 0x40 && t <= 0xFC) return 6;
        if (b == 0x82 && t >= 0x9F && t <= 0xF1) return 7;
        if (b == 0x83 && t >= 0x40 && t <= 0x96) return 8;
        if (b == 0x82 && t >= 0x60 && t <= 0x79) return 9;
        if (b == 0x82 && t >= 0x81 && t <= 0x9A) return 10;
        if (b >= 0xF0 && b <= 0xFC && t >= 0x40 && t <= 0x7E) return 13;
        return 5;
    }
    if (b == 0x00) return -1;
    if (b == 0x0D || b == 0x0A) return 14;
    if (b == 0x0C) return 15;
    if (b == 0x09) return 16;
    if (b == ' ') return 1;
    if (b >= 'A' && b <= 'Z') return 2;
    if (b >= 'a' && b <= 'z') return 3;
    if (b >= 0xA1 && b <= 0xDF) return 4;
    if (b >= '0' && b <= '9') return 17;
    return 0;
}

std::uint16_t SjisToJis(std::uint16_t code) {
    const int lead = code >> 8;
    int trail = code & 0xFF;
    if (lead == 0) return 0;
    int row = 2 * (lead <= 0x9F ? lead - 0x71 : lead - 0xB1);
    if (trail > 0x7F) --trail;
    int column;
    if (trail >= 0x9E) {
        row += 2;
        column = trail - 0x7D;
    } else {
        row += 1;
        column = trail - 0x1F;
    }
    return static_cast<std::uint16_t>(((row & 0xFF) << 8) | (column & 0xFF));
}

std::uint16_t SjisPairToJis(const unsigned char* bytes) {
    return SjisToJis(static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]));
}

int JisKanjiIndex(int jis) {
    const int d = jis - 0x3020;
    const int c = d / 256 * 94 + d % 256;
    if (c >= 1 && c <= 6396) return c;
    if (c >= 7427 && c <= 9870) return c - 1030;
    return 0;
}

int HiraganaWordIndex(const char* text) {
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    const int base = (t[1] - 0xA0) * 84;
    if (!t[1] || !t[2]) return base + 1;
    const int j = SjisPairToJis(t + 2);
    if (j > 0x2473) return base + 84;
    if (j < 0x2421) return base + 1;
    return base + t[3] - 157;
}

int KatakanaWordIndex(const char* text) {
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    const int base = (t[1] - 0x40) * 87;
    if (!t[1] || !t[2]) return base + 1;
    const int j = SjisPairToJis(t + 2);
    if (j > 0x2573) return base + 87;
    if (j < 0x2521) return base + 1;
    return base + t[3] - 61;
}

int EnglishWordIndex(const char* text) {
    auto letter = [](unsigned char c) {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a';
        return -1;
    };
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    int L = letter(t[0]);
    std::size_t second = 1;
    if (L < 0) {
        L = 0;
        second = 0;
    }
    if (!t[0]) return 420 * L;
    const unsigned char c2 = t[second];
    int index;
    if (c2 < 'A')
        index = 420 * L;
    else if (letter(c2) >= 0)
        index = 420 * L + 15 * (letter(c2) + 1);
    else
        index = 420 * (L + 1);
    const unsigned char c3 = c2 ? t[second + 1] : 0;
    if (c3 < 'A')
        index += 1;
    else if (letter(c3) >= 0)
        index += letter(c3) / 2 + 2;
    else
        index += 16;
    return index;
}

void InvertText(std::string& text) {
    for (char& c : text) {
        if (c == '\0') break;
        c = static_cast<char>(~static_cast<unsigned char>(c));
    }
}

}  // namespace lom
