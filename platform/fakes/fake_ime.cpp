// The recording IME fake.
#include "platform/fakes/fake_ime.h"

#include <cstring>

namespace plat {

namespace {
// Only its address matters: it serves as a non-null handle, the same one for every context.
int g_context = 0;
}  // namespace

// Records first, so a call scripted to fail still shows in the list. failCall is compared with the
// bare name, without the detail.
bool FakeIme::Call(const std::string& name, const std::string& detail) {
    calls.push_back(detail.empty() ? name : name + " " + detail);
    return failCall != name;
}

bool FakeIme::HasEntryPoint(const char* name) { return missingEntry != name; }

std::string FakeIme::GetDescription() {
    Call("GetDescription");
    return description;
}

HIMC FakeIme::CreateContext() {
    Call("CreateContext");
    // A refused context is not counted, so openContexts returns to 0 when every created one is
    // destroyed.
    if (failCreateContext) return nullptr;
    ++openContexts;
    return &g_context;
}

void FakeIme::DestroyContext(HIMC) {
    Call("DestroyContext");
    --openContexts;
}

bool FakeIme::SetOpenStatus(HIMC, bool open) { return Call("SetOpenStatus", open ? "1" : "0"); }

bool FakeIme::SetConversionStatus(HIMC, unsigned conversion, unsigned sentence) {
    return Call("SetConversionStatus", std::to_string(conversion) + " " + std::to_string(sentence));
}

bool FakeIme::SetCompositionString(HIMC, int index, const char* text, unsigned length) {
    std::string kana(text, strnlen(text, length));
    // Any other index is logged as "?" and leaves the current composition alone.
    if (index != kScsSetStr) return Call("SetCompositionString", "?");
    compositions.push_back(kana);
    m_composition = kana;
    return Call("SetCompositionString", kana);
}

bool FakeIme::NotifyIme(HIMC, int action, int index) {
    // The result is made here and kept until the next conversion, even when failCall makes this
    // call report failure.
    if (action == kNiCompositionStr && index == kCpsConvert)
        m_result = convert ? convert(m_composition) : m_composition;
    return Call("NotifyIme", std::to_string(index));
}

long FakeIme::GetCompositionString(HIMC, char* buffer, unsigned size) {
    if (!Call("GetCompositionString")) return kImmErrorGeneral;
    // Returned as it is, with the buffer untouched.
    if (resultOverride != 0) return resultOverride;
    // A result longer than the buffer is cut to its size; no terminator is added.
    std::size_t n = m_result.size() < size ? m_result.size() : size;
    std::memcpy(buffer, m_result.data(), n);
    return static_cast<long>(n);
}

}  // namespace plat
