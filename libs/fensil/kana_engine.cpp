#include "libs/fensil/kana_engine.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "libs/fensil/fensil_exports.h"
#include "platform/core/files.h"

namespace fensil {

namespace {

bool ReadWhole(const std::string& path, std::vector<std::uint8_t>& into) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::size_t got = std::fread(into.data(), 1, into.size(), f);
    std::fclose(f);
    // A short file is read as far as it goes; the rest of the buffer stays 0.
    std::fill(into.begin() + static_cast<std::ptrdiff_t>(got), into.end(), 0);
    return true;
}

bool IsHalfWidth(char16_t c) { return (c >= 0x20 && c <= 0x7F) || (c >= 0xFF60 && c <= 0xFF9F); }
bool IsKatakana(char16_t c) { return c >= 0x30A1 && c <= 0x30F3; }
bool IsHiragana(char16_t c) { return c >= 0x3041 && c <= 0x3093; }
bool IsFullLetter(char16_t c) { return (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A); }
bool IsBraillePattern(char16_t c) { return c >= 0x2800 && c <= 0x28FF; }

// Characters the kanji modes keep for their symbol tables instead of narrowing.
bool KeptForSymbolTable(char16_t c) {
    return std::u16string_view(u"“”、。「」・！（）？～").find(c) != std::u16string_view::npos;
}

}  // namespace

CKanaToBrailleEngine::CKanaToBrailleEngine() { std::memset(m_buffer, 0, sizeof m_buffer); }

int CKanaToBrailleEngine::Start(const std::string& folder) {
    // Buffers of an earlier start-up are replaced.
    m_kanaTable.assign(kKanaTableSize, 0);
    m_bzen.assign(kBzenSize, 0);
    m_dataArea.assign(kDataAreaSize, 0);
    m_sixDot.Close();
    m_eightDot.Close();
    m_symbols.Close();
    if (!ReadWhole(plat::JoinPath(folder, "tf.dat"), m_kanaTable) ||
        !ReadWhole(plat::JoinPath(folder, "bzen.dat"), m_bzen)) {
        m_kanaTable.clear();
        m_bzen.clear();
        m_dataArea.clear();
        return m_status = kStartNoTables;
    }
    // The three line tables stand or fall together: one bad table makes the
    // look-ups find nothing in any of them.
    if (!m_sixDot.Open(plat::JoinPath(folder, "6tenu.dat")) ||
        !m_eightDot.Open(plat::JoinPath(folder, "8tenu.dat")) ||
        !m_symbols.Open(plat::JoinPath(folder, "kigou.txt"))) {
        m_sixDot.Close();
        m_eightDot.Close();
        m_symbols.Close();
    }
    return m_status = kStartOk;
}

Bytes CKanaToBrailleEngine::Entry(int index) const {
    Bytes out;
    if (index < 0 || index >= static_cast<int>(kKanaTableSize / 3) || m_kanaTable.empty()) return out;
    for (int i = 0; i < 3; ++i) {
        std::uint8_t b = m_kanaTable[static_cast<std::size_t>(index) * 3 + i];
        if (b == 0) break;
        out.push_back(static_cast<char>(b));
    }
    return out;
}

void CKanaToBrailleEngine::BuildUnits(std::u16string_view text) {
    m_units.clear();
    m_units.reserve(text.size() + 8);
    std::u16string rep;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        std::uint8_t flags = 0;
        if (c < 0x20 || IsBraillePattern(c)) flags |= kNeutral;
        else if (!IsHalfWidth(c)) flags |= kWide;
        if (IsKatakana(c)) flags |= kKatakana;
        bool narrow = IsFullLetter(c) || IsHiragana(c) || IsKatakana(c);
        if (!narrow && !IsHalfWidth(c) && !(flags & kNeutral)) {
            narrow = !(m_kanji && KeptForSymbolTable(c));
        }
        if (narrow && LookupCharTable(text, i, rep) > 0) {
            m_units.push_back({rep[0], c, flags});
            for (std::size_t k = 1; k < rep.size(); ++k) {
                m_units.push_back({rep[k], c, static_cast<std::uint8_t>(flags | kSecond)});
            }
        } else {
            m_units.push_back({c, c, flags});
        }
    }
    m_text.clear();
    for (const Unit& u : m_units) m_text.push_back(u.c);
}

int CKanaToBrailleEngine::Convert(std::u16string_view text, BrailleSettings& settings) {
    // The whole buffer reads as zeros after this; only the lines that the
    // last conversion wrote hold anything.
    std::memset(m_buffer, 0, static_cast<std::size_t>(m_line + 1) * kBufferCols);
    m_line = 0;
    m_lineLength = 0;
    m_stop = 0;
    m_mode = 0;
    m_section = 0;
    m_prev = 0;
    m_piece.clear();
    m_pendingHead.clear();
    m_head = 0;
    m_pieceKana = m_pieceBare = false;
    m_wasNumber = false;
    m_joinAt = 0;
    m_width = std::clamp(settings.nLineCells, 1, kMaxLineCells);
    m_english = settings.nEnglishMode;
    // A TAB never asks for more blanks than a line holds.
    m_tabBlanks = std::clamp(settings.nTabBlanks, 0, m_width - 1);

    // The passes work on our own copy: the caller's text is never rewritten.
    // Kanji braille narrows each character in the loop instead, which keeps
    // what the pass would lose: the full or half width of each character
    // (the part indicators) and katakana (its sections).
    std::u16string work(text);
    if (settings.nInputForm == kInputFormWide && settings.nBrailleKind == kKindKana) work = NormalizeText(work);

    if (m_english == 3) m_mode |= 0x10;
    m_eight = settings.nBrailleKind == kKindEightDotKanji;
    m_kanji = settings.nBrailleKind == kKindSixDotKanji || m_eight;
    // Kanji braille contracts the letters as they come, inside its half-width
    // parts; contracting them beforehand would put the finished cells ahead of
    // the part's opening indicator.
    if (Grade2Kana()) work = ContractEnglishWords(work, settings.nStartLanguage);
    m_sixDotKanji = settings.nBrailleKind == kKindSixDotKanji;
    if (settings.nBrailleKind != kKindKana) {
        m_wrap = false;
        m_section = kFullPart;
        settings.nDisplayChars = 0;
    } else {
        m_wrap = true;
    }
    m_kanaOut = settings.nBrailleKind == kKindKana &&
                (settings.nDisplayChars == 1 || settings.nDisplayChars == 2);
    m_kanaSymbols = m_kanaOut && settings.nDisplayChars == 2;
    if (m_english >= 1 && m_english <= 3) {
        m_wrap = false;
        m_mode |= kComputerPassage;
    } else if (settings.nStartLanguage != 0 ||
               (m_english == kEnglishGrade2 && DetectEnglishText(work) != 0)) {
        m_mode |= kQuotePassage;
    }

    BuildUnits(work);
    for (std::size_t i = 0; i < m_units.size() && m_stop != 2; ++i) {
        Step(i);
        if (!m_pendingHead.empty()) Emit(std::exchange(m_pendingHead, Bytes()));
        i += m_skip;
        m_skip = 0;
    }

    Place();
    if (m_stop != 2 && (m_mode & kPassages) && m_english != kEnglishGrade2) {
        Bytes close;
        CloseQuoteOrComputer(close);
        Emit(close);
    }
    if (m_stop != 2 && m_kanji && (m_section & kKatakanaSection)) Emit(Marks().katakanaClose);
    Place();
    return m_line + 1;
}

void CKanaToBrailleEngine::Step(std::size_t i) {
    const Unit& u = m_units[i];
    char16_t c = u.c;
    if (m_kanji && !(u.flags & kSecond)) KanjiSection(i);

    // Anything but a digit, the period and the comma ends a number.
    // (a kana after a number still needs to know, and ends it itself)
    bool numberChar = (c >= u'0' && c <= u'9') || c == u'.' || c == u',';
    m_wasNumber = (m_mode & kNumber) != 0;
    if (!numberChar) m_mode &= ~kNumber;

    if (m_english == kEnglishNabcc && c >= 0x21 && c <= 0x7E) {
        NewPiece();
        std::uint8_t p = NabccPattern(c);
        SetCells(Bytes(1, static_cast<char>(p < 0x20 ? 0x80 + p : 0xC0 + p)));
        m_prev = c;
        return;
    }
    if (c >= 0xFF61 && c <= 0xFF9F) return Kana(i);
    if (c >= u'0' && c <= u'9') return Digit(i);
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
        if (m_kanji && m_english == kEnglishGrade2) return Grade2Letters(i);
        return Letter(i);
    }
    if (c == u' ') return BlankChar(i);
    if (c > 0x20 && c <= 0x7E) return Symbol(i);
    if (c == u'\t') {
        m_mode &= ~(kNumber | kForeignWord);
        m_mode &= ~kCapsWord;
        if (m_english == 3) m_mode |= 0x10;
        NewPiece();
        Emit(Blanks(static_cast<std::size_t>(m_tabBlanks) + 1));
        m_prev = c;
        return;
    }
    if (c == u'\n' || c == u'\f') return LineEnd(c);
    if (c >= 0x18 && c <= 0x1F) {
        // Syllables the caller prepared: the plain kana's cells, remembered as
        // the voiced (or semi-voiced) syllable so that a small kana combines.
        static const int kEntries[8] = {179, 183, 188, 193, 195, 196, 203, 203};
        static const int kCodes[8] = {539, 543, 548, 553, 555, 556, 563, 883};
        NewPiece();
        SetCells(KanaOut() ? Bytes(1, static_cast<char>(kEntries[c - 0x18])) : Entry(kEntries[c - 0x18]));
        m_pieceKana = true;
        m_prev = kCodes[c - 0x18];
        return;
    }
    if (c < 0x20) return;  // CR and the other control characters
    if (c >= 0x2800 && c <= 0x283F) {
        m_mode &= ~(kNumber | kForeignWord);
        // The grade 2 pass writes the closing quotation mark as a pattern.
        if (c == 0x2834 && Grade2Kana()) m_mode &= ~kPassages;
        NewPiece();
        if (c == 0x2800) {
            SetCells(Blanks(1));
        } else {
            unsigned p = c - 0x2800u;
            SetCells(Bytes(1, static_cast<char>(p < 0x20 ? 0x80 + p : 0xC0 + p)));
        }
        m_prev = c;
        return;
    }
    if (m_kanji && (u.flags & kWide)) return WideSymbol(i);
    // Anything else (a kanji in kana braille) gives no cells.
    m_prev = c;
}

// ---- Pieces and lines ------------------------------------------------------

void CKanaToBrailleEngine::Place() {
    if (!m_piece.empty()) {
        Bytes piece = m_piece;
        if (piece.size() > kMaxPiece) piece.resize(kMaxPiece);
        if (m_eight) {
            // A kanji's cells are eight-dot patterns already; the indicators
            // at the head of its piece are cell codes like any other.
            std::size_t codes = m_pieceBare ? std::min(m_head, piece.size()) : piece.size();
            for (std::size_t k = 0; k < codes; ++k) {
                auto b = static_cast<std::uint8_t>(piece[k]);
                if ((b >= 0x81 && b <= 0x9F) || b >= 0xE0) piece[k] = static_cast<char>(b & 0x3F);
            }
        }
        AppendLine(piece);
    }
    m_piece.clear();
    m_head = 0;
    m_pieceKana = m_pieceBare = false;
}

void CKanaToBrailleEngine::NewPiece(const Bytes& head) {
    Place();
    m_piece = m_pendingHead + head;
    m_pendingHead.clear();
    m_head = m_piece.size();
}

void CKanaToBrailleEngine::SetCells(const Bytes& cells) {
    m_piece.resize(m_head);
    m_piece += cells;
}

void CKanaToBrailleEngine::Emit(const Bytes& piece) {
    Place();
    m_piece = piece;
    Place();
}

std::uint8_t CKanaToBrailleEngine::ParagraphEnd() const {
    return m_eight ? kFensilEightDotParagraphEnd : kFensilParagraphEnd;
}

std::uint8_t CKanaToBrailleEngine::PageEnd() const { return m_eight ? kFensilEightDotPageEnd : kFensilPageEnd; }

void CKanaToBrailleEngine::AppendLine(const Bytes& piece) {
    if (m_stop == 2 || piece.empty()) return;
    auto line = [this](int n) { return reinterpret_cast<char*>(m_buffer[n]); };
    auto first = static_cast<std::uint8_t>(piece[0]);

    // A line end is no line break of its own: what follows it stays on the
    // line while it fits, so that a page end and the line end after it (the
    // editor's "\f\n") close one line together.
    int limit = m_width;
    if (first == Blank()) limit = m_width + 2;
    if (IsLineEnd(first)) limit = m_width + 3;
    int total = m_lineLength + static_cast<int>(piece.size());
    if (total <= limit && total < kBufferCols) {
        std::memcpy(line(m_line) + m_lineLength, piece.data(), piece.size());
        m_lineLength += static_cast<int>(piece.size());
        return;
    }
    if (m_line == kBufferLines - 1) {
        m_stop = 2;
        return;
    }
    Bytes moved;
    if (m_wrap) {
        const char* cur = line(m_line);
        for (int k = m_lineLength - 1; k >= 1; --k) {
            if (static_cast<std::uint8_t>(cur[k]) == Blank()) {
                moved.assign(cur + k + 1, static_cast<std::size_t>(m_lineLength - k - 1));
                // Only when the word and the piece fit the new line together.
                if (moved.size() + piece.size() < static_cast<std::size_t>(kBufferCols)) {
                    std::memset(line(m_line) + k + 1, 0, moved.size());
                    m_lineLength = k + 1;
                } else {
                    moved.clear();
                }
                break;
            }
        }
    }
    ++m_line;
    Bytes next = moved + piece;
    if (next.size() >= static_cast<std::size_t>(kBufferCols)) next.resize(kBufferCols - 1);
    std::memcpy(line(m_line), next.data(), next.size());
    m_lineLength = static_cast<int>(next.size());
}

}  // namespace fensil
