#include "editor/transfer/kbdc_util_dll.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "platform/core/files.h"
#include "platform/fakes/fake_kbdc_util.h"
#include "platform/sys/registry.h"
#include "platform/win/clock.h"
#include "platform/win/message.h"

namespace {

std::string InstallFolder() { return plat::JoinPath(plat::TempFolder(), "kbdc") + "/"; }

std::string Header(const std::string& title, int lines, int cells, int pages) {
    std::string h(kbdc::kHeaderSize, '\0');
    h.replace(2, title.size(), title);
    h[82] = static_cast<char>(lines);
    h[83] = static_cast<char>(cells);
    h[92] = static_cast<char>(pages & 0xFF);
    h[93] = static_cast<char>(pages >> 8);
    return h;
}

struct StartRun {
    BOOL result = 0;
    int sleeps = 0;
};

class KbdcUtilDllTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ResetWindowSystem();
        plat::UseTestClock();
    }
    void TearDown() override {
        plat::RegDeleteKey(plat::RegRoot::LocalMachine, kbdc::kInstallKey);
        plat::UseRealClock();
    }

    // Runs Start on a thread of its own and moves the clock past each of its
    // sleeps; `onSleep(n)` runs while it sleeps for the n-th time.
    StartRun DriveStart(CKbdcUtilDll& dll, std::function<void(int)> onSleep = {}) {
        std::atomic<DWORD> tid{0};
        std::atomic<bool> done{false};
        StartRun run;
        std::thread starter([&] {
            tid = GetCurrentThreadId();
            run.result = dll.Start(kKbdcDeviceName, 2, 5);
            done = true;
        });
        for (;;) {
            std::uint64_t due = 0;
            for (int spin = 0; spin < 2000000 && !done; ++spin) {
                if (tid && (due = plat::NextDeadline({tid.load()})) != 0) break;
                std::this_thread::yield();
            }
            if (done || due == 0) break;
            ++run.sleeps;
            if (onSleep) onSleep(run.sleeps);
            plat::SetClock(due);
        }
        starter.join();
        EXPECT_TRUE(done) << "the start never finished";
        return run;
    }

    fakes::FakeKbdcUtil fake{InstallFolder()};
    CKbdcUtilDll dll;
};

TEST_F(KbdcUtilDllTest, LoadRefusesAFolderThatDoesNotNameTheLibrary) {
    std::string folder = InstallFolder();
    std::string noSeparator = folder.substr(0, folder.size() - 1);
    // Where "folder + file name" would point without a separator: never loaded.
    std::string sibling = noSeparator + kbdc::kLibraryFile;
    if (FILE* f = std::fopen(sibling.c_str(), "wb")) std::fclose(f);
    plat::RegisterFakeModule(sibling, {});
    std::string dirFolder = plat::JoinPath(plat::TempFolder(), "kbdcdir") + "/";
    mkdir(dirFolder.c_str(), 0700);
    mkdir((dirFolder + kbdc::kLibraryFile).c_str(), 0700);

    struct Case {
        const char* what;
        std::optional<std::string> value;  // nullopt: no value at all
    } cases[] = {
        {"no value", std::nullopt},
        {"no trailing separator", noSeparator},
        {"relative folder", "kbdc/"},
        {"empty folder", ""},
        {"library is a folder", dirFolder},
        {"folder without the library", plat::JoinPath(plat::TempFolder(), "nowhere") + "/"},
        {"value longer than 256 bytes", "/" + std::string(255, 'a') + "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::RegDeleteKey(plat::RegRoot::LocalMachine, kbdc::kInstallKey);
        if (c.value) fakes::FakeKbdcUtil::SetInstallDir(*c.value);
        EXPECT_EQ(dll.Load(), 0);
        EXPECT_FALSE(dll.IsLoaded());
    }
    EXPECT_EQ(plat::FakeModuleLoads(fake.Path()), 0);
    EXPECT_EQ(plat::FakeModuleLoads(sibling), 0);
    plat::UnregisterFakeModule(sibling);

    std::string found;
    fakes::FakeKbdcUtil::SetInstallDir(folder);
    EXPECT_EQ(CKbdcUtilDll::FindInstallDir(found), 1);
    EXPECT_EQ(found, folder);
}

TEST_F(KbdcUtilDllTest, AMissingEntryPointLeavesTheLibraryUnloaded) {
    for (const char* name : {kbdc::kStartName, kbdc::kEndName, kbdc::kStartReceivingModeName,
                             kbdc::kEndReceivingModeName, kbdc::kGetTextHeaderName,
                             kbdc::kGetTextData2Name, kbdc::kSendTextData2Name}) {
        SCOPED_TRACE(name);
        fake.missingExport = name;
        fake.Register();
        EXPECT_EQ(dll.Load(), 0);
        EXPECT_FALSE(dll.IsLoaded());
        EXPECT_EQ(plat::FakeModuleLoads(fake.Path()), 1);
        EXPECT_EQ(plat::FakeModuleFrees(fake.Path()), 1);
        // Unbound operations fail instead of calling through a null pointer.
        EXPECT_EQ(dll.StartReceivingMode(), 0);
        EXPECT_EQ(dll.GetTextHeader(0), 0);
    }
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(KbdcUtilDllTest, LoadingAgainEndsTheConnectionAndReleasesTheOldLibrary) {
    ASSERT_EQ(DriveStart(dll).result, 1);
    ASSERT_TRUE(dll.IsStarted());
    EXPECT_EQ(dll.Load(), 1);
    EXPECT_FALSE(dll.IsStarted());
    EXPECT_EQ(fake.calls.back(), "bmEnd");
    EXPECT_EQ(plat::FakeModuleLoads(fake.Path()), 2);
    EXPECT_EQ(plat::FakeModuleFrees(fake.Path()), 1);
}

TEST_F(KbdcUtilDllTest, StartPassesTheDeviceAndWaitsForTheReadyReport) {
    fake.reportInStart.reset();
    StartRun run = DriveStart(dll, [&](int sleep) {
        if (sleep == 3) fake.Report(1);
    });
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.sleeps, 3);
    EXPECT_TRUE(dll.IsStarted());
    EXPECT_EQ(CKbdcUtilDll::Status(), 1);
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0], std::string("bmStart ") + kKbdcDeviceName + " 2 5");
}

TEST_F(KbdcUtilDllTest, StartFailures) {
    struct Case {
        const char* what;
        int startResult;
        std::optional<int> report;
        int sleeps;
    } cases[] = {
        {"start refused", 0, 1, 0},
        {"not ready before the first poll", 1, 0, 0},
        {"other status before the first poll", 1, 2, 0},
        {"negative status", 1, -1, 0},
        {"device never reports", 1, std::nullopt, CKbdcUtilDll::kStartPolls},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.calls.clear();
        fake.startResult = c.startResult;
        fake.reportInStart = c.report;
        std::uint64_t before = plat::ClockNow();
        StartRun run = DriveStart(dll);
        EXPECT_EQ(run.result, 0);
        EXPECT_EQ(run.sleeps, c.sleeps);
        EXPECT_EQ(plat::ClockNow() - before, std::uint64_t(c.sleeps) * CKbdcUtilDll::kStartPollMs);
        EXPECT_FALSE(dll.IsStarted());
        // Nothing was started, so there is nothing to end.
        EXPECT_EQ(dll.End(), 1);
        EXPECT_EQ(fake.calls.size(), 1u);
    }
}

TEST_F(KbdcUtilDllTest, TheCallbackKeepsOnlyReadyOrNot) {
    fake.reportInStart.reset();
    fake.startResult = 0;
    DriveStart(dll);
    struct Case {
        int status, stored, answer;
    } cases[] = {{1, 1, 0}, {0, 0, -1}, {2, 0, 1}, {-1, 0, -2}};
    for (const Case& c : cases) {
        EXPECT_EQ(fake.Report(c.status), c.answer) << c.status;
        EXPECT_EQ(CKbdcUtilDll::Status(), c.stored) << c.status;
    }
}

TEST_F(KbdcUtilDllTest, EndCallsTheLibraryOnlyForAStartedConnection) {
    EXPECT_EQ(dll.End(), 1);  // never loaded
    ASSERT_EQ(dll.Load(), 1);
    EXPECT_EQ(dll.End(), 1);  // loaded, not started
    EXPECT_TRUE(fake.calls.empty());

    ASSERT_EQ(DriveStart(dll).result, 1);
    fake.endResult = 0;
    EXPECT_EQ(dll.End(), 0);
    EXPECT_TRUE(dll.IsStarted());  // still open: the next End tries again
    fake.endResult = 1;
    EXPECT_EQ(dll.End(), 1);
    EXPECT_FALSE(dll.IsStarted());
    EXPECT_EQ(dll.End(), 1);
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "bmEnd"), 2);
}

TEST_F(KbdcUtilDllTest, DestructionEndsAStartedConnectionAndUnloads) {
    {
        CKbdcUtilDll owned;
        ASSERT_EQ(DriveStart(owned).result, 1);
        fake.documents.push_back({Header("", 0, 0, 0), "document"});
        ASSERT_EQ(owned.GetTextData(0, nullptr), 1);
    }
    EXPECT_EQ(fake.calls.back(), "bmEnd");
    EXPECT_EQ(plat::FakeModuleFrees(fake.Path()), plat::FakeModuleLoads(fake.Path()));
}

TEST_F(KbdcUtilDllTest, ListsFetchesAndSendsDocuments) {
    fake.documents.push_back({Header("\x15\x23", 20, 32, 0x0102), "first file"});
    fake.documents.push_back({Header(std::string(70, '\x11'), 1, 2, 3), std::string("sec\0nd", 6)});
    ASSERT_EQ(DriveStart(dll).result, 1);
    HWND wnd = reinterpret_cast<HWND>(0x1234);

    EXPECT_EQ(dll.StartReceivingMode(), 2);
    ASSERT_NE(dll.GetTextHeader(0), 0);
    KbdcHeaderInfo first = ReadKbdcHeader(dll.Header());
    EXPECT_EQ(first.title, "\x15\x23");
    EXPECT_EQ(first.lines, 20);
    EXPECT_EQ(first.cells, 32);
    EXPECT_EQ(first.pages, 0x0102);
    ASSERT_NE(dll.GetTextHeader(1), 0);
    // A title without an end stops at 64 cells.
    EXPECT_EQ(ReadKbdcHeader(dll.Header()).title, std::string(64, '\x11'));
    EXPECT_EQ(dll.GetTextHeader(2), 0);
    dll.EndReceivingMode();

    EXPECT_EQ(dll.GetTextData(0, wnd), 1);
    EXPECT_EQ(dll.Data(), "first file");
    EXPECT_EQ(dll.GetTextData(1, wnd), 1);  // replaces the first
    EXPECT_EQ(dll.Data(), std::string("sec\0nd", 6));
    EXPECT_EQ(dll.GetTextData(5, wnd), 0);
    EXPECT_TRUE(dll.Data().empty());

    const BYTE image[] = {0x01, 0x00, 0xFF};
    fake.sendResult = 7;
    EXPECT_EQ(dll.SendTextData(image, sizeof image, wnd), 7);
    ASSERT_EQ(fake.sent.size(), 1u);
    EXPECT_EQ(fake.sent[0], std::string("\x01\x00\xFF", 3));
    for (HWND w : fake.windows) EXPECT_EQ(w, wnd);

    ASSERT_EQ(dll.GetTextData(0, wnd), 1);
    EXPECT_EQ(dll.End(), 1);  // frees the fetched document
    EXPECT_TRUE(dll.Data().empty());
    EXPECT_EQ(dll.DataSize(), 0u);
}

TEST_F(KbdcUtilDllTest, AnOverstatedSizeIsNeverReadPastTheBlock) {
    fake.documents.push_back({Header("", 0, 0, 0), "short"});
    fake.sizeSlack = 100000;
    ASSERT_EQ(DriveStart(dll).result, 1);
    ASSERT_EQ(dll.GetTextData(0, nullptr), 1);
    EXPECT_EQ(dll.Data(), "short");
}

TEST(KbdcSpeedCode, CodesOnlyForTheSpeedsTheUtilityKnows) {
    // index: 0 9600, 1 14400, 2 19200, 3 38400, 4 56000, 5 57600, 6 115200,
    // 7 230400, 8 460800, 9 921600
    const int expected[] = {3, 0, 4, 5, 0, 6, 7, 8, 0, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(KbdcSpeedCode(i), expected[i]) << i;
    EXPECT_EQ(KbdcSpeedCode(-1), 0);
    EXPECT_EQ(KbdcSpeedCode(10), 0);
}

}  // namespace
