// Run-time binding of the braille-to-kana library `Durvin`: find, load, bind
// its exports by name, initialise, forward calls, free.
#pragma once

#include <string>

#include "libs/durvin/durvin_exports.h"

constexpr int kDurvinDllNotLoaded = 512;
constexpr int kDurvinDllNoExport = 513;

class CWinDurvinDll {
public:
    CWinDurvinDll() = default;
    virtual ~CWinDurvinDll();
    CWinDurvinDll(const CWinDurvinDll&) = delete;
    CWinDurvinDll& operator=(const CWinDurvinDll&) = delete;

    // "Durvin.so" in the shared dictionary folder and nowhere else; each try
    // is noted in the load log.
    void* FindLibrary();
    bool Load();
    bool LoadAndInit();

    int GetErrorMessage(int code, char* buffer, unsigned size);
    int KanaToKanji(const char* kana, char* out, BrailleSettings* settings);
    int TavToKana(const unsigned char* cells, char* out, BrailleSettings* settings);
    int GetRavkelInfo(BrailleSettings* settings);
    int GetLastError() const { return m_nLastError; }
    // Older libraries lack the state export, and with it UJBCC braille.
    bool HasRavkelInfo() const { return m_pGetRavkelInfo != nullptr; }

private:
    void Free();

    void* m_hModule = nullptr;
    DurvinInitFn m_pInit = nullptr;
    DurvinGetInitErrorFn m_pGetInitError = nullptr;
    DurvinGetErrorMessageFn m_pGetErrorMessage = nullptr;
    DurvinKanaToKanjiFn m_pKanaToKanji = nullptr;
    DurvinNabccToKanaFn m_pNabccToKana = nullptr;
    DurvinNabccToKanjiFn m_pNabccToKanji = nullptr;
    DurvinTavToKanaFn m_pTavToKana = nullptr;
    DurvinGetRavkelInfoFn m_pGetRavkelInfo = nullptr;  // older libraries lack it
    int m_nLastError = -1;
};
