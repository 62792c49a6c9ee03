// The test program of mdi_app.h running on the desk.
#pragma once

#include "platform/afx/tests/mdi_app.h"
#include "platform/testkit/desk.h"

namespace afxtest {

using plat::testkit::Desk;

class AppTest : public AfxTest {
protected:
    void SetUp() override {
        AfxTest::SetUp();
        plat::StartMessageTrace();  // the reset above stopped the desk's
    }

    void StartApp() {
        desk.Start([this] {
            TestApp app;
            app_ = &app;
            int code = AfxWinMain(0, nullptr);
            app_ = nullptr;
            return code;
        });
        ASSERT_NE(app_, nullptr);
        main_ = static_cast<TestMain*>(app_->m_pMainWnd);
        ASSERT_NE(main_, nullptr);
        TakeLog();
    }

    void NewDoc() {
        desk.OnUi([this] { app_->OnFileNew(); });
        Idle();
    }

    // Lets the loop go through its idle time (work done through the desk is
    // no message of the loop's own).
    void Idle() { desk.OnUi([] { PostThreadMessage(GetCurrentThreadId(), WM_NULL, 0, 0); }); }

    // A command as the menu or an accelerator gives it to the main frame.
    void Command(UINT id) {
        desk.OnUi([&] { main_->SendMessage(WM_COMMAND, id, 0); });
    }

    std::vector<plat::MenuItemInfo> Items(HMENU menu) { return plat::MenuItems(menu); }

    Desk desk;
    TestApp* app_ = nullptr;
    TestMain* main_ = nullptr;
};

}  // namespace afxtest
