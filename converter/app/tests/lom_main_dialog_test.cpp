// The converter's main dialog driven by keys alone, with what it says: its
// start, the format and location rules, one file, several files with the
// overwrite question, the clipboard both ways, a cancelled run, the system
// menu's dialogs and the settings kept between runs.
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "converter/app/small_dlgs.h"
#include "converter/app/tests/lom_desk.h"
#include "converter/conditions.h"
#include "platform/sys/named_mutex.h"
#include "platform/sys/registry.h"

namespace lom_test {
namespace {

using lom::IDC_IN_CLIPBOARD;
using lom::IDC_IN_FILE;
using lom::IDC_IN_FILE_SETTING;
using lom::IDC_IN_FORMAT;
using lom::IDC_OUT_CLIPBOARD;
using lom::IDC_OUT_FILE;
using lom::IDC_OUT_FILE_SETTING;
using lom::IDC_OUT_FORMAT;

// Positions in the drop-down lists, which are not the numbers stored in the settings: source
// position 8 is saved as InFormat=9 and destination position 9 as OutFormat=13.
constexpr int kPosKanji = 0, kPosBes = 2, kPosNabcc = 7, kPosFormatNabcc = 8;

// Key sequences shared by the main dialog tests. The usual order is formats, sources, destination,
// run, because the formats decide which location controls are enabled. A failed ASSERT in a helper
// does not end the test that called it.
class MainDialog : public LomDesk {
  protected:
    // Registers source files of the chosen format through the list dialog
    // and the file dialog, by keys: each name typed and taken with Enter.
    void RegisterSources(const std::vector<std::string>& paths) {
        HWND main = Main();
        desk_->OnUi([&] { ::SetFocus(Control(main, IDC_IN_FILE_SETTING)); });
        Key(VK_RETURN);  // the list dialog, and at once its file dialog
        for (std::size_t i = 0; i < paths.size(); ++i) {
            // The first file dialog opens by itself; for each further file Alt+A in the list
            // dialog opens it again. Two paths therefore need one Alt+A.
            if (i > 0) Alt('A');
            ASSERT_TRUE(Dialog(Sjis(u8"変換元ファイル指定").c_str())) << i;
            Type(paths[i]);
            Key(VK_RETURN);
        }
        if (HWND list = Dialog(Sjis(u8"変換元ファイル設定").c_str())) {
            // Enter acts on the focused control, so the focus is moved to OK first to close the
            // list and keep its entries.
            desk_->OnUi([&] { ::SetFocus(Control(list, IDOK)); });
            Key(VK_RETURN);
        }
    }
    void ChooseDestination(const std::string& path) {
        HWND main = Main();
        desk_->OnUi([&] { ::SetFocus(Control(main, IDC_OUT_FILE_SETTING)); });
        Key(VK_RETURN);
        ASSERT_TRUE(Dialog(Sjis(u8"変換先ファイル指定").c_str()));
        Type(path);
        // Returns with the name entered but nothing further answered. If the file already exists,
        // the overwrite question is open now and the caller must answer it with Box.
        Key(VK_RETURN);
    }
    void ChooseFormats(int sourcePos, int destPos) {
        Alt('I');
        // The arrow keys go to whatever has the focus, so the focus is checked before they choose
        // anything.
        EXPECT_EQ(desk_->Focus(), Control(Main(), IDC_IN_FORMAT));
        ChooseByArrows(sourcePos);
        Alt('O');
        EXPECT_EQ(desk_->Focus(), Control(Main(), IDC_OUT_FORMAT));
        ChooseByArrows(destPos);
    }
    // Alt+X runs the conversion; its condition dialog is taken as it is.
    void Convert() {
        // Suits only runs that ask for conditions. NABCC to NABCC from the clipboard shows no such
        // dialog, so those tests press Alt+X themselves. The closing box is left to the caller.
        Alt('X');
        ASSERT_TRUE(Dialog(Sjis(u8"変換条件設定").c_str())) << AllSpoken();
        Key(VK_RETURN);
    }
};

TEST_F(MainDialog, StartUpSpeaksTheDialogWritesItsSettingsAndRegistersTheProgram) {
    Start();
    HWND main = Main();
    ASSERT_TRUE(main);
    // Going back one control and forward again brings the focus to the starting field, whose
    // announcement is checked below.
    Key(VK_TAB, {VK_SHIFT});
    Key(VK_TAB);
    EXPECT_TRUE(Heard(lom::kLomCaption)) << AllSpoken();
    EXPECT_TRUE(Heard(Sjis(u8"変換元データ形式 漢字かなテキスト コンボボックス"))) << AllSpoken();
    // A text source is the clipboard's alone.
    EXPECT_EQ(desk_->CheckState(Control(main, IDC_IN_CLIPBOARD)), BST_CHECKED);
    EXPECT_FALSE(desk_->Enabled(Control(main, IDC_IN_FILE)));
    EXPECT_FALSE(desk_->Enabled(Control(main, IDC_IN_FILE_SETTING)));
    // Read while the program is still running: the settings have to be on disk after the start
    // itself, not only after the end.
    const std::string ini = Read(lom::LomFolder() + "/Lom.ini");
    EXPECT_NE(ini.find("InFormat=0\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("ComSendBuffer_921600=24\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(lom::LomFolder() + "/lom.prm"));
    EXPECT_EQ(
        plat::RegGetString(plat::RegRoot::LocalMachine, lom::kLomMachineKey, lom::kLomInstallValue),
        plat::ProgramFolder());
    Key(VK_ESCAPE);
    EXPECT_FALSE(desk_->Running());
}

TEST_F(MainDialog, TheFormatsSetWhichLocationsCanBeChosen) {
    struct Case {
        int inPos, outPos;
        bool inFile, inClip, outFile, outClip, outButton;
    };
    // Each row gives two list positions and then the expected state of the source file, source
    // clipboard, destination file and destination clipboard radios and the destination button. The
    // button has its own column because in the last row it is enabled while both destination
    // radios are disabled.
    const Case cases[] = {
        {kPosBes, kPosKanji, false, false, false, true, false},  // BES: files only, disabled radios
        {kPosNabcc, kPosFormatNabcc, true, true, true, true, true},  // both ways
        {kPosFormatNabcc, 9 /* コータクン */, true, true, false, false, true},
    };
    Start();
    HWND main = Main();
    // All rows run in one program, so a control disabled by one row must be enabled again by the
    // next, as the source radios are between rows one and two. The last row also sets the choice
    // looked for in the settings file.
    for (const Case& c : cases) {
        ChooseFormats(c.inPos, c.outPos);
        EXPECT_EQ(desk_->Enabled(Control(main, IDC_IN_FILE)), c.inFile) << c.inPos;
        EXPECT_EQ(desk_->Enabled(Control(main, IDC_IN_CLIPBOARD)), c.inClip) << c.inPos;
        EXPECT_EQ(desk_->Enabled(Control(main, IDC_OUT_FILE)), c.outFile) << c.outPos;
        EXPECT_EQ(desk_->Enabled(Control(main, IDC_OUT_CLIPBOARD)), c.outClip) << c.outPos;
        EXPECT_EQ(desk_->Enabled(Control(main, IDC_OUT_FILE_SETTING)), c.outButton) << c.outPos;
    }
    // The choice is kept for the next start.
    Key(VK_ESCAPE);
    const std::string ini = Read(lom::LomFolder() + "/Lom.ini");
    EXPECT_NE(ini.find("InFormat=9\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("OutFormat=13\n"), std::string::npos) << ini;
}

TEST_F(MainDialog, OneNabccFileBecomesAFormattedNabccDocument) {
    Write(Path("memo.brl"), "AB CD\r\nEF\r\n");
    Start();
    ChooseFormats(kPosNabcc, kPosFormatNabcc);
    RegisterSources({Path("memo.brl")});
    // The name is given without an extension and the result is read from memo.brf, so this also
    // covers the extension added for the destination format.
    ChooseDestination(Path("memo"));
    Convert();
    Box("確認", Sjis(u8"処理が完了しました。"), IDOK);
    const std::string out = Read(Path("memo.brf"));
    ASSERT_FALSE(out.empty()) << AllSpoken();
    // Only the two texts are looked for, because the formatted document may hold layout around
    // them.
    EXPECT_NE(out.find("AB CD"), std::string::npos) << out;
    EXPECT_NE(out.find("EF"), std::string::npos) << out;
    // The box is spoken as one text, with the caption, a space and then the message.
    EXPECT_TRUE(Heard(Sjis(u8"確認 処理が完了しました。"))) << AllSpoken();
}

TEST_F(MainDialog, TwoFilesAskBeforeOverwritingOnceForAll) {
    for (const char* name : {"a", "b"}) {
        // Each source gets an existing file with the same base name and the destination's
        // extension. No destination is chosen in this test, so a.brl leads to a.brf in the same
        // folder.
        Write(Path(std::string(name) + ".brl"), "AB\r\n");
        Write(Path(std::string(name) + ".brf"), "old");
    }
    Start();
    ChooseFormats(kPosNabcc, kPosFormatNabcc);
    RegisterSources({Path("a.brl"), Path("b.brl")});
    // With two sources no destination file can be chosen.
    EXPECT_FALSE(desk_->Enabled(Control(Main(), IDC_OUT_FILE_SETTING)));
    Alt('X');
    // The overwrite question comes before the condition dialog, so Convert cannot be used here.
    HWND ask = Dialog("確認");
    ASSERT_TRUE(ask);
    EXPECT_TRUE(Heard(Sjis(u8"ファイル\n") + Path("a.brf") +
                      Sjis(u8"\nは存在します。上書きしてよろしいですか？")))
        << AllSpoken();
    Alt('A');  // 全て上書きする: no question for b
    ASSERT_TRUE(Dialog(Sjis(u8"変換条件設定").c_str()));
    Key(VK_RETURN);
    Box("確認", Sjis(u8"処理が完了しました。"), IDOK);
    EXPECT_NE(Read(Path("a.brf")), "old");
    EXPECT_NE(Read(Path("b.brf")), "old");
}

TEST_F(MainDialog, OverwritingNoneConvertsNothingAndSaysSo) {
    for (const char* name : {"a", "b"}) {
        Write(Path(std::string(name) + ".brl"), "AB\r\n");
        Write(Path(std::string(name) + ".brf"), "old");
    }
    Start();
    ChooseFormats(kPosNabcc, kPosFormatNabcc);
    RegisterSources({Path("a.brl"), Path("b.brl")});
    Alt('X');
    Alt('S');  // 全て上書きしない
    // With both files declined nothing is left to convert, so the run goes to this warning without
    // asking for conditions.
    Box("警告", Sjis(u8"変換対象がありません。処理を中止します。"), IDOK);
    EXPECT_FALSE(desk_->MessageBoxShown()) << "no completion box after nothing was converted";
    EXPECT_EQ(Read(Path("a.brf")), "old");
    EXPECT_EQ(Read(Path("b.brf")), "old");
}

TEST_F(MainDialog, CancellingTheConditionsAndConfirmingEndsWithoutABox) {
    Write(Path("memo.brl"), "AB\r\n");
    Start();
    ChooseFormats(kPosNabcc, kPosFormatNabcc);
    RegisterSources({Path("memo.brl")});
    ChooseDestination(Path("memo.brf"));
    // Pressed directly rather than through Convert, since the condition dialog is to be answered
    // with Esc instead of Enter.
    Alt('X');
    ASSERT_TRUE(Dialog(Sjis(u8"変換条件設定").c_str()));
    Key(VK_ESCAPE);
    Box("確認", Sjis(u8"変換処理をキャンセルしてよろしいですか？"), IDCANCEL);
    // Cancel asks for the conditions again; then the cancel is confirmed.
    ASSERT_TRUE(Dialog(Sjis(u8"変換条件設定").c_str()));
    Key(VK_ESCAPE);
    Box("確認", Sjis(u8"変換処理をキャンセルしてよろしいですか？"), IDOK);
    EXPECT_FALSE(desk_->MessageBoxShown());
    // The destination did not exist before, so a cancelled run must not leave even an empty file
    // there.
    EXPECT_FALSE(fs::exists(Path("memo.brf")));
}

TEST_F(MainDialog, ClipboardNabccTextGoesIntoANabccFileUnchanged) {
    Start();
    ChooseFormats(kPosNabcc, kPosNabcc);
    Alt('2');  // source: the clipboard
    EXPECT_EQ(desk_->CheckState(Control(Main(), IDC_IN_CLIPBOARD)), BST_CHECKED);
    ChooseDestination(Path("clip.brl"));
    // The length is passed because the text holds zero bytes. These 8 bytes are the UTF-16 form of
    // A, B, CR and LF; PutClipboard adds the terminator.
    PutClipboard(CF_UNICODETEXT, std::string("A\0B\0\r\0\n\0", 8));
    Alt('X');
    Box("確認", Sjis(u8"処理が完了しました。"), IDOK);
    // The file is the two-byte UTF-16 mark followed by the 8 clipboard bytes, 10 in all. The
    // literal is split because the compiler would otherwise read the A as another hex digit of
    // \xFE.
    EXPECT_EQ(Read(Path("clip.brl")), std::string("\xFF\xFE"
                                                  "A\0B\0\r\0\n\0",
                                                  10))
        << "no condition dialog, no change";
}

TEST_F(MainDialog, ClipboardTextReplacesAFileOnAnotherDiskOnlyOnceWritten) {
    // The work file lies in the data folder; a destination on another file
    // system cannot be reached by a rename, and its old content must stay
    // until the new one is there.
    const fs::path other = fs::path("/dev/shm") / ("lom-test-" + std::to_string(::getpid()));
    struct stat a {
    }, b{};
    fs::create_directories(other);
    // Equal device numbers mean one file system, where a rename would work and the case under test
    // would not arise. A failed stat is treated the same way.
    if (::stat(other.c_str(), &a) != 0 || ::stat(plat::DataFolder().c_str(), &b) != 0 ||
        a.st_dev == b.st_dev) {
        // Removed before the skip, because GTEST_SKIP returns from the test at once.
        fs::remove_all(other);
        GTEST_SKIP() << "no second file system to write to";
    }
    const std::string dest = (other / "clip.brl").string();
    Write(dest, "old");
    Start();
    ChooseFormats(kPosNabcc, kPosNabcc);
    Alt('2');
    ChooseDestination(dest);
    Box("確認", Sjis(u8"同じ名前のファイルが存在します。\n上書きしてよろしいですか？"), IDYES);
    PutClipboard(CF_UNICODETEXT, std::string("A\0B\0", 4));
    Alt('X');
    Box("確認", Sjis(u8"処理が完了しました。"), IDOK);
    // Two bytes of UTF-16 mark and the 4 clipboard bytes, so nothing of the old content or the
    // terminator is left.
    EXPECT_EQ(Read(dest), std::string("\xFF\xFE"
                                      "A\0B\0",
                                      6));
    // This folder lies outside `dir_`, so the next SetUp would not clear it.
    fs::remove_all(other);
}

TEST_F(MainDialog, ClipboardKanjiTextBecomesNabccOnTheClipboard) {
    Start();
    ChooseFormats(kPosKanji, kPosNabcc);
    Alt('5');  // destination: the clipboard
    EXPECT_EQ(desk_->CheckState(Control(Main(), IDC_OUT_CLIPBOARD)), BST_CHECKED);
    const std::u16string text = u"あい\r\n";
    // The clipboard helper takes bytes, and each UTF-16 unit is two of them: four units here, 8
    // bytes.
    PutClipboard(CF_UNICODETEXT,
                 std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
    Convert();
    Box("確認", Sjis(u8"処理が完了しました。"), IDOK);
    const std::string nabcc = GetClipboard(CF_TEXT);
    // あ is dot 1 and い is dots 1 2, which are A and B in NABCC. Only these two are compared,
    // whatever layout follows.
    EXPECT_EQ(nabcc.substr(0, 2), "AB") << nabcc;
}

TEST_F(MainDialog, AFailedFileStaysRegisteredForAnotherTry) {
    Start();
    ChooseFormats(kPosNabcc, kPosFormatNabcc);
    // The file exists while it is being registered and is removed only after the destination is
    // chosen, so the failure comes from the run and not from the file dialog.
    Write(Path("gone.brl"), "AB\r\n");
    RegisterSources({Path("gone.brl")});
    ChooseDestination(Path("gone.brf"));
    fs::remove(Path("gone.brl"));
    Convert();
    std::optional<Desk::MessageBoxSeen> box = desk_->MessageBoxShown();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption, "エラー");
    desk_->AnswerMessageBox(IDOK);
    desk_->RunUntilIdle();
    // The list dialog shows the file still registered.
    desk_->OnUi([&] { ::SetFocus(Control(Main(), IDC_IN_FILE_SETTING)); });
    Key(VK_RETURN);
    HWND list = Dialog(Sjis(u8"変換元ファイル設定").c_str());
    ASSERT_TRUE(list);
    // A failed file must not be dropped from the list, or the user would have to register it again
    // before another try.
    EXPECT_EQ(::SendMessage(Control(list, lom::IDC_FILE_LIST), LB_GETCOUNT, 0, 0), 1);
    Key(VK_ESCAPE);
}

TEST_F(MainDialog, EscDuringARunStopsItAndKeepsTheOldDestination) {
    Write(Path("long.brf"), "old");
    Start();
    ChooseFormats(kPosKanji, kPosFormatNabcc);
    ChooseDestination(Path("long.brf"));
    Box("確認", Sjis(u8"同じ名前のファイルが存在します。\n上書きしてよろしいですか？"), IDYES);
    std::u16string text;
    // The run must last long enough for the Esc to arrive in the middle of it. Each line is four
    // UTF-16 units, so the clipboard gets 160000 bytes.
    for (int i = 0; i < 20000; ++i) text += u"あい\r\n";
    PutClipboard(CF_UNICODETEXT,
                 std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
    Alt('X');
    ASSERT_TRUE(Dialog(Sjis(u8"変換条件設定").c_str()));
    // Enter starts the run; an Esc that comes while it runs reaches the
    // run's loop (the desk types a key only once the one before it was
    // handled, so this Esc comes from another thread, as the keyboard's do).
    HWND main = Main();
    // Waits in steps of a millisecond, at most 10000 of them, until the condition dialog has gone,
    // which shows that Enter was taken. Only then is the Esc posted to the main dialog; sooner, it
    // could come before the run had begun.
    std::thread keyboard([main] {
        for (int i = 0; i < 10000 && FindWindow(WC_DIALOG, "変換条件設定"); ++i) ::usleep(1000);
        ::PostMessage(main, WM_KEYDOWN, VK_ESCAPE, 1);
    });
    // The keyboard thread must already be running here, because this call may not return until the
    // run has ended.
    desk_->PressKey(VK_RETURN);
    keyboard.join();
    desk_->RunUntilIdle();
    std::optional<Desk::MessageBoxSeen> box = desk_->MessageBoxShown();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption, "エラー");
    const std::string stopped = "の変換処理を中止しました。";
    // Only the end of the message is compared, as its beginning names what was being converted.
    // The min keeps the start at 0 when the text is shorter than the expected ending, where the
    // unsigned subtraction would otherwise wrap round.
    EXPECT_EQ(box->text.substr(box->text.size() - std::min(box->text.size(), stopped.size())),
              stopped)
        << Utf8(box->text);
    desk_->AnswerMessageBox(IDOK);
    desk_->RunUntilIdle();
    // The stopped run had permission to overwrite, yet the old content has to survive because no
    // complete result was there to replace it.
    EXPECT_EQ(Read(Path("long.brf")), "old");
    EXPECT_TRUE(desk_->Running()) << "the main dialog stays for another try";
}

TEST_F(MainDialog, TheVersionSwitchShowsTheVersionBoxAndEnds) {
    Start({"/v"});
    HWND about = Dialog("ﾊﾞｰｼﾞｮﾝ情報");
    ASSERT_TRUE(about);
    EXPECT_EQ(desk_->Text(desk_->ControlByText(about, "ミルベス for Windows Ver 3.00")),
              "ミルベス for Windows Ver 3.00");
    Key(VK_RETURN);
    EXPECT_FALSE(desk_->Running()) << "the program ends when the box is closed";
}

TEST_F(MainDialog, ASecondStartWithoutTheFirstsWindowSaysSoAndEnds) {
    // The test holds the mutex itself and so plays the first instance, but without a window the
    // second start could bring forward. It stays held until the test ends.
    plat::NamedMutex first;
    ASSERT_TRUE(first.Create(lom::kLomCaption));
    Start();
    Box(lom::kLomCaption, Sjis(u8"すでに起動しています。"), IDOK);
    EXPECT_FALSE(desk_->Running());
    EXPECT_FALSE(Main());
}

TEST_F(MainDialog, TheExtensionSettingsComeFromTheSystemMenu) {
    Write(Path("memo.brl"), "AB\r\n");
    Start();
    // Posted rather than sent: the command opens a modal dialog, and a sent message would return
    // only after that dialog had closed.
    desk_->OnUi([&] { ::PostMessage(Main(), WM_SYSCOMMAND, lom::kSysExtensions, 0); });
    desk_->RunUntilIdle();
    ASSERT_TRUE(Dialog(Sjis(u8"基本拡張子設定").c_str()));
    Type("nab");
    Key(VK_RETURN);
    // The NABCC files are now *.nab: the source dialog takes memo.nab only.
    fs::rename(Path("memo.brl"), Path("memo.nab"));
    ChooseFormats(kPosNabcc, kPosFormatNabcc);
    RegisterSources({Path("memo.nab")});
    EXPECT_FALSE(desk_->MessageBoxShown());
    Key(VK_ESCAPE);
    // The extension was typed as "nab" and is stored in capitals.
    EXPECT_NE(Read(lom::LomFolder() + "/Lom.ini").find("NabccEx=NAB\n"), std::string::npos);
}

}  // namespace
}  // namespace lom_test
