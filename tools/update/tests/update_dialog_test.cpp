// The updater as its user meets it, driven by keys on the test desk: what its
// dialog says, Enter and Esc, refusals, the dictionary question, the failure
// and completion boxes, the silent switch, the version dialog, the progress
// window, and the pausing of the maker's running programs.
#include <gtest/gtest.h>

#include "editor/speech/pin_messages.h"
#include "platform/afx/afxwin.h"
#include "platform/sys/process.h"
#include "platform/testkit/desk.h"
#include "tools/update/tests/outside_fakes.h"
#include "tools/update/tests/update_fixture.h"
#include "tools/update/update_dialogs.h"

namespace update::testing {
namespace {

using plat::testkit::Desk;

constexpr char kDialogHead[] = "AppName=ドルフェ for Windows\\1.00.000\nAppNewVer=5.00\n";
constexpr char kCaption[] = "ドルフェ for Windowsの更新";
constexpr char kReady[] =
    "ドルフェ for Windowsをバージョン5.00に更新します。\n"
    "プログラムが起動していれば、更新を実行する前に必ず終了させてください。\n"
    "準備ができたらエンターキーを、中止する場合はエスケープキーを押してください。";
constexpr WORD kEnter = 0x1C, kEsc = 0x01;

class UpdateDialogTest : public UpdateTest {
protected:
    void SetUp() override {
        UpdateTest::SetUp();
        S().UninstallEntry();
        S().SetTime("suite/tav", 1600000000);
    }
    void TearDown() override {
        desk_.reset();
        UpdateTest::TearDown();
    }
    // Runs the updater from the package folder with `args`, on a new desk
    // unless one was made for fakes that had to come up first.
    void Start(std::vector<std::string> args = {}, bool newDesk = true) {
        if (newDesk) desk_ = std::make_unique<Desk>();
        desk_->Start([this, args] {
            AfxUseMessageBoxDialogs();
            CUpdateApp app;
            app.m_strFolder = S().Path("pkg");
            app.m_places = S().places;
            std::vector<std::string> all = {"update"};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            const int code = AfxWinMain(static_cast<int>(argv.size()), argv.data());
            AfxSetMessageBoxProvider(nullptr);
            return code;
        });
    }
    HWND Dialog(const char* caption = kCaption) { return FindWindow(WC_DIALOG, caption); }
    std::string Message(HWND dialog) { return desk_->Text(desk_->Control(dialog, kIdcMessage)); }
    // Answers the box open now, after checking what it says.
    void Box(const char* caption, const std::string& text, int answer) {
        std::optional<Desk::MessageBoxSeen> box = desk_->MessageBoxShown();
        ASSERT_TRUE(box) << text;
        EXPECT_EQ(box->caption, caption);
        EXPECT_EQ(box->text, text);
        desk_->AnswerMessageBox(answer);
    }
    void GoodPackage(const std::string& lines = "UpdateFile=tav\n",
                     std::map<std::string, std::string> files = {{"tav", "new tav"}}) {
        S().Package(std::string(kDialogHead) + lines, files);
    }

    std::unique_ptr<Desk> desk_;
};

TEST_F(UpdateDialogTest, EnterUpdatesAndSaysSo) {
    GoodPackage();
    Start();
    HWND dialog = Dialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Message(dialog), kReady);
    EXPECT_EQ(desk_->Focus(), desk_->Control(dialog, IDOK));
    desk_->Press(kEnter);
    Box("ソフトウェアの更新", "ソフトウエアの更新が完了しました。", IDOK);
    EXPECT_FALSE(desk_->Running());
    EXPECT_EQ(desk_->ExitCode(), kExitUpdated);
    EXPECT_EQ(plat::ReadFile(S().Path("suite/tav")), "new tav");
}

TEST_F(UpdateDialogTest, EscapeEndsWithoutChanges) {
    GoodPackage();
    const auto before = S().Tree();
    Start();
    desk_->Press(kEsc);
    EXPECT_FALSE(desk_->Running());
    EXPECT_EQ(desk_->ExitCode(), kExitCancelled);
    EXPECT_EQ(S().Tree(), before);
}

// A package the dialog refuses leaves only Cancel, which has the focus and
// takes Enter; nothing changes.
TEST_F(UpdateDialogTest, RefusalsLeaveOnlyCancel) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        const char* caption;
        std::string text;
    };
    fetch::testing::TestSigner stranger;
    const Case cases[] = {
        {"files missing", [&] { S().Sign({"update.ini", "tav"}); }, kCaption,
         "ファイルgone.dat,late.datが存在しません。\n更新を中止します。"},
        {"not signed by the installed key", [&] { S().Sign({"update.ini", "tav", "gone.dat", "late.dat"}, &stranger); },
         "QORUpdate", "更新情報設定ファイルが存在しないか壊れています。"},
        {"editor 5.00 installed", [&] { S().Version("suite", "tav", "5, 0, 0, 0"); }, kCaption,
         "既にドルフェ for Windowsの最新反がインストールされています。\n"},
        {"editor below 4", [&] { S().Version("suite", "tav", "3, 2, 0, 0"); }, kCaption,
         "ドルフェ for Windowsのバージョンが4ではありません。\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        S().Version("suite", "tav", "4, 5, 0, 0");
        GoodPackage("UpdateFile=tav\nUpdateFile=gone.dat\nUpdateFile=late.dat\n",
                    {{"tav", "new"}, {"gone.dat", "g"}, {"late.dat", "l"}});
        if (c.what != std::string("files missing")) S().Sign({"update.ini", "tav", "gone.dat", "late.dat"});
        c.setUp();
        const auto before = S().Tree();
        Start();
        HWND dialog = Dialog(c.caption);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(Message(dialog), c.text);
        EXPECT_FALSE(desk_->Enabled(desk_->Control(dialog, IDOK)));
        EXPECT_EQ(desk_->Focus(), desk_->Control(dialog, IDCANCEL));
        desk_->Press(kEnter);
        EXPECT_FALSE(desk_->Running());
        EXPECT_EQ(desk_->ExitCode(), kExitCancelled);
        EXPECT_EQ(S().Tree(), before);
    }
}

TEST_F(UpdateDialogTest, TheConvertersVersionRules) {
    fs::create_directories(root_ + "/lom");
    plat::RegSetString(plat::RegRoot::LocalMachine, std::string(kMakerKey) + kConverterKey, "Install Location",
                       root_ + "/lom");
    S().Write("../lom/lom", "lom");
    S().InstallKey(root_ + "/lom");
    struct Case {
        const char* version;
        const char* text;  // nullptr: ready
    };
    const Case cases[] = {
        {"2, 1, 0, 0", nullptr},
        {"1, 9, 0, 0", "ミルベス for Windowsのバージョンが2ではありません。\n"},
        {"3, 0, 0, 0", "既にミルベス for Windowsの最新反がインストールされています。\n"},
        {"3, 1, 0, 0", "既にミルベス for Windowsの最新反がインストールされています。\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        S().Version("../lom", "lom", c.version);
        S().Package("AppName=ミルベス for Windows\\1.00.000\nAppNewVer=3.00\nUpdateFile=lom\n", {{"lom", "new"}});
        Start();
        HWND dialog = Dialog("ミルベス for Windowsの更新");
        ASSERT_TRUE(dialog);
        if (c.text) {
            EXPECT_EQ(Message(dialog), c.text);
        } else {
            EXPECT_EQ(Message(dialog).rfind("ミルベス for Windowsをバージョン3.00に更新します。\n", 0), 0u);
        }
        desk_->Press(kEsc);
    }
}

TEST_F(UpdateDialogTest, DictionaryQuestionAndAFailureThatIsTakenBack) {
    GoodPackage("UpdateFile=tav\nUpdateDic=user.dic\n", {{"tav", "new tav"}, {"user.dic", "dictionary"}});
    Start();
    desk_->Press(kEnter);
    Box("確認", "QOR共有辞書データを上書きしてよろしいですか？", IDCANCEL);
    Box("ソフトウェアの更新", "ソフトウエアの更新が完了しました。", IDOK);
    EXPECT_EQ(plat::ReadFile(S().Path("suite/tav")), "new tav");
    EXPECT_FALSE(fs::exists(S().Path("var/QOR/user.dic")));

    S().SetTime("suite/tav", 1600000000);
    GoodPackage("UpdateFile=tav\nUpdateFile=late.dat\n", {{"tav", "newer tav"}, {"late.dat", "signed"}});
    S().Write("pkg/late.dat", "changed after signing");
    const auto before = S().Tree();
    Start();
    desk_->Press(kEnter);
    Box("エラー", "更新処理に失敗しました。\nエラーコード:05", IDOK);
    EXPECT_FALSE(desk_->Running());
    EXPECT_EQ(desk_->ExitCode(), kExitFailed);
    EXPECT_EQ(S().Tree(), before);
}

TEST_F(UpdateDialogTest, SilentOnlyForTheSwitchAndNeverWaitsOnTheScreen) {
    struct Switch {
        std::vector<std::string> args;
        bool silent;
    };
    const Switch switches[] = {{{"-S"}, true},          {{"/s"}, true},      {{"-x"}, false}, {{"/X"}, false},
                               {{"my-package"}, false}, {{"--s"}, false}, {{"a", "/S"}, true}};
    for (const Switch& s : switches) EXPECT_EQ(IsSilentSwitch(s.args), s.silent) << s.args.back();

    GoodPackage();
    Start({"-S"});
    EXPECT_FALSE(desk_->Running());
    EXPECT_EQ(desk_->ExitCode(), kExitUpdated);
    EXPECT_EQ(plat::ReadFile(S().Path("suite/tav")), "new tav");

    // A refusal ends the program (with a status that says so) instead of
    // leaving a dialog no one sees.
    S().Version("suite", "tav", "5, 0, 0, 0");
    GoodPackage("UpdateFile=tav\n", {{"tav", "newest"}});
    Start({"/S"});
    EXPECT_FALSE(desk_->Running());
    EXPECT_EQ(desk_->ExitCode(), kExitCancelled);
    EXPECT_EQ(plat::ReadFile(S().Path("suite/tav")), "new tav");
}

TEST_F(UpdateDialogTest, VersionDialogFromTheSystemMenu) {
    GoodPackage();
    Start();
    HWND dialog = Dialog();
    HMENU menu = GetSystemMenu(dialog, FALSE);
    const std::vector<plat::MenuItemInfo> items = plat::MenuItems(menu);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back().id, kIdmAbout);
    EXPECT_EQ(items.back().text, "ﾊﾞｰｼﾞｮﾝ情報(&A)...");
    desk_->OnUi([dialog] { PostMessage(dialog, WM_SYSCOMMAND, kIdmAbout, 0); });
    desk_->RunUntilIdle();
    HWND about = FindWindow(WC_DIALOG, "ﾊﾞｰｼﾞｮﾝ情報");
    ASSERT_TRUE(about);
    EXPECT_TRUE(desk_->ControlByText(about, "Update Version 3.10"));
    desk_->Press(kEnter);
    EXPECT_FALSE(IsWindow(about));
    EXPECT_TRUE(desk_->Running());
    desk_->Press(kEsc);
}

TEST_F(UpdateDialogTest, ProgressWindowIgnoresEscAndEnterAndDrawsItsBar) {
    EXPECT_EQ(BarDoneWidth(250, 37), 74);
    EXPECT_EQ(BarDoneWidth(99, 50), 0);
    GoodPackage();
    Start();
    HWND dialog = Dialog();
    CUpdateProgressDlg* progress = nullptr;
    desk_->OnUi([&] {
        progress = new CUpdateProgressDlg;
        progress->Make(CWnd::FromHandle(dialog));
        progress->Show("tavを複写中...", "複写中 (37%)", 37);
        progress->SetFocus();
    });
    desk_->Beeps();
    desk_->Press(kEsc);
    desk_->Press(kEnter);
    EXPECT_TRUE(desk_->Running());
    EXPECT_TRUE(IsWindowVisible(progress->m_hWnd));
    EXPECT_EQ(desk_->Beeps().size(), 2u);
    const plat::gdi::Image image = desk_->Screenshot(progress->m_hWnd);
    // The bar's place in the image: its client rectangle below the title band.
    RECT bar;
    GetWindowRect(GetDlgItem(progress->m_hWnd, kIdcBar), &bar);
    POINT corner{bar.left, (bar.top + bar.bottom) / 2};
    ScreenToClient(progress->m_hWnd, &corner);
    const int x = corner.x, y = corner.y + plat::CaptionBandHeight(progress->m_hWnd);
    EXPECT_EQ(image.ColorAt(x + 73, y), RGB(0, 0, 255));
    EXPECT_EQ(image.ColorAt(x + 74, y), RGB(236, 152, 0));
    desk_->OnUi([&] {
        progress->DestroyWindow();
        delete progress;
    });
    desk_->Press(kEsc);
}

// The maker's speech program and display driver are paused around an update
// of the shared folder (only versions that know the messages), and resumed.
TEST_F(UpdateDialogTest, PausesAndResumesTheRunningPrograms) {
    struct Case {
        LRESULT speechVersion, driverVersion;
        bool speechPaused, driverPaused;
    };
    const Case cases[] = {
        {0x00010004, 0x00020032, true, true},
        {0x00010003, 0x00020031, false, false},
        {0, 0x00030000, false, true},  // a speech program that does not answer is too old
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.speechVersion << " " << c.driverVersion);
        desk_ = std::make_unique<Desk>();
        FakeOutsideProgram speech("Sorvell by QOR", "Sorvell", [&](UINT, WPARAM w, LPARAM l) -> LRESULT {
            if (w == 3 && l == 1024) return c.speechVersion;
            return w == 0x1000 && l == 0 ? 0x1000 : 0;
        });
        FakeOutsideProgram driver(kPinDriverMutex, "Tammok", [&](UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_PIN_VERSION) return c.driverVersion;
            return w == 0x1000 && l == 0 ? 0x1000 : 0;
        });
        speech.Start();
        driver.Start();
        S().Package("AppName=x\nAppNewVer=1\nTargetDir=%QORDIC%\nUpdateFile=shared.dat\n", {{"shared.dat", "s"}});
        Start({}, false);
        desk_->Watch(speech.ThreadId());
        desk_->Watch(driver.ThreadId());
        HWND dialog = FindWindow(WC_DIALOG, "xの更新");
        ASSERT_TRUE(dialog);
        EXPECT_EQ(Message(dialog).find("必ず終了"), std::string::npos);  // the shared folder: no request to quit
        desk_->Press(kEnter);
        Box("ソフトウェアの更新", "ソフトウエアの更新が完了しました。", IDOK);
        EXPECT_EQ(plat::ReadFile(S().Path("opt/QOR/shared.dat")), "s");
        const std::vector<Told> speechPause = {{0x5955, 0x1000, 0}, {0x5955, 0x1000, 1}};
        const std::vector<Told> driverPause = {{0x706, 0x1000, 0}, {0x706, 0x1000, 1}};
        const std::vector<Told> toSpeech = speech.ToldOf(0x5955);
        ASSERT_FALSE(toSpeech.empty());
        EXPECT_EQ(toSpeech[0], (Told{0x5955, 3, 1024}));  // the version query first
        EXPECT_EQ(std::vector<Told>(toSpeech.begin() + 1, toSpeech.end()),
                  c.speechPaused ? speechPause : std::vector<Told>{});
        EXPECT_EQ(driver.ToldOf(0x706), c.driverPaused ? driverPause : std::vector<Told>{});
        speech.Stop();
        driver.Stop();
        desk_.reset();
    }
}

// A package that brings the display driver asks the driver to quit, and
// starts it again afterwards with the messages a freshly started driver gets.
TEST_F(UpdateDialogTest, RestartsTheDriverThePackageBrings) {
    auto answer = [](UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_PIN_VERSION) return 0x00020032;
        if (w == 0x1000 && l == 0) return 0x1000;
        if (w == 0x800 && l == 0) return 0x800;
        return 1;
    };
    desk_ = std::make_unique<Desk>();
    FakeOutsideProgram driver(kPinDriverMutex, "Tammok", answer);
    driver.Start();
    std::unique_ptr<FakeOutsideProgram> restarted;
    const std::string program = S().Path("opt/QOR/Tammok.exe");
    plat::RegisterFakeProgram(program, [&](int show) {
        EXPECT_EQ(show, SW_SHOWMINNOACTIVE);
        restarted = std::make_unique<FakeOutsideProgram>(kPinDriverMutex, "Tammok", answer);
        restarted->Start();
        return true;
    });
    S().Package("AppName=x\nAppNewVer=1\nTargetDir=%QORDIC%\nUpdateFile=Tammok.exe\n", {{"Tammok.exe", "driver"}});
    Start({}, false);
    desk_->Watch(driver.ThreadId());
    desk_->Press(kEnter);
    desk_->Advance(200);  // the wait for the driver's window to go
    Box("ソフトウェアの更新", "ソフトウエアの更新が完了しました。", IDOK);
    plat::UnregisterFakeProgram(program);
    EXPECT_TRUE(driver.Gone());
    EXPECT_EQ(driver.ToldOf(0x706), (std::vector<Told>{{0x706, 0x1000, 0}, {0x706, 0x800, 0}}));
    ASSERT_TRUE(restarted);
    HWND dialogWindow = restarted->ToldOf(WM_PIN_STARTED).empty()
                            ? nullptr
                            : reinterpret_cast<HWND>(restarted->ToldOf(WM_PIN_STARTED)[0].wParam);
    EXPECT_TRUE(dialogWindow);
    EXPECT_EQ(restarted->ToldOf(0x706), (std::vector<Told>{{0x706, 0x800, 1}, {0x706, 0x1000, 2}}));
    EXPECT_EQ(plat::ReadFile(S().Path("opt/QOR/Tammok.exe")), "driver");
    restarted->Stop();
    desk_.reset();
}

}  // namespace
}  // namespace update::testing
