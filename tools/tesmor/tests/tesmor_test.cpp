#include <gtest/gtest.h>

#include <filesystem>

#include "tools/tesmor/create_shortcuts.h"
#include "tools/tesmor/tests/tool_fixture.h"

namespace tools::testing {
namespace {

namespace fs = std::filesystem;

const std::string kNotFound = Utf8("tav.exe または lom.exe が見つかりませんでした。");
const std::string kFailed = Utf8("ショートカットの作成に失敗しました。") + "\n";
std::string Created(const char* product) { return Utf8(product) + Utf8(" のショートカットを作成しました。") + "\n"; }

using TesmorTest = ShortcutToolTest;

TEST_F(TesmorTest, ServesTheFirstProductFoundBesideIt) {
    struct Case {
        bool editor, converter;
        const char* served;  // nullptr: none
    };
    const Case cases[] = {
        {true, false, kEditorName},
        {false, true, kConverterName},
        {true, true, kEditorName},
        {false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "editor " << c.editor << " converter " << c.converter);
        fs::remove_all(root_);
        SetUp();
        fs::remove_all(plat::JoinPath(plat::DataFolder(), "applications"));
        if (c.editor) AddProgram("tav");
        if (c.converter) AddProgram("lom");
        AddMenuFolder(kEditorName);
        AddMenuFolder(kConverterName);

        Captured out;
        EXPECT_EQ(RunTesmor(folder_, out.stream()), 0);
        if (!c.served) {
            EXPECT_EQ(out.Text(), kNotFound + "\n");
            EXPECT_TRUE(fs::is_empty(desktop_));
            continue;
        }
        EXPECT_EQ(out.Text(), Created(c.served) + Created(c.served));
        EXPECT_TRUE(fs::exists(DesktopFile(c.served)));
        EXPECT_TRUE(fs::exists(MenuFile(c.served)));
        const char* other = c.served == kEditorName ? kConverterName : kEditorName;
        EXPECT_FALSE(fs::exists(DesktopFile(other)));
        EXPECT_FALSE(fs::exists(MenuFile(other)));
        std::string entry = plat::ReadFile(DesktopFile(c.served)).value();
        const char* program = c.served == kEditorName ? "tav" : "lom";
        EXPECT_NE(entry.find("Exec=\"" + plat::JoinPath(folder_, program) + "\"\n"), std::string::npos) << entry;
        EXPECT_NE(entry.find("Name=" + Utf8(c.served) + "\n"), std::string::npos) << entry;
        EXPECT_EQ(plat::ReadFile(MenuFile(c.served)).value(), entry);
    }
}

TEST_F(TesmorTest, MissingMenuFolderFailsOnlyTheMenuShortcut) {
    AddProgram("tav");
    Captured out;
    RunTesmor(folder_, out.stream());
    EXPECT_EQ(out.Text(), Created(kEditorName) + kFailed);
    EXPECT_TRUE(fs::exists(DesktopFile(kEditorName)));
    EXPECT_FALSE(fs::exists(MenuFolder(kEditorName)));
}

TEST_F(TesmorTest, ReplacesAnOldShortcutAndLeavesNoWorkFile) {
    AddProgram("lom");
    AddMenuFolder(kConverterName);
    ASSERT_TRUE(plat::ReplaceFileWith(DesktopFile(kConverterName), "old"));
    Captured out;
    RunTesmor(folder_, out.stream());
    EXPECT_NE(plat::ReadFile(DesktopFile(kConverterName)).value(), "old");
    int files = 0;
    for (const auto& e : fs::directory_iterator(desktop_)) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(TesmorTest, WithoutAHomeTheDesktopSaveFails) {
    AddProgram("tav");
    AddMenuFolder(kEditorName);
    ::unsetenv("XDG_DESKTOP_DIR");
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::unsetenv("HOME");
    Captured out;
    RunTesmor(folder_, out.stream());
    if (!home.empty()) ::setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(out.Text(), kFailed + Created(kEditorName));
}

TEST(DesktopEntryTest, QuotesTheProgramPathForTheLaunchLine) {
    struct Case {
        const char* path;
        const char* exec;  // nullptr: refused
    };
    const Case cases[] = {
        {"/opt/a b/tav", "Exec=\"/opt/a b/tav\""},
        {"/opt/$x`y\"/tav", "Exec=\"/opt/\\\\$x\\\\`y\\\\\"/tav\""},
        {"/opt/100%/tav", "Exec=\"/opt/100%%/tav\""},
        {"/opt/a\\b/tav", "Exec=\"/opt/a\\\\\\\\b/tav\""},
        {"/opt/a\nExec=/bin/evil", nullptr},
        {"/opt/a\tb", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::optional<std::string> entry = DesktopEntry(kEditorName, c.path);
        if (!c.exec) {
            EXPECT_FALSE(entry);
            continue;
        }
        ASSERT_TRUE(entry);
        EXPECT_NE(entry->find(std::string("\n") + c.exec + "\n"), std::string::npos) << *entry;
        EXPECT_EQ(entry->rfind("[Desktop Entry]\nType=Application\n", 0), 0u);
    }
}

}  // namespace
}  // namespace tools::testing
