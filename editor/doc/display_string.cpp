// The two strings the view draws a line from: its cells, and a character row
// of two-byte Shift-JIS characters, one per cell.
#include <algorithm>
#include <array>
#include <cstring>

#include "editor/doc/tenji_buffer.h"
#include "platform/core/sjis.h"

namespace {

// Half-width voiced kana that a small kana follows; each is kept as the one
// byte 0x16 + its index so that the pair takes one cell.
const char* const kVoicedKana[] = {"ｽﾞ", "ｸﾞ", "ｳﾞ", "ｷﾞ", "ｼﾞ", "ﾁﾞ", "ﾃﾞ", "ﾄﾞ", "ﾋﾞ", "ﾋﾟ"};
const char* const kVoicedShown[] = {"ず", "ぐ", "ヴ", "ぎ", "じ", "ぢ", "で", "ど", "び", "ぴ"};
constexpr BYTE kFirstVoicedCode = 0x16;

// Half-width katakana 0xA1-0xDF in their full-width hiragana forms.
const char* const kHalfKanaShown[] = {
    "。", "「", "」", "、", "・", "を", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "ゃ", "ゅ", "ょ", "っ", "ー",
    "あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ", "さ", "し", "す", "せ", "そ", "た",
    "ち", "つ", "て", "と", "な", "に", "ぬ", "ね", "の", "は", "ひ", "ふ", "へ", "ほ", "ま", "み",
    "む", "め", "も", "や", "ゆ", "よ", "ら", "り", "る", "れ", "ろ", "わ", "ん", "゛", "゜"};
static_assert(sizeof kHalfKanaShown / sizeof kHalfKanaShown[0] == 0xDF - 0xA1 + 1);

const char kBlankShown[] = "　";
const char kLineEndShown[] = "↓";
const char kPageEndShown[] = "→";
const char kPageEndMirrored[] = "←";
const char kContinuedShown[] = "◎";

// Full-width forms of printable ASCII, made once through the code page so
// that the quotation marks and the backslash take their CP932 forms.
const std::array<std::string, 0x5E>& FullWidthAscii() {
    static const std::array<std::string, 0x5E> table = [] {
        std::array<std::string, 0x5E> t;
        for (int c = 0x21; c <= 0x7E; ++c) {
            std::u16string wide(1, static_cast<char16_t>(0xFF01 + (c - 0x21)));
            auto sjis = plat::Utf16ToCp932(wide);
            t[c - 0x21] = sjis && sjis->size() == 2 ? *sjis : std::string(kBlankShown);
        }
        return t;
    }();
    return table;
}

void AppendShown(std::string& chars, BYTE b, const BYTE placeholder[2], bool mirror) {
    if (IsCellCode(b)) {
        chars += static_cast<char>(placeholder[0]);
        chars += static_cast<char>(placeholder[1]);
    } else if (b == kPageEnd) {
        chars += mirror ? kPageEndMirrored : kPageEndShown;
    } else if (b == kLineEnd) {
        chars += kLineEndShown;
    } else if (b >= kFirstVoicedCode && b < kFirstVoicedCode + 10) {
        chars += kVoicedShown[b - kFirstVoicedCode];
    } else if (b >= 0x21 && b <= 0x7E) {
        chars += FullWidthAscii()[b - 0x21];
    } else if (b >= 0xA1 && b <= 0xDF) {
        chars += kHalfKanaShown[b - 0xA1];
    } else {
        chars += kBlankShown;
    }
}

}  // namespace

void CTenjiBuffer::PackVoicedKana(std::string& kana) {
    if (kana.size() < 3) return;
    for (int i = 0; i < 10; ++i) {
        if (kana.compare(0, 2, kVoicedKana[i]) == 0) {
            kana.replace(0, 2, 1, static_cast<char>(kFirstVoicedCode + i));
            return;
        }
    }
}

int CTenjiBuffer::GetDispString(std::string* chars, std::string* cells, bool mirror, int displayType) {
    ReadCursorLine();
    // The conversion is for showing only: a copy is converted and the working
    // line stays the stored line.
    TenjiLine shown = m_Line;
    int first = std::max(m_nFirstCell - LineIndent(shown), 0);

    if (displayType != 0 && m_pConverter) {
        int copied = 0;
        bool cellsOnly = true;
        while (copied < static_cast<int>(kLineTextSize)) {
            BYTE b = shown.text[copied];
            if (b == 0 || b == kLineEnd || b == kPageEnd) break;
            if (b != kBlankCell && !IsCellCode(b)) cellsOnly = false;
            ++copied;
        }
        std::string converted;
        bool ok = false;
        if (displayType == 4 || displayType == 5) {
            if (cellsOnly) {
                m_pConverter->BeginCellToKana(displayType == 5);
                converted = CellsToKana(shown.text, copied);
                m_pConverter->EndCellToKana();
                ok = true;
            }
        } else {
            ok = KanaToCells(std::string_view(reinterpret_cast<const char*>(shown.text), copied), &converted);
        }
        if (ok) PlaceConverted(shown, 0, copied, std::move(converted));
    }

    std::string cellText;
    WORD scan = ::ScanLineEnd(shown);
    int used = scan & 0xFF;
    for (int i = first; i < used; ++i) cellText += static_cast<char>(shown.text[i]);

    std::string charText;
    for (char c : cellText) AppendShown(charText, static_cast<BYTE>(c), m_CellPlaceholder, mirror);
    if ((scan >> 8) == 0 && !(charText.empty() && first != 0)) charText += kContinuedShown;

    if (mirror && !cellText.empty()) {
        std::string reversed(cellText.rbegin(), cellText.rend());
        for (char& c : reversed) c = static_cast<char>(MirrorCell(static_cast<BYTE>(c)));
        cellText = reversed;
        std::string back;
        for (std::size_t i = charText.size(); i >= 2; i -= 2) back.append(charText, i - 2, 2);
        charText = back;
    }
    if (cells) *cells = cellText;
    if (chars) *chars = charText;
    return static_cast<int>(charText.size());
}

std::string CTenjiBuffer::CellsToKana(const BYTE* cells, int count) {
    std::string converted;
    for (int i = 0; i < count; ++i) {
        std::string kana = m_pConverter->CellToKana(cells[i]);
        PackVoicedKana(kana);
        converted += kana;
    }
    // A blank flushes what the conversion still holds back.
    std::string flush = m_pConverter->CellToKana(kBlankCell);
    PackVoicedKana(flush);
    return converted + flush;
}

bool CTenjiBuffer::KanaToCells(std::string_view text, std::string* cells) {
    if (!m_pConverter->KanaToBraille(text, cells)) return false;
    std::replace(cells->begin(), cells->end(), 'A', static_cast<char>(kBlankCell));
    return true;
}

void CTenjiBuffer::PlaceConverted(TenjiLine& line, int from, int count, std::string converted) {
    converted.resize(count, static_cast<char>(kBlankCell));
    for (int i = 0; i < count; ++i)
        line.text[from + i] = converted[i] ? static_cast<BYTE>(converted[i]) : kBlankCell;
}
