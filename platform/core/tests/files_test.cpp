#include "platform/core/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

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

// A save killed part way leaves its hidden new file; the next save into the
// folder removes it, but never a file a save still writes, a fresh one, a
// link, or a name not of our form.
TEST_F(FilesTest, NewFilesOfKilledSavesAreRemovedByTheNextSave) {
    const std::string doc = (dir_ / "doc.kq").string();
    ASSERT_TRUE(plat::ReplaceFileWith(doc, "old"));
    // Two saves that stop part way in child processes: one is killed, one
    // still writes.
    auto stoppedSave = [&] {
        int ready[2];
        if (pipe(ready) != 0) return pid_t(-1);
        pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            plat::ReplaceFile(doc, [&](int fd) {
                plat::WriteAll(fd, "half", 4);
                char c = 1;
                (void)!write(ready[1], &c, 1);
                pause();
                return true;
            });
            _exit(0);
        }
        close(ready[1]);
        char c;
        if (read(ready[0], &c, 1) != 1) pid = -1;
        close(ready[0]);
        return pid;
    };
    auto newFiles = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) {
            std::string n = e.path().filename().string();
            if (n.rfind(".doc.kq.new.", 0) == 0) names.push_back(n);
        }
        return names;
    };
    pid_t killed = stoppedSave();
    ASSERT_GT(killed, 0);
    kill(killed, SIGKILL);
    waitpid(killed, nullptr, 0);
    const std::vector<std::string> left = newFiles();
    ASSERT_EQ(left.size(), 1u);
    pid_t writing = stoppedSave();
    ASSERT_GT(writing, 0);
    std::vector<std::string> both = newFiles();
    ASSERT_EQ(both.size(), 2u);
    const std::string inProgress = both[0] == left[0] ? both[1] : both[0];

    // Look-alikes and a fresh copy beside them.
    const std::string fresh = ".doc.kq.new.Fr3sh1";
    ASSERT_TRUE(plat::ReplaceFileWith((dir_ / "keep.txt").string(), "x"));
    for (const char* name : {".doc.kq.new.short", "doc.kq.new.AbCdEf", ".doc.kq.new.Ab-dEf", ".notes.new.AbCdEf.bak"})
        std::ofstream(dir_ / name) << "not ours";
    std::ofstream(dir_ / fresh) << "just made";
    ASSERT_EQ(symlink((dir_ / "keep.txt").c_str(), (dir_ / ".doc.kq.new.L1nk00").c_str()), 0);
    // Everything but the fresh one looks long unchanged.
    const timespec hourAgo[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    for (const auto& e : fs::directory_iterator(dir_)) {
        if (e.path().filename() != fresh)
            utimensat(AT_FDCWD, e.path().c_str(), hourAgo, AT_SYMLINK_NOFOLLOW);
    }

    ASSERT_TRUE(plat::ReplaceFileWith((dir_ / "other.kq").string(), "saved"));
    EXPECT_FALSE(fs::exists(dir_ / left[0]));
    EXPECT_TRUE(fs::exists(dir_ / inProgress));
    for (const char* name : {".doc.kq.new.short", "doc.kq.new.AbCdEf", ".doc.kq.new.Ab-dEf", ".notes.new.AbCdEf.bak",
                             ".doc.kq.new.Fr3sh1"})
        EXPECT_TRUE(fs::exists(dir_ / name)) << name;
    EXPECT_TRUE(fs::is_symlink(dir_ / ".doc.kq.new.L1nk00"));
    EXPECT_EQ(plat::ReadFile(doc), std::optional<std::string>("old"));

    kill(writing, SIGKILL);
    waitpid(writing, nullptr, 0);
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

// Environment variables set for one test and put back after it.
class EnvGuard {
public:
    explicit EnvGuard(std::vector<std::string> names) : names_(std::move(names)) {
        for (const std::string& n : names_) {
            const char* v = std::getenv(n.c_str());
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    ~EnvGuard() {
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (saved_[i])
                setenv(names_[i].c_str(), saved_[i]->c_str(), 1);
            else
                unsetenv(names_[i].c_str());
        }
    }

private:
    std::vector<std::string> names_;
    std::vector<std::optional<std::string>> saved_;
};

mode_t ModeOf(const fs::path& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(Folders, WithoutHomeTheDataFolderIsThePasswordDatabaseHome) {
    EnvGuard env({"HOME", "XDG_DATA_HOME"});
    unsetenv("XDG_DATA_HOME");
    struct passwd* pw = getpwuid(getuid());
    ASSERT_NE(pw, nullptr);
    const std::string home = fs::path(pw->pw_dir).lexically_normal().string();
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        if (value)
            setenv("HOME", value, 1);
        else
            unsetenv("HOME");
        // Never a folder that every user of the machine can write into.
        EXPECT_EQ(plat::DataFolder(), plat::JoinPath(home, ".local/share"));
        EXPECT_EQ(plat::HomeFolder(), home);
        EXPECT_NE(plat::DataFolder().rfind("/tmp", 0), 0u);
    }
}

TEST_F(FilesTest, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode) {
    struct Case {
        mode_t umask;
        mode_t oldMode;  // 0: no file there before
        mode_t want;
    } cases[] = {
        {022, 0, 0644}, {027, 0, 0640}, {077, 0, 0600}, {002, 0, 0664},
        {022, 0600, 0600}, {077, 0664, 0664}, {022, 0755, 0755},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(n));
        const std::string path = (dir_ / ("f" + std::to_string(n++))).string();
        if (c.oldMode) {
            ASSERT_TRUE(plat::ReplaceFileWith(path, "old"));
            ASSERT_EQ(chmod(path.c_str(), c.oldMode), 0);
        }
        const mode_t saved = umask(c.umask);
        EXPECT_EQ(plat::NewFileMode(), 0666u & ~c.umask);
        const bool ok = plat::ReplaceFileWith(path, "new");
        umask(saved);
        ASSERT_TRUE(ok);
        EXPECT_EQ(ModeOf(path), c.want);
        EXPECT_EQ(plat::ReadFile(path), std::optional<std::string>("new"));
    }
}

TEST_F(FilesTest, PlantedNumberedNamesDoNotStopAReplace) {
    // Someone who can write into the folder takes every name of the old
    // numbered scheme first.
    const std::string path = (dir_ / "doc.kq").string();
    for (int i = 0; i <= 999; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, ".doc.kq.new.%03d", i);
        std::ofstream((dir_ / name).string()).put('x');
    }
    ASSERT_TRUE(plat::ReplaceFileWith(path, "saved"));
    EXPECT_EQ(plat::ReadFile(path), std::optional<std::string>("saved"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1001);
}

TEST_F(FilesTest, PrivateWorkFolderIsTheUsersAlone) {
    EnvGuard env({"XDG_RUNTIME_DIR", "XDG_DATA_HOME"});
    const fs::path data = dir_ / "data";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    unsetenv("XDG_RUNTIME_DIR");
    const fs::path inData = data / "qor" / "tmp";
    EXPECT_EQ(plat::PrivateWorkFolder(), inData.string());
    EXPECT_EQ(ModeOf(inData), 0700u);
    // One of ours left open to others is closed again.
    ASSERT_EQ(chmod(inData.c_str(), 0777), 0);
    EXPECT_EQ(plat::PrivateWorkFolder(), inData.string());
    EXPECT_EQ(ModeOf(inData), 0700u);

    // A private runtime folder is preferred; one others can enter is not used.
    const fs::path runtime = dir_ / "run";
    fs::create_directory(runtime);
    ASSERT_EQ(chmod(runtime.c_str(), 0700), 0);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(plat::PrivateWorkFolder(), (runtime / "tav").string());
    EXPECT_EQ(ModeOf(runtime / "tav"), 0700u);
    ASSERT_EQ(chmod(runtime.c_str(), 01777), 0);
    EXPECT_EQ(plat::PrivateWorkFolder(), inData.string());

    // A planted link in its place is never followed.
    unsetenv("XDG_RUNTIME_DIR");
    fs::remove(inData);
    fs::create_directory(dir_ / "elsewhere");
    fs::create_directory_symlink(dir_ / "elsewhere", inData);
    EXPECT_EQ(plat::PrivateWorkFolder(), "");
}

TEST_F(FilesTest, LibraryFilesOthersCouldChangeAreRefused) {
    const fs::path safe = dir_ / "safe";
    const fs::path open = dir_ / "open";
    const fs::path sticky = dir_ / "sticky";
    for (const fs::path& d : {safe, open, sticky}) fs::create_directory(d);
    ASSERT_EQ(chmod(safe.c_str(), 0755), 0);
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);  // as the shared temporary folder
    auto lib = [](const fs::path& p, mode_t mode) {
        plat::ReplaceFileWith(p.string(), "lib");
        chmod(p.c_str(), mode);
        return p.string();
    };
    fs::create_symlink(open / "b.so", safe / "link.so");
    struct Case {
        std::string path;
        const char* why;  // empty: may be loaded
    } cases[] = {
        {lib(safe / "a.so", 0755), ""},
        {lib(safe / "w.so", 0666), "can be changed by other users"},
        {lib(open / "b.so", 0644), "can be changed by other users"},
        {lib(sticky / "c.so", 0644), "can be changed by other users"},
        {(safe / "link.so").string(), "can be changed by other users"},
        {(safe / "missing.so").string(), "No such file"},
        {safe.string(), "not a regular file"},
        {"relative/a.so", "not absolute"},
    };
    for (const Case& c : cases) {
        const std::string why = plat::LibraryFileRefusal(c.path);
        if (!*c.why) {
            EXPECT_EQ(why, "") << c.path;
        } else {
            EXPECT_NE(why.find(c.why), std::string::npos) << c.path << ": " << why;
        }
    }
    // Files and folders of another user, or a group's, need a user who can
    // hand them over.
    const fs::path theirs = dir_ / "theirs";
    fs::create_directory(theirs);
    const std::string mine = lib(safe / "mine.so", 0644);
    const std::string inTheirs = lib(theirs / "d.so", 0644);
    const std::string grouped = lib(safe / "g.so", 0664);
    if (chown(mine.c_str(), 65534, static_cast<gid_t>(-1)) != 0 ||
        chown(theirs.c_str(), 65534, static_cast<gid_t>(-1)) != 0 ||
        chown(grouped.c_str(), static_cast<uid_t>(-1), 100) != 0) {
        GTEST_SKIP() << "cannot hand files to another user here";
    }
    EXPECT_NE(plat::LibraryFileRefusal(mine).find("belongs to another user"), std::string::npos);
    EXPECT_NE(plat::LibraryFileRefusal(inTheirs).find("belongs to another user"), std::string::npos);
    EXPECT_NE(plat::LibraryFileRefusal(grouped).find("can be changed by other users"), std::string::npos);
}

TEST(Folders, ComeFromEnvironment) {
    std::string saved = plat::DataFolder();
    setenv("XDG_DATA_HOME", "/some/where/", 1);
    EXPECT_EQ(plat::DataFolder(), "/some/where");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(plat::DataFolder(), "/home/u/.local/share");
    setenv("XDG_DATA_HOME", "relative/data", 1);  // invalid by the XDG rule: ignored
    EXPECT_EQ(plat::DataFolder(), "/home/u/.local/share");
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
    EXPECT_EQ(plat::JoinPath("a/", "/b"), "a/b");
}

TEST(Folders, ModuleFolderOfCodeInTheProgramIsItsFolder) {
    EXPECT_EQ(plat::ModuleFolder(reinterpret_cast<const void*>(&plat::ModuleFolder)), plat::ProgramFolder());
    int onTheStack = 0;
    EXPECT_EQ(plat::ModuleFolder(&onTheStack), ".");  // not inside any loaded file
}

// The program names its own file as it was started: a bare name found
// through PATH or a path relative to where it started. Its code still finds
// the program's folder (the test above, run again under such a name).
TEST(Folders, ModuleFolderOfTheProgramDoesNotDependOnTheNameItWasStartedBy) {
    for (const char* started : {"platform_core_tests", "some/where/platform_core_tests"}) {
        SCOPED_TRACE(started);
        char filter[] = "--gtest_filter=Folders.ModuleFolderOfCodeInTheProgramIsItsFolder";
        char* argv[] = {const_cast<char*>(started), filter, nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", &quiet, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&quiet);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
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
