// Braille lines, cells in detail and mixed texts read aloud.
#include <cstring>
#include <string>

#include "editor/doc/key_tables.h"
#include "editor/doc/tenji_line.h"
#include "editor/speech/speech_manager.h"
#include "editor/speech/speech_piece.h"
#include "editor/speech/speech_words.h"
#include "platform/core/sjis.h"

namespace sw = speech_words;

namespace {

// The kana text of one braille line. A line holds at most 45 cells, but a
// caller may hand a longer text; conversion stops when this is full.
constexpr std::size_t kLineKanaSize = 1024;

constexpr BYTE kSmallTsu = 0xAF;
constexpr BYTE kLongVowel = 0xB0;
constexpr BYTE kKanaWa = 0xDC;
constexpr BYTE kKanaWo = 0xA6;

bool IsKanaStart(BYTE b) { return b >= 0xB1 && b <= 0xDF; }
bool IsJapanesePunctuation(BYTE b) { return b == 0xA1 || b == 0xA4 || b == 0xA5; }
bool IsLetter(BYTE b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }
bool IsDigit(BYTE b) { return b >= '0' && b <= '9'; }

// Converts one code with the translator, always NUL-terminated.
void Convert(ISpeechTranslator& t, BYTE code, char* out) {
    std::memset(out, 0, ISpeechTranslator::kCellToKanaSize);
    t.CellToKana(code, out);
    out[ISpeechTranslator::kCellToKanaSize - 1] = '\0';
}

}  // namespace

void CSpeechManager::SpeakCharDetail(BYTE c, int* outEmpty) {
    if (outEmpty) *outEmpty = 0;
    if (m_Translator == nullptr) {
        SpeakChar(c);
        return;
    }
    // With speech off the translator is not touched either: its conversion
    // state must not move on for a cell nobody hears.
    if (c == 0 || !IsActive()) return;
    if (c != ' ' && !IsCellCode(c) && c != kLineEnd && c != kPageEnd) {
        if (m_Reading[c][0] != '\0') EngineSpeak(m_Reading[c]);
        return;
    }
    char kana[ISpeechTranslator::kCellToKanaSize];
    std::uint32_t mode = m_Translator->GetMode();
    m_Translator->SetMode((mode & ~tenji_mode::kCharKindMask) | tenji_mode::kKindKana | tenji_mode::kReading);
    Convert(*m_Translator, c, kana);
    std::uint32_t after = m_Translator->GetMode();
    m_Translator->SetMode((after & ~(tenji_mode::kCharKindMask | tenji_mode::kReading)) | (mode & (tenji_mode::kCharKindMask | tenji_mode::kReading)));
    if (!IsActive()) return;
    if (kana[0] == '\0') {
        if (outEmpty) *outEmpty = 1;
        return;
    }
    if (kana[0] == ' ' && kana[1] == '\0') return;
    for (const char* p = kana; *p != '\0'; ++p) {
        BYTE b = static_cast<BYTE>(*p);
        if (b == kSmallTsu) {
            EngineSpeak(m_Reading[0xC2]);  // ﾂ
        } else if (b == kLongVowel) {
            EngineSpeak(m_Reading[0xB3]);  // ｳ
        } else if (IsKanaStart(b)) {
            Speak(p, 1);
            break;
        } else if (m_Reading[b][0] != '\0') {
            EngineSpeak(m_Reading[b]);
        }
    }
}

void CSpeechManager::SpeakLine(const BYTE* cells, int mustHear) {
    if (cells == nullptr) return;
    if (m_Translator == nullptr) {
        Speak(reinterpret_cast<const char*>(cells), mustHear);
        return;
    }
    if (!IsActive()) return;
    if (mustHear != 1 && GiveWayToTyping()) return;
    if (!IsActive()) return;
    const bool detailed = (m_Engine->m_Level & kLevelDetailed) != 0;

    std::uint32_t saved = m_Translator->GetMode();
    std::uint32_t mode = (saved & ~tenji_mode::kCharKindMask) | (detailed ? tenji_mode::kKindKanaBraille : tenji_mode::kKindKana) | tenji_mode::kNumberSignBlank;
    if (!detailed) mode |= tenji_mode::kReading;
    m_Translator->SetMode(mode);

    SpeechPiece<kLineKanaSize> kana;
    char one[ISpeechTranslator::kCellToKanaSize];
    for (const BYTE* p = cells;; ++p) {
        BYTE code = *p == 0 ? kBlankCell : *p;  // a blank after the last cell ends the line
        Convert(*m_Translator, code, one);
        if (!kana.Append(one)) break;
        if (*p == 0) break;
    }

    // A caller's collection stays open: the line joins it.
    int wasBatch = m_Engine->m_Batch;
    m_Engine->m_Batch = 1;
    SpeechPiece<kPieceSize> piece;
    bool cut = false;
    auto say = [&] {
        Speak(piece.c_str(), 1);
        piece.Clear();
    };
    auto add = [&](const char* s, std::size_t n) {
        if (!piece.Fits(n)) say();
        piece.Append(s, n);
    };
    const char* text = kana.c_str();
    for (std::size_t i = 0; text[i] != '\0'; ++i) {
        BYTE b = static_cast<BYTE>(text[i]);
        std::size_t n = piece.size();
        // A run of more than four equal characters (a ruled line, a row of
        // dots) is not read out: plain reading drops it, detailed reading
        // keeps four of it.
        if (n >= 4 && b > 0x40 && static_cast<BYTE>(piece.Last()) == b && piece.Last(2) == piece.Last() &&
            piece.Last(3) == piece.Last() && piece.Last(4) == piece.Last()) {
            cut = true;
            continue;
        }
        if (cut) {
            if (!detailed) piece.Drop(4);
            cut = false;
        }
        if (b == kLongVowel && static_cast<BYTE>(piece.Last()) == kLongVowel) {
            piece.Drop(1);
            continue;
        }
        if (b == ' ') {
            if (detailed) {
                add(" ", 1);
            } else if (!piece.empty()) {
                BYTE last = static_cast<BYTE>(piece.Last());
                BYTE before = i > 0 ? static_cast<BYTE>(text[i - 1]) : 0;
                if (last < 0xA0) {
                    add(" ", 1);
                } else if (last == kKanaWa || last == kKanaWo || IsJapanesePunctuation(before)) {
                    add("  ", 2);  // a pause after particles and punctuation
                }
            }
        } else if (IsCellCode(b)) {
            say();
            if (detailed) SpeakChar(b);
        } else if ((b >= 0x21 && b <= 0x7E) || (b >= 0xA0 && b <= 0xDF)) {
            if (detailed || !(b >= 0xA1 && b <= 0xA5)) add(reinterpret_cast<const char*>(&b), 1);
        } else if (b >= sw::kFirstVoicedCode && b < sw::kFirstVoicedCode + 10) {
            add(sw::kVoicedCodes[b - sw::kFirstVoicedCode], 2);
        } else {
            say();
            if (detailed) {
                if (b == kLineEnd) {
                    Speak(sw::kLineEndWord, 1);
                } else if (b == kPageEnd) {
                    Speak(sw::kPageBreakWord, 1);
                } else {
                    SpeakChar(b);
                }
            }
        }
    }
    if (m_Engine && !wasBatch) m_Engine->m_Batch = 0;
    Speak(piece.c_str(), 1);

    std::uint32_t now = m_Translator->GetMode();
    now = (now & ~(tenji_mode::kCharKindMask | tenji_mode::kReading | tenji_mode::kNumberSignBlank)) | (saved & tenji_mode::kCharKindMask);
    m_Translator->SetMode(now);
}

void CSpeechManager::SpeakMixed(const char* text, int letterNames, int numbersAsValues, int raw) {
    if (!IsActive() || text == nullptr) return;
    int wasBatch = m_Engine->m_Batch;
    m_Engine->m_Batch = 1;
    std::size_t i = 0;
    while (text[i] != '\0') {
        BYTE b = static_cast<BYTE>(text[i]);
        BYTE next = static_cast<BYTE>(text[i + 1]);
        if (b == kPauseMarker) {
            if (next == 0) break;  // a marker cut short
            const char marker[] = {kPauseMarker, static_cast<char>(next), 0};
            BreakCollection(wasBatch);
            EngineSpeak(marker);
            i += 2;
        } else if (plat::IsSjisLeadByte(b)) {
            if (next == 0) break;  // half a character at the end
            if (letterNames && b == 0x82 && next >= 0x60 && next <= 0x79) {
                EngineSpeak(sw::kLetterNames[next - 0x60]);
            } else if (letterNames && b == 0x82 && next >= 0x81 && next <= 0x9A) {
                EngineSpeak(sw::kLetterNames[next - 0x81]);
            } else if (!numbersAsValues && b == 0x82 && next >= 0x4F && next <= 0x58) {
                EngineSpeak(sw::kDigitWords[next - 0x4F]);
            } else {
                const char pair[] = {static_cast<char>(b), static_cast<char>(next), 0};
                EngineSpeak(pair);
            }
            i += 2;
        } else if (b == ' ') {
            if (next == ' ') {
                if (!wasBatch && TakesPauseMarker()) {
                    BreakCollection(wasBatch);
                    EngineSpeak(sw::kPauseWord);
                } else {
                    EngineSpeak("  ");
                }
                i += 2;
            } else {
                EngineSpeak(" ");
                ++i;
            }
        } else if (IsLetter(b)) {
            const char letter[] = {static_cast<char>(b), 0};
            EngineSpeak(letterNames ? sw::kLetterNames[(b & 0xDF) - 'A'] : letter);
            ++i;
        } else {
            std::size_t run = 1;
            if (IsDigit(b)) {
                while (IsDigit(static_cast<BYTE>(text[i + run]))) ++run;
            }
            if (IsDigit(b) && !numbersAsValues && run > 1) {
                for (std::size_t k = 0; k < run; ++k) EngineSpeak(sw::kDigitWords[text[i + k] - '0']);
            } else if (raw) {
                std::string part(text + i, run);
                EngineSpeak(part.c_str());
            } else {
                SpeakExpanded(text + i, run, 1);
            }
            i += run;
        }
        if (!m_Engine) return;
    }
    if (!wasBatch) {
        m_Engine->m_Batch = 0;
        EngineSpeak("");
    }
}
