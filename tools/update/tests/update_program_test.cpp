// The built updater run as the installer runs it, silently, from a package
// folder on a staged copy of the suite: an update is applied, a failing one
// leaves the suite as it was, and the converter's own updater runs only as
// signed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "platform/core/sjis.h"
#include "tools/update/tests/update_fixture.h"

namespace update::testing {
namespace {

constexpr char kProgramHead[] = "AppName=ドルフェ for Windows\\1.00.000\nAppNewVer=5.00\n";

class UpdateProgramTest : public UpdateTest {
protected:
    void SetUp() override {
        UpdateTest::SetUp();
        S().UninstallEntry();
        // An older copy of the staged suite is installed.
        for (const char* file : {"tav", "tf.dat", "KAN.dat"}) {
            fs::copy_file(plat::JoinPath(TAV_STAGE_DIR, file), S().Path(std::string("suite/") + file),
                          fs::copy_options::overwrite_existing);
            S().SetTime(std::string("suite/") + file, 1600000000);
        }
        S().Write("suite/tav", "an older editor", 0755, 1600000000);
        S().Version("suite", "tav", "4, 5, 0, 0");
        S().SetTime("suite/version.ini", 1600000000);
        fs::copy_file(TAV_STAGE_DIR "/update", S().Path("pkg/update"));
    }
    // The staged files as the package's.
    std::map<std::string, std::string> Staged() {
        std::map<std::string, std::string> files;
        for (const char* file : {"tav", "version.ini", "tf.dat"})
            files[file] = plat::ReadFile(plat::JoinPath(TAV_STAGE_DIR, file)).value();
        return files;
    }
    int Run(const std::string& args = "-S") {
        const std::string command = "'" + S().Path("pkg/update") + "' " + args + " >'" + root_ + "/out.txt' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Output() { return plat::ReadFile(root_ + "/out.txt").value_or(""); }
};

TEST_F(UpdateProgramTest, AnUpdateOfTheStagedSuiteIsApplied) {
    S().Package(std::string(kProgramHead) + "UpdateFile=tav\nUpdateFile=version.ini\nUpdateFile=tf.dat\n", Staged());
    EXPECT_EQ(Run(), 0) << Output();
    const auto tree = S().Tree();
    for (const char* file : {"tav", "version.ini", "tf.dat"})
        EXPECT_EQ(tree.at(file), plat::ReadFile(plat::JoinPath(TAV_STAGE_DIR, file)).value()) << file;
    for (const auto& [name, bytes] : tree) EXPECT_EQ(name.find('$'), std::string::npos) << name;
    EXPECT_NE(fs::status(S().Path("suite/tav")).permissions() & fs::perms::owner_exec, fs::perms::none);
    // The installed editor is now 5.00: the same package is refused.
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(Output().find(plat::Cp932ToUtf8("最新反がインストールされています").value()), std::string::npos);
}

TEST_F(UpdateProgramTest, AFailingUpdateLeavesTheSuiteUntouched) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
        int status;
        const char* said;
    };
    const Case cases[] = {
        {"a file changed after signing", [&] { S().Write("pkg/tf.dat", "not what was signed"); }, 2,
         "エラーコード:05"},
        {"no signed list", [&] { fs::remove(S().Path("pkg/update.sha256.sig")); }, 1,
         "更新情報設定ファイルが存在しないか壊れています。"},
        {"a packed file too short", [&] {
             S().Package(std::string(kProgramHead) + "UpdateFile=tav\nUpdateFile=x._xe\n",
                         {{"tav", "new"}, {"x._xe", std::string(100, 'x')}});
         },
         2, "エラーコード:102"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        S().Package(std::string(kProgramHead) + "UpdateFile=tav\nUpdateFile=version.ini\nUpdateFile=tf.dat\n", Staged());
        c.spoil();
        const auto before = S().Tree();
        EXPECT_EQ(Run(), c.status) << Output();
        EXPECT_NE(Output().find(plat::Cp932ToUtf8(c.said).value()), std::string::npos) << Output();
        EXPECT_EQ(S().Tree(), before);
    }
}

TEST_F(UpdateProgramTest, TheConvertersUpdaterRunsOnlyAsSignedAndIsWaitedFor) {
    fs::create_directories(root_ + "/lom");
    plat::RegSetString(plat::RegRoot::LocalMachine, std::string(kMakerKey) + kConverterKey, "Install Location",
                       root_ + "/lom");
    S().Write("../lom/lom", "lom");
    S().Version("../lom", "lom", "2, 1, 0, 0");
    const std::string marker = root_ + "/converter-updater-ran";
    // A stand-in for the converter's updater: it says how it was started,
    // after a pause that the updater must wait out.
    const std::string script = "#!/bin/sh\nsleep 0.2\necho \"$@\" >'" + marker + "'\n";
    for (bool signed_ : {false, true}) {
        SCOPED_TRACE(signed_ ? "signed" : "not on the list");
        fs::remove(marker);
        S().Package(std::string(kProgramHead) + "UpdateFile=version.ini\n", {{"version.ini", Staged()["version.ini"]}});
        S().Write("pkg/lom30/update", script, 0755);
        if (signed_) S().Sign({"update.ini", "version.ini", "lom30/update"});
        S().Version("suite", "tav", "4, 5, 0, 0");
        S().SetTime("suite/version.ini", 1600000000);
        EXPECT_EQ(Run(), 0) << Output();
        EXPECT_EQ(plat::ReadFile(marker), signed_ ? std::optional<std::string>("-S\n") : std::nullopt);
    }
}

}  // namespace
}  // namespace update::testing
