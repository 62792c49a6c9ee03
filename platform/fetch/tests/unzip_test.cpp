// The suite's zip unpacker against hostile and broken archives: names that
// leave the target, links, oversized and damaged entries.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>

#include "platform/core/files.h"
#include "platform/fetch/safe_names.h"
#include "platform/fetch/tests/zip_builder.h"
#include "platform/fetch/unzip.h"
#include "tools/testing/captured.h"

namespace fetch::testing {

using tools::testing::Captured;
namespace {

namespace fs = std::filesystem;

// An archive, a data folder with the dictionary folder, and a place outside
// it that no entry may reach.
class UnzipTest : public ::testing::Test {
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
    bool Unzip(const std::vector<ZipEntry>& entries, const UnzipLimits& limits = {}) {
        EXPECT_TRUE(WriteZip(archive_, entries));
        return UnzipDictionary(archive_, target_, out_.stream(), err_.stream(), limits);
    }
    std::string At(const std::string& relative) { return plat::JoinPath(target_, relative); }
    // Every name under the root, but the archive: to show nothing strayed.
    std::vector<std::string> Tree() {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(root_)) {
            if (e.path() != archive_) names.push_back(fs::relative(e.path(), root_).string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root_, data_, target_, outside_, archive_;
    Captured out_, err_;
};

TEST_F(UnzipTest, TopFolderMapsOntoTheTargetFolder) {
    EXPECT_TRUE(Unzip({{"sysdic/", ""}, {"sysdic/a.dic", "AAA"}, {"b.txt", "BB"}}));
    EXPECT_EQ(out_.Text(), "Creating directory: " + target_ + "/\n");
    EXPECT_EQ(err_.Text(), "");
    EXPECT_EQ(plat::ReadFile(At("a.dic")).value_or(""), "AAA");
    EXPECT_EQ(plat::ReadFile(At("b.txt")).value_or(""), "BB");
    EXPECT_EQ(Tree(), (std::vector<std::string>{"data", "data/qor", "data/qor/sysdic", "data/qor/sysdic/a.dic",
                                                "data/qor/sysdic/b.txt", "outside"}));
}

TEST_F(UnzipTest, FolderEntriesMakeTheirFoldersButFilesNeedThem) {
    EXPECT_TRUE(Unzip({{"sysdic/sub/", ""}, {"sysdic/sub/x.dic", "X"}}));
    EXPECT_EQ(plat::ReadFile(At("sub/x.dic")).value_or(""), "X");

    fs::remove_all(target_);
    fs::create_directories(target_);
    EXPECT_FALSE(Unzip({{"sysdic/other/y.dic", "Y"}}));
    EXPECT_EQ(err_.Text(), "Could not open output file: " + target_ + "/other/y.dic\n");
    EXPECT_FALSE(fs::exists(At("other")));
}

TEST_F(UnzipTest, ReplacesAnExistingFile) {
    ASSERT_TRUE(plat::ReplaceFileWith(At("a.dic"), "old contents"));
    EXPECT_TRUE(Unzip({{"a.dic", "new"}}));
    EXPECT_EQ(plat::ReadFile(At("a.dic")).value_or(""), "new");
}

TEST_F(UnzipTest, RefusesNamesThatLeaveTheTargetFolder) {
    const char* names[] = {
        "../outside/evil", "sysdic/../outside/evil", "sub/../../outside/evil", "/tmp/evil-absolute",
        "..\\outside\\evil", "sysdic/..", "../",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        SetUp();
        Captured out, err;
        ASSERT_TRUE(WriteZip(archive_, {{"good.dic", "G"}, {name, "EVIL"}}));
        EXPECT_FALSE(UnzipDictionary(archive_, target_, out.stream(), err.stream()));
        EXPECT_EQ(err.Text().rfind("Unsafe entry name in zip: ", 0), 0u) << err.Text();
        EXPECT_EQ(Tree(), (std::vector<std::string>{"data", "data/qor", "data/qor/sysdic",
                                                    "data/qor/sysdic/good.dic", "outside"}));
    }
    EXPECT_FALSE(fs::exists("/tmp/evil-absolute"));
}

// A name with control characters would act on the terminal it is printed to
// (escape sequences) and has no place in a file name: refused, and printed
// with those characters spelled out.
TEST_F(UnzipTest, RefusesControlCharactersAndPrintsThemSpelledOut) {
    struct Case {
        std::string name;
        unsigned long flags;
        std::string shown;
    };
    const Case cases[] = {
        {"\x1b]2;owned\x07.dic", 0, "\\x1B]2;owned\\x07.dic"},
        {"\x1b[2Jclear.dic", 0, "\\x1B[2Jclear.dic"},
        {"tab\tname.dic", 0, "tab\\x09name.dic"},
        {"line\nbreak.dic", 0, "line\\x0Abreak.dic"},
        {"del\x7f.dic", 0, "del\\x7F.dic"},
        {"c1\xc2\x9b" "2J.dic", 0x800, "c1\\xC2\\x9B2J.dic"},  // the one-character CSI
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Printable(c.name));
        SetUp();
        Captured out, err;
        ASSERT_TRUE(WriteZip(archive_, {{"good.dic", "G"}, {c.name, "EVIL", 0, c.flags}}));
        EXPECT_FALSE(UnzipDictionary(archive_, target_, out.stream(), err.stream()));
        EXPECT_EQ(err.Text(), "Unsafe entry name in zip: " + c.shown + "\n");
        EXPECT_EQ(out.Text().find('\x1b'), std::string::npos);
    }
}

TEST_F(UnzipTest, TopFolderOnlyRefusesEntriesBesideIt) {
    UnzipOptions options;
    options.onlyTopFolder = true;
    options.shownAs = "/shown/sysdic";
    ASSERT_TRUE(WriteZip(archive_, {{"sysdic/", ""}, {"sysdic/a.dic", "A"}}));
    EXPECT_TRUE(UnzipDictionary(archive_, target_, out_.stream(), err_.stream(), {}, options));
    EXPECT_EQ(out_.Text(), "Creating directory: /shown/sysdic/\n");
    EXPECT_EQ(plat::ReadFile(At("a.dic")).value_or(""), "A");

    Captured out, err;
    ASSERT_TRUE(WriteZip(archive_, {{"sysdic/b.dic", "B"}, {"tav/tav.ini", "planted"}}));
    EXPECT_FALSE(UnzipDictionary(archive_, target_, out.stream(), err.stream(), {}, options));
    EXPECT_EQ(err.Text(), "Unsafe entry name in zip: tav/tav.ini\n");
}

TEST_F(UnzipTest, TooManyEntriesAreRefusedBeforeAnyIsWritten) {
    UnzipLimits limits;
    limits.maxEntries = 2;
    EXPECT_FALSE(Unzip({{"a", ""}, {"b", ""}, {"c", ""}}, limits));
    EXPECT_EQ(err_.Text(), "Too many entries in zip file: " + archive_ + "\n");
    EXPECT_TRUE(fs::is_empty(target_));
}

TEST_F(UnzipTest, NeverFollowsLinksInTheTarget) {
    std::string victim = plat::JoinPath(outside_, "victim");
    ASSERT_TRUE(plat::ReplaceFileWith(victim, "precious"));
    fs::create_symlink(victim, At("a.dic"));
    fs::create_directory_symlink(outside_, At("sub"));

    // A link at a file's final name is replaced by the file, not written through.
    EXPECT_TRUE(Unzip({{"a.dic", "A"}}));
    EXPECT_FALSE(fs::is_symlink(At("a.dic")));
    EXPECT_EQ(plat::ReadFile(At("a.dic")).value_or(""), "A");
    EXPECT_EQ(plat::ReadFile(victim).value_or(""), "precious");

    // A linked folder is never entered, whether as a file's folder or a folder entry.
    EXPECT_FALSE(Unzip({{"sysdic/sub/victim", "B"}}));
    EXPECT_FALSE(Unzip({{"sysdic/sub/", ""}, {"sysdic/sub/new", "C"}}));
    EXPECT_EQ(plat::ReadFile(victim).value_or(""), "precious");
    EXPECT_FALSE(fs::exists(plat::JoinPath(outside_, "new")));
}

TEST_F(UnzipTest, ALinkEntryBecomesAPlainFile) {
    constexpr unsigned long kSymlinkMode = 0120777ul << 16;
    EXPECT_TRUE(Unzip({{"link.dic", "/etc/passwd", kSymlinkMode}}));
    EXPECT_FALSE(fs::is_symlink(At("link.dic")));
    EXPECT_EQ(plat::ReadFile(At("link.dic")).value_or(""), "/etc/passwd");
}

TEST_F(UnzipTest, NamesInEitherEncodingBecomeUtf8) {
    // "辞書" in Shift-JIS, and "表" whose trail byte is a backslash.
    EXPECT_TRUE(Unzip({{"\x8e\xab\x8f\x91.dic", "1"}, {"\x95\x5c.dic", "2"},
                       {"\xe8\xbe\x9e.dic", "3", 0, 0x800}}));
    EXPECT_EQ(plat::ReadFile(At("\xe8\xbe\x9e\xe6\x9b\xb8.dic")).value_or(""), "1");
    EXPECT_EQ(plat::ReadFile(At("\xe8\xa1\xa8.dic")).value_or(""), "2");
    EXPECT_EQ(plat::ReadFile(At("\xe8\xbe\x9e.dic")).value_or(""), "3");
}

TEST_F(UnzipTest, OverlongNamesAreRefusedNotCut) {
    EXPECT_FALSE(Unzip({{std::string(300, 'n'), "N"}}));
    EXPECT_EQ(err_.Text().rfind("Unsafe entry name in zip: ", 0), 0u);
    EXPECT_TRUE(fs::is_empty(target_));
}

TEST_F(UnzipTest, SizeLimitsStopTheEntryAndLeaveNoFile) {
    UnzipLimits limits;
    limits.maxEntryBytes = 10000;
    limits.maxTotalBytes = 15000;
    EXPECT_FALSE(Unzip({{"big.dic", std::string(20000, 'z')}}, limits));
    EXPECT_EQ(err_.Text(), "File too large in zip: big.dic\n");
    EXPECT_TRUE(fs::is_empty(target_));

    Captured err;
    ASSERT_TRUE(WriteZip(archive_, {{"a.dic", std::string(9000, 'a')}, {"b.dic", std::string(9000, 'b')}}));
    EXPECT_FALSE(UnzipDictionary(archive_, target_, out_.stream(), err.stream(), limits));
    EXPECT_EQ(err.Text(), "File too large in zip: b.dic\n");
    EXPECT_TRUE(fs::exists(At("a.dic")));
    EXPECT_FALSE(fs::exists(At("b.dic")));
    EXPECT_EQ(std::distance(fs::directory_iterator(target_), fs::directory_iterator()), 1);
}

TEST_F(UnzipTest, DamagedArchivesFailWithoutAHalfWrittenFile) {
    ASSERT_TRUE(WriteZip(archive_, {{"a.dic", std::string(5000, 'q') + "tail of the entry"}}));
    std::string bytes = plat::ReadFile(archive_).value();
    std::string corrupt = bytes;
    corrupt[40] = static_cast<char>(corrupt[40] ^ 0x55);  // inside the deflated data
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        {"truncated", bytes.substr(0, bytes.size() / 2), "Could not open zip file: "},
        {"not a zip", "PK\x03\x04 certainly not an archive", "Could not open zip file: "},
        {"corrupt data", corrupt, "Error reading file in zip: a.dic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(plat::ReplaceFileWith(archive_, c.bytes));
        Captured out, err;
        EXPECT_FALSE(UnzipDictionary(archive_, target_, out.stream(), err.stream()));
        EXPECT_EQ(err.Text().rfind(c.error, 0), 0u) << err.Text();
        EXPECT_TRUE(fs::is_empty(target_));
    }
}

TEST(EntryPathTest, SplitsIntoFolderNames) {
    struct Case {
        const char* name;
        std::vector<std::string> parts;
        bool folder;
    };
    const Case cases[] = {
        {"a/b/c.dic", {"a", "b", "c.dic"}, false},
        {"a//./b/", {"a", "b"}, true},
        {"", {}, true},
        {"./", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<EntryPath> entry = SplitEntryPath(c.name, c.folder);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->parts, c.parts);
        EXPECT_EQ(entry->isFolder, c.folder);
    }
    // A file needs a name of its own.
    EXPECT_FALSE(SplitEntryPath("", false));
    EXPECT_FALSE(SplitEntryPath("./", false));
}

}  // namespace
}  // namespace fetch::testing
