/*
 * Drives serial ports through a pseudo-terminal pair: a test opens the near end by port number,
 * and the PtyDevice plays whatever sits at the far end. Most tests share a fixture that maps port
 * 7 to the pty's path before the test body and clears the mapping afterwards. Traffic tests run in
 * a fixed order: open, Configure, then send or write, waiting for the bytes to arrive before
 * reading, because reads do not wait for data. The last tests check how a port number is turned
 * into a device path, from this process's own setting or from the registry.
 */
#include <gtest/gtest.h>

#include <poll.h>

#include <string>
#include <vector>

#include "platform/dev/serial_line.h"
#include "platform/sys/registry.h"

namespace {

// A port on COM7 whose far end the test plays through the pty master.
class SerialLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(far_.IsOpen());
        // The mapping must stand before a test calls OpenComPort(7), as the port number is looked
        // up when the port is opened.
        plat::SetComDevice(7, far_.Path());
    }
    // The mapping outlives the fixture object, so it is cleared here; an empty path removes the
    // configured name.
    void TearDown() override { plat::SetComDevice(7, ""); }

    // Waits until the port sees `n` bytes from the far end.
    bool WaitIn(plat::SerialLine& line, int n) {
        // At most 500 polls of 10 ms each, so a silent far end fails the test after about five
        // seconds instead of hanging it.
        for (int tries = 0; tries < 500; ++tries) {
            if (line.InQueue() >= n) return true;
            pollfd p{line.Descriptor(), POLLIN, 0};
            ::poll(&p, 1, 10);
        }
        return false;
    }

    plat::PtyDevice far_;
};

TEST_F(SerialLineTest, BytesTravelBothWaysUnchanged) {
    auto line = plat::OpenComPort(7);
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->Configure({9600, 'N', 8, 1, false}));
    // Raw line: CR, LF, control and high bytes pass as they are.
    const std::string out("\r\n\x03\x11\x13\xff" "ab", 8);
    EXPECT_EQ(line->Write(reinterpret_cast<const BYTE*>(out.data()), 8, 1000), 8);
    EXPECT_EQ(far_.Receive(8), out);

    ASSERT_TRUE(far_.Send("\r\x04\xfe"));
    // The loop below stops at the first ReadByte that does not return 1, so reading before all
    // three bytes are in would end it early. A terminal in line mode would turn the CR into LF and
    // take 0x04 as end of input.
    ASSERT_TRUE(WaitIn(*line, 3));
    std::vector<int> got;
    BYTE b = 0;
    while (line->ReadByte(&b) == 1) got.push_back(b);
    EXPECT_EQ(got, (std::vector<int>{0x0D, 0x04, 0xFE}));
    EXPECT_EQ(line->ReadByte(&b), 0);
}

TEST_F(SerialLineTest, BlockReadTakesWhatWaitsUpToTheLength) {
    auto line = plat::OpenComPort(7);
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->Configure({}));
    ASSERT_TRUE(far_.Send("abcdefg"));
    ASSERT_TRUE(WaitIn(*line, 7));
    BYTE buf[16] = {};
    // Seven bytes wait: the first read takes 4, the second asks for 16 and gets the remaining 3,
    // and the third finds the queue empty and returns 0.
    ASSERT_EQ(line->Read(buf, 4), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), "abcd");
    ASSERT_EQ(line->Read(buf, 16), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 3), "efg");
    EXPECT_EQ(line->Read(buf, 16), 0);
}

TEST_F(SerialLineTest, PurgeInputDropsWaitingBytes) {
    auto line = plat::OpenComPort(7);
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->Configure({}));
    ASSERT_TRUE(far_.Send("xyz"));
    // Without this wait the queue could be empty simply because nothing had arrived yet, and the
    // purge would prove nothing.
    ASSERT_TRUE(WaitIn(*line, 3));
    EXPECT_TRUE(line->PurgeInput());
    EXPECT_EQ(line->InQueue(), 0);
}

TEST_F(SerialLineTest, PortIsNotShared) {
    auto first = plat::OpenComPort(7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(plat::OpenComPort(7), nullptr);
    // Destroying the line object is what frees the port for the next open.
    first.reset();
    EXPECT_NE(plat::OpenComPort(7), nullptr);
}

TEST_F(SerialLineTest, SettingsOutsideTheLineAreRefused) {
    auto line = plat::OpenComPort(7);
    ASSERT_NE(line, nullptr);
    // Each row departs from 9600, N, 8, 1 in a single field, so a refusal can be pinned to that
    // field.
    const plat::LineSettings bad[] = {
        {12345, 'N', 8, 1, false}, {9600, 'X', 8, 1, false}, {9600, 'N', 9, 1, false},
        {9600, 'N', 4, 1, false},  {9600, 'N', 8, 3, false}, {9600, 0, 8, 1, false},
    };
    for (const plat::LineSettings& s : bad)
        EXPECT_FALSE(line->Configure(s)) << s.baud << " " << s.parity << " " << s.dataBits << " "
                                         << s.stopBits;
    // All of these are applied to the same open line, after the refusals above, so a refused
    // Configure must leave the line usable.
    const plat::LineSettings good[] = {
        {115200, 'E', 7, 2, true}, {2400, 'O', 8, 1, false}, {9600, 'N', 5, 1, false},
    };
    for (const plat::LineSettings& s : good) EXPECT_TRUE(line->Configure(s)) << s.baud;
}

TEST(ComDevicePath, ConfiguredNameWinsAndMissingPortsAreEmpty) {
    plat::SetComDevice(3, "/dev/null-port");
    EXPECT_EQ(plat::ComDevicePath(3), "/dev/null-port");
    plat::SetComDevice(3, "");
    // With the name cleared the answer depends on the machine, so the test checks just that the
    // old name is gone.
    EXPECT_NE(plat::ComDevicePath(3), "/dev/null-port");
    EXPECT_EQ(plat::ComDevicePath(0), "");
    EXPECT_EQ(plat::ComDevicePath(4000), "");
    EXPECT_EQ(plat::OpenComPort(4000), nullptr);
}

TEST(OpenSerialDevice, RefusesFilesThatAreNoTerminal) {
    // /dev/null exists and can be opened, so the refusal has to come from its not being a
    // terminal.
    EXPECT_EQ(plat::OpenSerialDevice("/dev/null"), nullptr);
    EXPECT_EQ(plat::OpenSerialDevice(""), nullptr);
}

}  // namespace

namespace {

// Ports the registry names hold for every program that reads the registry
// file (the note-taker library is one, loaded with its own copy of this
// code); this process's own configuration still comes first.
TEST(ComDevicePath, TheRegistryNamesPortsByTheirDevice) {
    plat::PtyDevice far;
    ASSERT_TRUE(far.IsOpen());
    // The value name is the device path and its data is the port name; lower case "com12" must
    // still give port 12.
    plat::RegSetString(plat::RegRoot::LocalMachine, plat::kSerialCommKey, far.Path(), "com12");
    // A Windows device object names no device here.
    plat::RegSetString(plat::RegRoot::LocalMachine, plat::kSerialCommKey, "\\Device\\Serial0", "COM13");
    plat::RegSetString(plat::RegRoot::LocalMachine, plat::kSerialCommKey, "/dev/odd", "COMX");
    EXPECT_EQ(plat::ComDevicePath(12), far.Path());
    EXPECT_NE(plat::ComDevicePath(13), "\\Device\\Serial0");
    auto line = plat::OpenComPort(12);
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->Configure({}));
    EXPECT_EQ(line->Write(reinterpret_cast<const BYTE*>("ok"), 2, 1000), 2);
    EXPECT_EQ(far.Receive(2), "ok");
    line.reset();

    plat::SetComDevice(12, "/dev/elsewhere");
    EXPECT_EQ(plat::ComDevicePath(12), "/dev/elsewhere");
    // Clearing the override lets the registry entry answer for port 12 again before the ports are
    // listed.
    plat::SetComDevice(12, "");

    const std::vector<plat::ComPortEntry> ports = plat::ListComPorts();
    ASSERT_FALSE(ports.empty());
    EXPECT_EQ(ports[0].number, 12u);
    EXPECT_EQ(ports[0].path, far.Path());
    // Other ports depend on the machine, but neither port 12 nor its device may appear twice, and
    // the list must agree with ComDevicePath.
    for (std::size_t i = 1; i < ports.size(); ++i) {
        EXPECT_NE(ports[i].number, 12u);
        EXPECT_NE(ports[i].path, far.Path());
        EXPECT_EQ(ports[i].path, plat::ComDevicePath(ports[i].number));
    }
    plat::RegDeleteKey(plat::RegRoot::LocalMachine, plat::kSerialCommKey);
    EXPECT_NE(plat::ComDevicePath(12), far.Path());
}

}  // namespace
