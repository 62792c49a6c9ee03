// The parallel port over a recording stand-in for the ppdev device: slots,
// the ready test, data bytes and the strobe pulse of both PC families.
#include "converter/parallel_port.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/dev/serial_line.h"

namespace lom_test {
namespace {

using lom::CParallelPort;

// Ports that exist by number, with their status byte; every operation is
// recorded as "open 0", "data 41", "control 5", "status", "close".
class FakeParallel : public lom::ParallelDevice {
  public:
    std::map<int, BYTE> status;  // the ports there are
    std::map<int, WORD> bases;
    std::vector<std::string> calls;
    int statusReads = 0;
    int busyAfter = -1;  // the status shows ACK from this read on
    bool failWrites = false;

    bool Open(int n) override {
        calls.push_back("open " + std::to_string(n));
        if (!status.count(n)) return false;
        open_ = n;
        return true;
    }
    void Close() override {
        calls.push_back("close");
        open_ = -1;
    }
    bool ReadStatus(BYTE* s) override {
        calls.push_back("status");
        if (open_ < 0) return false;
        *s = status[open_];
        if (busyAfter >= 0 && ++statusReads > busyAfter) *s |= 0x10;
        return true;
    }
    bool WriteData(BYTE v) override {
        calls.push_back("data " + std::to_string(v));
        return !failWrites;
    }
    bool WriteControl(BYTE v) override {
        calls.push_back("control " + std::to_string(v));
        return !failWrites;
    }
    WORD Base(int n) override { return bases.count(n) ? bases[n] : 0; }

  private:
    int open_ = -1;
};

class ParallelPort : public ::testing::Test {
  protected:
    // The pauses of a strobe are a millisecond of real time.
    FakeParallel device_;
};

TEST_F(ParallelPort, SlotsAreTheSystemsPorts) {
    device_.status = {{0, 0xD0}, {2, 0xD0}};
    device_.bases = {{0, 0x278}};
    CParallelPort port(device_, false);
    EXPECT_EQ(port.SlotBase(0), 0x278) << "the base the system reports";
    EXPECT_EQ(port.SlotBase(1), 0) << "no second port";
    EXPECT_EQ(port.SlotBase(2), 0x3BC) << "a port without a known base gets its slot's candidate";
}

TEST_F(ParallelPort, ReadyWriteAndStrobeOnAnAtMachine) {
    device_.status = {{0, 0xD0}, {1, 0x50}};
    CParallelPort port(device_, false);
    EXPECT_EQ(port.IsReady(0), 1) << "ACK, not busy and selected: 0x10, 0x40, 0x80";
    EXPECT_EQ(port.IsReady(1), 0);
    EXPECT_EQ(port.IsReady(2), 1) << "a slot without a port counts as ready";
    EXPECT_EQ(port.IsReady(3), 1);
    BYTE status = 0;
    EXPECT_EQ(port.ReadStatus(&status, 0), 1);
    EXPECT_EQ(status, 0xD0);
    EXPECT_EQ(port.ReadStatus(&status, 3), 0);
    device_.calls.clear();
    EXPECT_EQ(port.WriteByte(0x41, 0), 1);
    EXPECT_EQ(device_.calls, (std::vector<std::string>{"open 0", "data 65", "close"}));
    EXPECT_EQ(port.WriteByte(0x41, 3), 0);
    EXPECT_EQ(port.WriteByte(0x41, 2), 0) << "no port in that slot";

    // The strobe without waiting for the busy line: 5, then 4.
    device_.calls.clear();
    EXPECT_EQ(port.Strobe(0, 0, 0), 1);
    EXPECT_EQ(device_.calls,
              (std::vector<std::string>{"open 0", "control 5", "control 4", "close"}));
    // Waiting for the acknowledgement: status reads until it shows.
    device_.calls.clear();
    device_.status[0] = 0xC0;
    device_.busyAfter = 2;
    EXPECT_EQ(port.Strobe(0, 0, 1), 1);
    EXPECT_EQ(device_.calls, (std::vector<std::string>{"open 0", "control 5", "status", "status",
                                                       "status", "control 4", "close"}));
    device_.failWrites = true;
    EXPECT_EQ(port.Strobe(0, 0, 0), 0);
}

TEST_F(ParallelPort, ThePc98StrobeAndReadyBits) {
    device_.status = {{0, 0x94}};
    CParallelPort port(device_, true);
    EXPECT_TRUE(port.IsPc98());
    EXPECT_EQ(port.SlotBase(0), 0x40);
    EXPECT_EQ(port.IsReady(0), 1) << "0x04, 0x10 and 0x80 on this family";
    device_.calls.clear();
    EXPECT_EQ(port.Strobe(0, 0, 1), 1);
    EXPECT_EQ(device_.calls,
              (std::vector<std::string>{"open 0", "control 14", "control 15", "close"}));
}

TEST_F(ParallelPort, TheFirstSerialPortIsTested) {
    plat::PtyDevice far;
    ASSERT_TRUE(far.IsOpen());
    plat::SetComDevice(1, far.Path());
    EXPECT_TRUE(CParallelPort::PortExists(0, true));
    plat::SetComDevice(1, "/nonexistent/tty");
    EXPECT_FALSE(CParallelPort::PortExists(0, true));
    plat::SetComDevice(1, "");
}

}  // namespace
}  // namespace lom_test
