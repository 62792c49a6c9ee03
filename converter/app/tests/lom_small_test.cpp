// The converter's settings file, its small dialogs' checks, the version
// switch and the trace file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "converter/app/small_dlgs.h"
#include "converter/app/tests/lom_desk.h"

namespace lom_test {
namespace {

// ---- the settings file ----

class SettingsFile : public ::testing::Test {
  protected:
    // WriteIni opens the file with a stream, which makes no folders, so the folder has to be there
    // first. The file of an earlier test is removed so that each test starts from the built-in
    // defaults.
    void SetUp() override {
        lom::EnsureLomFolder();
        fs::remove(lom::CLomDlg::SettingsPath());
    }
    // Replaces the whole file. The stream is a temporary, so the text is flushed and closed by the
    // end of the statement, before LoadSettings opens the file.
    static void WriteIni(const std::string& text) {
        std::ofstream(lom::CLomDlg::SettingsPath(), std::ios::binary) << text;
    }
};

// Each row is one line of settings with the values expected of all six fields, so a row also shows
// that its line leaves the other five alone. The defaults are 0, 6, 1, 2, "brl" and "txt".
TEST_F(SettingsFile, ValuesOutOfRangeOrMalformedKeepTheDefaults) {
    struct Case {
        const char* line;
        int inFormat, speed, xflow, syncMode;
        const char* nabcc;
        const char* kanji;
    };
    const std::string longExt(32, 'x');
    const std::string maxExt(31, 'y');
    // The case of a key does not matter, and blanks or a remark after the value are dropped, but a
    // blank before the equals sign spoils the line. Speed 12 is taken and 16 is not; sync mode 0
    // is taken and 3 is not. "NO" is no word for off, so the flag stays 1. An extension is held in
    // lower case, and an empty one keeps its default.
    const Case cases[] = {
        {"InFormat=15", 0, 6, 1, 2, "brl", "txt"},
        {"InFormat=-1", 0, 6, 1, 2, "brl", "txt"},
        {"InFormat =3", 0, 6, 1, 2, "brl", "txt"},
        {"infORMAT=9 ; a comment", 9, 6, 1, 2, "brl", "txt"},
        {"ComSpeedAttr=16", 0, 6, 1, 2, "brl", "txt"},
        {"ComSpeedAttr=12", 0, 12, 1, 2, "brl", "txt"},
        {"comxflow=off", 0, 6, 0, 2, "brl", "txt"},
        {"ComXFlow=Off \t", 0, 6, 0, 2, "brl", "txt"},
        {"ComXFlow=NO", 0, 6, 1, 2, "brl", "txt"},
        {"ExtendBmSyncMode=3", 0, 6, 1, 2, "brl", "txt"},
        {"ExtendBmSyncMode=0", 0, 6, 1, 0, "brl", "txt"},
        {"NabccEx=TXT2", 0, 6, 1, 2, "txt2", "txt"},
        {"KanjiTextEx=", 0, 6, 1, 2, "brl", "txt"},
    };
    for (const Case& c : cases) {
        WriteIni(std::string("[Init Setting]\n") + c.line + "\n");
        // A new pair for every row, so a value taken from one line cannot pass for the default in
        // the next.
        lom::CLomApp app;
        lom::CLomDlg dlg(app);
        EXPECT_EQ(dlg.LoadSettings(), 1) << c.line;
        EXPECT_EQ(dlg.m_iInFormat, c.inFormat) << c.line;
        EXPECT_EQ(dlg.m_iComSpeedAttr, c.speed) << c.line;
        EXPECT_EQ(dlg.m_bComXFlow, c.xflow) << c.line;
        EXPECT_EQ(dlg.m_iExtendBmSyncMode, c.syncMode) << c.line;
        // Slot 8 belongs to NabccEx and slot 0 to KanjiTextEx; the tests below also use slot 9,
        // for FormatNabccEx.
        EXPECT_EQ(app.m_aExtension[8], c.nabcc) << c.line;
        EXPECT_EQ(app.m_aExtension[0], c.kanji) << c.line;
    }
}

// The limit lies between 31 and 32 characters: the 32 are refused whole, not cut short, and slot 8
// keeps "brl". The 31 are in lower case already, so they compare equal after loading. The lines
// are read here without a section heading.
TEST_F(SettingsFile, AnExtensionLongerThanItsSlotIsRefused) {
    const std::string maxExt(31, 'y');
    WriteIni("NabccEx=" + std::string(32, 'X') + "\nFormatNabccEx=" + maxExt + "\n");
    lom::CLomApp app;
    lom::CLomDlg dlg(app);
    dlg.LoadSettings();
    EXPECT_EQ(app.m_aExtension[8], "brl");
    EXPECT_EQ(app.m_aExtension[9], maxExt);
}

// Loads a file, changes one value, saves, and loads the result into a fresh pair. The folder stays
// under the key DocumentPath.BRL although the extension itself has become TXT2; the key
// DocumentPath.TXT2 is passed over. A send buffer of 1 is not kept, and 4096 is written in its
// place.
TEST_F(SettingsFile, WrittenWholeAndReadBack) {
    WriteIni(
        "[InitLoad]\nNabccEx=TXT2\nDocumentPath.BRL=/home/me/tenji\nDocumentPath.TXT2=/"
        "ignored\nComSendBuffer_110=1\n");
    lom::CLomApp app;
    {
        lom::CLomDlg dlg(app);
        EXPECT_EQ(dlg.LoadSettings(), 0) << "[InitLoad] asks for the file to be written";
        EXPECT_EQ(app.m_aDocumentPath[8], "/home/me/tenji");
        dlg.m_iOutFormat = 9;
        dlg.SaveSettings();
    }
    const std::string ini = ReadBytes(lom::CLomDlg::SettingsPath());
    // Each text is looked for anywhere in the file, with its line end where one is given, so a
    // longer value does not match. The first one also fixes the order of the heading, the section
    // and InFormat. Extensions are written in upper case and come back in lower case.
    for (const char* line :
         {"; ミルベス for Windows 設定ファイル\n[Init Setting]\nInFormat=0\n", "OutFormat=9\n",
          "ComXFlow=ON\n", "ComSendBuffer_110=4096\n", "ComWait_110=40\n", "ComWait_921600=10\n",
          "ExtendBmSyncMode=2\t;ブレイルメモへの送受信\n", "DocumentPath.BRL=/home/me/tenji\n",
          "DocumentPath.NAB=\n", "NabccEx=TXT2\n", "KanjiTextEx=TXT\n",
          "FormatBrailleLiteEx=BLF\n"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;
    lom::CLomApp again;
    lom::CLomDlg dlg(again);
    // The saved file has the [Init Setting] section, so this load returns 1 where the first
    // returned 0.
    EXPECT_EQ(dlg.LoadSettings(), 1);
    EXPECT_EQ(dlg.m_iOutFormat, 9);
    EXPECT_EQ(again.m_aExtension[8], "txt2");
}

// The letter counts in either case, after "-" or "/", in any argument and even in the middle of
// one, as in "a/Vb". A "V" without the mark before it does not count.
TEST(LomSwitches, TheVersionSwitchIsFoundAnywhere) {
    struct Case {
        std::vector<std::string> args;
        bool version;
    };
    const Case cases[] = {{{"-V"}, true}, {{"/v"}, true},        {{"x", "a/Vb"}, true},
                          {{"V"}, false}, {{"-x", "--"}, false}, {{}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(lom::HasVersionSwitch(c.args), c.version) << c.args.size();
}

// The old file is removed first, so its absence after the first call shows that nothing was
// written. With the switch on, the second call adds to the file instead of replacing it.
TEST(LomTrace, TheTraceFileIsWrittenOnlyUnderTheDebugSwitchForTheUserAlone) {
    lom::CLomApp app;
    const std::string path = lom::LomFolder() + "/log3.txt";
    fs::remove(path);
    app.Trace("CnvClipBoardToClipBoard\n");
    EXPECT_FALSE(fs::exists(path));
    app.m_bDebugTrace = true;
    app.Trace("CnvClipBoardToClipBoard\n");
    app.Trace("m_iInFormat  0\n");
    EXPECT_EQ(ReadBytes(path), "CnvClipBoardToClipBoard\nm_iInFormat  0\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type from the mode and leaves the permission bits: read and write
    // for the owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// ---- small dialogs on the desk ----

class SmallDialogs : public LomDesk {
  protected:
    // Starts a fresh desk whose program is one modal dialog, and returns once the desk is idle,
    // with the dialog normally still open for the test's keys. The result and the text are written
    // only when DoModal ends, so what the pointers refer to must outlive the dialog. A result of 0
    // means it has not ended, as IDOK is 1 and IDCANCEL is 2.
    template <class Dialog>
    void Run(std::function<void(Dialog&)> setUp, int* result, std::string* text = nullptr) {
        desk_ = std::make_unique<Desk>();
        desk_->Start([setUp, result, text] {
            AfxUseMessageBoxDialogs();
            Dialog dlg;
            setUp(dlg);
            *result = static_cast<int>(dlg.DoModal());
            // The test is made at compile time, so dialogs without this member can use Run too;
            // they have no text to hand back.
            if constexpr (requires { dlg.m_strText; }) {
                if (text) *text = dlg.m_strText;
            }
            AfxSetMessageBoxProvider(nullptr);
            return 0;
        });
        desk_->RunUntilIdle();
    }
    // The second number is one past the last selected character, so 3 and 4 mark the single
    // character at index 3, and two equal numbers are a bare caret.
    std::pair<int, int> Selection(HWND edit) {
        DWORD from = 0, to = 0;
        desk_->OnUi([&] {
            ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                          reinterpret_cast<LPARAM>(&to));
        });
        return {static_cast<int>(from), static_cast<int>(to)};
    }
};

// The digit of "brl2" stands at index 3. The refusal leaves the dialog open, puts the focus on the
// entry at fault and selects just that character.
TEST_F(SmallDialogs, TheExtensionDialogRefusesAllButLetters) {
    int result = 0;
    Run<lom::CExSetDlg>([](lom::CExSetDlg& d) { d.m_strNabcc = "brl2"; }, &result);
    HWND dlg = Dialog(Sjis(u8"基本拡張子設定").c_str());
    ASSERT_TRUE(dlg);
    Key(VK_RETURN);
    Box("エラー", Sjis(u8"NABCC形式の基本拡張子に不正な文字が含まれています。"), IDOK);
    EXPECT_EQ(desk_->Focus(), Control(dlg, lom::IDC_EX_NABCC));
    EXPECT_EQ(Selection(Control(dlg, lom::IDC_EX_NABCC)), std::make_pair(3, 4));
    Type("");  // empty: the default comes back from the caller
    Key(VK_RETURN);
    EXPECT_FALSE(desk_->Running());
    EXPECT_EQ(result, IDOK);
}

// The mode of 64 is the limit the refusal quotes: 65 letters are refused and 64 pass. In the mixed
// name the caret is put at index 1, right before the full-width character, with nothing selected.
TEST_F(SmallDialogs, ADocumentNameHoldsAtMost64HalfWidthCharacters) {
    int result = 0;
    std::string text;
    Run<lom::CWordInputDlg>(
        [](lom::CWordInputDlg& d) {
            d.m_nMode = 64;
            d.m_strTitle = "文書名設定";
            d.m_strText = std::string(65, 'A');
        },
        &result, &text);
    HWND dlg = Dialog(Sjis(u8"文書名設定").c_str());
    ASSERT_TRUE(dlg);
    EXPECT_EQ(desk_->Text(Control(dlg, lom::IDC_WORD_LABEL)), Sjis(u8"文書名入力(&N)"));
    Key(VK_RETURN);
    Box("入力エラー", Sjis(u8"文書名は64までです。"), IDOK);
    Type(Sjis(u8"ｱ漢"));
    Key(VK_RETURN);
    Box("入力エラー", Sjis(u8"全角文字は入力することができません。"), IDOK);
    EXPECT_EQ(Selection(Control(dlg, lom::IDC_WORD_TEXT)), std::make_pair(1, 1));
    Type(std::string(64, 'A'));
    Key(VK_RETURN);
    EXPECT_FALSE(desk_->Running());
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(text, std::string(64, 'A'));
}

// Class 0 wants a kanji first, and each of these forms is made of digits only, so the same refusal
// must come every time. The dialog has to stay open after it until Escape cancels.
TEST_F(SmallDialogs, AWordLikeADateIsCheckedAsAnyWord) {
    // No text of the day closes the word dialog unchecked: every form a date
    // could take is held to the word's rules.
    char today[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    for (const char* format : {"%Y%m%d", "%y%m%d", "%m%d", "%d%m%Y", "%Y%j"}) {
        std::strftime(today, sizeof today, format, &local);
        int result = 0;
        std::string text;
        Run<lom::CWordInputDlg>(
            [code = std::string(today)](lom::CWordInputDlg& d) {
                d.m_nWordClass = 0;
                d.m_strText = code;
            },
            &result, &text);
        Key(VK_RETURN);
        Box("入力エラー", Sjis(u8"先頭に漢字以外の文字が入力されています。"), IDOK);
        EXPECT_TRUE(desk_->Running()) << today;
        Key(VK_ESCAPE);
        EXPECT_EQ(result, IDCANCEL);
    }
}

// Mode 0 checks a word and mode 2 a reading. In mode 0 the class picks the rule for the first
// character; class 0 goes on to the rest, so the "a" inside its word is refused as well.
TEST_F(SmallDialogs, TheWordRulesRefuseWhatCannotBeRegistered) {
    struct Case {
        int mode, wordClass;
        const char* word;
        const char8_t* text;
        const char8_t* refusal;
    };
    const Case cases[] = {
        {0, 1, "", u8"っぱい", u8"先頭に登録禁止文字が入力されています。"},
        {0, 2, "", u8"ひらがな", u8"先頭に全角カタカナ以外の文字が入力されています。"},
        {0, -1, "", u8"東 京", u8"半角スペースは入力することができません。"},
        {0, 6, "", u8"1abc", u8"先頭に半角英語以外の文字が入力されています。"},
        {0, 0, "", u8"東a京", u8"漢字以外の文字が入力されています。"},
        {2, -1, "", u8" ﾄｳ", u8"読みの先頭に半角スペースを入力することができません。"},
        {2, -1, "", u8"ﾄｳa", u8"半角カナと半角数字以外は入力することができません。"},
        {0, 0, "", u8"", u8"単語を入力してください。"},
    };
    for (const Case& c : cases) {
        int result = 0;
        Run<lom::CWordInputDlg>(
            [&c](lom::CWordInputDlg& d) {
                d.m_nMode = c.mode;
                d.m_nWordClass = c.wordClass;
                d.m_strText = Sjis(c.text);
            },
            &result);
        Key(VK_RETURN);
        Box("入力エラー", Sjis(c.refusal), IDOK);
        // A refused entry does not close the dialog, so Escape is still needed to end it, and the
        // result is IDCANCEL.
        Key(VK_ESCAPE);
        EXPECT_EQ(result, IDCANCEL) << Utf8(Sjis(c.text));
    }
}

// The word has four characters and the warning asks for three blanks. The first reading has two,
// so the question comes and OK registers it anyway; the second has three and closes the dialog at
// once.
TEST_F(SmallDialogs, AReadingWithTooFewBlanksAsksFirst) {
    for (const char* reading : {"ｱ ｲ ｳ", "ｱ ｲ ｳ ｴ"}) {
        int result = 0;
        Run<lom::CWordInputDlg>(
            [reading](lom::CWordInputDlg& d) {
                d.m_nMode = 2;
                d.m_strWord = "東京都庁";
                d.m_strText = reading;
            },
            &result);
        Key(VK_RETURN);
        // Three half-width kana of one byte each and two blanks make 5, which picks out the
        // shorter reading.
        if (std::string(reading).size() == 5) {
            Box("警告",
                Sjis(u8"マス空けのための半角スペースが足りません。\n3個以上の半角スペースでマス空け"
                     u8"を行ってください。\n"
                     u8"このまま登録してよろしいですか？"),
                IDOK);
        }
        EXPECT_FALSE(desk_->Running()) << reading;
        EXPECT_EQ(result, IDOK) << reading;
    }
}

// All four buttons end the dialog with IDOK, so only m_nResult tells them apart. Run does not hand
// that member back, hence the desk is started here directly.
TEST_F(SmallDialogs, TheOverwriteQuestionSaysWhichButtonEndedIt) {
    struct Case {
        char letter;
        int code;
    };
    for (const Case& c : {Case{'Y', 0}, Case{'N', 1}, Case{'A', 2}, Case{'S', 3}}) {
        int result = 0;
        // Starts at -1 because 0 is the code of a real button.
        auto code = std::make_shared<int>(-1);
        desk_ = std::make_unique<Desk>();
        desk_->Start([&result, code] {
            lom::COvrWriteDlg dlg;
            dlg.m_strMessage = "x";
            result = static_cast<int>(dlg.DoModal());
            *code = dlg.m_nResult;
            return 0;
        });
        desk_->RunUntilIdle();
        Alt(c.letter);
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(*code, c.code) << c.letter;
    }
}

// The checks are met in order: no input name, an input file that does not exist, then a report
// with the name of the input. Each refusal leaves the dialog open for the next try.
TEST_F(SmallDialogs, TheBatchSettingsCheckTheirNames) {
    Write(Path("list.txt"), "word\n");
    int result = 0;
    Run<lom::CFileSettingDlg>([](lom::CFileSettingDlg& d) { d.m_strTitle = "ユーザー辞書"; },
                              &result);
    HWND dlg = Dialog(Sjis(u8"ユーザー辞書のファイル一括処理").c_str());
    ASSERT_TRUE(dlg);
    // The report's name can be entered only after saving to a file is chosen, which Alt+F does
    // below.
    EXPECT_FALSE(desk_->Enabled(Control(dlg, lom::IDC_FS_REPORT)));
    Key(VK_RETURN);
    Box("エラー", Sjis(u8"読み込みファイル名が未入力です。"), IDOK);
    Type(Path("none.txt"));
    Key(VK_RETURN);
    Box("エラー", Sjis(u8"読み込みファイルが存在しません。"), IDOK);
    Type(Path("list.txt"));
    Alt('F');  // ファイルに保存する
    EXPECT_TRUE(desk_->Enabled(Control(dlg, lom::IDC_FS_REPORT)));
    desk_->OnUi(
        [&] { ::SetWindowText(Control(dlg, lom::IDC_FS_REPORT), Path("list.txt").c_str()); });
    Key(VK_RETURN);
    Box("エラー", Sjis(u8"読み込みファイル名と同じ名前のファイル名が指定されています。"), IDOK);
    desk_->OnUi(
        [&] { ::SetWindowText(Control(dlg, lom::IDC_FS_REPORT), Path("report.txt").c_str()); });
    Key(VK_RETURN);
    EXPECT_FALSE(desk_->Running());
    EXPECT_EQ(result, IDOK);
}

TEST_F(SmallDialogs, TheFileEntryChecksTheNameAgainstTheSourceAndWhatExists) {
    Write(Path("source.txt"), "a");
    Write(Path("other.txt"), "b");
    fs::create_directories(Path("sub"));
    int result = 0;
    Run<lom::CSetPathDlg>(
        [this](lom::CSetPathDlg& d) {
            d.m_strTitle = "出力ファイル";
            d.m_strLabel = "ファイル名(&N):";
            d.m_strSourcePath = Path("source.txt");
        },
        &result);
    HWND dlg = Dialog(Sjis(u8"出力ファイル").c_str());
    ASSERT_TRUE(dlg);
    EXPECT_FALSE(desk_->Enabled(Control(dlg, lom::IDC_SP_BROWSE))) << "a file has no browser";
    EXPECT_TRUE(Heard(Sjis(u8"ファイル名"))) << AllSpoken();
    struct Step {
        std::string typed;
        const char* caption;
        const char8_t* text;
        int answer;
    };
    // Each step leaves the dialog open with the focus back on the entry, also when the overwrite
    // question is answered No. The same name is then typed again and answered Yes, which ends the
    // dialog.
    const Step steps[] = {
        {"", "エラー", u8"ファイル名が未入力です。", IDOK},
        {Path("source.txt"), "エラー", u8"指定のファイル名は変換元ファイルと同じ名前です。", IDOK},
        {Path("other.txt"), "確認",
         u8"同じ名前のファイルが存在します。\n上書きしてよろしいですか？", IDNO},
        {Path("sub"), "エラー", u8"指定のファイル名と同じ名前のフォルダが存在します。", IDOK},
    };
    for (const Step& s : steps) {
        Type(s.typed);
        Key(VK_RETURN);
        Box(s.caption, Sjis(s.text), s.answer);
        EXPECT_EQ(desk_->Focus(), Control(dlg, lom::IDC_SP_ENTRY)) << Utf8(Sjis(s.text));
    }
    Type(Path("other.txt"));
    Key(VK_RETURN);
    Box("確認", Sjis(u8"同じ名前のファイルが存在します。\n上書きしてよろしいですか？"), IDYES);
    EXPECT_FALSE(desk_->Running());
    EXPECT_EQ(result, IDOK);
}

// The desk is started directly because the chosen folder is in m_strEntry, which Run does not
// copy. It is taken after DoModal and before the dialog goes out of scope.
TEST_F(SmallDialogs, TheFolderEntryTakesAnExistingFolderTypedOrBrowsed) {
    fs::create_directories(Path("docs/braille"));
    int result = 0;
    std::string chosen;
    desk_ = std::make_unique<Desk>();
    desk_->Start([&] {
        AfxUseMessageBoxDialogs();
        lom::CSetPathDlg dlg;
        dlg.m_strTitle = "基本フォルダ";
        dlg.m_strLabel = "フォルダ名(&F):";
        dlg.m_nMode = 1;
        result = static_cast<int>(dlg.DoModal());
        chosen = dlg.m_strEntry;
        AfxSetMessageBoxProvider(nullptr);
        return 0;
    });
    desk_->RunUntilIdle();
    HWND dlg = Dialog(Sjis(u8"基本フォルダ").c_str());
    ASSERT_TRUE(dlg);
    Key(VK_RETURN);
    Box("エラー", Sjis(u8"フォルダ名が未入力です。"), IDOK);
    Type(Path("none"));
    Key(VK_RETURN);
    Box("エラー", Sjis(u8"指定のフォルダは存在しません。"), IDOK);
    // The browser opens at the folder typed, lists its subfolders after
    // "..", and a chosen one comes back into the entry.
    Type(Path("docs"));
    Alt('R');
    HWND browser = Dialog(Sjis(u8"文書の基本となるフォルダを選択してください.").c_str());
    ASSERT_TRUE(browser);
    EXPECT_EQ(desk_->Text(Control(browser, lom::IDC_FOLDER_PATH)), Path("docs"));
    desk_->OnUi([&] { ::SetFocus(Control(browser, lom::IDC_FOLDER_LIST)); });
    desk_->RunUntilIdle();
    Key(VK_DOWN);
    Key(VK_DOWN);  // "..", then "braille"
    EXPECT_EQ(desk_->Text(Control(browser, lom::IDC_FOLDER_PATH)), Path("docs/braille"));
    // The first Enter closes the browser and fills the entry; the second one accepts the entry.
    Key(VK_RETURN);
    EXPECT_EQ(desk_->Text(Control(dlg, lom::IDC_SP_ENTRY)), Path("docs/braille"));
    Key(VK_RETURN);
    EXPECT_FALSE(desk_->Running());
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(chosen, Path("docs/braille"));
}

TEST(LomViewer, TheReportOpensInTheTextViewerWithoutAShell) {
    // A stand-in xdg-open first on the path notes the arguments it gets.
    const fs::path bin = fs::path(plat::TempFolder()) / "viewer-bin";
    fs::create_directories(bin);
    const std::string noted = (bin / "args").string();
    std::ofstream(bin / "xdg-open")
        << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << noted << "'\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string path = (bin / "err report; touch gotcha $(id).txt").string();
    // Copied into a string before setenv, which may make the pointer from getenv invalid.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    ASSERT_TRUE(lom::OpenInTextViewer(path));
    // The viewer runs in a process of its own, so the test waits up to 500 times 10 ms, about 5
    // seconds. The redirection creates the file before anything is printed into it, and the
    // further 50 ms give the text time to arrive.
    for (int i = 0; i < 500 && !fs::exists(noted); ++i) ::usleep(10000);
    ::usleep(50000);
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(ReadBytes(noted), path + "\n");
    EXPECT_FALSE(fs::exists("gotcha"));
}

}  // namespace
}  // namespace lom_test
