// The ink block a kana-printing DOG embosser gets before each page: every
// line of the page as full-width JIS characters.
#include <optional>
#include <string>

#include "editor/doc/line_list.h"
#include "editor/doc/tenji_line.h"
#include "editor/print/emboss_format.h"
#include "editor/speech/char_reading_table.h"
#include "platform/core/sjis.h"

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

constexpr WORD kFullSpace = 0x8140;  // Shift-JIS full-width space

// Full-width forms of the half-width katakana 0xA1-0xDF.
constexpr std::string_view kFullKatakana =
    "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜"sv;
// Literals are Shift-JIS in the programs; a build that keeps them in UTF-8
// (the clang build of the libraries) cannot check the table sizes.
constexpr bool kShiftJisLiterals = sizeof("ア") == 3;
static_assert(!kShiftJisLiterals || kFullKatakana.size() == 63 * 2);

// Full-width forms of the voiced-kana codes 0x16-0x1F.
constexpr std::string_view kFullVoiced = "ズグヴギジヂデドビピ"sv;
static_assert(!kShiftJisLiterals || kFullVoiced.size() == 10 * 2);

WORD PairAt(std::string_view table, int index) {
    return static_cast<WORD>(static_cast<BYTE>(table[index * 2]) << 8 | static_cast<BYTE>(table[index * 2 + 1]));
}

// Shift-JIS full-width form of an ASCII character, 0 when JIS X 0208 has none
// (the code page's extension rows are no JIS characters).
WORD FullWidthAscii(BYTE ch) {
    std::u16string wide(1, static_cast<char16_t>(0xFF01 + (ch - 0x21)));
    std::optional<std::string> sjis = plat::Utf16ToCp932(wide);
    if (!sjis || sjis->size() != 2) return 0;
    BYTE lead = static_cast<BYTE>((*sjis)[0]);
    if (lead >= 0xED) return 0;
    return static_cast<WORD>(lead << 8 | static_cast<BYTE>((*sjis)[1]));
}

// The Shift-JIS code one text byte stands for, and whether it counts as a
// character of the line.
WORD CharOf(BYTE b, bool* counts) {
    *counts = false;
    if (b >= 0x16 && b <= 0x1F) {
        *counts = true;
        return PairAt(kFullVoiced, b - 0x16);
    }
    if (b == ' ' || b < 0x21 || plat::IsSjisLeadByte(b)) return kFullSpace;
    WORD code = 0;
    if (b <= 0x7E) code = FullWidthAscii(b);
    else if (b >= 0xA1 && b <= 0xDF) code = PairAt(kFullKatakana, b - 0xA1);
    if (code == 0) return kFullSpace;
    *counts = true;
    return code;
}

void PutJis(std::string& out, WORD sjis) {
    WORD jis = CCharReadingTable::SjisToJis(sjis);
    out += static_cast<char>(jis >> 8);
    out += static_cast<char>(jis & 0xFF);
}

}  // namespace

std::string CEmbossFormat::KanaBlockRecord(const BYTE* record) {
    const TenjiLine* line = reinterpret_cast<const TenjiLine*>(record);
    std::string body;
    bool any = false;
    for (std::size_t i = 0; i < kLineTextSize; ++i) {
        BYTE b = line->text[i];
        if (b == kLineEnd || b == kPageEnd || b == 0) break;
        bool counts = false;
        PutJis(body, CharOf(b, &counts));
        any = any || counts;
    }
    std::string data;
    if (any) {
        data += "\x1C\x26"sv;  // kanji mode on
        for (int i = 0; i < LineIndent(*line); ++i) data += "\x21\x21"sv;
        data += body;
        data += "\x1C\x2E"sv;  // kanji mode off
    }
    data += "\r\n"sv;
    std::string out;
    out += static_cast<char>(data.size() & 0xFF);
    out += static_cast<char>(data.size() >> 8);
    return out + data;
}

void CEmbossFormat::SendKanaBlock(const LineNode* cursor) {
    if (!cursor || !cursor->IsData() || !cursor->next->IsData()) return;
    int count = CountPageLines(cursor);
    const LineNode* first = cursor;
    if (m_Run.workingSide == 2) {
        first = cursor->next;
        --count;
    }
    if (count < 1) return;
    std::string head = "\x02\x00"s;
    head += static_cast<char>(count);
    Send(head);
    const LineNode* n = first;
    for (int i = 0; i < count && n->IsData(); ++i, n = n->next) {
        if (!m_Out.WaitRecordReady()) return;
        Send(KanaBlockRecord(n->record));
    }
}
