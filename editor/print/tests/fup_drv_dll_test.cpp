#include "editor/print/fup_drv_dll.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/fakes/fake_fup_drv.h"
#include "platform/sys/module.h"

namespace {

const std::vector<std::string>& NoCalls() {
    static const std::vector<std::string> none;
    return none;
}

TEST(FupDrvDllTest, WithoutTheLibraryEveryCallAnswersNotLoaded) {
    CFupDrvDll dll;
    EXPECT_EQ(dll.ErrorCode(), fup::kNotInitialised);
    EXPECT_EQ(dll.Init(), 0);
    EXPECT_EQ(dll.ErrorCode(), fup::kNotLoaded);
    EXPECT_FALSE(dll.IsLoaded());

    BYTE version[fup::kVersionSize] = {};
    const BYTE data[] = {1, 2};
    EXPECT_EQ(dll.IsBusy(), 4097);  // nonzero: a caller waiting for "not busy" must bound its wait
    EXPECT_EQ(dll.Write(data, sizeof data), 4097);
    EXPECT_EQ(dll.GetVersion(version), 4097);
    EXPECT_EQ(dll.Open(nullptr, 0x8065), 4097);
    EXPECT_FALSE(dll.IsOpen());
    EXPECT_EQ(dll.Close(), 4097);
    EXPECT_EQ(dll.ErrorCode(), fup::kNotLoaded);
}

TEST(FupDrvDllTest, AMissingEntryPointRejectsAndFreesTheLibrary) {
    for (const char* name : {fup::kOpenName, fup::kCloseName, fup::kIsUseName, fup::kIsBusyName, fup::kWriteName,
                             fup::kGetVersionName, fup::kReadName}) {
        SCOPED_TRACE(name);
        fakes::FakeFupDrv fake;
        fake.missingExport = name;
        fake.Register();
        {
            CFupDrvDll dll;
            EXPECT_EQ(dll.Init(), 0);
            EXPECT_EQ(dll.ErrorCode(), fup::kEntryMissing);
            EXPECT_FALSE(dll.IsLoaded());
            EXPECT_EQ(plat::FakeModuleLoads(fake.Path()), 1);
            EXPECT_EQ(plat::FakeModuleFrees(fake.Path()), 1);
            EXPECT_EQ(dll.IsBusy(), 4097);
        }
        EXPECT_EQ(plat::FakeModuleFrees(fake.Path()), 1);  // not freed twice
        EXPECT_EQ(fake.calls, NoCalls());
    }
}

TEST(FupDrvDllTest, InitAsksForTheVersionAndKeepsTheLibraryWhenItFails) {
    struct Case {
        int versionAnswer;
        int init;
        DWORD code;
    };
    for (const Case& c : {Case{0, 1, fup::kOk}, Case{3, 0, fup::kVersionFailed}}) {
        SCOPED_TRACE(c.versionAnswer);
        fakes::FakeFupDrv fake;
        fake.versionResult = c.versionAnswer;
        fake.busyResult = 1;
        {
            CFupDrvDll dll;
            EXPECT_EQ(dll.Init(), c.init);
            EXPECT_EQ(dll.ErrorCode(), c.code);
            EXPECT_TRUE(dll.IsLoaded());
            EXPECT_EQ(dll.IsBusy(), 1);
            EXPECT_EQ(fake.calls, (std::vector<std::string>{"FUP_GetVersion", "FUP_IsBusy"}));
            EXPECT_EQ(plat::FakeModuleFrees(fake.Path()), 0);
        }
        EXPECT_EQ(plat::FakeModuleFrees(fake.Path()), 1);  // the destructor frees it
    }
}

TEST(FupDrvDllTest, LoadingAgainFreesTheFirstLibrary) {
    fakes::FakeFupDrv fake;
    CFupDrvDll dll;
    ASSERT_EQ(dll.Load(), 1);
    ASSERT_EQ(dll.Load(), 1);
    EXPECT_EQ(plat::FakeModuleLoads(fake.Path()), 2);
    EXPECT_EQ(plat::FakeModuleFrees(fake.Path()), 1);
    EXPECT_TRUE(dll.IsLoaded());
}

struct FupDrvDriverTest : ::testing::Test {
    void SetUp() override { ASSERT_EQ(dll.Init(), 1); }
    fakes::FakeFupDrv fake;
    CFupDrvDll dll;
};

TEST_F(FupDrvDriverTest, OpenSetsTheFlagOnlyWhenTheDriverAgrees) {
    HWND window = reinterpret_cast<HWND>(0x1234);
    fake.openResult = 3;
    EXPECT_EQ(dll.Open(window, 0x8065), 3);
    EXPECT_FALSE(dll.IsOpen());
    EXPECT_EQ(dll.Close(), 0);  // not open: the driver is not asked
    fake.openResult = 0;
    EXPECT_EQ(dll.Open(window, 0x8065), 0);
    EXPECT_TRUE(dll.IsOpen());
    EXPECT_EQ(fake.windows, (std::vector<HWND>{window, window}));
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"FUP_GetVersion", "FUP_Open 32869", "FUP_Open 32869"}));
}

TEST_F(FupDrvDriverTest, CloseAsksAgainWhileTheDriverIsBusy) {
    ASSERT_EQ(dll.Open(nullptr, 1), 0);
    fake.calls.clear();
    fake.closeAnswers = {4, 4, 0};
    EXPECT_EQ(dll.Close(), 0);
    EXPECT_FALSE(dll.IsOpen());
    EXPECT_EQ(fake.calls, (std::vector<std::string>(3, "FUP_Close")));
}

TEST_F(FupDrvDriverTest, CloseGivesUpOnADriverThatStaysBusy) {
    ASSERT_EQ(dll.Open(nullptr, 1), 0);
    fake.calls.clear();
    fake.closeResult = 4;
    EXPECT_EQ(dll.Close(), 4);
    EXPECT_TRUE(dll.IsOpen());
    EXPECT_EQ(fake.calls.size(), static_cast<std::size_t>(CFupDrvDll::kCloseTries));

    fake.closeResult = 6;  // any other answer is passed on and leaves it open
    EXPECT_EQ(dll.Close(), 6);
    EXPECT_TRUE(dll.IsOpen());
}

TEST_F(FupDrvDriverTest, WriteAndVersionPassTheDriversAnswers) {
    const BYTE data[] = {0x1B, 'A', 0};
    fake.writeResult = 5;
    EXPECT_EQ(dll.Write(data, sizeof data), 5);
    ASSERT_EQ(fake.written.size(), 1u);
    EXPECT_EQ(fake.written[0], std::string("\x1B" "A\0", 3));

    BYTE version[fup::kVersionSize] = {};
    EXPECT_EQ(dll.GetVersion(version), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(version)), fake.version);
}

}  // namespace
