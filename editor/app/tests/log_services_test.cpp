#include <limits>
#include <utility>

#include "app_fixture.h"
#include "editor/app/tav_app.h"
#include "platform/sys/drives.h"
#include "platform/sys/registry.h"
#include "platform/sys/sound.h"
#include "platform/win/win.h"

namespace {

class LogTest : public AppFolders {};

const char kMachineKey[] = "SOFTWARE\\ゾルテック（株）\\ドルフェ for Windows\\1.00.000";

TEST_F(LogTest, DebugSwitchReadsTheNumberAtTheStart) {
    CTavApp app;
    EXPECT_EQ(app.IsDebugLog(), 0);  // key missing
    const std::pair<const char*, BOOL> cases[] = {
        {"1", 1}, {"01", 1}, {"1x", 1}, {" 1", 1}, {"2", 0}, {"", 0}, {"x1", 0}, {"11", 0},
    };
    for (auto [text, expected] : cases) {
        ASSERT_TRUE(plat::RegSetString(plat::RegRoot::LocalMachine, kMachineKey, "iQorDebug", text));
        EXPECT_EQ(app.IsDebugLog(), expected) << text;
    }
    // A number stored as a number is not the text the switch is read from.
    ASSERT_TRUE(plat::RegSetDword(plat::RegRoot::LocalMachine, kMachineKey, "iQorDebug", 1));
    EXPECT_EQ(app.IsDebugLog(), 0);
}

TEST_F(LogTest, LinesOnlyUnderTheDebugValueOrForce) {
    CTavApp app;
    app.m_bDebugLog = app.IsDebugLog();
    app.WriteLog("CTavApp::InitInstance() Start", 0);
    app.WriteLog("CTavApp::LoadEnv() Start");
    app.LoadEnv();
    EXPECT_FALSE(std::filesystem::exists(LogPath()));

    app.WriteLog("forced", 1, 1);
    EXPECT_EQ(plat::ReadFile(LogPath()), "forced\n");

    ASSERT_TRUE(plat::RegSetString(plat::RegRoot::LocalMachine, kMachineKey, "iQorDebug", "1"));
    app.m_bDebugLog = app.IsDebugLog();
    app.WriteLog("CTavApp::InitInstance() Start", 0);  // starts the file afresh
    app.LoadEnv();
    EXPECT_EQ(plat::ReadFile(LogPath()),
              "CTavApp::InitInstance() Start\nCTavApp::LoadEnv() Start\n");  // no file: no End line
}

TEST_F(LogTest, ProgramFolderAndFileTests) {
    CTavApp app;
    char buf[260];
    app.GetExcutePath(buf);
    EXPECT_EQ(std::string(buf), root_ + "/prog/");
    std::string file = root_ + "/prog/x.txt";
    ASSERT_TRUE(plat::ReplaceFileWith(file, "x"));
    EXPECT_EQ(app.IsFileExist(file.c_str()), 1);
    EXPECT_EQ(app.IsFileExist((root_ + "/prog").c_str()), 0);
    EXPECT_EQ(app.IsFileExist((root_ + "/none").c_str()), 0);
    char longPath[512];
    std::string dotted = root_ + "/prog/../prog/x.txt";
    EXPECT_EQ(app.GetLongPath(dotted.c_str(), longPath, sizeof longPath), 1);
    EXPECT_EQ(std::string(longPath), std::filesystem::canonical(file).string());
    EXPECT_EQ(app.GetLongPath(dotted.c_str(), longPath, 4), 0);  // does not fit
}

class ServicesTest : public AppFolders {};

TEST_F(ServicesTest, BeepsPlayTheirWaveResources) {
    CTavApp app;
    plat::ClearPlayedSounds();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(app.PlayBeep(i, i == 1), 1);
    EXPECT_EQ(app.PlayBeep(5, 1), 0);
    EXPECT_EQ(app.PlayBeep(-1, 1), 0);
    std::vector<int> ids;
    for (const plat::SoundPlay& p : plat::PlayedSounds()) ids.push_back(p.resource);
    EXPECT_EQ(ids, (std::vector<int>{160, 158, 161, 162, 161}));
    EXPECT_TRUE(plat::PlayedSounds()[1].wait);  // the error beep waits for its end
    EXPECT_FALSE(plat::PlayedSounds()[0].wait);
}

struct RecordingLinks : CSpeechLink, CPinLinkControl, CFrameVoicing {
    bool selected = true;
    int engine = 12;
    std::vector<int> levels, pitches, styles;
    int model = 5;
    BYTE flags = 0x8F;
    int resets = 0;
    bool IsEngineSelected() const override { return selected; }
    int EngineType() const override { return engine; }
    void SetLevel(BYTE v) override { levels.push_back(v); }
    void SetPitch(BYTE v) override { pitches.push_back(v); }
    int ConnectedModel() const override { return model; }
    BYTE GetFlags() const override { return flags; }
    void SetFlags(BYTE f) override { flags = f; }
    void SetCursorStyle(int s) override { styles.push_back(s); }
    void ResetFocusVoicing() override { ++resets; }
};

TEST_F(ServicesTest, MessageBoxTextsAndDialogVoicing) {
    CTavApp app;
    RecordingLinks links;
    app.m_pFrameVoicing = &links;
    app.m_pSpeechLink = &links;
    app.SetMessageBoxText("ﾎｿﾞﾝ ｼﾏｼﾀ", "保存しました");
    EXPECT_EQ(app.m_bMsgBox, 1);
    EXPECT_EQ(app.m_strMsgVoice, "ﾎｿﾞﾝ ｼﾏｼﾀ");
    EXPECT_EQ(links.resets, 1);
    app.ClearMessageBoxText();
    EXPECT_EQ(app.m_bMsgBox, 0);
    EXPECT_TRUE(app.m_strMsgVoice.empty() && app.m_strMsgTenji.empty());
    EXPECT_EQ(links.resets, 2);

    EXPECT_EQ(app.IsDialogDoVoice(0), 1);
    links.engine = 10;  // the reader engine voices dialogs itself
    EXPECT_EQ(app.IsDialogDoVoice(0), 0);
    EXPECT_EQ(app.IsDialogDoVoice(1), 1);
    links.selected = false;
    EXPECT_EQ(app.IsDialogDoVoice(0), 1);
}

TEST_F(ServicesTest, PackedByteAccessorsReachTheEngineAndDisplay) {
    CTavApp app;
    RecordingLinks links;
    app.m_pSpeechLink = &links;
    app.m_pPinLink = &links;
    app.SetVoiceSpeed(4);
    EXPECT_EQ(app.GetVoiceInfo(), 0x44);
    app.SetVoiceSpeed(5);  // refused
    EXPECT_EQ(app.GetVoiceInfo(), 0x44);
    app.SetVoiceSubInfo(0x57);
    EXPECT_EQ(links.levels, std::vector<int>{0x44});
    EXPECT_EQ(links.pitches, std::vector<int>{0x57});
    app.SetPinInfo(0x20);  // display off, all dots: only bits 4-6 reach the link
    EXPECT_EQ(links.flags, 0xAF);
    app.SetPinCursorStyle(0);
    EXPECT_EQ(app.GetPinInfo(), 0x00);
    app.SetPinCursorStyle(3);
    EXPECT_EQ(links.styles, std::vector<int>{0});
    links.model = 0;
    app.SetPinInfo(0x70);
    EXPECT_EQ(links.flags, 0xAF);  // no display connected: the link is left alone
    links.selected = false;
    app.SetVoiceInfo(0x01);
    EXPECT_EQ(links.levels.size(), 1u);
}

// The placement a start loads after `frame` and `child` were stored.
std::pair<std::array<int, 4>, std::array<int, 4>> StoredAndLoaded(const std::array<int, 4>& frame,
                                                                  const std::array<int, 4>& child) {
    CTavApp app;
    app.m_rcFrame = frame;
    app.m_rcChild = child;
    app.SaveWindowPos();
    CTavApp back;
    back.LoadWindowPos();
    return {back.m_rcFrame, back.m_rcChild};
}

TEST_F(ServicesTest, WindowPlacementFitsTheScreen) {
    plat::ResetWindowSystem();
    plat::SetScreenSize(1024, 768 + 23 + 30);  // a full-screen client area of 1024 x 768
    struct Case {
        std::array<int, 4> frame, child;
        std::array<int, 4> frameAfter, childAfter;
    };
    const Case cases[] = {
        {{10, 10, 800, 600}, {0, 0, 400, 300}, {10, 10, 800, 600}, {0, 0, 400, 300}},
        {{0, 0, 1024, 100}, {0, 0, 10, 10}, {0, 0, 0, 0}, {0, 0, 10, 10}},  // as wide as the screen
        {{500, 0, 1024, 100}, {}, {}, {}},                                 // right edge at the screen's
        {{0, 0, 100, 768}, {}, {}, {}},
        {{10, 10, 800, 600}, {0, 0, 790, 10}, {10, 10, 800, 600}, {}},     // child as wide as the frame
    };
    for (const Case& c : cases) {
        const auto [frame, child] = StoredAndLoaded(c.frame, c.child);
        EXPECT_EQ(frame, c.frameAfter);
        EXPECT_EQ(child, c.childAfter);
    }
    // Coordinates left of the screen survive the registry as negative numbers.
    CTavApp app;
    app.m_rcFrame = {-4, -4, 700, 500};
    app.SaveWindowPos();
    CTavApp back;
    back.LoadWindowPos();
    EXPECT_EQ(back.m_rcFrame, (std::array<int, 4>{-4, -4, 700, 500}));
    plat::ResetWindowSystem();
}

// Stored numbers at the ends of the integer range, inverted or off the screen
// are forgotten, without overflowing on the way (the sanitizer build stops on
// that).
TEST_F(ServicesTest, ExtremeWindowPlacementsAreForgotten) {
    plat::ResetWindowSystem();
    plat::SetScreenSize(1024, 768 + 23 + 30);  // a full-screen client area of 1024 x 768
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* why;
        std::array<int, 4> frame, child;
        std::array<int, 4> frameAfter, childAfter;
    };
    const Case cases[] = {
        {"far left", {-2147483638, 10, 700, 500}, {}, {}, {}},
        {"far up", {10, kMin, 700, 500}, {}, {}, {}},
        {"right at the end of the range", {10, 10, kMax, 500}, {}, {}, {}},
        {"inverted", {600, 100, 50, 400}, {}, {}, {}},
        {"wholly left of the screen", {-900, 10, -10, 500}, {}, {}, {}},
        {"wholly above the screen", {10, -900, 700, -10}, {}, {}, {}},
        {"child spanning the range", {10, 10, 800, 600}, {kMin, 0, kMax, 10}, {10, 10, 800, 600}, {}},
        {"child inverted", {10, 10, 800, 600}, {300, 0, 100, 10}, {10, 10, 800, 600}, {}},
        {"child wider than the screen, no frame", {}, {0, 0, kMax, 10}, {}, {}},
        {"child far up, no frame", {}, {0, -2147483638, 10, 10}, {}, {}},
        {"maximised child kept", {10, 10, 800, 600}, {-1, -1, -1, -1}, {10, 10, 800, 600}, {-1, -1, -1, -1}},
        {"maximised child kept, no frame", {}, {-1, -1, -1, -1}, {}, {-1, -1, -1, -1}},
        {"child kept, no frame", {}, {0, 0, 400, 300}, {}, {0, 0, 400, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto [frame, child] = StoredAndLoaded(c.frame, c.child);
        EXPECT_EQ(frame, c.frameAfter);
        EXPECT_EQ(child, c.childAfter);
    }
    plat::ResetWindowSystem();
}

TEST_F(ServicesTest, FindLastString) {
    EXPECT_EQ(FindLastString("abab", "ab"), 2);
    EXPECT_EQ(FindLastString("aaa", "aa"), 0);
    EXPECT_EQ(FindLastString("abc", "x"), -1);
    EXPECT_EQ(FindLastString("", "a"), -1);
    EXPECT_EQ(FindLastString("abc", ""), -1);
    EXPECT_EQ(FindLastString("abc", nullptr), -1);
}

TEST_F(ServicesTest, DisplayFormOfText) {
    CTavApp app;
    struct Case {
        std::string src;
        std::string expected;
    };
    const Case cases[] = {
        {"ｶ", "か"},
        {"A", "Ａ"},
        {"ｶﾞｰｯ", "か゛ーっ"},
        {"~\\ ", "￣￥　"},
        {std::string("\x81\xE0\xFF", 3), "\x81\x7F\x81\x7F\x81\x7F"},  // cells
        {"\x0C\x0D", "→↓"},
        {"\x16\x1F\x01\x7F\x80\xA0", "ずぴ　　　　"},
    };
    for (const Case& c : cases) {
        std::string out;
        app.StrToDispStr(out, c.src.c_str());
        EXPECT_EQ(out, c.expected) << c.src;
    }
}

TEST_F(ServicesTest, FreeSpaceOnlyForRemovableDrives) {
    CTavApp app;
    plat::SetDrive('A', root_, true);
    plat::SetDrive('C', root_, false);
    std::string text;
    app.GetDiskFreeText("A:\\doc.kq", text);
    auto bytes = plat::FreeBytesAvailable(root_);
    ASSERT_TRUE(bytes);
    // The true figure in kilobytes, also beyond 4 GiB; other tests writing at
    // the same time may move it a little.
    unsigned long long kb = 0;
    char unit[32] = {};
    ASSERT_EQ(std::sscanf(text.c_str(), "%llu%31[^\n]", &kb, unit), 2) << text;
    EXPECT_STREQ(unit, "ｷﾛ ﾊﾞｲﾄ");
    const unsigned long long want = *bytes / 1024;
    EXPECT_NEAR(static_cast<double>(kb), static_cast<double>(want), want / 100.0 + 1024);
    for (const char* path : {"C:\\doc.kq", "B:\\doc.kq", "doc.kq", "", "1:\\"}) {
        app.GetDiskFreeText(path, text);
        EXPECT_EQ(text, "") << path;
    }
    app.m_osvi.dwMajorVersion = 3;  // NT before 4 has no such call
    app.GetDiskFreeText("A:\\", text);
    EXPECT_EQ(text, "");
    plat::ClearDrives();
}

TEST_F(ServicesTest, ImeKeyAndCounters) {
    CTavApp app;
    const LONG convertKey = 0x79 << 16 | 1;
    EXPECT_EQ(app.IsImeKeyData(229, convertKey, false, false), 1);
    EXPECT_EQ(app.IsImeKeyData(229, convertKey | (1 << 24), false, false), 1);  // extended bit ignored
    EXPECT_EQ(app.IsImeKeyData(229, convertKey, true, false), 0);
    EXPECT_EQ(app.IsImeKeyData(229, convertKey, false, true), 0);
    EXPECT_EQ(app.IsImeKeyData(0x1C, convertKey, false, false), 0);
    EXPECT_EQ(app.IsImeKeyData(229, 0x35 << 16, false, false), 0);
    // The message form reads Alt and Ctrl from the key state: neither is held.
    MSG msg;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_PROCESSKEY;
    msg.lParam = convertKey;
    EXPECT_EQ(app.IsImeProcessKey(&msg), 1);
    EXPECT_EQ(app.IsImeProcessKey(nullptr), 0);
    EXPECT_EQ(app.NextExternalNo(), 1);
    EXPECT_EQ(app.NextExternalNo(), 2);
}

}  // namespace
