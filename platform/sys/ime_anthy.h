// The IME interface over Anthy: a composition of kana (Shift-JIS, half- or
// full-width) is read by Anthy as hiragana and converted; the result is the
// first candidate of every segment, in Shift-JIS.
#pragma once

#include <string>
#include <vector>

#include "platform/sys/ime.h"

struct anthy_context;  // Anthy's conversion context

namespace plat {

class AnthyIme : public ImeApi {
public:
    // The process's Anthy, started on first use; null when Anthy cannot
    // start (no library data, no dictionary). Anthy keeps process-wide
    // state, so it is started once and never shut down.
    static AnthyIme* Instance();

    bool HasEntryPoint(const char* name) override;
    std::string GetDescription() override;
    HIMC CreateContext() override;
    void DestroyContext(HIMC context) override;
    bool SetOpenStatus(HIMC context, bool open) override;
    bool SetConversionStatus(HIMC context, unsigned conversion, unsigned sentence) override;
    bool SetCompositionString(HIMC context, int index, const char* text, unsigned length) override;
    bool NotifyIme(HIMC context, int action, int index) override;
    long GetCompositionString(HIMC context, char* buffer, unsigned size) override;

private:
    AnthyIme() = default;
};

// A candidate of a segment of an Anthy context (NTH_UNCONVERTED_CANDIDATE
// for its reading) in UTF-8, however long; empty when Anthy has none.
std::string AnthySegmentText(anthy_context* anthy, int segment, int candidate);
// Whether a UTF-8 text holds kana.
bool HasKana(const std::string& utf8);

// Kana text in Shift-JIS as the hiragana (UTF-8) Anthy reads: half-width and
// full-width katakana become hiragana, a half-width voiced or semi-voiced mark
// joins its kana, half-width punctuation becomes full-width; other characters
// stay. Empty when the text is not valid Shift-JIS.
std::string KanaToAnthyReading(const std::string& sjis);

// The pieces a reading (UTF-8) is handed to Anthy in, in order. Anthy takes
// seconds for a number of a dozen digits before a kana and never ends for
// twenty, and its time grows fast with the length of what it is given: a
// number keeps all but its last digit out of Anthy (written half-width, as
// Anthy writes digits; the last one goes with the text after it, so that a
// counter is still read as one), and text is cut into pieces of at most
// kAnthyPieceLimit characters, after a sentence mark or blank where one is
// near the limit.
struct AnthyPiece {
    std::string text;  // UTF-8
    bool convert;      // false: written as it stands
    bool operator==(const AnthyPiece&) const = default;
};
constexpr std::size_t kAnthyPieceLimit = 40;
std::vector<AnthyPiece> SplitAnthyReading(const std::string& reading);

}  // namespace plat
