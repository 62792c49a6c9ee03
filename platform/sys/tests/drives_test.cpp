#include "platform/sys/drives.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/files.h"
#include "platform/sys/registry.h"

namespace {

TEST(DrivesTest, SetDrivesWinOverRegistryOnes) {
    std::string saved = plat::DataFolder();
    std::string mine = saved + "/drives";
    std::filesystem::remove_all(mine);
    setenv("XDG_DATA_HOME", mine.c_str(), 1);
    plat::ClearDrives();
    EXPECT_FALSE(plat::GetDrive('A'));
    ASSERT_TRUE(plat::RegSetString(plat::RegRoot::LocalMachine, "SYSTEM\\Drives", "A", "/media/fd"));
    ASSERT_TRUE(plat::RegSetDword(plat::RegRoot::LocalMachine, "SYSTEM\\Drives", "ARemovable", 1));
    auto a = plat::GetDrive('a');
    ASSERT_TRUE(a);
    EXPECT_EQ(a->folder, "/media/fd");
    EXPECT_TRUE(a->removable);
    plat::SetDrive('a', plat::TempFolder(), false);
    EXPECT_FALSE(plat::GetDrive('A')->removable);
    EXPECT_FALSE(plat::GetDrive('1'));
    plat::ClearDrives();
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

TEST(DrivesTest, FreeSpaceOfAnExistingFolder) {
    auto bytes = plat::FreeBytesAvailable(plat::TempFolder());
    auto clusters = plat::FreeClusters(plat::TempFolder());
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(clusters);
    EXPECT_EQ(clusters->bytesPerSector, 512u);
    EXPECT_FALSE(plat::FreeBytesAvailable("/no/such/folder"));
}

}  // namespace
