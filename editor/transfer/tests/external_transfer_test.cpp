// The external read and write without the view: a recording host plays the
// settings dialog, the boxes, speech, the display driver and the transfer
// dialogs; the document is a real one.
#include "editor/transfer/external_transfer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "editor/doc/range_state.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/transfer/bm_frames.h"
#include "editor/transfer/tests/transfer_run_fixture.h"

namespace {

class RecordingHost : public ExternalTransferHost {
  public:
    bool EditSettings(TransferSettings& s, int mode) override {
        Note("settings " + std::to_string(mode));
        if (!settingsOk) return false;
        s = chosen;
        return true;
    }
    bool DialogVoices() override { return true; }
    bool Confirm(const TransferBox& box) override {
        Note("confirm");
        confirmed.push_back(box);
        return confirmAnswer;
    }
    void Notice(const TransferBox& box, bool error) override {
        Note(std::string(error ? "error " : "notice ") + box.text);
        boxes.push_back(box);
    }
    void StopSpeech() override {}
    void Speak(const std::string& text) override { Note("speak " + text); }
    bool QueryDisplay(int* model, int* port) override {
        *model = displayModel;
        *port = displayPort;
        return driver;
    }
    void SuspendDisplay(bool release) override { Note(release ? "release" : "take back"); }
    int RunReceive(const ReceiveRequest& r) override {
        Note("receive");
        receive = r;
        EXPECT_TRUE(plat::ReplaceFileWith(r.path, received));
        return runResult;
    }
    int RunSend(const SendRequest& r) override {
        Note("send");
        send = r;
        sentFile = plat::ReadFile(r.path).value_or("");
        return runResult;
    }
    bool OpenReceived(const std::string& path) override {
        Note("open");
        openedFile = plat::ReadFile(path).value_or("<gone>");
        return true;
    }
    void SetTransferFlag(bool on) override { Note(on ? "transfer on" : "transfer off"); }
    void SetNestedDialog(bool on) override { Note(on ? "nested on" : "nested off"); }
    bool EditTitle(std::string* text) override {
        Note("title");
        titleShown = *text;
        if (!titleOk) return false;
        *text = titleTyped;
        return true;
    }
    bool TitleAsKana() override { return false; }
    TenjiTextConverter& Converter() override { return converter; }
    void FocusMainWindow() override { Note("focus"); }

    void Note(const std::string& what) { events.push_back(what); }

    TransferSettings chosen;
    bool settingsOk = true;
    bool confirmAnswer = true;
    bool driver = false;
    int displayModel = 0, displayPort = 0;
    int runResult = kTransferOk;
    std::string received = "received document";
    bool titleOk = true;
    std::string titleShown, titleTyped;
    FakeConverter converter;
    std::vector<std::string> events;
    std::vector<TransferBox> boxes, confirmed;
    ReceiveRequest receive;
    SendRequest send;
    std::string sentFile, openedFile;
};

TenjiLine Line(const std::string& text, BYTE flags = 0) {
    TenjiLine line{};
    line.flags = flags;
    std::memcpy(line.text, text.data(), std::min(text.size(), kLineTextSize));
    SyncPageEnd(line);
    return line;
}

class ExternalTransferTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetRangeState();
        ASSERT_EQ(doc.Attach(nullptr, &host.converter), 1);
        host.chosen.formatId = 12;
        host.chosen.port = 3;
        host.chosen.speedIndex = 2;
    }
    void Load(const std::vector<TenjiLine>& lines) {
        if (doc.HasLines()) doc.m_Lines.DeleteAll();
        for (const TenjiLine& line : lines) ASSERT_TRUE(doc.m_Lines.Append(&line));
        doc.m_Lines.Top();
    }
    TenjiRange Whole() {
        TenjiRange r;
        r.startBefore = doc.m_Lines.LineStart();
        r.endNode = doc.m_Lines.LineEnd()->prev;
        return r;
    }
    static bool Gone(const std::string& path) {
        struct stat st;
        return !path.empty() && ::stat(path.c_str(), &st) != 0;
    }

    RecordingHost host;
    CTenjiBuffer doc;
    TransferSettings settings;
    CExternalTransfer transfer{host};
};

TEST_F(ExternalTransferTest, TheReadOpensTheReceivedFileAndDeletesIt) {
    EXPECT_EQ(transfer.ExternalRead(settings), kTransferOk);
    EXPECT_EQ(settings.formatId, 12);  // the confirmed settings are kept
    EXPECT_EQ(settings.port, 3);
    EXPECT_EQ(host.events, (std::vector<std::string>{
                               "settings 0", "transfer on", "confirm", "speak ｼﾞｭｼﾝﾁｭｰ", "receive",
                               "speak ﾃﾝｿｰ ｼｭｰﾘｮｰ", "open", "transfer off", "focus"}));
    EXPECT_EQ(host.openedFile, "received document");
    // The work file: the user's private folder, a name of its own with the
    // format's extension, gone afterwards.
    const std::string& path = transfer.LastWorkFile();
    EXPECT_EQ(path, plat::JoinPath(plat::PrivateWorkFolder(), "$TAV$001.BMT"));
    EXPECT_EQ(host.receive.path, path);
    EXPECT_TRUE(Gone(path));
    EXPECT_TRUE(host.receive.frames);
    EXPECT_EQ(host.receive.port, 3u);
    EXPECT_EQ(host.confirmed[0].text,
              "転送を開始します。\n準備ができたらエンターキーを押してください。エスケープで中止");
    EXPECT_EQ(host.confirmed[0].caption, "転送準備確認");
}

TEST_F(ExternalTransferTest, CancelledSettingsDoNothing) {
    host.settingsOk = false;
    settings.port = 9;
    EXPECT_EQ(transfer.ExternalRead(settings), 0);
    EXPECT_EQ(settings.port, 9);
    EXPECT_EQ(host.events, std::vector<std::string>{"settings 0"});
}

TEST_F(ExternalTransferTest, TheDisplayOnTheTransfersPortLendsIt) {
    struct Case {
        const char* what;
        bool driver;
        int model, port;
        bool confirm;
        std::vector<std::string> events;
    } cases[] = {
        {"no display driver",
         false,
         3,
         3,
         true,
         {"settings 0", "transfer on", "confirm", "speak ｼﾞｭｼﾝﾁｭｰ", "receive", "speak ﾃﾝｿｰ ｼｭｰﾘｮｰ",
          "open", "transfer off", "focus"}},
        {"the display on another port",
         true,
         3,
         2,
         true,
         {"settings 0", "transfer on", "confirm", "speak ｼﾞｭｼﾝﾁｭｰ", "receive", "speak ﾃﾝｿｰ ｼｭｰﾘｮｰ",
          "open", "transfer off", "focus"}},
        {"a display on the port",
         true,
         3,
         3,
         true,
         {"settings 0", "transfer on", "confirm", "speak ｼﾞｭｼﾝﾁｭｰ", "release", "receive",
          "notice 点字ディスプレイに切り替えてエンターキーを押して下さい。", "take back",
          "speak ﾃﾝｿｰ ｼｭｰﾘｮｰ", "open", "transfer off", "focus"}},
        {"the display is the note-taker",
         true,
         14,
         3,
         true,
         {"settings 0", "transfer on", "speak ｼﾞｭｼﾝﾁｭｰ", "release", "receive", "take back",
          "speak ﾃﾝｿｰ ｼｭｰﾘｮｰ", "open", "transfer off", "focus"}},
        {"the start is not confirmed",
         true,
         3,
         3,
         false,
         {"settings 0", "transfer on", "confirm", "speak ﾃﾝｿｰ ﾁｭｰｼ", "transfer off", "focus"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.events.clear();
        host.driver = c.driver;
        host.displayModel = c.model;
        host.displayPort = c.port;
        host.confirmAnswer = c.confirm;
        transfer.ExternalRead(settings);
        EXPECT_EQ(host.events, c.events);
        EXPECT_TRUE(Gone(transfer.LastWorkFile()));
    }
    EXPECT_EQ(DecideDisplayShare(true, 20, 3, 3, 8).skipPrompts, false);  // another format
    EXPECT_EQ(DecideDisplayShare(true, 0, 3, 3, 12).shared, false);       // no display model
}

TEST_F(ExternalTransferTest, AnEmptyTextIsNotWritten) {
    Load({Line("")});
    TenjiRange r = Whole();
    EXPECT_EQ(transfer.ExternalWrite(doc, &r, settings, false), kTransferCancel);
    EXPECT_EQ(host.events,
              (std::vector<std::string>{"settings 1", "nested on",
                                        "error 書き込みデータがありません。", "nested off"}));
    EXPECT_EQ(host.boxes[0].display, "ｴﾗｰ  ｶｷｺﾐ ﾃﾞｰﾀｶﾞ ｱﾘﾏｾﾝ");
    EXPECT_TRUE(Gone(transfer.LastWorkFile()));
    EXPECT_EQ(transfer.ExternalWrite(doc, nullptr, settings, false), 0);
}

TEST_F(ExternalTransferTest, TheWriteLeavesTheDocumentAsItWas) {
    host.chosen.formatId = 8;  // NABCC
    Load({Line("\x81\x83\r"), Line("")});
    doc.m_Path = "/home/user/letter.bse";
    doc.m_nFormatID = 3;
    doc.m_nModified = 1;
    TenjiRange r = Whole();
    EXPECT_EQ(transfer.ExternalWrite(doc, &r, settings, false), kTransferOk);
    EXPECT_NE(std::find(host.events.begin(), host.events.end(), "send"), host.events.end());
    EXPECT_FALSE(host.sentFile.empty());
    EXPECT_EQ(host.send.path.substr(host.send.path.size() - 4), ".TXN");
    // Not saved to its own file: still its path, its format, its changes.
    EXPECT_EQ(doc.m_Path, "/home/user/letter.bse");
    EXPECT_EQ(doc.m_nFormatID, 3);
    EXPECT_EQ(doc.m_nModified, 1);
    EXPECT_EQ(host.events.back(), "focus");
    EXPECT_TRUE(Gone(host.send.path));
}

TEST_F(ExternalTransferTest, ANoteTakerDocumentKeepsItsTitleAndTheTitleIsEdited) {
    // A document loaded from a note-taker file whose title is two cells.
    std::string source(bm::kHeaderSize, '\0');
    source.replace(bm::kTitleAt, 2, "\x10\x30");
    const std::string sourcePath = plat::JoinPath(plat::TempFolder(), "memo.BMT");
    ASSERT_TRUE(plat::ReplaceFileWith(sourcePath, source));
    Load({Line("\x81\x80\x83\r"), Line("\x85\r")});
    doc.m_Path = sourcePath;
    doc.m_nFormatID = 12;
    host.titleTyped = "\x81\x80\x83";  // cells; the middle one has no dots
    TenjiRange r = Whole();
    EXPECT_EQ(transfer.ExternalWrite(doc, &r, settings, false), kTransferOk);
    EXPECT_EQ(host.titleShown, std::string("\x81\x83"));  // the source's title, as cells
    ASSERT_GE(host.sentFile.size(), bm::kHeaderSize);
    // Cell 0x80 has no dots: it goes as the device blank, never as the 0x00
    // that would end the title there.
    EXPECT_EQ(bm::ReadHeaderFields(host.sentFile).title, std::string("\x10\x80\x30"));
    EXPECT_EQ(host.sentFile.substr(bm::kTitleAt + 3, 61), std::string(61, '\0'));

    host.events.clear();
    host.titleOk = false;
    EXPECT_EQ(transfer.ExternalWrite(doc, &r, settings, false), kTransferCancel);
    EXPECT_EQ(host.events, (std::vector<std::string>{"settings 1", "nested on", "title",
                                                     "error シリアルポートの転送を中止しました。",
                                                     "nested off"}));
    EXPECT_TRUE(Gone(transfer.LastWorkFile()));
}

TEST_F(ExternalTransferTest, BrailleLiteAsksForItsPages) {
    host.chosen.formatId = 10;
    Load({Line("\x81\x83\r"), Line("\x85\r")});
    TenjiRange r = Whole();
    EXPECT_EQ(transfer.ExternalWrite(doc, &r, settings, false), kTransferOk);
    ASSERT_EQ(host.confirmed.size(), 1u);
    EXPECT_EQ(host.confirmed[0].text,
              "転送を開始します。\n1ページ確保してください。\n準備ができたらエンターキーを押してく"
              "ださい。エスケープで中止");
    EXPECT_EQ(host.confirmed[0].spoken,
              "ﾃﾝｿｰｦ ｶｲｼｼﾏｽ  1ﾍﾟｰｼﾞ ｶｸﾎｼﾃ ｸﾀﾞｻｲ  ｼﾞｭﾝﾋﾞｶﾞ ﾃﾞｷﾀﾗ ｴﾝﾀｰ ｷｰｦ ｵｼﾃ ｸﾀﾞｻｲ ｴｽｹｰﾌﾟﾃﾞ ﾁｭｰｼ");
}

TEST(AsciiWorkFile, DataPacketsStopAt998) {
    EXPECT_FALSE(AsciiWorkFileFits(0));
    EXPECT_TRUE(AsciiWorkFileFits(3200));
    EXPECT_TRUE(AsciiWorkFileFits(998LL * 3200));
    EXPECT_FALSE(AsciiWorkFileFits(998LL * 3200 + 1));
    EXPECT_FALSE(AsciiWorkFileFits(999LL * 3200));  // would need a data packet "999"
}

TEST(WorkFiles, ExclusiveNamesThatKeepTheExtension) {
    const std::string folder = plat::PrivateWorkFolder();
    ASSERT_FALSE(folder.empty());
    // A name someone planted, as a link to elsewhere, is never used.
    const std::string planted = plat::JoinPath(folder, "$TAV$001.TXN");
    const std::string target = plat::JoinPath(plat::TempFolder(), "victim");
    ASSERT_TRUE(plat::ReplaceFileWith(target, "keep"));
    ::unlink(planted.c_str());
    ASSERT_EQ(::symlink(target.c_str(), planted.c_str()), 0);
    const std::string path = CreateTransferWorkFile("TXN");
    EXPECT_EQ(path, plat::JoinPath(folder, "$TAV$002.TXN"));
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(CTenjiBuffer::GetFormatID(path), 8);
    EXPECT_EQ(plat::ReadFile(target), "keep");
    WorkFile writer;
    EXPECT_FALSE(writer.OpenWrite(planted));  // a link is never followed
    EXPECT_EQ(plat::ReadFile(target), "keep");
    ::unlink(planted.c_str());
    ::unlink(path.c_str());
}

TEST(TitleDeviceBytes, BlanksAndCellsWithoutDots) {
    FakeConverter converter;
    // 'A' is the converter's blank; 0x80 a cell without dots.
    EXPECT_EQ(TitleDeviceBytes("\x81 \x80\xFF", converter),
              std::string("\x10\x80\x80\x77") + std::string(60, '\0'));
    EXPECT_EQ(TitleDeviceBytes(std::string(70, '\x81'), converter), std::string(64, '\x10'));
    EXPECT_EQ(TitleDeviceBytes("", converter), std::string(64, '\0'));
}

}  // namespace
