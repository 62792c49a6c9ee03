// The engine's passes over the text: narrowing full-width text to half-width
// katakana and ASCII, and contracting English words to grade 2.
#include "libs/fensil/kana_engine.h"

namespace fensil {

namespace {

constexpr std::size_t kMaxOut = kWorkUnits - 1;
constexpr char16_t kCapitalSign = 0x2820;   // dot 6
constexpr char16_t kQuoteOpen = 0x2826;     // dots 2-3-6
constexpr char16_t kQuoteClose = 0x2834;    // dots 3-5-6

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Appends while the pass's output has room; a longer result is cut.
void Put(std::u16string& out, char16_t c) {
    if (out.size() < kMaxOut) out.push_back(c);
}

const ContractionRow* Match(const ContractionTable& table, std::string_view letters, bool whole) {
    for (const ContractionRow& row : table) {
        if (whole ? letters == row.word : letters.substr(0, row.word.size()) == row.word) return &row;
    }
    return nullptr;
}

// The narrowing table by key: the first pair of each key, as a search of the
// table in order would find it, without walking 263 pairs per character.
const std::vector<const NarrowPair*>& NarrowCharIndex() {
    static const std::vector<const NarrowPair*> index = [] {
        std::vector<const NarrowPair*> by(0x10000, nullptr);
        for (const NarrowPair& pair : NarrowCharTable()) {
            if (!by[pair.key]) by[pair.key] = &pair;
        }
        return by;
    }();
    return index;
}

}  // namespace

int CKanaToBrailleEngine::LookupCharTable(std::u16string_view text, std::size_t pos, std::u16string& out) {
    out.clear();
    if (pos >= text.size()) return 0;
    const NarrowPair* pair = NarrowCharIndex()[text[pos]];
    if (!pair) return 0;
    out = pair->replacement;
    return static_cast<int>(out.size());
}

std::u16string CKanaToBrailleEngine::NormalizeText(std::u16string_view text) {
    std::u16string out;
    std::u16string rep;
    for (std::size_t i = 0; i < text.size() && text[i] != 0; ++i) {
        char16_t c = text[i];
        if (c <= 0x7F || (c >= 0xFF60 && c <= 0xFF9F) || LookupCharTable(text, i, rep) == 0) {
            // Characters without a replacement (a kanji) pass on unchanged.
            Put(out, c);
        } else {
            for (char16_t r : rep) Put(out, r);
        }
    }
    return out;
}

int CKanaToBrailleEngine::LookupEnglishContraction(std::string_view letters, Bytes& out, bool atWordStart) {
    out.clear();
    const ContractionRow* row = nullptr;
    int length = 0;
    if (atWordStart) {
        if ((row = Match(WholeWordContractions(), letters, true))) {
            length = static_cast<int>(row->word.size());
        } else if ((row = Match(JoinedWordContractions(), letters, true))) {
            length = static_cast<int>(row->word.size()) + 1;
        } else if ((row = Match(GroupSignContractions(), letters, false)) ||
                   (row = Match(WordStartContractions(), letters, false))) {
            length = static_cast<int>(row->word.size());
        }
    } else {
        if ((row = Match(WordPartContractions(), letters, false)) ||
            (row = Match(GroupSignContractions(), letters, false))) {
            length = static_cast<int>(row->word.size());
        } else if (letters.substr(0, 3) != "ear") {
            row = Match(DoubleLetterContractions(), letters, false);
            if (row && row->word.size() < letters.size()) length = static_cast<int>(row->word.size());
            else row = nullptr;
        }
    }
    if (!row) return 0;
    out = row->contraction;
    return length;
}

std::u16string CKanaToBrailleEngine::ContractEnglishWords(std::u16string_view text, int /*startLanguage*/) {
    std::u16string out;
    bool passageClosed = false;
    bool lastJoins = false;
    std::size_t i = 0;
    while (i < text.size() && text[i] != 0) {
        char16_t c = text[i];
        if (c == u' ') {
            if (!passageClosed) {
                std::size_t j = i + 1;
                while (j < text.size() && text[j] != 0 && text[j] <= 0x20) ++j;
                if (j < text.size() && text[j] > 0x7F) {
                    Put(out, kQuoteClose);
                    passageClosed = true;
                }
            }
            Put(out, c);
            ++i;
            continue;
        }
        if (c >= 0xFF61 && c <= 0xFF9F) {
            passageClosed = true;
            Put(out, c);
            ++i;
            continue;
        }
        if (!IsLetter(c)) {
            Put(out, c);
            ++i;
            continue;
        }
        std::string letters;
        int capitals = 0;
        for (std::size_t j = i; j < text.size() && IsLetter(text[j]) && letters.size() < 64; ++j) {
            if (text[j] <= u'Z') ++capitals;
            letters.push_back(static_cast<char>(text[j] | 0x20));
        }
        char16_t before = i > 0 ? text[i - 1] : 0;
        bool atStart = i == 0 || before == u' ' || before == u'(' || before == 0x3000;
        Bytes contraction;
        int n = LookupEnglishContraction(letters, contraction, atStart);
        auto capitalSigns = [&] {
            if (!atStart) return;
            if (capitals >= 1) Put(out, kCapitalSign);
            if (capitals >= 2) Put(out, kCapitalSign);
        };
        if (n > 0) {
            bool wholeJoining = atStart && static_cast<std::size_t>(n) >= letters.size() &&
                                IsJoiningWord(letters);
            if (atStart && lastJoins && wholeJoining && !out.empty() && out.back() == u' ') out.pop_back();
            lastJoins = wholeJoining;
            if (passageClosed) Put(out, kQuoteOpen);
            capitalSigns();
            for (char b : contraction) {
                auto v = static_cast<std::uint8_t>(b);
                Put(out, v < 0x80 ? static_cast<char16_t>(v) : static_cast<char16_t>(0x2800 + (v & 0x3F)));
            }
            std::size_t consumed = static_cast<std::size_t>(n);
            if (consumed > letters.size()) {
                // A joined word swallows the blank after it, and nothing else.
                std::size_t follow = i + letters.size();
                consumed = (follow < text.size() && text[follow] == u' ') ? letters.size() + 1 : letters.size();
            }
            i += consumed;
        } else {
            if (atStart && lastJoins && letters == "a" && !out.empty() && out.back() == u' ') out.pop_back();
            if (passageClosed) Put(out, kQuoteOpen);
            capitalSigns();
            lastJoins = false;
            Put(out, c);
            ++i;
        }
        passageClosed = false;
    }
    return out;
}

// ---- Table look-ups --------------------------------------------------------

namespace {

char SixDotCell(char16_t u) {
    unsigned p = u - 0x2800u;
    return static_cast<char>(p < 0x20 ? 0x80 + p : 0xC0 + p);
}

}  // namespace

int CKanaToBrailleEngine::ReadSixDotKanji(char16_t c, Bytes& out) {
    out.clear();
    std::uint32_t n = m_sixDot.First(c);
    if (n == TableFile::kNoLine) return 0;
    std::u16string_view line = m_sixDot.Line(n);
    for (std::size_t k = 2; k < line.size() && out.size() < kMaxPiece; ++k) {
        if (line[k] >= 0x2801 && line[k] <= 0x283F) out.push_back(SixDotCell(line[k]));
    }
    return 1;
}

void CKanaToBrailleEngine::ReadEightDotKanji(char16_t c, Bytes& out) {
    out.clear();
    std::uint32_t n = m_eightDot.First(c);
    if (n == TableFile::kNoLine) return;
    std::u16string_view line = m_eightDot.Line(n);
    for (std::size_t k = 2; k < line.size() && out.size() < kMaxPiece; ++k) {
        if (line[k] >= 0x2801 && line[k] <= 0x28FF) out.push_back(static_cast<char>(line[k] & 0xFF));
    }
    // A kanji is framed by dot 7 on its first cell and dot 8 on its last.
    if (c >= 0x4E00 && c <= 0xFAFF && !out.empty()) {
        out.front() = static_cast<char>(out.front() | 0x40);
        out.back() = static_cast<char>(out.back() | 0x80);
    }
}

int CKanaToBrailleEngine::ReadSymbol(char16_t c, char16_t next, Bytes& out) {
    for (std::uint32_t n = m_symbols.First(c); n != TableFile::kNoLine; n = m_symbols.Next(n)) {
        std::u16string_view line = m_symbols.Line(n);
        if (line.size() < 2) continue;
        if (line[1] != u' ' && line[1] != next) continue;
        std::size_t from = 2;
        int result = 1;
        if (line[1] != u' ') {
            if (line.size() < 3 || line[2] != u' ') return 0;
            from = 3;
            result = 2;
        }
        out.clear();
        for (std::size_t k = from; k < line.size() && out.size() < kMaxPiece; ++k) {
            char16_t u = line[k];
            if (u >= 0x2801 && u <= 0x283F) out.push_back(SixDotCell(u));
            else if (u == 0x2800 || u == u' ') out.push_back(0x20);
        }
        return result;
    }
    return 0;
}

}  // namespace fensil
