#include "platform/sys/registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/core/files.h"

namespace {

using plat::RegRoot;

class RegistryTest : public ::testing::Test {
protected:
    // Each test gets a data folder of its own: ctest runs them side by side.
    void SetUp() override {
        saved_ = plat::DataFolder();
        std::string mine = saved_ + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(mine);
        std::filesystem::create_directories(mine);
        setenv("XDG_DATA_HOME", mine.c_str(), 1);
    }
    void TearDown() override { setenv("XDG_DATA_HOME", saved_.c_str(), 1); }
    std::string saved_;
};

// The maker's key holds full-width parentheses and a katakana whose trail byte
// is "]"; 表 has "\" as trail byte and must not split the key.
const std::string kMaker = "SOFTWARE\\ゾルテック（株）\\ドルフェ for Windows\\1.00.000";

TEST_F(RegistryTest, ShiftJisNamesAndDataKeptByteForByte) {
    const std::string data("\x01\x00\xff\x5c", 4);
    ASSERT_TRUE(plat::RegSetValue(RegRoot::LocalMachine, kMaker, "表示", {plat::REG_BINARY, data}));
    ASSERT_TRUE(plat::RegSetString(RegRoot::CurrentUser, "Software\\表\\子", "名前", "値"));

    EXPECT_EQ(plat::RegEnumKeys(RegRoot::LocalMachine, "software\\ゾルテック（株）"),
              std::vector<std::string>{"ドルフェ for Windows"});
    auto v = plat::RegQueryValue(RegRoot::LocalMachine, kMaker, "表示");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->type, plat::REG_BINARY);
    EXPECT_EQ(v->data, data);
    // 表 ends in 0x5C: the key is two levels below Software, not three.
    EXPECT_EQ(plat::RegEnumKeys(RegRoot::CurrentUser, "Software"),
              std::vector<std::string>{"表"});
    EXPECT_EQ(plat::RegEnumKeys(RegRoot::CurrentUser, "Software\\表"),
              std::vector<std::string>{"子"});
    EXPECT_EQ(plat::RegGetString(RegRoot::CurrentUser, "Software\\表\\子", "名前"), "値");
    // The stored string carries its terminating zero.
    EXPECT_EQ(plat::RegQueryValue(RegRoot::CurrentUser, "Software\\表\\子", "名前")->data,
              std::string("値\0", 3));
}

TEST_F(RegistryTest, NamesMatchWithoutAsciiCaseButRootsApart) {
    ASSERT_TRUE(plat::RegSetDword(RegRoot::CurrentUser, "Software\\Qor\\Settings", "Left", 12));
    EXPECT_EQ(plat::RegGetDword(RegRoot::CurrentUser, "software\\QOR\\settings\\", "LEFT"), 12u);
    EXPECT_FALSE(plat::RegGetDword(RegRoot::LocalMachine, "Software\\Qor\\Settings", "Left"));
    // Setting again under another case replaces the value, keeps the first spelling.
    ASSERT_TRUE(plat::RegSetDword(RegRoot::CurrentUser, "SOFTWARE\\qor\\Settings", "left", 7));
    EXPECT_EQ(plat::RegEnumValues(RegRoot::CurrentUser, "Software\\Qor\\Settings"),
              std::vector<std::string>{"Left"});
    EXPECT_EQ(plat::RegGetDword(RegRoot::CurrentUser, "Software\\Qor\\Settings", "Left"), 7u);
    // Two-byte characters are compared exactly: ｱ and ア are different names.
    ASSERT_TRUE(plat::RegSetString(RegRoot::CurrentUser, "K", "ｱ", "1"));
    EXPECT_FALSE(plat::RegGetString(RegRoot::CurrentUser, "K", "ア"));
}

TEST_F(RegistryTest, TypedReadsRefuseOtherKinds) {
    ASSERT_TRUE(plat::RegSetString(RegRoot::CurrentUser, "K", "s", "12"));
    ASSERT_TRUE(plat::RegSetValue(RegRoot::CurrentUser, "K", "short", {plat::REG_DWORD, "ab"}));
    EXPECT_FALSE(plat::RegGetDword(RegRoot::CurrentUser, "K", "s"));
    EXPECT_FALSE(plat::RegGetDword(RegRoot::CurrentUser, "K", "short"));
    EXPECT_FALSE(plat::RegGetString(RegRoot::CurrentUser, "K", "short"));
    EXPECT_FALSE(plat::RegGetString(RegRoot::CurrentUser, "K", "missing"));
    EXPECT_FALSE(plat::RegGetString(RegRoot::CurrentUser, "Nowhere", "s"));
}

TEST_F(RegistryTest, CreateAndDeleteKeys) {
    ASSERT_TRUE(plat::RegCreateKey(RegRoot::CurrentUser, "A\\B\\C"));
    EXPECT_TRUE(plat::RegKeyExists(RegRoot::CurrentUser, "A\\B"));
    ASSERT_TRUE(plat::RegSetString(RegRoot::CurrentUser, "A\\B\\C", "v", "x"));
    ASSERT_TRUE(plat::RegCreateKey(RegRoot::CurrentUser, "AB"));
    ASSERT_TRUE(plat::RegDeleteKey(RegRoot::CurrentUser, "a\\b"));
    EXPECT_TRUE(plat::RegKeyExists(RegRoot::CurrentUser, "A"));
    EXPECT_FALSE(plat::RegKeyExists(RegRoot::CurrentUser, "A\\B"));
    EXPECT_FALSE(plat::RegKeyExists(RegRoot::CurrentUser, "A\\B\\C"));
    EXPECT_TRUE(plat::RegKeyExists(RegRoot::CurrentUser, "AB"));  // a sibling with the same start
    EXPECT_FALSE(plat::RegDeleteKey(RegRoot::CurrentUser, "A\\B"));
    EXPECT_FALSE(plat::RegCreateKey(RegRoot::CurrentUser, "\\"));
    ASSERT_TRUE(plat::RegSetString(RegRoot::CurrentUser, "A", "v", "x"));
    EXPECT_TRUE(plat::RegDeleteValue(RegRoot::CurrentUser, "A", "V"));
    EXPECT_FALSE(plat::RegDeleteValue(RegRoot::CurrentUser, "A", "V"));
}

TEST_F(RegistryTest, DamagedFileReadsEmptyAndIsKeptAside) {
    ASSERT_TRUE(plat::RegSetString(RegRoot::CurrentUser, "K", "v", "x"));
    auto good = plat::ReadFile(plat::RegistryFile());
    ASSERT_TRUE(good);
    // Cut inside the last value: every read fails cleanly.
    std::string cut = good->substr(0, good->size() - 3);
    ASSERT_TRUE(plat::ReplaceFileWith(plat::RegistryFile(), cut));
    EXPECT_FALSE(plat::RegGetString(RegRoot::CurrentUser, "K", "v"));
    EXPECT_FALSE(plat::RegKeyExists(RegRoot::CurrentUser, "K"));
    // A write starts a new file and keeps the damaged one for the user.
    ASSERT_TRUE(plat::RegSetString(RegRoot::CurrentUser, "N", "v", "y"));
    EXPECT_EQ(plat::ReadFile(plat::RegistryFile() + ".bad"), cut);
    EXPECT_EQ(plat::RegGetString(RegRoot::CurrentUser, "N", "v"), "y");
    // A huge count in a short file is refused, not allocated.
    std::string bogus("TAVREG\1\0\xff\xff\xff\x7f", 12);
    ASSERT_TRUE(plat::ReplaceFileWith(plat::RegistryFile(), bogus));
    EXPECT_TRUE(plat::RegEnumKeys(RegRoot::CurrentUser, "").empty());
}

}  // namespace
