// Braille words laid out in lines of the caller's cell buffer, and the kana
// braille made from a reading.
#include "libs/ravkel/braille_layout.h"

#include <cstring>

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
                               bool wrapAtBlanks, const std::u16string& text)
    : m_Cells(cells), m_Sources(sources), m_Width(width < 1 ? 1 : width),
      m_WrapAtBlanks(wrapAtBlanks), m_Text(text) {
    std::memset(cells, 0, kCellUnits * 2);
    std::memset(sources, 0, kCellUnits * 2);
}

int CBrailleLayout::LineLength(int n) {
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

// The column at which the current line is split so that punctuation does
// not start a line nor an opening bracket end one; 0 moves only the word.
int CBrailleLayout::FindBreak(int position) {
    int len = LineLength(m_Line);
    if (len == 0) return 0;
    std::uint16_t* src = m_Sources + static_cast<std::size_t>(m_Line) * m_Width;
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
    } else if ((d == 5 || d == 6) && (b == 1 || b == 3 || b == d)) {
        col = len;
        while (col > 5 && classAt(src[col - 1]) == d) --col;
    } else {
        return 0;
    }
    if (col < 6) return 0;
    if (classAt(src[col - 1]) == 2) {
        col = backOver(col);
        if (col < 6) return 0;
    }
    return col;
}

void CBrailleLayout::Place(const std::string& word, int position) {
    if (word.empty() || position == 0 || m_Full) return;
    int size = static_cast<int>(word.size());
    int len = LineLength(m_Line);
    if (len + size > m_Width) {
        if (size == 1 && static_cast<std::uint8_t>(word[0]) == kBlankCell) return;  // no blank starts a line
        std::uint16_t* line = Line(m_Line);
        std::uint16_t* src = m_Sources + static_cast<std::size_t>(m_Line) * m_Width;
        int from = len;  // cells from here move to the next line
        if (m_WrapAtBlanks) {
            if (len && !IsBlankCell(line[len - 1])) {
                int k = len - 1;
                while (k > 0 && !IsBlankCell(line[k])) --k;
                if (k > 0 && IsBlankCell(line[k])) from = k;
            }
        } else if (int k = FindBreak(position)) {
            from = k;
        }
        if (!NextLine()) return;
        int moved = 0;
        for (int c = from; c < len; ++c) {
            if (m_WrapAtBlanks && c == from && from < len && IsBlankCell(line[c])) continue;
            Line(m_Line)[moved] = line[c];
            m_Sources[static_cast<std::size_t>(m_Line) * m_Width + moved] = src[c];
            ++moved;
        }
        for (int c = from; c < len; ++c) line[c] = src[c] = 0;
        len = moved;
    }
    for (int i = 0; i < size; ++i) {
        if (len == m_Width) {  // a word longer than a line goes on in the next
            if (!NextLine()) return;
            len = 0;
        }
        // A line as wide as the buffer or wider fills it before it fills up:
        // the output is too long for the buffer.
        std::size_t at = static_cast<std::size_t>(m_Line) * m_Width + len;
        if (at >= kCellUnits) {
            m_Full = true;
            return;
        }
        m_Cells[at] = static_cast<std::uint8_t>(word[i]);
        m_Sources[at] = static_cast<std::uint16_t>(position);
        ++len;
    }
}

int CBrailleLayout::Finish() {
    int lines = m_Line + 1;
    for (std::size_t i = 0; i < static_cast<std::size_t>(lines) * m_Width && i < kCellUnits; ++i)
        if ((m_Cells[i] & 0xFF) == kBlankCell) m_Cells[i] &= 0xFF00;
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

void GenerateKanaBraille(const std::u16string& reading, const std::u16string& map,
                         const unsigned char* table, int tabBlanks, CBrailleLayout& layout) {
    std::string word;
    int wordPos = 0;
    int lastKana = -1;      // entry of the kana that a mark or small kana may join
    std::size_t kanaStart = 0;  // where that kana's cells begin in the word
    bool inNumber = false;
    bool foreign = false;   // a foreign-letter sign was given for this letter run
    auto handOver = [&] {
        layout.Place(word, wordPos);
        word.clear();
    };
    auto start = [&](int pos) {
        handOver();
        wordPos = pos;
    };
    for (std::size_t i = 0; i < reading.size() && !layout.Full(); ++i) {
        char16_t c = reading[i];
        char16_t next = i + 1 < reading.size() ? reading[i + 1] : 0;
        int pos = map[i];
        if (c >= 0x2800 && c <= 0x28FF) {
            start(pos);
            word += static_cast<char>(c == 0x2800 ? kBlankCell : c & 0xFF);
            lastKana = -1;
            foreign = false;
            continue;
        }
        if (c == 0x0D || c == 0x0C || c == 0x01) {
            start(pos);
            word += static_cast<char>(c == 0x0D ? 0xB8 : c == 0x0C ? 0x58 : 0x80);
            inNumber = foreign = false;
            lastKana = -1;
            continue;
        }
        if (c == u'\t' || c == u' ') {
            start(pos);
            word.append(c == u'\t' ? (tabBlanks & 3) + 1 : 1, static_cast<char>(kBlankCell));
            inNumber = foreign = false;
            lastKana = -1;
            continue;
        }
        auto isDigit = [&](std::size_t k) { return k < reading.size() && reading[k] >= u'0' && reading[k] <= u'9'; };
        if (c >= u'0' && c <= u'9') {
            start(pos);
            if (!inNumber) word += static_cast<char>(kNumberSign);
            inNumber = true;
            AppendEntry(word, table, c);
            lastKana = -1;
            continue;
        }
        // Inside a number a point is the decimal point; a comma before a
        // group of exactly three digits separates groups, else it ends the number.
        if ((c == u'.' || c == u',') && inNumber && isDigit(i + 1)) {
            start(pos);
            bool group = c == u',' && isDigit(i + 2) && isDigit(i + 3) && !isDigit(i + 4);
            word += static_cast<char>(group ? kSeparator : kDecimalPoint);
            if (c == u',' && !group) inNumber = false;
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
            word += static_cast<char>(0x18);
            word += static_cast<char>(c == u'ﾞ' ? 0x02 : 0x04);
            lastKana = -1;
            continue;
        }
        int entry = EntryOf(c);
        bool kana = c >= 0xFF66 && c <= 0xFF9D;
        bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        start(pos);
        if (inNumber && kana && (In(u"ｱｲｳｴｵﾗﾘﾙﾚﾛ", c))) word += static_cast<char>(kConnector);
        if (letter && !foreign) {
            word += static_cast<char>(kForeignSign);
            foreign = true;
        }
        if (c >= u'A' && c <= u'Z') word += static_cast<char>(kCapitalSign);
        if (!letter) foreign = false;
        inNumber = false;
        kanaStart = word.size();
        AppendEntry(word, table, entry);
        lastKana = kana ? entry : -1;
        if ((c == u'｡' || c == u'､' || c == u'･') && next != u' ' && next != 0x3000 && next &&
            CharPunctClass(next) != 3)
            word += static_cast<char>(kBlankCell);
    }
    handOver();
}

}  // namespace ravkel
