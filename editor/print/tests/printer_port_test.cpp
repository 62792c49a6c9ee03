#include "editor/print/printer_port.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/sys/os_version.h"

namespace {

// A register bank: scripted reads per port (the last value repeats; a port
// without a script cannot be read) and a log of every access.
class FakeRegisters : public plat::PortRegisters {
public:
    bool Read(WORD port, BYTE* value) override {
        log.push_back(Entry("in", port, 0));
        auto it = reads.find(port);
        if (it == reads.end() || it->second.empty()) return false;
        *value = it->second.front();
        if (it->second.size() > 1) it->second.pop_front();
        return true;
    }
    bool Write(WORD port, BYTE value) override {
        log.push_back(Entry("out", port, value));
        return true;
    }
    static std::string Entry(const char* kind, WORD port, BYTE value) {
        char line[32];
        std::snprintf(line, sizeof line, "%s %X %02X", kind, port, value);
        return line;
    }
    std::map<WORD, std::deque<BYTE>> reads;
    std::vector<std::string> log;
};

constexpr WORD kAtSpace = 0x39;
constexpr WORD kPc98Space = 0x34;

PortMachine Win9x(FakeRegisters& regs, WORD space = kAtSpace, bool driveAFixed = false) {
    return PortMachine{plat::kPlatformWin9x, space, driveAFixed, &regs};
}

TEST(PrinterPortTest, OnThisSystemThereIsNoPortAndNothingIsTouched) {
    FakeRegisters regs;
    regs.reads = {{0x379, {0x00}}, {0x279, {0x00}}, {0x3BD, {0x00}}};  // ports that would answer
    CPrinterPort machinePort;
    CPrinterPort ntPort(PortMachine{plat::kPlatformNt, kAtSpace, false, &regs});
    for (CPrinterPort* port : {&machinePort, &ntPort}) {
        EXPECT_TRUE(port->IsNt());
        for (int slot : {-1, 0, 1, 2, 3}) {
            SCOPED_TRACE(slot);
            EXPECT_EQ(port->Base(slot), 0);
            BYTE status = 0x5A;
            EXPECT_EQ(port->ReadStatus(&status, slot), 0);
            EXPECT_EQ(status, 0x5A);
            EXPECT_EQ(port->WriteByte(0x41, slot), 0);
            EXPECT_EQ(port->IsReady(slot), 1);
            EXPECT_EQ(port->Strobe(slot, 1, 1), 0);
        }
    }
    EXPECT_TRUE(regs.log.empty());
}

TEST(PrinterPortTest, PortsFoundTakeTheSlotsInProbeOrder) {
    FakeRegisters regs;
    regs.reads = {{0x379, {0xFF}}, {0x279, {0x7F}}, {0x3BD, {0x00}}};
    CPrinterPort port(Win9x(regs));
    EXPECT_FALSE(port.IsNt());
    EXPECT_FALSE(port.IsPc98());
    EXPECT_EQ(port.Base(0), 0x278);
    EXPECT_EQ(port.Base(1), 0x3BC);
    EXPECT_EQ(port.Base(2), 0);
    EXPECT_EQ(regs.log, (std::vector<std::string>{"in 379 00", "in 279 00", "in 3BD 00"}));
}

TEST(PrinterPortTest, RegistersThatCannotBeReadAreNoPort) {
    FakeRegisters regs;  // nothing answers
    CPrinterPort port(Win9x(regs));
    for (int slot = 0; slot < CPrinterPort::kSlots; ++slot) EXPECT_EQ(port.Base(slot), 0);
    EXPECT_EQ(port.IsReady(0), 1);
}

TEST(PrinterPortTest, TheFamilyFollowsTheSpaceKeyElseDriveA) {
    struct Case {
        WORD space;
        bool driveAFixed;
        bool pc98;
    };
    for (const Case& c : {Case{kPc98Space, false, true}, Case{kAtSpace, true, false}, Case{0x1C, true, true},
                          Case{0x1C, false, false}}) {
        SCOPED_TRACE(c.space * 10 + c.driveAFixed);
        FakeRegisters regs;
        regs.reads = {{0x379, {0x00}}};
        CPrinterPort port(Win9x(regs, c.space, c.driveAFixed));
        EXPECT_EQ(port.IsPc98(), c.pc98);
        EXPECT_EQ(port.Base(0), c.pc98 ? 0x40 : 0x378);
    }
}

TEST(PrinterPortTest, StatusWriteAndReadinessUseTheFamilysRegisters) {
    struct Case {
        WORD space;
        WORD statusPort;
        BYTE status;
        int ready;
    };
    for (const Case& c : {Case{kAtSpace, 0x379, 0xD0, 1}, Case{kAtSpace, 0x379, 0x90, 0},
                          Case{kAtSpace, 0x379, 0x94, 0}, Case{kPc98Space, 0x42, 0x94, 1},
                          Case{kPc98Space, 0x42, 0xD0, 0}}) {
        SCOPED_TRACE(c.statusPort * 1000 + c.status);
        FakeRegisters regs;
        regs.reads = {{0x379, {0x00, c.status}}, {0x42, {c.status}}};
        CPrinterPort port(Win9x(regs, c.space));
        regs.log.clear();
        BYTE status = 0;
        EXPECT_EQ(port.ReadStatus(&status, 0), 1);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(port.IsReady(0), c.ready);
        EXPECT_EQ(port.WriteByte(0x41, 0), 1);
        std::string in = FakeRegisters::Entry("in", c.statusPort, 0);
        EXPECT_EQ(regs.log, (std::vector<std::string>{in, in, FakeRegisters::Entry("out", port.Base(0), 0x41)}));
        // Slots without a port touch nothing.
        regs.log.clear();
        EXPECT_EQ(port.ReadStatus(&status, 1), 0);
        EXPECT_EQ(port.WriteByte(0x41, 3), 0);
        EXPECT_EQ(port.IsReady(2), 1);
        EXPECT_EQ(port.Strobe(1, 0, 1), 0);
        EXPECT_TRUE(regs.log.empty());
    }
}

TEST(PrinterPortTest, AtStrobeWaitsForTheAcknowledgeAtMostAHundredReads) {
    struct Case {
        std::deque<BYTE> statuses;
        int wait;
        int reads;
    };
    for (const Case& c : {Case{{0x00, 0x00, 0x10}, 1, 3}, Case{{0x00}, 1, 100}, Case{{0x00}, 0, 0}}) {
        SCOPED_TRACE(c.reads);
        FakeRegisters regs;
        regs.reads = {{0x379, {0x00}}};
        CPrinterPort port(Win9x(regs));  // one port only: no settling pause afterwards
        regs.reads[0x379] = c.statuses;
        regs.log.clear();
        EXPECT_EQ(port.Strobe(0, 0, c.wait), 1);
        std::vector<std::string> expected{"out 37A 05"};
        expected.insert(expected.end(), c.reads, "in 379 00");
        expected.push_back("out 37A 04");
        EXPECT_EQ(regs.log, expected);
    }
}

TEST(PrinterPortTest, Pc98StrobeTogglesItsOwnRegister) {
    FakeRegisters regs;
    CPrinterPort port(Win9x(regs, kPc98Space));
    EXPECT_EQ(port.Strobe(0, 0, 1), 1);
    EXPECT_EQ(regs.log, (std::vector<std::string>{"out 46 0E", "out 46 0F"}));
}

}  // namespace
