// The device settings and voice level dialogs worked by keys alone: the voice
// list filled from the engines, the port list from the registry and the
// ports that open, what is spoken and shown, the port checks of OK, the
// levels applied at once and put back by Cancel, and the settings commands
// that select the chosen engine.
#include "editor/dialogs/device_setting_dlg.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "editor/app/device_settings.h"
#include "editor/dialogs/tests/desk_fixture.h"
#include "editor/dialogs/voice_level_dlg.h"
#include "editor/speech/speech_engine.h"
#include "platform/dev/serial_line.h"
#include "platform/sys/registry.h"

namespace {

using namespace dialogs_test;

constexpr int IDC_VOICE = 1092;
constexpr int IDC_MODEL = 1099;
constexpr int IDC_PORT = 1052;
constexpr int IDC_SPEED = 1096;
constexpr int IDC_LEVEL = 1106;
constexpr const char* kSerialKey = "HARDWARE\\DEVICEMAP\\SERIALCOMM";

// An engine that offers a fixed list of voices and opens only for them.
class ListedEngine : public CSpeechEngine {
public:
    explicit ListedEngine(std::vector<std::string> voices) : voices_(std::move(voices)) {}
    std::vector<std::string> ListVoices(ISpeechConverter*) override { return voices_; }
    BOOL Open(ISpeechConverter*) override {
        if (m_Type != kEngineSapi4 && m_Type != kEngineSapi5 && m_Type != kEngineDocTalker) return TRUE;
        for (const std::string& v : voices_) {
            if (v == m_VoiceName) return TRUE;
        }
        return FALSE;
    }

private:
    std::vector<std::string> voices_;
};

// A serial line that is never used: only its opening counts.
class IdleLine : public plat::SerialLine {
public:
    bool Configure(const plat::LineSettings&) override { return true; }
    int InQueue() override { return 0; }
    int OutQueue() override { return 0; }
    int ReadByte(BYTE*) override { return 0; }
    int Write(const BYTE*, int length, DWORD) override { return length; }
    bool PurgeInput() override { return true; }
    bool PurgeOutput() override { return true; }
    int Descriptor() const override { return -1; }
};

class DeviceDesk : public DialogDesk {
protected:
    void SetUp() override {
        data_ = std::filesystem::temp_directory_path() /
                ("devset_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(data_);
        std::filesystem::create_directories(data_);
        const char* old = std::getenv("XDG_DATA_HOME");
        oldData_ = old ? old : "";
        hadData_ = old != nullptr;
        setenv("XDG_DATA_HOME", data_.c_str(), 1);
        // No serial port opens unless a test says so.
        plat::SetSerialLineWrapper([this](unsigned n, std::unique_ptr<plat::SerialLine>) {
            return usable_.count(n) ? std::unique_ptr<plat::SerialLine>(new IdleLine) : nullptr;
        });
        DialogDesk::SetUp();
        // The engines of these tests offer their own voices.
        theApp.m_Speech.DeleteEngine();
        theApp.m_Speech.SetEngineFactory([this](int type) -> std::unique_ptr<CSpeechEngine> {
            if (type == kEngineNone) return std::make_unique<CSilentEngine>();
            auto it = voices_.find(type);
            if (it == voices_.end()) return nullptr;
            return std::make_unique<ListedEngine>(it->second);
        });
    }
    void TearDown() override {
        DialogDesk::TearDown();
        theApp.m_Speech.DeleteEngine();
        theApp.m_Speech.SetEngineFactory(MakeBuiltInEngine);
        plat::SetSerialLineWrapper(nullptr);
        if (hadData_) setenv("XDG_DATA_HOME", oldData_.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(data_);
    }
    void Ports(const std::vector<std::string>& texts) {
        int n = 0;
        for (const std::string& t : texts) {
            ASSERT_TRUE(plat::RegSetString(plat::RegRoot::LocalMachine, kSerialKey,
                                           "\\Device\\Serial" + std::to_string(n++), t));
        }
    }
    void OpenDevice(int kind, int type, const std::string& name, int model, int port, int speed = 2) {
        Open([=] {
            auto* d = new CDeviceSettingDlg(nullptr);
            d->m_nKind = kind;
            d->m_strTitle = kind == 1 ? "音声設定" : "点字ﾃﾞｨｽﾌﾟﾚｲ設定";
            d->m_strTitleVoice = kind == 1 ? "ｵﾝｾｲ ｾｯﾃｲ" : "ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲ ｾｯﾃｲ";
            d->m_nVoiceType = type;
            d->m_szVoiceName = name;
            d->m_nPinModel = model;
            d->m_nPort = port;
            d->m_nSpeedIndex = speed;
            return d;
        });
        ASSERT_TRUE(Open());
    }
    CDeviceSettingDlg& Device() { return Dialog<CDeviceSettingDlg>(); }
    std::vector<std::string> Entries(int id) {
        std::vector<std::string> out;
        const int n = static_cast<int>(SendMessage(Item(id), CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char buf[300] = {};
            SendMessage(Item(id), CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
            out.emplace_back(buf);
        }
        return out;
    }
    int Sel(int id) { return static_cast<int>(SendMessage(Item(id), CB_GETCURSEL, 0, 0)); }
    // Moves the focused list to `entry` with the arrow keys.
    void Choose(int id, int entry) {
        for (int guard = 0; guard < 40 && Sel(id) != entry; ++guard)
            desk().PressKey(Sel(id) < entry ? VK_DOWN : VK_UP);
        ASSERT_EQ(Sel(id), entry);
    }

    std::map<int, std::vector<std::string>> voices_ = {
        {kEngineSapi4, {"Japanese"}},
        {kEngineSapi5, {"ja (espeak-ng)", "female1 (voxin)"}},
    };
    std::set<unsigned> usable_;
    std::filesystem::path data_;
    std::string oldData_;
    bool hadData_ = false;
};

// The voice settings: the engines' voices listed, the stored voice chosen and
// announced with the spoken title, the display group hidden and its letters
// refused, another voice chosen with the arrows and confirmed by Enter.
TEST_F(DeviceDesk, VoiceGroupListsEnginesAndChoosesAVoice) {
    Ports({"COM1"});
    OpenDevice(1, kEngineSapi5, "female1 (voxin)", 1, 0);
    EXPECT_EQ(desk().Text(hwnd), "音声設定");
    EXPECT_EQ(Entries(IDC_VOICE),
              (std::vector<std::string>{"使用しない", "Japanese", "ja (espeak-ng)", "female1 (voxin)"}));
    EXPECT_EQ(Sel(IDC_VOICE), 3);
    EXPECT_EQ(FocusId(), IDC_VOICE);
    EXPECT_FALSE(IsWindowVisible(Item(IDC_MODEL)));
    EXPECT_FALSE(IsWindowVisible(Item(IDC_PORT)));
    EXPECT_TRUE(IsWindowVisible(Item(IDC_VOICE)));
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "stop", "mixed ｵﾝｾｲ ｾｯﾃｲ ｼｭﾙｲ  v female1 (voxin)",
                                                     "show ｵﾝｾｲ ｾｯﾃｲ ｵﾝｾｲ ｾｯﾃｲ ｼｭﾙｲ  v female1 (voxin)|0|0"}));
    EXPECT_EQ(rec.client, hwnd);
    EXPECT_EQ(theApp.m_nInputCharMode, 2);

    // The display's letters belong to the hidden group.
    desk().Chord({kDot1, kDot2, kDot3, kDot4});  // ⠏ p
    desk().Chord({kDot1, kDot3, kDot5});         // ⠕ o
    desk().Chord({kDot2, kDot3, kDot4});         // ⠎ s
    EXPECT_EQ(rec.Take("beep"), (std::vector<std::string>{"beep 1", "beep 1", "beep 1"}));
    EXPECT_EQ(FocusId(), IDC_VOICE);

    desk().PressKey(VK_UP);
    EXPECT_EQ(Sel(IDC_VOICE), 2);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "mixed ja (espeak-ng)", "show ｵﾝｾｲ ｾｯﾃｲ ja (espeak-ng)|0|0"}));
    // The space bar of the braille keys steps on through the list.
    desk().Chord({kSpaceBar});
    EXPECT_EQ(Sel(IDC_VOICE), 3);
    desk().Chord({kSpaceBar});
    EXPECT_EQ(Sel(IDC_VOICE), 3);
    EXPECT_EQ(rec.Take("beep"), (std::vector<std::string>{"beep 1"}));
    desk().PressKey(VK_UP);
    desk().PressKey(VK_UP);
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Device().m_nVoiceType, kEngineSapi4);
    EXPECT_EQ(Device().m_szVoiceName, "Japanese");
    EXPECT_EQ(rec.client, nullptr);
    EXPECT_EQ(rec.clients, 0);
}

// The stored voice is looked up by name, then by its engine type.
TEST_F(DeviceDesk, VoiceSelectionFallsBackToTheEngineThenToNone) {
    struct Case {
        int type;
        const char* name;
        int entry;
    };
    for (const Case& c : {Case{kEngineSapi5, "ja (espeak-ng)", 2}, Case{kEngineSapi5, "gone (module)", 2},
                          Case{kEngineSapi4, "", 1}, Case{kEngineDocTalker, "ﾅﾐ", 0}, Case{kEngineReader, "", 0}}) {
        SCOPED_TRACE(c.name);
        OpenDevice(1, c.type, c.name, 0, 0);
        EXPECT_EQ(Sel(IDC_VOICE), c.entry);
        desk().PressKey(VK_ESCAPE);
        EXPECT_EQ(result, IDCANCEL);
    }
    // Choosing "none" leaves no voice name.
    OpenDevice(1, kEngineSapi5, "ja (espeak-ng)", 0, 0);
    Choose(IDC_VOICE, 0);
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Device().m_nVoiceType, kEngineNone);
    EXPECT_EQ(Device().m_szVoiceName, "");
}

// The display settings: ports from the registry (quotes skipped, a COM name
// with a letter in it kept as an empty entry, other devices left out); Enter
// moves on instead of closing; the voice letter is refused; a USB model
// offers "USB" and no speed, and a serial model takes "USB" away again.
TEST_F(DeviceDesk, DisplayGroupPortsAndUsbModels) {
    Ports({"COM1", "\"COM12", "COM3x", "LPT1", "com2"});
    OpenDevice(2, kEngineSapi5, "ja (espeak-ng)", 1, 11);
    EXPECT_EQ(Entries(IDC_PORT), (std::vector<std::string>{"COM1", "COM12", "", "COM2"}));
    EXPECT_EQ(Sel(IDC_PORT), 1);
    EXPECT_EQ(Sel(IDC_MODEL), 1);
    EXPECT_EQ(Entries(IDC_MODEL).size(), 33u);
    EXPECT_EQ(Entries(IDC_MODEL)[0], "使用しない");
    EXPECT_EQ(Sel(IDC_SPEED), 2);
    EXPECT_EQ(FocusId(), IDC_MODEL);
    EXPECT_FALSE(IsWindowVisible(Item(IDC_VOICE)));
    EXPECT_EQ(rec.Take("mixed"), (std::vector<std::string>{"mixed ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲ ｾｯﾃｲ ｷｼｭ  p ﾌﾞﾚｲﾙ ﾉｰﾄ 40A"}));

    desk().Chord({kDot1, kDot2, kDot3, kDot6});  // ⠧ v
    EXPECT_EQ(rec.Take("beep"), (std::vector<std::string>{"beep 1"}));

    // Enter on a list moves to the next control, which is announced with its label.
    desk().PressKey(VK_RETURN);
    EXPECT_TRUE(Open());
    EXPECT_EQ(FocusId(), IDC_PORT);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "mixed ｼｭﾂﾘｮｸｻｷ  o com12", "show ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲ ｾｯﾃｲ com12|0|0"}));
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(FocusId(), IDC_SPEED);
    EXPECT_EQ(rec.Take("mixed"), (std::vector<std::string>{"mixed ﾂｰｼﾝ ｿｸﾄﾞ  s 19200"}));

    // Model entry 19 is reached over USB.
    desk().Chord({kDot1, kDot2, kDot3, kDot4});  // ⠏ p
    EXPECT_EQ(FocusId(), IDC_MODEL);
    rec.Take();
    Choose(IDC_MODEL, 19);
    EXPECT_EQ(rec.Take("mixed").back(), "mixed ﾌﾞﾚｲﾙｾﾝｽ");
    EXPECT_EQ(Entries(IDC_PORT).back(), "USB");
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_SPEED)));
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_PORT)));
    desk().Chord({kDot1, kDot3, kDot5});  // ⠕ o
    Choose(IDC_PORT, 4);
    EXPECT_EQ(rec.Take("mixed").back(), "mixed ﾕｰｴｽﾋﾞｰ");
    // Back to a serial model: "USB" goes and the first port is chosen.
    desk().Chord({kDot1, kDot2, kDot3, kDot4});  // ⠏ p
    Choose(IDC_MODEL, 1);
    EXPECT_EQ(Entries(IDC_PORT), (std::vector<std::string>{"COM1", "COM12", "", "COM2"}));
    EXPECT_EQ(Sel(IDC_PORT), 0);
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_SPEED)));
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Device().m_nPinModel, 1);
    EXPECT_EQ(Device().m_nPort, 11);
}

// OK reads the chosen port: USB, COM1-COM256, and the two voiced errors that
// keep the dialog open with the port list focused.
TEST_F(DeviceDesk, OkChecksThePort) {
    Ports({"COM1", "COM256", "COM257", "COM9x"});
    struct Case {
        int entry;  // in the port list; -1 the USB model
        int port;   // expected, or -1 for an error
        const char* box;
        const char* spoken;
        const char* shown;
    };
    const Case cases[] = {
        {1, 255, nullptr, nullptr, nullptr},
        {0, 0, nullptr, nullptr, nullptr},
        {-1, 0xFFFF, nullptr, nullptr, nullptr},
        {2, -1, "シリアルポート番号の情報取得エラー", "ｼﾘｱﾙ ﾎﾟｰﾄ ﾊﾞﾝｺﾞｰﾉ ｼﾞｮｰﾎｰ ｼｭﾄｸ ｴﾗｰ",
         "ｴﾗｰ  ｼﾘｱﾙ ﾎﾟｰﾄ ﾊﾞﾝｺﾞｰﾉ ｼﾞｮｰﾎｰ ｼｭﾄｸ ｴﾗｰ"},
        {3, -1, "シリアルポートの情報取得エラー", "ｼﾘｱﾙ ﾎﾟｰﾄﾉ ｼﾞｮｰﾎｰ ｼｭﾄｸ ｴﾗｰ", "ｴﾗｰ  ｼﾘｱﾙ ﾎﾟｰﾄﾉ ｼﾞｮｰﾎｰ ｼｭﾄｸ ｴﾗｰ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        OpenDevice(2, 0, "", c.entry < 0 ? 23 : 1, c.entry < 0 ? 0xFFFF : 3);
        ASSERT_EQ(Sel(IDC_MODEL), c.entry < 0 ? 19 : 1);
        if (c.entry >= 0) {
            desk().Chord({kDot1, kDot3, kDot5});  // ⠕ o
            Choose(IDC_PORT, c.entry);
        }
        ASSERT_EQ(Sel(IDC_PORT), c.entry < 0 ? 4 : c.entry);
        rec.Take();
        desk().Click(Item(IDOK));
        if (c.port >= 0) {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(Device().m_nPort, c.port);
            continue;
        }
        auto box = desk().MessageBoxShown();
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->caption, "エラー");
        EXPECT_EQ(box->text, c.box);
        EXPECT_EQ(theApp.m_strMsgVoice, c.spoken);
        EXPECT_EQ(theApp.m_strMsgTenji, c.shown);
        desk().AnswerMessageBox(IDOK);
        ASSERT_TRUE(Open());
        EXPECT_EQ(FocusId(), IDC_PORT);
        desk().PressKey(VK_ESCAPE);
        EXPECT_EQ(result, IDCANCEL);
    }
}

// Without ports in the registry the ports that open now are offered; with
// none at all the model falls back to none unless the display is on USB. A
// model that takes no port is not checked for one.
TEST_F(DeviceDesk, PortsThatOpenAndModelsWithoutPorts) {
    usable_ = {2, 4};
    OpenDevice(2, 0, "", 1, 3);
    EXPECT_EQ(Entries(IDC_PORT), (std::vector<std::string>{"COM2", "COM4"}));
    EXPECT_EQ(Sel(IDC_PORT), 1);
    desk().PressKey(VK_ESCAPE);

    usable_.clear();
    OpenDevice(2, 0, "", 1, 0);
    EXPECT_TRUE(Entries(IDC_PORT).empty());
    EXPECT_EQ(Sel(IDC_MODEL), 0);
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_PORT)));
    desk().PressKey(VK_ESCAPE);

    OpenDevice(2, 0, "", 26, 0xFFFF);
    EXPECT_EQ(Entries(IDC_PORT), (std::vector<std::string>{"USB"}));
    EXPECT_EQ(Sel(IDC_MODEL), 22);
    desk().PressKey(VK_ESCAPE);

    // ﾊﾟｯｸﾒｲﾄ ﾎﾟｰﾀﾌﾞﾙ 20 (model 21): port controls off, and OK takes no port.
    Ports({"COM5x"});
    OpenDevice(2, 0, "", 21, 7);
    EXPECT_EQ(Sel(IDC_MODEL), 17);
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_PORT)));
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_SPEED)));
    desk().Click(Item(IDOK));
    EXPECT_FALSE(desk().MessageBoxShown().has_value());
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Device().m_nPinModel, 21);
    EXPECT_EQ(Device().m_nPort, 7);
}

class LevelDesk : public DeviceDesk {
protected:
    void OpenLevel(int mode) {
        Open([=] {
            auto* d = new CVoiceLevelDlg(nullptr);
            d->m_nMode = mode;
            return d;
        });
        ASSERT_TRUE(Open());
    }
};

// Each level is written at once into its nibble; the first announcement names
// the setting.
TEST_F(LevelDesk, LevelsAreAppliedAtOnce) {
    theApp.m_byVoice = 0x42;
    theApp.m_byVoiceSub = 0x65;  // pitch nibble 6, volume 5
    OpenLevel(1);
    EXPECT_EQ(Entries(IDC_LEVEL).size(), 9u);
    EXPECT_EQ(Sel(IDC_LEVEL), 4);
    EXPECT_EQ(desk().Text(Item(1024)), "高さ(&T):");
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "mixed ｾｯﾃｲ  ﾀｶｻ  t 5", "show ﾀｶｻ  t 5|0|0"}));
    Choose(IDC_LEVEL, 0);
    EXPECT_EQ(theApp.m_byVoiceSub, 0x25);
    EXPECT_EQ(rec.Take().back(), "show ﾀｶｻ  t 1|0|0");
    Choose(IDC_LEVEL, 8);
    EXPECT_EQ(theApp.m_byVoiceSub, 0xA5);
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(theApp.m_byVoiceSub, 0xA5);

    OpenLevel(2);
    EXPECT_EQ(Entries(IDC_LEVEL).size(), 10u);
    EXPECT_EQ(Sel(IDC_LEVEL), 5);
    Choose(IDC_LEVEL, 9);
    rec.Take();
    EXPECT_EQ(theApp.m_byVoiceSub, 0xA9);
    // The letter of another level is refused.
    desk().Chord({kDot2, kDot3, kDot4, kDot5});  // ⠞ t
    EXPECT_EQ(rec.Take("beep"), (std::vector<std::string>{"beep 1"}));
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(theApp.m_byVoiceSub, 0xA9);
    EXPECT_EQ(theApp.m_byVoice, 0x42);
}

// Cancel, after several speeds were tried, puts back the speed of the opening.
TEST_F(LevelDesk, CancelRestoresTheOpeningSpeed) {
    theApp.m_byVoice = 0x43;
    theApp.m_byVoiceSub = 0x69;
    OpenLevel(0);
    EXPECT_EQ(desk().Text(Item(1024)), "スピード(&S):");
    EXPECT_EQ(Entries(IDC_LEVEL).size(), 5u);
    EXPECT_EQ(Sel(IDC_LEVEL), 3);
    desk().PressKey(VK_UP);
    EXPECT_EQ(theApp.m_byVoice, 0x42);
    desk().Chord({kSpaceBar});
    desk().Chord({kSpaceBar});
    EXPECT_EQ(theApp.m_byVoice, 0x44);
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(theApp.m_byVoice, 0x43);
    EXPECT_EQ(theApp.m_byVoiceSub, 0x69);
    EXPECT_EQ(rec.client, nullptr);
}

class CommandDesk : public DeviceDesk {
protected:
    void SetUp() override {
        DeviceDesk::SetUp();
        RegisterDeviceSettingDialogs();
        theApp.m_nVoiceID = kEngineSapi4;
        theApp.m_strMSSAPIName = "Japanese";
        theApp.m_nPinDisplayID = 27;
        theApp.m_nPinDisplayPort = 0;
        theApp.m_nPinDisplaySpeedAttr = 4;
        ASSERT_TRUE(theApp.m_Speech.SelectEngine(kEngineSapi4, theApp.m_byVoice, "Japanese", &theApp.m_BrStrLink));
    }
    void TearDown() override {
        theApp.m_nVoiceID = 0;
        theApp.m_strMSSAPIName.clear();
        theApp.m_nPinDisplayID = 0;
        theApp.m_nPinDisplaySpeedAttr = 0;
        SetDeviceSettingRunners(nullptr, nullptr);
        DeviceDesk::TearDown();
    }
    void Run(std::function<bool()> command) {
        done_ = false;
        runner_->work = [this, command] {
            ok_ = command();
            done_ = true;
        };
        runner_->PostMessage(WM_RUN);
        desk().RunUntilIdle();
        hwnd = desk().ActiveWindow();
    }
    bool ok_ = false;
    bool done_ = false;
};

// The voice command selects the chosen engine and stores it; the display
// settings it does not show stay as they were.
TEST_F(CommandDesk, VoiceCommandSelectsAndStoresTheEngine) {
    Run(RunVoiceSettings);
    ASSERT_FALSE(done_);
    EXPECT_EQ(Sel(IDC_VOICE), 1);
    desk().PressKey(VK_DOWN);
    desk().PressKey(VK_RETURN);
    ASSERT_TRUE(done_);
    EXPECT_TRUE(ok_);
    EXPECT_EQ(theApp.m_nVoiceID, kEngineSapi5);
    EXPECT_EQ(theApp.m_strMSSAPIName, "ja (espeak-ng)");
    EXPECT_EQ(theApp.m_Speech.GetType(), kEngineSapi5);
    EXPECT_STREQ(theApp.m_Speech.GetEngine()->m_VoiceName, "ja (espeak-ng)");
    EXPECT_EQ(theApp.m_nPinDisplayID, 27);
    EXPECT_EQ(theApp.m_nPinDisplaySpeedAttr, 4);
    EXPECT_EQ(theApp.m_bNestDialog, 0);

    // Cancel changes nothing.
    Run(RunVoiceSettings);
    Choose(IDC_VOICE, 0);
    desk().PressKey(VK_ESCAPE);
    ASSERT_TRUE(done_);
    EXPECT_FALSE(ok_);
    EXPECT_EQ(theApp.m_nVoiceID, kEngineSapi5);
    EXPECT_EQ(theApp.m_Speech.GetType(), kEngineSapi5);
}

// A voice that was listed but no longer opens leaves the engine in use.
TEST_F(CommandDesk, VoiceThatDoesNotOpenKeepsThePreviousEngine) {
    Run(RunVoiceSettings);
    // The service lost its second voice after the list was made.
    voices_[kEngineSapi5] = {"ja (espeak-ng)"};
    Choose(IDC_VOICE, 3);
    desk().PressKey(VK_RETURN);
    ASSERT_TRUE(done_);
    EXPECT_EQ(theApp.m_nVoiceID, kEngineSapi4);
    EXPECT_EQ(theApp.m_strMSSAPIName, "Japanese");
    EXPECT_EQ(theApp.m_Speech.GetType(), kEngineSapi4);
}

// The display command stores model, port and speed for the next start and
// leaves the voice alone, even when its voices could not be listed now.
TEST_F(CommandDesk, DisplayCommandStoresTheDisplayOnly) {
    voices_.erase(kEngineSapi4);
    Ports({"COM1", "COM2"});
    Run(RunDisplaySettings);
    EXPECT_EQ(Sel(IDC_MODEL), 23);
    Choose(IDC_MODEL, 1);  // ﾌﾞﾚｲﾙ ﾉｰﾄ 40A
    desk().PressKey(VK_RETURN);
    Choose(IDC_PORT, 1);  // COM2
    desk().PressKey(VK_RETURN);
    Choose(IDC_SPEED, 0);  // 9600
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(FocusId(), IDOK);
    desk().PressKey(VK_RETURN);
    ASSERT_TRUE(done_);
    EXPECT_TRUE(ok_);
    EXPECT_EQ(theApp.m_nPinDisplayID, 1);
    EXPECT_EQ(theApp.m_nPinDisplayPort, 1);
    EXPECT_EQ(theApp.m_nPinDisplaySpeedAttr, 0);
    EXPECT_EQ(theApp.m_nVoiceID, kEngineSapi4);
    EXPECT_EQ(theApp.m_Speech.GetType(), kEngineSapi4);
}

}  // namespace
