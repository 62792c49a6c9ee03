// The input method editor as the suite talks to it (the entry points of the
// system's IME library), and a recording, scriptable fake of it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace plat {

using HIMC = void*;

// Actions and flags of the IME calls.
constexpr int kNiCompositionStr = 0x15;
constexpr int kCpsComplete = 1;
constexpr int kCpsConvert = 2;
constexpr int kScsSetStr = 9;
constexpr long kImmErrorNoData = -1;
constexpr long kImmErrorGeneral = -2;

// The IME library's entry points. An implementation stands behind
// LoadImeLibrary().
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

// The IME library of the process, or null when none is installed. A test
// stands its fake in with SetImeLibrary.
ImeApi* LoadImeLibrary();
void SetImeLibrary(ImeApi* ime);

// A fake IME: records every call; converts a composition with a script
// (kana in, result out), else returns the kana unchanged.
class FakeIme : public ImeApi {
public:
    std::vector<std::string> calls;           // "SetCompositionString ｱ", ...
    std::vector<std::string> compositions;    // every composition string set
    std::function<std::string(const std::string&)> convert;
    std::string description = "Fake IME";
    std::string missingEntry;                 // an entry point to report missing
    bool failCreateContext = false;
    std::string failCall;                     // a call that reports failure
    long resultOverride = 0;                  // not 0: GetCompositionString returns it
    int openContexts = 0;

    bool HasEntryPoint(const char* name) override;
    std::string GetDescription() override;
    HIMC CreateContext() override;
    void DestroyContext(HIMC context) override;
    bool SetOpenStatus(HIMC context, bool open) override;
    bool SetConversionStatus(HIMC context, unsigned conversion, unsigned sentence) override;
    bool SetCompositionString(HIMC context, int index, const char* text, unsigned length) override;
    bool NotifyIme(HIMC context, int action, int index) override;
    long GetCompositionString(HIMC context, char* buffer, unsigned size) override;

private:
    bool Call(const std::string& name, const std::string& detail = {});
    std::string m_composition;
    std::string m_result;
};

}  // namespace plat
