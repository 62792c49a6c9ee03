// The progress box of the converter: a modeless box without a title bar over
// the main dialog, with two lines of what the running work is doing and a
// stop button. It never takes a key for itself: its stop button, or Esc
// typed into it, asks the main dialog to stop the work as the main dialog's
// own Esc does.
#pragma once

#include <string>

#include "platform/afx/dialog.h"
#include "platform/afx/msgmap.h"

class CMsgDlg : public CDialog {
  public:
    CMsgDlg();

    // Makes the box (hidden) over `parent`, the window whose Esc stops the work.
    BOOL Create(CWnd* parent);
    // The two lines and whether the stop button can be used.
    void SetTexts(const std::string& first, const std::string& second, BOOL cancelEnabled);

    // Every key typed into the box is swallowed; Esc goes to the stop button.
    BOOL PreTranslateMessage(MSG* msg) override;

  protected:
    // The stop button: an Esc key-down posted to the parent, whose key
    // handling stops the work; nothing while the button is disabled.
    void OnCancel() override;
    // The box stays until the work that opened it ends.
    void OnClose() {}
    // Wherever the box is put, the keys go on to the parent.
    void OnMove(int x, int y);
    // The box has no caption: any point of it drags it.
    LRESULT OnNcHitTest(POINT) { return HTCAPTION; }

    DECLARE_MESSAGE_MAP()
};
