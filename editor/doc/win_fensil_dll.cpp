#include "editor/doc/win_fensil_dll.h"

#include <cstring>

#include "editor/doc/library_file.h"
#include "platform/core/files.h"

int CopyBindingMessage(const char* text, char* buffer, unsigned size) {
    std::size_t needed = std::strlen(text) + 1;
    if (!buffer) return static_cast<int>(needed);
    if (size < needed) return -1;
    std::memcpy(buffer, text, needed);
    return 1;
}

CWinFensilDll::~CWinFensilDll() { Free(); }

void CWinFensilDll::Free() {
    doc::FreeLibraryFile(m_hModule);
    m_hModule = nullptr;
    m_strPath.clear();
}

void* CWinFensilDll::FindLibrary() {
    // Never through a search path: the shared folder, then our own folder.
    const std::string candidates[] = {
        doc::FindLibraryFile(doc::SharedDictionaryFolder(), "fensil.so"),
        doc::FindLibraryFile(plat::ProgramFolder(), "Fensil.so"),
    };
    for (const std::string& path : candidates) {
        if (void* module = doc::LoadLibraryFile(path)) {
            m_strPath = path;
            return module;
        }
    }
    return nullptr;
}

bool CWinFensilDll::Load() {
    Free();
    m_hModule = FindLibrary();
    if (!m_hModule) {
        m_nLastError = kFensilDllNotLoaded;
        return false;
    }
    bool bound = doc::BindExport(m_hModule, "FensilInit", m_pInit) &&
                 doc::BindExport(m_hModule, "FensilGetInitError", m_pGetInitError) &&
                 doc::BindExport(m_hModule, "FensilGetErrorMessage", m_pGetErrorMessage) &&
                 doc::BindExport(m_hModule, "FensilGetMaxEditLine", m_pGetMaxEditLine) &&
                 doc::BindExport(m_hModule, "FensilGetMaxCol", m_pGetMaxCol) &&
                 doc::BindExport(m_hModule, "FensilGetMaxLine", m_pGetMaxLine) &&
                 doc::BindExport(m_hModule, "FensilKanaToBraille", m_pKanaToBraille) &&
                 doc::BindExport(m_hModule, "FensilGetBrailleBuffer", m_pGetBrailleBuffer);
    if (!bound) {
        Free();
        m_nLastError = kFensilDllNoExport;
        return false;
    }
    return true;
}

bool CWinFensilDll::LoadAndInit() {
    if (!Load()) return false;
    m_nLastError = m_pInit();
    return m_nLastError == 0;
}

bool CWinFensilDll::GetModuleFolder(std::string& folder) const {
    if (!m_hModule) return false;
    folder = m_strPath.substr(0, m_strPath.rfind('/'));
    return true;
}

int CWinFensilDll::GetErrorMessage(int code, char* buffer, unsigned size) {
    if (code == kFensilDllNotLoaded) return CopyBindingMessage("Fensil.DLLの読み込みに失敗しました", buffer, size);
    if (code == kFensilDllNoExport) return CopyBindingMessage("Fensil.DLLの関数取得に失敗しました", buffer, size);
    if (!m_hModule) return 0;
    return m_pGetErrorMessage(code, buffer, size);
}

int CWinFensilDll::GetMaxCol() {
    if (!m_hModule) {
        m_nLastError = kFensilDllNotLoaded;
        return -1;
    }
    return m_pGetMaxCol();
}

int CWinFensilDll::GetMaxLine() {
    if (!m_hModule) {
        m_nLastError = kFensilDllNotLoaded;
        return -1;
    }
    return m_pGetMaxLine();
}

int CWinFensilDll::KanaToBraille(char16_t* kana, BrailleSettings* settings, unsigned settingsSize, int* lines) {
    // Nothing converted is no success: the callers take 0 for a result.
    if (!m_hModule) return m_nLastError = kFensilDllNotLoaded;
    return m_pKanaToBraille(kana, settings, settingsSize, lines);
}

int CWinFensilDll::GetBrailleBuffer(char* buffer, unsigned size, int line) {
    // Nothing copied is no success: the callers take 0 for lines fetched.
    if (!m_hModule) return m_nLastError = kFensilDllNotLoaded;
    return m_pGetBrailleBuffer(buffer, size, line);
}
