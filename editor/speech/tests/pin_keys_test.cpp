// The key decoders of the display families, fed whole, joined and damaged
// byte streams.
#include "editor/speech/tests/pin_fixture.h"

namespace pin_test {
namespace {

struct KeyCase {
    const char* what;
    int model;
    std::string bytes;
    std::vector<std::string> expected;
    int cursor = 0;
};

std::vector<KeyCase> Cases() {
    const std::string k5 = "FF FF F0 00 03 00 ";
    return {
        // K1: single key bytes looked up in the model's key table.
        {"K1 table 1 right", 1, Bytes("85"), {"K 27 1"}},
        {"K1 default table left, up and second up", 2, Bytes("E1 62 E2"), {"K 25 1", "K 26 1", "K 26 1"}},
        {"K1 unused slot 0xFF is no key", 1, Bytes("FF"), {}},
        {"K1 unknown byte", 2, Bytes("55"), {}},
        // K2: press packet, then the release packet, gives the lowest key pressed.
        {"K2 routing key 11", 4,
         Bytes("00 08 09 00 00 00 00 00 08 00 00 00  00 08 09 00 00 00 00 00 00 00 00 00"), {"K A7 B"}},
        {"K2 key 0 is Home", 4,
         Bytes("00 09 08 00 00 00 00 01 00 00 00 00  00 08 09 00 00 00 00 00 00 00 00 00"), {"K 24 1"}},
        {"K2 broken packet then a whole one", 4,
         Bytes("00 08 07  00 08 09 00 00 00 00 00 00 00 00 02  00 08 09 00 00 00 00 00 00 00 00 00"),
         {"K A7 21"}},
        {"K2 stray byte goes to the default table", 4, Bytes("E4"), {"K 27 1"}},
        // K3.
        {"K3 72 00 is Home", 8, Bytes("72 00"), {"K 24 1"}},
        {"K3 72 05 routes to 5", 8, Bytes("72 05"), {"K A7 5"}},
        {"K3 72 80 is ignored", 8, Bytes("72 80"), {}},
        {"K3 other bytes use table 8", 9, Bytes("02 72 03"), {"K 27 1", "K A7 3"}},
        // K4.
        {"K4 routing in the cursor's segment", 6, Bytes("F0 03"), {"K A7 30"}, 50},
        {"K4 table 6", 27, Bytes("40 01"), {"K 25 1", "K 28 1"}},
        // K5.
        {"K5 chord dots 1 2 and space", 12, Bytes(k5 + "01 C1 00"), {"D 43"}},
        {"K5 marked chord", 12, Bytes(k5 + "01 90 00"), {"D 81"}},
        {"K5 marked empty chord", 12, Bytes(k5 + "01 10 00"), {"D 41"}},
        {"K5 routing", 12, Bytes(k5 + "04 02 00"), {"K A7 1"}},
        {"K5 up without modifiers", 12, Bytes(k5 + "03 01 00"), {"K 26 1"}},
        {"K5 joined packets", 14, Bytes(k5 + "04 01 00" + k5 + "04 03 00"), {"K 24 1", "K A7 2"}},
        {"K5 a lost byte costs one packet", 20, Bytes("FF FF FF F0 00 03 00 04 03 00"), {"K A7 2"}},
        {"K5 wrong type byte", 24, Bytes("FF FF F0 00 04 00 04 03 00"), {}},
        // K6.
        {"K6 chord with space", 28, Bytes("FF FF 00 05 01 00 00"), {"D 45"}},
        {"K6 pan back scrolls without a message", 31, Bytes("FF FF 00 00 04 00 00"), {}},
        {"K6 routing", 32, Bytes("FF FF 00 00 00 00 04"), {"K A7 3"}},
        {"K6 a alone 0x40", 28, Bytes("FF FF 00 40 00 00 00"), {"D 62"}},
        // K7.
        {"K7 chord byte", 13, Bytes("07"), {"D 7"}},
        {"K7 function packets", 13, Bytes("00 00 82 00 40 00"), {"K 26 1", "K 25 1"}},
        // K8.
        {"K8 chord and ignored bytes", 7, Bytes("03 00 90"), {"D 3"}},
        // K9.
        {"K9 chord of dots 1 and 2", 21, Bytes("03 01 00 00 03 03 00 00 03 00 00 00"), {"D 3"}},
        {"K9 function key 0", 22, Bytes("04 00 01"), {"D 5E"}},
        {"K9 routing", 25, Bytes("04 06 00"), {"K A7 6"}},
        {"K9 broken routing packet", 30, Bytes("04 06 07 08"), {"K 28 1"}},
        {"K9 single down key", 34, Bytes("08"), {"K 28 1"}},
        {"K9 left on release", 21, Bytes("03 00 04 00 03 00 00 00"), {"K 25 1"}},
        // K10.
        {"K10 agreeing groups", 23, Bytes("01 03 00 00 00 02 03 00 00 00"), {"D 3"}},
        {"K10 groups disagree", 26, Bytes("01 03 00 00 00 02 07 00 00 00"), {}},
        {"K10 a bad group then a good packet", 36,
         Bytes("01 03 00 00 00 02 07 00 00 00  01 05 01 00 00 02 05 01 00 00"), {"D 45"}},
        {"K10 routing", 35, Bytes("00 07"), {"K A7 7"}},
        {"K10 up key", 23, Bytes("01 00 20 00 00 02 00 20 00 00"), {"K 26 1"}},
        {"K10 function chord of model 35", 35, Bytes("01 00 04 00 00 02 00 04 00 00"), {"D 60"}},
    };
}

using PinKeysTest = PinTest;

TEST_F(PinKeysTest, DecodersTurnByteStreamsIntoMessages) {
    for (const KeyCase& c : Cases()) {
        RecordingClient client;
        auto d = OpenDevice(c.model, client.hwnd);
        d->m_nLastWriteMode = 4;  // panning scrolls built lines
        for (char b : c.bytes) d->Receive(static_cast<BYTE>(b), c.cursor, 0);
        EXPECT_EQ(client.Take(), c.expected) << c.what;
    }
}

TEST_F(PinKeysTest, PanningOverACellLineMovesTheCursorOrAsksForAnotherLine) {
    RecordingClient client;
    auto d = OpenDevice(9, client.hwnd);  // 40 cells; 04 pans forward, 04.. see table 8
    d->m_nLastWriteMode = 1;
    d->m_nTextLength = 70;
    struct Case {
        BYTE key;
        int cursor;
        const char* expected;
    } cases[] = {
        {0x05, 10, "K A7 28"},  // forward from the first segment: to cell 40
        {0x05, 45, "D 101"},    // forward from the last segment: the next line
        {0x04, 45, "K A7 27"},  // back from the second segment: to cell 39
        {0x04, 10, "D 102"},    // back from the first segment: the previous line
    };
    for (const Case& c : cases) {
        d->Receive(c.key, c.cursor, 0);
        EXPECT_EQ(client.Take(), std::vector<std::string>{c.expected}) << c.cursor;
    }
}

TEST_F(PinKeysTest, PanningOverBuiltLinesScrollsWithinThem) {
    RecordingClient client;
    auto d = OpenDevice(8, client.hwnd);  // 20 cells
    std::string text(50, '\xB1');         // ｱ (dot 1) 50 times: lines of 20, 20 and 10 cells
    d->Write(text, 0, 0, 3);
    ASSERT_EQ(d->Lines().LineCount(), 3);
    for (int i = 0; i < 4; ++i) d->Receive(0x05, 0, 0);  // forward past the end stays on the last line
    EXPECT_EQ(d->Lines().ShowIndex(), 2);
    EXPECT_EQ(Hex(d->LastBlock()), Hex(Bytes("1B 42 03 14") + std::string(10, '\x01') +
                                       std::string(10, '\0') + "\r"));
    for (int i = 0; i < 4; ++i) d->Receive(0x04, 0, 0);
    EXPECT_EQ(d->Lines().ShowIndex(), 0);
    EXPECT_TRUE(client.Take().empty());
}

TEST_F(PinKeysTest, CtrlIsHeldWhileTheDocumentEndKeysAreSent) {
    RecordingClient client;
    auto d = OpenDevice(6, client.hwnd);  // table 6: 30 is index 6, Ctrl+Home
    d->Receive(0x30, 0, 0);
    EXPECT_EQ(client.Take(), std::vector<std::string>{"K 24 1"});
    EXPECT_TRUE(client.ctrlDuringKey);
    EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
}

}  // namespace
}  // namespace pin_test
