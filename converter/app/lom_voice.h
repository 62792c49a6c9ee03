// The converter's dialogs heard: the control that gets the focus is spoken
// with its label, its value and its kind, a changed choice in a list is
// spoken, and every message box speaks its caption and text before it is
// shown. The spoken texts go to one replaceable sink: speech-dispatcher in
// the program, a recorder in the tests.
#pragma once

#include <functional>
#include <string>

#include "platform/afx/dialog.h"
#include "platform/win/types.h"

namespace lom {

using VoiceSink = std::function<void(const std::string& text)>;
// Replaces the sink (an empty one is silent). Texts are Shift-JIS.
void SetVoiceSink(VoiceSink sink);
void Say(const std::string& text);

// What the focused control says: its label (the text before it for fields
// and lists), its value and its kind.
std::string DescribeControl(HWND control);
// Speaks the focused control when the focus moved since the last call.
void VoiceFocusIfMoved();
// Forgets the focus spoken last, so that the next check speaks it again.
void ForgetVoicedFocus();

// A message box of the converter: spoken, then shown over `owner`.
int LomMessageBox(HWND owner, const std::string& text, const char* caption, UINT type);

// The base of the converter's dialogs: each pre-translated message first
// voices a moved focus; a new selection of a drop-down list is spoken.
class CLomDialog : public CDialog {
  public:
    using CDialog::CDialog;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;
};

// The program's voice through speech-dispatcher; silent when it does not
// answer.
VoiceSink SpeechDispatcherSink();

}  // namespace lom
