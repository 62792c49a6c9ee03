#include "platform/core/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(plat::TempFolder()) /
               ("files_test_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(FilesTest, ReplaceWritesWholeFile) {
    std::string path = (dir_ / "doc.kq").string();
    ASSERT_TRUE(plat::ReplaceFileWith(path, "old"));
    ASSERT_TRUE(plat::ReplaceFileWith(path, "new contents"));
    EXPECT_EQ(plat::ReadFile(path), std::optional<std::string>("new contents"));
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, FailedReplaceKeepsOldFile) {
    std::string path = (dir_ / "doc.kq").string();
    ASSERT_TRUE(plat::ReplaceFileWith(path, "precious"));
    bool ok = plat::ReplaceFile(path, [](int fd) {
        plat::WriteAll(fd, "half", 4);
        return false;  // the writer gives up part way
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(plat::ReadFile(path), std::optional<std::string>("precious"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, ReplaceInMissingFolderFails) {
    EXPECT_FALSE(plat::ReplaceFileWith((dir_ / "nope" / "x").string(), "x"));
}

TEST_F(FilesTest, NumberedFilesAreExclusive) {
    std::string base = (dir_ / "TAV$FENSIL").string();
    std::string first, second;
    int a = plat::CreateNumberedFile(base, 0, 999, &first);
    int b = plat::CreateNumberedFile(base, 0, 999, &second);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(first, base + ".000");
    EXPECT_EQ(second, base + ".001");
    struct stat st;
    ASSERT_EQ(fstat(a, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    close(a);
    close(b);
}

TEST_F(FilesTest, NumberedFileNeverFollowsPlantedLink) {
    std::string base = (dir_ / "work").string();
    std::string victim = (dir_ / "victim").string();
    ASSERT_TRUE(plat::ReplaceFileWith(victim, "keep"));
    ASSERT_EQ(symlink(victim.c_str(), (base + ".000").c_str()), 0);
    // A dangling link is as dangerous: creating through it would make a file.
    ASSERT_EQ(symlink((dir_ / "made").c_str(), (base + ".001").c_str()), 0);
    std::string got;
    int fd = plat::CreateNumberedFile(base, 0, 999, &got);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(got, base + ".002");
    plat::WriteAll(fd, "x", 1);
    close(fd);
    EXPECT_EQ(plat::ReadFile(victim), std::optional<std::string>("keep"));
    EXPECT_FALSE(fs::exists(dir_ / "made"));
}

TEST_F(FilesTest, NumberedFileGivesUpWhenAllTaken) {
    std::string base = (dir_ / "w").string();
    for (int i = 0; i < 3; ++i) close(plat::CreateNumberedFile(base, 0, 2, nullptr));
    EXPECT_EQ(plat::CreateNumberedFile(base, 0, 2, nullptr), -1);
}

TEST(Folders, ComeFromEnvironment) {
    std::string saved = plat::DataFolder();
    setenv("XDG_DATA_HOME", "/some/where/", 1);
    EXPECT_EQ(plat::DataFolder(), "/some/where");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(plat::DataFolder(), "/home/u/.local/share");
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
    EXPECT_EQ(plat::JoinPath("a/", "/b"), "a/b");
}

TEST(Folders, ModuleFolderOfCodeInTheProgramIsItsFolder) {
    EXPECT_EQ(plat::ModuleFolder(reinterpret_cast<const void*>(&plat::ModuleFolder)), plat::ProgramFolder());
    int onTheStack = 0;
    EXPECT_EQ(plat::ModuleFolder(&onTheStack), ".");  // not inside any loaded file
}

TEST(Folders, ProgramFolderIsExecutableFolder) {
    std::string real = plat::ProgramFolder();
    EXPECT_TRUE(fs::exists(fs::path(real) / "platform_core_tests"));
    plat::SetProgramFolder("/opt/x/");
    EXPECT_EQ(plat::ProgramFolder(), "/opt/x");
    plat::SetProgramFolder("");
    EXPECT_EQ(plat::ProgramFolder(), real);
}

}  // namespace
