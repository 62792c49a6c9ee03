// Kana text as the braille-to-kana engine writes it (half-width katakana with
// braille word division) to kanji-kana text through the input method editor.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "libs/fensil/braille_settings.h"
#include "platform/sys/ime.h"

namespace durvin {

// Status of the IME link.
enum ImeStatus {
    kImeReady = 0, kImeNotOpened = 1, kImeNoLibrary = 2, kImeNoEntry = 3, kImeNoContext = 4,
    kImeBadParameters = 5, kImeOpenFailed = 6, kImeStatusFailed = 7, kImeSetFailed = 8,
    kImeConvertFailed = 9, kImeCompleteFailed = 10, kImeResultFailed = 11, kImeNoResult = 12,
    kImeResultError = 13, kImeNoDescription = 18, kImeNoEditWindow = 19,
};

// Drives the IME without showing anything: a composition string is set,
// converted and completed, and the result read back.
class CImeLink {
public:
    ~CImeLink() { Close(); }
    int Open();
    int Convert(const char* kana, std::size_t kanaSize, char* output, std::size_t outputSize);
    void Close();
    int Status() const { return m_status; }

private:
    plat::ImeApi* m_ime = nullptr;
    plat::HIMC m_context = nullptr;
    int m_status = kImeNotOpened;
};

// A word list ("KATA.dic", "nojoshi.dic"): sections by first kana.
class CKanaWordList {
public:
    bool Load(const std::string& path, int entries);
    // The length of the first record of the word's section that is a prefix
    // of the word, 0 for none.
    std::size_t Match(const std::string& word) const;

private:
    std::vector<unsigned char> m_data;
    std::vector<unsigned> m_offsets;
};

class CKanaToKanjiEngine {
public:
    // 1 ready; 0 failed with Status() set.
    int Init(const std::string& folder);
    // Writes at most outSize bytes with the 0; returns 0, or
    // kDurvinOutputCut when the text was cut to fit.
    int Convert(const char* kana, char* out, std::size_t outSize, const BrailleSettings& settings);
    void Close();
    int Status() const { return m_status; }

    // The word passes, public for the tests.
    std::string FixParticle(const std::string& word) const;
    std::string FixLongVowels(const std::string& word) const;

private:
    std::string ConvertPhrase(const std::string& phrase);
    std::string ConvertFixedWord(const std::string& word) const;

    CImeLink m_link;
    CKanaWordList m_katakana;
    CKanaWordList m_noParticle;
    int m_status = 0;
};

// Full-width kana text in half-width katakana; other characters copied.
// The result holds at most 4095 bytes; `cut` tells whether text was left over.
std::string NarrowKanaText(const std::string& text, bool* cut = nullptr);

// Half-width kana and ASCII in full width (hiragana, or katakana when asked).
std::string KanaToFullWidth(const std::string& text, bool katakana);

// The library's message of an error code, or null when the code has none.
const char* DurvinMessage(int code);

}  // namespace durvin
