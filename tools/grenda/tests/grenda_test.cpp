// Grenda as its user meets it: the steps it prints, the dictionary folder
// replaced only by a wholly unpacked archive, names that never reach the
// terminal raw, its command line, its data folder, and the archive the build
// stages beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/core/files.h"
#include "platform/fetch/tests/zip_builder.h"
#include "tools/console_args.h"
#include "tools/grenda/grenda.h"
#include "tools/testing/captured.h"

namespace tools::testing {
namespace {

namespace fs = std::filesystem;
using fetch::testing::WriteZip;
using fetch::testing::ZipEntry;

// An archive, a data folder with the dictionary folder, and a place outside
// it that no entry may reach.
class GrendaTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = plat::JoinPath(plat::TempFolder(), ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        data_ = plat::JoinPath(root_, "data");
        target_ = plat::JoinPath(data_, "qor/sysdic");
        outside_ = plat::JoinPath(root_, "outside");
        archive_ = plat::JoinPath(root_, "sysdic.zip");
        fs::create_directories(target_);
        fs::create_directories(outside_);
    }
    std::string At(const std::string& relative) { return plat::JoinPath(target_, relative); }
    // The installed dictionary: its files and their contents.
    std::vector<std::string> Installed() {
        std::vector<std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(target_))
            files.push_back(fs::relative(e.path(), target_).string() + "=" + plat::ReadFile(e.path()).value_or("/"));
        std::sort(files.begin(), files.end());
        return files;
    }
    // Runs a shell command line (the test's own paths only); its exit status.
    int Shell(const std::string& command) {
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A copy of the built program in a program folder of its own.
    std::string CopyProgram() {
        std::string program = plat::JoinPath(root_, "program");
        fs::create_directories(program);
        fs::copy_file(TAV_STAGE_DIR "/grenda", plat::JoinPath(program, "grenda"));
        return program;
    }

    std::string root_, data_, target_, outside_, archive_;
};

TEST_F(GrendaTest, RunReportsEachStep) {
    ASSERT_TRUE(WriteZip(archive_, {{"sysdic/a.dic", "A"}}));
    struct Case {
        const char* what;
        bool archive;
        std::string out, err;
    };
    std::string created = "Directory created: " + data_ + "/qor/\nDirectory created: " + target_ + "\n";
    const Case cases[] = {
        {"target exists", true, created + "Unzipped successfully!\n", ""},
        {"no archive", false, created, "Could not open zip file: " + archive_ + ".missing\nFailed to unzip.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Captured out, err;
        EXPECT_EQ(RunGrenda(c.archive ? archive_ : archive_ + ".missing", data_, out.stream(), err.stream()), 0);
        EXPECT_EQ(out.Text(), c.out);
        EXPECT_EQ(err.Text(), c.err);
    }
    EXPECT_EQ(plat::ReadFile(At("a.dic")).value_or(""), "A");
}

TEST_F(GrendaTest, RunMakesTheFoldersAndRefusesALinkedOne) {
    fs::remove_all(data_);
    Captured out, err;
    ASSERT_TRUE(WriteZip(archive_, {{"a.dic", "A"}}));
    RunGrenda(archive_, data_, out.stream(), err.stream());
    EXPECT_EQ(plat::ReadFile(At("a.dic")).value_or(""), "A");

    fs::remove_all(target_);
    fs::create_directory_symlink(outside_, target_);
    Captured out2, err2;
    RunGrenda(archive_, data_, out2.stream(), err2.stream());
    EXPECT_EQ(err2.Text(), "Error creating directory: " + target_ + "\nCould not open output folder: " + target_ +
                               "\nFailed to unzip.\n");
    EXPECT_TRUE(fs::is_empty(outside_));
}

TEST_F(GrendaTest, InstalledProgramFindsTheArchiveBesideItself) {
    // A copy of the built program in a program folder of its own, with the
    // archive where the installer leaves it: beside the executable "grenda".
    std::string program = CopyProgram();
    std::string archive = plat::JoinPath(program, kDictionaryArchive);
    ASSERT_TRUE(fs::create_directories(fs::path(archive).parent_path()));
    ASSERT_TRUE(WriteZip(archive, {{"sysdic/a.dic", "AAA"}}));
    std::string command = "XDG_DATA_HOME='" + data_ + "' '" + program + "/grenda' >'" + root_ + "/out.txt' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(plat::ReadFile(At("a.dic")).value_or(""), "AAA")
        << plat::ReadFile(plat::JoinPath(root_, "out.txt")).value_or("");
}


// An entry refused halfway, or one that cannot be read, leaves the installed
// dictionary as it was: the archive is unpacked beside it and takes its place
// only when complete. A complete archive replaces the whole set.
TEST_F(GrendaTest, OnlyAWhollyUnpackedArchiveReplacesTheInstalledSet) {
    const std::vector<std::string> installed = {"a.dic=old a", "old.dic=old"};
    ASSERT_TRUE(plat::ReplaceFileWith(At("a.dic"), "old a"));
    ASSERT_TRUE(plat::ReplaceFileWith(At("old.dic"), "old"));
    ASSERT_TRUE(WriteZip(archive_, {{"sysdic/b.dic", std::string(5000, 'b') + "tail"}}));
    std::string corrupt = plat::ReadFile(archive_).value();
    corrupt[60] = static_cast<char>(corrupt[60] ^ 0x55);  // inside the deflated data
    struct Case {
        const char* what;
        std::vector<ZipEntry> entries;  // empty: the corrupt archive
        const char* error;
    };
    const Case cases[] = {
        {"name leaving the folder", {{"sysdic/a.dic", "new a"}, {"sysdic/b.dic", "b"}, {"../evil", "E"}},
         "Unsafe entry name in zip: ../evil\n"},
        {"name with an escape sequence", {{"sysdic/a.dic", "new a"}, {"\x1b]2;owned\x07", "E"}},
         "Unsafe entry name in zip: \\x1B]2;owned\\x07\n"},
        {"entry that cannot be read", {}, "Error reading file in zip: sysdic/b.dic\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.entries.empty()) {
            ASSERT_TRUE(plat::ReplaceFileWith(archive_, corrupt));
        } else {
            ASSERT_TRUE(WriteZip(archive_, c.entries));
        }
        Captured out, err;
        RunGrenda(archive_, data_, out.stream(), err.stream());
        EXPECT_EQ(err.Text(), std::string(c.error) + "Failed to unzip.\n");
        EXPECT_EQ(Installed(), installed);
        EXPECT_EQ(std::distance(fs::directory_iterator(data_ + "/qor"), fs::directory_iterator()), 1);
        EXPECT_FALSE(fs::exists(root_ + "/evil"));
    }
    ASSERT_TRUE(WriteZip(archive_, {{"sysdic/a.dic", "new a"}, {"sysdic/b.dic", "b"}}));
    Captured out, err;
    RunGrenda(archive_, data_, out.stream(), err.stream());
    EXPECT_EQ(err.Text(), "");
    EXPECT_EQ(Installed(), (std::vector<std::string>{"a.dic=new a", "b.dic=b"}));
}

// Asking for help, or giving anything at all, never runs the installation.
TEST_F(GrendaTest, ArgumentsAreAnsweredWithTheUsage) {
    struct Case {
        std::vector<const char*> args;
        int result;
        bool usageOut, usageErr;
    };
    const Case cases[] = {
        {{"grenda"}, -1, false, false},
        {{"grenda", "--help"}, 0, true, false},
        {{"grenda", "-h"}, 0, true, false},
        {{"grenda", "install"}, 2, false, true},
        {{"grenda", "--help", "x"}, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "none");
        Captured out, err;
        std::vector<char*> argv;
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        EXPECT_EQ(CheckArguments(static_cast<int>(argv.size()), argv.data(), kGrendaUsage, out.stream(), err.stream()),
                  c.result);
        EXPECT_EQ(out.Text().rfind("Usage: grenda\n", 0) == 0, c.usageOut);
        EXPECT_EQ(err.Text().rfind("Usage: grenda\n", 0) == 0, c.usageErr);
    }
    const std::string program = CopyProgram();
    fs::remove_all(data_);
    EXPECT_EQ(Shell("XDG_DATA_HOME='" + data_ + "' '" + program + "/grenda' --help >'" + root_ + "/out.txt'"), 0);
    EXPECT_EQ(plat::ReadFile(root_ + "/out.txt").value_or("").rfind("Usage: grenda", 0), 0u);
    EXPECT_FALSE(fs::exists(data_));
}

// A relative XDG_DATA_HOME is not a data folder (the XDG rule): the default
// one under the home folder is used, never a folder below the current one.
TEST_F(GrendaTest, ARelativeDataHomeIsIgnored) {
    const std::string program = CopyProgram();
    const std::string archive = plat::JoinPath(program, kDictionaryArchive);
    ASSERT_TRUE(fs::create_directories(fs::path(archive).parent_path()));
    ASSERT_TRUE(WriteZip(archive, {{"sysdic/a.dic", "AAA"}}));
    fs::create_directories(root_ + "/cwd");
    fs::create_directories(root_ + "/home");
    EXPECT_EQ(Shell("cd '" + root_ + "/cwd' && HOME='" + root_ + "/home' XDG_DATA_HOME=relative '" + program +
                    "/grenda' >/dev/null 2>&1"),
              0);
    EXPECT_TRUE(fs::is_empty(root_ + "/cwd"));
    EXPECT_EQ(plat::ReadFile(root_ + "/home/.local/share/qor/sysdic/a.dic").value_or(""), "AAA");
}

// The build stages the dictionary archive beside the staged program, made
// from the staged conversion libraries and their tables: the staged grenda
// installs what the editor loads.
TEST_F(GrendaTest, TheStagedProgramInstallsTheStagedLibraries) {
    fs::remove_all(data_);
    EXPECT_EQ(Shell("XDG_DATA_HOME='" + data_ + "' '" TAV_STAGE_DIR "/grenda' >'" + root_ + "/out.txt' 2>&1"), 0);
    const std::string out = plat::ReadFile(root_ + "/out.txt").value_or("");
    EXPECT_NE(out.find("Unzipped successfully!"), std::string::npos) << out;
    for (const char* name : {"Fensil.so", "Durvin.so", "Ravkel.so", "tf.dat", "ravkel_u_kwa.dic", "ostrel6.dat",
                             "KANJIYOM.TXT", "LICENSE-ipadic.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(plat::ReadFile(At(name)), plat::ReadFile(plat::JoinPath(TAV_STAGE_DIR, name)));
        EXPECT_TRUE(plat::ReadFile(At(name)));
    }
}

}  // namespace
}  // namespace tools::testing
