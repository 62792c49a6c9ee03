#include "editor/doc/win_ravkel_dll.h"

#include "editor/doc/library_file.h"
#include "platform/core/files.h"

CWinRavkelDll::~CWinRavkelDll() { Free(); }

void CWinRavkelDll::Free() {
    doc::FreeLibraryFile(m_hModule);
    m_hModule = nullptr;
    m_Scratch.clear();
    m_Scratch.shrink_to_fit();
}

void* CWinRavkelDll::FindLibrary() {
    const std::string candidates[] = {
        doc::FindLibraryFile(doc::SharedDictionaryFolder(), "ravkel.so"),
        doc::FindLibraryFile(plat::ProgramFolder(), "Ravkel.so"),
    };
    for (const std::string& path : candidates) {
        if (void* module = doc::LoadLibraryFile(path)) return module;
    }
    return nullptr;
}

bool CWinRavkelDll::Load() {
    Free();
    m_hModule = FindLibrary();
    if (!m_hModule) {
        m_nLastError = kRavkelDllNotLoaded;
        return false;
    }
    if (!doc::BindExport(m_hModule, "RavkelInit", m_pInit) ||
        !doc::BindExport(m_hModule, "RavkelKanjiToKana", m_pKanjiToKana)) {
        Free();
        m_nLastError = kRavkelDllNoExport;
        return false;
    }
    return true;
}

int CWinRavkelDll::LoadAndInit() {
    if (!Load()) return kRavkelDllLoadFailed;
    return m_pInit(1);
}

int CWinRavkelDll::KanjiToKana(RavkelParams* params) {
    if (!m_hModule) {
        m_nLastError = kRavkelDllNotLoaded;
        return 1;
    }
    if (params && (!params->cells || !params->cellSources)) {
        m_Scratch.assign(2 * kRavkelOutputSize, 0);
        if (!params->cells) params->cells = m_Scratch.data();
        if (!params->cellSources) params->cellSources = m_Scratch.data() + kRavkelOutputSize;
    }
    // The binding's own answer is only whether a library is loaded; a caller
    // that must know whether the text was read asks LastReadingResult.
    m_nLastReading = m_pKanjiToKana(params);
    return 0;
}
