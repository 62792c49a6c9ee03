// The reading dictionaries: the ten data files, their offset tables, record
// restoring, the index keys and the reading copy with source positions.
#include "libs/ravkel/reading_dictionaries.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include "platform/core/files.h"

namespace ravkel {
namespace {

const char* const kFileNames[kFileCount] = {
    "ravkel_u_kwa.dic", "ravkel_u_hir.dic", "ravkel_u_kat.dic", "setubiu.dic", "settouu.dic",
    "suushiu.dic",      "tan1u.dic",        "tan2u.dic",        "kigou.txt",   "userdic.txt",
};

bool ReadTable(std::FILE* f, std::vector<std::uint32_t>& table, std::size_t count) {
    table.assign(count, 0);
    std::vector<unsigned char> bytes(count * 4);
    if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) return false;
    for (std::size_t i = 0; i < count; ++i)
        table[i] = bytes[i * 4] | bytes[i * 4 + 1] << 8 | bytes[i * 4 + 2] << 16 |
                   static_cast<std::uint32_t>(bytes[i * 4 + 3]) << 24;
    return true;
}

bool ReadWhole(std::FILE* f, std::string& bytes) {
    bytes.clear();
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    return !std::ferror(f);
}

// Plain kana of a voiced or semi-voiced hiragana; others unchanged.
char16_t UnvoicedHiragana(char16_t c) {
    if (c >= u'か' && c <= u'ぢ') return (c - u'か') % 2 ? c - 1 : c;
    if (c == u'づ' || c == u'で' || c == u'ど') return c - 1;
    if (c >= u'は' && c <= u'ぽ') return c - (c - u'は') % 3;
    return c;
}

char16_t UnvoicedKatakana(char16_t c) {
    if (c >= u'カ' && c <= u'ヂ') return (c - u'カ') % 2 ? c - 1 : c;
    if (c == u'ヅ' || c == u'デ' || c == u'ド') return c - 1;
    if (c >= u'ハ' && c <= u'ポ') return c - (c - u'ハ') % 3;
    if (c == u'ヴ') return u'ウ';
    return c;
}

// The vowel column (あいうえお) of a hiragana, or 0 outside the five columns.
char16_t VowelOf(char16_t c, char16_t base) {
    c = base == u'ア' ? UnvoicedKatakana(c) : UnvoicedHiragana(c);
    static const char16_t* const kColumns[5] = {
        u"あかさたなはまやらわ", u"いきしちにひみり", u"うくすつぬふむゆる",
        u"えけせてねへめれ", u"おこそとのほもよろ"};
    char16_t h = base == u'ア' ? static_cast<char16_t>(c - 0x60) : c;
    for (int v = 0; v < 5; ++v)
        for (const char16_t* p = kColumns[v]; *p; ++p)
            if (*p == h) return static_cast<char16_t>(base + 2 * v);
    return 0;
}

bool IsSmallHiragana(char16_t c) {
    return c == u'ぁ' || c == u'ぃ' || c == u'ぅ' || c == u'ぇ' || c == u'ぉ' || c == u'っ' ||
           c == u'ゃ' || c == u'ゅ' || c == u'ょ';
}

bool IsSmallKatakana(char16_t c) {
    return c == u'ァ' || c == u'ィ' || c == u'ゥ' || c == u'ェ' || c == u'ォ' || c == u'ッ' ||
           c == u'ャ' || c == u'ュ' || c == u'ョ';
}

}  // namespace

int CReadingDictionaries::LoadDictionaries(const std::string& folder) {
    CloseDictionaries();
    struct Step {
        std::vector<std::uint32_t>* table;
        std::size_t count;
        int openCode, shortCode;
    };
    const Step steps[] = {
        {&m_Kanji, kKanjiSlots, 1, 2},     {&m_Hiragana, kHiraganaSlots, 3, 4},
        {&m_Katakana, kKatakanaSlots, 5, 6}, {nullptr, 0, 7, 7},
        {nullptr, 0, 8, 8},                {&m_Numeral, kNumeralSlots, 9, 9},
        {nullptr, 0, 10, 10},              {nullptr, 0, 11, 11},
    };
    for (int i = 0; i < kFileSymbols; ++i) {
        std::FILE* f = std::fopen(plat::JoinPath(folder, kFileNames[i]).c_str(), "rb");
        if (!f) return steps[i].openCode;
        m_Files[i] = f;
        if (steps[i].table && !ReadTable(f, *steps[i].table, steps[i].count)) return steps[i].shortCode;
        Map(static_cast<DictionaryFile>(i));
    }
    // The line files are small and searched from their start on every
    // lookup, so they are held split into lines.
    std::FILE* f = std::fopen(plat::JoinPath(folder, kFileNames[kFileSymbols]).c_str(), "rb");
    if (!f) return 12;
    m_Files[kFileSymbols] = f;
    std::string bytes;
    if (!ReadWhole(f, bytes) || bytes.size() < 2) return 13;
    if (!SplitLineFile(bytes, m_SymbolLines)) return 14;
    f = std::fopen(plat::JoinPath(folder, kFileNames[kFileUser]).c_str(), "rb");
    if (f) {
        // The user dictionary is optional: a missing or unmarked one is ignored.
        if (ReadWhole(f, bytes) && SplitLineFile(bytes, m_UserLines)) {
            m_Files[kFileUser] = f;
        } else {
            m_UserLines.clear();
            std::fclose(f);
        }
    }
    return 0;
}

bool CReadingDictionaries::Map(DictionaryFile file) {
    struct stat st;
    int fd = fileno(m_Files[file]);
    if (fstat(fd, &st) != 0 || st.st_size <= 0) return false;
    void* p = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) return false;
    m_Maps[file].data = static_cast<const unsigned char*>(p);
    m_Maps[file].size = static_cast<std::size_t>(st.st_size);
    m_Maps[file].pos = 0;
    return true;
}

void CReadingDictionaries::CloseDictionaries() {
    for (Mapping& m : m_Maps) {
        if (m.data) munmap(const_cast<unsigned char*>(m.data), m.size);
        m = Mapping{};
    }
    for (std::FILE*& f : m_Files) {
        if (f) std::fclose(f);
        f = nullptr;
    }
    m_SymbolLines.clear();
    m_UserLines.clear();
}

bool CReadingDictionaries::Seek(DictionaryFile file, std::uint32_t offset) {
    if (!m_Files[file]) return false;
    if (m_Maps[file].data) {
        if (offset > m_Maps[file].size) return false;
        m_Maps[file].pos = offset;
        return true;
    }
    return std::fseek(m_Files[file], static_cast<long>(offset), SEEK_SET) == 0;
}

bool CReadingDictionaries::SeekBlock(DictionaryFile file, int slot) {
    if (slot < 0) return false;
    const std::vector<std::uint32_t>& table =
        file == kFileHiragana ? m_Hiragana : file == kFileKatakana ? m_Katakana : m_Numeral;
    if (static_cast<std::size_t>(slot) >= table.size() || table[slot] == 0) return false;
    return Seek(file, table[slot]);
}

std::u16string IndexKey(const std::u16string& headword) {
    return headword.size() == 1 ? headword + u' ' : headword;
}

bool CReadingDictionaries::ReadRecord(DictionaryFile file, DictRecord& record) {
    std::FILE* f = m_Files[file];
    if (!f) return false;
    char16_t units[kRecordUnits];
    std::size_t n = 0;
    Mapping& m = m_Maps[file];
    for (;;) {
        unsigned char b[2];
        if (m.data) {
            if (m.pos + 2 > m.size) return false;
            b[0] = m.data[m.pos];
            b[1] = m.data[m.pos + 1];
            m.pos += 2;
        } else if (std::fread(b, 1, 2, f) != 2) {
            return false;
        }
        char16_t u = static_cast<char16_t>(b[0] | b[1] << 8);
        if (u == 0) break;
        // An over-long record is cut rather than overrunning the buffer.
        if (n < kRecordUnits - 1) units[n++] = u;
    }
    units[n] = 0;
    RestoreRecord(units);
    bool letters = file != kFileTan1 && file != kFileTan2;
    SplitRecordInto(units, n, letters, record);
    return true;
}

CReadingDictionaries::Peek CReadingDictionaries::PeekKanjiRecord(const char16_t* text, std::size_t n) {
    const Mapping& m = m_Maps[kFileKanji];
    if (!m.data) return Peek::Read;  // read and tested whole by the caller
    auto unit = [&](std::size_t at) -> char16_t {
        return at + 2 <= m.size ? static_cast<char16_t>(~(m.data[at] | m.data[at + 1] << 8)) : 0;
    };
    // a stored 0 unit restores as 0xFFFF
    if (m.pos + 2 > m.size || n == 0 || unit(m.pos) != text[0]) return Peek::End;
    std::size_t at = m.pos + 2;
    for (std::size_t i = 1;; ++i, at += 2) {
        char16_t u = unit(at);
        if (u == u' ' || u == 0xFFFF || at + 2 > m.size) return Peek::Read;
        // a digit of a headword also stands for its full-width form
        bool same = i < n && (u == text[i] || (u >= u'0' && u <= u'9' && text[i] == u + 0xFEE0));
        if (!same) break;
    }
    // past the record's end unit
    for (; at + 2 <= m.size; at += 2)
        if (m.data[at] == 0 && m.data[at + 1] == 0) break;
    m_Maps[kFileKanji].pos = at + 2;
    return Peek::Skip;
}

void RestoreRecord(char16_t* record) {
    for (; *record; ++record) *record = static_cast<char16_t>(~*record);
}

// As SplitRecord, into a record whose strings keep their storage.
void SplitRecordInto(const char16_t* text, std::size_t n, bool hasLetters, DictRecord& r) {
    std::size_t blank = 0;
    while (blank < n && text[blank] != u' ') ++blank;
    r.headword.assign(text, blank);
    r.context = r.cls = 0;
    if (blank == n) {
        r.reading.clear();
        return;
    }
    std::size_t start = blank + 1, end = n;
    if (hasLetters) {
        std::size_t comma = n;  // the last ',' of the rest
        for (std::size_t i = n; i > start; --i) {
            if (text[i - 1] == u',') {
                comma = i - 1;
                break;
            }
        }
        if (comma != n) {
            if (comma + 1 < n) r.context = text[comma + 1];
            if (comma + 2 < n) r.cls = text[comma + 2];
            end = comma;
        }
    }
    r.reading.assign(text + start, end - start);
}

DictRecord SplitRecord(const std::u16string& text, bool hasLetters) {
    DictRecord r;
    std::size_t blank = text.find(u' ');
    r.headword = text.substr(0, blank);
    if (blank == std::u16string::npos) return r;
    std::u16string rest = text.substr(blank + 1);
    if (hasLetters) {
        std::size_t comma = rest.rfind(u',');
        if (comma != std::u16string::npos) {
            if (comma + 1 < rest.size()) r.context = rest[comma + 1];
            if (comma + 2 < rest.size()) r.cls = rest[comma + 2];
            rest.resize(comma);
        }
    }
    r.reading = rest;
    return r;
}

int HiraganaIndex(const char16_t* s) {
    char16_t a = s[0];
    char16_t c = a ? s[1] : 0;
    if (c == u'ケ') c = u'け';
    if (c == u'マ') c = u'ま';
    if (a == u'ゐ' || a == u'ゑ' || a == u'を' || a == u'ん') return 6163;
    if (a >= 0xFF10 && a <= 0xFF19) return 0;
    if (a < u'あ' || a > u'わ') return -1;
    int e = UnvoicedHiragana(a) - u'あ';
    if (c == 0) return -1;
    if (c <= 0x3041) c = u'ぁ';
    if (c == u'ゞ') c = a;
    if (c > u'わ' && c != u'ー') return e * 79 + 79;
    if (c == u'ー') {
        char16_t v = VowelOf(a, u'あ');
        if (!v) return e * 79 + (u'ー' - u'ぁ');
        c = v;
    }
    c = UnvoicedHiragana(c);
    if (IsSmallHiragana(c)) c = static_cast<char16_t>(c + 1);
    return e * 79 + (c - u'ぁ');
}

int KatakanaIndex(const char16_t* s) {
    char16_t a = s[0];
    if (a == u'α' || a == u'β' || a == u'γ' || a == u'《' || a == u'（') return 0;
    if (a == u'〇') return 6935;
    if (a == u'ヴ') a = u'ウ';
    bool ok = a == u'ア' || a == u'イ' || a == u'ウ' || a == u'エ' || (a >= u'オ' && a <= u'ヂ') ||
              (a >= u'ツ' && a <= u'モ') || a == u'ヤ' || a == u'ユ' || (a >= u'ヨ' && a <= u'ヱ') ||
              a == u'ヵ';
    if (!ok) return -1;
    a = UnvoicedKatakana(a);
    int base = (a - u'ア') * 87;
    char16_t c = s[1];
    if (c == 0) return -1;
    if (c <= 0x30A0) return base;
    if (c > u'ヴ' && c != u'ー') return base + 87;
    if (c == u'ー') {
        char16_t v = VowelOf(a, u'ア');
        if (v) c = v;
    }
    c = UnvoicedKatakana(c);
    if (IsSmallKatakana(c)) c = static_cast<char16_t>(c + 1);
    return base + (c - u'ァ');
}

int NumeralIndex(const char16_t* s) {
    char16_t c = s[0];
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= 0xFF10 && c <= 0xFF19) return c - 0xFF10;
    for (char16_t k : std::u16string_view(u"°‰′″＄％￠￡￥"))
        if (k == c) return 10;
    return 11;
}

int CopyReadingWithPositions(std::u16string& out, std::u16string& positions,
                             const std::u16string& reading, int firstPosition) {
    int position = firstPosition, step = 1, written = 0;
    char16_t prev = 0;
    for (char16_t c : reading) {
        if (c == u'\\') {
            ++step;
        } else if (c == u' ' && prev != u' ' && prev != 0) {
            position += step;
            step = 1;
        } else {
            out += c == u'~' ? u' ' : c;
            positions += static_cast<char16_t>(position);
            ++written;
        }
        prev = c;
    }
    return written;
}

bool SplitLineFile(const std::string& bytes, std::vector<std::u16string>& lines) {
    lines.clear();
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xFE)
        return false;
    std::u16string line;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        char16_t u = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (u == u'\r') continue;
        if (u == u'\n') {
            lines.push_back(line);
            line.clear();
        } else if (line.size() < 255) {
            line += u;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return true;
}

}  // namespace ravkel
