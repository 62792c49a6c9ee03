// The main dialog's part of the note-taker exchange, through a pseudo-terminal
// to the scripted note-taker: a work file sent as a plain stream that the
// device paces with XON/XOFF, and the title of a work file changed by keys.
#include "converter/app/bm_dialogs.h"
#include "converter/app/small_dlgs.h"
#include "converter/app/tests/lom_desk.h"
#include "editor/transfer/tests/note_taker_documents.h"
#include "editor/transfer/tests/scripted_note_taker.h"
#include "platform/dev/serial_line.h"
#include "platform/sys/registry.h"

namespace lom_test {
namespace {

constexpr unsigned kMainBmPort = 18;

class MainDialogNoteTaker : public LomDesk {
  protected:
    void SetUp() override {
        LomDesk::SetUp();
        plat::RegDeleteKey(plat::RegRoot::LocalMachine, plat::kSerialCommKey);
        plat::RegSetString(plat::RegRoot::LocalMachine, plat::kSerialCommKey, device_.Path(),
                           "COM18");
        InstallDurvin();
    }
    void TearDown() override {
        LomDesk::TearDown();
        device_.Stop();
    }
    // Runs `work` with the main dialog open (modeless, as the program shows
    // it) on the desk; the program ends when it returns.
    void WithMainDialog(std::function<void(lom::CLomDlg&)> work) {
        // One window system at a time: the old desk goes before the new one
        // starts.
        desk_.reset();
        desk_ = std::make_unique<Desk>();
        desk_->Start([work] {
            AfxUseMessageBoxDialogs();
            lom::CLomApp app;
            app.m_bRefresh = false;
            lom::CLomDlg dlg(app);
            app.m_pMainWnd = &dlg;
            dlg.Create(lom::IDD_LOM_MAIN);
            work(dlg);
            dlg.DestroyWindow();
            app.m_pMainWnd = nullptr;
            AfxSetMessageBoxProvider(nullptr);
            return 0;
        });
        desk_->RunUntilIdle();
    }
    // Ticks the clock until the program ends (at most `ticks` ticks).
    void Tick(int ticks, const std::function<void()>& each = {}) {
        for (int i = 0; i < ticks && desk_->Running(); ++i) {
            desk_->Advance(100);
            desk_->RunUntilIdle();
            if (each) each();
            ::usleep(1000);
        }
        EXPECT_FALSE(desk_->Running()) << "the work did not end";
    }
    std::string DeviceGot() {
        std::lock_guard<std::mutex> lock(seenMu_);
        return seen_;
    }

    ScriptedNoteTaker device_;
    std::mutex seenMu_;
    std::string seen_;  // what the device was sent
};

TEST_F(MainDialogNoteTaker, APlainSendWaitsWhileTheDeviceSaysXoff) {
    std::string image;
    for (int i = 0; i < 3000; ++i) image.push_back(static_cast<char>(i * 13 % 256));
    Write(Path("plain.bmt"), image);
    device_.raw = [this](std::string_view bytes) {
        std::lock_guard<std::mutex> lock(seenMu_);
        seen_.append(bytes);
    };
    device_.Start();
    bool ok = false;
    std::string error;
    WithMainDialog([&](lom::CLomDlg& dlg) {
        ok = dlg.SendBmDocument(kMainBmPort, 9600, 'N', 8, 1, 0, 20, 64, false, Path("plain.bmt"),
                                error);
    });
    // The line's own flow control is off (a pseudo-terminal would stop the
    // port's writer itself): what holds the stream is the dialog's reading
    // of the device's XON/XOFF bytes. XOFF once some has come; the stream must hold still (a block
    // in flight may still land) until XON.
    std::size_t atXoff = 0, held = 0;
    int phase = 0, quiet = 0;
    Tick(3000, [&] {
        const std::size_t got = DeviceGot().size();
        if (phase == 0 && got >= 256) {
            device_.Reply("\x13");
            phase = 1;
        } else if (phase == 1 && ++quiet == 5) {
            atXoff = DeviceGot().size();
        } else if (phase == 1 && quiet == 30) {
            held = DeviceGot().size();
            device_.Reply("\x11");
            phase = 2;
        }
    });
    EXPECT_EQ(phase, 2) << "the send ended before the device held it back";
    EXPECT_EQ(held, atXoff) << "bytes went out while the device said XOFF";
    EXPECT_LT(held, image.size());
    EXPECT_TRUE(ok) << Utf8(error);
    EXPECT_TRUE(device_.WaitFor([&] { return DeviceGot().size() == image.size(); }));
    EXPECT_EQ(DeviceGot(), image);
}

TEST_F(MainDialogNoteTaker, EscStopsAPlainSendAndWhatIsRefusedBeforeThePortOpens) {
    std::string image(5000, 'x');
    Write(Path("plain.bmt"), image);
    Write(Path("empty.bmt"), "");
    device_.raw = [this](std::string_view bytes) {
        std::lock_guard<std::mutex> lock(seenMu_);
        seen_.append(bytes);
    };
    device_.Start();
    struct Case {
        std::string path;
        unsigned port;
        const char8_t* error;
    };
    const Case cases[] = {
        {Path("missing.bmt"), kMainBmPort, u8"転送パラメータ設定エラー"},
        {Path("plain.bmt"), 0, u8"シリアルポート設定エラー"},
        {Path("plain.bmt"), 257, u8"シリアルポート設定エラー"},
        {Path("empty.bmt"), kMainBmPort, u8"シリアル出力データがありません"},
        {Path("plain.bmt"), 9, u8"シリアルポートの初期化に失敗しました"},
    };
    std::vector<std::string> errors;
    WithMainDialog([&](lom::CLomDlg& dlg) {
        for (const Case& c : cases) {
            std::string error;
            EXPECT_FALSE(
                dlg.SendBmDocument(c.port, 9600, 'N', 8, 1, 1, 0, 64, false, c.path, error));
            errors.push_back(error);
        }
    });
    Tick(100);
    ASSERT_EQ(errors.size(), std::size(cases));
    for (std::size_t i = 0; i < errors.size(); ++i)
        EXPECT_EQ(Utf8(errors[i]), Utf8(Sjis(cases[i].error))) << i;
    EXPECT_TRUE(DeviceGot().empty());

    bool ok = true;
    std::string error;
    WithMainDialog([&](lom::CLomDlg& dlg) {
        ok = dlg.SendBmDocument(kMainBmPort, 9600, 'N', 8, 1, 0, 20, 64, false, Path("plain.bmt"),
                                error);
        EXPECT_EQ(dlg.Running(), 0);
        EXPECT_EQ(dlg.m_iSerialMode, 0);
    });
    bool pressed = false;
    Tick(3000, [&] {
        if (pressed || DeviceGot().size() < 128) return;
        device_.Reply("\x13");  // held back, so that Esc comes mid-file
        pressed = true;
        desk_->PressKey(VK_ESCAPE);
    });
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Utf8(error), Utf8(Sjis(u8"シリアルポートの転送を中止しました。")));
    EXPECT_LT(DeviceGot().size(), image.size());
}

TEST_F(MainDialogNoteTaker, TheTitleOfAWorkFileIsChangedByKeys) {
    // ア イ as the stored title; カ キ typed over it (half-width kana).
    const std::string image = transfer_test::NoteTakerDocument("\x10\x30", 1, 4);
    struct Case {
        const char* what;
        const char8_t* typed;  // null: Esc
        bool result;
        std::string title;  // the 64 title bytes after
    };
    std::string changed(64, '\0');
    changed[0] = '\x14';
    changed[1] = '\x34';
    const Case cases[] = {
        {"a new title", u8"ｶｷ", true, changed},
        {"the same title", u8"ｱｲ", true, image.substr(2, 64)},
        {"cancelled", nullptr, false, image.substr(2, 64)},
    };
    for (const Case& c : cases) {
        Write(Path("title.bmt"), image);
        ForgetSpoken();
        bool ok = !c.result;
        std::string error;
        WithMainDialog(
            [&](lom::CLomDlg& dlg) { ok = dlg.EditBmDocumentName(Path("title.bmt"), error); });
        HWND dlg = Dialog(Sjis(u8"文書名設定").c_str());
        ASSERT_TRUE(dlg) << c.what;
        std::string shown;
        desk_->OnUi([&] {
            char text[256] = {};
            ::GetWindowText(::GetFocus(), text, sizeof text);
            shown = text;
        });
        EXPECT_EQ(shown, Sjis(u8"ｱｲ")) << c.what << ": the stored title as half-width kana";
        EXPECT_TRUE(Heard(Sjis(u8"文書名入力"))) << c.what << ": " << AllSpoken();
        if (c.typed) {
            Type(Sjis(c.typed));
            Key(VK_RETURN);
        } else {
            Key(VK_ESCAPE);
        }
        Tick(50);
        EXPECT_EQ(ok, c.result) << c.what;
        if (!c.result) {
            EXPECT_EQ(Utf8(error), Utf8(Sjis(u8"シリアルポートの転送を中止しました。"))) << c.what;
        }
        const std::string after = Read(Path("title.bmt"));
        EXPECT_EQ(after.substr(2, 64), c.title) << c.what;
        EXPECT_EQ(after.substr(66), image.substr(66)) << c.what << ": only the title changes";
    }
}

}  // namespace
}  // namespace lom_test
