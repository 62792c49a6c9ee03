#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "tools/tesmor/create_shortcuts.h"
#include "tools/tesmor/tests/tool_fixture.h"
#include "tools/ulvant/remove_shortcuts.h"

namespace tools::testing {
namespace {

namespace fs = std::filesystem;

std::string Removed(const std::string& path) { return Utf8("ショートカットが削除されました: ") + path + "\n"; }
std::string Failed(const std::string& path) { return Utf8("ショートカットの削除に失敗しました: ") + path + "\n"; }

using UlvantTest = ShortcutToolTest;

TEST_F(UlvantTest, RemovesWhatTesmorMadeAndReportsFailureOnASecondRun) {
    AddProgram("lom");
    AddMenuFolder(kConverterName);
    Captured made;
    RunTesmor(folder_, made.stream());
    ASSERT_TRUE(fs::exists(DesktopFile(kConverterName)));

    Captured out, err;
    EXPECT_EQ(RunUlvant(folder_, out.stream(), err.stream()), 0);
    EXPECT_EQ(out.Text(), Removed(DesktopFile(kConverterName)) + Removed(MenuFile(kConverterName)));
    EXPECT_EQ(err.Text(), "");
    EXPECT_FALSE(fs::exists(DesktopFile(kConverterName)));
    EXPECT_FALSE(fs::exists(MenuFile(kConverterName)));
    EXPECT_TRUE(fs::is_directory(MenuFolder(kConverterName)));

    Captured out2, err2;
    EXPECT_EQ(RunUlvant(folder_, out2.stream(), err2.stream()), 0);
    EXPECT_EQ(out2.Text(), "");
    EXPECT_EQ(err2.Text(), Failed(DesktopFile(kConverterName)) + Failed(MenuFile(kConverterName)));
}

TEST_F(UlvantTest, BothProgramsPresentRemovesOnlyTheEditorsShortcuts) {
    AddMenuFolder(kEditorName);
    AddMenuFolder(kConverterName);
    AddProgram("lom");
    Captured made;
    RunTesmor(folder_, made.stream());
    AddProgram("tav");
    RunTesmor(folder_, made.stream());

    Captured out, err;
    RunUlvant(folder_, out.stream(), err.stream());
    EXPECT_EQ(out.Text(), Removed(DesktopFile(kEditorName)) + Removed(MenuFile(kEditorName)));
    EXPECT_TRUE(fs::exists(DesktopFile(kConverterName)));
    EXPECT_TRUE(fs::exists(MenuFile(kConverterName)));
}

TEST_F(UlvantTest, NoProgramBesideItPrintsOnlyTheNotFoundLine) {
    ASSERT_TRUE(plat::ReplaceFileWith(DesktopFile(kEditorName), "keep"));
    Captured out, err;
    EXPECT_EQ(RunUlvant(folder_, out.stream(), err.stream()), 0);
    EXPECT_EQ(out.Text(), Utf8("tav.exe または lom.exe が見つかりませんでした。") + "\n");
    EXPECT_EQ(err.Text(), "");
    EXPECT_TRUE(fs::exists(DesktopFile(kEditorName)));
}

// Asking for help, or giving anything at all, never removes launchers.
TEST_F(UlvantTest, ArgumentsAreAnsweredWithTheUsage) {
    AddProgram("tav");
    ASSERT_TRUE(plat::ReplaceFileWith(DesktopFile(kEditorName), "keep"));
    fs::copy_file(TAV_STAGE_DIR "/ulvant", plat::JoinPath(folder_, "ulvant"));
    for (const char* args : {"--help", "-x"}) {
        SCOPED_TRACE(args);
        const std::string command = "'" + folder_ + "/ulvant' " + args + " >'" + root_ + "/out.txt' 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WEXITSTATUS(status), std::string(args) == "--help" ? 0 : 2);
        EXPECT_EQ(plat::ReadFile(root_ + "/out.txt").value_or("").rfind("Usage: ulvant\n", 0), 0u);
        EXPECT_TRUE(fs::exists(DesktopFile(kEditorName)));
    }
}

}  // namespace
}  // namespace tools::testing
