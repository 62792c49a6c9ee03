// Start-up and conversions of the library's application object.
#include "libs/durvin/durvin_app.h"

#include <cstring>
#include <new>

namespace durvin {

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
    return m_braille.Convert(cells, out, DurvinKanaRoom(length), *settings);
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
    return m_braille.Convert(reinterpret_cast<const unsigned char*>(cells.c_str()), out,
                             DurvinKanaRoom(std::strlen(nabcc)), *settings);
}

int CDurvinApp::KanaToKanji(const char* kana, char* out, BrailleSettings* settings) {
    if (m_initError != 0) return kNotReady;
    if (!kana || !out || !settings) return 0;
    if (m_kanjiError != 0) {
        out[0] = 0;
        return m_kanjiError;
    }
    return m_kanji.Convert(kana, out, DurvinKanjiRoom(std::strlen(kana)), *settings);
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
        kana.assign(DurvinKanaRoom(std::strlen(nabcc)), '\0');
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    int result = NabccToKana(nabcc, kana.data(), settings);
    if (result != 0) {
        out[0] = 0;
        return result;
    }
    // Within the caller's room: the kana took at most their own room.
    return m_kanji.Convert(kana.c_str(), out, DurvinKanjiRoom(std::strlen(kana.c_str())), *settings);
}

int CDurvinApp::GetRavkelInfo(BrailleSettings* settings) const {
    if (m_initError != 0) return -1;
    if (!settings) return 0;
    settings->nStartLanguage = m_braille.Language();
    settings->nEnglishMode = m_braille.EnglishMode();
    return 0;
}

}  // namespace durvin
