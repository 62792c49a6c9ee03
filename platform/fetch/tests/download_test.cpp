// Signatures, staging folders and https downloads against a local server
// that the test starts with a certificate only it trusts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/core/files.h"
#include "platform/fetch/https_download.h"
#include "platform/fetch/signature.h"
#include "platform/fetch/staging.h"
#include "platform/fetch/tests/https_server.h"
#include "platform/fetch/tests/test_keys.h"

namespace fetch::testing {
namespace {

namespace fs = std::filesystem;

std::string Scratch() {
    std::string root = plat::JoinPath(plat::TempFolder(), ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    return root;
}

TEST(SignatureTest, OnlyTheKeysOwnSignatureOfTheSameBytesVerifies) {
    TestSigner signer, other;
    std::optional<PublicKey> key = ParsePublicKey(signer.PublicPem());
    ASSERT_TRUE(key);
    const std::string message = "sysdic archive bytes";
    std::string flipped = signer.Sign(message);
    flipped[10] = static_cast<char>(flipped[10] ^ 1);
    struct Case {
        const char* what;
        std::string message, signature;
        bool verifies;
    };
    const Case cases[] = {
        {"good", message, signer.Sign(message), true},
        {"other bytes", message + "!", signer.Sign(message), false},
        {"other key", message, other.Sign(message), false},
        {"flipped bit", message, flipped, false},
        {"cut short", message, signer.Sign(message).substr(0, 63), false},
        {"empty", message, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(key->Verifies(c.message, c.signature), c.verifies);
    }
}

TEST(SignatureTest, KeysAreOnlyEd25519AndOnlyFromFilesNoOneElseCanChange) {
    EXPECT_FALSE(ParsePublicKey("not a key"));
    // A key of another kind, in the same form.
    EVP_PKEY* ec = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, ec);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    const std::string ecPem(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    EVP_PKEY_free(ec);
    EXPECT_FALSE(ParsePublicKey(ecPem));

    const std::string root = Scratch();
    const std::string path = plat::JoinPath(root, kSigningKeyFile);
    TestSigner signer;
    ASSERT_TRUE(plat::ReplaceFileWith(path, signer.PublicPem()));
    std::string why;
    ::chmod(path.c_str(), 0444);
    EXPECT_TRUE(LoadPublicKey(path, &why)) << why;
    ::chmod(path.c_str(), 0666);
    EXPECT_FALSE(LoadPublicKey(path, &why));
    EXPECT_NE(why.find("can be changed by other users"), std::string::npos) << why;
    EXPECT_FALSE(LoadPublicKey(path + ".missing", &why));
}

TEST(StagingTest, SwapsInOnlyWhenAskedAndNeverThroughALink) {
    const std::string root = Scratch();
    const std::string target = plat::JoinPath(root, "sysdic");
    fs::create_directories(target);
    ASSERT_TRUE(plat::ReplaceFileWith(target + "/old.dic", "old"));
    std::string why;
    {
        StagingFolder staging;
        ASSERT_TRUE(staging.Make(target, &why)) << why;
        ASSERT_TRUE(plat::ReplaceFileWith(staging.path() + "/new.dic", "new"));
    }  // given up: the installed set stays, and no staging folder is left
    EXPECT_EQ(plat::ReadFile(target + "/old.dic").value_or(""), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);
    {
        StagingFolder staging;
        ASSERT_TRUE(staging.Make(target, &why));
        ASSERT_TRUE(plat::ReplaceFileWith(staging.path() + "/new.dic", "new"));
        ASSERT_TRUE(staging.SwapIn(&why)) << why;
    }
    EXPECT_FALSE(fs::exists(target + "/old.dic"));
    EXPECT_EQ(plat::ReadFile(target + "/new.dic").value_or(""), "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);

    // A missing target is simply made; a linked one is refused.
    fs::remove_all(target);
    const std::string elsewhere = plat::JoinPath(root, "elsewhere");
    fs::create_directories(elsewhere);
    for (bool linked : {false, true}) {
        if (linked) {
            fs::remove_all(target);
            fs::create_directory_symlink(elsewhere, target);
        }
        StagingFolder staging;
        ASSERT_TRUE(staging.Make(target, &why));
        EXPECT_EQ(staging.SwapIn(&why), !linked);
    }
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

// The server's files: a small body and a large one.
class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = Scratch();
        fs::create_directories(root_ + "/www/data");
        ASSERT_TRUE(plat::ReplaceFileWith(root_ + "/www/data/small.txt", "small body"));
        ASSERT_TRUE(plat::ReplaceFileWith(root_ + "/www/data/large.bin", std::string(200000, 'L')));
        server_ = std::make_unique<LocalHttpsServer>(root_ + "/www", root_);
        if (!server_->Running()) GTEST_SKIP() << "python3 cannot serve https here";
    }
    DownloadRequest Request(const std::string& url) {
        DownloadRequest r;
        r.url = url;
        r.caFile = server_->CaFile();
        r.limits.connectSeconds = 10;
        r.limits.totalSeconds = 60;
        return r;
    }
    std::string root_;
    std::unique_ptr<LocalHttpsServer> server_;
};

TEST_F(DownloadTest, HttpsWithTheTrustedCertificateAndHttpsRedirectsOnly) {
    struct Case {
        const char* what;
        std::string url;
        bool trusted;
        bool ok;
        std::string body;
        const char* error;     // part of the reason
        const char* requests;  // what the servers were asked
    };
    const std::string s = server_->Https();
    const Case cases[] = {
        {"plain https", s + "/data/small.txt", true, true, "small body", "", "/data/small.txt\n"},
        {"redirect to https", s + "/redirect/data/small.txt", true, true, "small body", "",
         "/redirect/data/small.txt\n/data/small.txt\n"},
        // The plain server is never asked.
        {"redirect to http", s + "/redirect-http/data/small.txt", true, false, "", "\"http\"",
         "/redirect-http/data/small.txt\n"},
        {"http address", server_->Http() + "/data/small.txt", true, false, "", "not an https address", ""},
        {"untrusted certificate", s + "/data/small.txt", false, false, "", "certificate", ""},
        {"missing file", s + "/data/none.txt", true, false, "", "404", "/data/none.txt\n"},
        {"truncated", s + "/truncated/data/large.bin", true, false, "", "transfer closed",
         "/truncated/data/large.bin\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DownloadRequest r = Request(c.url);
        if (!c.trusted) r.caFile.clear();  // the system's authorities, which never signed it
        const std::size_t before = server_->Requests().size();
        std::string body, why;
        EXPECT_EQ(DownloadToMemory(r, &body, &why), c.ok) << why;
        if (c.ok) {
            EXPECT_EQ(body, c.body);
        } else {
            EXPECT_NE(why.find(c.error), std::string::npos) << why;
        }
        EXPECT_EQ(server_->Requests().substr(before), c.requests);
    }
}

TEST_F(DownloadTest, SizeCapAndStopEndTheDownload) {
    DownloadRequest r = Request(server_->Https() + "/data/large.bin");
    r.limits.maxBytes = 1000;
    std::string body, why;
    EXPECT_FALSE(DownloadToMemory(r, &body, &why));
    EXPECT_NE(why.find("larger than 1000 bytes"), std::string::npos) << why;

    r.limits.maxBytes = 1 << 20;
    int asked = 0;
    r.keepGoing = [&] { return ++asked < 2; };
    EXPECT_FALSE(DownloadToMemory(r, &body, &why));
    EXPECT_NE(why.find("stopped"), std::string::npos) << why;
}

TEST(DownloadAddressTest, OnlyHttpsAddressesAreTried) {
    const char* good[] = {"https://example.org/data/sysdic.zip", "HTTPS://example.org/"};
    const char* bad[] = {"http://example.org/", "ftp://example.org/", "file:///etc/passwd", "https://", "", "example.org"};
    for (const char* url : good) EXPECT_TRUE(IsHttpsUrl(url)) << url;
    for (const char* url : bad) EXPECT_FALSE(IsHttpsUrl(url)) << url;
}

}  // namespace
}  // namespace fetch::testing
