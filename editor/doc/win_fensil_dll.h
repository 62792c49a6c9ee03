// Run-time binding of the kana-to-braille library `Fensil`: find, load, bind
// its exports by name, initialise, forward calls, free.
#pragma once

#include <string>

#include "libs/fensil/fensil_exports.h"

// Errors of the binding itself; any other code is the library's own.
constexpr int kFensilDllNotLoaded = 64;
constexpr int kFensilDllNoExport = 65;

class CWinFensilDll {
public:
    CWinFensilDll() = default;
    virtual ~CWinFensilDll();
    CWinFensilDll(const CWinFensilDll&) = delete;
    CWinFensilDll& operator=(const CWinFensilDll&) = delete;

    // "fensil.so" in the shared dictionary folder, else "Fensil.so" in the
    // program folder; nullptr when neither loads.
    void* FindLibrary();
    bool Load();
    bool LoadAndInit();
    bool GetModuleFolder(std::string& folder) const;

    int GetErrorMessage(int code, char* buffer, unsigned size);
    int GetMaxCol();
    int GetMaxLine();
    int KanaToBraille(char16_t* kana, BrailleSettings* settings, unsigned settingsSize, int* lines);
    int GetBrailleBuffer(char* buffer, unsigned size, int line);
    int GetLastError() const { return m_nLastError; }

private:
    void Free();

    void* m_hModule = nullptr;
    FensilInitFn m_pInit = nullptr;
    FensilGetInitErrorFn m_pGetInitError = nullptr;
    FensilGetErrorMessageFn m_pGetErrorMessage = nullptr;
    FensilGetMaxEditLineFn m_pGetMaxEditLine = nullptr;
    FensilGetMaxColFn m_pGetMaxCol = nullptr;
    FensilGetMaxLineFn m_pGetMaxLine = nullptr;
    FensilKanaToBrailleFn m_pKanaToBraille = nullptr;
    FensilGetBrailleBufferFn m_pGetBrailleBuffer = nullptr;
    int m_nLastError = -1;
    std::string m_strPath;  // the file loaded
};

// Copies a binding's own message text by the libraries' message protocol.
int CopyBindingMessage(const char* text, char* buffer, unsigned size);
