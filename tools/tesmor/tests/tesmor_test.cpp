// Tesmor's launchers: which program they start, where they go, that the
// desktop starts them, and a command line that never makes them by mistake.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tools/tesmor/create_shortcuts.h"
#include "tools/tesmor/shortcuts.h"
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

// A folder that only has the program's name is no program: it would make
// launchers that start nothing.
TEST_F(TesmorTest, AFolderNamedLikeTheProgramIsNoProgram) {
    fs::create_directories(plat::JoinPath(folder_, "tav"));
    AddMenuFolder(kEditorName);
    AddMenuFolder(kConverterName);
    Captured none;
    RunTesmor(folder_, none.stream());
    EXPECT_EQ(none.Text(), kNotFound + "\n");
    EXPECT_TRUE(fs::is_empty(desktop_));

    AddProgram("lom");
    Captured out;
    RunTesmor(folder_, out.stream());
    EXPECT_EQ(out.Text(), Created(kConverterName) + Created(kConverterName));
    EXPECT_FALSE(fs::exists(DesktopFile(kEditorName)));
}

// Desktops start only launchers that are executable, and GNOME's file
// manager only those its metadata calls trusted.
TEST_F(TesmorTest, LaunchersAreExecutableAndMarkedTrusted) {
    AddProgram("tav");
    AddMenuFolder(kEditorName);
    std::vector<std::string> marked;
    SetTrustMarker([&](const std::string& path) { marked.push_back(path); });
    Captured out;
    RunTesmor(folder_, out.stream());
    SetTrustMarker(nullptr);
    for (const std::string& path : {DesktopFile(kEditorName), MenuFile(kEditorName)}) {
        SCOPED_TRACE(path);
        const fs::perms perms = fs::status(path).permissions();
        EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none);
        EXPECT_EQ(perms & (fs::perms::group_write | fs::perms::others_write), fs::perms::none);
    }
    EXPECT_EQ(marked, (std::vector<std::string>{DesktopFile(kEditorName), MenuFile(kEditorName)}));
}

// Where the desktop is: relative XDG values are ignored (the XDG rule), the
// XDG user folders file names the desktop a desktop shows, and without HOME
// the home folder is the password database's, never the root.
TEST_F(TesmorTest, TheDesktopFolderFollowsTheXdgRules) {
    const std::string home = plat::JoinPath(root_, "home");
    const std::string config = plat::JoinPath(root_, "config");
    fs::create_directories(config);
    passwd* entry = ::getpwuid(::getuid());
    ASSERT_TRUE(entry && entry->pw_dir);
    const std::string name = Name(kEditorName) + ".desktop";
    struct Case {
        const char* what;
        const char* desktopEnv;  // nullptr: unset
        const char* homeEnv;     // nullptr: unset, "" : the test's home
        const char* configEnv;   // nullptr: unset, "" : the test's config folder
        const char* userDirs;    // the file's line, nullptr: no file
        std::string expected;    // the desktop folder
    };
    const Case cases[] = {
        {"absolute variable", "/abs/desk", "", "", nullptr, "/abs/desk"},
        {"relative variable", "desk", "", "", nullptr, home + "/Desktop"},
        {"user folders file", nullptr, "", "", "XDG_DESKTOP_DIR=\"$HOME/\xe3\x83\x87\xe3\x82\xb9\xe3\x82\xaf\"",
         home + "/\xe3\x83\x87\xe3\x82\xb9\xe3\x82\xaf"},
        {"absolute in the file", nullptr, "", "", "XDG_DESKTOP_DIR=\"/srv/desk\"", "/srv/desk"},
        {"relative config folder", nullptr, "", "config", nullptr, home + "/Desktop"},
        {"no HOME", nullptr, nullptr, "", nullptr, std::string(entry->pw_dir) + "/Desktop"},
    };
    const char* savedHome = std::getenv("HOME");
    const std::string saved = savedHome ? savedHome : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(plat::JoinPath(config, "user-dirs.dirs"));
        if (c.userDirs) {
            ASSERT_TRUE(plat::ReplaceFileWith(plat::JoinPath(config, "user-dirs.dirs"),
                                              std::string("# user folders\n") + c.userDirs + "\n"));
        }
        c.desktopEnv ? ::setenv("XDG_DESKTOP_DIR", c.desktopEnv, 1) : ::unsetenv("XDG_DESKTOP_DIR");
        c.homeEnv ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
        if (!c.configEnv) {
            ::unsetenv("XDG_CONFIG_HOME");
        } else {
            ::setenv("XDG_CONFIG_HOME", *c.configEnv ? c.configEnv : config.c_str(), 1);
        }
        EXPECT_EQ(ShortcutPathsFor(kEditorName).desktop, c.expected + "/" + name);
    }
    ::setenv("HOME", saved.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");

    // The menu lies in the data folder, which a relative XDG_DATA_HOME is not.
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(ShortcutPathsFor(kEditorName).menu, home + "/.local/share/applications/" + Name(kEditorName) + "/" + name);
    ::setenv("HOME", saved.c_str(), 1);
}

// Asking for help, or giving anything at all, never makes launchers.
TEST_F(TesmorTest, ArgumentsAreAnsweredWithTheUsage) {
    AddProgram("tav");
    AddMenuFolder(kEditorName);
    fs::copy_file(TAV_STAGE_DIR "/tesmor", plat::JoinPath(folder_, "tesmor"));
    for (const char* args : {"--help", "now"}) {
        SCOPED_TRACE(args);
        const std::string command = "'" + folder_ + "/tesmor' " + args + " >'" + root_ + "/out.txt' 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WEXITSTATUS(status), std::string(args) == "--help" ? 0 : 2);
        EXPECT_EQ(plat::ReadFile(root_ + "/out.txt").value_or("").rfind("Usage: tesmor\n", 0), 0u);
        EXPECT_TRUE(fs::is_empty(desktop_));
    }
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
