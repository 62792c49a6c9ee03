// The binding of the input method: the four basic context calls, and the
// extended calls that are usable only while the input method is a real one.
// Every call is a harmless no-op answering 0 while nothing is bound, so the
// editor runs the same without an input method.
#pragma once

#include <map>

#include "platform/core/types.h"
#include "platform/sys/ime.h"
#include "platform/win/imm.h"
#include "platform/win/types.h"

class CIMECtrl {
public:
    CIMECtrl();
    virtual ~CIMECtrl();
    CIMECtrl(const CIMECtrl&) = delete;
    CIMECtrl& operator=(const CIMECtrl&) = delete;

    BOOL GetContext(HWND window);
    BOOL SetOpenStatusOff();
    BOOL GetOpenStatus();
    BOOL ReleaseContext();

    bool IsBound() const { return m_pLibrary != nullptr; }
    plat::HIMC Context() const { return m_hContext; }
    HWND Window() const { return m_hWnd; }

protected:
    void Unbind();
    // Gives the window a context, served by the editor's own input method
    // when that is the one in use.
    void JoinContext(HWND window);
    // Whether the editor's own input method (Anthy in the program) serves
    // the windows given a context, rather than the desktop's through the
    // screen front end: unless TAV_IME is "desktop" in the environment,
    // whenever the binding's library is Anthy.
    bool OwnMethodWanted() const;

    plat::HIMC m_hContext = nullptr;
    HWND m_hWnd = nullptr;
    plat::ImeApi* m_pLibrary = nullptr;
};

class CIME : public CIMECtrl {
public:
    CIME();
    ~CIME() override = default;

    // GCS_COMPSTR, GCS_COMPATTR and GCS_RESULTSTR copy at most `size` bytes
    // and answer how many there are (all of them when `size` is 0);
    // GCS_CURSORPOS answers the cursor's byte offset. The composition is the
    // one the window system holds for the context's window; the result is
    // the one committed there, else the library's own.
    long GetCompositionString(DWORD index, char* buffer, DWORD size);
    // The modes of the editor's own input method; for the desktop's, which
    // does not tell them, native full shape while open and phrase by phrase.
    BOOL GetConversionStatus(DWORD* conversion, DWORD* sentence);
    // The guide line (code entry) of the editor's own input method: its
    // length, at most `size` bytes copied; 0 for the desktop's.
    DWORD GetGuideLine(DWORD index, char* buffer, DWORD size);
    // The previous context of `window`; null `context` switches the input
    // method off for that window.
    plat::HIMC AssociateContext(HWND window, plat::HIMC context);

private:
    std::map<HWND, plat::HIMC> m_Associated;
};

// What "GetCompositionString" answers for its result text.
inline constexpr DWORD kGcsResultStr = GCS_RESULTSTR;
