// What the receive and send runs need of the dialog that drives them and of
// the editor around it. The dialog forwards its timer, the device's bytes,
// its private messages and its buttons to the run; the run asks the dialog
// to show, say and end.
#pragma once

#include <string>

#include "editor/transfer/transfer_texts.h"
#include "platform/win/types.h"

class CReceiveDocList;

// Messages the dialogs post to themselves.
constexpr UINT WM_XFER_RECEIVED =
    0x8064;  // wParam 1 end (lParam 0 OK, else Cancel); 0 show the list
constexpr UINT WM_XFER_SEND =
    0x8066;  // wParam 1 end (lParam 0 OK, 2 stop, else Cancel); 0 send packets
// The dialogs' timer.
constexpr UINT kTransferTimer = 200;

// The receive dialog's stop button (its command id).
constexpr WPARAM kReceiveStopButton = 1;

// Dialog results.
constexpr int kTransferOk = 1;
constexpr int kTransferCancel = 2;

class TransferRunHost {
  public:
    virtual ~TransferRunHost() = default;
    virtual HWND Window() = 0;
    virtual void Post(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Timer kTransferTimer every `ms` milliseconds.
    virtual void StartTimer(UINT ms) = 0;
    virtual void StopTimer() = 0;
    // The dialog's ticks do nothing while it is hidden.
    virtual bool Visible() { return true; }
    // Takes one waiting window message through the dialog's key
    // pre-translation and dispatches it; false when none waited.
    virtual bool DispatchOne() = 0;
    virtual void Sleep(DWORD ms) = 0;
    virtual void SetCaption(const std::string& text) = 0;
    // Send: the status line. Receive: the byte count ("%lu Bytes").
    virtual void SetStatus(const std::string& text) = 0;
    virtual void SetProgress(unsigned percent) = 0;
    // The progress sound.
    virtual void Beep() = 0;
    virtual bool ScreenReaderRuns() = 0;
    virtual void Notice(const TransferBox& box) = 0;
    // Makes the dialog the active window again after a box.
    virtual void Reactivate() {}
    // Runs the received-document list: the row chosen, -1 when cancelled.
    virtual int ChooseDocument(const CReceiveDocList& list, bool sharedPort) = 0;
    // Ends the dialog; the dialog then calls the run's OnDestroy.
    virtual void End(int result) = 0;
};
