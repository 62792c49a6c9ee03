#include "platform/sys/process.h"

#include <gtest/gtest.h>

namespace {

TEST(ProcessTest, AFakeProgramStandsInForItsFile) {
    const std::string path = "/opt/Maker/Fake.exe";
    EXPECT_FALSE(plat::ProgramFileExists(path));
    int shown = -1;
    plat::RegisterFakeProgram(path, [&](int show) {
        shown = show;
        return true;
    });
    EXPECT_TRUE(plat::ProgramFileExists(path));
    EXPECT_TRUE(plat::StartProgram(path, 7));
    EXPECT_EQ(shown, 7);
    EXPECT_EQ(plat::FakeProgramStarts(path), 1);
    plat::UnregisterFakeProgram(path);
    EXPECT_FALSE(plat::ProgramFileExists(path));
    EXPECT_FALSE(plat::StartProgram(path, 7));  // no such file
}

TEST(ProcessTest, OnlyAbsolutePathsAreStarted) {
    plat::RegisterFakeProgram("Fake.exe", [](int) { return true; });
    EXPECT_FALSE(plat::StartProgram("Fake.exe", 1));
    EXPECT_EQ(plat::FakeProgramStarts("Fake.exe"), 0);
    plat::UnregisterFakeProgram("Fake.exe");
}

}  // namespace
