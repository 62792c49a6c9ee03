// The dictionary word lookups of the reading engine: kanji, hiragana,
// katakana and numeral words, single kanji, symbols and the user dictionary.
#include <algorithm>
#include <vector>

#include "libs/ravkel/char_tables.h"
#include "libs/ravkel/okurigana_rules.h"
#include "libs/ravkel/reading_engine.h"

namespace ravkel {
namespace {

constexpr std::size_t kMaxCandidates = 5;

bool IsVerbLetter(char16_t l) {
    return std::u16string_view(u"KGSTBMRWZC").find(l) != std::u16string_view::npos;
}

bool IsPlaceLetter(char16_t l) {
    return std::u16string_view(u"&()*+.").find(l) != std::u16string_view::npos;
}

// The character that must follow a place-class headword.
char16_t PlaceCharacter(char16_t l) {
    switch (l) {
    case u'&': return u'市';
    case u'(': return u'区';
    case u')': case u'*': return u'町';
    default: return u'村';
    }
}

int WordClassOf(char16_t letter) {
    switch (letter) {
    case u'K': case u'G': case u'S': case u'T': case u'B': case u'M': case u'R': case u'W':
    case u'Z': case u'N': case u'H': return 27;
    case u'C': return 28;
    case u'A': return 25;
    case u'V': return 45;
    case u'I': return 73;
    case u'%': return 40;
    case u'-': return 10;
    case u'"': return 41;
    case u'#': return 42;
    case u'&': case u'(': case u')': case u'*': case u'+': case u'.': return 46;
    case u'1': return 30;
    case u'2': return 76;
    case u'3': return 73;
    case u'4': return 33;
    case u'5': return 32;
    case u'=': return 24;
    default: return 0;
    }
}

}  // namespace

bool CReadingEngine::Matches(const std::u16string& headword, std::size_t p) const {
    if (headword.empty()) return false;
    for (std::size_t i = 0; i < headword.size(); ++i) {
        char16_t t = At(p + i);
        char16_t h = headword[i];
        if (t == h) continue;
        // A digit of a numeral headword also stands for its full-width form.
        if (h >= u'0' && h <= u'9' && t == h + 0xFEE0) continue;
        return false;
    }
    return true;
}

// The context letter of a record: a test of the previous token or of the
// character before the headword; letters without a test always hold.
bool CReadingEngine::ContextHolds(char16_t letter, std::size_t p) const {
    int prev = PrevClass();
    switch (letter) {
    case u'h': return prev == 29 || prev == 33 || prev == 76;
    case u'u': return prev == 29;
    case u'q': return prev == 73;
    case u'l': return prev == 40;
    case u'e': return prev == 30;
    case u'f': return prev == 40 || (m_State & 0x400) != 0;
    case u'j': return prev == 32 || prev == 33;
    case u'o': return prev == 33;
    case u'd': return !IsHiragana(Before(p));
    default: return true;
    }
}

void CReadingEngine::SetClassFromLetter(char16_t letter) {
    if (int cls = WordClassOf(letter)) m_TokenClass = cls;
}

// A verb stem must be followed by kana that can continue it.
bool CReadingEngine::InflectionHolds(char16_t letter, std::size_t after) const {
    return TestInflection(letter, m_Text.c_str() + std::min(after, m_Text.size()));
}

// Copies a stored reading: half-width katakana from low up, ASCII and braille
// patterns as they are, any other character by its own reading.
void CReadingEngine::AppendReading(const std::u16string& stored, std::u16string& out,
                                   char16_t low) const {
    for (char16_t c : stored) {
        if ((c >= low && c <= 0xFF9F) || (c >= 0x20 && c < 0x80) || (c >= 0x2800 && c <= 0x28FF))
            out += c;
        else
            ReadCharacter(c, out);
    }
}

// A one-character adjective, adjectival noun or verb stem stands only
// before its own endings.
bool CReadingEngine::OneCharacterEndingHolds(char16_t letter, std::size_t after) const {
    const char16_t* rest = m_Text.c_str() + std::min(after, m_Text.size());
    switch (letter) {
    case u'A': return LookupAdjectiveEnding(rest, nullptr) != 0;
    case u'V': return LookupAuxiliary(rest, nullptr) != 0;
    case u'I': return IsVerbEnding(rest);
    default: return true;
    }
}

// The filters every kanji record passes before it can be a candidate.
bool CReadingEngine::KanjiRecordPasses(const DictRecord& r, std::size_t p, bool endingTest) const {
    std::size_t after = p + r.headword.size();
    if (IsVerbLetter(r.cls) && !InflectionHolds(r.cls, after)) return false;
    if (r.headword.size() == 1 && (endingTest || r.cls != u'I') && !OneCharacterEndingHolds(r.cls, after))
        return false;
    if ((r.context == u'h' || r.context == u'u' || r.context == u'q') && !ContextHolds(r.context, p))
        return false;
    return true;
}

bool CReadingEngine::HasKanjiWordAt(std::size_t p, int mode, std::size_t maxLength) {
    while (At(p) == u' ' || At(p) == 0x3000) ++p;
    char16_t c = At(p);
    if (c < 0x4E00 || c > 0xFAFF) return false;
    std::vector<std::uint32_t> offsets;
    m_Dict.FindHeadwords(kFileKanji, c - 0x4E00, m_Text.c_str() + p, m_Text.size() - p, offsets);
    DictRecord r;
    for (std::uint32_t offset : offsets) {
        if (!m_Dict.Seek(kFileKanji, offset) || !m_Dict.ReadRecord(kFileKanji, r)) continue;
        if (r.headword.size() > maxLength || !Matches(r.headword, p) || !KanjiRecordPasses(r, p, false))
            continue;
        if ((mode == 1 && r.cls != u'!') || (mode == 2 && r.cls != u'#') || (mode == 3 && r.cls == u'!'))
            continue;
        return true;
    }
    return false;
}

// A headword of three or more kanji followed by a kanji that begins nothing
// is cut by one character when its last character begins a word and the
// rest is a word too (大学生|活 becomes 大学 生活).
bool CReadingEngine::ShouldShorten(std::size_t p, std::size_t length) {
    std::size_t after = p + length;
    if (length < 3 || !IsKanjiClass(At(after))) return false;
    std::u16string stem;
    return !HasSuffixAt(after, 3) && !HasKanjiWordAt(after, 0) &&
           !ReadKanjiBeforeOkurigana(m_Text, after, stem) && HasKanjiWordAt(p, 0, length - 1) &&
           HasKanjiWordAt(after - 1, 0);
}

// A given name (of any script) starts at p.
bool CReadingEngine::GivenNameAt(std::size_t p) {
    if (HasKanjiWordAt(p, 1)) return true;
    while (At(p) == u' ' || At(p) == 0x3000) ++p;
    char16_t c = At(p);
    DictionaryFile file;
    int slot;
    const char16_t key[3] = {c, At(p + 1), 0};
    if (c >= 0x3042 && c <= 0x3093) {
        file = kFileHiragana;
        slot = HiraganaIndex(m_Text.substr(p, 2).c_str());
    } else if (c >= 0x30A2 && c <= 0x30F4) {
        file = kFileKatakana;
        slot = KatakanaIndex(key);
    } else {
        return false;
    }
    if (slot < 0) return false;
    std::vector<std::uint32_t> offsets;
    m_Dict.FindHeadwords(file, slot, m_Text.c_str() + p, m_Text.size() - p, offsets);
    DictRecord r;
    for (std::uint32_t offset : offsets)
        if (m_Dict.Seek(file, offset) && m_Dict.ReadRecord(file, r) && Matches(r.headword, p) && r.cls == u'!')
            return true;
    return false;
}

std::size_t CReadingEngine::LookupKanjiWord(std::size_t p, std::u16string& out) {
    char16_t c = At(p);
    if (c < 0x4E00 || c > 0xFAFF) return 0;
    if (std::size_t n = LookupUserDictionary(p, out)) return n;
    // The index gives the records whose headwords begin the text, the
    // longest first; the first headword with records that pass gives the
    // candidates.
    std::vector<std::uint32_t> offsets;
    m_Dict.FindHeadwords(kFileKanji, c - 0x4E00, m_Text.c_str() + p, m_Text.size() - p, offsets);
    DictRecord candidates[kMaxCandidates];
    std::size_t count = 0;
    std::size_t cap = 9600;
    DictRecord r;
    for (std::size_t k = 0; k < offsets.size(); ++k) {
        if (!m_Dict.Seek(kFileKanji, offsets[k]) || !m_Dict.ReadRecord(kFileKanji, r)) continue;
        if (r.headword.size() > cap) continue;
        if (count && candidates[0].headword.size() != r.headword.size()) break;
        if (!Matches(r.headword, p) || !KanjiRecordPasses(r, p, true)) continue;
        std::size_t after = p + r.headword.size();
        if (IsPlaceLetter(r.cls) && At(after) != PlaceCharacter(r.cls)) continue;
        // A given name needs a name before it or a title after it.
        if (r.cls == u'!' && !(m_WordMarks & 0x80) && !IsHonorificSuffix(m_Text.c_str() + after))
            continue;
        if (!count && ShouldShorten(p, r.headword.size())) {
            cap = r.headword.size() - 1;
            k = static_cast<std::size_t>(-1);  // the block again, shorter headwords only
            continue;
        }
        if (count == kMaxCandidates) break;
        candidates[count++] = r;
    }
    if (!count) return 0;
    return ChooseKanjiCandidate(p, candidates, count, out);
}

std::size_t CReadingEngine::ChooseKanjiCandidate(std::size_t p, const DictRecord* candidates,
                                                 std::size_t count, std::u16string& out) {
    std::uint8_t prevMarks = m_WordMarks;
    m_WordMarks = 0;
    m_WordMarks2 = 0;
    std::size_t chosen = 0;
    std::size_t surname = count;
    bool decided = false;
    for (std::size_t i = 0; i < count && !decided; ++i) {
        const DictRecord& c = candidates[i];
        const char16_t* after = m_Text.c_str() + std::min(p + c.headword.size(), m_Text.size());
        if (c.cls == u'#') {
            // The first surname keeps the mark.
            if (!(prevMarks & 0x80) && !(m_WordMarks & 0x80)) {
                m_WordMarks |= 0x80;
                surname = i;
            }
        } else if (c.cls == u'%') {
            m_WordMarks2 |= 2;
        } else if (c.cls == u'!') {
            m_WordMarks2 |= 1;
            bool title = IsHonorificSuffix(after);
            if ((prevMarks & 0x80) || title) {
                chosen = i;
                decided = true;
                if (title) {
                    m_WordMarks = 0;
                    m_WordMarks2 |= 4;
                }
            }
        }
        // Of equal-length candidates the higher class letter wins; ties keep the earlier.
        if (!decided && c.cls > candidates[chosen].cls) chosen = i;
    }
    if (!decided && (m_WordMarks & 0x80) && surname < count) {
        // A surname is read as one when a title or a given name follows it.
        std::size_t q = p + candidates[surname].headword.size();
        std::u16string stem;
        if (IsHonorificSuffix(m_Text.c_str() + std::min(q, m_Text.size()))) {
            m_WordMarks = 0;
            chosen = surname;
            m_WordMarks2 |= 4;
        } else if (!GivenNameAt(q) && (HasKanjiWordAt(q, 0) || ReadKanjiBeforeOkurigana(m_Text, q, stem) ||
                                       !HasSuffixAt(q, 0))) {
            m_WordMarks &= ~0x80;
        } else {
            m_WordMarks = 0x80;
            chosen = surname;
        }
    }
    const DictRecord& best = candidates[chosen];
    AppendReading(best.reading, out, 0xFF64);
    SetClassFromLetter(best.cls);
    m_State |= 0x6000;
    return best.headword.size();
}

std::size_t CReadingEngine::LookupHiraganaWord(std::size_t p, std::u16string& out, int mode,
                                               bool joinedOnly) {
    char16_t c = At(p);
    if (c < 0x3042 || c > 0x3093) return 0;
    if (std::size_t n = LookupUserDictionary(p, out)) return n;
    std::u16string key = mode == 0 ? m_Text.substr(p, 2) : std::u16string{c, u' '};
    int slot = HiraganaIndex(key.c_str());
    // The first record of the block (longest headword first) that passes.
    std::vector<std::uint32_t> offsets;
    m_Dict.FindHeadwords(kFileHiragana, slot, m_Text.c_str() + p, m_Text.size() - p, offsets);
    DictRecord r;
    for (std::uint32_t offset : offsets) {
        if (!m_Dict.Seek(kFileHiragana, offset) || !m_Dict.ReadRecord(kFileHiragana, r) || !Matches(r.headword, p))
            continue;
        if (r.cls == u'=' && mode != 2) continue;
        if (!ContextHolds(r.context, p)) continue;
        if (joinedOnly && !r.reading.empty() && r.reading[0] == u'~') continue;
        std::size_t after = p + r.headword.size();
        if (IsVerbLetter(r.cls) || r.cls == u'H') {
            if (!InflectionHolds(r.cls, after)) continue;
        }
        if (r.headword.size() == 1 && r.cls == u'I' && !OneCharacterEndingHolds(r.cls, after)) continue;
        if (r.cls == u'A' && !OneCharacterEndingHolds(r.cls, after)) continue;
        for (char16_t u : r.reading)
            if ((u >= 0xFF64 && u <= 0xFF9F) || (u >= 0x20 && u < 0x80)) out += u;
        SetClassFromLetter(r.cls);
        return r.headword.size();
    }
    return 0;
}

std::size_t CReadingEngine::LookupKatakanaWord(std::size_t p, std::u16string& out) {
    char16_t c = At(p);
    if (c != u'〇' && c != u'（' && (c < 0x30A2 || c > 0x30F4)) return 0;
    if (std::size_t n = LookupUserDictionary(p, out)) return n;
    const char16_t key[3] = {c, At(p + 1), 0};
    int slot = KatakanaIndex(key);
    std::vector<std::uint32_t> offsets;
    m_Dict.FindHeadwords(kFileKatakana, slot, m_Text.c_str() + p, m_Text.size() - p, offsets);
    DictRecord r;
    for (std::uint32_t offset : offsets) {
        if (!m_Dict.Seek(kFileKatakana, offset) || !m_Dict.ReadRecord(kFileKatakana, r) || !Matches(r.headword, p))
            continue;
        if ((r.cls == u'K' || r.cls == u'R') && !InflectionHolds(r.cls, p + r.headword.size()))
            continue;
        for (char16_t u : r.reading)
            if ((u >= 0xFF65 && u <= 0xFF9F) || (u >= 0x20 && u < 0x80)) out += u;
        m_State |= 0x6000;
        if (r.cls != u'5') SetClassFromLetter(r.cls);
        return r.headword.size();
    }
    return 0;
}

std::size_t CReadingEngine::LookupNumeralWord(std::size_t p, std::u16string& out, bool excludeY) {
    int slot = NumeralIndex(m_Text.c_str() + p);
    if (!m_Dict.SeekBlock(kFileNumeral, slot)) return 0;
    DictRecord r;
    while (m_Dict.ReadRecord(kFileNumeral, r)) {
        if (r.headword.empty() || NumeralIndex(r.headword.c_str()) != slot) break;
        if (!Matches(r.headword, p)) continue;
        if (excludeY && r.context == u'y') continue;
        if ((r.cls == u'K' || r.cls == u'R') && !InflectionHolds(r.cls, p + r.headword.size()))
            continue;
        if (r.cls == u'%') m_TokenClass = 40;
        else if (r.cls == u'I') m_TokenClass = 73;
        else if (r.cls == u'5') m_TokenClass = 32;
        else m_TokenClass = CharClass(At(p + r.headword.size() - 1));
        for (char16_t u : r.reading)
            if ((u >= 0xFF64 && u <= 0xFF9F) || (u >= 0x20 && u < 0x80) || (u >= 0x2800 && u <= 0x28FF))
                out += u;
        return r.headword.size();
    }
    return 0;
}

std::size_t CReadingEngine::LookupSingleKanjiWord(std::size_t p, std::u16string& out,
                                                  DictionaryFile file) {
    char16_t c = At(p);
    if (!((c >= 0x4E00 && c <= 0xFAFF) || c == 0x4BD2 || c == 0x4ABC)) return 0;
    DictRecord r;
    CReadingDictionaries::FirstUnitRange records = m_Dict.RecordsBeginningWith(file, c);
    for (const std::uint32_t* o = records.begin; o != records.end; ++o) {
        if (!m_Dict.Seek(file, *o) || !m_Dict.ReadRecord(file, r) || !Matches(r.headword, p)) continue;
        for (char16_t u : r.reading)
            if ((u >= 0x20 && u < 0x80) || (u >= 0xFF66 && u <= 0xFF9F)) out += u;
        return r.headword.size();
    }
    return 0;
}

bool CReadingEngine::HasWordAt(std::size_t p, int script) {
    while (At(p) == u' ' || At(p) == 0x3000) ++p;
    std::uint32_t state = m_State;
    int cls = m_TokenClass;
    std::uint8_t marks = m_WordMarks, marks2 = m_WordMarks2, suffix = m_SuffixMarks2;
    std::u16string scratch;
    std::size_t n = 0;
    if (script == kClassKanji) n = LookupKanjiWord(p, scratch);
    else if (script == kClassHiragana) n = LookupHiraganaWord(p, scratch, 1);
    else if (script == kClassKatakana) n = LookupKatakanaWord(p, scratch);
    else n = LookupSuffix(p, scratch);
    m_State = state;
    m_TokenClass = cls;
    m_WordMarks = marks;
    m_WordMarks2 = marks2;
    m_SuffixMarks2 = suffix;
    return n != 0;
}

std::size_t CReadingEngine::LookupSuffix(std::size_t p, std::u16string& out) {
    char16_t c = At(p);
    if (c < 0x3042 || c > 0xFAFF) return 0;
    constexpr std::size_t kMaxSuffixes = 4;
    DictRecord candidates[kMaxSuffixes];
    std::size_t count = 0;
    bool name = (m_WordMarks & 0x80) != 0;
    DictRecord r;
    CReadingDictionaries::FirstUnitRange records = m_Dict.RecordsBeginningWith(kFileSuffix, c);
    for (const std::uint32_t* o = records.begin; o != records.end; ++o) {
        if (!m_Dict.Seek(kFileSuffix, *o) || !m_Dict.ReadRecord(kFileSuffix, r) || !Matches(r.headword, p))
            continue;
        if (r.cls == u'!' && !name) continue;
        if (r.cls == u'"' && !name && !(m_SuffixMarks2 & 2)) continue;
        if (count && (candidates[0].headword.size() != r.headword.size() || count == kMaxSuffixes))
            break;
        candidates[count++] = r;
    }
    if (!count) return 0;
    // A name suffix is preferred, a second one after a name suffix; else the last.
    bool afterName = (m_SuffixMarks2 & 2) != 0;
    std::size_t chosen = count - 1;
    for (std::size_t i = 0; i < count; ++i) {
        if ((candidates[i].cls == u'!' && !afterName) || (candidates[i].cls == u'"' && afterName)) {
            chosen = i;
            break;
        }
    }
    const DictRecord& best = candidates[chosen];
    for (char16_t u : best.reading)
        if ((u >= 0x20 && u < 0x80) || (u >= 0xFF66 && u <= 0xFF9F)) out += u;
    char16_t before = p ? m_Text[p - 1] : 0;
    bool blankBefore = before == u' ' || before == 0x3000;
    m_SuffixMarks2 = 0;
    if (best.cls == u'!') m_SuffixMarks2 = blankBefore ? 1 : 5;
    else if (best.cls == u'"') m_SuffixMarks2 = name && !blankBefore ? 6 : 2;
    m_WordMarks = 0;
    return best.headword.size();
}

bool CReadingEngine::HasSuffixAt(std::size_t p, int mode) {
    if (mode < 3)
        while (At(p) == u' ' || At(p) == 0x3000) ++p;
    if (mode == 2) ++p;
    char16_t c = At(p);
    if (c < 0x4000 || c > 0xFAFF) return false;
    DictRecord r;
    CReadingDictionaries::FirstUnitRange records = m_Dict.RecordsBeginningWith(kFileSuffix, c);
    for (const std::uint32_t* o = records.begin; o != records.end; ++o) {
        if (!m_Dict.Seek(kFileSuffix, *o) || !m_Dict.ReadRecord(kFileSuffix, r) || !Matches(r.headword, p))
            continue;
        bool given = r.cls == u'!', title = r.cls == u'"';
        if ((mode == 0 && given) || (mode == 1 && title) || (mode == 3 && !given && !title)) return true;
    }
    return false;
}

std::size_t CReadingEngine::LookupSuffixAfterParticle(std::size_t p, std::u16string& out) {
    char16_t c = At(p);
    if (c < 0x3042 || c > 0xFAFF) return 0;
    DictRecord r;
    CReadingDictionaries::FirstUnitRange records = m_Dict.RecordsBeginningWith(kFileSuffix, c);
    for (const std::uint32_t* o = records.begin; o != records.end; ++o) {
        if (!m_Dict.Seek(kFileSuffix, *o) || !m_Dict.ReadRecord(kFileSuffix, r) || r.cls != u'!' ||
            !Matches(r.headword, p) || !IsHonorificSuffix(m_Text.c_str() + std::min(p + r.headword.size(), m_Text.size())))
            continue;
        m_WordMarks = 0;
        m_SuffixMarks2 = 0;
        m_WordMarks2 = 4;
        for (char16_t u : r.reading)
            if ((u >= 0x20 && u < 0x80) || (u >= 0xFF66 && u <= 0xFF9F)) out += u;
        return r.headword.size();
    }
    return 0;
}

bool CReadingEngine::HasPrefixAt(std::size_t p) {
    DictRecord r;
    CReadingDictionaries::FirstUnitRange records = m_Dict.RecordsBeginningWith(kFilePrefix, At(p));
    for (const std::uint32_t* o = records.begin; o != records.end; ++o)
        if (m_Dict.Seek(kFilePrefix, *o) && m_Dict.ReadRecord(kFilePrefix, r) && Matches(r.headword, p))
            return true;
    return false;
}

std::size_t CReadingEngine::LookupPrefix(std::size_t p, std::u16string& out) {
    DictRecord r;
    CReadingDictionaries::FirstUnitRange records = m_Dict.RecordsBeginningWith(kFilePrefix, At(p));
    for (const std::uint32_t* o = records.begin; o != records.end; ++o) {
        if (!m_Dict.Seek(kFilePrefix, *o) || !m_Dict.ReadRecord(kFilePrefix, r) || !Matches(r.headword, p))
            continue;
        out.clear();
        for (char16_t u : r.reading)
            if ((u >= 0xFF65 && u <= 0xFF9F) || (u >= 0x20 && u < 0x80)) out += u;
        m_WordMarks = 0;
        m_SuffixMarks2 = 0;
        char16_t next = At(p + 1);
        if (r.cls == u'#') continue;  // name prefixes need a name context this reader does not keep
        if (IsPlaceLetter(r.cls) && next != PlaceCharacter(r.cls)) continue;
        if (IsHiragana(next)) return 0;
        if (r.cls == u'P') m_SuffixMarks2 = 4;
        return r.headword.size();
    }
    return 0;
}

std::size_t CReadingEngine::LookupSymbol(std::size_t p, std::u16string& out) {
    char16_t c = At(p);
    for (const std::u16string& line : m_Dict.SymbolLines()) {
        if (line.size() < 2 || line[0] != c) continue;
        std::size_t key = 0;
        if (line[1] == u' ') key = 1;
        else if (line[1] == At(p + 1) && line.size() > 2 && line[2] == u' ') key = 2;
        if (!key) continue;
        for (std::size_t i = key + 1; i < line.size(); ++i) {
            char16_t u = line[i];
            if ((u >= 0xFF60 && u <= 0xFF9F) || (u >= 0x20 && u <= 0x7F) || (u >= 0x2800 && u <= 0x28FF))
                out += u;
            else
                ReadCharacter(u, out);
        }
        return key;
    }
    return 0;
}

std::size_t CReadingEngine::LookupUserDictionary(std::size_t p, std::u16string& out) {
    for (const std::u16string& line : m_Dict.UserLines()) {
        std::size_t comma = line.find(u',');
        if (comma == 0 || comma == std::u16string::npos) continue;
        if (!Matches(line.substr(0, comma), p)) continue;
        for (std::size_t i = comma + 1; i < line.size(); ++i) {
            char16_t u = line[i];
            if (u == u' ' || u == 0x3000) out += u' ';
            else if ((u >= 0x21 && u <= 0x7F) || (u >= 0xFF66 && u <= 0xFF9F)) out += u;
            else ReadCharacter(u, out);
        }
        return comma;
    }
    return 0;
}

}  // namespace ravkel
