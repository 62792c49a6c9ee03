// The bytes each display model is sent for a line and for a blank display.
#include "editor/speech/tests/pin_fixture.h"

namespace pin_test {
namespace {

std::string Zeros(int n) { return std::string(static_cast<std::size_t>(n), '\0'); }

const std::string kBm = "FFFF2000020000 00FFFF3100";  // the BM header without its cell count

// The cell line ⠁⠃ ⠿ (dots 1; 1-2; blank; 1-6) as each kind puts it.
const std::string kRaw = Bytes("01 03 00 3F");
const std::string kCellZero = Bytes("01 00 03 00 00 00 3F 00");
const std::string kPins = Bytes("80 C0 00 EE");
const std::string kNabcc = "AB =";  // NABCC: dots 1, 1-2, blank, all six

struct Golden {
    int model;
    std::string bytes;
};

std::vector<Golden> Goldens() {
    const std::string navi = Bytes("FF FF 02 00 00 00 02");
    const std::string note46 = Bytes("FF FF 00 00 01");
    const std::string crlf = "\r\n";
    return {
        {1, Bytes("1B1B64 1B1B46 1B1B47 1B1B4D 1B1B40") + kPins},
        {2, navi + kCellZero + Zeros(36 * 2)},
        {3, Bytes("1B1B40 1B1B64 1B1B46 1B1B47 1B1B4D") + kPins},
        {4, navi + kCellZero + Zeros(36 * 2)},
        {5, Bytes("1B1B3F 1B1B41 1B1B46 1B1B47 1B1B4D") + kNabcc + crlf},
        {6, note46 + kPins + Zeros(42)},
        {7, kNabcc + crlf},
        {8, Bytes("1B 42 03 14") + kRaw + Zeros(16) + "\r"},
        {9, Bytes("1B 42 03 28") + kRaw + Zeros(36) + "\r"},
        {10, Bytes("1B 42 05 50") + kRaw + Zeros(76) + "\r"},
        {11, navi + kCellZero + Zeros(76 * 2)},
        {12, Bytes(kBm + "1000") + kPins + Zeros(12)},
        {13, kNabcc + crlf},
        {14, Bytes(kBm + "2E00") + kPins + Zeros(42)},
        {15, kCellZero},
        {16, kCellZero},
        {17, kCellZero},
        {18, note46 + kPins + Zeros(36)},
        {19, kCellZero},
        {20, Bytes(kBm + "1800") + kPins + Zeros(20)},
        {21, kRaw + Zeros(16)},
        {22, kRaw + Zeros(36)},
        {23, kRaw + Zeros(28)},
        {24, Bytes(kBm + "2000") + kPins + Zeros(28)},
        {25, kRaw + Zeros(36)},
        {26, kRaw + Zeros(14)},
        {27, kPins + Zeros(76)},
        {28, kRaw},
        {29, Bytes(kBm + "2800") + kPins + Zeros(36)},
        {30, kRaw + Zeros(76)},
        {31, kRaw},
        {32, kRaw},
        {33, kCellZero},
        {34, kRaw + Zeros(14)},
        {35, kRaw + Zeros(36)},
        {36, kRaw + Zeros(16)},
    };
}

using PinModelsTest = PinTest;

TEST_F(PinModelsTest, EveryModelPutsACellLineInItsOwnBytes) {
    for (const Golden& g : Goldens()) {
        auto d = OpenDevice(g.model, nullptr);
        d->Write("\x81\x83 \xFF", 0, 0, 1);
        EXPECT_EQ(Hex(d->LastBlock()), Hex(g.bytes)) << "model " << g.model;
    }
}

TEST_F(PinModelsTest, ClearBlanksTheWholeLine) {
    const std::string navi = Bytes("FF FF 02 00 00 00 02");
    struct Case {
        int model;
        std::string bytes;
    } cases[] = {
        {11, navi + Zeros(160)},  // blanked with its header, as its lines are sent
        {2, navi + Zeros(80)},
        {28, Zeros(16)},  // not padded when written, blanked in full
        {31, Zeros(24)},
        {5, Bytes("1B1B3F 1B1B41 1B1B46 1B1B47 1B1B4D") + "\r\n"},
        {8, Bytes("1B 42 03 14") + Zeros(20) + "\r"},
        {12, Bytes(kBm + "1000") + Zeros(16)},
        {1, Bytes("1B1B64 1B1B46 1B1B47 1B1B4D 1B1B40")},
    };
    for (const Case& c : cases) {
        auto d = OpenDevice(c.model, nullptr);
        d->Clear();
        EXPECT_EQ(Hex(d->LastBlock()), Hex(c.bytes)) << "model " << c.model;
    }
}

TEST_F(PinModelsTest, CursorCellsKeepOrLoseTheirMarkByCursorStyle) {
    auto d = OpenDevice(12, nullptr);
    d->m_Flags = kPinOpen | kPinOutputOn;  // cursor off
    d->Write("\x81\x83", 2, 0, 1);
    EXPECT_EQ(Hex(d->LastBlock()), Hex(Bytes(kBm + "1000 80 C0") + Zeros(14)));
    d->m_Flags = kPinInitialFlags;  // underline: dots 7 and 8 under the cursor
    d->Write("\x81\x83", 2, 0, 1);
    EXPECT_EQ(Hex(d->LastBlock()), Hex(Bytes(kBm + "1000 80 D1") + Zeros(14)));
}

TEST_F(PinModelsTest, CharacterDisplaysShowTheCursorAsAFullCellOrEncloseIt) {
    auto d = OpenDevice(5, nullptr);
    const std::string head = Bytes("1B1B3F 1B1B41 1B1B46 1B1B47 1B1B4D");
    d->Write("\x81\x83\x81", 2, 0, 0);  // the view's cell line: the cursor cell becomes the full cell
    EXPECT_EQ(d->LastBlock(), head + "A=A\r\n");
    d->Write("ab", 1, 0, 4);  // a translated text: the marked run in full cells
    EXPECT_EQ(d->LastBlock(), head + "=;A=B\r\n");
}

TEST_F(PinModelsTest, NothingIsSentWhileTheDeviceIsNotOpen) {
    auto d = OpenDevice(9, nullptr);
    d->Write("\x81", 0, 0, 1);
    std::string before = d->LastBlock();
    d->m_Flags = kPinOutputOn;  // bits 0-1 clear
    d->Write("\x83\x83", 0, 0, 1);
    EXPECT_EQ(d->LastBlock(), before);
}

TEST_F(PinModelsTest, OpenFailsWithTheCodeOfTheMissingTable) {
    std::string empty = plat::JoinPath(plat::TempFolder(), "pin-empty");
    std::string partial = plat::JoinPath(plat::TempFolder(), "pin-partial");
    ASSERT_EQ(system(("mkdir -p " + empty + " " + partial).c_str()), 0);
    ASSERT_TRUE(plat::ReplaceFileWith(plat::JoinPath(partial, "btf.dat"), std::string(3015, '\0')));
    CPinDevice a(9), b(9);
    EXPECT_FALSE(a.Open(nullptr, 0, 9600, empty));
    EXPECT_EQ(a.m_nError, kPinNoBtf);
    EXPECT_FALSE(b.Open(nullptr, 0, 9600, partial));
    EXPECT_EQ(b.m_nError, kPinNoNabOrBzen);
}

TEST_F(PinModelsTest, PinOrderMovesEachDot) {
    const BYTE pins[8] = {0x80, 0x40, 0x20, 0x08, 0x04, 0x02, 0x10, 0x01};
    for (int dot = 0; dot < 8; ++dot) {
        EXPECT_EQ(CPinDeviceBase::DotsToPins(static_cast<BYTE>(1 << dot)), pins[dot]) << "dot " << dot + 1;
    }
}

}  // namespace
}  // namespace pin_test
