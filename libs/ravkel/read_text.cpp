// The reading driver: walks the text once, tries the readers in a fixed
// order at each position and decides by the state word where word blanks go.
#include <algorithm>

#include "libs/ravkel/char_tables.h"
#include "libs/ravkel/okurigana_rules.h"
#include "libs/ravkel/reading_engine.h"

namespace ravkel {
namespace {

constexpr std::uint32_t kAfterWord = 0x1;
constexpr std::uint32_t kNoBlank = 0x200;
constexpr std::uint32_t kAfterParticle = 0x400;
constexpr std::uint32_t kAfterToken = 0x800;
constexpr std::uint32_t kBoundary = 0x1000;
constexpr std::uint32_t kAfterAscii = 0x8000;
constexpr std::uint32_t kStartState = kNoBlank | kBoundary;

// Characters after which a following う keeps its own sound (a verb stem
// ending in う rather than a long vowel).
constexpr char16_t kKeepU[] =
    u"補歌唄謳詠酔貰紛伺臭違負追謡損疑祝憂競思占襲誘飼賄奪争惑労養覆払伴通洗戦笑唱潤従随住集仕抗嫌結願担問使遣狙闘習倣叶雇交装遭添会合逢ぉ";

bool InString(const char16_t* list, char16_t c) {
    for (; *list; ++list)
        if (*list == c) return true;
    return false;
}

}  // namespace

void CReadingEngine::Blank(std::size_t p) {
    // A blank of the text already separates the words.
    if (!m_Reading->empty() && m_Reading->back() == u' ') return;
    *m_Reading += u' ';
    *m_Map += static_cast<char16_t>(p + 1);
}

void CReadingEngine::Emit(const std::u16string& units, std::size_t p) {
    *m_Reading += units;
    m_Map->append(units.size(), static_cast<char16_t>(p + 1));
}

void CReadingEngine::EmitStored(const std::u16string& stored, std::size_t p) {
    CopyReadingWithPositions(*m_Reading, *m_Map, stored, static_cast<int>(p + 1));
}

void CReadingEngine::BreakUpdate(int cls) {
    SetPrevClass(cls);
    Clear(kAfterWord | kAfterParticle | kAfterToken);
    Set(kNoBlank | kBoundary);
}

void CReadingEngine::WordUpdate() {
    Clear(kNoBlank | kAfterParticle | kBoundary | kAfterAscii);
    Set(kAfterWord | kAfterToken);
}

void CReadingEngine::ClosingUpdate() {
    Clear(kAfterWord | kNoBlank | kAfterParticle | kBoundary);
    Set(kAfterToken);
}

void CReadingEngine::ReadText(const std::u16string& text, std::u16string& reading,
                              std::u16string& map, std::size_t capacity, bool paragraphMarks) {
    m_Text = text.substr(0, text.find(u'\0'));
    reading.clear();
    map.clear();
    m_Reading = &reading;
    m_Map = &map;
    m_State = kStartState;
    m_SavedState = 0;
    m_TokenClass = 0;
    SetMarkWord(0);
    SetSuffixMarkWord(0);
    m_LastWordMarks = m_PrevWordMarks = m_SavedWordMarks = m_PrevSuffixMarks = 0;
    std::fill(std::begin(m_PlaceCandidate), std::end(m_PlaceCandidate), 0);
    m_NameState = 0;
    // A paragraph that ends after a word takes the paragraph's end mark.
    auto paragraphEnd = [&](std::size_t at) {
        if (paragraphMarks && (m_State & kAfterWord)) Emit(u"\u2838\u2834", at);
    };
    std::size_t p = 0;
    // Each step adds at most a few hundred units; stop while the rest fits.
    while (p < m_Text.size() && reading.size() + 600 < capacity) {
        std::size_t before = p;
        char16_t c = m_Text[p];
        if (c == 0x0D || c == 0x0C || c == 0x01) paragraphEnd(p);
        ReadRule(p);
        if (p == before) ++p;  // every step consumes at least one character
    }
    if (p >= m_Text.size()) paragraphEnd(m_Text.size());
    if (reading.size() >= capacity) {
        reading.resize(capacity - 1);
        map.resize(capacity - 1);
    }
    m_Reading = m_Map = nullptr;
}

bool CReadingEngine::ReadRule(std::size_t& p) {
    char16_t c = At(p);
    int cls = CharClass(c);
    m_TokenClass = cls;
    std::u16string word;
    // Only the step right after the name may read its title; a blank
    // between them (田中　様) keeps it for the step after the blank.
    bool titleFollows = (m_WordMarks2 & 4) != 0;
    if (c != u' ' && c != 0x3000) m_WordMarks2 &= ~4;
    if (c <= 0x20) {
        Emit(std::u16string(1, c), p);
        BreakUpdate(cls);
        ++p;
        return true;
    }
    if (c == u'(' || c == u'"' || c == u'<' || c == u'｢') {
        Emit(std::u16string(1, c), p);
        BreakUpdate(cls);
        ++p;
        return true;
    }
    if (std::u16string_view(u")!.?,->｣").find(c) != std::u16string_view::npos) {
        Emit(std::u16string(1, c), p);
        bool inNumber = PrevClass() == kClassAsciiDigit && (c == u'.' || c == u',') &&
                        CharClass(At(p + 1)) == kClassAsciiDigit;
        if (!inNumber) SetPrevClass(cls);
        ClosingUpdate();
        ++p;
        return true;
    }
    // Numeral words first, so that counters stay with their digits.
    if (cls == kClassWideDigit || cls == kClassAsciiDigit || PrevClass() == kClassWideDigit ||
        PrevClass() == kClassAsciiDigit) {
        // Inside a number, a counter that reads the whole number its own way
        // (1人 ﾋﾄﾘ) does not apply to the number's last digit (11人).
        bool inNumber = PrevClass() == kClassWideDigit || PrevClass() == kClassAsciiDigit;
        // The first of a month reads as its date word only right after 月
        // (1月1日 ﾂｲﾀﾁ); the numeral words give 1日 its counter reading.
        const char16_t* at = m_Text.c_str() + p;
        bool firstOfMonth = Before(p) == u'月' && (at[0] == u'1' || at[0] == u'１') && at[1] == u'日';
        std::size_t n = firstOfMonth ? LookupDateCounter(p, word) : 0;
        if (n) m_TokenClass = kClassKanji;  // as a numeral word ending in 日
        if (n || (n = LookupNumeralWord(p, word, inNumber))) {
            int prev = PrevClass();
            if (!Has(kNoBlank) && m_State != 0 && (cls == 8 || cls == 3) && prev != 8 && prev != 9 &&
                prev != 5 && prev != 3)
                Blank(p);
            EmitStored(word, p);
            p += n;
            p += ReadInflectionAfterWord(p);
            SetPrevClass(m_TokenClass);
            if (m_TokenClass != 3) Set(kAfterWord); else Clear(kAfterWord);
            Clear(kNoBlank | kAfterParticle | kBoundary | kAfterAscii);
            Set(kAfterToken);
            m_WordMarks = 0;
            m_SuffixMarks = 0;
            return true;
        }
    }
    if (cls == kClassAsciiDigit || (cls == kClassAscii)) {
        int prev = PrevClass();
        bool digit = cls == kClassAsciiDigit;
        if (!Has(kNoBlank) && prev != 21 && (digit || prev != 8) && (prev == 6 || Has(kAfterWord)))
            Blank(p);
        Emit(std::u16string(1, c), p);
        SetPrevClass(cls);
        ClosingUpdate();
        if (!digit) Set(kAfterAscii);
        ++p;
        return true;
    }
    if (cls == kClassWideDigit) {
        int prev = PrevClass();
        // A count the numeral words did not take (they exclude the counts
        // that hold only at a number's start) may still read as a word.
        if (prev != 8 && CharClass(At(p + 1)) != kClassWideDigit && HasNumeralWordAt(p)) {
            if (std::size_t n = LookupDateCounter(p, word)) {
                if (!Has(kNoBlank)) Blank(p);
                EmitStored(word, p);
                p += n;
                SetPrevClass(15);
                Set(kAfterWord);
                Clear(kNoBlank | kAfterParticle | kBoundary);
                return true;
            }
        }
        if (!Has(kNoBlank) && prev != 8 && prev != 21 && m_State != 0) Blank(p);
        ReadCharacter(c, word);
        Emit(word, p);
        SetPrevClass(8);
        std::uint32_t ascii = m_State & kAfterAscii;
        WordUpdate();
        m_State |= ascii;
        ++p;
        return true;
    }
    if (cls == kClassHalfKatakana) {
        if (PrevClass() == 5 || PrevClass() == 9) Blank(p);
        Emit(std::u16string(1, c), p);
        SetPrevClass(6);
        ClosingUpdate();
        Clear(kAfterAscii);
        ++p;
        return true;
    }
    // A title right after a name the lookups recognised: a braille word of
    // its own, except ちゃん and 家.
    if (titleFollows) {
        const char16_t* title = nullptr;
        if (std::size_t n = LookupHonorificSuffix(m_Text.c_str() + p, &title)) {
            char16_t b = Before(p);
            if (b != u' ' && b != 0x3000 && !StartsWith(m_Text.c_str() + p, u"ちゃん") && c != u'家') Blank(p);
            EmitStored(title, p);
            p += n;
            WordUpdate();
            SetPrevClass(CharClass(At(p - 1)));
            m_WordMarks = 0;
            m_SuffixMarks = m_SuffixMarks2 = 0;
            return true;
        }
    }
    if (cls == kClassHiragana && ReadHiragana(p)) return true;
    if (cls == kClassKanji || cls == kClassKanjiNumeral) return ReadKanji(p, c);
    // A place or counter suffix written in katakana after a word.
    if (cls == kClassKatakana && ReadSuffix(p, c)) return true;
    if (cls == kClassKatakana || c == u'（' || (c == u'ー' && PrevClass() == kClassKatakana)) {
        if (std::size_t n = LookupKatakanaWord(p, word)) {
            if (!Has(kNoBlank) && (c == u'（' || ((PrevClass() == 3 || PrevClass() == 8) && !Has(kAfterAscii))))
                Set(kNoBlank);
            if (!Has(kNoBlank)) Blank(p);
            EmitStored(word, p);
            p += n;
            p += ReadInflectionAfterWord(p);
            int wc = m_TokenClass;  // as the inflection left it
            // Only the classes that later rules look at are kept; any other
            // word counts as katakana.
            static constexpr int kKept[] = {10, 25, 27, 29, 30, 33, 40, 41, 42, 45, 46, 73, 76};
            bool kept = std::find(std::begin(kKept), std::end(kKept), wc) != std::end(kKept);
            SetPrevClass(kept ? wc : kClassKatakana);
            WordUpdate();
            return true;
        }
        if (c != u'（') {
            char16_t prevChar = Before(p);
            if (!Has(kNoBlank) && m_State != 0 && prevChar != u'ー' && CharClass(prevChar) != kClassKatakana)
                Blank(p);
            ReadCharacter(c, word);
            Emit(word, p);
            SetPrevClass(cls);
            WordUpdate();
            ++p;
            return true;
        }
    }
    if (cls == kClassHiragana && ReadPrefix(p, c)) return true;
    if (cls == kClassHiragana) return ReadPlainHiragana(p, c);
    ReadOther(p, c);
    return true;
}

// A suffix after a name, a name prefix or a title suffix (a given name
// written by its suffix, a second title).
bool CReadingEngine::ReadNameSuffix(std::size_t& p) {
    if (!((m_SuffixMarks & 0x80) || ((m_SuffixMarks2 & 2) && HasSuffixAt(p, 1)) || (m_WordMarks & 0x80)))
        return false;
    std::u16string word;
    std::size_t n = LookupSuffix(p, word);
    if (!n) return false;
    if (m_SuffixMarks2 & 4) Blank(p);
    EmitStored(word, p);
    p += n;
    SetPrevClass(15);
    Clear(kNoBlank | kAfterParticle | kBoundary | kAfterAscii);
    Set(kAfterToken);
    const std::uint8_t chosen = m_SuffixMarks2;  // as the suffix choice left it
    SetMarkWord(0);
    SetSuffixMarkWord(0);
    // A title may follow the name, or a second title suffix.
    if ((chosen & 3) && IsHonorificSuffix(m_Text.c_str() + p)) m_WordMarks2 |= 4;
    else if ((chosen & 2) && HasSuffixAt(p + 1, 1)) m_SuffixMarks2 |= 2;
    return true;
}

// A place or counter suffix after a word.
bool CReadingEngine::ReadSuffix(std::size_t& p, char16_t c) {
    // Places whose first character is also a suffix (東京都港区 is not
    // 東京都港 and 区).
    static constexpr const char16_t* kNotSuffix[] = {u"中区", u"光市", u"泉区", u"港区",
                                                     u"名東", u"城東", u"灘区"};
    for (const char16_t* s : kNotSuffix)
        if (StartsWith(m_Text.c_str() + p, s)) return false;
    int prev = PrevClass();
    if (Has(kBoundary) || !Has(kAfterToken)) return false;
    if (prev != 40 && prev != 42 && prev != 46 && prev != 41 && prev != 15 && prev != 11) return false;
    std::u16string stem;
    if (ReadKanjiBeforeOkurigana(m_Text, p, stem)) return false;
    // 大 before a word is that word's prefix, not a suffix.
    if (c == u'大' && (HasKanjiWordAt(p + 1, 1) || HasHiraganaWordAt(p + 1, 1) || HasKatakanaWordAt(p + 1, 0)))
        return false;
    std::u16string word;
    std::size_t n = LookupSuffix(p, word);
    if (!n) return false;
    // The marks of the word before go on: they tell how a place reads its
    // 町 or 村, and whether a work's 文 or 作 follows a name.
    SetMarkWord(m_PrevWordMarks);
    m_SuffixMarks = static_cast<std::uint8_t>(m_PrevSuffixMarks);
    bool afterName = (m_PrevWordMarks & 0x80) || (m_WordMarks2 & 1) || (m_PrevSuffixMarks & 0x80) ||
                     (m_SuffixMarks2 & 1);
    if ((m_SuffixMarks2 & 4) || (afterName && (c == u'文' || c == u'作'))) Blank(p);
    if (c == u'町' && (m_WordMarks & 0x08)) word = u"ﾁｮｰ";
    else if (c == u'町' && (m_WordMarks & 0x10)) word = u"ﾏﾁ";
    else if (c == u'村' && (m_WordMarks & 0x40)) word = u"ｿﾝ";
    else if (c == u'村' && (m_WordMarks & 0x20)) word = u"ﾑﾗ";
    EmitStored(word, p);
    p += n;
    SetPrevClass(15);
    Clear(kNoBlank | kAfterParticle | kBoundary | kAfterAscii);
    Set(kAfterToken);
    m_PrevWordMarks = MarkWord();
    m_WordMarks = 0;
    m_LastWordMarks = 0;
    m_SuffixMarks = 0;
    return true;
}

// A prefix joins the word that follows it.
bool CReadingEngine::ReadPrefix(std::size_t& p, char16_t c) {
    // Few characters are prefixes: the probes of what follows are run only
    // for those (the outcome does not depend on the order).
    if (!HasPrefixAt(p)) return false;
    char16_t next = At(p + 1);
    std::u16string stem;
    int nextClass = CharClass(next);
    bool attaches = c == u'お' || (nextClass == kClassKanji && !ReadKanjiBeforeOkurigana(m_Text, p + 1, stem)) ||
                    nextClass == kClassKanjiNumeral || nextClass == kClassWideDigit ||
                    nextClass == kClassAsciiDigit || HasWordAt(p + 1, kClassKanji) ||
                    HasWordAt(p + 1, kClassHiragana) || HasWordAt(p + 1, kClassKatakana) ||
                    HasWordAt(p + 1, 0);
    if (!attaches) return false;
    std::u16string word;
    std::size_t n = LookupPrefix(p, word);
    if (!n) return false;
    if (!Has(kNoBlank)) Blank(p);
    EmitStored(word, p);
    p += n;
    SetPrevClass(CharClass(c));
    Set(kAfterWord);
    Clear(kAfterParticle | kAfterToken | kAfterAscii);
    // A prefix of a name or a place stands apart from it.
    if ((m_SuffixMarks2 & 4) || (m_SuffixMarks & 0x80) || (m_WordMarks & 0x7E)) {
        SetPrevClass(15);
        Set(kAfterToken);
        Clear(kNoBlank | kBoundary);
    } else {
        Set(kNoBlank | kBoundary);
    }
    m_LastWordMarks = MarkWord();
    return true;
}

bool CReadingEngine::ReadHiragana(std::size_t& p) {
    std::u16string word;
    // The ending of an adjective or adjectival noun read just before.
    const char16_t* ending = nullptr;
    int row = 0;
    std::size_t key = 0;
    if (PrevClass() == 25) row = LookupAdjectiveEnding(m_Text.c_str() + p, &ending, &key);
    else if (PrevClass() == 45) row = LookupAuxiliary(m_Text.c_str() + p, &ending, &key);
    if (row) {
        std::u16string stored = ending;
        if ((Has(kNoBlank) || m_State == 0) && stored[0] == u'~') stored.erase(0, 1);
        EmitStored(stored, p);
        p += key;
        SetPrevClass(kClassHiragana);
        WordUpdate();
        m_WordMarks = 0;
        m_SuffixMarks = 0;
        return true;
    }
    // ない after an adjective's く is a word of its own (高く ない).
    if (Before(p) == u'く' && StartsWith(m_Text.c_str() + p, u"ない") && !Has(kNoBlank)) {
        Blank(p);
        Set(kNoBlank);
    }
    // Right after a noun, a particle comes before a hiragana word that
    // begins a braille word of its own (今日|は いい, not 今日 はい|い); right
    // after a verb's form, an auxiliary that joins it does (借り|まし|た, not
    // 借り ました).
    int prevClass = PrevClass();
    bool afterNoun = prevClass == 11 || prevClass == 12 || prevClass == 15 ||
                     (prevClass >= 40 && prevClass <= 46);
    bool afterVerb = prevClass == 27 || prevClass == 29 || prevClass == 30 || prevClass == 32 ||
                     prevClass == 33 || prevClass == 73 || prevClass == 76;
    bool attached = Has(kAfterToken) && !Has(kAfterParticle) && !Has(kBoundary);
    bool particleFirst = attached && (afterNoun || afterVerb) && LookupParticle(m_Text.c_str() + p, nullptr) != 0;
    bool joinedFirst = attached && (afterVerb || particleFirst);
    for (int mode = 0; mode < 3; ++mode) {
        word.clear();
        std::uint32_t state = m_State;
        int tokenClass = m_TokenClass;
        std::size_t n = LookupHiraganaWord(p, word, mode, joinedFirst);
        if (!n && joinedFirst) {
            m_State = state;
            m_TokenClass = tokenClass;
            if (particleFirst) break;
            n = LookupHiraganaWord(p, word, mode);
        }
        if (!n) continue;
        int prev = PrevClass();
        // A given name is a braille word of its own, apart from the surname.
        bool givenName = m_NameState == 1 || m_NameState == 2;
        if (prev == 5 || prev == 9 || Has(kAfterAscii) || (givenName && !Has(kNoBlank) && m_State != 0))
            Blank(p);
        if ((Has(kNoBlank) || m_State == 0) && !word.empty() && word[0] == u'~') word.erase(0, 1);
        EmitStored(word, p);
        p += n;
        p += ReadInflectionAfterWord(p);
        int wc = m_TokenClass;  // as the inflection left it
        WordUpdate();
        if (wc == 24) Set(kAfterParticle);
        // After a place that a 市 follows, the word counts as a plain word.
        SetPrevClass((m_WordMarks & 2) ? 15 : wc);
        m_LastWordMarks = MarkWord();
        return true;
    }
    // After a particle a few short words begin a braille word of their own.
    const char16_t* pair = nullptr;
    if (Has(kAfterParticle)) {
        if (std::size_t n = LookupPostParticlePair(m_Text.c_str() + p, &pair)) {
            Blank(p);
            EmitStored(pair, p);
            p += n;
            SetPrevClass(kClassHiragana);
            WordUpdate();
            m_WordMarks = 0;
            m_SuffixMarks = m_SuffixMarks2 = 0;
            return true;
        }
    }
    const char16_t* particle = nullptr;
    if (Has(kAfterToken)) {
        if (std::size_t n = LookupParticle(m_Text.c_str() + p, &particle)) {
            char16_t b = Before(p);
            if ((PrevClass() == 5 || PrevClass() == 9) && b != u'”' && b != u')') Blank(p);
            EmitStored(particle, p);
            p += n;
            SetPrevClass(24);
            Set(kAfterWord | kAfterParticle | kAfterToken | kBoundary);
            Clear(kNoBlank | kAfterAscii);
            m_WordMarks = 0;
            m_SuffixMarks = 0;
            return true;
        }
    }
    return false;
}

bool CReadingEngine::ReadPlainHiragana(std::size_t& p, char16_t c) {
    std::u16string word;
    const char16_t* text = m_Text.c_str() + p;
    int prev = PrevClass();
    char16_t b = Before(p);
    // The causative and passive after a noun or an adjective's stem, ない
    // after an adjective's く, and a few words after a particle begin braille
    // words of their own.
    static constexpr const char16_t* kAfterParticleWords[] = {
        u"いた", u"うち", u"おり", u"きた", u"きて", u"くれ", u"こう", u"され", u"させ", u"そう",
        u"どう", u"なり", u"ない", u"ほど", u"まま", u"よさ", u"よる", u"みて", u"より"};
    bool blank = (!Has(kNoBlank) && (prev == 5 || prev == 9)) ||
                 ((prev == 15 || prev == 25) && (StartsWith(text, u"させ") || StartsWith(text, u"され"))) ||
                 (b == u'く' && StartsWith(text, u"ない"));
    if (!blank && b) {
        const char16_t before[2] = {b, 0};
        if (LookupParticle(before, nullptr) == 1)
            for (const char16_t* w : kAfterParticleWords)
                if (StartsWith(text, w)) blank = true;
    }
    if (blank) Blank(p);
    ReadCharacter(c, word);
    // A う after a kana that ends in its vowel sound is a long vowel, but not
    // where it is a verb's own ending (歌う, 向かう, しまう).
    if (word == u"ｳ" && p > 0 && !m_Reading->empty() && m_Reading->back() >= 0xFF67 &&
        m_Reading->back() <= 0xFF9F && !InString(u"ぁぃぅぇ", At(p + 1)) && !KeepsU(p))
        word = u"ｰ";
    Emit(word, p);
    if (word == u"ｯ") Set(kNoBlank); else Clear(kNoBlank);
    ++p;
    if (PrevClass() != 27) SetPrevClass(kClassHiragana);
    Set(kAfterWord | kAfterToken | kBoundary);
    Clear(kAfterParticle | kAfterAscii);
    m_WordMarks = 0;
    m_SuffixMarks = 0;
    return true;
}

// Whether the う at p ends a verb whose stem stands before it.
bool CReadingEngine::KeepsU(std::size_t p) const {
    if (InString(kKeepU, Before(p))) return true;
    if (Before(p, 2) == u'扱') return true;
    auto endsWith = [&](const char16_t* s) {
        std::size_t n = std::char_traits<char16_t>::length(s);
        return n <= p && m_Text.compare(p - n, n, s) == 0;
    };
    static constexpr const char16_t* kStems[] = {
        u"向か", u"失争", u"しま", u"つか", u"損な", u"添な", u"味わ", u"振る", u"食ら", u"行な", u"図ら",
        u"にぎわ", u"恥じら", u"羞じら", u"よりそ", u"宛てが", u"見まが"};
    for (const char16_t* stem : kStems)
        if (endsWith(stem)) return true;
    return false;
}

// A kanji word the dictionary finds at p is refused where the text shows
// that its first character belongs elsewhere: after a place that a 市
// follows, the 市 is the place's suffix; after a word, a one- or
// two-character word whose first kanji is a suffix and whose second begins
// a word of its own, and a few words that a suffix and a word make up.
bool CReadingEngine::RefuseKanjiWord(std::size_t p, char16_t c, std::size_t n) {
    const char16_t* text = m_Text.c_str() + p;
    if (m_LastWordMarks & 2) {
        if (StartsWith(text, u"市中") || StartsWith(text, u"市栄") || StartsWith(text, u"市東") ||
            InString(u"瀬磯花泉川兵名城山平江港灘生", At(p + 1)))
            return true;
    }
    int prev = PrevClass();
    if (!Has(kAfterToken) || !(prev == 15 || prev == 40 || prev == 41 || prev == 42) || n > 2) return false;
    if (m_LastWordMarks == 0 && c != u'中' && c != u'大' && c != u'信' && !StartsWith(text, u"制作者") &&
        !StartsWith(text, u"高松市") && !StartsWith(text, u"熱海市") && !StartsWith(text, u"機能") &&
        HasSuffixAt(p, 3) && !HasKanjiWordAt(p, 0) && HasKanjiWordAt(p + 1, 0) && !HasKanjiWordAt(p + 2, 0))
        return true;
    if (!Has(kBoundary)) {
        static constexpr const char16_t* kSuffixAndWord[] = {
            u"不足", u"会社", u"県名", u"県北", u"県東", u"県西", u"県南", u"県下",
            u"市栄区", u"展開催", u"市兵庫区", u"戦後"};
        for (const char16_t* w : kSuffixAndWord)
            if (StartsWith(text, w)) return true;
    }
    return false;
}

// A kanji word: taken, refused, or left to the prefix rule when its first
// character is a prefix of the word after it (両, 元, 再, 前, 各, 非).
bool CReadingEngine::ReadKanjiWord(std::size_t& p, char16_t c, bool& asPrefix) {
    Clear(0x6000);
    const std::uint32_t stateBefore = m_State, marksBefore = MarkWord(), suffixMarksBefore = SuffixMarkWord();
    const std::uint32_t prevMarksBefore = m_PrevWordMarks, prevSuffixMarksBefore = m_PrevSuffixMarks;
    const int classBefore = m_TokenClass;
    std::u16string word;
    std::size_t n = LookupKanjiWord(p, word);
    if (!n) return false;
    m_SavedState = stateBefore;
    m_SavedWordMarks = marksBefore;
    // The word is not taken: nothing of it stays in the state or the marks.
    auto undo = [&] {
        m_State = m_SavedState;
        SetMarkWord(m_SavedWordMarks);
        SetSuffixMarkWord(suffixMarksBefore);
        m_PrevWordMarks = prevMarksBefore;
        m_PrevSuffixMarks = prevSuffixMarksBefore;
        m_TokenClass = classBefore;
    };
    if (n <= 2 && InString(u"両元再前各非", c) && HasWordAt(p, kClassSymbol) == 1 && HasKanjiWordAt(p + 1, 0)) {
        undo();
        asPrefix = true;
        return false;
    }
    if (RefuseKanjiWord(p, c, n)) {
        undo();
        return false;
    }
    // Readings that hold only before the ending that follows.
    const char16_t* text = m_Text.c_str() + p;
    if (n <= 2 && StartsWith(text, u"上手") && LookupAdjectiveEnding(text + std::min<std::size_t>(2, m_Text.size() - p), nullptr)) {
        word = u"ｳ ﾏ";
        n = 2;
        m_TokenClass = 25;
    } else if (StartsWith(text, u"馴染") && TestInflection(u'M', text + 2)) {
        word = u"ﾅ ｼﾞ";
        n = 2;
    } else if (StartsWith(text, u"思い出") && TestInflection(u'S', text + 3)) {
        word = u"ｵﾓ ｲ ﾀﾞ";
        n = 3;
    }
    if (!Has(kNoBlank) && m_State != 0) Blank(p);
    EmitStored(word, p);
    p += n;
    p += ReadInflectionAfterWord(p);
    int wc = m_TokenClass;  // as the inflection left it
    static constexpr int kKept[] = {10, 25, 27, 29, 30, 32, 33, 40, 41, 42, 45, 46, 73, 76};
    int prev = 15;
    for (int k : kKept)
        if (k == wc) prev = wc;
    SetPrevClass(prev);
    m_LastWordMarks = MarkWord();
    m_SuffixMarks = 0;
    WordUpdate();
    return true;
}

bool CReadingEngine::ReadKanji(std::size_t& p, char16_t c) {
    std::u16string word;
    bool asPrefix = false;
    if (ReadKanjiWord(p, c, asPrefix)) return true;
    if (!asPrefix) {
        if (CharClass(c) == kClassKanji && ReadNameSuffix(p)) return true;
        if (ReadSuffix(p, c)) return true;
    }
    if (ReadPrefix(p, c)) return true;
    if (CharClass(c) == kClassKanjiNumeral) {
        // A day or a count written in kanji that reads as a word of its own
        // (一日 ﾂｲﾀﾁ after a month, 二人 ﾌﾀﾘ).
        if (PrevClass() != kClassWideDigit) {
            if (std::size_t n = LookupDateCounter(p, word)) {
                if (!Has(kNoBlank)) Blank(p);
                EmitStored(word, p);
                p += n;
                SetPrevClass(15);
                Set(kAfterWord);
                Clear(kNoBlank | kAfterParticle | kBoundary);
                return true;
            }
        }
        int run = CountKanjiNumerals(m_Text.c_str() + p);
        if (run > 1) {
            if (!Has(kNoBlank)) Blank(p);
            ReadKanjiNumber(m_Text.c_str() + p, run, static_cast<int>(p + 1), *m_Reading, *m_Map);
            p += run;
            SetPrevClass(8);
            WordUpdate();
            m_WordMarks = 0;
            m_SuffixMarks = 0;
            return true;
        }
    }
    // A name's title after a particle, before an honorific.
    if (CharClass(c) == kClassKanji) {
        if (std::size_t n = LookupSuffixAfterParticle(p, word)) {
            Blank(p);
            EmitStored(word, p);
            p += n;
            m_SuffixMarks = 0;
            return true;
        }
    }
    // A single kanji: inside a compound it takes its compound reading,
    // standing alone its own.
    char16_t b = Before(p);
    bool joined = IsKanjiClass(b) || CharClass(b) == kClassWideDigit || CharClass(b) == kClassAsciiDigit ||
                  PrevClass() == 45;
    if (!Has(kNoBlank) && !joined) Blank(p);
    // Standing apart from other kanji (and not part of a name), the kanji is
    // a word of its own and takes its own reading, not its compound reading.
    bool nameMarks = ((m_WordMarks | m_SuffixMarks) & 0x80) || ((m_WordMarks2 | m_SuffixMarks2) & 1);
    bool alone = !IsKanjiClass(b) && !IsKanjiClass(At(p + 1)) && !nameMarks;
    const char16_t* rest = m_Text.c_str() + std::min(p + 1, m_Text.size());
    // An adjective's stem before its ending (熱い) reads as the adjective.
    bool adjectiveStem = IsAdjectiveStemKanji(c) && LookupAdjectiveEnding(rest, nullptr);
    // After an adjectival noun's stem the kanji continues a compound.
    bool afterAdjectivalNoun = PrevClass() == 45;
    std::u16string stem;
    bool adjective = false;
    bool okurigana = !afterAdjectivalNoun && ReadKanjiBeforeOkurigana(m_Text, p, stem, &adjective);
    // Before a word, a particle, or a verb's stem kanji and its i-row kana
    // (山歩き, 手打ちそば), the kanji is a word of its own, not part of a
    // compound. The cheap tests go first; the word probes last.
    auto own = [&] {
        if (afterAdjectivalNoun) return false;
        if (alone || adjectiveStem || LookupParticlePair(rest) ||
            (IsVerbStemKanji(rest) && IsIRowKana(At(p + 2))))
            return true;
        // A numeral, or a counter after one, keeps its number reading.
        if (CharClass(c) == kClassKanjiNumeral || CharClass(b) == kClassKanjiNumeral) return false;
        if (LookupParticle(rest, nullptr)) return true;
        if (LookupStemKanji(rest) && IsVerbStemKanji(rest + (*rest ? 1 : 0)) && IsHiragana(At(p + 3)))
            return true;
        return HasWordAt(p + 1, kClassKanji) || HasWordAt(p + 1, kClassHiragana, 0);
    };
    if (okurigana) {
        word = stem;  // before its okurigana the kana decide the reading
    } else if (!own() || !LookupSingleKanjiWord(p, word, kFileTan2)) {
        word.clear();
        LookupSingleKanjiWord(p, word, kFileTan1);
    }
    if (!okurigana) {
        // Readings the dictionaries cannot tell from the kanji alone.
        static constexpr ReadingRow kAdjectiveStems[] = {
            {u"煙", u"ｹﾑ"}, {u"旨", u"ｳﾏ"}, {u"熱", u"ｱﾂ"}, {u"空", u"ﾑﾅ"}, {u"酷", u"ﾋﾄﾞ"}};
        if (adjectiveStem)
            for (const ReadingRow& row : kAdjectiveStems)
                if (row.key[0] == c) word = row.reading;
        if (c == u'業' && StartsWith(rest, u"を煮や")) word = u"ｺﾞｰ";
        int bc = CharClass(b);
        if (c == u'対' && (bc == kClassWideDigit || bc == kClassAsciiDigit)) word = u"ﾂｲ";
    }
    if (word.empty() || word == u" ") {
        word.clear();
        if (std::size_t key = LookupSymbol(p, word)) {
            Emit(word, p);
            p += key;
            SetPrevClass(CharClass(c));
            Set(kAfterWord);
            Clear(kAfterAscii);
            return true;
        }
        word = u"\u2824\u2824";  // no reading anywhere
    }
    EmitStored(word, p);
    ++p;
    // A kanji that is no verb's stem (何, 主, 僅) before a particle (何を,
    // 何も, 主に) is a word of its own: the particle is read as one.
    if (okurigana && !adjective && !IsVerbStemKanji(m_Text.c_str() + p - 1) &&
        LookupParticle(m_Text.c_str() + p, nullptr))
        okurigana = false;
    if (okurigana) {
        // The kanji is the stem of an inflected word: an adjective's ending
        // is read by the adjective rule, a verb's first kana here.
        if (adjective && LookupAdjectiveEnding(m_Text.c_str() + p, nullptr)) {
            SetPrevClass(25);
        } else {
            m_TokenClass = 27;
            p += ReadInflectionAfterWord(p);
            SetPrevClass(m_TokenClass);
        }
        WordUpdate();
        m_WordMarks = 0;
        m_SuffixMarks = 0;
        return true;
    }
    SetPrevClass(CharClass(c) == kClassKanjiNumeral ? 8 : adjectiveStem ? 25 : 40);
    WordUpdate();
    m_WordMarks = 0;
    m_SuffixMarks = 0;
    return true;
}

void CReadingEngine::ReadOther(std::size_t& p, char16_t c) {
    int cls = CharClass(c);
    char16_t b = Before(p);
    std::u16string r;
    if (IsOpeningBracket(c) && !Has(kNoBlank)) {
        Clear(kAfterParticle | kAfterToken);
        Set(kNoBlank | kBoundary);
        if (c != u'（' && c != u'(') Blank(p);
    } else if (!IsClosingPunctuation(c) && cls != kClassBraille && b > 0x7F && !Has(kNoBlank) &&
               !InString(u"～\u2010－：\u3000", c)) {
        // Full-width letters and digits run on after a character read as
        // ASCII (ＵＳＢ is one word); after anything else they stand apart.
        std::u16string before;
        ReadCharacter(b, before);
        bool asciiBefore = !before.empty() && before[0] < 0x80;
        if (!asciiBefore || (cls != kClassWideDigit && cls != kClassWideLetter)) {
            Blank(p);
            Set(kAfterToken);
        }
    }
    ReadCharacter(c, r);
    if (r.empty() || r == u"\"") {
        r.clear();
        if (std::size_t key = LookupSymbol(p, r)) {
            Emit(r, p);
            SetPrevClass(!r.empty() && r[0] == 0x2808 ? 5 : cls);
            Set(kAfterWord);
            if (c == u'～' || c == 0x2010) Set(kNoBlank);
            p += key;
            return;
        }
        Emit(std::u16string(1, c), p);
        SetPrevClass(cls);
        Clear(kAfterWord);
        ++p;
        return;
    }
    if (IsOpeningBracket(c)) {
        Set(kNoBlank | kBoundary);
        Clear(kAfterParticle | kAfterToken);
    } else {
        Clear(kNoBlank | kAfterParticle);
        Set(kAfterToken | kBoundary);
    }
    char16_t next = At(p + 1);
    Emit(r, p);
    if (r == u"｡" && next >= 0x20 && !IsClosingPunctuation(next)) {
        Emit(u"  ", p);
        Set(kNoBlank | kBoundary);
        Clear(kAfterParticle | kAfterToken);
    } else if ((r == u"､" || r == u"･" || r == u"!") && next && !IsClosingPunctuation(next)) {
        Emit(u" ", p);
        m_State = kStartState;
    } else if (c == 0x3000) {
        SetPrevClass(cls);
        Set(kAfterWord | kNoBlank | kBoundary);
    } else if (r == u"[" || r == u"]") {
        // Full-width square brackets around Japanese read as the corner
        // brackets; the class checks the previous token before it changes.
        int prev = PrevClass();
        if (r == u"[" && next > 0x7F) m_Reading->back() = u'｢';
        else if (r == u"]" && (prev == 6 || prev > 9)) m_Reading->back() = u'｣';
        SetPrevClass(cls);
    } else {
        SetPrevClass(cls);
    }
    Set(kAfterWord);
    if (IsOpeningBracket(c)) Clear(kAfterToken); else Set(kAfterToken);
    ++p;
}

std::size_t CReadingEngine::ReadInflectionAfterWord(std::size_t p) {
    int wc = m_TokenClass;
    if (!(wc == 27 || wc == 28 || (wc == 73 && StartsWith(m_Text.c_str() + p, u"られ"))) ||
        !IsHiragana(At(p)))
        return 0;
    Clear(0x6000);
    char16_t c = At(p);
    // The kana after the stem tell the form the word takes.
    if (wc == 28 && c == u'し') m_TokenClass = 29;
    else if (wc == 27 && IsIRowKana(c)) m_TokenClass = 76;
    else if (wc != 28 && IsEOrORowKana(c)) m_TokenClass = 33;
    else if (wc != 28 && IsURowKana(c)) m_TokenClass = 32;
    else if (wc == 27 && InString(u"わかさたなはまやらがざだば", c)) m_TokenClass = 30;
    std::u16string r;
    ReadCharacter(c, r);
    Emit(r, p);
    if (c == u'っ') Set(kNoBlank); else Clear(kNoBlank);
    char16_t next = At(p + 1);
    bool carry = (c == u'い' && InString(u"ただで", next)) || c == u'っ' || c == u'ん';
    if (carry && IsHiragana(next)) {
        r.clear();
        ReadCharacter(next, r);
        Emit(r, p + 1);
        m_TokenClass = 10;
        return 2;
    }
    if (next == u'う' && InString(u"おこそとのほもよろごぞどぼ", c)) {
        Emit(u"ｰ", p + 1);
        m_TokenClass = 10;
        return 2;
    }
    return 1;
}

}  // namespace ravkel
