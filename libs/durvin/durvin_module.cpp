// The loadable module `Durvin`: the library's engines, its start-up and its
// exports.

#include <cstring>
#include <new>
#include <string>

#include "libs/durvin/braille_to_kana.h"
#include "libs/durvin/durvin_exports.h"
#include "libs/durvin/kana_to_kanji.h"
#include "platform/core/files.h"

namespace {

constexpr int kNotReady = 256;
constexpr int kNoMemory = 257;

// The library's application object: one engine of each kind for the process
// and the init error (-1 until the start-up ran).
struct CDurvinApp {
    durvin::CBrailleToKanaEngine braille;
    durvin::CKanaToKanjiEngine kanji;
    int initError = -1;
};

CDurvinApp& App() {
    static CDurvinApp* app = new CDurvinApp;
    return *app;
}

// The data files lie beside the library's own file.
std::string ModuleFolder() { return plat::ModuleFolder(reinterpret_cast<const void*>(&App)); }

// The exports take no output size; callers give twice the input length plus
// one byte, and the conversion stops there.
std::size_t OutputRoom(std::size_t inputLength) { return 2 * inputLength + 1; }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int DurvinInit() {
    CDurvinApp& app = App();
    std::string folder = ModuleFolder();
    if (!app.braille.Init(folder)) return app.initError = app.braille.InitError();
    app.initError = app.kanji.Init(folder) ? 0 : app.kanji.Status();
    return app.initError;
}

__attribute__((visibility("default"))) int DurvinGetInitError() { return App().initError; }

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
    CDurvinApp& app = App();
    if (app.initError != 0) return kNotReady;
    if (!cells || !out || !settings) return 0;
    std::size_t length = std::strlen(reinterpret_cast<const char*>(cells));
    app.braille.Convert(cells, out, OutputRoom(length), *settings);
    return 0;
}

__attribute__((visibility("default"))) int DurvinNabccToKana(const char* nabcc, char* out,
                                                             BrailleSettings* settings) {
    CDurvinApp& app = App();
    if (app.initError != 0) return kNotReady;
    if (!nabcc || !out || !settings || nabcc[0] == 0) return 0;
    std::string cells;
    try {
        cells = durvin::NabccToCells(nabcc);
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    app.braille.Convert(reinterpret_cast<const unsigned char*>(cells.c_str()), out,
                        OutputRoom(std::strlen(nabcc)), *settings);
    return 0;
}

__attribute__((visibility("default"))) int DurvinKanaToKanji(const char* kana, char* out,
                                                             BrailleSettings* settings) {
    CDurvinApp& app = App();
    if (app.initError != 0) return kNotReady;
    if (!kana || !out || !settings) return 0;
    app.kanji.Convert(kana, out, OutputRoom(std::strlen(kana)), *settings);
    return 0;
}

__attribute__((visibility("default"))) int DurvinNabccToKanji(const char* nabcc, char* out,
                                                              BrailleSettings* settings) {
    CDurvinApp& app = App();
    if (app.initError != 0) return kNotReady;
    if (!nabcc || !out || !settings || nabcc[0] == 0) return 0;
    std::string kana;
    try {
        kana.assign(2 * std::strlen(nabcc) + 1, '\0');
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    int result = DurvinNabccToKana(nabcc, kana.data(), settings);
    if (result == 0) app.kanji.Convert(kana.c_str(), out, OutputRoom(std::strlen(nabcc)), *settings);
    return result;
}

__attribute__((visibility("default"))) int DurvinGetRavkelInfo(BrailleSettings* settings) {
    CDurvinApp& app = App();
    if (app.initError != 0) return -1;
    if (!settings) return 0;
    settings->nStartLanguage = app.braille.Language();
    settings->nEnglishMode = app.braille.EnglishMode();
    return 0;
}

}  // extern "C"
