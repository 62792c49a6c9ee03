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
    BOOL GetConversionStatus(DWORD* conversion, DWORD* sentence);
    DWORD GetGuideLine(DWORD index, char* buffer, DWORD size);
    // The previous context of `window`; null `context` switches the input
    // method off for that window.
    plat::HIMC AssociateContext(HWND window, plat::HIMC context);

private:
    std::map<HWND, plat::HIMC> m_Associated;
};

// What "GetCompositionString" answers for its result text.
inline constexpr DWORD kGcsResultStr = GCS_RESULTSTR;
