// The process's IME library slot.
#include "platform/sys/ime.h"

#include "platform/sys/ime_anthy.h"

namespace plat {

namespace {
ImeApi* g_ime = nullptr;
// Marks the slot as "no input method"; never called.
ImeApi* const g_none = reinterpret_cast<ImeApi*>(&g_ime);
}  // namespace

ImeApi* LoadImeLibrary() {
    if (g_ime == g_none) return nullptr;
    if (g_ime) return g_ime;
    return AnthyIme::Instance();
}

ImeApi* NoImeLibrary() { return g_none; }

void SetImeLibrary(ImeApi* ime) { g_ime = ime; }

}  // namespace plat
