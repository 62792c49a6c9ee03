/*
 * Runs the format readers and writers on real files to check what happens to the file itself:
 * failed opens, permission bits and old contents after a refused write. Each test builds lines,
 * writes them with WriteFormatFile and looks at the file or reads it back with ReadFormatFile. The
 * fixture gives each test a folder named after it, emptied at the start, so leftovers cannot
 * affect a result.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "editor/doc/tests/fmt_test_util.h"
#include "platform/core/files.h"

namespace {

class FormatFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = plat::JoinPath(plat::TempFolder(), std::string("fmt_files_") + info->name());
        std::filesystem::remove_all(dir_);  // nothing left from an earlier run
        mkdir(dir_.c_str(), 0700);
    }
    std::string Path(const char* name) const { return plat::JoinPath(dir_, name); }
    // A failed stat gives 0, which looks like a file without permissions. Checks for cleared bits
    // therefore need a file known to exist.
    mode_t Mode(const std::string& path) const {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
    }
    std::string dir_;
};

TEST_F(FormatFilesTest, AMissingFileCannotBeOpened) {
    EXPECT_EQ(ReadFormatFile(Path("none.kq2"), LoadArgs(kFormatKq2)).result, kFmtCannotOpen);
}

TEST_F(FormatFilesTest, ReadingANabFileMakesItReadOnlyAndWritingOverItWorks) {
    std::string path = Path("doc.nab");
    std::vector<TenjiLine> lines = {L(Br(u8"⠼⠁\r"), kKindPageNumber), L(Br(u8"⠁⠃"))};
    ASSERT_EQ(WriteFormatFile(path, WriteArgs(kFormatNab, lines)).result, kFmtOk);
    // The owner can write before the read, so the loss of the write bits below is the work of
    // reading.
    ASSERT_NE(Mode(path) & 0200, 0u);
    ASSERT_EQ(ReadFormatFile(path, LoadArgs(kFormatNab)).result, kFmtOk);
    EXPECT_EQ(Mode(path) & 0222, 0u);
    // Another format leaves the attribute alone.
    std::string bse = Path("doc.bse");
    ASSERT_EQ(WriteFormatFile(bse, WriteArgs(kFormatBse, lines)).result, kFmtOk);
    ASSERT_EQ(ReadFormatFile(bse, LoadArgs(kFormatBse)).result, kFmtOk);
    EXPECT_NE(Mode(bse) & 0200, 0u);

    lines.push_back(L(Br(u8"⠉")));
    // The file is read-only at this point, and the writer must still replace it. Finding the third
    // line afterwards proves that the new contents arrived.
    ASSERT_EQ(WriteFormatFile(path, WriteArgs(kFormatNab, lines)).result, kFmtOk);
    FormatReadResult r = ReadFormatFile(path, LoadArgs(kFormatNab));
    ASSERT_GE(r.lines.size(), 3u);
    std::string third = Br(u8"⠉");
    EXPECT_EQ(LineBody(r.lines[2]), third);
}

TEST_F(FormatFilesTest, ARefusedNoteTakerWriteLeavesTheOldFile) {
    std::string path = Path("doc.bmt");
    ASSERT_TRUE(plat::ReplaceFileWith(path, "old contents"));
    std::vector<TenjiLine> lines(8000, L(Br(u8"⠁\r")));
    FormatWriteResult w = WriteFormatFile(path, WriteArgs(kFormatBmt, lines));
    // The limit has to be noticed before the target is touched, or the old contents checked below
    // would be lost.
    EXPECT_EQ(w.result, kFmtLimit);
    EXPECT_FALSE(w.reason.empty());
    EXPECT_EQ(plat::ReadFile(path).value_or(""), "old contents");
}

TEST_F(FormatFilesTest, AFileInAMissingFolderCannotBeCreated) {
    // The folder is not created beforehand, and the writer is expected to fail, not to make it.
    std::string path = Path("missing/doc.kq2");
    FormatWriteArgs args = WriteArgs(kFormatKq2, {L(Br(u8"⠁\r"))});
    EXPECT_EQ(WriteFormatFile(path, args).result, kFmtCannotOpen);
}

}  // namespace
