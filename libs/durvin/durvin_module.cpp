// The loadable module `Durvin`: its exports over the application object.

#include <cstring>
#include <string>

#include "libs/durvin/durvin_app.h"
#include "libs/durvin/durvin_exports.h"
#include "platform/core/files.h"

namespace {

// Destroyed when the module is freed: every command loads and frees the
// library, and a never-freed object would be lost at each of them.
durvin::CDurvinApp& App() {
    static durvin::CDurvinApp app;
    return app;
}

// The data files lie beside the library's own file.
std::string ModuleFolder() { return plat::ModuleFolder(reinterpret_cast<const void*>(&App)); }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int DurvinInit() { return App().Init(ModuleFolder()); }

__attribute__((visibility("default"))) int DurvinGetInitError() { return App().InitError(); }

__attribute__((visibility("default"))) int DurvinGetErrorMessage(int code, char* buffer, unsigned size) {
    const char* text = durvin::DurvinMessage(code);
    if (!text) return 0;
    std::size_t needed = std::strlen(text) + 1;
    if (!buffer) return static_cast<int>(needed);
    if (size < needed) return -1;
    std::memcpy(buffer, text, needed);
    return 1;
}

__attribute__((visibility("default"))) int DurvinTavToKana(const unsigned char* cells, char* out,
                                                           BrailleSettings* settings) {
    return App().TavToKana(cells, out, settings);
}

__attribute__((visibility("default"))) int DurvinNabccToKana(const char* nabcc, char* out,
                                                             BrailleSettings* settings) {
    return App().NabccToKana(nabcc, out, settings);
}

__attribute__((visibility("default"))) int DurvinKanaToKanji(const char* kana, char* out,
                                                             BrailleSettings* settings) {
    return App().KanaToKanji(kana, out, settings);
}

__attribute__((visibility("default"))) int DurvinNabccToKanji(const char* nabcc, char* out,
                                                              BrailleSettings* settings) {
    return App().NabccToKanji(nabcc, out, settings);
}

__attribute__((visibility("default"))) int DurvinGetRavkelInfo(BrailleSettings* settings) {
    return App().GetRavkelInfo(settings);
}

}  // extern "C"
