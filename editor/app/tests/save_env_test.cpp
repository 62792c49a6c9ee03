/*
 * Checks how CTavApp::SaveEnv turns the settings held in an application object into the text of
 * the settings file, and that LoadEnv reads that text back without loss. One test compares a
 * default object's file with kDefaultEnv in full. Another sets values away from the defaults,
 * saves, loads into a second object, saves again and compares the two files. The last two cover a
 * line whose presence depends on the voice engine, and writes that fail.
 */
#include "app_fixture.h"
#include "editor/app/tav_app.h"

namespace {

// The settings file as written for an application object with its defaults:
// every key, section, comment and blank line in place.
const char kDefaultEnv[] =
    "; ドルフェ for Windows 設定ファイル\n"
    "[Input Setting]\n"
    "InputMode=0\n"
    "InputCharMode=1\t; 入力文字 0:点字 1:かな点字 2:かな\n"
    "InputShingleHand=ON\t; 片手両手切替\n"
    "TenjiKeyCallWord=OFF\t; スペース＋点字キー OFF:コマンド機能 ON:単語呼出機能\n"
    "TenKeyMode=1\t; テンキー 0:数値 1:メニュー 2:カーソル 3:片手点字入力\n"
    "InputCommandMode=0\t; コマンド実行時 0:点字キー 1:フルキー\n"
    "WordLap=ON\t; 自動行末処理\n"
    "UseMouseCurJump=ON\t; マウスによるカーソルジャンプ\n"
    "\n"
    "[Format Setting]\n"
    "MaxLine=22\t; １頁行数\n"
    "MaxCol=32\t; １行文字数\n"
    "PageLine=ON\t; 頁付け\n"
    "FormAttr=0\t; 両面印刷 0:しない 1:両面ｲﾝﾀｰﾗｲﾝ　2:両面ｲﾝﾀｰﾎﾟｲﾝﾄ\n"
    "RevAttr=0\t; 折れ線面 0:付けない 1:両面 2:奇数面 3:偶数面\n"
    "\n"
    "[Voice Setting]\n"
    "VoiceID=0\n"
    "VoiceAttr=1\t; 音声発声 0:オフ 1:オン 2:ガイド\n"
    "VoiceSpeed=3\t; 音声速度 1～5\n"
    "VoiceTenji=0\t; 点字読み設定 0:ノーマル読み 1:１マス読み\n"
    "VoiceLineRead=OFF\t; 行読み設定\n"
    "VoiceAutoRead=0\t; 連続読み設定 0:なめらか読み 1:詳細読み\n"
    "VoiceVolume=9\t; 音声ボリューム 0～9\n"
    "VoiceTone=-2\t; 高さ設定 1～9\n"
    "\n"
    "[PinDisplay Setting]\n"
    "PinDisplayID=0\n"
    "PinDisplayPort=COM1\n"
    "PinDisplaySpeedAttr=0\n"
    "PinDisplaySw=ON\t; 点字ディスプレイ表示\n"
    "PinDisplayCursor=1\t; 点字ディスプレイカーソル 0:オフ 1:アンダーライン 2:オールマーク\n"
    "PinDisplayWait=2\t; 連続読み待ち 2～5秒\n"
    "\n"
    "[Braille Printer Setting]\n"
    "TPrinterID=0\n"
    "TPrinterName=\n"
    "TPrinterPort=COM1\n"
    "TPrinterFiller=0\n"
    "TPrinterSpeedID=5\n"
    "TPrinterDataLength=0\n"
    "TPrinterKanaPrint=ON\n"
    "TPrinterPaperWidth=80\n"
    "TPrinterPaperHight=100\n"
    "TPrinterComWait_300=35\n"
    "TPrinterComWait_600=30\n"
    "TPrinterComWait_1200=25\n"
    "TPrinterComWait_2400=20\n"
    "TPrinterComWait_4800=15\n"
    "TPrinterComWait_9600=10\n"
    "TPrinterComWait_14400=10\n"
    "TPrinterComWait_19200=10\n"
    "TPrinterComWait_38400=10\n"
    "TPrinterComWait_56000=10\n"
    "TPrinterComWait_57600=10\n"
    "TPrinterComWait_115200=10\n"
    "TPrinterComWait_230400=10\n"
    "TPrinterComWait_460800=10\n"
    "TPrinterComWait_921600=10\n"
    "TPrinterComSendBuffer_300=8\n"
    "TPrinterComSendBuffer_600=8\n"
    "TPrinterComSendBuffer_1200=8\n"
    "TPrinterComSendBuffer_2400=8\n"
    "TPrinterComSendBuffer_4800=8\n"
    "TPrinterComSendBuffer_9600=8\n"
    "TPrinterComSendBuffer_14400=8\n"
    "TPrinterComSendBuffer_19200=8\n"
    "TPrinterComSendBuffer_38400=4\n"
    "TPrinterComSendBuffer_56000=4\n"
    "TPrinterComSendBuffer_57600=4\n"
    "TPrinterComSendBuffer_115200=4\n"
    "TPrinterComSendBuffer_230400=4\n"
    "TPrinterComSendBuffer_460800=4\n"
    "TPrinterComSendBuffer_921600=4\n"
    "TPrinterUseXFlow=OFF\t; Xフロー制御\n"
    "TPrinterComSyncMode=0\n"
    "\n"
    "[Display Setting]\n"
    "ToolBar=ON\t; ツールバー\n"
    "DialogBar=ON\t; ダイアログバー\n"
    "Ruler=ON\t; ルーラー\n"
    "StatusBar=ON\t; ステータスバー\n"
    "FunctionBar=ON\t; ファンクションバー\n"
    "DisplayMode=0\t; 表示方式 0:凸面 1:凹面\n"
    "CursorStyle=0\t; カーソル行 0:通常 1:反転 2:下線\n"
    "NomalLineColor=0,0,0\t; 通常行色\n"
    "PageLineColor=0,0,255\t; 頁行色\n"
    "TocLineColor=0,128,0\t; 見出し行色\n"
    "RevLineColor=255,0,0\t; 折れ線行色\n"
    "ScreenColor=255,255,255\t; 背景色\n"
    "FontSize=16\t; 画面表示の文字サイズ 10～144\n"
    "ColGuide=OFF\t; マス目表示\n"
    "ColGuideColor=0,255,0\t; マス目色\n"
    "CursorStyleMode=1\t; カーソル行 0:I字 1:ブロック\n"
    "\n"
    "[File Setting]\n"
    "DocumentPath=\t; 文書基本パス\n"
    "UserDic=\t; 単語短文ファイル\n"
    "\n"
    "[Extend Document Setting]\n"
    "ExtendInFileID=8\t;外部機器から転送するときの書式\n"
    "ExtendComPort=COM1\t;外部機器のポート番号\n"
    "ExtendComSpeedID=0\t;外部機器の通信速度ID\n"
    "ExtendComXFlow=OFF\t;外部機器のフロー制御\n"
    "ExtendComWait_9600=10\n"
    "ExtendComWait_14400=10\n"
    "ExtendComWait_19200=10\n"
    "ExtendComWait_38400=10\n"
    "ExtendComWait_56000=10\n"
    "ExtendComWait_57600=10\n"
    "ExtendComWait_115200=10\n"
    "ExtendComWait_230400=10\n"
    "ExtendComWait_460800=10\n"
    "ExtendComWait_921600=10\n"
    "ExtendComSendBuffer_9600=4096\n"
    "ExtendComSendBuffer_14400=4096\n"
    "ExtendComSendBuffer_19200=4096\n"
    "ExtendComSendBuffer_38400=24\n"
    "ExtendComSendBuffer_56000=24\n"
    "ExtendComSendBuffer_57600=24\n"
    "ExtendComSendBuffer_115200=24\n"
    "ExtendComSendBuffer_230400=24\n"
    "ExtendComSendBuffer_460800=24\n"
    "ExtendComSendBuffer_921600=24\n"
    "ExtendBmSyncMode=2\t;ブレイルメモへの送受信\n"
    "\n"
    "[Trance Clipboard Setting]\n"
    "TranceClipPasteMode=0\tクリップボードに貼り付けるときのモード\n"
    "TranceClipCopyMode=0\tクリップボードに複写するときのモード\n"
    "\n"
    "[Network Setting]\n"
    "UseNetwork=OFF\n";

class SaveEnvTest : public AppFolders {};

// The whole text is compared, so a changed default, key order, tab or comment in SaveEnv has to be
// matched in kDefaultEnv. Neither RevMap nor MSSAPIName stands in it: a default object writes no
// line for them. VoiceTone=-2 comes from a high nibble of 0 in m_byVoiceSub, as the file value is
// that nibble less 2.
TEST_F(SaveEnvTest, DefaultsAreWrittenInTheirExactForms) {
    CTavApp app;
    ASSERT_EQ(app.SaveEnv(), 1);
    EXPECT_EQ(plat::ReadFile(CTavApp::EnvFilePath()), std::string(kDefaultEnv));
}

// A setting lost on the way would fall back to its default and show. Several values sit at the top
// of their range, such as 64 lines, font size 144 and port 256, to catch a limit that LoadEnv
// holds tighter than SaveEnv.
TEST_F(SaveEnvTest, LoadSaveRoundTrip) {
    CTavApp app;
    app.m_nInputMode = 6;
    app.m_nInputCharMode = 2;
    app.m_bInputShingleHand = 0;
    app.m_bTenjiKeyCallWord = 1;
    app.m_nTenKeyMode = 3;
    app.m_nMaxLine = 64;
    app.m_nMaxCol = 45;
    app.m_bPageLine = 0;
    app.m_nRevAttr = 3;
    // On load, page numbering takes row 1, and a row that directly follows a kept one is dropped.
    // With m_bPageLine at 0 and gaps between 1, 5 and 64, all three come back.
    app.m_byRevMap = {1, 5, 64};
    // The SAPI name is written only for some engine numbers; 13 is one of them, so the name below
    // can make the round trip.
    app.m_nVoiceID = 13;
    app.m_strMSSAPIName = "音声 Ａ";
    // The low nibble is the speed less 1: 4 is written as VoiceSpeed=5.
    app.m_byVoice = 0xB4;     // guide, cell by cell, detailed, speed 5
    // The high nibble is the pitch plus 2: 0xB is 11, written as VoiceTone=9.
    app.m_byVoiceSub = 0xB0;  // pitch 9, volume 0
    app.m_nPinDisplayID = 20;
    app.m_nPinDisplayPort = kPinPortUsb;
    app.m_nPinDisplaySpeedAttr = 9;
    app.m_byPin = 0x20;       // display off, all dots
    app.m_nPinDisplayWait = 3;
    app.m_nTPrinterID = 29;
    app.m_szTPrinterName = "点字プリンタ";
    app.m_nTPrinterPort = kPrinterPortLpt | 3;
    app.m_nTPrinterSpeedID = 14;
    // Index 0 is the 300 entry of the printer tables, index 14 the 921600 one. A wait of 0 must
    // count as a real value: if the load refused it, the default 35 would return and the second
    // file would differ.
    app.m_nTPrinterComWait[0] = 0;
    app.m_nTPrinterComSendBuffer[14] = 8191;
    app.m_bTPrinterUseXFlow = 1;
    // A COLORREF keeps red in its low byte, so this is written as ScreenColor=3,2,1.
    app.m_clrScreen = 0x010203;
    app.m_lFontSize = 144;
    app.m_strDocumentPath = "/home/user/文書";
    app.m_strUserDic = "/home/user/kq.dic";
    app.m_nExtendInFileID = 11;
    app.m_nExtendComPort = 256;
    app.m_nExtendComSpeedID = 9;
    // This table starts at 9600 instead of 300, so its last entry, 921600, has index 9.
    app.m_nExtendComWait[9] = 123;
    app.m_nExtendBmSyncMode = 0;
    app.m_nTranceClipPasteMode = 1;
    app.m_bUseNetwork = 1;
    ASSERT_EQ(app.SaveEnv(), 1);
    std::string first = *plat::ReadFile(CTavApp::EnvFilePath());

    CTavApp back;
    EXPECT_EQ(back.LoadEnv(), 1);
    ASSERT_EQ(back.SaveEnv(), 1);
    // Equal text shows that the load lost or altered nothing that SaveEnv writes. A member that
    // SaveEnv left out would pass unnoticed here, so some members are also checked directly.
    EXPECT_EQ(*plat::ReadFile(CTavApp::EnvFilePath()), first);
    EXPECT_EQ(back.m_byVoice, 0xB4);
    EXPECT_EQ(back.m_byVoiceSub, 0xB0);
    // Only the bits under 0x70 are compared; the others may differ after a load without failing
    // the test.
    EXPECT_EQ(back.m_byPin & 0x70, 0x20);
    EXPECT_EQ(back.m_byRevMap, (std::array<BYTE, 10>{1, 5, 64}));
    EXPECT_EQ(back.m_strMSSAPIName, "音声 Ａ");
    EXPECT_EQ(back.m_nTPrinterPort, kPrinterPortLpt | 3);
    EXPECT_EQ(back.m_nTPrinterComSendBuffer[14], 8191);
    EXPECT_EQ(back.m_clrScreen, 0x010203u);
}

// The name stays in the object throughout. The change of m_nVoiceID from 11 to 12 decides whether
// its line is written.
TEST_F(SaveEnvTest, SapiNameOnlyForItsEngines) {
    CTavApp app;
    app.m_strMSSAPIName = "voice";
    app.m_nVoiceID = 11;
    ASSERT_EQ(app.SaveEnv(), 1);
    EXPECT_EQ(plat::ReadFile(CTavApp::EnvFilePath())->find("MSSAPIName"), std::string::npos);
    app.m_nExtendInFileID = 3;  // below 7 is written as 8
    app.m_nVoiceID = 12;
    ASSERT_EQ(app.SaveEnv(), 1);
    std::string text = *plat::ReadFile(CTavApp::EnvFilePath());
    // The neighbouring keys are part of the search, so it proves the line's place, between VoiceID
    // and VoiceAttr, as well as its value.
    EXPECT_NE(text.find("\nVoiceID=12\nMSSAPIName=voice\nVoiceAttr="), std::string::npos);
    EXPECT_NE(text.find("\nExtendInFileID=8\t;"), std::string::npos);
}

TEST_F(SaveEnvTest, FailedWriteKeepsTheOldFileAndIsLogged) {
    CTavApp app;
    app.m_bDebugLog = 1;
    // SaveEnv does not make a missing folder, so the open fails and it returns 0.
    std::filesystem::remove_all(root_ + "/data/qor/tav");
    EXPECT_EQ(app.SaveEnv(), 0);
    std::string log = *plat::ReadFile(LogPath());
    EXPECT_NE(log.find("CTavApp::SaveEnv() TAV.INI Open err\n"), std::string::npos);
    EXPECT_EQ(log.find("CTavApp::SaveEnv() End"), std::string::npos);
    // A folder of the same name as the file: the rename fails, nothing is lost.
    std::filesystem::create_directories(CTavApp::EnvFilePath() + "/keep");
    // create_directories has also put back the folder removed above, so this call gets past the
    // open that failed before. The target is now a directory with something in it, which a file
    // cannot replace.
    EXPECT_EQ(app.SaveEnv(), 0);
    EXPECT_TRUE(std::filesystem::exists(CTavApp::EnvFilePath() + "/keep"));
}

}  // namespace
