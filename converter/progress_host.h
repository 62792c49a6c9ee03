// The engine host of the converter program: the progress box over the main
// dialog for each run, the thread's messages dispatched through the
// framework while the engine works, and the Esc key that stops the run.
#pragma once

#include <memory>
#include <string>

#include "converter/engine.h"
#include "converter/msg_dlg.h"

class CWnd;

namespace lom {

// The main dialog's Esc while a run goes on: a key-down, key-up or character
// message of the Esc key clears `running` and is taken (true); any other
// message, or any message while nothing runs, is left alone. The main
// dialog's key handling calls it with the running flag of its host.
bool StopRunOnEscape(int& running, const MSG& msg);

class DialogEngineHost : public EngineHost {
  public:
    // `mainDialog` owns the progress box and hears its stop button.
    explicit DialogEngineHost(CWnd* mainDialog) : main_(mainDialog) {}
    ~DialogEngineHost() override;

    // The box, centred over the main dialog and shown; none when it cannot
    // be made (the run goes on without it).
    void OpenProgress() override;
    void SetProgressTexts(const std::string& first, const std::string& second,
                          bool cancelEnabled) override;
    bool ShowsProgress() const override { return box_ != nullptr; }
    void CloseProgress() override;
    // Keys typed into the box are the box's; then the main dialog's Esc;
    // then the framework's own translation (the main dialog's included).
    bool PreTranslate(MSG* message) override;

    CMsgDlg* Box() const { return box_.get(); }

  private:
    CWnd* main_;
    std::unique_ptr<CMsgDlg> box_;
};

}  // namespace lom
