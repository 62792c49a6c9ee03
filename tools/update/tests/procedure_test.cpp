// The update procedure on an installed suite: every kind of entry installed
// beside its place and renamed over it, the second run skipping what is not
// older, and any failure taking every entry back.
#include <gtest/gtest.h>

#include <ctime>

#include "tools/update/package.h"
#include "tools/update/procedure.h"
#include "tools/update/tests/update_fixture.h"
#include "tools/update/update_info.h"

namespace update::testing {
namespace {

class RecordingView : public ProgressView {
public:
    void Show(const std::string& text, const std::string& caption, int percent) override {
        shown.push_back(text + "|" + caption + "|" + std::to_string(percent));
    }
    void SetProgress(const std::string&, int percent) override { last = percent; }
    void Hide() override {}
    void Pump() override { ++pumps; }
    std::vector<std::string> shown;
    int last = -1;
    int pumps = 0;
};

constexpr char kProcedureHead[] = "AppName=ドルフェ for Windows\\1.00.000\nAppNewVer=5.00\n";

class ProcedureTest : public UpdateTest {
protected:
    // Reads the package and runs the procedure over it.
    int Run(bool dicAgreed = true) {
        Package package;
        std::string why;
        EXPECT_TRUE(package.Open(S().Path("pkg"), "update", {S().Path("suite")}, &why)) << why;
        EXPECT_TRUE(ParseUpdateInfo(package.InfoText(), S().places, FindInstallFolders(S().places), &info_, &why))
            << why;
        Procedure procedure(info_, package, S().places, S().Path("var/QOR"), dicAgreed, view_);
        const int code = procedure.Run();
        if (code == 0) {
            procedure.RemoveBackups();
        } else {
            procedure.Undo();
        }
        return code;
    }
    UpdateInfo info_;
    RecordingView view_;
};

const std::time_t kOld = 1600000000;

TEST_F(ProcedureTest, EveryKindIsInstalledAndASecondRunSkipsWhatIsNotOlder) {
    S().SetTime("suite/tav", kOld);
    S().Write("suite/same.dat", "same", 0644, kOld);
    S().Write("suite/tools.bin", "old tools", 0755, kOld);
    S().Version("suite", "tools.bin", "4, 2, 0, 0");
    S().Package(std::string(kProcedureHead) +
                    "UpdateFile=tav\nUpdateFile=same.dat\nUpdateFile=fresh.so\nUpdateDoc=readme.txt\n"
                    "UpdateDic=user.dic\nUpdateFile=tools._xe\nUpdateFile=data.lzh\n",
                {{"tav", "new tav"},
                 {"same.dat", "would be new"},
                 {"fresh.so", "fresh"},
                 {"readme.txt", "read me"},
                 {"user.dic", "dictionary"},
                 {"tools._xe", MakePacked("400", "tools.bin", "2030/01/01 00:00:00", "new tools")},
                 {"data.lzh", MakeLzh({{"a.dat", "member a"}, {"doc\\b.txt", "member b"}})}});
    S().SetTime("pkg/same.dat", kOld);
    EXPECT_EQ(Run(), 0);
    std::map<std::string, std::string> tree = S().Tree();
    EXPECT_EQ(tree["tav"], "new tav");
    EXPECT_EQ(tree["same.dat"], "same");
    EXPECT_EQ(tree["fresh.so"], "fresh");
    EXPECT_EQ(tree["doc/readme.txt"], "read me");
    EXPECT_EQ(tree["tools.bin"], "new tools");
    EXPECT_EQ(tree["a.dat"], "member a");
    EXPECT_EQ(tree["doc/b.txt"], "member b");
    EXPECT_EQ(S().Tree("var")["QOR/user.dic"], "dictionary");
    for (const auto& [name, bytes] : tree) {
        EXPECT_EQ(name.find('$'), std::string::npos) << name;  // no backup left
        EXPECT_EQ(name.find(".update."), std::string::npos) << name;
    }
    // Installed programs keep being programs; copies keep their write time.
    EXPECT_NE(fs::status(S().Path("suite/tav")).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(fs::last_write_time(S().Path("suite/tav")), fs::last_write_time(S().Path("pkg/tav")));
    EXPECT_EQ(info_.entries[1].kind, kKindFile | kProcessed | kSkipped);
    EXPECT_EQ(view_.shown.front(), "tavを複写中...|複写中 (0%)|0");
    EXPECT_EQ(view_.last, 100);
    EXPECT_GT(view_.pumps, 7);

    // Run again: the plain files and the packed file are not older now.
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(S().Tree(), tree);
    for (std::size_t i : {0u, 1u, 2u, 5u}) EXPECT_NE(info_.entries[i].kind & kSkipped, 0) << i;
}

TEST_F(ProcedureTest, AnyFailureTakesEveryEntryBack) {
    S().SetTime("suite/tav", kOld);
    S().Write("suite/keep.dat", "keep", 0644, kOld);
    S().Write("suite/tools.bin", "old tools", 0755, kOld);
    S().Version("suite", "tools.bin", "3, 9, 0, 0");
    struct Case {
        const char* what;
        std::string lastLine;  // the failing entry, after three good ones
        std::map<std::string, std::string> files;
        int code;
        bool tamper = false;  // the last file changed after signing
    };
    const Case cases[] = {
        {"file missing", "UpdateFile=gone.dat\n", {}, 1},
        {"file not as signed", "UpdateFile=late.dat\n", {{"late.dat", "signed"}}, 5, true},
        {"installed version below the minimum", "UpdateFile=t._xe\n",
         {{"t._xe", MakePacked("400", "tools.bin", "2030/01/01 00:00:00", "x")}}, 109},
        {"packed file too short", "UpdateFile=t._xe\n", {{"t._xe", std::string(641, 'x')}}, 102},
        {"packed file naming another folder", "UpdateFile=t._xe\n",
         {{"t._xe", MakePacked("300", "../evil", "2030/01/01 00:00:00", "x")}}, 111},
        {"archive member leaving the folder", "UpdateFile=d.lzh\n",
         {{"d.lzh", MakeLzh({{"ok.dat", "ok"}, {"..\\..\\evil", "evil"}})}}, 256 * 4 + 1},
        {"archive member with an escape sequence", "UpdateFile=d.lzh\n",
         {{"d.lzh", MakeLzh({{"ok.dat", "ok"}, {"\x1b]2;x\x07", "evil"}})}}, 256 * 4 + 1},
    };
    const std::map<std::string, std::string> before = S().Tree();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string> files = c.files;
        files["tav"] = "new tav";
        files["keep.dat"] = "new keep";
        files["readme.txt"] = "read me";
        S().Package(std::string(kProcedureHead) + "UpdateFile=tav\nUpdateFile=keep.dat\nUpdateDoc=readme.txt\n" + c.lastLine,
                    files);
        if (c.tamper) S().Write("pkg/late.dat", "changed after signing");
        if (c.code == 1) S().Sign({"update.ini", "tav", "keep.dat", "readme.txt", "gone.dat"});
        EXPECT_EQ(Run(), c.code);
        EXPECT_EQ(S().Tree(), before);
        EXPECT_FALSE(fs::exists(S().Path("evil")));
        EXPECT_FALSE(fs::exists(root_ + "/evil"));
    }
}

TEST_F(ProcedureTest, DictionaryFilesOnlyWhenAgreed) {
    S().Write("var/QOR/user.dic", "old dictionary");
    S().Package(std::string(kProcedureHead) + "UpdateDic=user.dic\nUpdateFile=fresh.so\n",
                {{"user.dic", "new dictionary"}, {"fresh.so", "fresh"}});
    EXPECT_EQ(Run(false), 0);
    EXPECT_EQ(plat::ReadFile(S().Path("var/QOR/user.dic")), "old dictionary");
    EXPECT_EQ(info_.entries[0].kind, kKindDic);  // passed over
    EXPECT_EQ(plat::ReadFile(S().Path("suite/fresh.so")), "fresh");
    EXPECT_EQ(Run(true), 0);
    EXPECT_EQ(plat::ReadFile(S().Path("var/QOR/user.dic")), "new dictionary");
}

TEST_F(ProcedureTest, TheDriverIsReplacedWithoutBackupAndNotTakenBack) {
    S().UninstallEntry();
    S().Write("suite/Tammok.exe", "old driver", 0755, kOld);
    S().Package(std::string(kProcedureHead) + "UpdateTammok=Tammok.exe\nUpdateFile=gone.dat\n", {{"Tammok.exe", "new driver"}});
    S().Sign({"update.ini", "Tammok.exe", "gone.dat"});
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(plat::ReadFile(S().Path("suite/Tammok.exe")), "new driver");
    EXPECT_FALSE(fs::exists(S().Path("suite/$UPDATE$.000")));
}

}  // namespace
}  // namespace update::testing
