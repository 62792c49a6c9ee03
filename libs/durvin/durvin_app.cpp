// Start-up and conversions of the library's application object.
#include "libs/durvin/durvin_app.h"

#include <cstring>
#include <new>

namespace durvin {

namespace {

// The exports take no output size; callers give twice the input length plus
// one byte, and the conversion stops there.
std::size_t OutputRoom(std::size_t inputLength) { return 2 * inputLength + 1; }

}  // namespace

int CDurvinApp::Init(const std::string& folder) {
    m_kanji.Close();
    m_kanjiError = -1;
    if (!m_braille.Init(folder)) return m_initError = m_braille.InitError();
    if (m_kanji.Init(folder)) {
        m_kanjiError = 0;
    } else {
        m_kanjiError = m_kanji.Status();
        m_kanji.Close();
    }
    return m_initError = 0;
}

int CDurvinApp::TavToKana(const unsigned char* cells, char* out, BrailleSettings* settings) {
    if (m_initError != 0) return kNotReady;
    if (!cells || !out || !settings) return 0;
    std::size_t length = std::strlen(reinterpret_cast<const char*>(cells));
    m_braille.Convert(cells, out, OutputRoom(length), *settings);
    return 0;
}

int CDurvinApp::NabccToKana(const char* nabcc, char* out, BrailleSettings* settings) {
    if (m_initError != 0) return kNotReady;
    if (!nabcc || !out || !settings || nabcc[0] == 0) return 0;
    std::string cells;
    try {
        cells = NabccToCells(nabcc);
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    m_braille.Convert(reinterpret_cast<const unsigned char*>(cells.c_str()), out, OutputRoom(std::strlen(nabcc)),
                      *settings);
    return 0;
}

int CDurvinApp::KanaToKanji(const char* kana, char* out, BrailleSettings* settings) {
    if (m_initError != 0) return kNotReady;
    if (!kana || !out || !settings) return 0;
    if (m_kanjiError != 0) {
        out[0] = 0;
        return m_kanjiError;
    }
    m_kanji.Convert(kana, out, OutputRoom(std::strlen(kana)), *settings);
    return 0;
}

int CDurvinApp::NabccToKanji(const char* nabcc, char* out, BrailleSettings* settings) {
    if (m_initError != 0) return kNotReady;
    if (!nabcc || !out || !settings || nabcc[0] == 0) return 0;
    if (m_kanjiError != 0) {
        out[0] = 0;
        return m_kanjiError;
    }
    std::string kana;
    try {
        kana.assign(2 * std::strlen(nabcc) + 1, '\0');
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    int result = NabccToKana(nabcc, kana.data(), settings);
    if (result == 0) m_kanji.Convert(kana.c_str(), out, OutputRoom(std::strlen(nabcc)), *settings);
    return result;
}

int CDurvinApp::GetRavkelInfo(BrailleSettings* settings) const {
    if (m_initError != 0) return -1;
    if (!settings) return 0;
    settings->nStartLanguage = m_braille.Language();
    settings->nEnglishMode = m_braille.EnglishMode();
    return 0;
}

}  // namespace durvin
