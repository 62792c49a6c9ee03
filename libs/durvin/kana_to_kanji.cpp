// Kana to kanji-kana text: the word passes (particles, long vowels), the
// phrases handed to the IME and the library's messages.
#include <cstdio>
#include <cstring>

#include "libs/durvin/kana_to_kanji.h"
#include "libs/durvin/braille_to_kana.h"
#include "libs/durvin/text_tables.h"
#include "platform/core/bytes.h"
#include "platform/core/sjis.h"

namespace durvin {


namespace {

constexpr std::size_t kPhraseArea = 64;
constexpr std::size_t kPhraseLimit = 40;
constexpr std::size_t kPhraseOutput = 128;
constexpr std::size_t kWordLimit = 31;
constexpr std::size_t kWorkArea = 4096;
constexpr unsigned char kWa = 0xDC, kE = 0xB4, kHa = 0xCA, kHe = 0xCD, kTo = 0xC4, kNo = 0xC9;
constexpr unsigned char kLong = 0xB0;

// Standalone words that are written in hiragana without the IME.
const char* const kFixedKanaWords[] = {
    "ｲﾁﾆﾝﾏｴ", "ｳｴ", "ｶﾞ", "ﾃﾏｴ", "ﾄ", "ﾄﾜ", "ﾆ", "ﾆﾜ", "ﾉ", "ﾊﾆﾜ", "ﾊﾝﾆﾝﾏｴ", "ﾏｴ", "ﾘｴ", "ﾜ", "ﾌｴ", "ｺﾉﾏｴ", "ｿﾉｳｴ", "ﾕｴ",
};

// Kana of the u-row and o-row, whose long vowel braille writes with the mark.
const char kUoRow[] = "ｳｸｽﾂﾇﾌﾑﾕｭﾙｵｺｿﾄﾉﾎﾓﾖｮﾛ";

// Texts of the error codes, by text number.
const char* const kMessages[] = {
    "エラーなし",
    "KAN.DATの読み込みに失敗しました",
    "NAB.DATの読み込みに失敗しました",
    "KATA.DICの読み込みに失敗しました",
    "漢字変換初期化処理が行われていません",
    "漢字変換ライブラリの読み込みに失敗しました",
    "漢字変換ライブラリの関数取得に失敗しました",
    "漢字変換準備に失敗しました",
    "不正な漢字変換パラメータが渡されました",
    "漢字変換ライブラリのオープンに失敗しました",
    "漢字変換ステータス設定に失敗しました",
    "漢字変換文字列の設定に失敗しました",
    "漢字変換処理に失敗しました",
    "漢字変換完了処理に失敗しました",
    "漢字変換データ取得に失敗しました",
    "変換した漢字のデータが存在しません",
    "漢字変換処理でエラーが発生しました",
    "漢字変換処理でデータサイズの取得に失敗しました",
    "漢字変換処理でデータ取得に失敗しました",
    "漢字変換処理で有効なデータ取得に失敗しました",
    "漢字変換処理でメモリ取得に失敗しました",
    "初期化処理が正常終了していないので、変換できません",
    "初期化処理を行っていません",
    // kDurvinOutputCut: a result cut to fit the room the caller gave.
    "変換結果が出力領域に収まらないので、途中で打ち切りました",
};

bool IsHalfKana(unsigned char c) { return c >= 0xA1 && c <= 0xDF; }
bool IsKanaStart(unsigned char c) { return c >= 0xB1 && c <= 0xDC; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsSentenceEnd(unsigned char c) { return c == 0xA1 || c == 0xA4 || c == 0xA5 || c == 0xA3; }
unsigned char At(const std::string& s, std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0; }

unsigned SjisToJis(unsigned char s1, unsigned char s2) {
    if (s1 >= 0xE0) s1 = static_cast<unsigned char>(s1 - 0x40);
    unsigned j1 = (s1 - 0x81) * 2 + 0x21, j2;
    if (s2 >= 0x9F) ++j1, j2 = s2 - 0x7E;
    else j2 = s2 - (s2 >= 0x80 ? 0x20 : 0x1F);
    return j1 << 8 | j2;
}

// The half-width form of a full-width kana (with its mark), or empty.
std::string NarrowKanaPair(unsigned char s1, unsigned char s2) {
    unsigned jis = SjisToJis(s1, s2);
    char16_t u = 0;
    if ((jis >> 8) == 0x24 || (jis >> 8) == 0x25) u = static_cast<char16_t>(0x30A1 + (jis & 0xFF) - 0x21);
    if (u == u'ヴ') return "ｳﾞ";
    for (int mark = 0; mark <= 2 && u; ++mark) {
        for (int i = 0; kHalfKanaFull[i]; ++i) {
            if (kHalfKanaFull[i] != u - mark) continue;
            std::string out(1, static_cast<char>(0xA1 + i));
            if (mark == 1) out += static_cast<char>(0xDE);
            if (mark == 2) out += static_cast<char>(0xDF);
            return out;
        }
    }
    for (unsigned char c = 0xA1; c <= 0xDF; ++c)
        if (HalfKanaJis(c, true) == jis && jis) return std::string(1, static_cast<char>(c));
    return {};
}

}  // namespace

const char* DurvinMessage(int code) {
    int index = -1;
    if (code == -1) index = 22;
    else if (code == 65) index = 3;
    else if (code == 128) index = 0;
    else if (code >= 129 && code <= 145) index = code - 125;
    else if (code == 256) index = 21;
    else if (code == kDurvinOutputCut) index = 23;
    else if (code >= 0 && code <= 22) index = code;
    return index < 0 ? nullptr : kMessages[index];
}

std::string NarrowKanaText(const std::string& text, bool* cut) {
    std::string out;
    std::size_t i = 0;
    for (; i < text.size() && out.size() < kWorkArea - 1; ++i) {
        unsigned char c = At(text, i);
        if (plat::IsSjisLeadByte(c) && i + 1 < text.size()) {
            std::string narrow = NarrowKanaPair(c, At(text, i + 1));
            out += narrow.empty() ? text.substr(i, 2) : narrow;
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (cut) *cut = i < text.size();
    return out;
}

std::string KanaToFullWidth(const std::string& text, bool katakana) {
    std::string out;
    unsigned char previous = 0;
    for (unsigned char c : text) {
        if (c < 0x20) {
            out += static_cast<char>(c);
        } else if (c == 0xDE && ((previous >= 0xB6 && previous <= 0xC4) || (previous >= 0xCA && previous <= 0xCE)) &&
                   !out.empty()) {
            out.back() = static_cast<char>(out.back() + 1);
        } else if (c == 0xDF && previous >= 0xCA && previous <= 0xCE && !out.empty()) {
            out.back() = static_cast<char>(out.back() + 2);
        } else if (c == 0xDE && previous == 0xB3 && katakana && out.size() >= 2) {
            out.resize(out.size() - 2);
            out += JisToSjis(0x2574);
        } else {
            unsigned jis = c >= 0xA1 && c <= 0xDF ? HalfKanaJis(c, katakana) : c < 0x7F ? AsciiJis(c) : 0;
            out += JisToSjis(jis ? jis : 0x2121);
        }
        previous = c;
    }
    return out;
}

bool CKanaWordList::Load(const std::string& path, int entries) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char buffer[4096];
    std::size_t n;
    m_data.clear();
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) m_data.insert(m_data.end(), buffer, buffer + n);
    std::fclose(f);
    m_offsets.assign(static_cast<std::size_t>(entries), 0);
    for (int i = 0; i < entries && 4u * i + 4 <= m_data.size(); ++i) m_offsets[i] = plat::GetU32(&m_data[4 * i]);
    return true;
}

std::size_t CKanaWordList::Match(const std::string& word) const {
    unsigned char c = At(word, 0);
    if (!IsKanaStart(c) || static_cast<std::size_t>(c - 0xB0) >= m_offsets.size()) return 0;
    std::size_t a = m_offsets[c - 0xB1], b = m_offsets[c - 0xB0];
    std::size_t from = a < b ? a : b, to = a < b ? b : a;
    if (to > m_data.size()) to = m_data.size();
    while (from < to) {
        std::size_t length = strnlen(reinterpret_cast<const char*>(&m_data[from]), to - from);
        if (length > 0 && word.compare(0, length, reinterpret_cast<const char*>(&m_data[from]), length) == 0 &&
            length <= word.size())
            return length;
        from += length + 1;
    }
    return 0;
}

int CKanaToKanjiEngine::Init(const std::string& folder) {
    if (!m_link.Open()) return m_status = 128 + m_link.Status(), 0;
    if (!m_katakana.Load(folder + "/KATA.dic", 46)) return m_status = 65, 0;
    if (!m_noParticle.Load(folder + "/nojoshi.dic", 45)) return m_status = 66, 0;
    return m_status = 0, 1;
}

void CKanaToKanjiEngine::Close() { m_link.Close(); }

std::string CKanaToKanjiEngine::FixParticle(const std::string& word) const {
    std::size_t first = 0;
    while (first < word.size() && !IsKanaStart(At(word, first))) ++first;
    if (first == word.size() || word.empty()) return word;
    std::size_t last = word.size() - 1;
    while (last > first && !(At(word, last) >= 0xB1 && At(word, last) <= 0xDF)) --last;
    if ((At(word, last) == kTo || At(word, last) == kNo) && last > first) --last;
    if (last - first < 3) return word;
    unsigned char c = At(word, last);
    if (c != kWa && c != kE) return word;
    std::string head = word.substr(0, last + 1);
    if (c == kWa && head.size() >= 3 && head.compare(head.size() - 3, 3, "ｶﾞﾜ") == 0) return word;
    if (c == kE && At(word, last - 1) == 0xCF) {
        unsigned char before = At(word, last - 2);
        bool ginza = before == 0xDE && At(word, last - 3) == 0xBC;
        if (!(before == 0xCA || before == 0xD4 || before == 0xBC || before == 0xC7 || ginza)) return word;
    }
    if (m_noParticle.Match(head.size() > kWordLimit ? head.substr(0, kWordLimit) : head) == head.size()) return word;
    std::string out = word;
    out[last] = static_cast<char>(c == kWa ? kHa : kHe);
    return out;
}

std::string CKanaToKanjiEngine::FixLongVowels(const std::string& word) const {
    if (!IsKanaStart(At(word, 0))) return word;
    auto longAfterUo = [&](std::size_t i) {
        if (At(word, i) != kLong || i == 0) return false;
        std::size_t k = i - 1;
        if ((At(word, k) == 0xDE || At(word, k) == 0xDF) && k > 0) --k;
        return std::strchr(kUoRow, static_cast<char>(At(word, k))) != nullptr;
    };
    bool any = false;
    for (std::size_t i = 0; i < word.size(); ++i) any = any || longAfterUo(i);
    if (!any) return word;
    std::size_t keep = m_katakana.Match(word);
    std::string out = word.substr(0, keep);
    for (std::size_t i = keep; i < word.size(); ++i) out += longAfterUo(i) ? static_cast<char>(0xB3) : word[i];
    return out;
}

std::string CKanaToKanjiEngine::ConvertPhrase(const std::string& phrase) {
    char area[kPhraseArea] = {};
    std::memcpy(area, phrase.data(), phrase.size() < kPhraseArea - 1 ? phrase.size() : kPhraseArea - 1);
    char output[kPhraseOutput] = {};
    std::string result;
    if (m_link.Convert(area, sizeof area, output, sizeof output)) result = output;
    else result = phrase.substr(0, kPhraseOutput);
    std::size_t blank = result.find(' ');
    return blank == std::string::npos ? result : result.substr(0, blank);
}

std::string CKanaToKanjiEngine::ConvertFixedWord(const std::string& word) const {
    return KanaToFullWidth(FixParticle(FixLongVowels(word)), false);
}

int CKanaToKanjiEngine::Convert(const char* kana, char* out, std::size_t outSize, const BrailleSettings& settings) {
    std::string text = kana ? kana : "";
    // Full-width kana are narrowed into a work area of fixed size; what does
    // not fit there is reported as cut rather than dropped in silence.
    bool narrowedCut = false;
    if (settings.nInputForm == kInputFormWide) text = NarrowKanaText(text, &narrowedCut);
    std::string result, phrase;
    auto flush = [&] {
        if (!phrase.empty()) result += ConvertPhrase(phrase);
        phrase.clear();
    };
    std::size_t i = 0;
    std::size_t blanks = 0;
    while (At(text, blanks) == ' ') ++blanks;
    if (blanks >= 2) {
        for (std::size_t k = 0; k < blanks / 2; ++k) result += "　";
        i = blanks;
    }
    while (i < text.size()) {
        unsigned char c = At(text, i);
        if ((c < 0x20 && c != '\n' && c != '\f') || c == ' ' || c == 0x7F) { ++i; continue; }
        if (plat::IsSjisLeadByte(c)) {
            flush();
            result += text.substr(i, 2);
            i += 2;
            continue;
        }
        bool fixed = false;
        for (const char* w : kFixedKanaWords) {
            std::size_t n = std::strlen(w);
            if (text.compare(i, n, w) != 0) continue;
            if (At(text, i + n) == ' ') {
                flush();
                result += ConvertFixedWord(text.substr(i, n));
                i += n;
                fixed = true;
            }
            break;
        }
        if (fixed) continue;
        if (c >= 0x21 && c <= 0x7E) {
            bool numberBeforeKana = false;
            if (IsDigit(c)) {
                for (std::size_t k = i; k < text.size(); ++k) {
                    unsigned char d = At(text, k);
                    if (d == ' ' || plat::IsSjisLeadByte(d) || d < 0x20) break;
                    if (IsHalfKana(d)) { numberBeforeKana = true; break; }
                }
            }
            if (!numberBeforeKana) {
                flush();
                while (i < text.size()) {
                    unsigned char d = At(text, i);
                    bool between = d == ' ' && i > 0 && At(text, i - 1) >= 0x21 && At(text, i - 1) <= 0x7E &&
                                   At(text, i + 1) >= 0x21 && At(text, i + 1) <= 0x7E;
                    if (!(d >= 0x21 && d <= 0x7E) && !between) break;
                    std::string one(1, static_cast<char>(d));
                    result += settings.nAlnumWidth == 1 ? KanaToFullWidth(one, false) : one;
                    ++i;
                }
                continue;
            }
        }
        // A word: kana and digits up to a blank or a sentence end.
        if (c == '\n' || c == '\f') {
            flush();
            result += '\n';
            ++i;
            continue;
        }
        std::string word;
        while (i < text.size() && word.size() < kWordLimit) {
            unsigned char d = At(text, i);
            bool separator = (d == ',' || d == '.') && !word.empty() && IsDigit(At(word, word.size() - 1)) &&
                             IsDigit(At(text, i + 1));
            if (!(IsHalfKana(d) || IsDigit(d) || separator)) break;
            word += static_cast<char>(d);
            ++i;
            if (IsSentenceEnd(d)) break;
        }
        if (word.empty()) { ++i; continue; }
        word = FixLongVowels(FixParticle(word));
        if (phrase.size() + word.size() >= kPhraseLimit) flush();
        phrase += word;
        if (IsSentenceEnd(At(word, word.size() - 1))) flush();
    }
    flush();
    return CopyOut(result, out, outSize) && !narrowedCut ? 0 : kDurvinOutputCut;
}

}  // namespace durvin
