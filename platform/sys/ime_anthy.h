// The IME interface over Anthy: a composition of kana (Shift-JIS, half- or
// full-width) is read by Anthy as hiragana and converted; the result is the
// first candidate of every segment, in Shift-JIS.
#pragma once

#include <string>

#include "platform/sys/ime.h"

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

// Kana text in Shift-JIS as the hiragana (UTF-8) Anthy reads: half-width and
// full-width katakana become hiragana, a half-width voiced or semi-voiced mark
// joins its kana, half-width punctuation becomes full-width; other characters
// stay. Empty when the text is not valid Shift-JIS.
std::string KanaToAnthyReading(const std::string& sjis);

}  // namespace plat
