#include "platform/sys/named_mutex.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/core/files.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a private runtime folder of its own, as a desktop session
// gives every user.
class NamedMutexTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_DATA_HOME"}) {
            const char* v = std::getenv(name);
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
        root_ = fs::path(plat::TempFolder()) / ("named_mutex_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "run");
        chmod((root_ / "run").c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    }
    void TearDown() override {
        for (auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        fs::remove_all(root_);
    }
    // The lock files in `folder`.
    static int LockFiles(const fs::path& folder) {
        int n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec))
            if (e.path().filename().string().rfind("mutex-", 0) == 0) ++n;
        return n;
    }
    // Runs `hold` in a child process that waits until the pipe closes;
    // returns once the child holds what it holds.
    pid_t Child(const std::function<void()>& hold) {
        int ready[2], wait[2];
        if (pipe(ready) != 0 || pipe(wait) != 0) return -1;
        pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            close(wait[1]);
            hold();
            char c = 1;
            if (write(ready[1], &c, 1) != 1) _exit(1);
            (void)read(wait[0], &c, 1);
            _exit(0);
        }
        close(ready[1]);
        close(wait[0]);
        char c;
        if (read(ready[0], &c, 1) != 1) return -1;
        close(ready[0]);
        release_ = wait[1];
        return pid;
    }
    void EndChild(pid_t pid, int signal = 0) {
        if (signal) kill(pid, signal);
        close(release_);
        waitpid(pid, nullptr, 0);
    }
    fs::path root_;
    int release_ = -1;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(NamedMutexTest, NameExistsWhileSomeoneHoldsIt) {
    const std::string name = "Palvot for Windows";
    EXPECT_FALSE(plat::NamedMutexExists(name));
    plat::NamedMutex first;
    ASSERT_TRUE(first.Create(name));
    EXPECT_FALSE(first.AlreadyExisted());
    EXPECT_TRUE(plat::NamedMutexExists(name));
    EXPECT_FALSE(plat::NamedMutexExists("Palvot for windows"));  // names are exact

    plat::NamedMutex second;
    ASSERT_TRUE(second.Create(name));
    EXPECT_TRUE(second.AlreadyExisted());
    first.Close();
    EXPECT_TRUE(plat::NamedMutexExists(name));  // still held by the second
    plat::NamedMutex moved = std::move(second);
    EXPECT_TRUE(plat::NamedMutexExists(name));
    moved.Close();
    EXPECT_FALSE(plat::NamedMutexExists(name));
    EXPECT_FALSE(first.Create(""));
}

TEST_F(NamedMutexTest, ShiftJisNamesAreDistinct) {
    plat::NamedMutex a;
    ASSERT_TRUE(a.Create("表/..\\x"));  // any bytes make a safe lock name
    EXPECT_TRUE(plat::NamedMutexExists("表/..\\x"));
    EXPECT_FALSE(plat::NamedMutexExists("表"));
}

// Another local user who ran the editor first (or made the file on purpose)
// holds a lock of the old shared name: this user's name is not touched.
TEST_F(NamedMutexTest, ANameHeldInTheSharedTemporaryFolderBlocksNobody) {
    const std::string name = "Pelmira Qor";
    std::string planted = plat::JoinPath(plat::TempFolder(), "tav-mutex-");
    for (unsigned char c : name) {
        static const char kHex[] = "0123456789abcdef";
        planted += kHex[c >> 4];
        planted += kHex[c & 15];
    }
    pid_t other = Child([&] {
        int fd = open(planted.c_str(), O_RDWR | O_CREAT, 0600);
        if (fd < 0 || flock(fd, LOCK_SH) != 0) _exit(2);
    });
    ASSERT_GT(other, 0);
    EXPECT_FALSE(plat::NamedMutexExists(name));
    plat::NamedMutex mine;
    ASSERT_TRUE(mine.Create(name));
    EXPECT_FALSE(mine.AlreadyExisted());
    EndChild(other);
    unlink(planted.c_str());
}

TEST_F(NamedMutexTest, TheLockLivesInThePrivateFolderAndGoesWithTheLastHolder) {
    const fs::path runtimeLocks = root_ / "run" / "tav";
    const fs::path dataLocks = root_ / "data" / "qor" / "tmp";
    struct Case {
        bool runtime;
        fs::path folder;
    } cases[] = {{true, runtimeLocks}, {false, dataLocks}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        if (!c.runtime) unsetenv("XDG_RUNTIME_DIR");
        {
            plat::NamedMutex a, b;
            ASSERT_TRUE(a.Create("Tav"));
            ASSERT_TRUE(b.Create("Tav"));
            EXPECT_EQ(LockFiles(c.folder), 1);
            struct stat st;
            ASSERT_EQ(stat(c.folder.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0700u);
            a.Close();
            EXPECT_EQ(LockFiles(c.folder), 1);
        }
        EXPECT_EQ(LockFiles(c.folder), 0);
        EXPECT_FALSE(plat::NamedMutexExists("Tav"));
    }
}

TEST_F(NamedMutexTest, AHolderInAnotherProcessIsSeenUntilItEnds) {
    pid_t holder = Child([] {
        static plat::NamedMutex held;
        if (!held.Create("Tammok")) _exit(2);
    });
    ASSERT_GT(holder, 0);
    EXPECT_TRUE(plat::NamedMutexExists("Tammok"));
    {
        plat::NamedMutex mine;
        ASSERT_TRUE(mine.Create("Tammok"));
        EXPECT_TRUE(mine.AlreadyExisted());
    }
    // Killed, it takes its lock with it; the file it could not remove stops
    // nobody.
    EndChild(holder, SIGKILL);
    EXPECT_FALSE(plat::NamedMutexExists("Tammok"));
    plat::NamedMutex after;
    ASSERT_TRUE(after.Create("Tammok"));
    EXPECT_FALSE(after.AlreadyExisted());
}

}  // namespace
