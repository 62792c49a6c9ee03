// A recording, scriptable fake of the input method editor.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/sys/ime.h"

namespace plat {

// A fake IME, stood in by a test with SetImeLibrary: records every call;
// converts a composition with a script (kana in, result out), else returns
// the kana unchanged.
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
