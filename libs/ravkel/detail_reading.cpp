// The detailed reading of a text: every character by its own reading, with
// the label of its kind wherever the kind changes.
#include "libs/ravkel/braille_layout.h"
#include "libs/ravkel/char_tables.h"

namespace ravkel {
namespace {

enum class Kind { None, Hiragana, Katakana, HalfKana, WideAlnum, Ascii, Braille, Symbol, Kanji, Other };

const char16_t* LabelOf(Kind k) {
    switch (k) {
    case Kind::Hiragana: return u"ﾋﾗｶﾞﾅ ";
    case Kind::Katakana: return u"ｶﾀｶﾅ ";
    case Kind::HalfKana: return u"ﾊﾝｶｸ ｶﾅ ";
    case Kind::WideAlnum: return u"ｾﾞﾝｶｸ ｴｲｽｰ ";
    case Kind::Ascii: return u"ﾊﾝｶｸ ";
    case Kind::Braille: return u"ﾃﾝｼﾞ ";
    case Kind::Symbol: return u"ｷｺﾞｰ ";
    case Kind::Other: return u"ﾕﾆｺｰﾄﾞ ";
    case Kind::Kanji:
    case Kind::None: break;
    }
    return u"";
}

bool IsWideAlnum(char16_t c) {
    return (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A);
}

}  // namespace

void MakeDetailReading(const std::u16string& text, std::u16string& reading, std::u16string& map,
                       const std::function<std::u16string(char16_t)>& kanjiDetail) {
    reading.clear();
    map.clear();
    Kind last = Kind::None;
    for (std::size_t i = 0; i < text.size() && text[i]; ++i) {
        char16_t c = text[i];
        char16_t pos = static_cast<char16_t>(i + 1);
        auto write = [&](const std::u16string& units) {
            reading += units;
            map.append(units.size(), pos);
        };
        std::u16string r;
        Kind kind;
        if (c >= 0x3041 && c <= 0x3093) kind = Kind::Hiragana;
        else if (c >= 0x30A1 && c <= 0x30F3) kind = Kind::Katakana;
        else if (c >= 0xFF61 && c <= 0xFF9F) kind = Kind::HalfKana;
        else if (IsWideAlnum(c)) kind = Kind::WideAlnum;
        else if (c >= 0x20 && c <= 0x7F) kind = Kind::Ascii;
        else if (c >= 0x2801 && c <= 0x28FF) kind = Kind::Braille;
        else if (HalfWidthReading(c, r) > 0 && (c < 0x4E00 || c > 0x9FFF)) kind = Kind::Symbol;
        else if (kanjiDetail && !(r = kanjiDetail(c)).empty()) kind = Kind::Kanji;
        else kind = Kind::Other;
        if (kind == Kind::Ascii || kind == Kind::Braille || kind == Kind::HalfKana) {
            r.assign(1, c);
        } else if (kind != Kind::Other && kind != Kind::Kanji) {
            r.clear();
            HalfWidthReading(c, r);
        }
        // Spaces, full stops and the like after words are read in the
        // flow: their reading and a blank, with no label.
        bool inFlow = (c == 0x3000 || c == 0x3001 || c == 0x3002 || c == u'・' || c == u'ー' || c == u'！' ||
                       c == u'？') &&
                      (last == Kind::Symbol || last == Kind::Hiragana || last == Kind::Katakana ||
                       last == Kind::Kanji || last == Kind::Other);
        if (inFlow) {
            write(r + u' ');
            continue;
        }
        if (kind == Kind::Kanji) {
            // A kanji's own detailed reading, apart from what stands before
            // it; controls and brackets in it are read as blanks.
            if (i > 0) write(u"  ");
            for (char16_t& u : r)
                if (u == 0xFFFF || u <= 0x28) u = u' ';
            write(r);
            last = kind;
            continue;
        }
        // A character without a reading of its own stands apart from every
        // character before it.
        if (kind == Kind::Other) {
            if (i > 0) write(u"  ");
            if (kind != last) write(LabelOf(kind));
            last = kind;
            continue;
        }
        if (kind != last) {
            if (last != Kind::None) write(u"  ");
            write(LabelOf(kind));
        }
        write(r);
        last = kind;
    }
}

}  // namespace ravkel
