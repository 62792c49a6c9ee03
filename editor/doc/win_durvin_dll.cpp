#include "editor/doc/win_durvin_dll.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "editor/doc/library_file.h"
#include "editor/doc/win_fensil_dll.h"
#include "platform/core/files.h"

namespace {

// The load log lies in "log" under the data folder; it is written only when
// that folder exists, and never through a link.
void AppendLoadLog(const std::string& text) {
    std::string path = plat::JoinPath(plat::JoinPath(plat::DataFolder(), "log"), "log3.txt");
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    plat::WriteAll(fd, text.data(), text.size());
    ::close(fd);
}

}  // namespace

CWinDurvinDll::~CWinDurvinDll() { Free(); }

void CWinDurvinDll::Free() {
    doc::FreeLibraryFile(m_hModule);
    m_hModule = nullptr;
}

void* CWinDurvinDll::FindLibrary() {
    std::string folder = doc::SharedDictionaryFolder();
    std::string path = doc::FindLibraryFile(folder, "Durvin.so");
    AppendLoadLog("szDllName " + (path.empty() ? plat::JoinPath(folder, "Durvin.so") : path) + "\n");
    void* module = doc::LoadLibraryFile(path);
    AppendLoadLog(module ? "Load ok\n" : "Load Error\n");
    return module;
}

bool CWinDurvinDll::Load() {
    Free();
    m_hModule = FindLibrary();
    if (!m_hModule) {
        m_nLastError = kDurvinDllNotLoaded;
        return false;
    }
    bool bound = doc::BindExport(m_hModule, "DurvinInit", m_pInit) &&
                 doc::BindExport(m_hModule, "DurvinGetInitError", m_pGetInitError) &&
                 doc::BindExport(m_hModule, "DurvinGetErrorMessage", m_pGetErrorMessage) &&
                 doc::BindExport(m_hModule, "DurvinKanaToKanji", m_pKanaToKanji) &&
                 doc::BindExport(m_hModule, "DurvinNabccToKana", m_pNabccToKana) &&
                 doc::BindExport(m_hModule, "DurvinNabccToKanji", m_pNabccToKanji) &&
                 doc::BindExport(m_hModule, "DurvinTavToKana", m_pTavToKana);
    if (!bound) {
        Free();
        m_nLastError = kDurvinDllNoExport;
        return false;
    }
    doc::BindExport(m_hModule, "DurvinGetRavkelInfo", m_pGetRavkelInfo);
    return true;
}

bool CWinDurvinDll::LoadAndInit() {
    if (!Load()) return false;
    m_nLastError = m_pInit();
    return m_nLastError == 0;
}

int CWinDurvinDll::GetErrorMessage(int code, char* buffer, unsigned size) {
    if (code == kDurvinDllNotLoaded) return CopyBindingMessage("Durvin.DLLの読み込みに失敗しました", buffer, size);
    if (code == kDurvinDllNoExport) return CopyBindingMessage("Durvin.DLLの関数取得に失敗しました", buffer, size);
    if (!m_hModule) return 0;
    return m_pGetErrorMessage(code, buffer, size);
}

int CWinDurvinDll::KanaToKanji(const char* kana, char* out, BrailleSettings* settings) {
    if (!m_hModule) return m_nLastError = kDurvinDllNotLoaded;
    return m_pKanaToKanji(kana, out, settings);
}

int CWinDurvinDll::TavToKana(const unsigned char* cells, char* out, BrailleSettings* settings) {
    if (!m_hModule) return m_nLastError = kDurvinDllNotLoaded;
    return m_pTavToKana(cells, out, settings);
}

int CWinDurvinDll::GetRavkelInfo(BrailleSettings* settings) {
    if (!m_hModule || !m_pGetRavkelInfo) return -1;
    return m_pGetRavkelInfo(settings);
}
