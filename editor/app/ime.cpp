// The input method binding over the process's input method library.
#include "editor/app/ime.h"

namespace {

const char* const kBasicEntries[] = {"ImmGetContext", "ImmSetOpenStatus", "ImmGetOpenStatus",
                                     "ImmReleaseContext"};
const char* const kExtendedEntries[] = {
    "ImmRegisterWordA",         "ImmUnregisterWordA",      "ImmGetRegisterWordStyleA",
    "ImmGetCompositionStringA", "ImmGetConversionStatus",  "ImmSetCompositionWindow",
    "ImmSetCompositionFontA",   "ImmGetGuideLineA",        "ImmNotifyIME",
    "ImmGetDescriptionA",       "ImmAssociateContext"};

}  // namespace

CIMECtrl::CIMECtrl() {
    plat::ImeApi* library = plat::LoadImeLibrary();
    if (!library) return;
    for (const char* name : kBasicEntries)
        if (!library->HasEntryPoint(name)) return;
    m_pLibrary = library;
}

CIMECtrl::~CIMECtrl() { Unbind(); }

void CIMECtrl::Unbind() {
    if (!m_pLibrary) return;
    ReleaseContext();
    m_pLibrary = nullptr;
}

BOOL CIMECtrl::GetContext(HWND window) {
    if (!m_pLibrary) return 0;
    ReleaseContext();
    m_hWnd = window;
    m_hContext = m_pLibrary->CreateContext();
    m_bOpen = false;
    return m_hContext ? 1 : 0;
}

BOOL CIMECtrl::SetOpenStatusOff() {
    if (!m_pLibrary || !m_hContext) return 0;
    if (!m_pLibrary->SetOpenStatus(m_hContext, false)) return 0;
    m_bOpen = false;
    return 1;
}

BOOL CIMECtrl::GetOpenStatus() {
    if (!m_pLibrary || !m_hContext) return 0;
    return m_bOpen ? 1 : 0;
}

BOOL CIMECtrl::ReleaseContext() {
    if (!m_pLibrary || !m_hWnd) return 0;
    if (m_hContext) m_pLibrary->DestroyContext(m_hContext);
    m_hContext = nullptr;
    m_hWnd = nullptr;
    return 1;
}

CIME::CIME() {
    if (!m_pLibrary) return;
    // A keyboard layout without an input method behind it answers no
    // description; then nothing of the binding is used, the basic calls too.
    bool usable = m_pLibrary->HasEntryPoint("ImmIsIME") && !m_pLibrary->GetDescription().empty();
    for (const char* name : kExtendedEntries)
        if (!m_pLibrary->HasEntryPoint(name)) usable = false;
    if (!usable) m_pLibrary = nullptr;
}

long CIME::GetCompositionString(DWORD index, char* buffer, DWORD size) {
    if (!m_pLibrary || !m_hContext || index != kGcsResultStr) return 0;
    return m_pLibrary->GetCompositionString(m_hContext, buffer, size);
}

BOOL CIME::GetConversionStatus(DWORD* conversion, DWORD* sentence) {
    if (!m_pLibrary || !conversion || !sentence) return 0;
    // Native full shape while open, as the input method converts; nothing when closed.
    *conversion = m_bOpen ? 9 : 0;
    *sentence = 8;
    return 1;
}

DWORD CIME::GetGuideLine(DWORD, char*, DWORD) { return 0; }

plat::HIMC CIME::AssociateContext(HWND window, plat::HIMC context) {
    if (!m_pLibrary || !window) return nullptr;
    auto it = m_Associated.find(window);
    plat::HIMC previous = it != m_Associated.end() ? it->second
                          : (window == m_hWnd ? m_hContext : nullptr);
    m_Associated[window] = context;
    return previous;
}
