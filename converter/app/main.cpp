// The converter program: its main dialog in a window on the user's display
// (or none with --headless), its dialogs heard through speech-dispatcher.
#include <cstdio>
#include <string>

#include "converter/app/lom_app.h"
#include "converter/app/lom_voice.h"
#include "platform/afx/msgbox.h"
#include "platform/core/sjis.h"
#include "platform/frontend/frontend.h"

namespace {

int BoxBeforeWindow(HWND, const char* text, const char* caption, UINT type) {
    const std::string utf8 = plat::Cp932ToUtf8(text ? text : "").value_or(text ? text : "");
    const std::string head = plat::Cp932ToUtf8(caption ? caption : "").value_or("");
    std::fprintf(stderr, "%s%s%s\n", head.c_str(), head.empty() ? "" : ": ", utf8.c_str());
    return AfxDefaultMessageBoxAnswer(type);
}

}  // namespace

int main(int argc, char** argv) {
    const bool headless = plat::frontend::TakeHeadless(&argc, argv);
    if (!headless && !plat::frontend::HaveDisplay()) {
        std::fprintf(stderr, "%s\n", plat::frontend::NoDisplayMessage("lom").c_str());
        return 1;
    }
    lom::CLomApp app;
    lom::SetVoiceSink(lom::SpeechDispatcherSink());
    // Until the window is on the screen a box has no one to see it (a second
    // start says so before it ends): its text goes to standard error.
    AfxSetMessageBoxProvider(BoxBeforeWindow);
    plat::frontend::Frontend frontend;
    app.m_onMainWindow = [&frontend, headless](HWND dialog) {
        plat::frontend::Options options;
        options.program = "lom";
        options.headless = headless;
        std::string error;
        if (!frontend.Open(dialog, options, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        AfxUseMessageBoxDialogs();
        return true;
    };
    // The shell names files in UTF-8; the program's texts are Shift-JIS.
    for (int i = 1; i < argc; ++i) {
        static std::string converted[64];
        if (i < 64) {
            converted[i] = plat::Utf8ToCp932(argv[i]).value_or(argv[i]);
            argv[i] = converted[i].data();
        }
    }
    const int code = AfxWinMain(argc, argv);
    frontend.Close();
    lom::SetVoiceSink({});
    return code;
}
