// Text forms of a document: NABCC text with layout marks (TXN, BLT, BLF) and
// kana text (KAN), read into lines that flow like typed text.
#include <algorithm>
#include <cstring>

#include "editor/doc/fmt_codec.h"
#include "editor/doc/fmt_util.h"
#include "platform/core/sjis.h"

namespace {

constexpr BYTE kLf = 0x0A;
constexpr BYTE kCr = 0x0D;
constexpr BYTE kFf = 0x0C;
constexpr BYTE kTab = 0x09;

// Layout marks of NABCC text; each begins and ends with a blank.
struct LayoutMark {
    std::string_view text;
    BYTE end;    // end mark the mark gives, 0 for none
    BYTE align;  // alignment it sets, 0 for none
};
constexpr LayoutMark kMarks[] = {
    {" $p ", kLineEnd, 0},
    {" $l ", kLineEnd, 0},
    {" $f ", kPageEnd, 0},
    {" $c ", 0, kAlignCentre},
    {" $jr ", 0, kAlignRight},
};

const LayoutMark* MarkAt(std::string_view text, std::size_t at) {
    for (const LayoutMark& mark : kMarks) {
        if (text.size() - at < mark.text.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < mark.text.size() && same; ++i) {
            char c = text[at + i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
            same = c == mark.text[i];
        }
        if (same) return &mark;
    }
    return nullptr;
}

// Half-width forms of the full-width katakana U+30A1-U+30F6 (Shift-JIS bytes);
// an empty entry has no half-width form.
const char* const kHalfKatakana[] = {
    "\xA7", "\xB1", "\xA8", "\xB2", "\xA9", "\xB3",  // ァ=ｧ ア=ｱ ィ=ｨ イ=ｲ ゥ=ｩ ウ=ｳ
    "\xAA", "\xB4", "\xAB", "\xB5", "\xB6", "\xB6\xDE",  // ェ=ｪ エ=ｴ ォ=ｫ オ=ｵ カ=ｶ ガ=ｶﾞ
    "\xB7", "\xB7\xDE", "\xB8", "\xB8\xDE", "\xB9", "\xB9\xDE",  // キ=ｷ ギ=ｷﾞ ク=ｸ グ=ｸﾞ ケ=ｹ ゲ=ｹﾞ
    "\xBA", "\xBA\xDE", "\xBB", "\xBB\xDE", "\xBC", "\xBC\xDE",  // コ=ｺ ゴ=ｺﾞ サ=ｻ ザ=ｻﾞ シ=ｼ ジ=ｼﾞ
    "\xBD", "\xBD\xDE", "\xBE", "\xBE\xDE", "\xBF", "\xBF\xDE",  // ス=ｽ ズ=ｽﾞ セ=ｾ ゼ=ｾﾞ ソ=ｿ ゾ=ｿﾞ
    "\xC0", "\xC0\xDE", "\xC1", "\xC1\xDE", "\xAF", "\xC2",  // タ=ﾀ ダ=ﾀﾞ チ=ﾁ ヂ=ﾁﾞ ッ=ｯ ツ=ﾂ
    "\xC2\xDE", "\xC3", "\xC3\xDE", "\xC4", "\xC4\xDE", "\xC5",  // ヅ=ﾂﾞ テ=ﾃ デ=ﾃﾞ ト=ﾄ ド=ﾄﾞ ナ=ﾅ
    "\xC6", "\xC7", "\xC8", "\xC9", "\xCA", "\xCA\xDE",  // ニ=ﾆ ヌ=ﾇ ネ=ﾈ ノ=ﾉ ハ=ﾊ バ=ﾊﾞ
    "\xCA\xDF", "\xCB", "\xCB\xDE", "\xCB\xDF", "\xCC", "\xCC\xDE",  // パ=ﾊﾟ ヒ=ﾋ ビ=ﾋﾞ ピ=ﾋﾟ フ=ﾌ ブ=ﾌﾞ
    "\xCC\xDF", "\xCD", "\xCD\xDE", "\xCD\xDF", "\xCE", "\xCE\xDE",  // プ=ﾌﾟ ヘ=ﾍ ベ=ﾍﾞ ペ=ﾍﾟ ホ=ﾎ ボ=ﾎﾞ
    "\xCE\xDF", "\xCF", "\xD0", "\xD1", "\xD2", "\xD3",  // ポ=ﾎﾟ マ=ﾏ ミ=ﾐ ム=ﾑ メ=ﾒ モ=ﾓ
    "\xAC", "\xD4", "\xAD", "\xD5", "\xAE", "\xD6",  // ャ=ｬ ヤ=ﾔ ュ=ｭ ユ=ﾕ ョ=ｮ ヨ=ﾖ
    "\xD7", "\xD8", "\xD9", "\xDA", "\xDB", "",  // ラ=ﾗ リ=ﾘ ル=ﾙ レ=ﾚ ロ=ﾛ ヮ=_
    "\xDC", "", "", "\xA6", "\xDD", "\xB3\xDE",  // ワ=ﾜ ヰ=_ ヱ=_ ヲ=ｦ ン=ﾝ ヴ=ｳﾞ
    "", "",  // ヵ=_ ヶ=_
};
static_assert(sizeof kHalfKatakana / sizeof kHalfKatakana[0] == 0x30F7 - 0x30A1);

// Half-width form of one full-width character; a blank when it has none.
std::string HalfWidth(std::string_view sjis) {
    std::optional<std::u16string> wide = plat::Cp932ToUtf16(sjis);
    if (!wide || wide->size() != 1) return " ";
    char16_t u = (*wide)[0];
    if (u >= 0x3041 && u <= 0x3096) u = static_cast<char16_t>(u + 0x60);  // hiragana as katakana
    if (u >= 0x30A1 && u <= 0x30F6) {
        const char* half = kHalfKatakana[u - 0x30A1];
        return *half ? half : " ";
    }
    if (u >= 0xFF01 && u <= 0xFF5E) return std::string(1, static_cast<char>(u - 0xFEE0));
    switch (u) {
    case 0x3000: return " ";
    case 0x3002: return "\xA1";  // 。
    case 0x300C: return "\xA2";  // 「
    case 0x300D: return "\xA3";  // 」
    case 0x3001: return "\xA4";  // 、
    case 0x30FB: return "\xA5";  // ・
    case 0x30FC: return "\xB0";  // ー
    case 0x309B: return "\xDE";  // ゛
    case 0x309C: return "\xDF";  // ゜
    default: return " ";
    }
}

// A voiced or semi-voiced kana (base and mark) followed by a small kana is
// packed into one byte 0x16-0x1F; the small kana follows it.
struct VoicedPair {
    BYTE base;
    BYTE mark;
    std::string_view smalls;
    BYTE code;
};
constexpr VoicedPair kVoicedPairs[] = {
    {0xBD, 0xDE, "\xA8", 0x16},                      // ｽﾞ + ｨ
    {0xB8, 0xDE, "\xA7\xA8\xAA\xAB", 0x17},          // ｸﾞ + small vowel but ｩ
    {0xB3, 0xDE, "\xA7\xA8\xAA\xAB\xAD\xAE", 0x18},  // ｳﾞ + small vowel but ｩ, ｭ, ｮ
    {0xB7, 0xDE, "\xAC\xAD\xAE", 0x19},              // ｷﾞ + ｬ ｭ ｮ
    {0xBC, 0xDE, "\xAC\xAD\xAE\xAA", 0x1A},          // ｼﾞ + ｬ ｭ ｮ ｪ
    {0xC1, 0xDE, "\xAC\xAD\xAE", 0x1B},              // ﾁﾞ + ｬ ｭ ｮ
    {0xC3, 0xDE, "\xA8\xAD", 0x1C},                  // ﾃﾞ + ｨ ｭ
    {0xC4, 0xDE, "\xA9", 0x1D},                      // ﾄﾞ + ｩ
    {0xCB, 0xDE, "\xAC\xAD\xAE", 0x1E},              // ﾋﾞ + ｬ ｭ ｮ
    {0xCB, 0xDF, "\xAC\xAD\xAE", 0x1F},              // ﾋﾟ + ｬ ｭ ｮ
};

// Base kana of the packed codes 0x16-0x1F, for writing them out again.
constexpr BYTE kPackedBase[10] = {0xBD, 0xB8, 0xB3, 0xB7, 0xBC, 0xC1, 0xC3, 0xC4, 0xCB, 0xCB};

// Kana text as it is typed: collects the characters of a paragraph, packs
// voiced pairs, moves to tab stops and hands the text on for wrapping.
class KanaParagraph {
public:
    KanaParagraph(WrapCollector* wrap, const PageFormatBlock& format) : wrap_(wrap), format_(format) {}

    // A character through the typed-character rules, which see the line so
    // far and may rewrite it; what they changed is put again from there.
    void Type(BYTE c, const std::function<void(std::string&, BYTE)>& rules) {
        std::string before = wrap_->Text() + text_;
        std::string after = before;
        rules(after, c);
        std::size_t same = 0;
        while (same < before.size() && same < after.size() && before[same] == after[same]) ++same;
        std::size_t inWrap = wrap_->Text().size();
        if (same < inWrap) {
            wrap_->CutTo(same);
            text_.clear();
        } else {
            text_.resize(same - inWrap);
        }
        for (std::size_t i = same; i < after.size(); ++i) Put(static_cast<BYTE>(after[i]));
    }

    void Put(BYTE c) {
        if (c >= 0xA7 && c <= 0xAE && text_.size() >= 2) {
            BYTE base = static_cast<BYTE>(text_[text_.size() - 2]);
            BYTE mark = static_cast<BYTE>(text_.back());
            for (const VoicedPair& pair : kVoicedPairs)
                if (pair.base == base && pair.mark == mark &&
                    pair.smalls.find(static_cast<char>(c)) != std::string_view::npos) {
                    text_.resize(text_.size() - 2);
                    text_ += static_cast<char>(pair.code);
                    break;
                }
        }
        text_ += static_cast<char>(c);
        Flush(false);
    }
    void Tab() {
        int width = BoundCells(format_.cellsPerLine);
        int at = wrap_->Column() + static_cast<int>(text_.size());
        for (int cell = at + 2; cell <= width; ++cell)
            if (format_.IsTabStop(cell)) {
                text_.append(static_cast<std::size_t>(cell - 1 - at), ' ');
                Flush(false);
                return;
            }
    }
    void End(BYTE mark) {
        Flush(true);
        wrap_->End(mark);
    }

private:
    // Bytes are handed on once no pair can form with them any more.
    void Flush(bool all) {
        std::size_t keep = all ? 0 : std::min<std::size_t>(text_.size(), 2);
        for (std::size_t i = 0; i + keep < text_.size(); ++i) wrap_->Put(static_cast<BYTE>(text_[i]));
        text_.erase(0, text_.size() - keep);
    }

    WrapCollector* wrap_;
    const PageFormatBlock& format_;
    std::string text_;
};

}  // namespace

FormatReadResult ReadNabccText(std::string_view file, const FormatReadArgs& args) {
    FormatReadResult out;
    out.format = args.format;
    PageBuilder pages(&out.lines, out.format.linesPerPage, args.mode == 0 && out.format.pageLine != 0, args);
    WrapCollector wrap(&pages, BoundCells(out.format.cellsPerLine));
    const bool crEnds = args.formatId != kFormatTxn;
    BYTE align = 0;
    auto end = [&](BYTE mark) {
        wrap.End(mark, align);
        align = 0;
    };
    for (std::size_t i = 0; i < file.size(); ++i) {
        BYTE c = static_cast<BYTE>(file[i]);
        if (c == ' ') {
            if (const LayoutMark* mark = MarkAt(file, i)) {
                if (mark->align) align = mark->align;
                if (mark->end) end(mark->end);
                i += mark->text.size() - 1;
                continue;
            }
        }
        // A CR LF pair is one line end, also where a CR alone ends a line.
        if (c == kLf && crEnds && i > 0 && static_cast<BYTE>(file[i - 1]) == kCr) continue;
        if (c == kLf || (crEnds && c == kCr))
            end(kLineEnd);
        else if (c == kFf)
            end(kPageEnd);
        else if (BYTE cell = NabccToCell(c))
            wrap.Put(cell);
    }
    if (!wrap.Empty()) end(0);
    return out;
}

FormatReadResult ReadKanaText(std::string_view file, const FormatReadArgs& args) {
    FormatReadResult out;
    out.format = args.format;
    PageBuilder pages(&out.lines, out.format.linesPerPage, args.mode == 0 && out.format.pageLine != 0, args);
    WrapCollector wrap(&pages, BoundCells(out.format.cellsPerLine));
    KanaParagraph text(&wrap, out.format);
    auto put = [&](std::string_view chars) {
        for (char ch : chars) {
            if (args.typedChar)
                text.Type(static_cast<BYTE>(ch), args.typedChar);
            else
                text.Put(static_cast<BYTE>(ch));
        }
    };
    BYTE previous = 0;
    bool open = false;  // characters since the last line end
    for (std::size_t i = 0; i < file.size(); ++i) {
        BYTE c = static_cast<BYTE>(file[i]);
        if (plat::IsSjisLeadByte(c) && i + 1 < file.size()) {
            put(HalfWidth(file.substr(i, 2)));
            ++i;
            open = true;
        } else if (c == kLf) {
            if (previous != kFf) text.End(kLineEnd);
            open = false;
        } else if (c == kFf) {
            text.End(kPageEnd);
            open = false;
        } else if (c == kTab) {
            text.Tab();
            open = true;
        } else if ((c >= 0x20 && c < 0x7F) || (c >= 0xA1 && c <= 0xDF)) {
            put(std::string_view(reinterpret_cast<const char*>(&file[i]), 1));
            open = true;
        }
        // A CR belongs to the line end after it: a form feed followed by CR LF
        // gives no empty line, as one followed by a bare line feed.
        if (c != kCr) previous = c;
    }
    // An insert gives its last piece a line end; a load keeps the text as it ends.
    if (open) text.End(args.mode == 1 ? kLineEnd : 0);
    out.endAdded = open && args.mode == 1;
    return out;
}

FormatWriteResult WriteText(const FormatWriteArgs& args) {
    FormatWriteResult out;
    std::string& s = out.bytes;
    // BRL writes its characters as TXN does, but one text line per braille
    // line: every line ends, and the last of a page with a form feed.
    const bool perBrailleLine = args.formatId == kFormatBrl;
    const int id = perBrailleLine ? kFormatTxn : args.formatId;
    const int linesPerPage = BoundLines(args.format.linesPerPage);
    int rowInPage = 0;
    for (std::size_t n = 0; n < args.lines.size(); ++n) {
        const TenjiLine& line = args.lines[n];
        // The empty line after a document's last line end holds no braille.
        if (perBrailleLine && n + 1 == args.lines.size() && n > 0 && LineLength(line) == 0 &&
            LineEndMark(line) == 0 && LineIndent(line) == 0)
            break;
        const bool endsPage = IsPageEndLine(line.flags) || ++rowInPage >= linesPerPage;
        if (endsPage) rowInPage = 0;
        if ((line.flags & kKindMask) == kKindPageNumber) {  // page-number and fold lines
            // A page whose last row is such a line still ends where it does.
            if (perBrailleLine && endsPage && s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0)
                s.replace(s.size() - 2, 2, 1, static_cast<char>(kFf));
            continue;
        }
        BYTE align = line.flags & kAlignMask;
        std::string text(static_cast<std::size_t>(LineIndent(line)), ' ');
        std::string_view body = LineBody(line);
        if (id == kFormatBlf && (align == kAlignRight || align == kAlignCentre)) {
            s += align == kAlignRight ? " $jr " : " $c ";
            body.remove_prefix(std::min(body.size(), body.find_first_not_of(' ')));
        }
        text += body;
        if (id == kFormatKan) {
            for (char ch : text) {
                BYTE c = static_cast<BYTE>(ch);
                if (c == 0xE6 || c == 0xF4) {
                    s += '"';
                } else if (c >= 0x16 && c <= 0x1F) {
                    s += static_cast<char>(kPackedBase[c - 0x16]);
                    s += c == 0x1F ? '\xDF' : '\xDE';
                } else if (!IsCellCode(c)) {
                    s += ch;
                }
            }
        } else {
            for (char ch : args.kana(text, false)) {
                BYTE c = static_cast<BYTE>(ch);
                if (c == 'A') {
                    s += ' ';
                } else if (BYTE nab = CellToNabcc(c, args.nabcc); nab && c != kBlankCell) {
                    if (id != kFormatTxn && nab >= 0x40 && nab <= 0x5E) nab = static_cast<BYTE>(nab + 0x20);
                    s += static_cast<char>(nab);
                } else if (c == kBlankCell) {
                    s += ' ';
                }
            }
        }
        if (perBrailleLine) {
            if (endsPage)
                s += static_cast<char>(kFf);
            else
                s += "\r\n";
            continue;
        }
        switch (LineEndMark(line)) {
        case kLineEnd:
            s += id == kFormatBlt ? "\r" : id == kFormatBlf ? " $p " : "\r\n";
            break;
        case kPageEnd:
            s += static_cast<char>(kFf);
            break;
        default:
            break;
        }
    }
    return out;
}
