#include "app_fixture.h"
#include "editor/app/tav_app.h"
#include "platform/fakes/outside_programs.h"
#include "platform/win/win.h"

namespace {

class OutsideTest : public AppFolders {
protected:
    void SetUp() override {
        AppFolders::SetUp();
        plat::ResetWindowSystem();
        plat::UseTestClock();
    }
    void TearDown() override {
        plat::ResetWindowSystem();
        AppFolders::TearDown();
    }
    // A top-level window of an outside program (on this thread, for the test).
    static HWND Add(const char* cls, const char* caption) {
        return CreateWindowEx(0, cls, caption, 0, 0, 0, 10, 10, nullptr, 0, DefWindowProc);
    }
    // The messages posted to `hwnd`, taken off the queue.
    static std::vector<MSG> Posted(HWND hwnd) {
        std::vector<MSG> out;
        MSG msg;
        while (PeekMessage(&msg, hwnd, 0, 0, PM_REMOVE)) out.push_back(msg);
        return out;
    }
    CTavApp app;
};

TEST_F(OutsideTest, ReaderPreference) {
    EXPECT_EQ(app.FindExcuteScreenReader(), 0);
    HWND reader = nullptr;
    {
        fakes::FakePcTalker pct;
        app.LoadPcTalker();
        EXPECT_EQ(app.FindExcuteScreenReader(), 11);
        pct.status = 0;
        EXPECT_EQ(app.FindExcuteScreenReader(), 0);
        pct.status = 2;  // only 1 means it runs
        EXPECT_EQ(app.FindExcuteScreenReader(), 0);
        pct.status = 1;
        reader = Add(fakes::k98ReaderClass, "");
        // The 95Reader/98Reader window wins over a running PC-Talker.
        EXPECT_EQ(app.FindExcuteScreenReader(), 10);
        app.FreePcTalker();
    }
    {
        fakes::FakePcTalker noExport(false);
        DestroyWindow(reader);
        app.LoadPcTalker();
        EXPECT_NE(app.m_hPcTalker, nullptr);
        EXPECT_EQ(app.m_pfnPcTalkerStatus, nullptr);
        EXPECT_EQ(app.FindExcuteScreenReader(), 0);
        app.FreePcTalker();
    }
    EXPECT_EQ(app.Is2000ReaderRunning(), 0);
    Add("AnyClass", fakes::k2000ReaderCaption);
    EXPECT_EQ(app.Is2000ReaderRunning(), 1);
}

TEST_F(OutsideTest, OstrelNeedsItsMutexAndItsWindow) {
    HWND w = Add("#32770", "Ostrel");
    app.StopOstrel(1);  // a window of that caption, but no mutex
    EXPECT_TRUE(Posted(w).empty());

    auto ostrel = fakes::FakeMakerProgram::Ostrel();
    app.StopOstrel(1);
    app.StopOstrel(0);
    std::vector<MSG> posts = Posted(w);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].message, 0x54Fu);
    EXPECT_EQ(posts[0].wParam, 0u);
    EXPECT_EQ(posts[1].wParam, 1u);
    EXPECT_EQ(posts[1].lParam, 0);

    DestroyWindow(w);
    HWND other = Add("Other", "Ostrel");  // the caption alone is not the program
    app.StopOstrel(1);
    EXPECT_TRUE(Posted(other).empty());
}

TEST_F(OutsideTest, DisplayDriverProbe) {
    HWND w = Add("#32770", "Tammok");
    EXPECT_EQ(app.IsPinDriverRunning(), nullptr);
    auto tammok = fakes::FakeMakerProgram::Tammok();
    EXPECT_EQ(app.IsPinDriverRunning(), w);
    DestroyWindow(w);
    EXPECT_EQ(app.IsPinDriverRunning(), nullptr);
}

TEST_F(OutsideTest, KtosPauseRestoreReapply) {
    fakes::FakeKtos ktos;
    ktos.items = {{30, 2}, {40, 4}};
    EXPECT_EQ(app.IsKtosActive(), 1);
    EXPECT_EQ(app.StopKTOS(1), 1);
    EXPECT_EQ(app.m_nKtosSave30, 2);
    EXPECT_EQ(app.m_nKtosSave40, 4);
    EXPECT_EQ(ktos.items, (std::map<int, int>{{30, 3}, {40, 1}}));

    // Already paused: re-applying sets nothing.
    ktos.sets.clear();
    EXPECT_EQ(app.StopKTOS(-1), 0);
    EXPECT_TRUE(ktos.sets.empty());
    // The user changed KTOS meanwhile: the pause is put back, the saved values stay.
    ktos.items[40] = 5;
    EXPECT_EQ(app.StopKTOS(-1), 1);
    EXPECT_EQ(ktos.items, (std::map<int, int>{{30, 3}, {40, 1}}));
    EXPECT_EQ(app.m_nKtosSave40, 4);

    EXPECT_EQ(app.StopKTOS(0), 1);
    EXPECT_EQ(ktos.items, (std::map<int, int>{{30, 2}, {40, 4}}));
    EXPECT_EQ(app.m_nKtosSave30, 2);  // kept after a restore
    EXPECT_EQ(app.StopKTOS(7), 0);
    // Every call loads the library and frees it again.
    EXPECT_EQ(plat::FakeModuleLoads(fakes::FakeKtos::Path()), plat::FakeModuleFrees(fakes::FakeKtos::Path()));
    EXPECT_EQ(plat::FindLoadedModule("KTOSUSR.DLL"), nullptr);
}

TEST_F(OutsideTest, KtosRefusedPauseClearsTheSavedValues) {
    fakes::FakeKtos ktos;
    ktos.items = {{30, 2}, {40, 4}};
    ASSERT_EQ(app.StopKTOS(1), 1);
    ktos.items = {{30, 0}, {40, 4}};  // item 30 not available
    app.m_bDebugLog = 1;
    EXPECT_EQ(app.StopKTOS(1), 0);
    EXPECT_EQ(app.m_nKtosSave30, 0);
    EXPECT_EQ(app.m_nKtosSave40, 0);
    ktos.sets.clear();
    EXPECT_EQ(app.StopKTOS(0), 0);  // nothing to restore
    EXPECT_TRUE(ktos.sets.empty());
    EXPECT_EQ(app.StopKTOS(-1), 0);  // nor to re-apply while an item reads 0
    std::string log = *plat::ReadFile(LogPath());
    EXPECT_NE(log.find("CTavApp::StopKTOS(BOOL bStop=TRUE) KtosGetStatus Error\n"), std::string::npos);
    EXPECT_NE(log.find("CTavApp::StopKTOS(BOOL bStop=FALSE) KtosSetStatus NG\n"), std::string::npos);
}

TEST_F(OutsideTest, KtosNotUsable) {
    app.m_bDebugLog = 1;
    struct Case {
        bool library, running;
        fakes::KtosExports exports;
        const char* logged;
    };
    const Case cases[] = {
        {false, true, {}, "CTavApp::StopKTOS(BOOL bStop) KTOSUSR.DLL None!\n"},
        {true, false, {}, "CTavApp::StopKTOS(BOOL bStop) KtosStatus None or Not KTOS\n"},
        {true, true, {false, true, true}, "CTavApp::StopKTOS(BOOL bStop) KtosStatus None or Not KTOS\n"},
        {true, true, {true, true, false}, "CTavApp::StopKTOS(BOOL bStop) KtosGetStatus or KtosSetStatus None\n"},
    };
    for (const Case& c : cases) {
        std::optional<fakes::FakeKtos> ktos;
        if (c.library) {
            ktos.emplace(c.exports);
            ktos->running = c.running;
            ktos->items = {{30, 2}, {40, 4}};
        }
        app.m_nKtosSave30 = app.m_nKtosSave40 = 9;
        app.WriteLog("", 0);
        EXPECT_EQ(app.StopKTOS(-1), 0);
        EXPECT_EQ(app.m_nKtosSave30, 9);  // re-applying leaves the saved values
        EXPECT_EQ(app.StopKTOS(1), 0);
        EXPECT_EQ(app.m_nKtosSave30, 0);
        EXPECT_EQ(app.m_nKtosSave40, 0);
        EXPECT_NE(plat::ReadFile(LogPath())->find(c.logged), std::string::npos) << c.logged;
        EXPECT_EQ(app.IsKtosActive(), c.library && c.running && c.exports.status ? 1 : 0);
        if (ktos) {
            EXPECT_TRUE(ktos->sets.empty());
        }
        EXPECT_EQ(plat::FindLoadedModule("KTOSUSR.DLL"), nullptr);
    }
}

}  // namespace

namespace {

// The one application object may still hold the PC-Talker library when the
// process ends; its destruction must not reach into the module table after
// that table is gone.
TEST(AppExitTest, LibraryHeldAtExitIsReleasedCleanly) {
    EXPECT_EXIT(
        {
            static fakes::FakePcTalker* pct = new fakes::FakePcTalker(false);  // registered to the end
            (void)pct;
            theApp.LoadPcTalker();
            if (!theApp.m_hPcTalker) std::_Exit(2);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
