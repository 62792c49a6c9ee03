// The send dialog's run against a device on a pseudo-terminal: the whole
// work file through our utility library, the frame protocol over the
// dialog's own port, numbered ASCII braille packets, and the plain stream
// that the device paces with XON/XOFF. What the device stores is every byte
// of the work file, or the run ends with a box and the device is told.
#include "editor/transfer/bm_send_run.h"

#include <mutex>

#include "editor/transfer/tests/transfer_run_fixture.h"

namespace {

using transfer_test::NoteTakerDocument;

class SendRunTest : public TransferRunTest {
  protected:
    void SetUp() override {
        TransferRunTest::SetUp();
        route = [this](UINT m, WPARAM w, LPARAM l, LRESULT* r) {
            switch (m) {
                case WM_COMM_BYTE:
                    *r = run->OnCommByte(w);
                    return true;
                case WM_XFER_SEND:
                    *r = run->OnXferSend(w, l);
                    return true;
                case kRunStop:
                    run->OnCancel();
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
    CBmSendRun& NewRun(const std::string& contents) {
        EXPECT_TRUE(plat::ReplaceFileWith(path, contents));
        run = std::make_unique<CBmSendRun>(host);
        run->m_strPath = path;
        run->m_nPort = kPort;
        return *run;
    }
    std::unique_ptr<CBmSendRun> run;
};

TEST_F(SendRunTest, TheUtilitySendsTheWorkFileWhole) {
    device.Start();
    const std::string image = NoteTakerDocument("\x12", 6, 22, 5);
    NewRun(image).m_bFrames = 1;
    EXPECT_EQ(RunToEnd(*run, 1000), kTransferOk);
    EXPECT_TRUE(host.boxes.empty());
    ASSERT_TRUE(device.WaitFor([&] { return device.Stored().size() == 1; }));
    EXPECT_EQ(device.Stored()[0], image);
    EXPECT_EQ(host.captions.front(), "文書転送");
    EXPECT_EQ(host.statuses.front(), "準備中...");
}

TEST_F(SendRunTest, WhatTheUtilityCannotSend) {
    struct Case {
        const char* what;
        std::string contents;
        ScriptedNoteTaker::Faults faults;
        int speed;
        const char* box;
    } cases[] = {
        {"an empty work file", "", {}, 0, nullptr},
        {"14400 has no speed code",
         NoteTakerDocument("", 1, 3),
         {},
         1,
         "BMユーティリティの起動に失敗しました。"},
        {"the device has no room",
         NoteTakerDocument("", 1, 3),
         {.refuseDocument = true},
         0,
         "データの転送に失敗しました。"},
        {"the line breaks at line 2",
         NoteTakerDocument("", 1, 5),
         {.hangUpAt = 2},
         0,
         "データの転送に失敗しました。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedNoteTaker fresh;
        fresh.faults = c.faults;
        NamePort(fresh);
        fresh.Start();
        ResetHost();
        NewRun(c.contents).m_bFrames = 1;
        run->m_nSpeed = c.speed;
        EXPECT_EQ(RunToEnd(*run, 1000), kTransferCancel);
        if (c.box)
            EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{c.box});
        else
            EXPECT_TRUE(host.boxes.empty());
        EXPECT_TRUE(fresh.Stored().empty());
        run.reset();
        fresh.Stop();
    }
}

TEST_F(SendRunTest, FramesOverThePortSendTheWorkFileWhole) {
    const std::string image = NoteTakerDocument("\x12\x13", 4, 22, 8);
    for (int syncMode : {2, 0}) {
        SCOPED_TRACE(syncMode);
        ScriptedNoteTaker fresh;
        plat::SetComDevice(kPort, fresh.Path());
        fresh.Start();
        ResetHost();
        NewRun(image).m_bFrames = 1;
        run->m_bUseUtility = 0;
        run->m_nSyncMode = syncMode;
        EXPECT_EQ(RunToEnd(*run, 10000), kTransferOk);
        EXPECT_TRUE(host.boxes.empty());
        ASSERT_TRUE(fresh.WaitFor([&] { return fresh.Stored().size() == 1; }));
        EXPECT_EQ(fresh.Stored()[0], image);
        EXPECT_EQ(host.captions.back(), "文書転送 (100%)");
        EXPECT_EQ(host.beeps, 1 + 88 / 50);  // the header, then every 50 lines
        EXPECT_EQ(std::count(host.sleeps.begin(), host.sleeps.end(), 5000u),
                  1);  // after the end frame
        run.reset();
        fresh.Stop();
        plat::SetComDevice(kPort, "");
    }
}

TEST_F(SendRunTest, FramesOverThePortEndOnRefusalSilenceOrStop) {
    struct Case {
        const char* what;
        ScriptedNoteTaker::Faults faults;
        bool stop;
        const char* box;
        int aborts;  // 'D' frames the device saw
    } cases[] = {
        {"the device has no room",
         {.refuseDocument = true},
         false,
         "機器が文書受信可能状態ではありません。",
         0},
        {"line 30 refused",
         {.refuseLine = 30},
         false,
         "機器が行データ受信可能状態ではありません。",
         1},
        {"the device gives up",
         {.abortAt = 10},
         false,
         "シリアルポートの転送が中断されました。",
         1},
        {"silent from line 5 on",
         {.silentAt = 5},
         false,
         "ブレイルメモからの応答がありませんでした。",
         0},
        {"the user stops", {.silentAt = 50}, true, nullptr, 1},
    };
    const std::string image = NoteTakerDocument("\x12", 3, 22);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedNoteTaker fresh;
        fresh.faults = c.faults;
        plat::SetComDevice(kPort, fresh.Path());
        fresh.Start();
        ResetHost();
        NewRun(image).m_bFrames = 1;
        run->m_bUseUtility = 0;
        EXPECT_EQ(RunToEnd(*run, 1000,
                           [&](int tick) {
                               if (c.stop && tick == 20) PostMessage(host.hwnd, kRunStop, 0, 0);
                           }),
                  kTransferCancel);
        if (c.box)
            EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{c.box});
        else
            EXPECT_TRUE(host.boxes.empty());
        if (c.aborts) {
            EXPECT_TRUE(fresh.WaitFor([&] { return fresh.Count("D") == c.aborts; }));
        }
        EXPECT_EQ(fresh.Count("D"), c.aborts);
        EXPECT_TRUE(fresh.Stored().empty());
        run.reset();
        fresh.Stop();
        plat::SetComDevice(kPort, "");
    }
}

// A device of ASCII braille packets: ready when told, answers the ready
// answer, keeps every packet's number and data, and finishes at the end.
struct PacketDevice {
    std::mutex mu;
    std::string pending;
    std::vector<unsigned> numbers;
    std::string data;
    bool answered = false;
    bool ended = false;

    void Take(ScriptedNoteTaker& line, std::string_view bytes) {
        std::lock_guard<std::mutex> lk(mu);
        pending.append(bytes);
        for (std::size_t etx; (etx = pending.find('\x03')) != std::string::npos;) {
            const std::string frame = pending.substr(0, etx + 1);
            pending.erase(0, etx + 1);
            if (frame ==
                "\x02"
                "98\x03") {
                answered = true;
            } else if (frame.size() >= 7 && frame.compare(0, 3,
                                                          "\x02"
                                                          "05") == 0) {
                const unsigned n = static_cast<unsigned>(std::stoul(frame.substr(3, 3)));
                if (n == 999 && frame.size() == 7) {
                    ended = true;
                    line.Reply(
                        "\x02"
                        "99\x03");
                } else {
                    numbers.push_back(n);
                    data += frame.substr(6, frame.size() - 7);
                }
            }
        }
    }
};

TEST_F(SendRunTest, AsciiPacketsAreNumbered001To998AndTheEndIs999) {
    struct Case {
        const char* what;
        std::size_t size;
        unsigned packets;
    } cases[] = {
        {"one full packet", kPacketData, 1},
        {"a packet and a bit", kPacketData + 1, 2},
        {"998 full packets", kMaxPacketBytes, 998},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedNoteTaker line;
        PacketDevice packets;
        line.raw = [&](std::string_view bytes) { packets.Take(line, bytes); };
        plat::SetComDevice(kPort, line.Path());
        line.Start();
        ResetHost();
        std::string contents;
        for (std::size_t i = 0; i < c.size; ++i)
            contents.push_back(static_cast<char>('a' + i % 26));
        NewRun(contents).m_bAscii = 1;
        // The device says it is ready once the port is open.
        bool ready = false;
        host.each = [&] {
            if (!ready)
                line.Reply(
                    "\x02"
                    "0301AG\x03");
            ready = true;
        };
        EXPECT_EQ(RunToEnd(*run, 1000), kTransferOk);
        std::lock_guard<std::mutex> lk(packets.mu);
        EXPECT_TRUE(packets.answered);
        EXPECT_TRUE(packets.ended);
        std::vector<unsigned> expected;
        for (unsigned n = 1; n <= c.packets; ++n) expected.push_back(n);
        EXPECT_EQ(packets.numbers, expected);
        EXPECT_TRUE(packets.data == contents)
            << packets.data.size() << " of " << contents.size() << " bytes";
        EXPECT_EQ(host.statuses.back(), "転送終了待機中...");
        run.reset();
        line.Stop();
        plat::SetComDevice(kPort, "");
    }
}

TEST_F(SendRunTest, AnAnswerWithoutAnEndIsDroppedAndTheNextFrameCounts) {
    ScriptedNoteTaker line;
    PacketDevice packets;
    line.raw = [&](std::string_view bytes) { packets.Take(line, bytes); };
    plat::SetComDevice(kPort, line.Path());
    line.Start();
    NewRun("abc").m_bAscii = 1;
    bool ready = false;
    host.each = [&] {
        if (!ready)
            line.Reply(std::string(5000, 'z') +
                       "\x02"
                       "0301AG\x03");
        ready = true;
    };
    EXPECT_EQ(RunToEnd(*run, 1000), kTransferOk);
    EXPECT_EQ(run->DroppedResponseBytes(), 5000u);
    std::lock_guard<std::mutex> lk(packets.mu);
    EXPECT_EQ(packets.data, "abc");
    line.Stop();
    plat::SetComDevice(kPort, "");
}

TEST_F(SendRunTest, MoreThan998PacketsAreRefusedBeforeAnythingGoes) {
    ScriptedNoteTaker line;
    std::string seen;
    line.raw = [&](std::string_view bytes) { seen.append(bytes); };
    plat::SetComDevice(kPort, line.Path());
    line.Start();
    NewRun(std::string(kMaxPacketBytes + 1, 'x')).m_bAscii = 1;
    EXPECT_EQ(RunToEnd(*run, 1000), kTransferCancel);
    EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{"書き込みデータが多すぎます。"});
    line.Stop();
    EXPECT_EQ(seen, "");
    plat::SetComDevice(kPort, "");
}

TEST_F(SendRunTest, ThePlainStreamWaitsWhileTheDevicePausesItAndLosesNothing) {
    ScriptedNoteTaker line;
    std::mutex mu;
    std::string got;
    bool paused = false;
    line.raw = [&](std::string_view bytes) {
        std::lock_guard<std::mutex> lk(mu);
        got.append(bytes);
        if (got.size() >= 60 && !paused) {
            paused = true;
            line.Reply("\x13");
        }
    };
    plat::SetComDevice(kPort, line.Path());
    line.Start();
    std::string contents;
    for (int i = 0; i < 200; ++i)
        contents.push_back(static_cast<char>(i));  // not a whole number of chunks
    NewRun(contents);
    int calls = 0;
    bool resumed = false;
    host.each = [&] {
        std::lock_guard<std::mutex> lk(mu);
        if (paused && !resumed && ++calls > 300) {
            resumed = true;
            line.Reply("\x11");
        }
    };
    EXPECT_EQ(RunToEnd(*run, 200), kTransferOk);
    EXPECT_EQ(host.timerMs, CBmSendRun::kStreamTickMs);
    ASSERT_TRUE(line.WaitFor([&] {
        std::lock_guard<std::mutex> lk(mu);
        return got.size() >= contents.size();
    }));
    std::lock_guard<std::mutex> lk(mu);
    EXPECT_TRUE(got == contents) << got.size() << " of " << contents.size() << " bytes";
    const auto waiting = std::find(host.statuses.begin(), host.statuses.end(), "待機中...");
    ASSERT_NE(waiting, host.statuses.end());
    EXPECT_NE(std::find(waiting, host.statuses.end(), "転送中..."), host.statuses.end());
    line.Stop();
    plat::SetComDevice(kPort, "");
}

TEST(ProgressFill, WholeHundredthsFirst) {
    EXPECT_EQ(ProgressFill(199, 50), 50);
    EXPECT_EQ(ProgressFill(300, 100), 300);
    EXPECT_EQ(ProgressFill(99, 80), 0);
}

}  // namespace
