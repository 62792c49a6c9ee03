// The application object outlives every program a test starts under the
// desk; a started program must still begin as a fresh one would.
#pragma once

#include <memory>
#include <vector>

#include "editor/app/tav_app.h"
#include "platform/afx/doc.h"
#include "platform/afx/winapp.h"

namespace fresh_start {

// The document templates an earlier start added. That program was stopped
// without closing its documents, so a changed one would still ask to be
// saved when the next program closes. Reached through a derived class: the
// list is the application's own.
struct TemplatesOf : CWinApp {
    static std::vector<CDocTemplate*>& Of(CWinApp& app) { return app.*(&TemplatesOf::m_templates); }
};

}  // namespace fresh_start

// Gives `theApp` the state a program starting afresh has.
inline void ForgetEarlierStart() {
    // The earlier program's windows went with its desk; its documents go
    // with their templates, as at the end of a process.
    std::vector<CDocTemplate*>& templates = fresh_start::TemplatesOf::Of(theApp);
    for (CDocTemplate* t : templates) delete t;
    templates.clear();
    theApp.m_pMainWnd = nullptr;
    // The key translator's modes of a fresh program.
    theApp.m_Tenji.m_Mode = 0;
    // Only a start that opens the word dictionary marks it usable, and only
    // the settings (or a first start) name it.
    theApp.m_bWordDicOk = 0;
    theApp.m_strUserDic.clear();
    // A settings value out of range keeps the value the program started
    // with, which is the default only in a fresh one.
    theApp.m_nInputMode = 0;
    // Typing inserts in a fresh program; overwriting is chosen while it runs.
    theApp.m_bInsertMode = 1;
    // A first start looks for voices that can be heard: the machine's
    // speech service and synthesiser are not the tests' to find.
    theApp.m_Speech.SetEngineFactory([](int type) -> std::unique_ptr<CSpeechEngine> {
        if (type == kEngineSapi4 || type == kEngineSapi5 || type == kEngineDocTalker) return nullptr;
        return MakeBuiltInEngine(type);
    });
}
