// The library's application object: one engine of each kind for the process,
// its start-up and the conversions behind the exports.
#pragma once

#include <string>

#include "libs/durvin/braille_to_kana.h"
#include "libs/durvin/kana_to_kanji.h"
#include "libs/fensil/braille_settings.h"

namespace durvin {

constexpr int kNotReady = 256;
constexpr int kNoMemory = 257;

class CDurvinApp {
public:
    // Loads the braille tables of `folder`, then opens the kana-to-kanji
    // engine. Braille to kana needs no input method: when only the kanji
    // engine fails, start-up still succeeds and the kanji conversions report
    // that engine's code. Returns the init error.
    int Init(const std::string& folder);
    int InitError() const { return m_initError; }
    // 0 when kanji conversion is ready, else the code it reports.
    int KanjiError() const { return m_kanjiError; }

    // The exports' results; `out` holds at least the room durvin_exports.h
    // names for the input's length, and nothing is written beyond it.
    int TavToKana(const unsigned char* cells, char* out, BrailleSettings* settings);
    int NabccToKana(const char* nabcc, char* out, BrailleSettings* settings);
    int NabccToKanji(const char* nabcc, char* out, BrailleSettings* settings);
    int KanaToKanji(const char* kana, char* out, BrailleSettings* settings);
    int GetRavkelInfo(BrailleSettings* settings) const;

private:
    CBrailleToKanaEngine m_braille;
    CKanaToKanjiEngine m_kanji;
    int m_initError = -1;
    int m_kanjiError = -1;
};

}  // namespace durvin
