#include "editor/doc/br_str.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "editor/doc/tenji_line.h"
#include "platform/core/files.h"

namespace {

// Conversion state bits.
constexpr int kEnglish = 0x01;     // inside foreign (Latin) text
constexpr int kNumber = 0x02;      // inside a number
constexpr int kCapital = 0x04;     // one capital sign given
constexpr int kCapitalRun = 0x08;  // inside a word of capitals (double capital sign given)
constexpr int kCapitals = kCapital | kCapitalRun;

// Cells of the rules.
constexpr BYTE kConnector = 0xE4;       // dots 3-6, before a kana after a number or a foreign word
constexpr BYTE kForeignSign = 0xF0;     // dots 5-6
constexpr BYTE kCapitalSign = 0xE0;     // dot 6
constexpr BYTE kDecimalPoint = 0x82;    // dot 2
constexpr BYTE kDigitSeparator = 0x84;  // dot 3
constexpr BYTE kKanaQuestion = 0xE2;    // dots 2-6
constexpr BYTE kOtherQuestion = 0xE6;   // dots 2-3-6
constexpr BYTE kColonCells[] = {0x90, 0x82, 0};  // dots 5, 2
constexpr BYTE kTildeCells[] = {0x90, 0x89, 0};  // dots 5, 1-4

// Where the combination entries of the table lie.
constexpr int kVoicedEntries = 360;      // kana + "ﾞ"
constexpr int kSemiVoicedEntries = 680;  // kana + "ﾟ"
constexpr BYTE kVoicedMark = 0xDE;
constexpr BYTE kSemiVoicedMark = 0xDF;
constexpr int kCombinationStep = 40;

// The kana behind the one-byte voiced codes 0x16-0x1F (ｽ ｸ ｳ ｷ ｼ ﾁ ﾃ ﾄ ﾋ ﾋ);
// the last one is semi-voiced.
constexpr BYTE kPackedBase[10] = {0xBD, 0xB8, 0xB3, 0xB7, 0xBC, 0xC1, 0xC3, 0xC4, 0xCB, 0xCB};

constexpr BYTE kEmptyEntry[kCellEntrySize + 1] = {};

BYTE At(std::string_view s, std::size_t i) { return i < s.size() ? static_cast<BYTE>(s[i]) : 0; }
bool IsDigit(BYTE b) { return b >= '0' && b <= '9'; }
bool IsLower(BYTE b) { return b >= 'a' && b <= 'z'; }
bool IsUpper(BYTE b) { return b >= 'A' && b <= 'Z'; }
// ｱ-ﾝ: the kana that a mark or a small kana can follow.
bool IsBaseKana(int c) { return c >= 0xB1 && c <= 0xDD; }
// The a-row and ra-row kana, which a number needs the connector before.
bool IsARowOrRaRow(BYTE b) { return (b >= 0xB1 && b <= 0xB5) || (b >= 0xD7 && b <= 0xDB); }
// Symbols that begin foreign text like a small letter.
bool IsForeignSymbol(BYTE b) { return b != 0 && std::strchr("#$%&@\\|*", b) != nullptr; }
// Characters converted through their own entry; a combination number that
// falls on one of them is never a combination.
bool IsPlainCode(int n) { return (n >= 0x20 && n <= 0x7E) || (n >= 0xA1 && n <= 0xDD); }
// A kana, or its voiced or semi-voiced entry: what a small kana combines with.
bool IsKanaEntry(int p) {
    return IsBaseKana(p) || IsBaseKana(p - kVoicedEntries) || IsBaseKana(p - kSemiVoicedEntries);
}

BYTE* LoadTable(const char* name, std::size_t size, bool* opened) {
    BYTE* table = new (std::nothrow) BYTE[size]();
    if (!table) return nullptr;
    auto bytes = plat::ReadFile(plat::JoinPath(plat::ProgramFolder(), name));
    *opened = bytes.has_value();
    if (bytes) std::memcpy(table, bytes->data(), std::min(size, bytes->size()));
    return table;
}

}  // namespace

void CBrStr::Pending::Set(const BYTE* entry) {
    Clear();
    AddEntry(entry);
}

void CBrStr::Pending::Add(BYTE b) {
    if (size + 1 < static_cast<int>(sizeof cells)) {
        cells[size++] = b;
        cells[size] = 0;
    }
}

void CBrStr::Pending::AddEntry(const BYTE* entry) {
    for (std::size_t i = 0; i < kCellEntrySize && entry[i]; ++i) Add(entry[i]);
}

CBrStr::~CBrStr() {
    delete[] m_CellTable;
    delete[] m_NabccTable;
}

bool CBrStr::Init() {
    delete[] m_CellTable;
    delete[] m_NabccTable;
    m_CellTable = m_NabccTable = nullptr;
    m_Error = kNoError;

    bool cellsOpened = false, nabccOpened = false;
    m_CellTable = LoadTable("tf.dat", kCellTableSize, &cellsOpened);
    if (m_CellTable) m_NabccTable = LoadTable("nab.dat", kNabccTableSize, &nabccOpened);
    if (!m_CellTable || !m_NabccTable) m_Error = kNoMemory;
    else if (!cellsOpened) m_Error = kNoCellTable;
    else if (!nabccOpened) m_Error = kNoNabccTable;
    if (m_Error == kNoError) return true;
    delete[] m_CellTable;
    delete[] m_NabccTable;
    m_CellTable = m_NabccTable = nullptr;
    return false;
}

BYTE CBrStr::GetNabcc(int i) const {
    if (!m_NabccTable || i < 0 || i >= static_cast<int>(kNabccTableSize)) return 0;
    return m_NabccTable[i];
}

const BYTE* CBrStr::Entry(int n) const {
    if (!m_CellTable || n < 0 || n >= static_cast<int>(kCellTableEntries)) return kEmptyEntry;
    return m_CellTable + n * kCellEntrySize;
}

// The combination entry `number` of the previous character `previous`, or
// nullptr when the two do not combine. Only a kana combines, and a number
// that belongs to a character of its own is never a combination: without
// these checks a stray small kana after a letter or an unusual kana would
// pick up the cells of some unrelated character.
const BYTE* CBrStr::Combination(int previous, int number) const {
    if (!IsKanaEntry(previous) || IsPlainCode(number)) return nullptr;
    const BYTE* entry = Entry(number);
    return entry[0] ? entry : nullptr;
}

void CBrStr::Flush(Pending& pending, std::string& out) const {
    out.append(reinterpret_cast<const char*>(pending.cells), pending.size);
    pending.Clear();
}

void CBrStr::ToPatterns(BYTE* cells) const {
    for (; *cells; ++cells) {
        BYTE c = *cells;
        if ((c == kForeignSign || c == kCapitalSign) && (m_State & kEnglish)) continue;
        if (c == kNumberSign && (m_State & kNumber)) continue;
        if (c >= 0x81 && c <= 0x9F) *cells = static_cast<BYTE>(c - 0x80);
        else if (c >= 0xE1) *cells = static_cast<BYTE>(c + 0x40);
        else if (c >= 'A' && c <= 'G') *cells = static_cast<BYTE>(c + 1);
    }
}

int CBrStr::KanaToBraille(std::string_view source, std::string& out, int rules, int mark) {
    out.clear();
    out.reserve(source.size() * 2);
    m_State = 0;
    Pending pending;
    int p = 0;    // entry of the previous character
    int pos = 0;  // position of the current character, from 1
    for (std::size_t i = 0;; ++i) {
        const BYTE b = i < source.size() ? static_cast<BYTE>(source[i]) : 0;
        if (b == 0) break;
        int next = b;           // p for the following character
        bool combined = false;  // the pending cells now also stand for the previous character

        if (b == ' ') {
            Flush(pending, out);
            pending.Add(kMarkBlank);
            m_State = 0;
        } else if (b == '?') {
            Flush(pending, out);
            pending.Add(p > 159 ? kKanaQuestion : kOtherQuestion);
        } else if (IsCellCode(b)) {
            if (b == kNumberSign && p == '\'') {
                // "'" before a number sign: the number sign comes first and
                // the apostrophe follows as dot 3.
                pending.Clear();
                out.push_back(static_cast<char>(kNumberSign));
                pending.Add(kDigitSeparator);
            } else {
                Flush(pending, out);
                pending.Add(b);
            }
        } else if (IsDigit(b)) {
            if (p == '.' || p == ',') {
                // A point or comma inside a number becomes the decimal point
                // or digit separator; the digits after it need no number sign.
                BYTE sign = p == '.' ? kDecimalPoint : kDigitSeparator;
                bool marked = pending.size > 0 && !IsCellCode(pending.cells[0]);
                pending.Clear();
                out.push_back(static_cast<char>(marked ? sign - 0x80 : sign));
            } else {
                m_State &= ~kCapitals;
                Flush(pending, out);
                if (rules && !(m_State & kNumber)) {
                    m_State |= kNumber;
                    pending.Add(kNumberSign);
                }
            }
            pending.AddEntry(Entry(b));
        } else if (rules && IsARowOrRaRow(b) && (m_State & (kNumber | kEnglish)) == kNumber) {
            m_State &= ~kNumber;
            Flush(pending, out);
            out.push_back(static_cast<char>(kConnector));
            pending.Set(Entry(b));
        } else if (rules && b >= 'a' && b <= 'j' && (m_State & (kNumber | kEnglish)) == (kNumber | kEnglish)) {
            m_State &= ~kNumber;
            Flush(pending, out);
            pending.Add(kForeignSign);
            pending.AddEntry(Entry(b));
        } else if (rules && b >= 'A' && b <= 'J' && (m_State & (kNumber | kEnglish)) == (kNumber | kEnglish)) {
            m_State = (m_State & ~(kNumber | kCapitalRun)) | kCapital;
            Flush(pending, out);
            pending.Add(kCapitalSign);
            pending.AddEntry(Entry(b));
        } else if (rules && !(m_State & kEnglish) && (IsLower(b) || IsForeignSymbol(b))) {
            m_State = (m_State | kEnglish) & ~kNumber;
            Flush(pending, out);
            pending.Add(kForeignSign);
            pending.AddEntry(Entry(b));
        } else if (rules && IsUpper(b)) {
            // A word of capitals takes the double capital sign once; inside
            // it only a capital followed by a small letter takes a sign of its
            // own. Elsewhere each capital takes the capital sign.
            const BYTE next1 = At(source, i + 1), next2 = At(source, i + 2);
            m_State &= ~kNumber;
            Flush(pending, out);
            if (!(m_State & kEnglish)) {
                pending.Add(kForeignSign);
                m_State |= kEnglish;
            }
            if (!(m_State & kCapitalRun)) {
                pending.Add(kCapitalSign);
                if (IsUpper(next1) && !IsLower(next2)) {
                    pending.Add(kCapitalSign);
                    m_State = (m_State | kCapitalRun) & ~kCapital;
                } else {
                    m_State |= kCapital;
                }
            } else if (IsLower(next1)) {
                pending.Add(kCapitalSign);
            }
            pending.AddEntry(Entry(b));
        } else if (rules && (m_State & kEnglish) && b >= 0xB1 && b <= 0xDD) {
            // A kana right after foreign letters takes the connector. It goes
            // out at once: a small kana or a voicing mark that follows
            // replaces the pending cells and would take it with them.
            m_State = 0;
            Flush(pending, out);
            out.push_back(static_cast<char>(kConnector));
            pending.Set(Entry(b));
        } else if (rules && b == '-' && (m_State & kEnglish) && (IsLower(p) || IsUpper(p))) {
            // A hyphen after a letter ends the foreign word: a letter after
            // it starts a new one with its own sign, and kana follow it as
            // they follow the connector.
            m_State = 0;
            Flush(pending, out);
            pending.Set(Entry(b));
        } else if (b == '<' || b == '>' || b == '=' || b == ':' || b == '~') {
            m_State &= ~kNumber;
            Flush(pending, out);
            if (b == ':') {
                pending.Set(kColonCells);
            } else if (b == '~') {
                pending.Set(kTildeCells);
            } else {
                pending.AddEntry(Entry(b));
                pending.AddEntry(Entry(b));
            }
        } else if ((b >= 0x21 && b <= 0x7E) || (b >= 0xAF && b <= 0xDD)) {
            if (!((b == '.' || b == ',') && (m_State & kNumber))) m_State &= ~kNumber;
            Flush(pending, out);
            pending.Set(Entry(b));
        } else if (b >= 0xA7 && b <= 0xAE) {
            // Small kana: joined with the kana before it when the two make a
            // sound of their own, else written as the full-size kana.
            const int step = b <= 0xAB ? b - 163 : b - 171;
            const BYTE* own = Entry(b);
            const BYTE* fullSize = own[0] ? own + 1 : own;
            if (pending.size > 0) {
                if (const BYTE* both = Combination(p, p + kCombinationStep * step)) {
                    pending.Set(both);
                    combined = true;
                } else {
                    Flush(pending, out);
                    pending.Set(fullSize);
                }
            } else {
                pending.Set(rules ? own : fullSize);
            }
        } else if (b == kVoicedMark || b == kSemiVoicedMark) {
            const int n = p + (b == kVoicedMark ? kVoicedEntries : kSemiVoicedEntries);
            if (pending.size > 0 && IsBaseKana(p) && Entry(n)[0]) {
                pending.Set(Entry(n));
                next = n;
                combined = true;
            } else {
                Flush(pending, out);
            }
        } else if (b == 0x01 || b == kPageEnd || b == kLineEnd) {
            Flush(pending, out);
            pending.Add(b == 0x01 ? kMarkControl1 : b == kPageEnd ? kMarkPageEnd : kMarkLineEnd);
        } else if (b >= 0x16 && b <= 0x1F) {
            // A voiced kana packed into one byte because a small kana follows:
            // the following small kana combines with the voiced entry. Alone,
            // it still shows as the voiced kana.
            const BYTE base = kPackedBase[b - 0x16];
            next = base + (b == 0x1F ? kSemiVoicedEntries : kVoicedEntries);
            Flush(pending, out);
            pending.Set(Entry(next)[0] ? Entry(next) : Entry(base));
        } else {
            Flush(pending, out);
            pending.Set(Entry(b));
        }

        ++pos;
        if (rules && mark > 0 && (pos == mark || (combined && pos - 1 == mark))) ToPatterns(pending.cells);
        p = next;
    }
    Flush(pending, out);
    return 0;
}
