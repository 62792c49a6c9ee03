// Braille words laid out in lines of the caller's cell buffer, and the kana
// braille made from a reading.
#include "libs/ravkel/braille_layout.h"

#include <climits>
#include <cstring>
#include <string_view>

#include "libs/ravkel/char_tables.h"
#include "libs/ravkel/english_contraction.h"

namespace ravkel {
namespace {

constexpr std::size_t kTableEntries = 1005;

bool In(const char16_t* list, char16_t c) {
    for (; *list; ++list)
        if (*list == c) return true;
    return false;
}

bool IsBlankCell(std::uint16_t cell) { return (cell & 0xFF) == kBlankCell || (cell & 0xFF) == 0xC0; }

// Cells as dot patterns: bit k-1 is dot k.
constexpr std::uint8_t kNumberSign = 0x3C;   // 3456
constexpr std::uint8_t kConnector = 0x24;    // 36
constexpr std::uint8_t kForeignSign = 0x30;  // 56
constexpr std::uint8_t kCapitalSign = 0x20;  // 6
constexpr std::uint8_t kDecimalPoint = 0x02;
constexpr std::uint8_t kSeparator = 0x04;
constexpr std::uint8_t kDot3 = 0x04;
constexpr std::uint8_t kPassageOpen = 0x26;   // 236
constexpr std::uint8_t kPassageClose = 0x34;  // 356

// The cells of a list of dot numbers such as "5 14" (bit k-1 is dot k).
std::string Cells(const char* dots) {
    std::string out;
    std::uint8_t cell = 0;
    for (const char* p = dots;; ++p) {
        if (*p >= '1' && *p <= '8') {
            cell |= static_cast<std::uint8_t>(1u << (*p - '1'));
        } else {
            if (cell) out += static_cast<char>(cell);
            cell = 0;
            if (!*p) break;
        }
    }
    return out;
}

// The North American Braille Computer Code: the character of each six-dot
// cell, in the order of the cells' dot patterns.
constexpr std::u16string_view kComputerBraille =
    u" A1B'K2L@CIF/MSP\"E3H9O6R^DJG>NTQ,*5<-U8V.%[$+X!&;:4\\0Z7(_?W]#Y)=";

struct SymbolCells {
    char16_t symbol;
    const char* dots;
};

// ASCII symbols in a marked English passage.
constexpr SymbolCells kMarkedPassageSymbols[] = {
    {u'!', "235"},   {u'"', "6 3"},   {u'#', "146"},    {u'$', "1456"},  {u'%', "12456"},
    {u'&', "12346"}, {u'\'', "3"},   {u'(', "236"},    {u')', "356"},   {u'-', "36"},
    {u'^', "45"},    {u'\\', "1246"}, {u'=', "25 25"},  {u'`', "5 15"},  {u'|', "1256"},
    {u'@', "246"},   {u'[', "12356"}, {u'~', "5 14"},   {u'{', "126"},   {u';', "23"},
    {u':', "5 2"},   {u']', "23456"}, {u'+', "346"},    {u'*', "16"},    {u'}', "345"},
    {u',', "2"},     {u'.', "256"},   {u'/', "34"},     {u'<', "35 35"}, {u'>', "26 26"},
    {u'?', "5 236"}, {u'_', "5 36"},
};

// Symbols with cells of their own in Japanese text.
constexpr SymbolCells kPlainSymbols[] = {
    {u'<', "35 35"}, {u'>', "26 26"}, {u'=', "25 25"}, {u':', "5 2"}, {u'~', "5 14"},
    {u'"', "6 3"},   {u'`', "5 15"},  {u'_', "5 36"},
};

template <std::size_t N>
std::string SymbolOf(const SymbolCells (&rows)[N], char16_t c) {
    for (const SymbolCells& r : rows)
        if (r.symbol == c) return Cells(r.dots);
    return {};
}

}  // namespace

int CharPunctClass(char16_t c) {
    if (!c) return 0;
    if (In(u"、。・？！．，､｡･?!.,", c)) return 1;
    if (In(u"（［「『【“〝｛([{｢", c)) return 2;
    if (In(u"）］」』】”〟｝)]}｣", c)) return 3;
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= 0xFF21 && c <= 0xFF3A) ||
        (c >= 0xFF41 && c <= 0xFF5A))
        return 5;
    if ((c >= u'0' && c <= u'9') || (c >= 0xFF10 && c <= 0xFF19) || c == u'.' || c == u'．') return 6;
    return 0;
}

CBrailleLayout::CBrailleLayout(std::uint16_t* cells, std::uint16_t* sources, int width,
                               bool wrapAtBlanks, const std::u16string& text, bool indent)
    : m_Cells(cells), m_Sources(sources), m_Width(width < 1 ? 1 : width),
      m_WrapAtBlanks(wrapAtBlanks), m_Text(text), m_Indent(indent) {
    std::memset(cells, 0, kCellUnits * 2);
    std::memset(sources, 0, kCellUnits * 2);
}

int CBrailleLayout::LineLength(int n) {
    // Only the current line grows; its length is kept as cells are placed
    // (counting it again for every word made wide lines quadratic).
    if (n == m_Line) return m_Len;
    // A line wider than the buffer ends where the buffer does.
    std::size_t start = static_cast<std::size_t>(n) * m_Width;
    int len = 0;
    while (len < m_Width && start + len < kCellUnits && m_Cells[start + len]) ++len;
    return len;
}

bool CBrailleLayout::NextLine() {
    if (static_cast<std::size_t>(m_Line + 2) * static_cast<std::size_t>(m_Width) > kCellUnits) {
        m_Full = true;
        return false;
    }
    ++m_Line;
    return true;
}

bool CBrailleLayout::HoldsCaret(int line, int from, int to) {
    const std::uint16_t* cells = LineCells(line);
    for (int c = from; c < to; ++c)
        if (cells[c] & kCaretCell) return true;
    return false;
}

// Continuation lines are indented two cells beyond the first line's own
// indent, unless that leaves too little room.
int CBrailleLayout::ContinuationIndent() {
    if (m_IndentWidth < 0) {
        int blanks = 0;
        while (blanks < m_Width && static_cast<std::size_t>(blanks) < kCellUnits && m_Cells[blanks] &&
               IsBlankCell(m_Cells[blanks]))
            ++blanks;
        m_IndentWidth = blanks >= m_Width - 10 ? 0 : blanks + 2;
    }
    return m_IndentWidth;
}

// The column at which the current line is split so that punctuation does
// not start a line nor an opening bracket end one; 0 moves only the word.
int CBrailleLayout::FindBreak(int position) {
    int len = LineLength(m_Line);
    if (len == 0) return 0;
    std::uint16_t* src = LineSources(m_Line);
    auto classAt = [&](int pos) { return pos >= 1 && pos <= (int)m_Text.size() ? CharPunctClass(m_Text[pos - 1]) : 0; };
    int b = classAt(position);
    int d = classAt(src[len - 1]);
    auto backOver = [&](int col) {
        int s = src[col - 1];
        while (col > 0 && src[col - 1] == s) --col;
        return col;
    };
    int col = 0;
    if (d == 2 || (d == 0 && (b == 1 || b == 3))) {
        col = backOver(len);
        if (col < 6) return 0;
    } else if ((d == 5 || d == 6) && (b == 1 || b == 3 || b == d)) {
        // A run of letters or digits moves as a whole, but the line keeps
        // at least its first five cells: the break may fall at column 5.
        col = len;
        while (col > 5 && classAt(src[col - 1]) == d) --col;
        if (col == 0) return 0;
    } else {
        return 0;
    }
    if (classAt(src[col - 1]) == 2) {
        col = backOver(col);
        if (col < 6) return 0;
    }
    return col;
}

void CBrailleLayout::Place(const std::string& word, int position, bool caret, bool range) {
    if (word.empty() || position == 0 || m_Full || m_CaretLineDone) return;
    int size = static_cast<int>(word.size());
    int len = LineLength(m_Line);
    if (len + size > m_Width) {
        if (size == 1 && static_cast<std::uint8_t>(word[0]) == kBlankCell) return;  // no blank starts a line
        if (static_cast<std::size_t>(m_Line + 2) * static_cast<std::size_t>(m_Width) > kCellUnits) {
            m_Full = true;
            return;
        }
        std::uint16_t* line = LineCells(m_Line);
        std::uint16_t* src = LineSources(m_Line);
        bool caretLine = HoldsCaret(m_Line, 0, len);
        int from = len;  // cells from here move to the next line
        int moveFrom = len, moveEnd = len;
        if (m_WrapAtBlanks) {
            if (len && !IsBlankCell(line[len - 1])) {
                // On the caret's line only a blank at a change of text
                // position counts: the caret's character is not split.
                auto usable = [&](int k) {
                    return IsBlankCell(line[k]) &&
                           (!caretLine || src[k] != src[k - 1] || (k + 1 < len && src[k + 1] != src[k]));
                };
                int k = len - 1;
                while (k > 0 && !usable(k)) --k;
                bool wordBefore = false;
                for (int j = 0; j < k && !wordBefore; ++j) wordBefore = !IsBlankCell(line[j]);
                if (k > 0 && usable(k) && wordBefore) {
                    from = k;
                    moveFrom = k + 1;  // the blank itself is removed
                }
            }
        } else if (int k = FindBreak(position)) {
            from = moveFrom = k;
        }
        if (from < len) {
            m_LastLineSource = src[from - 1];
            if (caretLine && !HoldsCaret(m_Line, moveFrom, len)) {
                // The caret's line is complete: what follows is not needed.
                m_NextLineSource = moveFrom < len && src[moveFrom] ? src[moveFrom] : position;
                for (int c = from; c < len; ++c) line[c] = src[c] = 0;
                m_CaretLineDone = true;
                return;
            }
        } else {
            // The word starts the next line.
            int k = len;
            while (k > 0 && src[k - 1] == position) --k;
            m_LastLineSource = k > 0 ? src[k - 1] : 0;
            if (caretLine) {
                if (!caret) {
                    for (int c = k; c < len; ++c) line[c] = src[c] = 0;
                    m_NextLineSource = position;
                    m_CaretLineDone = true;
                    return;
                }
                // The word holds the caret too: the cells of its character
                // go with it, a blank of that character stays behind.
                from = moveFrom = k;
                moveEnd = len;
                if (moveEnd > moveFrom && IsBlankCell(line[moveEnd - 1])) --moveEnd;
                m_LastLineSource = position - 1;
            }
        }
        int moved = moveEnd - moveFrom;
        // Continuation lines of a paragraph are indented, but not those
        // broken off the caret's line.
        int indent = m_Indent && !caretLine ? ContinuationIndent() : 0;
        bool ascii = position >= 2 && static_cast<std::size_t>(position) <= m_Text.size() &&
                     m_Text[position - 1] < 0x80 && m_Text[position - 2] < 0x80;
        if (indent + (ascii ? 1 : 0) + moved > m_Width) indent = 0;
        NextLine();
        std::uint16_t* next = LineCells(m_Line);
        std::uint16_t* nextSrc = LineSources(m_Line);
        int col = 0;
        if (indent) {
            for (; col < indent; ++col) {
                next[col] = kBlankCell;
                nextSrc[col] = static_cast<std::uint16_t>(position);
            }
            // Between two ASCII characters a dot-4 cell marks the joined
            // line; moved cells stand on it, a new word after it.
            if (ascii) {
                next[col] = 0x08;
                nextSrc[col] = static_cast<std::uint16_t>(position);
                if (!moved) ++col;
            } else if (moved) {
                --col;
            }
        }
        for (int c = moveFrom; c < moveEnd; ++c, ++col) {
            next[col] = line[c];
            nextSrc[col] = src[c];
        }
        // The moved cells leave the line; a blank that a caret word leaves
        // behind closes up to the cells before it.
        std::uint16_t keptCell = moveEnd < len ? line[moveEnd] : 0, keptSrc = moveEnd < len ? src[moveEnd] : 0;
        for (int c = from; c < len; ++c) line[c] = src[c] = 0;
        if (keptCell && from == moveFrom) {
            line[from] = keptCell;
            src[from] = keptSrc;
        }
        m_Len = len = col;
    }
    std::uint16_t flags = (caret ? kCaretCell : 0) | (range ? kRangeCell : 0);
    for (int i = 0; i < size; ++i) {
        if (len == m_Width) {  // a word longer than a line goes on in the next
            if (!NextLine()) return;
            m_Len = len = 0;
        }
        // A blank of the word's own character that opens the line gives its
        // place to the word's first cell: no line starts with that blank.
        if (len == 1 && !IsBlankCell(static_cast<std::uint8_t>(word[i]))) {
            std::size_t start = static_cast<std::size_t>(m_Line) * m_Width;
            if (start < kCellUnits && IsBlankCell(m_Cells[start]) && m_Sources[start] == position) len = 0;
        }
        // A line as wide as the buffer or wider fills it before it fills up:
        // the output is too long for the buffer.
        std::size_t at = static_cast<std::size_t>(m_Line) * m_Width + len;
        if (at >= kCellUnits) {
            m_Full = true;
            return;
        }
        m_Cells[at] = static_cast<std::uint8_t>(word[i]) | flags;
        m_Sources[at] = static_cast<std::uint16_t>(position);
        m_Len = ++len;
    }
}

int CBrailleLayout::Finish(bool eightDot) {
    int lines = m_Line + 1;
    for (std::size_t i = 0; i < static_cast<std::size_t>(lines) * m_Width && i < kCellUnits; ++i) {
        std::uint16_t& cell = m_Cells[i];
        if ((cell & 0xFF) == kBlankCell) cell &= 0xFF00;
        if (eightDot) {
            // The host reads eight-dot cells with the dots in another order.
            static constexpr int kTo[8] = {1, 2, 6, 4, 5, 7, 0, 3};
            std::uint16_t low = 0;
            for (int b = 0; b < 8; ++b)
                if (cell & (1u << b)) low |= static_cast<std::uint16_t>(1u << kTo[b]);
            cell = static_cast<std::uint16_t>((cell & 0xFF00) | low);
        }
    }
    return lines;
}

namespace {

// The table entry of a half-width or ASCII character, or -1.
int EntryOf(char16_t c) {
    if (c >= 0x20 && c <= 0x7E) return c;
    if (c >= 0xFF61 && c <= 0xFF9F) return c - 0xFEC0;
    return -1;
}

void AppendEntry(std::string& word, const unsigned char* table, int entry) {
    if (entry < 0 || static_cast<std::size_t>(entry) >= kTableEntries) return;
    for (int k = 0; k < 2 && table[entry * 3 + k]; ++k) word += static_cast<char>(table[entry * 3 + k]);
}

bool HasEntry(const unsigned char* table, int entry) {
    return entry >= 0 && static_cast<std::size_t>(entry) < kTableEntries && table[entry * 3] != 0;
}

}  // namespace

namespace {

// Full-width punctuation that kanji braille writes by the kanji cells.
constexpr char16_t kKanjiPunctuation[] = u"、・？！。「」（）“～”";

bool IsHalfWidthKana(char16_t c) { return c >= 0xFF61 && c <= 0xFF9F; }

}  // namespace

void MakeKanjiSource(const std::u16string& text, std::u16string& source, std::u16string& map,
                     std::u16string& origins) {
    source.clear();
    map.clear();
    origins.clear();
    for (std::size_t i = 0; i < text.size() && text[i]; ++i) {
        char16_t c = text[i];
        auto pos = static_cast<char16_t>(i + 1);
        std::u16string half;
        if (c > 0x7F && !IsHalfWidthKana(c) && !In(kKanjiPunctuation, c) && HalfWidthReading(c, half) > 0) {
            source += half;
            map.append(half.size(), pos);
            origins.append(half.size(), c);
        } else {
            source += c;
            map += pos;
            origins += c > 0x7F && !IsHalfWidthKana(c) ? c : 0;
        }
    }
}

void GenerateKanaBraille(const std::u16string& reading, const std::u16string& map,
                         const unsigned char* table, const BrailleOptions& options, CBrailleLayout& layout) {
    const int english = options.englishMode;
    const bool plainEnglish = english == 0 || english == 1;  // none or contraction
    std::string word;
    int wordPos = 0;
    int lastKana = -1;          // entry of the kana that a mark or small kana may join
    std::size_t kanaStart = 0;  // where that kana's cells begin in the word
    // The English state of the call.
    bool foreign = false;       // a foreign-letter sign was given for this letter run
    int passage = options.englishReading ? 1 : english == 4 ? 2 : 0;  // 1 opened with 236, 2 marked
    bool inNumber = false;
    bool capitalRun = false;    // a double capital sign was given
    bool kanaAfterNumber = false;
    bool wordCaret = false, wordRange = false;
    // Kanji braille: the flags of Japanese text.
    const bool kanji = options.kanjiMode && options.origins && options.origins->size() == reading.size();
    // A contracted reading carries its own English indicators; the text of
    // kanji braille does not.
    const bool contracted = english == 1 && !kanji && !options.detailSource;
    const bool detail = kanji && options.detail;
    bool joinableBefore = false;  // kanji braille: the word before was a joinable word written whole
    bool japanese = false;      // the previous word came from a full-width character
    bool katakanaGiven = false;  // the katakana indicator stands, no other script since
    auto originAt = [&](std::size_t k) -> char16_t { return kanji && k < reading.size() ? (*options.origins)[k] : 0; };
    auto handOver = [&] {
        layout.Place(word, wordPos, wordCaret, wordRange);
        word.clear();
    };
    std::size_t at = 0;  // the reading unit being converted
    // A word holds the caret (or the start of the marked range) when it is
    // at the word's position or between it and the next character's.
    auto start = [&](int pos) {
        handOver();
        wordPos = pos;
        int nextPos = INT_MAX;
        for (std::size_t k = at + 1; k < map.size(); ++k) {
            if (map[k] != pos) {
                nextPos = map[k];
                break;
            }
        }
        auto holds = [&](int p) { return p != 0 && (p == pos || (p > pos && p < nextPos)); };
        wordCaret = holds(options.caret);
        wordRange = (options.rangeStart != 0 && pos >= options.rangeStart && pos <= options.rangeEnd) ||
                    holds(options.rangeStart);
    };
    auto put = [&](std::uint8_t cell) { word += static_cast<char>(cell); };
    auto isLetter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    auto isDigitChar = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    // English text opens at its first letter (or symbol): a single word gets
    // the foreign-letter sign, a passage of two or more words 236.
    // In Japanese text (kanji braille with detail) an ASCII character's
    // signs take dot 4 first: 4 236, and 4 56 unless the caller's sign has
    // no such form.
    auto openEnglish = [&](std::size_t i, bool markedForeignSign) {
        const bool mark = detail && japanese && originAt(i) == 0;
        if (IsEnglishPassageAt(reading.c_str() + i, false)) {
            if (mark) put(0x08);
            put(kPassageOpen);
            passage = english == 4 ? 2 : 1;
        } else {
            if (mark && markedForeignSign) put(0x08);
            put(kForeignSign);
            foreign = true;
        }
    };
    for (std::size_t i = 0; i < reading.size() && !layout.Full() && !layout.CaretLineDone(); ++i) {
        at = i;
        char16_t c = reading[i];
        // Whether the English word before this one was a joinable word
        // written whole (only a blank may stand between them).
        const bool joinedWordBefore = joinableBefore;
        if (c != u' ') joinableBefore = false;
        char16_t next = i + 1 < reading.size() ? reading[i + 1] : 0;
        char16_t prev = i ? reading[i - 1] : 0;
        int pos = map[i];
        const char16_t origin = originAt(i);
        const bool fullWidth = origin != 0;  // a unit of a full-width character of the text
        if (kanji) {
            // Marks before the text's first character stand in a word of
            // that character's position.
            if (wordPos == 0) wordPos = pos;
            const bool firstUnit = i == 0 || map[i - 1] != pos;
            const bool notFirst = pos > 1;
            const char16_t prevText = pos >= 2 && static_cast<std::size_t>(pos - 1) <= map.size() ? [&] {
                for (std::size_t k = i; k-- > 0;)
                    if (map[k] == pos - 1) return originAt(k) ? originAt(k) : reading[k];
                return char16_t{0};
            }() : char16_t{0};
            if (fullWidth && origin == c && firstUnit) {
                // A kanji, or punctuation kanji braille writes by its cells.
                if (!japanese && detail && notFirst) {
                    put(0x08);
                    put(kPassageClose);  // 4 356
                } else if (katakanaGiven && japanese && !In(u"ー？！・", origin)) {
                    put(0x06);  // 23: the katakana run ends
                    katakanaGiven = false;
                }
                if (passage == 1 && !In(u"\u2019\u201C\u2015\u2018\uFFE1\u201D", prevText)) {
                    put(kPassageClose);
                    passage = 0;
                }
                foreign = inNumber = false;
                japanese = true;
                start(pos);
                std::string cells = options.kanjiCells ? options.kanjiCells(origin) : std::string();
                static constexpr char16_t kNumerals[] = u"一二三四五六七八九十";
                if (!options.eightDot && In(kNumerals, origin)) {
                    // Kanji numerals: the numeral sign 5 3456 before the first
                    // of a run; a source that writes it with every numeral
                    // gives its cells without it.
                    if (cells.size() > 2 && cells[0] == 0x10 && cells[1] == kNumberSign) cells.erase(0, 2);
                    if (!In(kNumerals, prevText) && !cells.empty()) cells = std::string{0x10, kNumberSign, cells[0]};
                }
                word += cells.empty() ? std::string(1, static_cast<char>(kBlankCell)) : cells;
                lastKana = -1;
                continue;
            }
            if (fullWidth && firstUnit) {
                // The marks a full-width character takes before it.
                bool hira = origin >= 0x3041 && origin <= 0x3093;
                bool kata = origin >= 0x30A1 && origin <= 0x30F3;
                bool letter = (origin >= 0xFF21 && origin <= 0xFF3A) || (origin >= 0xFF41 && origin <= 0xFF5A);
                if (kata) {
                    if (!japanese) {
                        put(0x08);
                        put(kPassageClose);
                    }
                    // A passage open with 236 closes, and the English state
                    // with it; a number goes on (a kana after it takes the
                    // katakana indicator as its connector).
                    if (passage == 1) {
                        put(kPassageClose);
                        foreign = inNumber = capitalRun = kanaAfterNumber = false;
                    }
                    passage = 0;
                } else {
                    if (!japanese && detail && notFirst) {
                        put(0x08);
                        put(kPassageClose);
                        if (letter) foreign = inNumber = false, passage = 0;
                    } else if (katakanaGiven && japanese && (hira || letter || !In(u"ｰ･", c))) {
                        put(0x06);
                        katakanaGiven = false;
                        if (letter) foreign = inNumber = false, passage = 0;
                    }
                    if (hira && passage == 1) {
                        put(kPassageClose);
                        passage = 0;
                        foreign = false;
                    }
                    if (hira) katakanaGiven = false;
                }
                japanese = true;
            } else if (!fullWidth && katakanaGiven && japanese && ((c > 0x20 && c < 0x7F) || IsHalfWidthKana(c))) {
                put(0x06);  // an ASCII or half-width character ends the katakana run
            }
        }
        if (c >= 0x2800 && c <= 0x28FF) {
            start(pos);
            put(c == 0x2800 ? kBlankCell : c & 0xFF);
            foreign = false;
            japanese = true;
            // ⠤⠤ stands for a kanji without a reading: it ends a number
            if (c == 0x2824 && next == 0x2824) inNumber = false;
            lastKana = -1;
            continue;
        }
        if (c == 0x0D || c == 0x0C || c == 0x01) {
            start(pos);
            put(c == 0x0D ? 0xB8 : c == 0x0C ? 0x58 : 0x80);
            inNumber = foreign = capitalRun = kanaAfterNumber = false;
            japanese = katakanaGiven = false;
            lastKana = -1;
            continue;
        }
        if (c >= 0x18 && c <= 0x1F) {
            // Marks standing for kana (ｳｷｼﾁﾃﾄﾋﾋ) that nothing combines with.
            start(pos);
            AppendEntry(word, table, EntryOf(u"ｳｷｼﾁﾃﾄﾋﾋ"[c - 0x18]));
            lastKana = -1;
            continue;
        }
        if (c == u'\t') {
            start(pos);
            word.append((options.tabBlanks & 3) + 1, static_cast<char>(kBlankCell));
            inNumber = foreign = capitalRun = kanaAfterNumber = false;
            japanese = false;
            lastKana = -1;
            continue;
        }
        if (c == u' ') {
            start(pos);
            // A contracted reading carries its own closing indicators.
            if (passage && plainEnglish && !contracted && JapaneseFollows(reading.c_str() + i)) {
                put(kPassageClose);
                passage = 0;
            }
            if (detail && japanese && !fullWidth) {
                put(0x08);
                put(kPassageOpen);  // 4 236: an ASCII blank in Japanese text
            }
            put(kBlankCell);
            // An ideographic space that opens an indented text in kanji
            // braille is two blank cells.
            if (kanji && i == 0 && fullWidth && options.indent) put(kBlankCell);
            inNumber = foreign = capitalRun = false;
            japanese = fullWidth;  // an ideographic space keeps the Japanese context
            lastKana = -1;
            continue;
        }
        if (c < 0x20) continue;  // other control characters give nothing
        if ((english == 2 || english == 3) && c >= 0x21 && c <= 0x7E) {
            // Computer braille: each character is its cell of the code.
            start(pos);
            char16_t upper = c >= u'a' && c <= u'z' ? c - 0x20 : c;
            std::uint8_t cell = static_cast<std::uint8_t>(kComputerBraille.find(upper));
            if (english == 3 && c >= 0x40 && c <= 0x5E) cell |= 0x40;  // dot 7: capitals and @[\]^
            put(cell);
            katakanaGiven = false;  // a katakana after it needs its indicator again
            lastKana = -1;
            continue;
        }
        if (c == u'?' && english != 4) {
            start(pos);
            put(isLetter(prev) ? kPassageOpen : 0x22);  // 236 after a letter, else 26
            if (next && next != 0x3000 && CharPunctClass(next) != 3) put(kBlankCell);
            capitalRun = kanaAfterNumber = false;
            lastKana = -1;
            continue;
        }
        if (isDigitChar(c)) {
            // Inside a number a point is the decimal point; a comma before a
            // group of exactly three digits separates groups, else it ends the number.
            if (inNumber && (prev == u'.' || prev == u',')) {
                // The mark's word becomes the separator or the decimal point.
                bool group = prev == u',' && plainEnglish && IsThreeDigitGroup(reading.c_str() + i);
                word = std::string(1, static_cast<char>(group ? kSeparator : kDecimalPoint));
                if (prev == u',' && !group) inNumber = false;
            }
            start(pos);
            if (detail && japanese && !fullWidth) {
                put(0x08);  // 4 3456 in Japanese text, also inside a number
                put(kNumberSign);
            } else if (!inNumber) {
                put(kNumberSign);
            }
            inNumber = true;
            if (!fullWidth) japanese = false;
            capitalRun = kanaAfterNumber = false;
            AppendEntry(word, table, c);
            lastKana = -1;
            continue;
        }
        bool kana = c >= 0xFF66 && c <= 0xFF9D;
        bool letter = isLetter(c);
        if (inNumber) {
            if (kana && In(u"ｱｲｳｴｵﾗﾘﾙﾚﾛ", c)) {
                // The kana would read as a digit: the connector (or the
                // passage's end) comes between.
                start(pos);
                if (passage == 1) {
                    put(kPassageClose);
                } else if (passage == 2) {
                    put(kPassageClose);
                    put(kDot3);
                } else if (kanji && origin >= 0x30A1 && origin <= 0x30F3 && !katakanaGiven) {
                    put(options.eightDot ? 0x16 : 0x20);
                    if (!options.eightDot) put(kConnector);
                    katakanaGiven = true;
                } else {
                    put(kConnector);
                }
                passage = 0;
                foreign = capitalRun = inNumber = false;
                kanaAfterNumber = true;
                kanaStart = word.size();
                AppendEntry(word, table, EntryOf(c));
                lastKana = EntryOf(c);
                continue;
            }
            if (c >= u'a' && c <= u'j' && (foreign || passage)) {
                // a letter a..j would read as a digit
                inNumber = false;
                start(pos);
                put(kForeignSign);
                AppendEntry(word, table, c);
                kanaAfterNumber = false;
                lastKana = -1;
                continue;
            }
        }
        if (english == 4 && c > 0x20 && c < 0x7F && !letter && !isDigitChar(c)) {
            start(pos);
            inNumber = capitalRun = kanaAfterNumber = false;
            word += SymbolOf(kMarkedPassageSymbols, c);
            lastKana = -1;
            continue;
        }
        if (plainEnglish && In(u"<>=:~_\\\"`", c)) {
            start(pos);
            inNumber = false;
            if (!passage && !foreign && !contracted &&
                (c == u'~' || c == u'\\' || c == u'`' || (c == u':' && !isDigitChar(prev)))) {
                capitalRun = false;
                openEnglish(i, false);
            }
            if (c == u'\\') AppendEntry(word, table, c);
            else word += SymbolOf(kPlainSymbols, c);
            capitalRun = kanaAfterNumber = false;
            if (!fullWidth) japanese = false;
            lastKana = -1;
            continue;
        }
        if (plainEnglish && c > 0x20 && c < 0x7F && !letter) {
            start(pos);
            bool afterDigit = isDigitChar(prev);
            // After a foreign letter or inside a passage, Japanese text
            // before the symbol is marked off.
            if (detail && japanese && !fullWidth && (foreign || passage)) {
                put(0x08);
                put(passage ? kPassageOpen : kForeignSign);
            }
            // A symbol opens English text, except brackets and marks of a
            // number (a comma too: it is a number's separator or ends it).
            if (!passage && !foreign && !contracted && !In(u"()!", c) && !(afterDigit && In(u"-+:_=/*.,", c))) {
                capitalRun = false;
                openEnglish(i, true);
            }
            if (english == 1 && passage && c == u'[') {
                put(0x20);
                put(0x36);
            } else if (english == 1 && passage && c == u']') {
                put(0x36);
                put(0x04);
            } else {
                AppendEntry(word, table, c);
            }
            if (c == u')' || (c == u'-' && (isLetter(prev) || afterDigit))) foreign = false;
            if (c != u'.' && c != u',') inNumber = false;
            capitalRun = kanaAfterNumber = false;
            if (!fullWidth) japanese = false;
            lastKana = -1;
            continue;
        }
        // Marks and small kana join the kana before them when the table has the sound.
        bool mark = c == u'ﾞ' || c == u'ﾟ';
        int small = static_cast<int>(std::u16string_view(u"ｬｭｮｧｨｩｪｫ").find(c));
        if ((mark || small >= 0) && lastKana >= 0) {
            int joined = lastKana + (mark ? (c == u'ﾞ' ? 360 : 680) : 40 * (small + 1));
            if (HasEntry(table, joined)) {
                word.resize(kanaStart);  // indicators before the kana stay
                AppendEntry(word, table, joined);
                lastKana = mark ? joined : -1;
                continue;
            }
        }
        if (mark) {  // a mark that joins nothing stands alone
            start(pos);
            if (detail && japanese && !fullWidth) {
                put(0x08);
                put(kConnector);  // 4 36
            }
            put(0x18);
            put(c == u'ﾞ' ? 0x02 : 0x04);
            lastKana = -1;
            continue;
        }
        // Latin letters and half-width kana.
        int entry = EntryOf(c);
        inNumber = false;
        bool wasForeign = foreign;
        // Kanji braille with contraction contracts the text's English words
        // as it meets them (a kana reading arrives contracted).
        std::u16string contraction;
        std::size_t consumed = 0;
        bool joinableWord = false;
        if (kanji && english == 1 && letter) {
            std::u16string englishWord;
            bool atStart = ExtractEnglishWord(reading.c_str(), reading.c_str() + i, englishWord, false);
            consumed = ContractWord(englishWord, contraction, atStart);
            // A joined word sign takes the blank after its word along;
            // without one there the word stands as it is.
            const std::size_t after = i + englishWord.size();
            if (consumed > englishWord.size() && !(after < reading.size() && reading[after] == u' '))
                consumed = 0;
            consumed = std::min(consumed, reading.size() - i);
            joinableWord = atStart && consumed >= englishWord.size() && IsJoinableWord(englishWord);
            // Two joinable words (and the, of the) are written unspaced.
            if (joinableWord && joinedWordBefore && !word.empty() &&
                static_cast<std::uint8_t>(word.back()) == kBlankCell)
                word.pop_back();
        }
        start(pos);
        if (kana && passage) {
            // a marked passage ends without a cell; a contracted reading
            // carries its own closing indicator
            if (passage == 1 && !contracted) put(kPassageClose);
            passage = 0;
        }
        // in marked-passage text a letter after such a kana would read as kana
        if (c >= u'a' && c <= u'z' && kanaAfterNumber && english == 4 && !kanji) put(kForeignSign);
        kanaAfterNumber = false;
        if (kana && c >= u'ｦ' && wasForeign) put(kConnector);
        if (kanji && kana && !fullWidth && japanese && detail) {
            put(0x08);
            put(kConnector);  // 4 36: a half-width kana in Japanese text
        }
        if (kanji && origin >= 0x30A1 && origin <= 0x30F3 && !katakanaGiven) {
            put(options.eightDot ? 0x16 : 0x20);  // the katakana indicator
            if (!options.eightDot) put(kConnector);
            katakanaGiven = true;
        }
        if (!letter) foreign = capitalRun = false;
        // An ASCII letter in Japanese text inside an open passage.
        if (detail && japanese && !fullWidth && letter && passage) {
            put(0x08);
            put(kPassageOpen);
        }
        if (letter && !passage && !foreign && !contracted) openEnglish(i, true);
        if (c >= u'A' && c <= u'Z' &&
            (english == 0 || english == 4 || options.detailSource || (kanji && english == 1))) {
            // One capital sign, two before a run of capitals; a capital of
            // the run that a lowercase letter follows is marked alone again.
            if (!capitalRun) {
                put(kCapitalSign);
                if (CapitalRun(reading.c_str() + i, 1)) {
                    put(kCapitalSign);
                    capitalRun = true;
                }
            } else if (CapitalRun(reading.c_str() + i + 1, 0)) {
                put(kCapitalSign);
                capitalRun = false;
            }
        }
        if (kanji && !fullWidth) japanese = false;
        if (consumed) {
            // Letters of the value by their table entries, signs by their
            // six dots; the word's letters are consumed at once.
            for (char16_t u : contraction) {
                if (u < 0x80) AppendEntry(word, table, u);
                else put(static_cast<std::uint8_t>(u & 0x3F));
            }
            joinableBefore = joinableWord;
            i += consumed - 1;
            lastKana = -1;
            continue;
        }
        kanaStart = word.size();
        AppendEntry(word, table, entry);
        lastKana = kana ? entry : -1;
        if ((c == u'｡' || c == u'､' || c == u'･') && next != u' ' && next != 0x3000 && next &&
            CharPunctClass(next) != 3)
            put(kBlankCell);
    }
    handOver();
}

}  // namespace ravkel
