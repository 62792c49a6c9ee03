// The editor's weekly refresh of the shared dictionary: only when the file
// conversion program is installed, and only an archive whose signature the
// installed key verifies; and its Shift-JIS to UTF-16 conversion.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "editor/app/tav_app.h"
#include "editor/app/tests/app_fixture.h"
#include "platform/fetch/signature.h"
#include "platform/fetch/sysdic_refresh.h"
#include "platform/fetch/tests/test_keys.h"
#include "platform/fetch/tests/zip_builder.h"
#include "platform/sys/registry.h"
#include "platform/win/win.h"

namespace {

namespace fs = std::filesystem;

constexpr char kLomKey[] = "SOFTWARE\\ゾルテック（株）\\ミルベス for Windows\\1.00.000";

class SysDicRefresh : public AppFolders {
protected:
    void SetUp() override {
        AppFolders::SetUp();
        plat::ResetWindowSystem();
        fs::create_directories(root_ + "/data/qor/sysdic");
        fs::create_directories(root_ + "/data/qor/lom");
        ASSERT_TRUE(plat::ReplaceFileWith(root_ + "/data/qor/sysdic/old.dic", "old"));
        // The key installed with the programs, and the converter's own copy
        // of the archive with its signature (no download address is set).
        const std::string key = root_ + "/prog/" + fetch::kSigningKeyFile;
        ASSERT_TRUE(plat::ReplaceFileWith(key, signer_.PublicPem()));
        ::chmod(key.c_str(), 0444);
        const std::string archive = root_ + "/data/qor/lom/sysdic.zip";
        ASSERT_TRUE(fetch::testing::WriteZip(archive, {{"sysdic/new.dic", "new"}}));
        ASSERT_TRUE(plat::ReplaceFileWith(archive + ".sig", signer_.Sign(plat::ReadFile(archive).value())));
        app.m_bDebugLog = 1;
    }
    void TearDown() override {
        plat::ResetWindowSystem();
        AppFolders::TearDown();
    }
    bool Refreshed() { return fs::exists(root_ + "/data/qor/sysdic/new.dic"); }
    fetch::testing::TestSigner signer_;
    CTavApp app;
};

TEST_F(SysDicRefresh, OnlyWhenTheConverterIsInstalled) {
    EXPECT_EQ(app.RefreshSystemDic(), 0);
    EXPECT_FALSE(Refreshed());
    EXPECT_FALSE(fs::exists(root_ + "/data/qor/lom/setsysdic.txt"));

    ASSERT_TRUE(plat::RegSetString(plat::RegRoot::LocalMachine, kLomKey, "Install Location", "/opt/lom"));
    EXPECT_EQ(app.RefreshSystemDic(), 1);
    EXPECT_TRUE(Refreshed());
    EXPECT_FALSE(fs::exists(root_ + "/data/qor/sysdic/old.dic"));
    EXPECT_EQ(plat::ReadFile(root_ + "/data/qor/lom/setsysdic.txt"), std::to_string(fetch::TodayStamp()));
    EXPECT_NE(plat::ReadFile(LogPath()).value_or("").find("CTavApp::RefreshSystemDic() taking the archive"),
              std::string::npos);
}

TEST_F(SysDicRefresh, AnArchiveTheKeyDoesNotVerifyIsNotTaken) {
    ASSERT_TRUE(plat::RegSetString(plat::RegRoot::LocalMachine, kLomKey, "Install Location", "/opt/lom"));
    fetch::testing::TestSigner stranger;
    const std::string archive = root_ + "/data/qor/lom/sysdic.zip";
    ASSERT_TRUE(plat::ReplaceFileWith(archive + ".sig", stranger.Sign(plat::ReadFile(archive).value())));
    EXPECT_EQ(app.RefreshSystemDic(), 1);  // still installed: the conversions are offered
    EXPECT_FALSE(Refreshed());
    EXPECT_EQ(plat::ReadFile(root_ + "/data/qor/sysdic/old.dic"), "old");
}

// The unpacking on its own: the archive's dictionary folder replaces the
// installed one whole, and a hostile archive changes nothing.
TEST_F(SysDicRefresh, UnzipToReplacesTheDictionaryFolderOnlyWithASafeArchive) {
    const std::string archive = root_ + "/other.zip";
    ASSERT_TRUE(fetch::testing::WriteZip(archive, {{"sysdic/a.dic", "A"}, {"sysdic/../../escape", "E"}}));
    EXPECT_FALSE(app.UnzipTo(archive, root_ + "/data/qor"));
    EXPECT_EQ(plat::ReadFile(root_ + "/data/qor/sysdic/old.dic"), "old");
    EXPECT_FALSE(fs::exists(root_ + "/escape"));
    ASSERT_TRUE(fetch::testing::WriteZip(archive, {{"sysdic/a.dic", "A"}}));
    EXPECT_TRUE(app.UnzipTo(archive, root_ + "/data/qor"));
    EXPECT_EQ(plat::ReadFile(root_ + "/data/qor/sysdic/a.dic"), "A");
    EXPECT_FALSE(fs::exists(root_ + "/data/qor/sysdic/old.dic"));
}

TEST_F(SysDicRefresh, ShiftJisToUtf16ThroughTheCodePage) {
    struct Case {
        const char* what;
        std::string text;
        std::u16string expected;
    };
    const Case cases[] = {
        {"ASCII and yen sign byte", "a\\~", u"a\\~"},
        {"half-width katakana", "\xb1\xdf", u"\uff71\uff9f"},
        {"0xA0", "\xa0", u"\uff60"},
        {"kanji with a backslash trail byte", "\x95\x5c\x8e\xab", u"\u8868\u8f9e"},
        {"NEC row 13", "\x87\x40", u"\u2460"},
        {"a code the page lacks ends the text", "a\x85\x40z", u"a"},
        {"a lead byte at the end", "a\x82", u"a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char16_t> out(c.text.size() + 1, u'?');
        app.SjisToUnicode(c.text.c_str(), out.data());
        EXPECT_EQ(std::u16string(out.data()), c.expected);
    }
    EXPECT_EQ(app.SjisToUnicodeChar(0x82A0), u'\u3042');
    EXPECT_EQ(app.SjisToUnicodeChar(0x8540), 0);
}

}  // namespace
