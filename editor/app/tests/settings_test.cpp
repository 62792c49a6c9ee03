/*
 * Feeds settings text to CTavApp::LoadEnv and checks what each line leaves in the application
 * object. Load replaces the settings file and reads it into an object the test has just made, so a
 * refused value shows as an untouched default. The tables pair input lines with the expected
 * members, and the port table also saves again to check the line SaveEnv writes back. A refused
 * value is not an error: LoadEnv still returns 1, while 0 marks a first run.
 */
#include <functional>

#include "app_fixture.h"
#include "editor/app/tav_app.h"

namespace {

class SettingsTest : public AppFolders {
protected:
    // Loads `text` as the settings file into a fresh application object.
    BOOL Load(CTavApp& app, const std::string& text) {
        // ASSERT_ macros need a function returning void, so a failed write is only recorded here
        // and the load still runs.
        EXPECT_TRUE(plat::ReplaceFileWith(CTavApp::EnvFilePath(), text));
        return app.LoadEnv();
    }
};

// The getter hides where a setting is kept, so plain members, nibbles of packed bytes, colours and
// array entries can share one table.
struct ValueCase {
    const char* line;
    std::function<long(const CTavApp&)> get;
    long expected;
};

// Captures the pointer to member and applies it later to the object under test, widening to long.
// It serves ON/OFF settings such as m_bWordLap too, since BOOL is an int.
std::function<long(const CTavApp&)> Int(int CTavApp::*m) { return [m](const CTavApp& a) { return a.*m; }; }

TEST_F(SettingsTest, ValueKindsAndTheirRefusals) {
    // The pitch is stored plus 2: VoiceTone=1 gives 3. The refused VoiceTone=0 leaves the nibble
    // at 0, where an accepted one would give 2.
    const auto voiceTone = [](const CTavApp& a) -> long { return a.m_byVoiceSub >> 4; };
    // The speed is stored less 1: VoiceSpeed=5 gives 4. The refused 0 leaves 2, which is the
    // default speed 3.
    const auto voiceSpeed = [](const CTavApp& a) -> long { return a.m_byVoice & 15; };
    const auto screen = [](const CTavApp& a) -> long { return a.m_clrScreen; };
    const auto font = [](const CTavApp& a) -> long { return a.m_lFontSize; };
    // A refused line is expected to give the default, such as 22 for MaxLine=65, so a row proves
    // acceptance only if its number differs from the default. PinDisplayWait is stored less 2: 5
    // gives 3. TPrinterSpeed=2 lands on index 3, the 2400 entry. The row with 50,60 checks two
    // entries in one number: index 5 (9600) times 100 plus index 4 (4800) is 50 * 100 + 60 = 5060.
    const ValueCase cases[] = {
        // one digit, in range
        {"InputMode=7", Int(&CTavApp::m_nInputMode), 7},
        {"InputMode=07", Int(&CTavApp::m_nInputMode), 0},
        {"InputMode=8", Int(&CTavApp::m_nInputMode), 0},
        {"InputMode=", Int(&CTavApp::m_nInputMode), 0},
        // keys match without regard to case, but not with a blank before "="
        {"inputmode=5", Int(&CTavApp::m_nInputMode), 5},
        {"INPUTMODE=5", Int(&CTavApp::m_nInputMode), 5},
        {"InputMode =5", Int(&CTavApp::m_nInputMode), 0},
        {"=5", Int(&CTavApp::m_nInputMode), 0},
        {"InputMode=3\r", Int(&CTavApp::m_nInputMode), 3},
        // ON/OFF
        {"WordLap=off", Int(&CTavApp::m_bWordLap), 0},
        {"WordLap=OFF \t", Int(&CTavApp::m_bWordLap), 0},
        {"WordLap=No", Int(&CTavApp::m_bWordLap), 1},
        {"TenjiKeyCallWord=On", Int(&CTavApp::m_bTenjiKeyCallWord), 1},
        // leading numbers
        {"MaxLine=30abc", Int(&CTavApp::m_nMaxLine), 30},
        {"MaxLine=65", Int(&CTavApp::m_nMaxLine), 22},
        {"MaxLine=x1", Int(&CTavApp::m_nMaxLine), 22},
        {"MaxLine=-1", Int(&CTavApp::m_nMaxLine), 22},
        {"MaxLine=99999999999999999999", Int(&CTavApp::m_nMaxLine), 22},
        {"VoiceID=0", Int(&CTavApp::m_nVoiceID), 0},
        {"VoiceID=9", Int(&CTavApp::m_nVoiceID), 0},
        {"VoiceID=12", Int(&CTavApp::m_nVoiceID), 12},
        {"PinDisplayID=18", Int(&CTavApp::m_nPinDisplayID), 18},
        {"PinDisplayID=17", Int(&CTavApp::m_nPinDisplayID), 0},
        {"PinDisplayID=19", Int(&CTavApp::m_nPinDisplayID), 0},
        {"PinDisplayID=36", Int(&CTavApp::m_nPinDisplayID), 36},
        {"PinDisplayID=37", Int(&CTavApp::m_nPinDisplayID), 0},
        // ranges held to their tables: 30 printer models, ten speeds
        {"TPrinterID=29", Int(&CTavApp::m_nTPrinterID), 29},
        {"TPrinterID=30", Int(&CTavApp::m_nTPrinterID), 0},
        {"ExtendComSpeedID=9", Int(&CTavApp::m_nExtendComSpeedID), 9},
        {"ExtendComSpeedID=10", Int(&CTavApp::m_nExtendComSpeedID), 0},
        {"ExtendInFileID=6", Int(&CTavApp::m_nExtendInFileID), 8},
        {"ExtendInFileID=12", Int(&CTavApp::m_nExtendInFileID), 12},
        {"FontSize=9", font, 16},
        {"FontSize=144", font, 144},
        // values kept in packed bytes
        {"VoiceTone=1", voiceTone, 3},
        {"VoiceTone=0", voiceTone, 0},
        {"VoiceSpeed=5", voiceSpeed, 4},
        {"VoiceSpeed=0", voiceSpeed, 2},
        {"PinDisplayWait=5", Int(&CTavApp::m_nPinDisplayWait), 3},
        {"PinDisplayWait=1", Int(&CTavApp::m_nPinDisplayWait), 0},
        // colours
        {"ScreenColor=1,2,3", screen, 0x030201},
        {"ScreenColor=1,2", screen, 0xFFFFFF},
        {"ScreenColor=1,2,256", screen, 0xFFFFFF},
        {"ScreenColor=1,2,3,4", screen, 0xFFFFFF},
        // older printer forms, read only
        {"TPrinterSpeed=2", Int(&CTavApp::m_nTPrinterSpeedID), 3},
        {"TPrinterSpeed=6", Int(&CTavApp::m_nTPrinterSpeedID), 5},
        {"TPrinterComWait=50,60", [](const CTavApp& a) -> long { return a.m_nTPrinterComWait[5] * 100 + a.m_nTPrinterComWait[4]; }, 5060},
        // per-speed keys
        {"tprintercomwait_9600=77", [](const CTavApp& a) -> long { return a.m_nTPrinterComWait[5]; }, 77},
        {"TPrinterComWait_9601=77", [](const CTavApp& a) -> long { return a.m_nTPrinterComWait[5]; }, 10},
        {"ExtendComSendBuffer_921600=8191", [](const CTavApp& a) -> long { return a.m_nExtendComSendBuffer[9]; }, 8191},
        {"ExtendComSendBuffer_921600=8192", [](const CTavApp& a) -> long { return a.m_nExtendComSendBuffer[9]; }, 24},
        {"ExtendComSendBuffer_9600=0", [](const CTavApp& a) -> long { return a.m_nExtendComSendBuffer[0]; }, 4096},
        // the clipboard keys are written without ";", and still read back
        {"TranceClipCopyMode=1\tクリップボードに複写するときのモード", Int(&CTavApp::m_nTranceClipCopyMode), 1},
    };
    // A new object for each line brings the defaults back, so no row depends on an earlier one.
    for (const ValueCase& c : cases) {
        CTavApp app;
        EXPECT_EQ(Load(app, std::string(c.line) + "\n"), 1) << c.line;
        EXPECT_EQ(c.get(app), c.expected) << c.line;
    }
}

TEST_F(SettingsTest, TextValuesAndLines) {
    CTavApp app;
    std::string longPath = "/home/" + std::string(300, 'd');
    // MSSAPIName and TPrinterName stand under [File Setting] here, though SaveEnv writes them in
    // other sections; LoadEnv takes them all the same. Line ends are mixed on purpose: a carriage
    // return must not end up in a value.
    Load(app,
         "; comment\r\n"
         "[File Setting]\r\n"
         "DocumentPath=C:\\docs;old\r\n"
         "UserDic=" + longPath + "\r\n"
         "MSSAPIName=表示 voice  \n"
         "TPrinterName=" + std::string(300, 'p') + "\n");
    EXPECT_EQ(app.m_strDocumentPath, "C:\\docs");  // cut at ";"
    EXPECT_EQ(app.m_strUserDic, longPath);          // a long line is one line
    // Trailing blanks are dropped and the inner one stays.
    EXPECT_EQ(app.m_strMSSAPIName, "表示 voice");
    // The printer name is cut from 300 to 255 characters, while the path of 306 above is kept
    // whole.
    EXPECT_EQ(app.m_szTPrinterName, std::string(255, 'p'));
}

// The case without a file has to come first, because Load creates the file for the later ones.
TEST_F(SettingsTest, FirstRunWhenMissingOrInitLoad) {
    CTavApp missing;
    EXPECT_EQ(missing.LoadEnv(), 0);
    EXPECT_EQ(missing.m_nMaxLine, 22);

    CTavApp only;
    EXPECT_EQ(Load(only, "[InitLoad]\n"), 0);

    // The other lines still take effect, and the section may stand anywhere.
    CTavApp mixed;
    // The section counts in lower case and with a comment after its bracket.
    EXPECT_EQ(Load(mixed, "MaxCol=40\n[initload] ; first run\nMaxLine=30\n"), 0);
    EXPECT_EQ(mixed.m_nMaxCol, 40);
    EXPECT_EQ(mixed.m_nMaxLine, 30);

    CTavApp normal;
    // One letter short, the name is no longer the first-run mark, so the load returns 1.
    EXPECT_EQ(Load(normal, "[InitLoa]\n[Input Setting]\nInputMode=1\n"), 1);
}

// Rows up to 64 are taken, and ten fit: the row of twelve numbers loses 22 and 24. A repeat is
// dropped, as in 2,2,4. In 0004,5,65,64 the first token goes for its length and 65 for its range,
// which leaves 5 and 64.
TEST_F(SettingsTest, RevMapCollection) {
    struct Case {
        const char* lines;
        // Places not named are 0, so the comparison also proves that the unused ones are empty.
        // Order counts too.
        std::array<BYTE, 10> expected;
    };
    const Case cases[] = {
        {"RevMap=5,6,9,3", {5, 3, 9}},  // 6 follows 5; 3 changes places with 9
        {"RevMap=2,2,4", {2, 4}},
        {"RevMap=1,3", {3}},  // page numbering takes row 1
        {"PageLine=OFF\nRevMap=1,3", {1, 3}},
        {"RevMap=0004,5,65,64", {5, 64}},  // tokens of more than three characters are skipped
        {"RevMap=x,,7", {7}},
        {"RevMap=2,4,6,8,10,12,14,16,18,20,22,24", {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
        {"RevMap=65,1", {}},  // nothing collected: RevMap stays as it was
    };
    for (const Case& c : cases) {
        CTavApp app;
        Load(app, std::string(c.lines) + "\n");
        EXPECT_EQ(app.m_byRevMap, c.expected) << c.lines;
    }
}

// The three ports are numbered differently. PinDisplayPort counts from 0, so COM3 is stored as 2,
// and USB as 0xFFFF. The other two count from 1, so COM9 is 9. For the printer, 0 means USB and
// kPrinterPortLpt marks a parallel port; it also takes bare digits, where 2 is LPT3 and 5 is COM3.
// ExtendComPort refuses a bare digit and keeps COM1.
TEST_F(SettingsTest, PortForms) {
    struct Case {
        const char* line;
        int CTavApp::*member;
        int stored;
        const char* written;  // the line SaveEnv writes for it
    };
    const Case cases[] = {
        {"PinDisplayPort=USB", &CTavApp::m_nPinDisplayPort, 0xFFFF, "PinDisplayPort=USB\n"},
        {"PinDisplayPort=usb", &CTavApp::m_nPinDisplayPort, 0xFFFF, "PinDisplayPort=USB\n"},
        {"PinDisplayPort=COM3", &CTavApp::m_nPinDisplayPort, 2, "PinDisplayPort=COM3\n"},
        {"PinDisplayPort=COM0", &CTavApp::m_nPinDisplayPort, 0, "PinDisplayPort=COM1\n"},
        {"PinDisplayPort=COM257", &CTavApp::m_nPinDisplayPort, 0, "PinDisplayPort=COM1\n"},
        {"PinDisplayPort=USB2", &CTavApp::m_nPinDisplayPort, 0, "PinDisplayPort=COM1\n"},
        {"TPrinterPort=LPT2", &CTavApp::m_nTPrinterPort, kPrinterPortLpt | 2, "TPrinterPort=LPT2\n"},
        {"TPrinterPort=LPT4", &CTavApp::m_nTPrinterPort, 1, "TPrinterPort=COM1\n"},
        {"TPrinterPort=2", &CTavApp::m_nTPrinterPort, kPrinterPortLpt | 3, "TPrinterPort=LPT3\n"},
        {"TPrinterPort=5", &CTavApp::m_nTPrinterPort, 3, "TPrinterPort=COM3\n"},
        {"TPrinterPort=7", &CTavApp::m_nTPrinterPort, 1, "TPrinterPort=COM1\n"},
        {"TPrinterPort=USB", &CTavApp::m_nTPrinterPort, 0, "TPrinterPort=USB\n"},
        {"TPrinterPort=COM256", &CTavApp::m_nTPrinterPort, 256, "TPrinterPort=COM256\n"},
        {"ExtendComPort=COM9", &CTavApp::m_nExtendComPort, 9, "ExtendComPort=COM9\t;外部機器のポート番号\n"},
        {"ExtendComPort=9", &CTavApp::m_nExtendComPort, 1, "ExtendComPort=COM1\t;外部機器のポート番号\n"},
        {"ExtendComPort=COM257", &CTavApp::m_nExtendComPort, 1, "ExtendComPort=COM1\t;外部機器のポート番号\n"},
        {"ExtendComPort=COM0", &CTavApp::m_nExtendComPort, 1, "ExtendComPort=COM1\t;外部機器のポート番号\n"},
    };
    for (const Case& c : cases) {
        CTavApp app;
        Load(app, std::string(c.line) + "\n");
        EXPECT_EQ(app.*c.member, c.stored) << c.line;
        // SaveEnv writes over the file that Load made, so the search below sees its output and not
        // the input line.
        ASSERT_TRUE(app.SaveEnv());
        // The newline in front ties the key to the start of a line, and the newline or tab after
        // the number keeps COM1 from matching COM10.
        EXPECT_NE(plat::ReadFile(CTavApp::EnvFilePath())->find(std::string("\n") + c.written), std::string::npos)
            << c.line;
    }
}

}  // namespace
