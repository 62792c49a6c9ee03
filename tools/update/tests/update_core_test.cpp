// The updater's reading of a package: the information file, the signed list,
// packed files, and its lookups of what is installed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/sjis.h"
#include "tools/update/lookups.h"
#include "tools/update/package.h"
#include "tools/update/packed_file.h"
#include "tools/update/trace_file.h"
#include "tools/update/tests/update_fixture.h"
#include "tools/update/update_info.h"

namespace update::testing {
namespace {

using InfoTest = UpdateTest;

constexpr char kHead[] = "AppName=ドルフェ for Windows\\1.00.000\nAppNewVer=5.00\n";

TEST_F(InfoTest, KeysKindsAndTheLineRules) {
    UpdateInfo info;
    std::string why;
    const std::string text = std::string("; an update\r\n") + kHead +
                             "updatefile=tav  \t\r\n"
                             "UPDATEFILE=lib\\new.so ; the library\n"
                             "UpdateFile=prog.lzh\n"
                             "UpdateFile=tav._xe\n"
                             "UpdateFile=a.b\\noext\n"
                             "UpdateDoc=readme.txt\n"
                             "UpdateLink=manual.txt\n"
                             "UpdateDic=user.dic\n"
                             "Unknown=ignored\n"
                             "=no key\n"
                             "\n";
    ASSERT_TRUE(ParseUpdateInfo(text, S().places, FindInstallFolders(S().places), &info, &why)) << why;
    EXPECT_EQ(info.appName, "ドルフェ for Windows");
    EXPECT_EQ(info.newVersion, "5.00");
    EXPECT_EQ(info.target, fs::canonical(S().Path("suite")).string());
    EXPECT_FALSE(info.sharedProgramFolder);
    EXPECT_TRUE(info.hasArchive);
    EXPECT_TRUE(info.hasDic);
    const std::vector<std::pair<std::string, BYTE>> expected = {
        {"tav", kKindFile},        {"lib/new.so", kKindFile}, {"prog.lzh", kKindArchive}, {"tav._xe", kKindPacked},
        {"a.b/noext", kKindFile},  {"readme.txt", kKindDoc},  {"manual.txt", kKindLink},  {"user.dic", kKindDic},
    };
    ASSERT_EQ(info.entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(info.entries[i].source, expected[i].first);
        EXPECT_EQ(info.entries[i].Kind(), expected[i].second) << i;
    }
}

TEST_F(InfoTest, EntriesBeyondTheSixtyFourthAndLongLines) {
    std::string text = kHead;
    for (int i = 0; i < 70; ++i) text += "UpdateFile=f" + std::to_string(i) + "\n";
    // A line is read 510 characters at a time: the rest is a line of its own.
    text += "UpdateFile=" + std::string(499, 'x') + "UpdateFile=cut\n";
    UpdateInfo info;
    std::string why;
    ASSERT_TRUE(ParseUpdateInfo(text, S().places, FindInstallFolders(S().places), &info, &why));
    EXPECT_EQ(info.entries.size(), kMaxEntries);
    EXPECT_EQ(info.entries.back().source, "f63");

    info = {};
    ASSERT_TRUE(ParseUpdateInfo(std::string(kHead) + "UpdateFile=" + std::string(499, 'x') + "UpdateFile=cut\n",
                                S().places, FindInstallFolders(S().places), &info, &why));
    ASSERT_EQ(info.entries.size(), 2u);
    EXPECT_EQ(info.entries[1].source, "cut");
}

// The package names the program and a file list; the folder it writes into
// is always one of the suite's own, and no name leaves it.
TEST_F(InfoTest, TargetsAreOnlyTheSuitesFoldersAndNamesStayInside) {
    const std::string other = root_ + "/elsewhere";
    fs::create_directories(other);
    plat::RegSetString(plat::RegRoot::LocalMachine, std::string(kMakerKey) + "Sorvell\\1.00.000", "Install Location",
                       other);
    struct Case {
        const char* what;
        std::string text;
        bool valid;
        std::string target;  // relative to the suite's root, when valid
        bool shared = false;
    };
    const Case cases[] = {
        {"editor's key", std::string(kHead) + "UpdateFile=a\n", true, "suite"},
        {"TargetDir of the suite", "AppName=x\nAppNewVer=1\nTargetDir=" + S().Path("suite") + "/\nUpdateFile=a\n",
         true, "suite"},
        {"shared program folder", "AppName=x\nAppNewVer=1\ntargetdir=%qordic%\nUpdateFile=a\n", true, "opt/QOR",
         true},
        {"another program's key", "AppName=x\\Sorvell\\1.00.000\nAppNewVer=1\nUpdateFile=a\n", false, ""},
        {"a folder of the package's choosing", "AppName=x\nAppNewVer=1\nTargetDir=" + other + "\nUpdateFile=a\n",
         false, ""},
        {"no target", "AppName=x\nAppNewVer=1\nUpdateFile=a\n", false, ""},
        {"parent folder", std::string(kHead) + "UpdateFile=..\\..\\evil\n", false, ""},
        {"absolute name", std::string(kHead) + "UpdateFile=/etc/passwd\n", false, ""},
        {"control character", std::string(kHead) + "UpdateDoc=a\x1b[2J\n", false, ""},
        {"no version", "AppName=ドルフェ for Windows\\1.00.000\nUpdateFile=a\n", false, ""},
        {"no file", kHead, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UpdateInfo info;
        std::string why;
        EXPECT_EQ(ParseUpdateInfo(c.text, S().places, FindInstallFolders(S().places), &info, &why), c.valid) << why;
        if (!c.valid) continue;
        EXPECT_EQ(info.target, fs::canonical(S().Path(c.target)).string());
        EXPECT_EQ(info.sharedProgramFolder, c.shared);
    }
    EXPECT_TRUE(fs::is_empty(other));
}

// The driver goes only into driver folders of the suite's own (the editor's,
// the maker's shared folder), never into another program's; with no such
// folder the line makes no entry.
TEST_F(InfoTest, DriverEntriesOnlyForTheSuitesOwnFolders) {
    const std::string text = std::string(kHead) + "UpdateTammok=tammok.EXE\n";
    fs::create_directories(root_ + "/speech");
    S().Write("../speech/Sorvell.exe", "s");
    plat::RegSetString(plat::RegRoot::CurrentUser, "Software\\ゾルテック(株)\\Sorvell\\Settings", "Install Location",
                       root_ + "/speech\\");
    const std::string editorKey = std::string(kMakerKey) + kEditorKey;
    plat::RegDeleteValue(plat::RegRoot::LocalMachine, editorKey, "Install Location");
    UpdateInfo info;
    std::string why;
    EXPECT_FALSE(ParseUpdateInfo(text, S().places, FindInstallFolders(S().places), &info, &why));
    EXPECT_NE(why.find("no program, version or file"), std::string::npos) << why;

    plat::RegSetString(plat::RegRoot::LocalMachine, editorKey, "Install Location", S().Path("suite"));
    fs::create_directories(S().Path("opt/QOR"));
    ASSERT_TRUE(ParseUpdateInfo(text, S().places, FindInstallFolders(S().places), &info, &why)) << why;
    ASSERT_EQ(info.entries.size(), 2u);
    EXPECT_EQ(info.entries[0].installed, fs::canonical(S().Path("suite")).string() + "/Tammok.exe");
    EXPECT_EQ(info.entries[1].installed, fs::canonical(S().Path("opt/QOR")).string() + "/Tammok.exe");
    for (const UpdateEntry& e : info.entries) EXPECT_EQ(e.Kind(), kKindDriver);
}

using LookupTest = UpdateTest;

TEST_F(LookupTest, VersionsFromTheVersionFileAndTheirRules) {
    EXPECT_EQ(VersionNumber("3, 1, 0, 0"), 310);
    EXPECT_EQ(VersionNumber("5, 0, 0, 0"), 500);
    EXPECT_EQ(VersionNumber(""), 0);
    struct Pause {
        int major, minor;
        bool speech, driver;
    };
    const Pause pauses[] = {{1, 3, false, false}, {1, 4, true, false}, {2, 49, true, false},
                            {2, 50, true, true},  {3, 0, true, true}};
    for (const Pause& p : pauses) {
        EXPECT_EQ(SpeechVersionPausable(p.major, p.minor), p.speech) << p.major << "." << p.minor;
        EXPECT_EQ(DriverVersionPausable(p.major, p.minor), p.driver) << p.major << "." << p.minor;
    }

    // The editor's version: through its uninstall entry, else the launcher
    // in the menu that the shortcut tool makes.
    EXPECT_EQ(GetEditorVersion(S().places), 0);
    const std::string name = plat::Cp932ToUtf8(kEditorName).value();
    S().Write("menu/" + name + "/" + name + ".desktop",
              "[Desktop Entry]\nType=Application\nName=x\nExec=\"" + S().Path("suite") + "/tav\"\n");
    EXPECT_EQ(GetEditorVersion(S().places), 450);
    fs::remove_all(S().Path("menu"));
    S().UninstallEntry();
    EXPECT_EQ(GetEditorVersion(S().places), 450);
    // A display name that differs in case does not count.
    plat::RegSetString(plat::RegRoot::LocalMachine, std::string(kUninstallKey) + kEditorName, "DisplayName",
                       "ドルフェ FOR WINDOWS");
    EXPECT_EQ(GetEditorVersion(S().places), 0);

    EXPECT_EQ(GetConverterVersion(), 0);
    fs::create_directories(root_ + "/lom");
    plat::RegSetString(plat::RegRoot::LocalMachine, std::string(kMakerKey) + kConverterKey, "Install Location",
                       root_ + "/lom\\");
    S().Write("../lom/lom", "lom");
    S().Version("../lom", "lom", "2, 1, 0, 0");
    EXPECT_EQ(GetConverterVersion(), 210);
}

TEST_F(LookupTest, CheckFileVersionReasons) {
    struct Case {
        const char* what;
        const char* versionFile;  // nullptr: none
        bool program;
        bool ok;
        const char* reason;
    };
    const Case cases[] = {
        {"fine", "[tav]\nFileVersion=4, 5, 0, 0\n", true, true, ""},
        {"no program", "[tav]\nFileVersion=4, 5, 0, 0\n", false, false, "tavが存在しません。"},
        {"no version file", nullptr, true, false, "tavのバージョンサイズ情報取得に失敗しました。"},
        {"no section", "[lom]\nFileVersion=4\n", true, false, "tavのバージョン情報格納領域取得に失敗しました。"},
        {"no key", "[tav]\nProductVersion=4\n", true, false, "tavのバージョン情報取得に失敗しました。"},
        {"editor below 4", "[tav]\nFileVersion=3, 9, 0, 0\n", true, false, "tavのバージョンが4ではありません。"},
        {"editor 5", "[tav]\nFileVersion=5, 0, 0, 0\n", true, false, "tavは、既に最新反にアップデートされています。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(S().Path("suite/version.ini"));
        fs::remove(S().Path("suite/tav"));
        if (c.versionFile) S().Write("suite/version.ini", c.versionFile);
        if (c.program) S().Write("suite/tav", "t");
        std::string version, reason;
        EXPECT_EQ(CheckFileVersion("tav", S().Path("suite/tav"), kFileVersionKey, &version, &reason), c.ok);
        EXPECT_EQ(reason, c.reason);
    }
}

TEST_F(LookupTest, FoldersOfTheMachine) {
    std::string folder;
    ASSERT_TRUE(GetSharedDicFolder(S().places, &folder));
    EXPECT_EQ(folder, S().Path("var/QOR"));
    Places noCommon = S().places;
    noCommon.commonData.clear();
    ASSERT_TRUE(GetSharedDicFolder(noCommon, &folder));
    EXPECT_EQ(folder, S().Path("opt/QOR"));
    EXPECT_EQ(PathKind(S().Path("suite")), 1);
    EXPECT_EQ(PathKind(S().Path("suite/tav")), -1);
    EXPECT_EQ(PathKind(S().Path("none")), 0);
}

TEST(PackedFileTest, HeaderChecks) {
    const std::string good = MakePacked("400", "tav", "2024/01/02 03:04:05", "payload");
    std::string wrongLength = good;
    wrongLength[577 + 38] = static_cast<char>(wrongLength[577 + 38] + 1);
    std::string noMark = good;
    noMark[577] = 'x';
    struct Case {
        const char* what;
        std::string bytes;
        int code;
    };
    const Case cases[] = {
        {"good", good, 0},
        {"641 bytes", good.substr(0, 641), 102},
        {"no 0x1A", noMark, 105},
        {"length off by one", wrongLength, 106},
        {"empty payload", MakePacked("400", "tav", "2024/01/02 03:04:05", "") + "", 102},
        {"no minimum version", MakePacked("", "tav", "2024/01/02 03:04:05", "p"), 107},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PackedHeader header;
        EXPECT_EQ(ReadPackedHeader(c.bytes, &header), c.code);
        if (c.code == 0) {
            EXPECT_EQ(header.minVersion, "400");
            EXPECT_EQ(header.fileName, "tav");
            EXPECT_EQ(header.payloadLength, 7u);
        }
    }
}

TEST(PackedFileTest, LocalTimeInTwoSecondStepsToUniversalTime) {
    const char* saved = std::getenv("TZ");
    ::setenv("TZ", "JST-9", 1);
    ::tzset();
    std::time_t utc = 0;
    EXPECT_EQ(PackedTimeToUtc("2024/01/02 03:04:05", &utc), 0);
    EXPECT_EQ(UtcText(utc), "2024/01/01 18:04:04");
    EXPECT_EQ(PackedTimeToUtc("2024-01-02 03:04:05", &utc), 124);
    EXPECT_EQ(PackedTimeToUtc("1979/12/31 23:59:59", &utc), 125);
    EXPECT_EQ(PackedTimeToUtc("2024/13/02 03:04:05", &utc), 125);
    saved ? ::setenv("TZ", saved, 1) : ::unsetenv("TZ");
    ::tzset();
    EXPECT_EQ(VersionDigits("4, 5, 0, 0", 3), "450");
    EXPECT_EQ(VersionDigits("4", 3), "4");
    EXPECT_TRUE(InstalledNotOlder(100, 100));
    EXPECT_FALSE(InstalledNotOlder(99, 100));
}

using PackageTest = UpdateTest;

TEST_F(PackageTest, OnlyWhatTheInstalledKeySignedIsRead) {
    S().Package(std::string(kHead) + "UpdateFile=a\n", {{"a", "new a"}, {"b", "new b"}});
    const std::vector<std::string> keys = {S().Path("suite")};
    Package package;
    std::string why;
    ASSERT_TRUE(package.Open(S().Path("pkg"), "update", keys, &why)) << why;
    EXPECT_EQ(package.Read("a"), "new a");
    EXPECT_TRUE(package.Has("b"));
    EXPECT_FALSE(package.Has("c"));
    S().Write("pkg/b", "changed after signing");
    EXPECT_FALSE(package.Read("b"));

    fetch::testing::TestSigner stranger;
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* why;
    };
    const Case cases[] = {
        {"another signer", [&] { S().Sign({"update.ini", "a"}, &stranger); }, "does not verify"},
        {"a key in the package only",
         [&] {
             S().Sign({"update.ini", "a"}, &stranger);
             S().Write("pkg/signing.pub", stranger.PublicPem(), 0444);
         },
         "does not verify"},
        {"no list", [&] { fs::remove(S().Path("pkg/update.sha256")); }, "no signed list"},
        {"information not on the list", [&] { S().Sign({"a"}); }, "not as signed"},
        {"changed information", [&] { S().Write("pkg/update.ini", "AppName=other\n"); }, "not as signed"},
        {"unsafe name on the list",
         [&] {
             S().Write("pkg/update.sha256", std::string(64, '0') + "  ../x\n");
             S().Write("pkg/update.sha256.sig", S().signer.Sign(std::string(64, '0') + "  ../x\n"));
         },
         "unsafe"},
        {"no installed key", [&] { fs::remove(S().Path("suite/signing.pub")); }, "no signing key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        S().Package(std::string(kHead) + "UpdateFile=a\n", {{"a", "new a"}});
        fs::remove(S().Path("pkg/signing.pub"));
        S().InstallKey(S().Path("suite"));
        c.change();
        Package p;
        EXPECT_FALSE(p.Open(S().Path("pkg"), "update", keys, &why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    // The information file is named after the program, in any case.
    S().Package(std::string(kHead) + "UpdateFile=a\n", {{"a", "new a"}});
    EXPECT_EQ(InfoFileName(S().Path("pkg"), "update"), "update.ini");
    EXPECT_EQ(InfoFileName(S().Path("pkg"), "UPDATE.EXE"), "update.ini");
}

using TraceTest = UpdateTest;

// The trace is written only under the debug switch, and only the user can
// read it.
TEST_F(TraceTest, OnlyUnderTheDebugSwitchAndPrivate) {
    const std::string key = std::string(kMakerKey) + "QORUpdate";
    const std::string path = root_ + "/data/qor/log/log.txt";
    TraceFile off;
    off.Line("IsLomInst  0");
    EXPECT_FALSE(fs::exists(path));

    plat::RegSetString(plat::RegRoot::LocalMachine, key, "iQorDebug", "1");
    TraceFile on;
    EXPECT_EQ(on.Path(), path);
    on.Line("IsLomInst  0");
    on.Line("IsTavInst  450");
    EXPECT_EQ(plat::ReadFile(path), "IsLomInst  0\nIsTavInst  450\n");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0600));
    ::chmod(path.c_str(), 0644);
    on.Line("again");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0600));

    // The file named by the setting; a link there is not written through.
    const std::string victim = root_ + "/victim";
    S().Write("../victim", "keep");
    fs::create_symlink(victim, root_ + "/link.txt");
    plat::RegSetString(plat::RegRoot::LocalMachine, key, "LogFile", root_ + "/link.txt");
    TraceFile linked;
    linked.Line("x");
    EXPECT_EQ(plat::ReadFile(victim), "keep");
}

}  // namespace
}  // namespace update::testing
