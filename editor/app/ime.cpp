// The input method binding over the process's input method library.
#include "editor/app/ime.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/sys/ime_anthy.h"
#include "platform/sys/ime_method.h"

namespace {

const char* const kBasicEntries[] = {"ImmGetContext", "ImmSetOpenStatus", "ImmGetOpenStatus",
                                     "ImmReleaseContext"};
const char* const kExtendedEntries[] = {
    "ImmRegisterWordA",         "ImmUnregisterWordA",      "ImmGetRegisterWordStyleA",
    "ImmGetCompositionStringA", "ImmGetConversionStatus",  "ImmSetCompositionWindow",
    "ImmSetCompositionFontA",   "ImmGetGuideLineA",        "ImmNotifyIME",
    "ImmGetDescriptionA",       "ImmAssociateContext"};

}  // namespace

bool CIMECtrl::OwnMethodWanted() const {
    // The editor's own method is Anthy's: only over the Anthy library, and
    // not when the user chose the desktop's input method.
    const char* choice = std::getenv("TAV_IME");
    if (choice && std::strcmp(choice, "desktop") == 0) return false;
    return m_pLibrary && m_pLibrary == static_cast<plat::ImeApi*>(plat::AnthyIme::Instance());
}

void CIMECtrl::JoinContext(HWND window) {
    plat::SetInputContext(window, true);
    if (!plat::HasOwnInputMethod(window) && OwnMethodWanted()) plat::ServeWithAnthy(window);
}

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
    JoinContext(window);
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
    // The editor's own method keeps its modes with the window.
    if (m_hContext && plat::HasOwnInputMethod(m_hWnd)) return plat::GetImeConversionStatus(m_hWnd, conversion, sentence);
    // The desktop's method does not tell its modes: native full shape while
    // open, as it converts, phrase by phrase; nothing when closed.
    *conversion = m_hContext && plat::GetImeOpenStatus(m_hWnd) ? IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE : 0;
    *sentence = IME_SMODE_PHRASEPREDICT;
    return 1;
}

DWORD CIME::GetGuideLine(DWORD, char* buffer, DWORD size) {
    if (!m_pLibrary || !m_hContext) return 0;
    // Only the editor's own method has a guide line (its code entry).
    return static_cast<DWORD>(CopyOut(plat::GetImeGuideLine(m_hWnd), buffer, size));
}

plat::HIMC CIME::AssociateContext(HWND window, plat::HIMC context) {
    if (!m_pLibrary || !window) return nullptr;
    auto it = m_Associated.find(window);
    plat::HIMC previous = it != m_Associated.end() ? it->second
                          : (window == m_hWnd ? m_hContext : nullptr);
    m_Associated[window] = context;
    // A window without a context never opens the input method.
    if (context) JoinContext(window);
    else plat::SetInputContext(window, false);
    return previous;
}
