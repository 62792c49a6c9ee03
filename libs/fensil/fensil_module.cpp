// The loadable module `Fensil`: the library's one engine and its exports.

#include <cstring>
#include <string>

#include "libs/fensil/fensil_exports.h"
#include "libs/fensil/kana_engine.h"
#include "platform/core/files.h"

namespace {

// The library's application object: one engine for the process, the init
// error and the line count of the last conversion.
struct CFensilApp {
    fensil::CKanaToBrailleEngine engine;
    int initError = -1;
    int lineCount = 0;
};

CFensilApp& App() {
    static CFensilApp app;
    return app;
}

// The data files lie beside the library's own file.
std::string ModuleFolder() { return plat::ModuleFolder(reinterpret_cast<const void*>(&App)); }

// Texts of the error codes, by text number.
const char* const kMessages[] = {
    "エラーなし",
    "メモリ取得に失敗しました",
    "TF.DATの読み込みに失敗しました",
    "NAB.DATの読み込みに失敗しました",
    "点字変換用データのメモリ取得に失敗しました",
    "点字変換用データの読み込みに失敗しました",
    "不正なカナバッファのポインタが渡されました",
    "不正な変換情報ポインタが渡されました",
    "変換情報バッファのサイズが小さすぎます",
    "不正な変換結果バッファのポインタが渡されました",
    "変換結果バッファのサイズが小さすぎます",
    "変換が正常に終了していないので、変換バッファがありません",
    "不正な変換バッファ位置を指定しました",
    "初期化処理が正常終了していないので、変換できません",
    "初期化処理を行っていません",
};

int MessageIndex(int code) {
    if (code >= 0 && code <= 14) return code;
    if (code >= 128 && code <= 134) return code - 122;
    if (code == 256) return 13;
    if (code == -1) return 14;
    return -1;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int FensilInit() {
    CFensilApp& app = App();
    app.initError = app.engine.Start(ModuleFolder());
    return app.initError;
}

__attribute__((visibility("default"))) int FensilGetInitError() { return App().initError; }

__attribute__((visibility("default"))) int FensilGetErrorMessage(int code, char* buffer, unsigned size) {
    int index = MessageIndex(code);
    if (index < 0) return 0;
    const char* text = kMessages[index];
    std::size_t needed = std::strlen(text) + 1;
    if (!buffer) return static_cast<int>(needed);
    if (size < needed) return -1;
    std::memcpy(buffer, text, needed);
    return 1;
}

__attribute__((visibility("default"))) int FensilGetMaxEditLine() { return App().lineCount; }

__attribute__((visibility("default"))) int FensilGetMaxCol() { return kFensilLineBytes; }

__attribute__((visibility("default"))) int FensilGetMaxLine() { return kFensilLines; }

__attribute__((visibility("default"))) int FensilKanaToBraille(char16_t* kana, BrailleSettings* settings,
                                                               unsigned settingsSize, int* lines) {
    CFensilApp& app = App();
    if (!settings) return settingsSize == 0 ? static_cast<int>(kBrailleSettingsSize) : kFensilBadSettings;
    if (!kana) return kFensilBadKana;
    app.lineCount = 0;
    // A line is a 64-byte slot that may run three bytes past the width. A
    // refused width leaves no result behind, as any failed conversion.
    if (settings->nLineCells < 1 || settings->nLineCells > fensil::kMaxLineCells) return kFensilBadSettings;
    if (app.initError == 0) {
        std::size_t length = 0;
        while (kana[length] != 0) ++length;
        app.lineCount = app.engine.Convert(std::u16string_view(kana, length), *settings);
    }
    if (lines) *lines = app.lineCount;
    return app.lineCount > 0 ? kFensilOk : kFensilNotReady;
}

__attribute__((visibility("default"))) int FensilGetBrailleBuffer(char* destination, unsigned size, int line) {
    CFensilApp& app = App();
    if (line < -2) line = 0;
    unsigned needed = kFensilLineBytes;
    if (line == -1) needed = kFensilLineBytes * kFensilLines;
    if (line == -2) needed = static_cast<unsigned>(kFensilLineBytes * app.lineCount);
    if (!destination) return size == 0 ? static_cast<int>(needed) : kFensilBadBuffer;
    if (size < needed) return kFensilBufferSmall;
    if (app.initError != 0) return kFensilNotReady;
    if (app.lineCount < 1) return kFensilNoResult;
    if (line >= 0 && line >= app.lineCount) return kFensilBadLine;
    const std::uint8_t* from = line >= 0 ? app.engine.Line(line) : app.engine.Buffer();
    std::memcpy(destination, from, needed);
    return kFensilOk;
}

}  // extern "C"
