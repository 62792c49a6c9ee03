// The start-up steps that stand on the services alone: keyboard family,
// rights, first-run settings, speech and display fall-backs, the translator's
// modes, the reading list and the error text of the reading tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/tav_app.h"
#include "editor/app/tests/app_fixture.h"
#include "editor/speech/pin_messages.h"
#include "platform/fakes/outside_programs.h"
#include "platform/sys/drives.h"
#include "platform/win/win.h"

namespace {

// An engine of the outside voices that offers the voices a test gives it
// and opens with those only.
class OfferedVoices : public CSpeechEngine {
public:
    explicit OfferedVoices(std::vector<std::string> voices) : m_Offered(std::move(voices)) {}
    BOOL Open(ISpeechConverter* converter) override {
        if (!CSpeechEngine::Open(converter)) return FALSE;
        return std::find(m_Offered.begin(), m_Offered.end(), std::string(m_VoiceName)) != m_Offered.end();
    }
    std::vector<std::string> ListVoices(ISpeechConverter*) override { return m_Offered; }

private:
    std::vector<std::string> m_Offered;
};

class StartSteps : public AppFolders {
protected:
    void SetUp() override {
        AppFolders::SetUp();
        plat::ResetWindowSystem();
        plat::UseTestClock();
        app.m_Speech.SetEngineFactory(OutsideVoices());
    }
    // The converter's tables, which an engine needs to open.
    void StageTables() {
        for (const char* table : {"tf.dat", "nab.dat"})
            std::filesystem::copy_file(std::string(TAV_STAGE_DIR) + "/" + table, root_ + "/prog/" + table,
                                       std::filesystem::copy_options::overwrite_existing);
    }
    // The outside voices are the test's: none unless it offers some.
    CSpeechManager::EngineFactory OutsideVoices() {
        return [this](int type) -> std::unique_ptr<CSpeechEngine> {
            if (type != kEngineSapi4 && type != kEngineSapi5) return MakeBuiltInEngine(type);
            auto it = voices_.find(type);
            if (it == voices_.end()) return nullptr;
            return std::make_unique<OfferedVoices>(it->second);
        };
    }
    void TearDown() override {
        plat::ClearDrives();
        plat::ResetWindowSystem();
        AppFolders::TearDown();
    }
    std::map<int, std::vector<std::string>> voices_;
    CTavApp app;
};

TEST_F(StartSteps, KeyboardFamilyBySpaceKeyElseByDriveA) {
    struct Case {
        WORD scan;
        int driveA;  // 0 none, 1 removable, 2 fixed
        int pc98;
    } cases[] = {{0x34, 0, 1}, {0x39, 2, 0}, {0x00, 2, 1}, {0x00, 1, 0}, {0x00, 0, 0}, {0x3A, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scan " << c.scan << " drive " << c.driveA);
        plat::ClearDrives();
        if (c.driveA) plat::SetDrive('A', root_ + "/prog", c.driveA == 1);
        EXPECT_EQ(CTavApp::IsPc98Keyboard(c.scan), c.pc98);
    }
    app.ProbeKeyboardFamily();  // the 106-key keyboard of this system
    EXPECT_EQ(app.m_bPc98, 0);
    EXPECT_EQ(app.m_wImeKeyScan, 0x79);
}

TEST_F(StartSteps, NoLogonIsEverNeeded) {
    std::ofstream(root_ + "/prog/TAV.AID") << "not read";
    EXPECT_EQ(app.RunAsAdmin(1), 1);
    EXPECT_EQ(app.RunAsAdmin(0), 1);
    EXPECT_EQ(app.IsAdmin(), 1);
    EXPECT_EQ(app.IsLimitedToken(), 0);
}

TEST_F(StartSteps, ReadingTablesErrorTextNamesFileAndKind) {
    struct Case {
        int status;
        const char* text;
    } cases[] = {
        {1 * 256 + 1, "読みデータ(KANJIYOM.TXT)のオープンに失敗しました"},
        {3 * 256 + 2, "読みデータ(6TENFYOM.TXT)の読み込み時にメモリ不足で失敗しました"},
        {5 * 256 + 7, "読みデータ(8TENFYOM.TXT)エラー"},
        {1, "読みデータ()のオープンに失敗しました"},
    };
    for (const auto& c : cases) {
        app.m_CharReading.m_Status = c.status;
        EXPECT_EQ(app.ReadingTablesErrorText(), c.text);
    }
}

TEST_F(StartSteps, FirstRunWithoutScreenReaderTurnsSpeechAndDisplayOff) {
    app.m_byVoice = 0xFF;
    app.RunFirstRunSteps();
    EXPECT_EQ(app.m_nVoiceID, 0);
    EXPECT_EQ(app.m_nInputCommandMode, 1);
    EXPECT_EQ(app.m_bTenjiKeyCallWord, 1);
    EXPECT_EQ(app.m_byVoice, 0x3F);  // bits 6-7 and 4 cleared, then bit 4 set
    EXPECT_EQ(app.m_byPin & 0x40, 0);
    EXPECT_EQ(app.m_nInputCharMode, 1);
    const std::string dic = root_ + "/data/qor/tav/kq.dic";
    EXPECT_EQ(app.m_strUserDic, dic);
    ASSERT_TRUE(std::filesystem::exists(dic));
    CWordDic check;
    EXPECT_TRUE(check.Open(dic));
}

TEST_F(StartSteps, FirstRunWithScreenReaderKeepsItsEngineAndBrailleInput) {
    CreateWindowEx(0, "98Reader", "", 0, 0, 0, 10, 10, nullptr, 0, DefWindowProc);
    const std::string dic = root_ + "/data/qor/tav/kq.dic";
    std::ofstream(dic) << "kept";
    app.RunFirstRunSteps();
    EXPECT_EQ(app.m_nVoiceID, 10);
    EXPECT_EQ(app.m_nInputCharMode, 0);
    EXPECT_EQ(app.m_nInputCommandMode, 0);
    EXPECT_EQ(app.m_byVoice, 0x42);
    EXPECT_EQ(app.m_byPin, 0x51);
    std::ifstream in(dic);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "kept");  // an existing dictionary is not replaced
}

// The first start on this system: a speech service that answers is taken as
// a running screen reader (speech-dispatcher with its voice), the
// synthesiser's preferred voice takes over from a screen reader's engine and
// speaks where no service answers; only with no speech at all is the voice
// off and the full keyboard chosen.
TEST_F(StartSteps, FirstRunChoosesTheSpeechThatAnswers) {
    struct Case {
        const char* name;
        bool reader;                    // a 98Reader window
        std::vector<std::string> sapi5;  // speech-dispatcher's Japanese voices that open
        std::vector<std::string> sapi4;  // the synthesiser's voices that open
        int voiceId;
        const char* voiceName;
        BYTE voice;
        int charMode, commandMode;
    } cases[] = {
        {"nothing answers", false, {}, {}, 0, "", 0x12, 1, 1},
        {"speech-dispatcher", false, {"ja (espeak-ng)", "ja2 (espeak-ng)"}, {}, kEngineSapi5, "ja (espeak-ng)", 0x42, 0, 0},
        {"speech-dispatcher before the synthesiser", false, {"ja (espeak-ng)"}, {"Japanese"}, kEngineSapi5,
         "ja (espeak-ng)", 0x42, 0, 0},
        {"the synthesiser alone, at speed 4", false, {}, {"Japanese"}, kEngineSapi4, "Japanese", 0x43, 0, 0},
        {"a synthesiser without the preferred voice", false, {}, {"Japanese+f2"}, 0, "", 0x12, 1, 1},
        {"a screen reader", true, {}, {}, 10, "", 0x42, 0, 0},
        {"a screen reader and the synthesiser", true, {}, {"Japanese"}, kEngineSapi4, "Japanese", 0x43, 0, 0},
    };
    StageTables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::ResetWindowSystem();
        if (c.reader) CreateWindowEx(0, "98Reader", "", 0, 0, 0, 10, 10, nullptr, 0, DefWindowProc);
        voices_.clear();
        if (!c.sapi5.empty()) voices_[kEngineSapi5] = c.sapi5;
        if (!c.sapi4.empty()) voices_[kEngineSapi4] = c.sapi4;
        CTavApp fresh;
        fresh.m_Speech.SetEngineFactory(OutsideVoices());
        fresh.RunFirstRunSteps();
        EXPECT_EQ(fresh.m_nVoiceID, c.voiceId);
        EXPECT_EQ(fresh.m_strMSSAPIName, c.voiceName);
        EXPECT_EQ(fresh.m_byVoice, c.voice);
        EXPECT_EQ(fresh.m_nInputCharMode, c.charMode);
        EXPECT_EQ(fresh.m_nInputCommandMode, c.commandMode);
        // The display stays as it was: no braille service answers here.
        EXPECT_EQ(fresh.m_nPinDisplayID, 0);
        EXPECT_EQ(fresh.m_byPin & 0x40, c.voiceId != 0 ? 0x40 : 0);
    }
}

// A braille service that answers (the display driver comes up and reports
// its display) is taken as the braille program: its display is used and
// shown on, with speech or without.
TEST_F(StartSteps, FirstRunUsesTheDisplayWhenTheBrailleServiceAnswers) {
    StageTables();
    for (bool speech : {false, true}) {
        SCOPED_TRACE(speech);
        plat::ResetWindowSystem();
        voices_.clear();
        if (speech) voices_[kEngineSapi5] = {"ja (espeak-ng)"};
        fakes::FakeTammok driver;
        driver.configuredModel = 29;
        driver.InstallAt(plat::JoinPath(plat::ProgramFolder(), kPinDriverFile));
        CTavApp fresh;
        fresh.m_Speech.SetEngineFactory(OutsideVoices());
        fresh.m_hMainWnd = CreateWindowEx(0, "main", "", 0, 0, 0, 10, 10, nullptr, 0, DefWindowProc);
        fresh.RunFirstRunSteps();
        EXPECT_EQ(fresh.m_nPinDisplayID, 29);
        EXPECT_EQ(fresh.m_byPin & 0x40, 0x40);
        EXPECT_EQ(fresh.m_nVoiceID, speech ? kEngineSapi5 : 0);
        EXPECT_TRUE(driver.Running());
        fresh.m_Pin.Term();
    }
}

TEST_F(StartSteps, WordDictionaryOkWhenOpenedOrNoneSet) {
    EXPECT_EQ(app.OpenWordDictionary(), 1);
    EXPECT_EQ(app.m_bWordDicOk, 1);
    CTavApp missing;
    missing.m_strUserDic = root_ + "/nowhere/kq.dic";
    EXPECT_EQ(missing.OpenWordDictionary(), 0);
    EXPECT_EQ(missing.m_bWordDicOk, 0);
}

TEST_F(StartSteps, SpeechFallsBackToTheReaderThenToNoSpeech) {
    for (const char* table : {"tf.dat", "nab.dat"})
        std::filesystem::copy_file(std::string(TAV_STAGE_DIR) + "/" + table, root_ + "/prog/" + table);
    app.m_nVoiceID = 12;  // a voice engine this system does not have
    app.m_strMSSAPIName = "voice";
    EXPECT_EQ(app.StartSpeech(), 1);
    EXPECT_EQ(app.m_nVoiceID, 0);
    EXPECT_EQ(app.m_Speech.GetType(), 0);
    EXPECT_NE(app.m_Speech.GetEngine(), nullptr);
}

TEST_F(StartSteps, UnreachableDisplayFallsBackToNoDisplay) {
    app.m_nPinDisplayID = 3;
    EXPECT_EQ(app.StartPinLink(nullptr), 1);
    EXPECT_EQ(app.m_Pin.ConnectedModel(), 0);
    EXPECT_EQ(app.m_nPinDisplayID, 3);  // the setting stays for the next start
}

TEST_F(StartSteps, TranslatorModeWordFromSettings) {
    app.m_Tenji.m_Mode = 0x80000000u | 0x18 | 0x100 | 0x1 | 0x400;
    app.m_nInputCharMode = 2;
    app.m_nDisplayMode = 0;
    app.m_bInputShingleHand = 0;
    app.m_bTenjiKeyCallWord = 0;
    app.ApplyTranslatorModes();
    EXPECT_EQ(app.m_Tenji.m_Mode, 0x80000000u | 0x10);
    app.m_nInputCharMode = 1;
    app.m_nDisplayMode = 1;
    app.m_bInputShingleHand = 1;
    app.m_bTenjiKeyCallWord = 1;
    app.ApplyTranslatorModes();
    EXPECT_EQ(app.m_Tenji.m_Mode, 0x80000000u | 0x08 | 0x100 | 0x1 | 0x400);
}

TEST_F(StartSteps, InputModeSetsFamilyAndHandBits) {
    struct Case {
        int method;
        DWORD bits;  // of 0x2C6 (bits 1, 2, 6, 7, 9)
    } cases[] = {{0, 0x000}, {1, 0x002}, {2, 0x006}, {3, 0x040}, {5, 0x046},
                 {6, 0x080}, {7, 0x280}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        app.m_Tenji.m_Mode = 0;
        app.SetInputMode(c.method);
        EXPECT_EQ(app.m_nInputMode, c.method);
        EXPECT_EQ(app.m_Tenji.m_Mode & 0x2C6u, c.bits);
    }
    app.m_Tenji.m_Mode = 0x6;  // the hand bits stay with the full keyboard
    app.SetInputMode(6);
    EXPECT_EQ(app.m_Tenji.m_Mode & 0x2C6u, 0x86u);
}

TEST_F(StartSteps, ReadingListReadsLinesOrReportsMissing) {
    EXPECT_EQ(app.LoadYomiTbl(), 0);
    std::ofstream(root_ + "/prog/KQYOM.TXT") << "ｱ ｱｻﾋﾉ ｱ\nｲ ｲﾛﾊﾉ ｲ\n";
    EXPECT_EQ(app.LoadYomiTbl(), 1);
    EXPECT_EQ(app.m_strYomi[0], "ｱ ｱｻﾋﾉ ｱ");
    EXPECT_EQ(app.m_strYomi[1], "ｲ ｲﾛﾊﾉ ｲ");
    EXPECT_EQ(app.m_strYomi[2], "");
}

TEST_F(StartSteps, UnicodeTableIsZeroWhenMissing) {
    app.m_UniTable[0] = 7;
    app.LoadUniTable();
    EXPECT_EQ(app.m_UniTable.size(), 43422u);
    EXPECT_EQ(app.m_UniTable[0], 0);
    std::ofstream(root_ + "/prog/untbl.dat", std::ios::binary) << "\x81\x40";
    app.LoadUniTable();
    EXPECT_EQ(app.m_UniTable[0], 0x81);
    EXPECT_EQ(app.m_UniTable[2], 0);
}

}  // namespace
