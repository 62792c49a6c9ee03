#include "converter/text_cells.h"

#include <array>
#include <vector>

namespace lom {

namespace {

// One slot: up to four units, shorter ones ended by 0.
using Slot = std::array<char16_t, 4>;

// The kana keys, the same in the hiragana and the katakana section: longest
// first, so that a combination is found before its first kana.
const char16_t* const kKanaKeys[] = {
    // A kana, a voicing mark and a small kana.
    u"ｷﾞｬ",
    u"ｷﾞｭ",
    u"ｷﾞｮ",
    u"ｼﾞｬ",
    u"ｼﾞｭ",
    u"ｼﾞｮ",
    u"ﾁﾞｬ",
    u"ﾁﾞｭ",
    u"ﾁﾞｮ",
    u"ﾋﾞｬ",
    u"ﾋﾞｭ",
    u"ﾋﾞｮ",
    u"ﾋﾟｬ",
    u"ﾋﾟｭ",
    u"ﾋﾟｮ",
    u"ｸﾞｧ",
    u"ｸﾞｨ",
    u"ｸﾞｪ",
    u"ｸﾞｫ",
    u"ｼﾞｪ",
    u"ﾃﾞｨ",
    u"ﾃﾞｭ",
    u"ﾄﾞｩ",
    u"ｳﾞｧ",
    u"ｳﾞｨ",
    u"ｳﾞｪ",
    u"ｳﾞｫ",
    u"ｳﾞｬ",
    u"ｳﾞｭ",
    u"ｳﾞｮ",
    // A kana and a small kana.
    u"ｷｬ",
    u"ｷｭ",
    u"ｷｮ",
    u"ｷｪ",
    u"ｼｬ",
    u"ｼｭ",
    u"ｼｮ",
    u"ﾁｬ",
    u"ﾁｭ",
    u"ﾁｮ",
    u"ﾆｬ",
    u"ﾆｭ",
    u"ﾆｮ",
    u"ﾆｪ",
    u"ﾋｬ",
    u"ﾋｭ",
    u"ﾋｮ",
    u"ﾋｪ",
    u"ﾐｬ",
    u"ﾐｭ",
    u"ﾐｮ",
    u"ﾘｬ",
    u"ﾘｭ",
    u"ﾘｮ",
    u"ｲｪ",
    u"ｳｨ",
    u"ｳｪ",
    u"ｳｫ",
    u"ｸｧ",
    u"ｸｨ",
    u"ｸｪ",
    u"ｸｫ",
    u"ｼｪ",
    u"ﾁｪ",
    u"ﾂｧ",
    u"ﾂｨ",
    u"ﾂｪ",
    u"ﾂｫ",
    u"ﾃｨ",
    u"ﾃｭ",
    u"ﾄｩ",
    u"ﾌｧ",
    u"ﾌｨ",
    u"ﾌｪ",
    u"ﾌｫ",
    u"ﾌｬ",
    u"ﾌｭ",
    u"ﾌｮ",
    // A kana with a voicing mark.
    u"ｶﾞ",
    u"ｷﾞ",
    u"ｸﾞ",
    u"ｹﾞ",
    u"ｺﾞ",
    u"ｻﾞ",
    u"ｼﾞ",
    u"ｽﾞ",
    u"ｾﾞ",
    u"ｿﾞ",
    u"ﾀﾞ",
    u"ﾁﾞ",
    u"ﾂﾞ",
    u"ﾃﾞ",
    u"ﾄﾞ",
    u"ﾊﾞ",
    u"ﾋﾞ",
    u"ﾌﾞ",
    u"ﾍﾞ",
    u"ﾎﾞ",
    u"ﾊﾟ",
    u"ﾋﾟ",
    u"ﾌﾟ",
    u"ﾍﾟ",
    u"ﾎﾟ",
    u"ｳﾞ",
    // Small kana.
    u"ｧ",
    u"ｨ",
    u"ｩ",
    u"ｪ",
    u"ｫ",
    u"ｬ",
    u"ｭ",
    u"ｮ",
    u"ｯ",
    // Kana.
    u"ｱ",
    u"ｲ",
    u"ｳ",
    u"ｴ",
    u"ｵ",
    u"ｶ",
    u"ｷ",
    u"ｸ",
    u"ｹ",
    u"ｺ",
    u"ｻ",
    u"ｼ",
    u"ｽ",
    u"ｾ",
    u"ｿ",
    u"ﾀ",
    u"ﾁ",
    u"ﾂ",
    u"ﾃ",
    u"ﾄ",
    u"ﾅ",
    u"ﾆ",
    u"ﾇ",
    u"ﾈ",
    u"ﾉ",
    u"ﾊ",
    u"ﾋ",
    u"ﾌ",
    u"ﾍ",
    u"ﾎ",
    u"ﾏ",
    u"ﾐ",
    u"ﾑ",
    u"ﾒ",
    u"ﾓ",
    u"ﾔ",
    u"ﾕ",
    u"ﾖ",
    u"ﾗ",
    u"ﾘ",
    u"ﾙ",
    u"ﾚ",
    u"ﾛ",
    u"ﾜ",
    u"ﾝ",
    u"ｦ",
    // Marks.
    u"｡",
    u"｢",
    u"｣",
    u"､",
    u"･",
    u"ｰ",
    u"ﾞ",
    u"ﾟ",
};
constexpr std::size_t kKanaKeyCount = sizeof kKanaKeys / sizeof kKanaKeys[0];
static_assert(kKanaKeyCount == 167, "the kana sections hold 167 keys");
constexpr std::size_t kAsciiKeyCount = 95;

// Full-width katakana of the half-width katakana U+FF66-U+FF9D.
constexpr char16_t kKatakana[] =
    u"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモ"
    u"ヤユヨラリルレロワン";

Slot MakeSlot(std::u16string_view s) {
    Slot slot{};
    for (std::size_t i = 0; i < s.size() && i < slot.size(); ++i) slot[i] = s[i];
    return slot;
}

// The standard full-width form of a half-width key, a voiced or semi-voiced
// kana being one character.
std::u16string KatakanaOf(std::u16string_view key) {
    std::u16string out;
    for (char16_t u : key) {
        if (u == u'ﾞ' || u == u'ﾟ') {
            const char16_t last = out.empty() ? 0 : out.back();
            const bool voiceable =
                (last >= u'カ' && last <= u'ト') || (last >= u'ハ' && last <= u'ホ');
            if (u == u'ﾞ' && last == u'ウ')
                out.back() = u'ヴ';
            else if (u == u'ﾞ' && voiceable)
                out.back() = static_cast<char16_t>(last + 1);
            else if (u == u'ﾟ' && last >= u'ハ' && last <= u'ホ')
                out.back() = static_cast<char16_t>(last + 2);
            else
                out += u == u'ﾞ' ? u'゛' : u'゜';
        } else if (u >= 0xFF66 && u <= 0xFF9D) {
            out += kKatakana[u - 0xFF66];
        } else {
            switch (u) {
                case u'｡':
                    out += u'。';
                    break;
                case u'｢':
                    out += u'「';
                    break;
                case u'｣':
                    out += u'」';
                    break;
                case u'､':
                    out += u'、';
                    break;
                case u'･':
                    out += u'・';
                    break;
                default:
                    out += u;
                    break;
            }
        }
    }
    return out;
}

// Hiragana of full-width katakana; ヴ has none and stays.
std::u16string HiraganaOf(std::u16string katakana) {
    for (char16_t& c : katakana)
        if (c >= u'ァ' && c <= u'ン') c = static_cast<char16_t>(c - 0x60);
    return katakana;
}

char16_t FullWidthAscii(char16_t c) {
    switch (c) {
        case u' ':
            return u'\u3000';
        case u'"':
            return u'\u201D';
        case u'\'':
            return u'\u2019';
        case u'\\':
            return u'\uFFE5';
        case u'~':
            return u'\uFFE3';
        default:
            return static_cast<char16_t>(c - 0x20 + 0xFF00);
    }
}

// Pairs of slots, value first: the ASCII section, then hiragana, then
// katakana, ended by an empty key.
struct FullWidthTable {
    std::vector<Slot> slots;
    std::size_t firstKey[3] = {};

    FullWidthTable() {
        firstKey[kSectionAscii] = 1;
        for (char16_t c = 0x20; c <= 0x7E; ++c) {
            slots.push_back(MakeSlot(std::u16string(1, FullWidthAscii(c))));
            slots.push_back(MakeSlot(std::u16string(1, c)));
        }
        firstKey[kSectionHiragana] = slots.size() + 1;
        for (const char16_t* key : kKanaKeys) {
            slots.push_back(MakeSlot(HiraganaOf(KatakanaOf(key))));
            slots.push_back(MakeSlot(key));
        }
        firstKey[kSectionKatakana] = slots.size() + 1;
        for (const char16_t* key : kKanaKeys) {
            slots.push_back(MakeSlot(KatakanaOf(key)));
            slots.push_back(MakeSlot(key));
        }
        slots.push_back(Slot{});
        slots.push_back(Slot{});
    }
};

const FullWidthTable& Table() {
    static const FullWidthTable table;
    return table;
}

std::size_t SlotLength(const Slot& slot) {
    std::size_t n = 0;
    while (n < slot.size() && slot[n] != 0) ++n;
    return n;
}

}  // namespace

int FullWidthLookup(const char16_t* text, std::u16string* output, int section) {
    output->clear();
    if (!text || section < 0 || section > 2) return 0;
    const FullWidthTable& table = Table();
    for (std::size_t k = table.firstKey[section]; k < table.slots.size(); k += 2) {
        const Slot& key = table.slots[k];
        const std::size_t n = SlotLength(key);
        if (n == 0) return 0;
        std::size_t i = 0;
        while (i < n && text[i] == key[i]) ++i;
        if (i == n) {
            const Slot& value = table.slots[k - 1];
            output->assign(value.data(), SlotLength(value));
            return static_cast<int>(n);
        }
    }
    return 0;
}

void ReadingToFullWidth(std::u16string& reading, int kanaChoice, int ascii) {
    std::u16string result;
    result.reserve(reading.size());
    std::u16string value;
    const char16_t* text = reading.c_str();
    for (std::size_t i = 0; i < reading.size();) {
        const char16_t u = text[i];
        int matched = 0;
        if (u >= 0x20 && u <= 0x7F && ascii)
            matched = FullWidthLookup(text + i, &value, kSectionAscii);
        else if (u >= 0xFF60 && u <= 0xFF9F && (kanaChoice == 1 || kanaChoice == 2))
            matched = FullWidthLookup(text + i, &value,
                                      kanaChoice == 1 ? kSectionKatakana : kSectionHiragana);
        if (matched > 0) {
            result += value;
            i += static_cast<std::size_t>(matched);
        } else {
            result += u;
            ++i;
        }
    }
    reading = std::move(result);
}

BYTE CellToDevice6(BYTE cell) {
    if (cell == 0x20) return 0x80;
    return static_cast<BYTE>(((cell * 16) & 0x70) | ((cell / 8) & 0x07));
}

void CellToDevice8(BYTE* cells) {
    for (; *cells; ++cells) {
        const BYTE c = *cells;
        *cells = static_cast<BYTE>(((c & 0x80) >> 4) | ((c >> 3) & 0x07) | ((c & 0x07) << 4) |
                                   ((c & 0x40) << 1));
    }
}

BYTE DeviceToCell6(BYTE device) {
    const BYTE p = static_cast<BYTE>(((device & 0x07) << 3) | ((device >> 4) & 0x07));
    return static_cast<BYTE>(p < 0x20 ? 0x80 + p : 0xC0 + p);
}

}  // namespace lom
