// The title mark of a changed document and the texts of failed file operations.
#include <gtest/gtest.h>

#include "editor/app/doc_texts.h"
#include "editor/app/tests/app_fixture.h"
#include "platform/sys/drives.h"

namespace {

// Checks three free functions against fixed strings and codes: the title mark driven by the
// modified flag, the pair of written and spoken texts for a failed file operation, and the error
// code for a file that cannot be found. The first two need only plain arguments; the last needs
// the fixture's folders and a simulated drive table.
TEST(DocTexts, TitleMarkFollowsTheFlagOnce) {
    std::string t = "文書1";
    t = TitleForFlag(t, 0, 1);
    EXPECT_EQ(t, "文書1 (更新)");
    EXPECT_EQ(TitleForFlag(t, 1, 1), "文書1 (更新)");  // set twice: one mark
    EXPECT_EQ(TitleForFlag("文書1", 0, 2), "文書1");   // only exactly 1 marks
    EXPECT_EQ(TitleForFlag(t, 1, 0), "文書1");
    EXPECT_EQ(TitleForFlag("a (更新) b", 1, 0), "a");  // the title ends where the mark began
    EXPECT_EQ(TitleWithoutMark("a.kq (更新)"), "a.kq");
}

// All rows share one path, so the drive messages must derive "A" from its lower-case "a:". Codes 6
// and 1234 both give the general text ending in the number.
TEST(DocTexts, ErrorTextsByCode) {
    struct Case {
        DWORD code;
        bool opening;
        const char* ink;
        const char* spoken;
    } cases[] = {
        {2, true, "ファイル a:\\x.kq は、存在しません。", "ﾌｧｲﾙ a:\\x.kq ﾜ､ ｿﾝｻﾞｲｼﾏｾﾝ"},
        {6, false, "エラーが発生しました。エラーコード:6", "ｴﾗｰｶﾞ ﾊｯｾｲｼﾏｼﾀ｡  ｴﾗｰ ｺｰﾄﾞ  6"},
        {53, false, "a:\\x.kq は、無効なパス名です。", "ｴﾗｰ  a:\\x.kq ﾜ ﾑｺｰﾅ ﾊﾟｽﾒｲﾃﾞｽ"},
        {27, true, "ドライブ A は、フォーマットされていないか、無効なメディアです。",
         "ｴﾗｰ  ﾄﾞﾗｲﾌﾞ A ﾜ ﾌｫｰﾏｯﾄｻﾚﾃ ｲﾅｲｶ ﾑｺｰﾅ ﾒﾃﾞｨｱﾞﾃﾞｽ"},
        {20, true, "ドライブ A は、無効なドライブです。", "ｴﾗｰ  ﾄﾞﾗｲﾌﾞ A ﾜ ﾑｺｰﾅ ﾄﾞﾗｲﾌﾞﾃﾞｽ"},
        {21, true, "ドライブ A の準備ができていません。", "ｴﾗｰ  ﾄﾞﾗｲﾌﾞ A ﾉ ｼﾞｭﾝﾋﾞｶﾞ ﾃﾞｷﾃ ｲﾏｾﾝ"},
        {5, false, "アクセスが拒否されました。", "アクセスが拒否されました。"},
        {1234, true, "エラーが発生しました。エラーコード:1234", "ｴﾗｰｶﾞ ﾊｯｾｲｼﾏｼﾀ｡  ｴﾗｰ ｺｰﾄﾞ  1234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto t = MakeFileErrorTexts(c.code, "a:\\x.kq", c.opening);
        EXPECT_EQ(t.ink, c.ink);
        EXPECT_EQ(t.spoken, c.spoken);
    }
}

// Drive A is mapped below root_ in state the fixture does not own, so it is cleared before the
// base teardown, even after a failed expectation.
class MissingFile : public AppFolders {
    void TearDown() override {
        plat::ClearDrives();
        AppFolders::TearDown();
    }
};

TEST_F(MissingFile, CodeSaysWhyAFileIsNotThere) {
    EXPECT_EQ(ErrorCodeOfMissingFile(root_ + "/prog/none.kq"), kErrFileNotFound);
    EXPECT_EQ(ErrorCodeOfMissingFile(root_ + "/nofolder/none.kq"), kErrPathNotFound);
    EXPECT_EQ(ErrorCodeOfMissingFile("Q:\\none.kq"), kErrInvalidDrive);
    // The mapped folder was not created, so the drive is known but not ready; Q above has no
    // mapping at all.
    plat::SetDrive('A', root_ + "/no-medium", true);
    EXPECT_EQ(ErrorCodeOfMissingFile("a:\\none.kq"), kErrNotReady);
    plat::SetDrive('A', root_ + "/prog", true);
    EXPECT_EQ(ErrorCodeOfMissingFile("a:\\none.kq"), kErrFileNotFound);
}

}  // namespace
