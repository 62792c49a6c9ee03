// English grade 2 back-translation: a collected contracted word to English
// through the dictionary sections of "2to1.dic".
#include <algorithm>
#include <cstring>
#include <utility>

#include "libs/durvin/braille_to_kana.h"

namespace durvin {

namespace {

constexpr std::size_t kSplitPart = kGrade2WordPart;
constexpr std::size_t kMaxOccurrences = 50;
constexpr std::uint8_t kBlankMarker = 65;
const char kShortForms[] = "!&()=a";

struct SplitWord {
    int blanks = 0;
    std::string opening, body, closing;  // closing in reading order
};

bool Another(const std::string& t, std::size_t i) { return i < t.size() && t[i] != '\n'; }

SplitWord SplitGrade2Word(const std::string& text) {
    SplitWord w;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i, ++w.blanks;
    while (i < text.size() && text[i] == '.') ++i;
    for (;;) {
        if (text.compare(i, 2, ",8") == 0 && Another(text, i + 2)) w.opening += '\'', i += 2;
        else if (text.compare(i, 2, ",7") == 0 && Another(text, i + 2)) w.opening += '[', i += 2;
        else if (i < text.size() && text[i] == '8' && Another(text, i + 1)) w.opening += '"', i += 1;
        else if (i < text.size() && text[i] == '7' && Another(text, i + 1)) w.opening += '(', i += 1;
        else break;
    }
    std::size_t end = text.size();
    std::string closing;  // gathered from the end
    std::string lineEnd;
    if (end > i && (text[end - 1] == '\n' || text[end - 1] == '\f')) lineEnd = text[--end];
    while (end >= i + 2) {
        if (end - i == 2 && (text.compare(i, 2, ",8") == 0 || text.compare(i, 2, ",7") == 0)) break;
        if (text.compare(end - 2, 2, "0'") == 0) { closing += '\''; end -= 2; continue; }
        if (text.compare(end - 2, 2, "7'") == 0) { closing += ']'; end -= 2; continue; }
        static const char kFrom[] = "07123468";
        static const char kTo[] = "\")\x2c;:.!?";
        const char* at = std::strchr(kFrom, text[end - 1]);
        if (!at || text[end - 1] == 0) break;
        closing += kTo[at - kFrom];
        --end;
    }
    std::reverse(closing.begin(), closing.end());
    w.body = text.substr(i, end - i);
    w.closing = closing + lineEnd;
    if (w.opening.size() > kSplitPart) w.opening.resize(kSplitPart);
    if (w.body.size() > kSplitPart) w.body.resize(kSplitPart);
    return w;
}

std::string ApplyCapitals(std::string text, int capitals) {
    for (std::size_t i = 0; i < text.size() && capitals > 0; ++i) {
        if (text[i] >= 0x60 && text[i] <= 0x7E) text[i] = static_cast<char>(text[i] - 0x20);
        if (capitals == 1) break;
    }
    return text;
}

std::string TranslateNumberWord(const std::string& word) {
    std::string out;
    for (std::size_t i = 1; i < word.size(); ++i) {
        char c = word[i];
        if (c == '\'' || c == '-') out += c;
        else if (c == 'j') out += '0';
        else if (c >= 'a' && c <= 'i') out += static_cast<char>('1' + (c - 'a'));
        else if (c == '1') out += ',';
        else if (c == '/') out += "st";
        else if (c == '?') out += "th";
        else return out + word.substr(i);
    }
    return out;
}

}  // namespace

std::string CBrailleToKanaEngine::CellsToWordText(const std::vector<std::uint8_t>& cells) const {
    std::string text;
    for (std::uint8_t p : cells) {
        if (p == kBlankMarker) { text += ' '; continue; }
        if (p == 0 || p > 63) continue;
        char c = static_cast<char>(m_nabcc[p - 1]);
        if (c >= 'A' && c <= '^') c = static_cast<char>(c + 0x20);
        if (c) text += c;
    }
    return text;
}

std::string CBrailleToKanaEngine::TranslateGrade2Word(const std::string& whole) const {
    if (whole.empty()) return {};
    int capitals = 0;
    std::string word = whole;
    if (word.compare(0, 2, ",,") == 0) capitals = 2, word.erase(0, 2);
    else if (word[0] == ',') capitals = 1, word.erase(0, 1);
    if (word.empty()) return {};
    for (int s = 4; s <= 6; ++s)
        for (const Grade2Record& r : m_grade2[s])
            if (word == r.key) return ApplyCapitals(r.word, capitals);
    if (word[0] == '#') return ApplyCapitals(TranslateNumberWord(word), capitals);
    std::size_t quote = whole.find('\'');
    if (quote != std::string::npos) {
        std::size_t split = quote > 0 && whole[quote - 1] == ',' ? quote - 1 : quote;
        std::string out = TranslateGrade2Word(whole.substr(0, split));
        if (split != quote) return out + TranslateGrade2Word(whole.substr(quote + 1));
        return out + whole.substr(quote);
    }
    std::size_t dash = whole.find('-', 1);
    if (dash != std::string::npos) {
        if (whole.compare(0, 2, "--") == 0) dash = 0;
        std::string out = TranslateGrade2Word(whole.substr(0, dash)) + "-";
        std::size_t rest = dash + 1;
        if (rest < whole.size() && whole[rest] == '-') out += "-", ++rest;
        return out + TranslateGrade2Word(whole.substr(rest));
    }
    if (word.find_first_not_of(kShortForms) == std::string::npos) {
        std::string out;
        for (char c : word) {
            std::size_t n = std::strchr(kShortForms, c) - kShortForms;
            if (!out.empty()) out += ' ';
            if (n < m_grade2[0].size()) out += m_grade2[0][n].word;
        }
        return ApplyCapitals(out, capitals);
    }
    if (word[0] == ';') {
        std::size_t i = 1;
        int letterCapitals = 0;
        while (i < word.size() && word[i] == ',' && letterCapitals < 2) ++i, ++letterCapitals;
        std::string out;
        for (; i < word.size(); ++i)
            if (word[i] != ';') out += word[i];
        return ApplyCapitals(out, letterCapitals);
    }
    if (word.size() == 1)
        for (const Grade2Record& r : m_grade2[3])
            if (r.key[0] == word[0]) return ApplyCapitals(r.word, capitals);
    if (word.size() > 1 && word[0] == '6') return ApplyCapitals("to " + TranslateGrade2Word(word.substr(1)), capitals);
    if (word.size() > 1 && word[0] == '0') return ApplyCapitals("by " + TranslateGrade2Word(word.substr(1)), capitals);
    if (word.size() > 2 && word[0] == '9' && word[1] == '6')
        return ApplyCapitals("into " + TranslateGrade2Word(word.substr(2)), capitals);

    std::string out;
    std::size_t start = 0;
    for (const Grade2Record& r : m_grade2[1]) {
        if (r.key[0] == word[0]) {
            out = r.word;
            start = 1;
            break;
        }
    }
    std::vector<std::pair<std::size_t, const Grade2Record*>> found;
    for (const Grade2Record& r : m_grade2[2]) {
        std::size_t keyLength = std::strlen(r.key);
        if (keyLength == 0) continue;
        for (std::size_t at = word.find(r.key, start); at != std::string::npos; at = word.find(r.key, at + 1)) {
            found.emplace_back(at, &r);
            if (found.size() > kMaxOccurrences) return {};
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t current = start;
    for (const auto& [at, record] : found) {
        if (at < current) continue;
        out += word.substr(current, at - current);
        out += record->word;
        current = at + std::strlen(record->key);
    }
    out += word.substr(std::min(current, word.size()));
    return ApplyCapitals(out, capitals);
}

void CBrailleToKanaEngine::TranslateCollectedWord(int ending) {
    std::string text = CellsToWordText(m_carry.word);
    m_carry.word.clear();
    if (ending == kLineEnd) text += '\n';
    if (ending == kPageEnd) text += '\f';
    SplitWord w = SplitGrade2Word(text);
    std::string piece(static_cast<std::size_t>(w.blanks), ' ');
    piece += w.opening + TranslateGrade2Word(w.body) + w.closing;
    m_piece.insert(0, piece);
}

}  // namespace durvin
