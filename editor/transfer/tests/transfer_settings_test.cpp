// The transfer settings: their section of the settings file, and the
// settings dialog's rules.
#include "editor/transfer/transfer_settings.h"

#include <gtest/gtest.h>

namespace {

TEST(TransferSettings, SectionValuesOutOfRangeOrFormAreIgnored) {
    struct Case {
        const char* key;
        const char* value;
        int TransferSettings::*field;
        int expected;
    } cases[] = {
        {"ExtendComPort", "com3", &TransferSettings::port, 3},
        {"EXTENDCOMPORT", "COM256 ;comment", &TransferSettings::port, 256},
        {"ExtendComPort", "COM0", &TransferSettings::port, 1},
        {"ExtendComPort", "COM257", &TransferSettings::port, 1},
        {"ExtendComPort", "3", &TransferSettings::port, 1},
        {"ExtendComSpeedID", "9", &TransferSettings::speedIndex, 9},
        {"ExtendComSpeedID", "10", &TransferSettings::speedIndex, 0},
        {"ExtendComXFlow", "on", &TransferSettings::handshake, 1},
        {"ExtendComXFlow", "1", &TransferSettings::handshake, 0},
        {"ExtendInFileID", "3", &TransferSettings::formatId, 8},
        {"ExtendInFileID", "12\t;外部機器から転送するときの書式", &TransferSettings::formatId, 12},
        {"ExtendBmSyncMode", "0", &TransferSettings::noteTakerMode, 0},
        {"ExtendBmSyncMode", "3", &TransferSettings::noteTakerMode, 2},
    };
    for (const Case& c : cases) {
        TransferSettings s;
        EXPECT_TRUE(s.ReadLine(c.key, c.value)) << c.key;
        EXPECT_EQ(s.*c.field, c.expected) << c.key << "=" << c.value;
    }
    TransferSettings s;
    EXPECT_TRUE(s.ReadLine("ExtendComWait_38400", "25"));
    EXPECT_TRUE(s.ReadLine("ExtendComSendBuffer_9600", "8192"));  // above 8191
    EXPECT_TRUE(s.ReadLine("ExtendComSendBuffer_921600", "100"));
    EXPECT_FALSE(s.ReadLine("ExtendComWait_9601", "5"));  // no speed of the list
    EXPECT_EQ(s.waits[3], 25);
    EXPECT_EQ(s.sendBuffers[0], 4096);
    EXPECT_EQ(s.sendBuffers[9], 100);
    EXPECT_EQ(s.sendBuffers[3], 24);
}

TEST(TransferSettings, TheSectionAsWritten) {
    TransferSettings s;
    s.formatId = 3;  // below 7: written as 8
    s.port = 4;
    s.speedIndex = 2;
    s.handshake = 1;
    const std::string section = s.Section();
    const std::string head =
        "[Extend Document Setting]\n"
        "ExtendInFileID=8\t;外部機器から転送するときの書式\n"
        "ExtendComPort=COM4\t;外部機器のポート番号\n"
        "ExtendComSpeedID=2\t;外部機器の通信速度ID\n"
        "ExtendComXFlow=ON\t;外部機器のフロー制御\n"
        "ExtendComWait_9600=10\n";
    EXPECT_EQ(section.substr(0, head.size()), head);
    EXPECT_NE(section.find("ExtendComWait_921600=10\nExtendComSendBuffer_9600=4096\n"),
              std::string::npos);
    EXPECT_NE(section.find(
                  "ExtendComSendBuffer_921600=24\nExtendBmSyncMode=2\t;ブレイルメモへの送受信\n\n"),
              std::string::npos);
    // What is written reads back the same.
    TransferSettings back;
    for (std::size_t at = section.find('\n') + 1; at < section.size();) {
        const std::size_t end = section.find('\n', at);
        const std::string line = section.substr(at, end - at);
        at = end + 1;
        if (line.empty()) continue;
        const std::size_t eq = line.find('=');
        EXPECT_TRUE(back.ReadLine(line.substr(0, eq), line.substr(eq + 1))) << line;
    }
    EXPECT_EQ(back.formatId, 8);
    EXPECT_EQ(back.port, 4);
    EXPECT_EQ(back.handshake, 1);
    EXPECT_EQ(back.Section(), [&] {
        TransferSettings t = s;
        t.formatId = 8;
        return t.Section();
    }());
}

TEST(TransferSettingsDialog, FormatRowsMapBothWays) {
    const int ids[] = {12, 256, 8, 7, 9, 10, 11};
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(FormatIdOfRow(row), ids[row]);
        EXPECT_EQ(FormatRowOfId(ids[row]), row);
    }
    EXPECT_STREQ(FormatDisplayName(1), "ask ﾃﾝﾃﾝ");
    EXPECT_STREQ(FormatSpokenName(3), "ｼｮｼｷﾂｷ ｴﾇｴｰﾋﾞｰｼｰｼ");
}

TEST(TransferSettingsDialog, PortRows) {
    TransferPortSources registry;
    registry.registryValues = {"COM3", "\"com10", "COM1x", "LPT1", "'COM7"};
    registry.systemPorts = {33};
    std::vector<std::string> rows = TransferPortRows(registry);
    EXPECT_EQ(rows, (std::vector<std::string>{"COM3", "COM10", "COM7"}));
    EXPECT_EQ(SelectTransferPortRow(rows, 3), 0);
    EXPECT_EQ(SelectTransferPortRow(rows, 10), 1);  // COM1 is no prefix of COM10 here
    EXPECT_EQ(SelectTransferPortRow(rows, 5), 0);

    // No list in the registry: the ports found on this system.
    TransferPortSources found;
    found.systemPorts = {1, 33};
    EXPECT_EQ(TransferPortRows(found), (std::vector<std::string>{"COM1", "COM33"}));

    // Neither: COM1-COM4 that open, and the display's port even when busy.
    TransferPortSources probe;
    probe.displayPort = 2;
    probe.portUsable = [](unsigned port) { return port == 4; };
    EXPECT_EQ(TransferPortRows(probe), (std::vector<std::string>{"COM2", "COM4"}));
    EXPECT_EQ(SelectTransferPortRow({}, 1), -1);
}

TEST(TransferSettingsDialog, ControlsByFormat) {
    EXPECT_FALSE(TransferControlsFor(0, 1).handshake);
    EXPECT_FALSE(TransferControlsFor(0, 2).handshake);
    EXPECT_TRUE(TransferControlsFor(0, 0).handshake);
    EXPECT_TRUE(TransferControlsFor(0, 2).speed);
    EXPECT_FALSE(TransferControlsFor(1, 0).speed);
    EXPECT_FALSE(TransferControlsFor(1, 0).handshake);
    EXPECT_TRUE(TransferControlsFor(4, 2).handshake);
}

TEST(TransferSettingsDialog, OkRefusesWhatNamesNoPort) {
    struct Case {
        std::vector<std::string> rows;
        int selected;
        const char* box;  // null: accepted
        int port;
    } cases[] = {
        {{},
         -1,
         "有効なシリアルポートが存在しません。\n設定をキャンセルするか、使用しないに設定してくださ"
         "い。",
         0},
        {{"COM1"}, -1, "有効なシリアルポートを設定してください。", 0},
        {{"USB"}, 0, "シリアルポートの情報取得エラー", 0},
        {{"COM0"}, 0, "シリアルポート番号の情報取得エラー", 0},
        {{"COM257"}, 0, "シリアルポート番号の情報取得エラー", 0},
        {{"COM1", "COM256"}, 1, nullptr, 256},
    };
    for (const Case& c : cases) {
        int port = 0;
        std::optional<TransferBox> box = CheckTransferOk(c.rows, c.selected, true, &port);
        if (!c.box) {
            EXPECT_FALSE(box);
            EXPECT_EQ(port, c.port);
            continue;
        }
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text, c.box);
        EXPECT_EQ(box->caption, "エラー");
        EXPECT_EQ(box->display.substr(0, 5), "ｴﾗｰ  ");
    }
    int port = 0;
    EXPECT_EQ(CheckTransferOk({}, -1, false, &port)->spoken, "");
}

TEST(TransferSettingsDialog, WhatTheFocusSaysAndShows) {
    TransferFocusTexts t =
        TransferFocus(TransferControl::kFormat, false, true, true, 0, "COM3", 0, 0);
    EXPECT_EQ(t.spoken, "ｶﾞｲﾌﾞ ﾖﾐｺﾐ  ﾆｭｰﾘｮｸ ｹｲｼｷ  f  ﾌﾞﾚｲﾙ ﾒﾓ");
    EXPECT_EQ(t.display, "ﾆｭｰﾘｮｸ ｹｲｼｷ  f  ﾌﾞﾚｲﾙ ﾒﾓ");
    t = TransferFocus(TransferControl::kPort, true, false, false, 0, "COM12", 0, 0);
    EXPECT_EQ(t.spoken, "ｺﾑ12");  // a selection change: the value alone
    EXPECT_EQ(t.display, "ｼｭﾂﾘｮｸｻｷ  c com12");
    t = TransferFocus(TransferControl::kSpeed, false, true, false, 0, "", 6, 0);
    EXPECT_EQ(t.spoken, "ﾂｰｼﾝ ｿｸﾄﾞ  s 115200");
    t = TransferFocus(TransferControl::kHandshake, false, true, false, 0, "", 0, 1);
    EXPECT_EQ(t.display, "ﾊﾝﾄﾞｼｪｲｸ  h xon / xoff");
    EXPECT_EQ(t.spoken, "ﾊﾝﾄﾞｼｪｲｸ  h ｴｯｸｽｵﾝ ｴｯｸｽｵﾌ");
    EXPECT_EQ(TransferFocus(TransferControl::kRun, false, true, false, 0, "", 0, 0).display,
              "ｼﾞｯｺｰ  x");
    EXPECT_EQ(TransferAccessLetter('s'), TransferControl::kSpeed);
    EXPECT_FALSE(TransferAccessLetter('x'));
}

}  // namespace
