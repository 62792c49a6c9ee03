// The weekly refresh of the shared dictionary folder: when it is due, what it
// downloads and takes, and that every failure leaves the installed set as it
// was. Archives come from a local https server that the test starts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/files.h"
#include "platform/fetch/signature.h"
#include "platform/fetch/sysdic_refresh.h"
#include "platform/fetch/tests/https_server.h"
#include "platform/fetch/tests/test_keys.h"
#include "platform/fetch/tests/zip_builder.h"

namespace fetch::testing {
namespace {

namespace fs = std::filesystem;

TEST(RefreshDateTest, StampsAndTheWeekWindow) {
    EXPECT_EQ(DayStamp(1, 1), 31);
    EXPECT_EQ(DayStamp(12, 31), 391);
    struct Case {
        std::optional<int> last;
        int today;
        bool due;
    };
    const Case cases[] = {
        {100, 107, false}, {100, 108, true}, {100, 100, false}, {100, 99, true},
        {391, 31, true},  // the turn of the year
        {0, 31, true},    // an empty stamp file
        {std::nullopt, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.last.value_or(-1) << " " << c.today);
        EXPECT_EQ(RefreshDue(c.last, c.today), c.due);
    }
    const std::string path = plat::JoinPath(plat::TempFolder(), "stamp.txt");
    const std::pair<const char*, int> texts[] = {{"108", 108}, {"", 0}, {"abc", 0}, {"97\n12", 97}, {"42x", 42}};
    for (const auto& [text, stamp] : texts) {
        ASSERT_TRUE(plat::ReplaceFileWith(path, text));
        EXPECT_EQ(ReadStamp(path), stamp) << text;
    }
    EXPECT_EQ(ReadStamp(path + ".missing"), std::nullopt);
}

constexpr int kToday = 200;

// A data folder with an installed dictionary, a program folder with the
// signing key, and a server folder with a signed archive.
class RefreshTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = plat::JoinPath(plat::TempFolder(), ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ + "/www/data");
        server_ = std::make_unique<LocalHttpsServer>(root_ + "/www", root_);
        if (!server_->Running()) GTEST_SKIP() << "python3 cannot serve https here";
    }
    // A fresh data and program folder, with the key installed read-only.
    void Reset() {
        fs::remove_all(root_ + "/data");
        fs::remove_all(root_ + "/prog");
        fs::create_directories(root_ + "/data/qor/sysdic");
        fs::create_directories(root_ + "/prog");
        fs::permissions(root_ + "/prog", fs::perms(0755));
        ASSERT_TRUE(plat::ReplaceFileWith(Sysdic() + "/old.dic", "old"));
        InstallKey(0444);
        trace_.clear();
    }
    void InstallKey(int mode) {
        const std::string key = Prog(kSigningKeyFile);
        ASSERT_TRUE(plat::ReplaceFileWith(key, signer_.PublicPem()));
        ::chmod(key.c_str(), static_cast<mode_t>(mode));
    }
    void Settings(const std::string& server) {
        ASSERT_TRUE(plat::ReplaceFileWith(Prog(kDownloadSettingsFile),
                                          "; the maker's server\n[Download]\nsysdicserver = " + server +
                                              "\nCaFile=" + server_->CaFile() + "\n"));
    }
    // Writes the archive and its signature where `folder` keeps them.
    void Archive(const std::string& path, const std::vector<ZipEntry>& entries, bool goodSignature = true) {
        ASSERT_TRUE(WriteZip(path, entries));
        const std::string bytes = plat::ReadFile(path).value();
        ASSERT_TRUE(plat::ReplaceFileWith(path + ".sig", signer_.Sign(goodSignature ? bytes : bytes + "x")));
    }
    RefreshResult Run() {
        RefreshSetup setup;
        setup.dataFolder = root_ + "/data";
        setup.programFolder = root_ + "/prog";
        setup.today = kToday;
        setup.limits.connectSeconds = 10;
        setup.limits.totalSeconds = 60;
        setup.trace = [this](const std::string& line) { trace_ += line + "\n"; };
        return RefreshSystemDictionary(setup);
    }
    // The installed dictionary: its files and their contents.
    std::vector<std::string> Installed() {
        std::vector<std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(Sysdic()))
            files.push_back(fs::relative(e.path(), Sysdic()).string() + "=" + plat::ReadFile(e.path()).value_or("/"));
        std::sort(files.begin(), files.end());
        return files;
    }
    std::string Sysdic() { return root_ + "/data/qor/sysdic"; }
    std::string Lom(const std::string& name) { return root_ + "/data/qor/lom/" + name; }
    std::string Prog(const std::string& name) { return root_ + "/prog/" + name; }
    std::string Served() { return root_ + "/www/data/sysdic.zip"; }

    std::string root_, trace_;
    TestSigner signer_;
    std::unique_ptr<LocalHttpsServer> server_;
};

const std::vector<std::string> kOldSet = {"old.dic=old"};
const std::vector<std::string> kNewSet = {"Fensil.so=library", "tf.dat=table"};
const std::vector<ZipEntry> kGoodEntries = {{"sysdic/", ""}, {"sysdic/Fensil.so", "library"}, {"sysdic/tf.dat", "table"}};

TEST_F(RefreshTest, DownloadsOnlyAVerifiedCompleteArchiveOverHttps) {
    struct Case {
        const char* what;
        std::string address;
        std::vector<ZipEntry> entries;
        bool goodSignature;
        RefreshResult result;
        std::vector<std::string> installed;
        const char* traced;
        bool kept;  // the archive kept (for a later refresh without a server): it verified
    };
    const std::string https = server_->Https();
    const Case cases[] = {
        {"good archive", https, kGoodEntries, true, RefreshResult::Installed, kNewSet, "the new dictionary is in place",
         true},
        {"through an https redirect", https + "/redirect/", kGoodEntries, true, RefreshResult::Installed, kNewSet,
         "downloaded", true},
        {"bad signature", https, kGoodEntries, false, RefreshResult::Refused, kOldSet, "does not verify", false},
        {"truncated download", https + "/truncated", kGoodEntries, true, RefreshResult::Failed, kOldSet,
         "download failed", false},
        {"redirect to http", https + "/redirect-http", kGoodEntries, true, RefreshResult::Failed, kOldSet,
         "download failed", false},
        {"member leaving the folder", https, {{"sysdic/a.dic", "A"}, {"sysdic/../../../evil", "E"}}, true,
         RefreshResult::Refused, kOldSet, "Unsafe entry name in zip: sysdic/../../../evil", true},
        {"member with an escape sequence", https, {{"sysdic/a.dic", "A"}, {"sysdic/\x1b[2J.dic", "E"}}, true,
         RefreshResult::Refused, kOldSet, "Unsafe entry name in zip: sysdic/\\x1B[2J.dic", true},
        {"member beside the dictionary", https, {{"sysdic/a.dic", "A"}, {"tav/tav.ini", "E"}}, true,
         RefreshResult::Refused, kOldSet, "Unsafe entry name in zip: tav/tav.ini", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Settings(c.address);
        Archive(Served(), c.entries, c.goodSignature);
        EXPECT_EQ(Run(), c.result) << trace_;
        EXPECT_EQ(Installed(), c.installed);
        EXPECT_NE(trace_.find(c.traced), std::string::npos) << trace_;
        EXPECT_EQ(plat::ReadFile(Lom("setsysdic.txt")).value_or(""), "200");
        EXPECT_EQ(fs::exists(Lom("sysdic.zip")), c.kept);
        EXPECT_FALSE(fs::exists(root_ + "/evil"));
        EXPECT_FALSE(fs::exists(root_ + "/data/qor/tav"));
        // Nothing but the two folders is left beside the dictionary.
        EXPECT_EQ(std::distance(fs::directory_iterator(root_ + "/data/qor"), fs::directory_iterator()), 2);
    }
}

TEST_F(RefreshTest, WithoutKeyOrAddressThereIsNoDownload) {
    enum Key { kNoKey, kKey, kKeyOthersCanChange };
    enum Local { kNone, kSigned, kBadlySigned };
    struct Case {
        const char* what;
        Key key;
        std::string address;  // empty: no settings file
        Local local;
        RefreshResult result;
        std::vector<std::string> installed;
        const char* traced;
    };
    const Case cases[] = {
        {"no key", kNoKey, server_->Https(), kSigned, RefreshResult::NothingTaken, kOldSet, "no signing key"},
        {"key others can change", kKeyOthersCanChange, server_->Https(), kNone, RefreshResult::NothingTaken,
         kOldSet, "can be changed by other users"},
        {"no address, no archive", kKey, "", kNone, RefreshResult::NothingTaken, kOldSet, "nothing to do"},
        {"no address, our own archive", kKey, "", kSigned, RefreshResult::Installed, kNewSet, "taking the archive"},
        {"no address, archive badly signed", kKey, "", kBadlySigned, RefreshResult::Refused, kOldSet,
         "does not verify"},
        {"plain http address", kKey, server_->Http(), kNone, RefreshResult::Failed, kOldSet,
         "not an https address"},
    };
    Archive(Served(), kGoodEntries);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        if (c.key == kNoKey) fs::remove(Prog(kSigningKeyFile));
        if (c.key == kKeyOthersCanChange) InstallKey(0666);
        if (!c.address.empty()) Settings(c.address);
        if (c.local != kNone) {
            fs::create_directories(root_ + "/data/qor/lom");
            Archive(Lom("sysdic.zip"), kGoodEntries, c.local == kSigned);
        }
        EXPECT_EQ(Run(), c.result) << trace_;
        EXPECT_EQ(Installed(), c.installed);
        EXPECT_NE(trace_.find(c.traced), std::string::npos) << trace_;
    }
    EXPECT_EQ(server_->Requests(), "");
}

TEST_F(RefreshTest, OncePerWeekAndTheStampComesFirst) {
    Reset();
    Settings(server_->Https());
    Archive(Served(), kGoodEntries);
    fs::create_directories(root_ + "/data/qor/lom");
    ASSERT_TRUE(plat::ReplaceFileWith(Lom("setsysdic.txt"), std::to_string(kToday - 7)));
    EXPECT_EQ(Run(), RefreshResult::NotDue);
    EXPECT_EQ(Installed(), kOldSet);
    EXPECT_EQ(server_->Requests(), "");

    // A day later it is due; the server is gone, and the stamp still moves
    // on, so that the next start does not try again this week.
    ASSERT_TRUE(plat::ReplaceFileWith(Lom("setsysdic.txt"), std::to_string(kToday - 8)));
    server_.reset();
    EXPECT_EQ(Run(), RefreshResult::Failed);
    EXPECT_EQ(plat::ReadFile(Lom("setsysdic.txt")).value_or(""), std::to_string(kToday));
    EXPECT_EQ(Run(), RefreshResult::NotDue);
    EXPECT_EQ(Installed(), kOldSet);
}

}  // namespace
}  // namespace fetch::testing
