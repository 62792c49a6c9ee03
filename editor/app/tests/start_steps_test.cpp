// The start-up steps that stand on the services alone: keyboard family,
// rights, first-run settings, speech and display fall-backs, the translator's
// modes, the reading list and the error text of the reading tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/app/tav_app.h"
#include "editor/app/tests/app_fixture.h"
#include "platform/sys/drives.h"
#include "platform/win/win.h"

namespace {

class StartSteps : public AppFolders {
protected:
    void SetUp() override {
        AppFolders::SetUp();
        plat::ResetWindowSystem();
        plat::UseTestClock();
    }
    void TearDown() override {
        plat::ClearDrives();
        plat::ResetWindowSystem();
        AppFolders::TearDown();
    }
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
