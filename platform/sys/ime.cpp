// The process's IME library slot.
#include "platform/sys/ime.h"

#include "platform/sys/ime_anthy.h"

namespace plat {

namespace {
ImeApi* g_ime = nullptr;
}  // namespace

ImeApi* LoadImeLibrary() {
    if (g_ime) return g_ime;
    return AnthyIme::Instance();
}

void SetImeLibrary(ImeApi* ime) { g_ime = ime; }

}  // namespace plat
