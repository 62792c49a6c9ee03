// The note-taker transfer dialogs on the test desk, driven by keys with
// what they say and show: the transfer settings (the registry's ports, the
// access letters, Space stepping the lists and switching the handshake, the
// values handed back), the received-document list, and the receive and send
// dialogs against a scripted note-taker on a pseudo-terminal (through our
// utility library, and over the dialog's own port with the stop button).
#include "editor/dialogs/transfer_dlgs.h"

#include <unistd.h>

#include <fstream>

#include "editor/dialogs/tests/desk_fixture.h"
#include "editor/doc/device_cell.h"
#include "editor/doc/text_converter.h"
#include "editor/transfer/tests/note_taker_documents.h"
#include "editor/transfer/tests/scripted_note_taker.h"
#include "platform/core/files.h"
#include "platform/dev/serial_line.h"
#include "platform/sys/registry.h"

namespace {

using namespace dialogs_test;
using transfer_test::NoteTakerDocument;
using Lines = std::vector<std::string>;

constexpr unsigned kPort = 17;

bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

class TransferDlgTest : public DialogDesk {
protected:
    void SetUp() override {
        DialogDesk::SetUp();
        plat::RegDeleteKey(plat::RegRoot::LocalMachine, plat::kSerialCommKey);
        theApp.m_byVoice = 0x42;
    }
    void TearDown() override {
        DialogDesk::TearDown();
        plat::RegDeleteKey(plat::RegRoot::LocalMachine, plat::kSerialCommKey);
    }
    void ListPorts(const std::vector<std::pair<std::string, std::string>>& entries) {
        for (const auto& [name, value] : entries)
            plat::RegSetString(plat::RegRoot::LocalMachine, plat::kSerialCommKey, name, value);
    }
    // Runs the settings dialog over `settings` from the program's loop.
    void Edit(TransferSettings& settings, int mode) {
        result = -2;
        runner_->work = [this, &settings, mode] { result = EditTransferSettings(settings, mode) ? IDOK : IDCANCEL; };
        runner_->PostMessage(WM_RUN);
        desk().RunUntilIdle();
        hwnd = desk().ActiveWindow();
    }
    // Lets the program and the device work in real time until `done`.
    bool Until(const std::function<bool()>& done, int ms = 20000) {
        for (int waited = 0; waited < ms; waited += 2) {
            desk().RunUntilIdle();
            if (done()) return true;
            ::usleep(2000);
        }
        return done();
    }
};

// Reading mode with the registry's ports: COM3 is preselected for port 3,
// the first speech names the dialog and the format, C and S reach their
// lists, Space steps a list and beeps on its last row, the handshake is
// closed to the note-taker in its synchronous mode, and OK hands back the
// note-taker format, the port and the speed.
TEST_F(TransferDlgTest, SettingsByKeysReadMode) {
    ListPorts({{"/dev/ttyUSB0", "COM3"}, {"/dev/ttyACM0", "\"com10"}, {"/dev/other", "LPT1"}});
    TransferSettings s;
    s.formatId = 8;
    s.port = 3;
    s.speedIndex = 2;
    s.noteTakerMode = 2;
    Edit(s, 0);
    ASSERT_TRUE(Open());
    EXPECT_EQ(desk().Text(hwnd), "外部読み込み");
    EXPECT_EQ(desk().Text(Item(IDC_XIO_FORMAT_LABEL)), "入力形式(&F):");
    EXPECT_EQ(FocusId(), IDC_XIO_FORMAT);
    EXPECT_EQ(desk().Selection(Item(IDC_XIO_PORT)), 0);
    EXPECT_FALSE(desk().Enabled(Item(IDC_XIO_HARDFLOW)));
    EXPECT_FALSE(desk().Enabled(Item(IDC_XIO_XONXOFF)));
    EXPECT_TRUE(desk().Enabled(Item(IDC_XIO_SPEED)));
    EXPECT_EQ(rec.Take(), (Lines{"stop", "say ｶﾞｲﾌﾞ ﾖﾐｺﾐ  ﾆｭｰﾘｮｸ ｹｲｼｷ  f  ﾌﾞﾚｲﾙ ﾒﾓ",
                                 "show ﾆｭｰﾘｮｸ ｹｲｼｷ  f  ﾌﾞﾚｲﾙ ﾒﾓ|0|0"}));

    desk().Chord({kDot1, kDot4});  // ⠉ c: the port list
    EXPECT_EQ(FocusId(), IDC_XIO_PORT);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "say ﾆｭｰﾘｮｸﾓﾄ  c ｺﾑ3", "show ﾆｭｰﾘｮｸﾓﾄ  c com3|0|0"}));
    desk().PressKey(VK_SPACE, {VK_SHIFT});
    EXPECT_EQ(desk().Selection(Item(IDC_XIO_PORT)), 1);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "say ｺﾑ10", "show ﾆｭｰﾘｮｸﾓﾄ  c com10|0|0"}));
    desk().PressKey(VK_SPACE, {VK_SHIFT});  // the last row
    EXPECT_EQ(desk().Selection(Item(IDC_XIO_PORT)), 1);
    EXPECT_EQ(rec.Take("beep"), (Lines{"beep 1"}));

    desk().Chord({kDot2, kDot3, kDot4});  // ⠎ s: the speed list
    EXPECT_EQ(FocusId(), IDC_XIO_SPEED);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "say ﾂｰｼﾝ ｿｸﾄﾞ  s 19200", "show ﾂｰｼﾝ ｿｸﾄﾞ  s 19200|0|0"}));
    desk().Chord({kDot1, kDot2, kDot5});  // ⠓ h: no handshake to choose here
    EXPECT_EQ(FocusId(), IDC_XIO_SPEED);
    EXPECT_EQ(rec.Take("beep"), (Lines{"beep 1"}));
    desk().PressKey(VK_SPACE, {VK_MENU});
    EXPECT_EQ(rec.Take("say"), (Lines{"say 38400"}));

    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(s.formatId, kFormatNoteTaker);
    EXPECT_EQ(s.port, 10);
    EXPECT_EQ(s.speedIndex, 3);
    EXPECT_EQ(s.handshake, 0);
}

// Writing mode with the handshake open (note-taker mode 0): the labels of
// writing, H on the selected radio, Space switching it; Cancel leaves every
// setting as it was.
TEST_F(TransferDlgTest, SettingsByKeysWriteModeAndCancel) {
    ListPorts({{"/dev/ttyUSB0", "COM5"}});
    TransferSettings s;
    s.formatId = 12;
    s.port = 9;  // not listed: the first row
    s.speedIndex = 0;
    s.handshake = 1;
    s.noteTakerMode = 0;
    Edit(s, 1);
    ASSERT_TRUE(Open());
    EXPECT_EQ(desk().Text(hwnd), "外部書き込み");
    EXPECT_EQ(desk().Text(Item(IDC_XIO_PORT_LABEL)), "出力先(&C):");
    EXPECT_EQ(rec.Take("say"), (Lines{"say ｶﾞｲﾌﾞ ｶｷｺﾐ  ｼｭﾂﾘｮｸ ｹｲｼｷ  f  ﾌﾞﾚｲﾙ ﾒﾓ"}));
    desk().Chord({kDot1, kDot2, kDot5});  // ⠓ h: the selected radio, XON/XOFF
    EXPECT_EQ(FocusId(), IDC_XIO_XONXOFF);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "say ﾊﾝﾄﾞｼｪｲｸ  h ｴｯｸｽｵﾝ ｴｯｸｽｵﾌ", "show ﾊﾝﾄﾞｼｪｲｸ  h xon / xoff|0|0"}));
    desk().PressKey(VK_SPACE, {VK_SHIFT});
    EXPECT_EQ(FocusId(), IDC_XIO_HARDFLOW);
    EXPECT_EQ(desk().CheckState(Item(IDC_XIO_HARDFLOW)), BST_CHECKED);
    EXPECT_EQ(rec.Take("say"), (Lines{"say ﾊﾝﾄﾞｼｪｲｸ  h ﾊｰﾄﾞﾌﾛｰ"}));
    desk().Chord({kDot1, kDot2, kDot4});  // ⠋ f
    EXPECT_EQ(FocusId(), IDC_XIO_FORMAT);
    desk().PressKey(VK_SPACE, {VK_SHIFT});  // one row only
    EXPECT_EQ(rec.Take("beep"), (Lines{"beep 1"}));
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(s.port, 9);
    EXPECT_EQ(s.handshake, 1);
}

CReceiveDocList TwoDocuments() {
    struct Doc {
        std::string title;
        unsigned pages, lines, cells;
    };
    CTextConverter converter(&theApp.m_BrStr, &theApp.m_Tenji);
    CReceiveDocList list;
    for (const Doc& d : {Doc{"\x11\x12", 2, 22, 32}, Doc{"\x33\x80\x21", 5, 22, 11}})
        list.Add(MakeReceiveEntry(d.title, d.pages, d.lines, d.cells, converter));
    return list;
}

// The list of published documents: the first entry is voiced with the
// list's name and its title read as braille, Space steps to the next and
// beeps on the last, a routing key shows the entry with the cursor moved,
// and OK hands back the row. With the display's port lent to the transfer
// nothing goes to the display.
TEST_F(TransferDlgTest, ReceivedDocumentListByKeys) {
    for (int shared : {0, 1}) {
        SCOPED_TRACE(shared);
        CReceiveDocList list = TwoDocuments();
        Open([&] {
            auto* dlg = new CReceiveListDlg();
            dlg->m_List = list;
            dlg->m_bSharedPort = shared;
            return dlg;
        });
        ASSERT_TRUE(Open());
        EXPECT_EQ(desk().Text(hwnd), "受信文書一覧");
        EXPECT_EQ(desk().Selection(Item(IDC_RECEIVE_LIST)), 0);
        Lines first{"stop", "say ｼﾞｭｼﾝ ﾌﾞﾝｼｮ ｲﾁﾗﾝ  l  ", std::string("line ") + list.At(0).title};
        if (!shared) first.push_back(std::string("show ") + list.At(0).display + "|0|0");
        EXPECT_EQ(rec.Take(), first);
        desk().PressKey(VK_SPACE, {VK_CONTROL});
        EXPECT_EQ(desk().Selection(Item(IDC_RECEIVE_LIST)), 1);
        Lines second{"stop", std::string("line ") + list.At(1).title};
        if (!shared) second.push_back(std::string("show ") + list.At(1).display + "|0|0");
        EXPECT_EQ(rec.Take(), second);
        desk().PressKey(VK_SPACE, {VK_CONTROL});
        EXPECT_EQ(rec.Take(), (Lines{"beep 1"}));
        Display(WM_PIN_KEY, 0xA5, 2);
        if (!shared) {
            const Lines shown = rec.Take("show");
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_NE(shown[0].find(list.At(1).display), std::string::npos);
        } else {
            EXPECT_EQ(rec.Take(), Lines{});
        }
        desk().PressKey(VK_RETURN);
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(Dialog<CReceiveListDlg>().m_nSelect, 1);
    }
}

// ---- the transfer dialogs against the scripted note-taker ------------------------

class TransferRunDeskTest : public TransferDlgTest {
protected:
    void SetUp() override {
        TransferDlgTest::SetUp();
        ASSERT_TRUE(device.IsOpen());
        plat::RegSetString(plat::RegRoot::LocalMachine, plat::kSerialCommKey, device.Path(), "COM17");
        path = plat::JoinPath(plat::TempFolder(), "desk_work.BMT");
    }
    void TearDown() override {
        device.Stop();
        TransferDlgTest::TearDown();
        ::unlink(path.c_str());
    }
    // Starts `run` from the program's loop; `result` is set when it ends.
    void Start(std::function<int()> run) {
        result = -2;
        runner_->work = [this, run] { result = run(); };
        runner_->PostMessage(WM_RUN);
        desk().RunUntilIdle();
        hwnd = desk().ActiveWindow();
    }
    ScriptedNoteTaker device;
    std::string path;
};

// The external read's dialog through our utility library: the published
// documents are listed, the user steps to the second with Space and takes
// it with Enter, and the work file holds that document byte for byte.
TEST_F(TransferRunDeskTest, ReceiveByKeysThroughTheUtility) {
    device.documents = {NoteTakerDocument("\x11\x12", 2, 22), NoteTakerDocument("\x33\x80\x21", 6, 22, 11)};
    device.pieceSize = 64;
    device.Start();
    ReceiveRequest request;
    request.path = path;
    request.port = kPort;
    request.frames = true;
    Start([request] { return RunReceiveDialog(request); });
    ASSERT_TRUE(Until([&] { return desk().Text(desk().ActiveWindow()) == "受信文書一覧"; }));
    hwnd = desk().ActiveWindow();
    const Lines said = rec.Take("say");
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.front(), "say ｼﾞｭｼﾝ ﾌﾞﾝｼｮ ｲﾁﾗﾝ  l  ");
    desk().PressKey(VK_SPACE, {VK_SHIFT});
    desk().PressKey(VK_RETURN);
    ASSERT_TRUE(Until([&] { return result != -2; }));
    EXPECT_EQ(result, kTransferOk);
    EXPECT_EQ(plat::ReadFile(path).value_or(""), device.documents[1]);
}

// A note-taker that publishes nothing: the box with caption "中止" and its
// spoken text, then Cancel, and no list.
TEST_F(TransferRunDeskTest, ReceiveFromADeviceWithNothingPublished) {
    device.Start();
    ReceiveRequest request;
    request.path = path;
    request.port = kPort;
    request.frames = true;
    Start([request] { return RunReceiveDialog(request); });
    ASSERT_TRUE(Until([&] { return desk().MessageBoxShown().has_value(); }));
    const auto box = desk().MessageBoxShown();
    EXPECT_EQ(box->caption, "中止");
    EXPECT_EQ(box->text, "公開されているBM文書がありません。");
    EXPECT_EQ(theApp.m_strMsgVoice, "ｺｰｶｲｻﾚﾃｲﾙ BM ﾌﾞﾝｼｮｶﾞ ｱﾘﾏｾﾝ");
    desk().AnswerMessageBox(IDOK);
    ASSERT_TRUE(Until([&] { return result != -2; }));
    EXPECT_EQ(result, kTransferCancel);
    EXPECT_EQ(device.Count("J"), 0);
}

// The external write's dialog through our utility library: a document of
// several pages arrives whole at the note-taker.
TEST_F(TransferRunDeskTest, SendThroughTheUtility) {
    const std::string image = NoteTakerDocument("\x21\x22\x23", 7, 22, 3);
    ASSERT_TRUE(WriteBytes(path, image));
    device.Start();
    SendRequest request;
    request.path = path;
    request.port = kPort;
    request.frames = true;
    Start([request] { return RunSendDialog(request); });
    ASSERT_TRUE(Until([&] { return result != -2; }));
    EXPECT_EQ(result, kTransferOk);
    ASSERT_TRUE(device.WaitFor([&] { return device.Stored().size() == 1; }));
    EXPECT_EQ(device.Stored()[0], image);
}

// Over the dialog's own port with the frame protocol: the device falls
// silent part-way, the user presses the stop button (Esc), the device is
// told to abort and the dialog ends with Cancel.
TEST_F(TransferRunDeskTest, SendStoppedByTheUser) {
    const std::string image = NoteTakerDocument("\x21", 5, 22, 3);
    ASSERT_TRUE(WriteBytes(path, image));
    device.faults.silentAt = 30;
    device.Start();
    Start([this] {
        CBmSendDlg dlg;
        SendRequest request;
        request.path = path;
        request.port = kPort;
        request.frames = true;
        request.Apply(dlg.Run());
        dlg.Run().m_bUseUtility = 0;
        return static_cast<int>(dlg.DoModal());
    });
    ASSERT_TRUE(Open());
    EXPECT_EQ(desk().Text(hwnd), "文書転送 (0%)");
    desk().Advance(100);  // the first tick opens the exchange
    ASSERT_TRUE(Until([&] { return device.Count("C") >= 30; }));
    EXPECT_EQ(desk().Text(Item(IDC_SEND_STATUS)), "転送中...");
    desk().PressKey(VK_ESCAPE);
    desk().Advance(600);
    ASSERT_TRUE(Until([&] { return result != -2; }));
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(device.WaitFor([&] { return device.Count("D") == 1; }));
    EXPECT_TRUE(device.Stored().empty());
}

}  // namespace
