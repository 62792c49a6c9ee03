// The reading of a kanji that stands before its okurigana, chosen by the
// kana after it and sometimes by the characters before it.
#include "libs/ravkel/okurigana_rules.h"

#include <algorithm>
#include <iterator>

#include "libs/ravkel/char_tables.h"

namespace ravkel {
namespace {

enum class After { None, KaRow, MaRow, SaRow, AdjectiveEnding };

// One rule: every condition that is set must hold. A set is a list of
// characters; a string list is null-terminated.
struct OkuriganaRule {
    char16_t key;
    const char16_t* next = nullptr;      // the character after the kanji
    const char16_t* second = nullptr;    // the character after that
    const char16_t* prev = nullptr;      // the character before the kanji
    const char16_t* begins = nullptr;    // the text after the kanji begins with it
    const char16_t* const* ends = nullptr;  // the text before the kanji ends with one
    After test = After::None;
    const char16_t* reading = nullptr;
};

constexpr const char16_t* kLatchBefore[] = {u"埒が", u"らちが", u"ラチが", nullptr};
constexpr const char16_t* kFeelingBefore[] = {
    u"夢を", u"欲望を", u"予想を", u"野望を", u"野心を", u"不満を", u"不振を", u"不安を",
    u"反感を", u"敵意を", u"想像を", u"性欲を", u"好意を", u"恐怖を", u"共感を", u"疑惑を",
    u"疑問を", u"疑念を", u"期待を", u"希望を", u"関心を", u"感情を", u"意識を", u"悪意を",
    u"愛着を", u"愛情を", u"望みを", u"憧れを", u"思いを", u"恨みを", u"恐れを", u"疑いを",
    u"怨みを", u"優越感を", u"罪悪感を", u"警戒心を", u"兄弟愛を", u"気持ちを", u"危機感を",
    u"楽観論を", u"違和感を", u"不透明感を", nullptr};

constexpr char16_t kSaRow[] = u"さしすせそ";
constexpr char16_t kKaRowI[] = u"いかきくけこ";

// Rules in the order they are tried; the rules of one key stand together.
const OkuriganaRule kRules[] = {
    {u'上', u"がげ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｱ"},
    {u'上', u"せっらりるれろ", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾉﾎﾞ"},
    {u'下', u"がげ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｻ"},
    {u'下', u"りろ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｵ"},
    {u'下', u"さざしじすずせぜそぞただちぢっらるれ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｸﾀﾞ"},
    {u'付', kKaRowI, nullptr, u"気力紐", nullptr, nullptr, After::None, u"ﾂﾞ"},
    {u'付', kKaRowI, nullptr, nullptr, nullptr, nullptr, After::None, u"ﾂ"},
    {u'付', kSaRow, nullptr, nullptr, nullptr, nullptr, After::None, u"ﾌ"},
    {u'立', u"ただちぢっつづてでと", nullptr, u"先荒重際総逆朝夕目れ手", nullptr, nullptr, After::None, u"ﾀﾞ"},
    {u'立', u"ただちぢっつづてでと", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾀ"},
    {u'交', u"え", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾏｼﾞ"},
    {u'交', u"いうおっ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｶ"},
    {u'交', u"ざじずぜ", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾏ"},
    {u'交', u"わ", kSaRow, nullptr, nullptr, nullptr, After::None, u"ｶ"},
    {u'交', u"わ", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾏｼﾞ"},
    {u'丸', u"いまみめ", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾏﾙ"},
    {u'丸', nullptr, nullptr, nullptr, u"やか", nullptr, After::None, u"ﾏﾛ"},
    {u'円', u"いまみめ", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾏﾙ"},
    {u'円', nullptr, nullptr, nullptr, u"やか", nullptr, After::None, u"ﾏﾛ"},
    {u'印', nullptr, nullptr, nullptr, u"する", nullptr, After::None, u"ｲﾝ"},
    {u'印', kSaRow, nullptr, nullptr, nullptr, nullptr, After::None, u"ｼﾙ"},
    {u'開', u"け", nullptr, nullptr, nullptr, nullptr, After::None, u"ｱ"},
    {u'開', nullptr, nullptr, nullptr, nullptr, kLatchBefore, After::None, u"ｱ"},
    {u'開', u"いかがきぎくぐげこ", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾋﾗ"},
    {u'降', u"ろ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｵ"},
    {u'降', u"っられ", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾌ"},
    {u'降', u"り", u"たてよる", nullptr, nullptr, nullptr, After::None, u"ｵ"},
    {u'降', u"り", u"注", nullptr, nullptr, nullptr, After::None, u"ﾌ"},
    {u'降', nullptr, nullptr, u"でびら", nullptr, nullptr, After::None, u"ｵ"},
    {u'頂', nullptr, nullptr, nullptr, nullptr, nullptr, After::KaRow, u"ｲﾀﾀﾞ"},
    {u'細', u"かや", nullptr, nullptr, nullptr, nullptr, After::None, u"ｺﾏ"},
    {u'細', u"っらりるれろ", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾎｿ"},
    {u'細', nullptr, nullptr, nullptr, nullptr, nullptr, After::AdjectiveEnding, u"ﾎｿ"},
    {u'生', u"え", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾊ"},
    {u'生', u"い", nullptr, nullptr, nullptr, nullptr, After::None, u"ｵ"},
    {u'生', u"か", kSaRow, nullptr, nullptr, nullptr, After::None, u"ｲ"},
    {u'生', u"きくけ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｲ"},
    {u'生', u"まみむめもん", nullptr, nullptr, nullptr, nullptr, After::None, u"ｳ"},
    {u'生', u"れ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｳﾏ"},
    {u'生', u"じずぜ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｼｮｰ"},
    {u'弄', u"ばびぶべぼん", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾓﾃｱｿ"},
    {u'臭', nullptr, nullptr, nullptr, nullptr, nullptr, After::None, u"ﾆｵ"},
    {u'抱', u"え", nullptr, nullptr, nullptr, nullptr, After::None, u"ｶｶ"},
    {u'抱', kKaRowI, nullptr, nullptr, nullptr, kFeelingBefore, After::None, u"ｲﾀﾞ"},
    {u'抱', kKaRowI, nullptr, nullptr, nullptr, nullptr, After::None, u"ﾀﾞ"},
    // These two compare the kana themselves (ordinary UTF-16 text).
    {u'同', u"じ", u"たてれ", nullptr, nullptr, nullptr, After::None, u"ﾄﾞｰ"},
    {u'同', u"じ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｵﾅ"},
    {u'空', u"か", u"なに", nullptr, nullptr, nullptr, After::None, u"ﾑﾅ"},
    // 行った and 行って are far more often "went" than "carried out".
    {u'行', u"っ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｲ"},
};

// The rest of each key's rules: the reading a kanji takes before each kana,
// derived from the conjugated verbs and adjectives of the dictionary source
// at build time, in key order.
struct NextKanaRule {
    char16_t key;
    const char16_t* next;
    const char16_t* reading;
    bool adjective;  // the stem of an adjective rather than a verb
};

const NextKanaRule kNextKanaRules[] = {
#include "okurigana_generated.inc"
};

bool InSet(const char16_t* set, char16_t c) {
    if (!c) return false;
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

bool EndsBefore(const std::u16string& text, std::size_t p, const char16_t* s) {
    std::size_t n = std::char_traits<char16_t>::length(s);
    return n <= p && text.compare(p - n, n, s) == 0;
}

bool Holds(const OkuriganaRule& r, const std::u16string& text, std::size_t p) {
    auto at = [&](std::size_t i) -> char16_t { return i < text.size() ? text[i] : 0; };
    const char16_t* rest = text.c_str() + std::min(p + 1, text.size());
    if (r.next && !InSet(r.next, at(p + 1))) return false;
    if (r.second && !InSet(r.second, at(p + 2))) return false;
    if (r.prev && (p == 0 || !InSet(r.prev, text[p - 1]))) return false;
    if (r.begins && !StartsWith(rest, r.begins)) return false;
    if (r.ends) {
        bool any = false;
        for (const char16_t* const* s = r.ends; *s && !any; ++s) any = EndsBefore(text, p, *s);
        if (!any) return false;
    }
    switch (r.test) {
    case After::KaRow: return TestInflection(u'K', rest);
    case After::MaRow: return TestInflection(u'M', rest);
    case After::SaRow: return TestInflection(u'S', rest);
    case After::AdjectiveEnding: return LookupAdjectiveEnding(rest, nullptr) != 0;
    case After::None: return true;
    }
    return true;
}

}  // namespace

bool ReadKanjiBeforeOkurigana(const std::u16string& text, std::size_t p, std::u16string& out,
                              bool* adjective) {
    if (p >= text.size()) return false;
    char16_t key = text[p];
    if (adjective) *adjective = false;
    for (const OkuriganaRule& r : kRules) {
        if (r.key != key || !Holds(r, text, p)) continue;
        out = r.reading;
        if (adjective) *adjective = r.test == After::AdjectiveEnding;
        return true;
    }
    char16_t next = p + 1 < text.size() ? text[p + 1] : 0;
    if (!next) return false;
    const NextKanaRule* first = std::lower_bound(
        std::begin(kNextKanaRules), std::end(kNextKanaRules), key,
        [](const NextKanaRule& r, char16_t k) { return r.key < k; });
    for (const NextKanaRule* r = first; r != std::end(kNextKanaRules) && r->key == key; ++r) {
        if (InSet(r->next, next)) {
            out = r->reading;
            if (adjective) *adjective = r->adjective;
            return true;
        }
    }
    return false;
}

}  // namespace ravkel
