// The receive dialog's run against a scripted note-taker on a
// pseudo-terminal: through our utility library (the staged module, as the
// editor loads it), and over the dialog's own port with the frame protocol,
// an ASCII braille frame and a plain stream. Every byte of the document
// reaches the work file, or the run ends with a box and no document.
#include "editor/transfer/bm_receive_run.h"

#include "editor/doc/buffer_lines.h"
#include "editor/doc/device_cell.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/transfer/tests/transfer_run_fixture.h"

namespace {

using transfer_test::NoteTakerDocument;

class ReceiveRunTest : public TransferRunTest {
  protected:
    void SetUp() override {
        TransferRunTest::SetUp();
        device.documents = {NoteTakerDocument("\x11\x12", 2, 22),
                            NoteTakerDocument("\x33\x80\x21", 5, 22, 11)};
        run = std::make_unique<CBmReceiveRun>(host, converter);
        run->m_strPath = path;
        run->m_nPort = kPort;
        run->m_bFrames = 1;
        route = [this](UINT m, WPARAM w, LPARAM l, LRESULT* r) {
            switch (m) {
                case WM_COMM_BYTE:
                    *r = run->OnCommByte(w);
                    return true;
                case WM_XFER_RECEIVED:
                    *r = run->OnXferReceived(w, l);
                    return true;
                case WM_COMMAND:
                    if (w != kReceiveStopButton) return false;
                    run->OnStop();
                    return true;
                case kRunStop:
                    run->OnStop();
                    return true;
                default:
                    return false;
            }
        };
    }
    void TearDown() override {
        run.reset();
        TransferRunTest::TearDown();
    }
    // A new dialog record and run for the next case, the note-taker format
    // through the utility, or over the port when `ownPort`.
    CBmReceiveRun& NewRun(bool ownPort) {
        ResetHost();
        host.choice = 1;
        run = std::make_unique<CBmReceiveRun>(host, converter);
        run->m_strPath = path;
        run->m_nPort = kPort;
        run->m_bFrames = 1;
        run->m_bUseUtility = ownPort ? 0 : 1;
        return *run;
    }
    std::unique_ptr<CBmReceiveRun> run;
};

// Every cell of the document, as the editor's cell code, in order: what the
// editor must end up holding.
std::string CellsOf(const std::string& image) {
    std::string cells;
    bm::RecordReader records(image);
    bm::LineRecord r;
    while (records.Next(&r))
        for (char c : r.cells)
            cells.push_back(static_cast<char>(static_cast<BYTE>(c) == kDeviceBlank
                                                  ? kBlankCell
                                                  : DeviceCellToCode(static_cast<BYTE>(c))));
    return cells;
}

TEST_F(ReceiveRunTest, TheUtilityFetchesTheChosenDocumentWhole) {
    device.pieceSize = 64;
    device.Start();
    host.choice = 1;
    EXPECT_EQ(RunToEnd(*run, 1000), kTransferOk);
    EXPECT_TRUE(host.boxes.empty());
    // The list the user chose from, built from the headers.
    ASSERT_EQ(host.list.Count(), 2u);
    EXPECT_STREQ(host.list.At(1).list, "ア　ア 5頁 22行 32マス");
    EXPECT_STREQ(host.list.At(1).display, "\x9B\x20\x8A 5ﾍﾟｰｼﾞ  22ｷﾞｮｰ  32ﾏｽ");
    EXPECT_EQ(FileBytes(path), device.documents[1]);

    // The editor reads every cell of it.
    CTenjiBuffer doc;
    CTenjiBuffer::SetConverterFactory(&CTenjiBuffer::MakePlainConverter);
    ASSERT_EQ(doc.Attach(nullptr, nullptr), 1);
    ASSERT_EQ(doc.LoadFile(path, 0, -1), 1);
    std::string loaded;
    for (LineNode* n = doc.m_Lines.LineStart()->next; n->IsData(); n = n->next) {
        const TenjiLine& line = RecordOf(n);
        if (IsPageNumberLine(line.flags)) continue;
        for (int i = 0; i < LineLength(line); ++i)
            loaded.push_back(static_cast<char>(line.text[i]));
    }
    EXPECT_EQ(loaded, CellsOf(device.documents[1]));
    CTenjiBuffer::SetConverterFactory(nullptr);
}

TEST_F(ReceiveRunTest, AFetchThatBreaksLeavesNoDocument) {
    struct Case {
        const char* what;
        ScriptedNoteTaker::Faults faults;
        int choice;
        const char* box;
    } cases[] = {
        {"the line breaks at line 40", {.hangUpAt = 40}, 1, "BM文書の取得に失敗しました。"},
        {"line 7 arrives broken", {.corruptAt = 7}, 1, "BM文書の取得に失敗しました。"},
        {"the device aborts at line 3", {.abortAt = 3}, 0, "BM文書の取得に失敗しました。"},
        {"a header is refused", {.refuseHeader = 1}, 0, "BM文書ヘッダ情報の取得に失敗しました。"},
        {"the list is cancelled", {}, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedNoteTaker fresh;
        fresh.documents = device.documents;
        fresh.faults = c.faults;
        NamePort(fresh);
        fresh.Start();
        NewRun(false);
        host.choice = c.choice;
        EXPECT_EQ(RunToEnd(*run, 1000), kTransferCancel);
        if (c.box) {
            EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{c.box});
            EXPECT_EQ(host.boxes[0].caption, "エラー");
        } else {
            EXPECT_TRUE(host.boxes.empty());
        }
        EXPECT_EQ(FileBytes(path), "");
        run.reset();
        fresh.Stop();
    }
}

TEST_F(ReceiveRunTest, WhatTheUtilityCannotStart) {
    struct Case {
        const char* what;
        int speed;
        bool documents;
        const char* box;
        const char* caption;
    } cases[] = {
        {"14400 has no speed code", 1, true, "BMユーティリティの起動に失敗しました。", "エラー"},
        {"nothing published", 0, false, "公開されているBM文書がありません。", "中止"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedNoteTaker fresh;
        if (c.documents) fresh.documents = device.documents;
        NamePort(fresh);
        fresh.Start();
        NewRun(false).m_nSpeed = c.speed;
        host.screenReader = true;
        run->m_bSharedPort = 1;
        EXPECT_EQ(RunToEnd(*run, 1000), kTransferCancel);
        ASSERT_EQ(host.BoxTexts(), std::vector<std::string>{c.box});
        EXPECT_EQ(host.boxes[0].caption, c.caption);
        // A screen reader speaks for itself; the display's port is lent out.
        EXPECT_EQ(host.boxes[0].spoken, "");
        EXPECT_EQ(host.boxes[0].display, "");
        EXPECT_EQ(host.lists, 0);
        run.reset();
        fresh.Stop();
    }
}

// ---- The dialog's own port ---------------------------------------------------------

class OwnPortReceiveTest : public ReceiveRunTest {
  protected:
    void SetUp() override {
        ReceiveRunTest::SetUp();
        run->m_bUseUtility = 0;
        host.choice = 1;
    }
};

TEST_F(OwnPortReceiveTest, FramesOverThePortReceiveTheDocumentWhole) {
    for (int syncMode : {2, 1, 0}) {
        SCOPED_TRACE(syncMode);
        ScriptedNoteTaker fresh;
        fresh.documents = device.documents;
        fresh.pieceSize = 5;
        plat::SetComDevice(kPort, fresh.Path());
        fresh.Start();
        NewRun(true).m_nSyncMode = syncMode;
        EXPECT_EQ(RunToEnd(*run, 2000), kTransferOk);
        EXPECT_TRUE(host.boxes.empty());
        EXPECT_EQ(host.lists, 1);
        EXPECT_EQ(FileBytes(path), device.documents[1]);
        // The list's numbers come from the headers' page, line and size fields.
        char display[128];
        std::snprintf(display, sizeof display, "%c%c 2ﾍﾟｰｼﾞ  44ｷﾞｮｰ  %uﾏｽ", DeviceCellToCode(0x11),
                      DeviceCellToCode(0x12), bm::ReadHeaderFields(device.documents[0]).dataSize);
        EXPECT_STREQ(host.list.At(0).display, display);
        EXPECT_GE(host.beeps, 1);  // a progress sound every 1000 bytes
        ASSERT_TRUE(fresh.WaitFor([&] { return fresh.Count(")") == 1; }));
        EXPECT_EQ(fresh.Requests(), (std::vector<std::string>{"!", "H0", "H1", "J1", ")"}));
        run.reset();
        fresh.Stop();
        plat::SetComDevice(kPort, "");
    }
}

TEST_F(OwnPortReceiveTest, SilenceABrokenFrameAndTheStopButtonEndTheReceive) {
    struct Case {
        const char* what;
        ScriptedNoteTaker::Faults faults;
        bool stop;  // the user presses the stop button at the 30th tick
        const char* box;
        const char* request;  // what the device must have seen
    } cases[] = {
        {"silent from line 20 on",
         {.silentAt = 20},
         false,
         "ブレイルメモからの応答がありませんでした。",
         ")"},
        {"line 9 arrives broken",
         {.corruptAt = 9},
         false,
         "受信データが正しくないため転送を中止しました。",
         ")"},
        {"the device aborts", {.abortAt = 12}, false, "シリアルポートの転送を中止しました。", ")"},
        {"the user stops", {.silentAt = 60}, true, nullptr, "E"},
        {"no document", {}, false, "受信できる文書が存在しません。", "!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedNoteTaker fresh;
        if (std::string(c.what) != "no document") fresh.documents = device.documents;
        fresh.faults = c.faults;
        plat::SetComDevice(kPort, fresh.Path());
        fresh.Start();
        NewRun(true);
        EXPECT_EQ(RunToEnd(*run, 10000,
                           [&](int tick) {
                               if (c.stop && tick == 30) PostMessage(host.hwnd, kRunStop, 0, 0);
                           }),
                  kTransferCancel);
        if (c.box)
            EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{c.box});
        else
            EXPECT_TRUE(host.boxes.empty());
        EXPECT_TRUE(fresh.WaitFor([&] { return fresh.Count(c.request) >= 1; }));
        run.reset();
        fresh.Stop();
        plat::SetComDevice(kPort, "");
    }
}

TEST_F(OwnPortReceiveTest, AnAsciiBrailleFrameAndAPlainStream) {
    plat::SetComDevice(kPort, device.Path());
    std::string data;
    for (int i = 0; i < 2500; ++i) data.push_back(static_cast<char>(0x20 + i % 90));
    device.raw = [&](std::string_view) {};
    device.Start();

    run->m_bFrames = 0;
    run->m_bAscii = 1;
    EXPECT_EQ(RunToEnd(*run, 2000,
                       [&](int tick) {
                           if (tick == 2)
                               device.Reply(
                                   "\x02"
                                   "0201" +
                                   data + "\x03");
                       }),
              kTransferOk);
    EXPECT_EQ(FileBytes(path), data);

    // A plain stream ends with OK after 50 quiet ticks once something came.
    ResetHost();
    run = std::make_unique<CBmReceiveRun>(host, converter);
    run->m_strPath = path;
    run->m_nPort = kPort;
    EXPECT_EQ(RunToEnd(*run, 2000,
                       [&](int tick) {
                           if (tick == 3) device.Reply(data.substr(0, 1200));
                           if (tick == 20) device.Reply(data.substr(1200));
                       }),
              kTransferOk);
    EXPECT_EQ(FileBytes(path), data);
    EXPECT_EQ(host.beeps, 2);
}

TEST_F(OwnPortReceiveTest, AnAsciiBrailleFrameLongerThanAFrameIsRefused) {
    plat::SetComDevice(kPort, device.Path());
    device.raw = [&](std::string_view) {};
    device.Start();
    run->m_bFrames = 0;
    run->m_bAscii = 1;
    EXPECT_EQ(RunToEnd(*run, 2000,
                       [&](int tick) {
                           if (tick == 2)
                               device.Reply(
                                   "\x02"
                                   "0201" +
                                   std::string(5000, 'a') + "\x03");
                       }),
              kTransferCancel);
    EXPECT_EQ(host.BoxTexts(),
              std::vector<std::string>{"受信データが正しくないため転送を中止しました。"});
    EXPECT_EQ(FileBytes(path), "");
}

}  // namespace
