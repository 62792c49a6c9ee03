// A program on the test desk that opens a voiced dialog from its own message
// loop, with the dialog services recorded and the key tables loaded.
#pragma once

#include <functional>
#include <memory>

#include "editor/dialogs/tests/dialog_fixture.h"
#include "editor/speech/pin_messages.h"
#include "platform/afx/dialog.h"
#include "platform/afx/msgmap.h"
#include "platform/afx/wnd.h"
#include "platform/controls/controls.h"
#include "platform/testkit/desk.h"

namespace dialogs_test {

using plat::testkit::Desk;

inline constexpr UINT WM_RUN = WM_APP + 40;

// A window on the program's thread that runs what the test hands it, so that
// a modal run starts from a message of the program's own loop.
class Runner : public CWnd {
public:
    std::function<void()> work;
    LRESULT OnRun(WPARAM, LPARAM) {
        if (work) work();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

// Scan codes of the Perkins keys (dots 1-6) and the space bar.
inline constexpr WORD kDot1 = 0x21, kDot2 = 0x20, kDot3 = 0x1F, kDot4 = 0x24, kDot5 = 0x25, kDot6 = 0x26;
inline constexpr WORD kSpaceBar = 0x39;

class DialogDesk : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        desk_ = std::make_unique<Desk>();
        desk_->Start([this] {
            Runner runner;
            runner.CreateEx(0, "Runner", "", 0, 0, 0, 10, 10, nullptr, 0);
            runner_ = &runner;
            MSG m;
            while (GetMessage(&m, nullptr, 0, 0) > 0) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
            runner_ = nullptr;
            runner.DestroyWindow();
            return 0;
        });
        ASSERT_NE(runner_, nullptr);
    }
    void TearDown() override {
        desk_.reset();
        ServicesTest::TearDown();
    }
    // Opens the dialog `make` builds, modally; `result` is set when it ends.
    void Open(std::function<CDialog*()> make) {
        result = -2;
        runner_->work = [this, make] {
            dialog_.reset(make());
            result = dialog_->DoModal();
        };
        runner_->PostMessage(WM_RUN);
        desk_->RunUntilIdle();
        hwnd = desk_->ActiveWindow();
    }
    template <class D>
    D& Dialog() {
        return *static_cast<D*>(dialog_.get());
    }
    HWND Item(int id) const { return GetDlgItem(hwnd, id); }
    int FocusId() const { return GetDlgCtrlID(desk_->Focus()); }
    std::pair<int, int> Selection(int id) const {
        DWORD b = 0, e = 0;
        SendMessage(Item(id), EM_GETSEL, reinterpret_cast<WPARAM>(&b), reinterpret_cast<LPARAM>(&e));
        return {static_cast<int>(b), static_cast<int>(e)};
    }
    // A message from the braille display, as the link sends or posts it.
    void Display(UINT message, WPARAM wParam, LPARAM lParam) {
        desk_->OnUi([&] { SendMessage(hwnd, message, wParam, lParam); });
        desk_->RunUntilIdle();
    }
    bool Open() const { return IsWindow(hwnd) && result == -2; }

    std::unique_ptr<Desk> desk_;
    Desk& desk() { return *desk_; }
    Runner* runner_ = nullptr;
    std::unique_ptr<CDialog> dialog_;
    INT_PTR result = -2;
    HWND hwnd = nullptr;
};

}  // namespace dialogs_test
