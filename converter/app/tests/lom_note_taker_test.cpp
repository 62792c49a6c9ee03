// The converter's own exchange with the note-taker, through a pseudo-terminal
// to the scripted note-taker of the transfer tests: a work file sent whole,
// a document picked from the device's list and received, and the ways the
// device or the line can break the exchange, each ending the dialog with its
// text.
#include "converter/app/bm_dialogs.h"
#include "converter/app/tests/lom_desk.h"
#include "editor/transfer/tests/note_taker_documents.h"
#include "editor/transfer/tests/scripted_note_taker.h"
#include "platform/dev/serial_line.h"
#include "platform/sys/registry.h"

namespace lom_test {
namespace {

using transfer_test::NoteTakerDocument;

// Must agree with the "COM17" registered in SetUp, through which the number leads to the scripted
// device's path.
constexpr unsigned kPort = 17;

// Runs the transfer dialogs on their own, without the main program. A test sets the device's
// documents and faults, starts it, and calls Run, which puts the outcome into `result_` and
// `error_`. The device works alongside the dialog, so what it received is awaited with WaitFor
// rather than read at once.
class NoteTaker : public LomDesk {
  protected:
    void SetUp() override {
        LomDesk::SetUp();
        // The old key goes first, so the scripted device is the only serial port listed.
        plat::RegDeleteKey(plat::RegRoot::LocalMachine, plat::kSerialCommKey);
        plat::RegSetString(plat::RegRoot::LocalMachine, plat::kSerialCommKey, device_.Path(),
                           "COM17");
        // A receive ends with an error before the exchange when the kana library is absent, so it
        // is put in place for the whole fixture.
        InstallDurvin();
    }
    void TearDown() override {
        // The desk is taken down while the device still runs, so a dialog left open by a failed
        // test does not lose the other end of its line first.
        LomDesk::TearDown();
        device_.Stop();
    }
    // Runs the dialog on the desk, its timer ticking, until it ends (at
    // most `ticks` ticks); `each` runs between ticks.
    template <class Dialog>
    void Run(std::function<void(Dialog&)> setUp, int ticks = 2000,
             std::function<void()> each = {}) {
        // Each Run gets a desk of its own, so one test can run several dialogs one after the
        // other.
        desk_ = std::make_unique<Desk>();
        desk_->Start([this, setUp] {
            AfxUseMessageBoxDialogs();
            Dialog dlg;
            dlg.m_nPort = kPort;
            dlg.m_nSpeed = 9600;
            // The device's pauses only slow the exchange here.
            dlg.m_nEndWaitMs = 0;
            dlg.m_nAbortWaitMs = 0;
            dlg.m_nCloseWaitMs = 0;
            // Called after the defaults, so a test can override the port settings and waits as
            // well as set the path.
            setUp(dlg);
            result_ = static_cast<int>(dlg.DoModal());
            error_ = dlg.m_strError;
            AfxSetMessageBoxProvider(nullptr);
            return 0;
        });
        // A tick moves the desk's clock by 100 ms and then really sleeps for 1 ms, giving the
        // device time to answer. The default 2000 ticks are 200 seconds for the dialog but only a
        // few real ones.
        for (int i = 0; i < ticks && desk_->Running(); ++i) {
            desk_->Advance(100);
            desk_->RunUntilIdle();
            if (each) each();
            ::usleep(1000);
        }
        // If this fails, `result_` and `error_` may still hold the values of an earlier Run.
        EXPECT_FALSE(desk_->Running()) << "the dialog did not end";
    }
    std::string WorkFile(const std::string& image) {
        Write(Path("work.bmt"), image);
        return Path("work.bmt");
    }

    ScriptedNoteTaker device_;
    int result_ = 0;
    std::string error_;
};

TEST_F(NoteTaker, AWorkFileIsSentWhole) {
    const std::string image = NoteTakerDocument("\x12\x34", 3, 12);
    device_.Start();
    const std::string path = WorkFile(image);
    Run<lom::CBmOutFileDlg>([&](lom::CBmOutFileDlg& d) { d.m_strPath = path; });
    EXPECT_EQ(result_, IDOK) << Utf8(error_);
    // The dialog can end before the device has finished storing, hence the wait. As an ASSERT it
    // also protects the index below.
    ASSERT_TRUE(device_.WaitFor([&] { return device_.Stored().size() == 1; }));
    EXPECT_EQ(device_.Stored()[0], image);
    // 'D' is the frame that tells the device of an abort; a complete send must not contain one.
    EXPECT_EQ(device_.Count("D"), 0);
}

TEST_F(NoteTaker, AHeaderAloneGoesAsStartHeaderAndEnd) {
    const std::string image = NoteTakerDocument("", 0, 0);
    // Confirms that the image is a bare header, without which the request list below would not be
    // the right one.
    ASSERT_EQ(image.size(), bm::kHeaderSize);
    device_.Start();
    const std::string path = WorkFile(image);
    Run<lom::CBmOutFileDlg>([&](lom::CBmOutFileDlg& d) { d.m_strPath = path; });
    EXPECT_EQ(result_, IDOK) << Utf8(error_);
    ASSERT_TRUE(device_.WaitFor([&] { return device_.Stored().size() == 1; }));
    // The whole list is compared, so an additional data frame for the missing lines would fail the
    // test.
    EXPECT_EQ(device_.Requests(), (std::vector<std::string>{"@", "A", "B"}));
}

TEST_F(NoteTaker, WhatEndsASend) {
    struct Case {
        const char* what;
        ScriptedNoteTaker::Faults faults;
        const char8_t* error;
        bool abortFrame;  // the device is told with 'D'
    };
    // A fault that is not named in a row keeps its default, so each row breaks the exchange in one
    // way only.
    const Case cases[] = {
        {"the device cannot take a document",
         {.refuseDocument = true},
         u8"機器が文書受信可能状態ではありません。",
         false},
        {"the device refuses a line",
         {.refuseLine = 2},
         u8"機器が行データ受信可能状態ではありません。",
         true},
        {"the device aborts", {.abortAt = 1}, u8"シリアルポートの転送が中断されました。", false},
        {"the device falls silent",
         {.silentAt = 1},
         u8"ブレイルメモからの応答がありませんでした。",
         true},
    };
    for (const Case& c : cases) {
        // The device is stopped before its faults are changed, so the new ones are in place when
        // it starts again.
        device_.Stop();
        device_.faults = c.faults;
        device_.Start();
        const std::string path = WorkFile(NoteTakerDocument("\x11", 2, 8));
        Run<lom::CBmOutFileDlg>([&](lom::CBmOutFileDlg& d) { d.m_strPath = path; });
        EXPECT_EQ(result_, IDCANCEL) << c.what;
        EXPECT_EQ(Utf8(error_), Utf8(Sjis(c.error))) << c.what;
        // The device's counts run on over Stop and Start, so 1 is the total up to this point. It
        // fits the refused line because the row before it is marked as sending no 'D'. The silent
        // device is left out of this check.
        if (c.abortFrame && std::string(c.what) != "the device falls silent") {
            EXPECT_TRUE(device_.WaitFor([&] { return device_.Count("D") == 1; })) << c.what;
        }
        // Stored documents also outlast a restart, so this covers the current row and those before
        // it: a broken send never leaves a document behind.
        EXPECT_TRUE(device_.Stored().empty()) << c.what;
    }
}

TEST_F(NoteTaker, StrayBytesBetweenFramesAreDroppedAndTheSendGoesOn) {
    const std::string image = NoteTakerDocument("\x12", 2, 10, 7);
    device_.faults.noise = true;
    device_.Start();
    const std::string path = WorkFile(image);
    Run<lom::CBmOutFileDlg>([&](lom::CBmOutFileDlg& d) { d.m_strPath = path; });
    EXPECT_EQ(result_, IDOK) << Utf8(error_);
    ASSERT_TRUE(device_.WaitFor([&] { return device_.Stored().size() == 1; }));
    // Equality shows both that no stray byte entered the document and that none of its own bytes
    // were dropped with the noise.
    EXPECT_EQ(device_.Stored()[0], image);
}

TEST_F(NoteTaker, EscStopsASendAndTellsTheDevice) {
    // The third silence leaves the dialog waiting for an answer, so the Esc meets a transfer under
    // way.
    device_.faults.silentAt = 3;
    device_.Start();
    const std::string path = WorkFile(NoteTakerDocument("\x12", 3, 10));
    bool pressed = false;
    Run<lom::CBmOutFileDlg>([&](lom::CBmOutFileDlg& d) { d.m_strPath = path; }, 2000,
                            [&] {
                                // The callback runs after each tick and the count never falls
                                // again, so the flag keeps Esc from being pressed a second time.
                                // No wait for idle is needed here, as the loop in Run does that on
                                // its next round.
                                if (!pressed && device_.Count("C") >= 3) {
                                    pressed = true;
                                    desk_->PressKey(VK_ESCAPE);
                                }
                            });
    EXPECT_EQ(result_, IDCANCEL);
    EXPECT_EQ(Utf8(error_), Utf8(Sjis(u8"シリアルポートの転送を中止しました。")));
    EXPECT_TRUE(device_.WaitFor([&] { return device_.Count("D") == 1; }));
}

// Picks the document at `position` in the list dialog once it shows, first
// trying OK with nothing chosen.
std::function<void()> PickInList(std::unique_ptr<Desk>& desks, int position, bool* seen) {
    // The owning pointer is captured by reference, not the desk, because Run creates the desk only
    // after this callback has been made.
    return [&desks, position, seen] {
        Desk& desk = *desks;
        HWND list = FindWindow(WC_DIALOG, "受信文書一覧");
        // Does nothing on ticks before the list appears, and nothing after the first time it was
        // seen.
        if (!list || *seen) return;
        *seen = true;
        desk.PressKey(VK_RETURN);
        desk.RunUntilIdle();
        std::optional<Desk::MessageBoxSeen> box = desk.MessageBoxShown();
        EXPECT_TRUE(box);
        if (box) {
            EXPECT_EQ(box->text, "受信する文書を選択してください。");
            desk.AnswerMessageBox(IDOK);
            desk.RunUntilIdle();
        }
        // Nothing is selected at first, so the first Down only reaches row 0. Position 1 therefore
        // takes two Downs.
        for (int i = 0; i <= position; ++i) desk.PressKey(VK_DOWN);
        desk.PressKey(VK_RETURN);
    };
}

TEST_F(NoteTaker, TheChosenDocumentIsReceivedIntoTheWorkFile) {
    const std::string first = NoteTakerDocument("\x12", 1, 5, 1);
    // The two documents differ in title, length and number, so receiving the wrong one cannot go
    // unnoticed.
    const std::string second = NoteTakerDocument("\x24\x80\x31", 2, 9, 2);
    device_.documents = {first, second};
    device_.Start();
    bool seen = false;
    Run<lom::CExtendInDlg>([&](lom::CExtendInDlg& d) { d.m_strPath = Path("in.bmt"); }, 2000,
                           PickInList(desk_, 1, &seen));
    EXPECT_TRUE(seen);
    EXPECT_EQ(result_, IDOK) << Utf8(error_);
    EXPECT_EQ(Read(Path("in.bmt")), second);
    EXPECT_TRUE(device_.WaitFor([&] { return device_.Count(")") == 1; }))
        << "the exchange is closed";
    EXPECT_EQ(device_.Count("J1"), 1);
}

TEST_F(NoteTaker, WhatEndsAReceive) {
    struct Case {
        const char* what;
        std::vector<std::string> documents;
        ScriptedNoteTaker::Faults faults;
        const char8_t* error;
        // Whether the exchange gets as far as showing the list. Faults in the opening or the
        // headers end it before that.
        bool list;
    };
    const std::string doc = NoteTakerDocument("\x12", 2, 8);
    // Document positions count from 0 in the faults but from 1 in the messages: refuseHeader = 1
    // is reported as document 2, and so that row needs two documents.
    const Case cases[] = {
        {"nothing to receive", {}, {}, u8"受信できる文書が存在しません。", false},
        {"a header refused",
         {doc, doc},
         {.refuseHeader = 1},
         u8"2番目の文書情報取得に失敗しました。",
         false},
        {"no answer to the opening",
         {doc},
         {.silentToOpen = true},
         u8"ブレイルメモからの応答がありませんでした。",
         false},
        {"the device aborts",
         {doc},
         {.abortAt = 2},
         u8"シリアルポートの転送を中止しました。",
         true},
        {"a frame no reader takes",
         {doc},
         {.corruptAt = 1},
         u8"ブレイルメモから読めないデータを受信しました。",
         true},
    };
    for (const Case& c : cases) {
        device_.Stop();
        device_.documents = c.documents;
        device_.faults = c.faults;
        device_.Start();
        fs::remove(Path("in.bmt"));
        bool seen = false;
        Run<lom::CExtendInDlg>([&](lom::CExtendInDlg& d) { d.m_strPath = Path("in.bmt"); }, 2000,
                               PickInList(desk_, 0, &seen));
        // Tells failures before the list from those after it, which the result code alone does
        // not.
        EXPECT_EQ(seen, c.list) << c.what;
        EXPECT_EQ(result_, IDCANCEL) << c.what;
        EXPECT_EQ(Utf8(error_), Utf8(Sjis(c.error))) << c.what;
    }
}

TEST_F(NoteTaker, EveryTransferModeCarriesTheDocumentBothWays) {
    // 0: the serial port class and its worker; 1: bytes posted by the
    // receive thread; 2: each byte handled before the next is read.
    const std::string first = NoteTakerDocument("\x12", 1, 5, 1);
    // One document goes out and the other comes in, so a received file that merely repeats the
    // sent one fails the comparison.
    const std::string second = NoteTakerDocument("\x24\x80\x31", 2, 9, 2);
    for (int mode : {0, 1, 2}) {
        device_.Stop();
        device_.documents = {first, second};
        device_.Start();
        // The device keeps what it saw over a restart: counts go from here.
        const std::size_t stored = device_.Stored().size();
        const int closed = device_.Count(")");
        const std::string path = WorkFile(second);
        Run<lom::CBmOutFileDlg>([&](lom::CBmOutFileDlg& d) {
            d.m_strPath = path;
            d.m_nMode = mode;
        });
        EXPECT_EQ(result_, IDOK) << "mode " << mode << ": " << Utf8(error_);
        EXPECT_TRUE(device_.WaitFor([&] { return device_.Stored().size() == stored + 1; })) << mode;
        // The check above only records a failure and goes on, so the condition is repeated to keep
        // back() from being called on an empty list.
        if (device_.Stored().size() == stored + 1) {
            EXPECT_EQ(device_.Stored().back(), second) << mode;
        }

        // Removed so that a mode that writes nothing cannot pass with the file the previous mode
        // left.
        fs::remove(Path("in.bmt"));
        bool seen = false;
        Run<lom::CExtendInDlg>(
            [&](lom::CExtendInDlg& d) {
                d.m_strPath = Path("in.bmt");
                d.m_nMode = mode;
            },
            2000, PickInList(desk_, 0, &seen));
        EXPECT_EQ(result_, IDOK) << "mode " << mode << ": " << Utf8(error_);
        EXPECT_EQ(Read(Path("in.bmt")), first) << mode;
        // The closing frame may reach the device after the dialog has ended. Each mode adds one to
        // the count taken before it began.
        EXPECT_TRUE(device_.WaitFor([&] { return device_.Count(")") == closed + 1; })) << mode;
    }
}

TEST_F(NoteTaker, TheListReadsEachTitleAsKatakana) {
    // ア (dot 1) イ (dots 1 2), a blank, ウ (dots 1 4); the second title is
    // empty and keeps its number.
    device_.documents = {NoteTakerDocument("\x10\x30\x80\x11", 1, 4), NoteTakerDocument("", 1, 3)};
    device_.Start();
    std::vector<std::string> lines;
    bool seen = false;
    Run<lom::CExtendInDlg>(
        [&](lom::CExtendInDlg& d) { d.m_strPath = Path("in.bmt"); }, 2000,
        [&] {
            HWND list = FindWindow(WC_DIALOG, "受信文書一覧");
            if (!list || seen) return;
            seen = true;
            // The rows are read on the UI thread while the dialog is open, since the list box is
            // gone once Esc has closed it.
            desk_->OnUi([&] {
                HWND box = ::GetDlgItem(list, lom::IDC_BM_DOC_LIST);
                const int n = static_cast<int>(::SendMessage(box, LB_GETCOUNT, 0, 0));
                for (int i = 0; i < n; ++i) {
                    // LB_GETTEXT takes no buffer size, so a row and its terminator must fit into
                    // these 256 bytes.
                    char text[256] = {};
                    ::SendMessage(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
                    lines.push_back(text);
                }
            });
            desk_->PressKey(VK_ESCAPE);
        });
    // Ends the test if a row is missing, because both are indexed below.
    ASSERT_EQ(lines.size(), 2u);
    // The title itself contains a blank, so the line is cut at " 1", where the page count begins,
    // and not at the first blank.
    EXPECT_EQ(lines[0].substr(0, lines[0].find(" 1")), Sjis(u8"アイ ウ")) << Utf8(lines[0]);
    // rfind from position 0 tests whether the line starts with the text. An untitled document is
    // named by its number counted from 1, and the 1 after the blank is its page count.
    EXPECT_EQ(lines[1].rfind(Sjis(u8"文書2 1"), 0), 0u) << Utf8(lines[1]);
}

TEST_F(NoteTaker, AReceiveWithoutTheKanaLibraryEndsBeforeThePortOpens) {
    // Undoes what SetUp installed, before the dialog has had a chance to load the library.
    RemoveDurvin();
    device_.documents = {NoteTakerDocument("\x12", 1, 3)};
    device_.Start();
    Run<lom::CExtendInDlg>([&](lom::CExtendInDlg& d) { d.m_strPath = Path("in.bmt"); });
    EXPECT_EQ(result_, IDCANCEL);
    // Only the beginning is compared, since an error code follows it.
    EXPECT_EQ(Utf8(error_).rfind(Utf8(Sjis(u8"かな変換エンジン初期化エラー\nエラーコード:")), 0),
              0u)
        << Utf8(error_);
    // The device was ready, yet no '!' request came: the missing library is found before the
    // exchange opens.
    EXPECT_EQ(device_.Count("!"), 0);
}

TEST_F(NoteTaker, APlainReceiveKeepsEveryByteUntilTheLineFallsQuiet) {
    // A plain stream: no frames, nothing answered; the dialog waits while
    // nothing has come and ends with OK once the line has been quiet.
    std::string stream;
    // 7 and 256 have no common factor, so any 256 bytes in a row hold each value once, zero and
    // control characters included. Index 37 gives 259, stored as 3. A receive that stopped at a
    // zero or filtered control bytes would change the result.
    for (int i = 0; i < 2500; ++i) stream.push_back(static_cast<char>(i * 7 % 256));
    device_.raw = [](std::string_view) {};
    device_.Start();
    int ticks = 0;
    bool sent = false;
    for (int mode : {2, 0}) {
        ticks = 0;
        sent = false;
        Run<lom::CExtendInDlg>(
            [&](lom::CExtendInDlg& d) {
                d.m_strPath = Path("plain.txt");
                d.m_bProtocol = 0;
                d.m_nMode = mode;
            },
            2000,
            [&] {
                // Six seconds of nothing first: the dialog keeps waiting.
                if (++ticks == 60 && !sent) {
                    sent = true;
                    device_.Reply(stream);
                }
            });
        EXPECT_TRUE(sent) << "mode " << mode << ": the dialog ended before anything came";
        EXPECT_EQ(result_, IDOK) << mode << Utf8(error_);
        // The whole stream is compared, so bytes lost in the middle or at the end show alike.
        EXPECT_EQ(Read(Path("plain.txt")), stream) << mode;
        EXPECT_EQ(device_.Count("!"), 0) << mode;
    }
}

// Calls the formatting function directly, without the fixture, so neither a desk nor a device is
// needed.
TEST(NoteTakerList, AListLineNamesTheDocumentAndItsSize) {
    std::string header = NoteTakerDocument("", 3, 7).substr(0, bm::kHeaderSize);
    // The expected numbers are read from the same header, so the test does not repeat its layout.
    const bm::HeaderFields f = bm::ReadHeaderFields(header);
    char want[128];
    std::snprintf(want, sizeof want, "文書2 %u頁 %u行 %uマス", f.pageCount, f.lineCount,
                  f.dataSize);
    // Index 1 appears as document 2. Without a kana converter the line falls back to this numbered
    // name.
    EXPECT_EQ(lom::BmListLine(header, 1, {}), want);
    // Half-width katakana take one byte each in CP932, so the three-letter title and the blank
    // after it make up the first 4 bytes. A title from the converter takes the place of the
    // numbered name.
    EXPECT_EQ(lom::BmListLine(header, 1, [](const std::string&) { return std::string("ﾃｽﾄ"); })
                  .substr(0, 4),
              "ﾃｽﾄ ");
}

}  // namespace
}  // namespace lom_test
