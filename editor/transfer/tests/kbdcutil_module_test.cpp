// Our note-taker utility library as the editor gets it: the binding finds
// the module staged beside the programs (no installer's registry value),
// loads it, and lists, fetches and sends documents through it over a
// pseudo-terminal whose far end is a scripted note-taker. The module has its
// own copy of the platform code, so the port is named where every copy
// looks: in the registry's list of serial ports.
#include <gtest/gtest.h>

#include "editor/transfer/kbdc_util_dll.h"
#include "editor/transfer/tests/note_taker_documents.h"
#include "editor/transfer/tests/scripted_note_taker.h"
#include "platform/core/files.h"
#include "platform/dev/serial_line.h"
#include "platform/sys/registry.h"

namespace {

using transfer_test::NoteTakerDocument;

constexpr int kPortIndex = 14;  // COM15

class KbdcModuleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(device.IsOpen());
        plat::SetProgramFolder(TAV_STAGE_DIR);
        plat::RegDeleteKey(plat::RegRoot::LocalMachine, kbdc::kInstallKey);
        plat::RegSetString(plat::RegRoot::LocalMachine, plat::kSerialCommKey, device.Path(),
                           "COM15");
    }
    void TearDown() override {
        device.Stop();
        plat::RegDeleteKey(plat::RegRoot::LocalMachine, plat::kSerialCommKey);
        plat::SetProgramFolder("");
    }
    ScriptedNoteTaker device;
};

TEST_F(KbdcModuleTest, TheStagedLibraryIsFoundWithoutAnInstaller) {
    std::string folder;
    ASSERT_EQ(CKbdcUtilDll::FindInstallDir(folder), 1);
    EXPECT_EQ(folder, std::string(TAV_STAGE_DIR) + "/");
    EXPECT_EQ(plat::LibraryFileRefusal(folder + kbdc::kLibraryFile), "");
    CKbdcUtilDll dll;
    EXPECT_EQ(dll.Load(), 1);
}

TEST_F(KbdcModuleTest, ListsFetchesAndSendsDocuments) {
    device.documents = {NoteTakerDocument("\x11\x12", 3, 22), NoteTakerDocument("\x33", 5, 18, 4)};
    device.Start();
    CKbdcUtilDll dll;
    ASSERT_EQ(dll.Start(kKbdcDeviceName, kPortIndex, KbdcSpeedCode(0)), 1);

    ASSERT_EQ(dll.StartReceivingMode(), 2);
    ASSERT_NE(dll.GetTextHeader(1), 0);
    KbdcHeaderInfo info = ReadKbdcHeader(dll.Header());
    EXPECT_EQ(info.title, "\x33");
    EXPECT_EQ(info.pages, 5);
    EXPECT_EQ(info.lines, 18);
    EXPECT_EQ(info.cells, 32);
    EXPECT_EQ(dll.GetTextHeader(2), 0);  // the device has no third
    dll.EndReceivingMode();

    ASSERT_EQ(dll.StartReceivingMode(), 2);
    ASSERT_EQ(dll.GetTextData(1, nullptr), 1);
    EXPECT_EQ(dll.Data(), device.documents[1]);
    dll.EndReceivingMode();

    const std::string image = NoteTakerDocument("\x44", 4, 22, 9);
    EXPECT_NE(dll.SendTextData(reinterpret_cast<const BYTE*>(image.data()),
                               static_cast<DWORD>(image.size()), nullptr),
              0);
    ASSERT_TRUE(device.WaitFor([&] { return device.Stored().size() == 1; }));
    EXPECT_EQ(device.Stored()[0], image);
    EXPECT_EQ(dll.End(), 1);
}

TEST_F(KbdcModuleTest, StartFailsWithoutAPortOrASpeed) {
    CKbdcUtilDll dll;
    EXPECT_EQ(dll.Start(kKbdcDeviceName, 3999, KbdcSpeedCode(0)), 0);        // no such port
    EXPECT_EQ(dll.Start(kKbdcDeviceName, kPortIndex, KbdcSpeedCode(1)), 0);  // 14400: no code
    EXPECT_FALSE(dll.IsStarted());
}

}  // namespace
