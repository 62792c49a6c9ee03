// The input method editor as the suite talks to it: the entry points of the
// system's IME library, and the one the process uses.
#pragma once

#include <string>

namespace plat {

using HIMC = void*;

// Actions and flags of the IME calls.
constexpr int kNiCompositionStr = 0x15;
constexpr int kCpsComplete = 1;
constexpr int kCpsConvert = 2;
constexpr int kScsSetStr = 9;
constexpr long kImmErrorNoData = -1;
constexpr long kImmErrorGeneral = -2;

// The IME library's entry points. Composition and result strings are
// Shift-JIS (code page 932). An implementation stands behind LoadImeLibrary().
class ImeApi {
public:
    virtual ~ImeApi() = default;
    virtual bool HasEntryPoint(const char* name) = 0;
    // The IME's description, or an empty text when there is none.
    virtual std::string GetDescription() = 0;
    virtual HIMC CreateContext() = 0;
    virtual void DestroyContext(HIMC context) = 0;
    virtual bool SetOpenStatus(HIMC context, bool open) = 0;
    virtual bool SetConversionStatus(HIMC context, unsigned conversion, unsigned sentence) = 0;
    virtual bool SetCompositionString(HIMC context, int index, const char* text, unsigned length) = 0;
    virtual bool NotifyIme(HIMC context, int action, int index) = 0;
    // Copies the result into `buffer` (at most `size` bytes); its length, or
    // kImmErrorNoData / kImmErrorGeneral.
    virtual long GetCompositionString(HIMC context, char* buffer, unsigned size) = 0;
};

// The IME library of the process: the one a test stood in with
// SetImeLibrary, else the system's (Anthy) when it starts, else null.
ImeApi* LoadImeLibrary();
void SetImeLibrary(ImeApi* ime);  // null gives the system's back
// For SetImeLibrary: a system with no input method, where LoadImeLibrary()
// gives null.
ImeApi* NoImeLibrary();

}  // namespace plat
