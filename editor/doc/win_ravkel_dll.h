// Run-time binding of the kanji-to-kana reading library `Ravkel`: find, load,
// bind its exports by name, initialise, forward calls, free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "libs/ravkel/ravkel_exports.h"

constexpr int kRavkelDllNotLoaded = 64;
constexpr int kRavkelDllNoExport = 65;
constexpr int kRavkelDllLoadFailed = 200;  // LoadAndInit's result when loading failed

class CWinRavkelDll {
public:
    CWinRavkelDll() = default;
    virtual ~CWinRavkelDll();
    CWinRavkelDll(const CWinRavkelDll&) = delete;
    CWinRavkelDll& operator=(const CWinRavkelDll&) = delete;

    // "ravkel.so" in the shared dictionary folder, else "Ravkel.so" in the
    // program folder.
    void* FindLibrary();
    bool Load();
    // 0 when ready, the library's init error, or 200 when loading failed.
    int LoadAndInit();
    // Forwards to the library; fills the caller's output areas from the
    // binding's scratch buffer when the caller gave none. 0, or 1 unloaded.
    int KanjiToKana(RavkelParams* params);
    int GetLastError() const { return m_nLastError; }
    // What the library answered to the last reading (0 when it read the text).
    int LastReadingResult() const { return m_nLastReading; }

private:
    void Free();

    void* m_hModule = nullptr;
    RavkelInitFn m_pInit = nullptr;
    RavkelKanjiToKanaFn m_pKanjiToKana = nullptr;
    std::vector<std::uint8_t> m_Scratch;
    int m_nLastError = 0;
    int m_nLastReading = 0;
};
