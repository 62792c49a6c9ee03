// The transfer's debug log holds the documents sent and received: the
// editor's start turns it on exactly when its debug switch is on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/app/tests/app_fixture.h"
#include "editor/app/tests/fresh_start.h"
#include "editor/transfer/transfer_log.h"
#include "platform/afx/winapp.h"
#include "platform/sys/registry.h"
#include "platform/testkit/desk.h"

namespace fs = std::filesystem;

namespace {

const char* const kTransferLogStartFiles[] = {"tf.dat",       "nab.dat",     "KAN.dat",      "btf.dat",     "dosvkey.dat",
                                   "neckey.dat",   "roomaji.dat", "OrgKMap.Dat",  "KANJIYOM.TXT", "6TENYOM.TXT",
                                   "6TENFYOM.TXT", "8TENYOM.TXT", "8TENFYOM.TXT", "karvoice.dat"};
const char kDebugSwitchKey[] = "SOFTWARE\\ゾルテック（株）\\ドルフェ for Windows\\1.00.000";

class TransferLogStart : public AppFolders {
protected:
    void SetUp() override {
        AppFolders::SetUp();
        for (const char* f : kTransferLogStartFiles) {
            const fs::path from = fs::path(TAV_STAGE_DIR) / f;
            if (fs::exists(from)) fs::copy_file(from, fs::path(root_) / "prog" / f);
        }
        std::ofstream(root_ + "/prog/KQYOM.TXT");
    }
    void TearDown() override {
        SetTransferLog(false);
        AppFolders::TearDown();
    }
    // Starts and ends the editor; whether the transfer log was on meanwhile.
    bool LogOnWhileRunning() {
        ForgetEarlierStart();
        auto desk = std::make_unique<plat::testkit::Desk>();
        desk->Start([] {
            static char name[] = "tav";
            static char* argv[] = {name, nullptr};
            return AfxWinMain(1, argv);
        });
        EXPECT_TRUE(desk->Running());
        bool on = false;
        desk->OnUi([&] {
            on = TransferLogOn();
            if (theApp.m_pMainWnd) theApp.m_pMainWnd->PostMessage(WM_CLOSE);
        });
        desk->RunUntilIdle();
        return on;
    }
};

TEST_F(TransferLogStart, TheLogFollowsTheDebugSwitch) {
    struct Case {
        const char* value;  // null: no switch at all
        bool on;
    } cases[] = {{nullptr, false}, {"0", false}, {"1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "none");
        // A log left on by something before must not stay on.
        SetTransferLog(true);
        plat::RegDeleteKey(plat::RegRoot::LocalMachine, kDebugSwitchKey);
        if (c.value) {
            ASSERT_TRUE(plat::RegSetString(plat::RegRoot::LocalMachine, kDebugSwitchKey, "iQorDebug", c.value));
        }
        EXPECT_EQ(LogOnWhileRunning(), c.on);
    }
}

}  // namespace
