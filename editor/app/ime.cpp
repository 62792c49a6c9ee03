// The input method binding over the process's input method library.
#include "editor/app/ime.h"

#include <algorithm>
#include <cstring>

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
    if (!m_hContext) return 0;
    // The window takes the input method from now on, closed at first.
    plat::SetInputContext(window, true);
    plat::SetImeOpenStatus(window, false);
    return 1;
}

BOOL CIMECtrl::SetOpenStatusOff() {
    if (!m_pLibrary || !m_hContext) return 0;
    if (!m_pLibrary->SetOpenStatus(m_hContext, false)) return 0;
    plat::SetImeOpenStatus(m_hWnd, false);
    return 1;
}

BOOL CIMECtrl::GetOpenStatus() {
    if (!m_pLibrary || !m_hContext) return 0;
    // The user opens the input method on the window (the Kanji key); the
    // window system keeps that state.
    return plat::GetImeOpenStatus(m_hWnd) ? 1 : 0;
}

BOOL CIMECtrl::ReleaseContext() {
    if (!m_pLibrary || !m_hWnd) return 0;
    if (m_hContext) {
        m_pLibrary->DestroyContext(m_hContext);
        plat::SetInputContext(m_hWnd, false);
    }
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

namespace {

long CopyOut(const std::string& text, char* buffer, DWORD size) {
    if (buffer && size > 0) std::memcpy(buffer, text.data(), std::min<std::size_t>(text.size(), size));
    return static_cast<long>(text.size());
}

}  // namespace

long CIME::GetCompositionString(DWORD index, char* buffer, DWORD size) {
    if (!m_pLibrary || !m_hContext) return 0;
    switch (index) {
    case GCS_COMPSTR: return CopyOut(plat::GetImeComposition(m_hWnd).text, buffer, size);
    case GCS_COMPATTR: return CopyOut(plat::GetImeComposition(m_hWnd).attributes, buffer, size);
    case GCS_CURSORPOS: return plat::GetImeComposition(m_hWnd).cursor;
    case GCS_RESULTSTR: {
        const std::string committed = plat::GetImeResult(m_hWnd);
        if (!committed.empty()) return CopyOut(committed, buffer, size);
        if (buffer && size > 0) return m_pLibrary->GetCompositionString(m_hContext, buffer, size);
        // Asked for the length: the library only copies, so the buffer grows
        // until the whole result fits with room to spare.
        for (std::size_t room = 256; room <= (1u << 20); room *= 2) {
            std::string probe(room, '\0');
            const long n = m_pLibrary->GetCompositionString(m_hContext, probe.data(), static_cast<unsigned>(room));
            if (n < 0 || static_cast<std::size_t>(n) + 2 <= room) return n;
        }
        return 0;
    }
    default: return 0;
    }
}

BOOL CIME::GetConversionStatus(DWORD* conversion, DWORD* sentence) {
    if (!m_pLibrary || !conversion || !sentence) return 0;
    // Native full shape while open, as the input method converts; nothing when closed.
    *conversion = m_hContext && plat::GetImeOpenStatus(m_hWnd) ? 9 : 0;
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
    // A window without a context never opens the input method.
    plat::SetInputContext(window, context != nullptr);
    return previous;
}
