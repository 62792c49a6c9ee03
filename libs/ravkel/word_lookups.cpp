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

// The bit of the mark word a title or place class sets (-1: none).
int MarkBit(char16_t cls) {
    switch (cls) {
    case u'"': return 0;
    case u'&': return 1;
    case u'(': return 2;
    case u')': return 3;
    case u'*': return 4;
    case u'+': return 5;
    case u'.': return 6;
    case u'#': return 7;
    default: return -1;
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

// A candidate slot holds the restored record and its matched length.
void PutCandidate(CandidateSlot& slot, const DictRecord& r) {
    std::u16string text = r.headword + u' ' + r.reading + u',' + r.context + r.cls;
    std::size_t n = std::min(text.size(), kRecordUnits - 1);
    std::copy_n(text.begin(), n, slot.text);
    slot.text[n] = 0;
    slot.length = static_cast<std::uint16_t>(r.headword.size());
}

DictRecord CandidateRecord(const CandidateSlot& slot) {
    DictRecord r;
    std::size_t n = 0;
    while (n < kRecordUnits && slot.text[n]) ++n;
    SplitRecordInto(slot.text, n, true, r);
    return r;
}

}  // namespace

std::size_t CReadingEngine::PlaceCandidate(int bit) const {
    return (m_PlaceCandidate[bit / 2] >> (bit % 2 * 3)) & 7;
}

void CReadingEngine::SetPlaceCandidate(int bit, std::size_t i) {
    std::uint8_t& field = m_PlaceCandidate[bit / 2];
    int shift = bit % 2 * 3;
    field = static_cast<std::uint8_t>((field & ~(7 << shift)) | (i & 7) << shift);
}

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

// The context letter of a hiragana record: a test of the previous token or
// of the character before the headword; letters without a test always hold.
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

// The context letters of a kanji record that decide it at once.
bool CReadingEngine::KanjiContextHolds(char16_t letter, std::size_t p) const {
    int prev = PrevClass();
    switch (letter) {
    case u'l': return prev == 40;
    case u'd': return prev == 40 || prev == 41 || prev == 42 || prev == 43 || prev == 11 ||
                      IsClosingPunctuation(Before(p));
    case u'k': return prev == 40 || prev == 45 || prev == 11;
    default: return ContextHolds(letter, p);
    }
}

// Records that settle the lookup as soon as they pass: a title bound to the
// place word before it, a word that follows a name or title, the verb forms
// of classes 1 and 2, and words bound to the token before them. skip drops
// the record; keepScanning makes it the first candidate without ending the
// scan.
bool CReadingEngine::ImmediateChoice(const DictRecord& r, std::size_t p, bool& skip,
                                     bool& keepScanning) {
    skip = keepScanning = false;
    if (r.cls == u'"' && r.context == u'z') {
        char16_t b = Before(p);
        skip = !(b == u'市' || b == u'区' || b == u'町' || b == u'村');
        return !skip;
    }
    if (r.context == u'x' && (m_WordMarks & 0x81)) return true;
    if (r.cls == u'1') {
        m_TokenClass = 30;
        return true;
    }
    if (r.cls == u'2') {
        m_TokenClass = 76;
        if (r.context == u'l') {
            if (PrevClass() != 40) {
                keepScanning = true;
                return false;
            }
            Set(0x200);
        }
        return true;
    }
    if (r.context == u'l' || r.context == u'd' || r.context == u'k') {
        skip = !KanjiContextHolds(r.context, p);
        if (!skip) Set(0x200);
        return !skip;
    }
    return false;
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
    // An adjective stem that ends in kana (愛し of 愛しい) is also a verb's
    // form (愛して): only its own endings keep it.
    if (r.cls == u'A' && r.headword.size() > 1 && IsHiragana(r.headword.back()) &&
        !OneCharacterEndingHolds(r.cls, after))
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
    return HasKanjiWordAt(p, 1) || HasHiraganaWordAt(p, 1) || HasKatakanaWordAt(p, 1);
}

bool CReadingEngine::HasScriptWordAt(DictionaryFile file, int slot, std::size_t p, int mode) {
    if (slot < 0) return false;
    std::vector<std::uint32_t> offsets;
    m_Dict.FindHeadwords(file, slot, m_Text.c_str() + p, m_Text.size() - p, offsets);
    DictRecord r;
    for (std::uint32_t offset : offsets)
        if (m_Dict.Seek(file, offset) && m_Dict.ReadRecord(file, r) && Matches(r.headword, p) &&
            (mode != 1 || r.cls == u'!'))
            return true;
    return false;
}

bool CReadingEngine::HasHiraganaWordAt(std::size_t p, int mode) {
    while (At(p) == u' ' || At(p) == 0x3000) ++p;
    char16_t c = At(p);
    if (c < 0x3042 || c > 0x3093) return false;
    return HasScriptWordAt(kFileHiragana, HiraganaIndex(m_Text.substr(p, 2).c_str()), p, mode);
}

bool CReadingEngine::HasKatakanaWordAt(std::size_t p, int mode) {
    while (At(p) == u' ' || At(p) == 0x3000) ++p;
    char16_t c = At(p);
    if (c < 0x30A2 || c > 0x30F4) return false;
    const char16_t key[3] = {c, At(p + 1), 0};
    return HasScriptWordAt(kFileKatakana, KatakanaIndex(key), p, mode);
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
    CandidateTable& table = m_KanjiCandidates;
    table.count = 0;
    std::size_t cap = 9600;
    bool nameBefore = ((m_WordMarks | m_SuffixMarks) & 0x80) != 0;
    DictRecord r;
    for (std::size_t k = 0; k < offsets.size(); ++k) {
        if (!m_Dict.Seek(kFileKanji, offsets[k]) || !m_Dict.ReadRecord(kFileKanji, r)) continue;
        if (r.headword.size() > cap) continue;
        if (table.count && table.slots[0].length != r.headword.size()) break;
        if (!Matches(r.headword, p) || !KanjiRecordPasses(r, p, true)) continue;
        bool skip = false, keepScanning = false;
        if (ImmediateChoice(r, p, skip, keepScanning)) {
            PutCandidate(table.slots[0], r);
            table.count = 1;
            break;
        }
        if (skip) continue;
        if (keepScanning) {
            // it stays the first candidate while same-length records are gathered
            if (table.count == 5) break;
            if (table.count) table.slots[table.count] = table.slots[0];
            PutCandidate(table.slots[0], r);
            ++table.count;
            continue;
        }
        std::size_t after = p + r.headword.size();
        if (IsPlaceLetter(r.cls) && At(after) != PlaceCharacter(r.cls)) continue;
        // A given name needs a name before it or a title after it.
        if (r.cls == u'!' && !nameBefore && !IsHonorificSuffix(m_Text.c_str() + after)) continue;
        if (!table.count && ShouldShorten(p, r.headword.size())) {
            cap = r.headword.size() - 1;
            k = static_cast<std::size_t>(-1);  // the block again, shorter headwords only
            continue;
        }
        if (table.count == 5) break;  // a sixth ends the gathering
        PutCandidate(table.slots[table.count++], r);
    }
    if (!table.count) return 0;
    return ChooseKanjiCandidate(p, out);
}

std::size_t CReadingEngine::ChooseKanjiCandidate(std::size_t p, std::u16string& out) {
    m_PrevWordMarks = MarkWord();
    m_PrevSuffixMarks = SuffixMarkWord();
    SetMarkWord(0);
    SetSuffixMarkWord(0);
    const std::uint32_t prevMarks = m_PrevWordMarks, prevSuffixMarks = m_PrevSuffixMarks;
    const std::size_t count = static_cast<std::size_t>(m_KanjiCandidates.count);
    DictRecord candidates[5];
    for (std::size_t i = 0; i < count; ++i) candidates[i] = CandidateRecord(m_KanjiCandidates.slots[i]);
    std::size_t chosen = 0;
    bool decided = false;
    const bool nameOrTitleBefore = (prevMarks & 0x81) != 0;
    const int prevClass = PrevClass();
    for (std::size_t i = 0; i < count && !decided; ++i) {
        const DictRecord& c = candidates[i];
        const char16_t* after = m_Text.c_str() + std::min(p + c.headword.size(), m_Text.size());
        int bit = MarkBit(c.cls);
        if (bit == 7) {
            // The first surname keeps the mark.
            if (!(prevMarks & 0x80) && !(m_WordMarks & 0x80)) {
                m_WordMarks |= 0x80;
                SetPlaceCandidate(7, i);
            }
        } else if (bit >= 0) {
            m_WordMarks |= static_cast<std::uint8_t>(1u << bit);
            SetPlaceCandidate(bit, i);
        } else if (c.cls == u'%') {
            m_WordMarks2 |= 2;
            if (c.context == u'x' && nameOrTitleBefore) {
                chosen = i;
                decided = true;
            }
        } else if (c.cls == u'!') {
            m_WordMarks2 |= 1;
            bool title = IsHonorificSuffix(after);
            if (((prevMarks | prevSuffixMarks) & 0x80) || title) {
                chosen = i;
                decided = true;
                if (title) {
                    SetMarkWord(0);
                    m_WordMarks2 |= 4;
                }
            }
        }
        if (decided) break;
        // Words bound to the verb form before them join it.
        if ((c.context == u'q' && prevClass == 73) || (c.context == u'u' && prevClass == 29) ||
            (c.context == u'h' && (prevClass == 29 || prevClass == 33 || prevClass == 76))) {
            Set(0x200);
            chosen = i;
            decided = true;
            break;
        }
        // Of equal-length candidates the higher class letter wins; ties keep the earlier.
        if (c.cls > candidates[chosen].cls) chosen = i;
    }
    // A word that only follows a name or title gives way to the one before it.
    if (chosen > 0 && candidates[chosen].context == u'x' && !nameOrTitleBefore) --chosen;
    // A place word followed by its place character is read as the place.
    for (int bit = 1; bit <= 6; ++bit) {
        if (!(m_WordMarks & (1u << bit))) continue;
        std::size_t i = PlaceCandidate(bit);
        if (i < count && At(p + candidates[i].headword.size()) == PlaceCharacter(candidates[i].cls)) {
            chosen = i;
            break;
        }
    }
    if (m_WordMarks & 0x80) {
        // A surname is read as one when a title or a given name follows it.
        std::size_t surname = std::min(PlaceCandidate(7), count - 1);
        std::size_t q = p + candidates[surname].headword.size();
        std::u16string stem;
        if (IsHonorificSuffix(m_Text.c_str() + std::min(q, m_Text.size()))) {
            SetMarkWord(0);
            chosen = surname;
            m_WordMarks2 |= 4;
        } else if (!GivenNameAt(q) && (HasKanjiWordAt(q, 0) || ReadKanjiBeforeOkurigana(m_Text, q, stem) ||
                                       !HasSuffixAt(q, 0))) {
            m_WordMarks &= ~0x80;
        } else {
            SetMarkWord(0x80);
            chosen = surname;
        }
    }
    const DictRecord& best = candidates[chosen];
    AppendReading(best.reading, out, 0xFF64);
    SetClassFromLetter(best.cls);
    // A noun right after digits joins them.
    if (best.cls == u'%' && CharClass(At(p)) != kClassKanjiNumeral && (prevClass == 3 || prevClass == 8))
        Set(0x200);
    m_State |= 0x6000;
    return best.headword.size();
}

// The name state of a name record: 1 a given name, 2 a given name before a
// title, 3 a surname, 4 a surname before a title with no given name or
// given-name suffix between; 0 another record.
int CReadingEngine::NameState(const DictRecord& r, std::size_t after, bool given) {
    const char16_t* rest = m_Text.c_str() + std::min(after, m_Text.size());
    if (given || r.cls == u'!') return IsHonorificSuffix(rest) ? 2 : 1;
    if (r.cls != u'#') return 0;
    return !GivenNameAt(after) && !HasSuffixAt(after, 0) && IsHonorificSuffix(rest) ? 4 : 3;
}

// Records the name state of an accepted kana word in the marks.
void CReadingEngine::MarkName(int state) {
    m_NameState = state;
    SetMarkWord(0);
    if (state == 1) m_WordMarks2 |= 1;
    else if (state == 2 || state == 4) m_WordMarks2 |= 4;
    else if (state == 3) m_WordMarks |= 0x80;
}

std::size_t CReadingEngine::LookupHiraganaWord(std::size_t p, std::u16string& out, int mode,
                                               bool joinedOnly) {
    m_NameState = 0;
    char16_t c = At(p);
    if (c < 0x3042 || c > 0x3093) return 0;
    if (std::size_t n = LookupUserDictionary(p, out)) return n;
    std::u16string key = mode == 0 ? m_Text.substr(p, 2) : std::u16string{c, u' '};
    int slot = HiraganaIndex(key.c_str());
    // After a name, a given name written in hiragana stands for every record here.
    bool nameBefore = ((m_WordMarks | m_SuffixMarks) & 0x80) != 0;
    bool givenName = nameBefore && HasHiraganaWordAt(p, 1);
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
        int state = NameState(r, after, givenName);
        if (state == 1 && !nameBefore && r.context != u'w') continue;  // a given name needs a name context
        if (r.cls == u'A' && !OneCharacterEndingHolds(r.cls, after)) continue;
        MarkName(state);
        SetSuffixMarkWord(0);
        for (char16_t u : r.reading)
            if ((u >= 0xFF64 && u <= 0xFF9F) || (u >= 0x20 && u < 0x80)) out += u;
        SetClassFromLetter(r.cls);
        if (r.cls == u'#') m_WordMarks |= 0x80;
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
        std::size_t after = p + r.headword.size();
        if ((r.cls == u'K' || r.cls == u'R') && !InflectionHolds(r.cls, after))
            continue;
        int state = NameState(r, after, false);
        if (state) {
            MarkName(state);
        } else if (IsPlaceLetter(r.cls) && At(after) == PlaceCharacter(r.cls)) {
            m_WordMarks |= static_cast<std::uint8_t>(1u << MarkBit(r.cls));
        }
        SetSuffixMarkWord(0);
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

bool CReadingEngine::HasNumeralWordAt(std::size_t p, bool excludeY) {
    int slot = NumeralIndex(m_Text.c_str() + p);
    if (!m_Dict.SeekBlock(kFileNumeral, slot)) return false;
    DictRecord r;
    while (m_Dict.ReadRecord(kFileNumeral, r)) {
        if (r.headword.empty() || NumeralIndex(r.headword.c_str()) != slot) break;
        if (Matches(r.headword, p) && !(excludeY && r.context == u'y')) return true;
    }
    return false;
}

std::size_t CReadingEngine::LookupDateCounter(std::size_t p, std::u16string& out) {
    if (HasKanjiWordAt(p, 0)) return 0;
    const char16_t* reading = nullptr;
    std::size_t n = MatchDateCounter(m_Text.c_str() + std::min(p, m_Text.size()), Before(p), &reading);
    if (n) out += reading;
    return n;
}

std::size_t CReadingEngine::HasWordAt(std::size_t p, int script, int hiraganaMode) {
    while (At(p) == u' ' || At(p) == 0x3000) ++p;
    const std::uint32_t state = m_State, marks = MarkWord(), suffixMarks = SuffixMarkWord(),
                        prevMarks = m_PrevWordMarks, prevSuffixMarks = m_PrevSuffixMarks;
    const int cls = m_TokenClass, nameState = m_NameState;
    std::uint8_t places[4];
    std::copy_n(m_PlaceCandidate, 4, places);
    std::u16string scratch;
    std::size_t n = 0;
    if (script == kClassKanji) n = LookupKanjiWord(p, scratch);
    else if (script == kClassHiragana) n = LookupHiraganaWord(p, scratch, hiraganaMode);
    else if (script == kClassKatakana) n = LookupKatakanaWord(p, scratch);
    else if (script == kClassSymbol) n = LookupPrefix(p, scratch);
    else n = LookupSuffix(p, scratch);
    m_State = state;
    m_TokenClass = cls;
    m_NameState = nameState;
    SetMarkWord(marks);
    SetSuffixMarkWord(suffixMarks);
    m_PrevWordMarks = prevMarks;
    m_PrevSuffixMarks = prevSuffixMarks;
    std::copy_n(places, 4, m_PlaceCandidate);
    return n;
}

std::size_t CReadingEngine::LookupSuffix(std::size_t p, std::u16string& out) {
    char16_t c = At(p);
    if (c < 0x3042 || c > 0xFAFF) return 0;
    CandidateTable& table = m_SuffixCandidates;
    table.count = 0;
    bool name = ((m_WordMarks | m_SuffixMarks) & 0x80) != 0;
    DictRecord r;
    CReadingDictionaries::FirstUnitRange records = m_Dict.RecordsBeginningWith(kFileSuffix, c);
    for (const std::uint32_t* o = records.begin; o != records.end; ++o) {
        if (!m_Dict.Seek(kFileSuffix, *o) || !m_Dict.ReadRecord(kFileSuffix, r) || !Matches(r.headword, p))
            continue;
        if (r.cls == u'!' && !name) continue;
        if (r.cls == u'"' && !name && !(m_SuffixMarks2 & 2)) continue;
        // one of another length, or a fifth, ends the gathering
        if (table.count && (table.slots[0].length != r.headword.size() || table.count == 4)) break;
        PutCandidate(table.slots[table.count++], r);
    }
    if (!table.count) return 0;
    return ChooseSuffixCandidate(p, out);
}

std::size_t CReadingEngine::ChooseSuffixCandidate(std::size_t p, std::u16string& out) {
    m_PrevWordMarks = MarkWord();
    m_PrevSuffixMarks = SuffixMarkWord();
    SetMarkWord(0);
    SetSuffixMarkWord(0);
    // A given-name suffix is preferred, a title after a title suffix; else the last.
    const bool afterTitle = (m_PrevSuffixMarks >> 8 & 2) != 0;
    const std::size_t count = static_cast<std::size_t>(m_SuffixCandidates.count);
    std::size_t chosen = count - 1;
    DictRecord best;
    for (std::size_t i = 0; i < count; ++i) {
        DictRecord r = CandidateRecord(m_SuffixCandidates.slots[i]);
        if ((r.cls == u'!' && !afterTitle) || (r.cls == u'"' && afterTitle)) {
            chosen = i;
            break;
        }
    }
    best = CandidateRecord(m_SuffixCandidates.slots[chosen]);
    for (char16_t u : best.reading)
        if ((u >= 0x20 && u < 0x80) || (u >= 0xFF66 && u <= 0xFF9F)) out += u;
    char16_t before = Before(p);
    bool blankBefore = before == u' ' || before == 0x3000;
    bool name = ((m_PrevWordMarks | m_PrevSuffixMarks) & 0x80) != 0;
    if (best.cls == u'!') m_SuffixMarks2 = blankBefore ? 1 : 5;
    else if (best.cls == u'"') m_SuffixMarks2 = name && !blankBefore ? 6 : 2;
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
        SetSuffixMarkWord(0);
        SetMarkWord(0x400);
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
        SetMarkWord(0);
        SetSuffixMarkWord(0);
        std::size_t q = p + 1;
        char16_t next = At(q);
        if (r.cls == u'#') {
            // A prefix of names: a given name, or a given-name suffix
            // standing for one, follows it; or a title does.
            std::u16string stem;
            if (GivenNameAt(q) ||
                (!HasKanjiWordAt(q, 0) && !ReadKanjiBeforeOkurigana(m_Text, q, stem) && HasSuffixAt(q, 0))) {
                m_SuffixMarks = 0x80;
                return r.headword.size();
            }
            if (IsHonorificSuffix(m_Text.c_str() + std::min(q, m_Text.size()))) {
                m_WordMarks2 |= 4;
                return r.headword.size();
            }
            continue;
        }
        if (IsPlaceLetter(r.cls)) {
            if (next != PlaceCharacter(r.cls)) continue;
            // The place the prefix makes tells how its 町 or 村 reads, and
            // the prefix stands apart from it.
            m_WordMarks |= static_cast<std::uint8_t>(1u << MarkBit(r.cls));
        }
        if (IsHiragana(next)) return 0;
        if (r.cls == u'P') m_SuffixMarks2 |= 4;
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
