// The reading dictionaries: the ten data files, their offset tables, record
// restoring, the index keys and the reading copy with source positions.
#include "libs/ravkel/reading_dictionaries.h"

#include <algorithm>
#include <memory>
#include <utility>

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
        if (!ReadContents(static_cast<DictionaryFile>(i))) return steps[i].openCode;
    }
    for (DictionaryFile file : {kFileKanji, kFileHiragana, kFileKatakana})
        m_BlockSpans[file].assign(OffsetTable(file).size(), BlockSpan{});
    for (DictionaryFile file : {kFileSuffix, kFilePrefix, kFileTan1, kFileTan2}) IndexByFirstUnit(file);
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

bool CReadingDictionaries::ReadContents(DictionaryFile file) {
    // The file is read into memory once, when it is opened: a mapping of it
    // would fault (SIGBUS) as soon as the file is rewritten in place while
    // the library holds it, as copying a new dictionary over it does.
    std::FILE* f = m_Files[file];
    m_Copies[file].reset();
    m_Maps[file] = Mapping{};
    if (std::fseek(f, 0, SEEK_END) != 0) return false;
    long size = std::ftell(f);
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) return false;
    // One read of the whole file, into a buffer left uninitialised; a file
    // that shrinks meanwhile gives what could be read.
    auto copy = std::make_unique_for_overwrite<unsigned char[]>(static_cast<std::size_t>(size) + 1);
    std::size_t n = size ? std::fread(copy.get(), 1, static_cast<std::size_t>(size), f) : 0;
    if (std::ferror(f)) return false;
    m_Copies[file] = std::move(copy);
    m_Maps[file].data = n ? m_Copies[file].get() : nullptr;
    m_Maps[file].size = n;
    return true;
}


namespace {

// A headword unit as the index compares it: a full-width digit as its
// ASCII digit (a headword's digit stands for both); the end as -1.
int IndexUnit(char16_t u) {
    if (u == 0) return -1;
    if (u >= 0xFF10 && u <= 0xFF19) return u - 0xFEE0;
    return u;
}

// The same as a unit, 0 for the end.
char16_t FoldedUnit(char16_t u) { return u >= 0xFF10 && u <= 0xFF19 ? static_cast<char16_t>(u - 0xFEE0) : u; }

}  // namespace

// The order within a block: descending units, a headword before every
// shorter one that begins it.
bool CReadingDictionaries::HeadwordBefore(DictionaryFile file, std::uint32_t a, std::uint32_t b) const {
    for (std::size_t i = 0; i < kRecordUnits; ++i) {
        int ua = IndexUnit(HeadwordUnit(file, a, i));
        int ub = IndexUnit(HeadwordUnit(file, b, i));
        if (ua != ub) return ua > ub;
        if (ua < 0) return false;
    }
    return false;
}

namespace {

// The offset just past the record at offset (its end unit included).
std::uint32_t NextRecord(const unsigned char* data, std::size_t size, std::uint32_t offset) {
    std::size_t at = offset;
    while (at + 2 <= size && !(data[at] == 0 && data[at + 1] == 0)) at += 2;
    return static_cast<std::uint32_t>(std::min(at + 2, size));
}

}  // namespace

// A block is the run of records from its slot's offset that belong to the
// slot: a kanji block's headwords begin with its kanji, a kana block's
// index key is its slot.
bool CReadingDictionaries::InBlock(DictionaryFile file, std::size_t slot, std::uint32_t offset) const {
    if (file == kFileKanji) return HeadwordUnit(file, offset, 0) == static_cast<char16_t>(0x4E00 + slot);
    char16_t key[kRecordUnits + 2];
    std::size_t n = 0;
    while (n < kRecordUnits)
        if (!(key[n] = HeadwordUnit(file, offset, n))) break;
        else ++n;
    if (n == 1) key[n++] = u' ';
    key[n] = 0;
    int index = file == kFileHiragana ? HiraganaIndex(key) : KatakanaIndex(key);
    return index == static_cast<int>(slot);
}

const std::vector<std::uint32_t>& CReadingDictionaries::OffsetTable(DictionaryFile file) const {
    return file == kFileKanji ? m_Kanji : file == kFileHiragana ? m_Hiragana : m_Katakana;
}

const CReadingDictionaries::BlockSpan& CReadingDictionaries::IndexBlock(DictionaryFile file, std::size_t slot) {
    BlockSpan& span = m_BlockSpans[file][slot];
    if (span.count != kUnindexed) return span;
    std::vector<IndexedRecord>& records = m_BlockRecords[file];
    const std::size_t first = records.size();
    span.first = static_cast<std::uint32_t>(first);
    const Mapping& m = m_Maps[file];
    std::uint32_t offset = OffsetTable(file)[slot];
    if (offset != 0 && m.data) {
        while (offset + 2 <= m.size && InBlock(file, slot, offset)) {
            IndexedRecord r{offset, {}};
            for (std::size_t i = 0; i < kHeadUnits; ++i)
                if (!(r.head[i] = FoldedUnit(HeadwordUnit(file, offset, i)))) break;
            records.push_back(r);
            offset = NextRecord(m.data, m.size, offset);
        }
    }
    auto begin = records.begin() + static_cast<std::ptrdiff_t>(first);
    auto before = [this, file](const IndexedRecord& a, const IndexedRecord& b) {
        return HeadwordBefore(file, a.offset, b.offset);
    };
    // The generator writes blocks in this order; another file is put in
    // order here, keeping the file order of one headword's records.
    if (!std::is_sorted(begin, records.end(), before)) std::stable_sort(begin, records.end(), before);
    span.count = static_cast<std::uint32_t>(records.size() - first);
    return span;
}

void CReadingDictionaries::FindHeadwords(DictionaryFile file, int slot, const char16_t* text, std::size_t n,
                                         std::vector<std::uint32_t>& offsets) {
    offsets.clear();
    if (n == 0 || slot < 0 || file > kFileKatakana || static_cast<std::size_t>(slot) >= m_BlockSpans[file].size())
        return;
    const BlockSpan span = IndexBlock(file, static_cast<std::size_t>(slot));
    const IndexedRecord* records = m_BlockRecords[file].data();
    std::uint32_t lo = span.first, hi = span.first + span.count;
    struct Group {
        std::uint32_t first, last;
    };
    Group groups[kRecordUnits + 1];
    std::size_t count = 0;
    // Every headword of a kanji block begins with its kanji: the search
    // starts at the second character.
    std::size_t i = 0;
    if (file == kFileKanji) {
        if (text[0] != static_cast<char16_t>(0x4E00 + slot)) return;
        i = 1;
    }
    // Every record of [lo, hi) begins with the text's first i units; the
    // records that end there stand last, as the order puts them.
    for (; lo < hi && i <= kRecordUnits; ++i) {
        // The first units are held with the offsets: the searches of the
        // first characters, most of them, stay in one small array.
        auto unitAt = [&](std::uint32_t r) {
            char16_t u = i < kHeadUnits ? records[r].head[i] : FoldedUnit(HeadwordUnit(file, records[r].offset, i));
            return u ? static_cast<int>(u) : -1;
        };
        auto firstAtOrBelow = [&](int key, std::uint32_t from, std::uint32_t to) {
            while (from < to) {
                std::uint32_t mid = from + (to - from) / 2;
                if (unitAt(mid) > key) from = mid + 1; else to = mid;
            }
            return from;
        };
        std::uint32_t ended = firstAtOrBelow(-1, lo, hi);
        if (i > 0 && ended < hi) groups[count++] = {ended, hi};
        if (i >= n) break;
        int key = IndexUnit(text[i]);
        if (key < 0) break;
        std::uint32_t from = firstAtOrBelow(key, lo, ended);
        std::uint32_t to = firstAtOrBelow(key - 1, from, ended);
        lo = from;
        hi = to;
    }
    while (count) {
        const Group& g = groups[--count];
        for (std::uint32_t r = g.first; r < g.last; ++r) offsets.push_back(records[r].offset);
    }
}

void CReadingDictionaries::IndexByFirstUnit(DictionaryFile file) {
    std::vector<std::pair<char16_t, std::uint32_t>> entries;
    const Mapping& m = m_Maps[file];
    for (std::uint32_t offset = 0; m.data && offset + 2 <= m.size; offset = NextRecord(m.data, m.size, offset))
        if (char16_t u = HeadwordUnit(file, offset, 0)) entries.emplace_back(u, offset);
    std::sort(entries.begin(), entries.end());
    m_FirstUnits[file].clear();
    m_FirstOffsets[file].clear();
    for (const auto& [unit, offset] : entries) {
        m_FirstUnits[file].push_back(unit);
        m_FirstOffsets[file].push_back(offset);
    }
}

CReadingDictionaries::FirstUnitRange CReadingDictionaries::RecordsBeginningWith(DictionaryFile file,
                                                                                char16_t c) const {
    const std::vector<std::uint32_t>& units = m_FirstUnits[file];
    auto [from, to] = std::equal_range(units.begin(), units.end(), static_cast<std::uint32_t>(c));
    const std::uint32_t* base = m_FirstOffsets[file].data();
    return {base + (from - units.begin()), base + (to - units.begin())};
}

void CReadingDictionaries::CloseDictionaries() {
    for (int i = 0; i < kFileCount; ++i) {
        m_Maps[i] = Mapping{};
        m_Copies[i].reset();
        m_FirstUnits[i].clear();
        m_FirstOffsets[i].clear();
    }
    for (int i = 0; i <= kFileKatakana; ++i) {
        m_BlockRecords[i].clear();
        m_BlockSpans[i].clear();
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
    if (offset > m_Maps[file].size) return false;
    m_Maps[file].pos = offset;
    return true;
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
    if (!m_Files[file]) return false;
    char16_t units[kRecordUnits];
    std::size_t n = 0;
    Mapping& m = m_Maps[file];
    for (;;) {
        if (m.pos + 2 > m.size) return false;
        char16_t u = static_cast<char16_t>(m.data[m.pos] | m.data[m.pos + 1] << 8);
        m.pos += 2;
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
