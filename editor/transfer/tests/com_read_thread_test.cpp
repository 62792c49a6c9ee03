// The plain port and the receive thread that hands each of its bytes to a
// window; the serial transfer's debug log.
#include "editor/transfer/com_read_thread.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/transfer/serial_port.h"
#include "editor/transfer/transfer_log.h"
#include "platform/core/files.h"
#include "platform/win/win.h"

namespace {

constexpr unsigned kReadPort = 23;

class ComReadThreadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::ResetWindowSystem();
        ASSERT_TRUE(far.IsOpen());
        plat::SetComDevice(kReadPort, far.Path());
        owner = CreateWindowEx(0, "Owner", "", 0, 0, 0, 10, 10, nullptr, 0,
                               [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                   if (m != WM_COMM_BYTE) return DefWindowProc(h, m, w, l);
                                   got.push_back(static_cast<char>(w));
                                   values.push_back(l);
                                   return 0;
                               });
        std::string text, spoken;
        // No flow control: every byte value is data.
        line = OpenTransferPort(kReadPort, 38400, 8, 0, &text, &spoken);
        ASSERT_NE(line, nullptr) << text;
    }
    void TearDown() override {
        reader.Stop();
        line.reset();
        plat::SetComDevice(kReadPort, "");
        plat::ResetWindowSystem();
    }
    // Takes messages until `n` bytes came (bounded in real time).
    void Pump(std::size_t n) {
        for (int i = 0; i < 20000 && got.size() < n; ++i) {
            MSG msg;
            if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
            else
                ::usleep(100);
        }
    }

    plat::PtyDevice far;
    std::unique_ptr<plat::SerialLine> line;
    CComReadThread reader;
    HWND owner = nullptr;
    std::string got;
    std::vector<LPARAM> values;
};

TEST_F(ComReadThreadTest, EveryByteArrivesInOrderAsOneMessage) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes.push_back(static_cast<char>(i * 7));
    for (int sync : {1, 0}) {
        SCOPED_TRACE(sync);
        got.clear();
        values.clear();
        ASSERT_TRUE(reader.Start({owner, line.get(), 77, sync}));
        EXPECT_FALSE(reader.Start({owner, line.get(), 77, sync}));  // one at a time
        ASSERT_TRUE(far.Send(bytes));
        Pump(bytes.size());
        EXPECT_TRUE(got == bytes) << got.size() << " of " << bytes.size();
        EXPECT_EQ(values.size(), bytes.size());
        EXPECT_EQ(values.front(), 77);
        reader.Stop();
        EXPECT_FALSE(reader.Running());
    }
}

TEST_F(ComReadThreadTest, StoppingWhileAByteIsBeingSentDoesNotHang) {
    ASSERT_TRUE(reader.Start({owner, line.get(), 1, 1}));
    ASSERT_TRUE(far.Send(std::string(100, 'x')));
    // Nothing is taken from the queue: the thread waits in its send.
    for (int i = 0; i < 200 && line->InQueue() > 99; ++i) ::usleep(1000);
    reader.Stop();
    EXPECT_FALSE(reader.Running());
}

TEST_F(ComReadThreadTest, TheThreadEndsWithItsWindowOrALineThatHangsUp) {
    ASSERT_TRUE(reader.Start({owner, line.get(), 1, 0}));
    DestroyWindow(owner);
    for (int i = 0; i < 2000 && reader.Running(); ++i) ::usleep(1000);
    EXPECT_FALSE(reader.Running());
    reader.Stop();

    auto gone = std::make_unique<plat::PtyDevice>();
    plat::SetComDevice(kReadPort + 1, gone->Path());
    std::string text, spoken;
    auto other = OpenTransferPort(kReadPort + 1, 9600, 8, 0, &text, &spoken);
    ASSERT_NE(other, nullptr);
    HWND window = CreateWindowEx(0, "Owner", "", 0, 0, 0, 10, 10, nullptr, 0, nullptr);
    CComReadThread second;
    ASSERT_TRUE(second.Start({window, other.get(), 1, 0}));
    gone.reset();  // the far end goes away
    for (int i = 0; i < 2000 && second.Running(); ++i) ::usleep(1000);
    EXPECT_FALSE(second.Running());
    second.Stop();
    plat::SetComDevice(kReadPort + 1, "");
}

TEST(OpenTransferPort, FailuresSayWhy) {
    std::string text, spoken;
    EXPECT_EQ(OpenTransferPort(4000, 9600, 8, 0, &text, &spoken), nullptr);
    EXPECT_EQ(text, "ポートの初期化に失敗しました");
    EXPECT_EQ(spoken, "ﾎﾟｰﾄﾉ ｼｮｷｶﾆ ｼｯﾊﾟｲｼﾏｼﾀ");
    plat::PtyDevice far;
    plat::SetComDevice(kReadPort, far.Path());
    EXPECT_EQ(OpenTransferPort(kReadPort, 12345, 8, 0, &text, &spoken), nullptr);
    EXPECT_EQ(text, "シリアルポートのパラメータ設定に失敗しました");
    EXPECT_EQ(spoken, "ｼﾘｱﾙ ﾎﾟｰﾄﾉ ﾊﾟﾗﾒｰﾀ ｾｯﾃｲﾆ ｼｯﾊﾟｲ ｼﾏｼﾀ");
    plat::SetComDevice(kReadPort, "");
}

// The log holds the documents sent: nothing without the debug switch, and
// with it a file in the user's data folder that only the user can read.
void SendThreeBytes() {
    CSerialPort port;
    ASSERT_EQ(port.InitPort(nullptr, kReadPort, 9600, 'N', 8, 1, 0, 0), 1);
    port.m_nDirect = 1;
    ASSERT_EQ(port.StartMonitoring(), 1);
    port.WriteString("\x10\x0D\x0A", 3);
    port.ClosePort();
}

TEST(TransferLog, OnlyUnderTheDebugSwitchAndForTheUserAlone) {
    plat::PtyDevice far;
    plat::SetComDevice(kReadPort, far.Path());
    const std::string path = TransferLogPath();
    EXPECT_EQ(path.rfind(plat::DataFolder(), 0), 0u);
    ::unlink(path.c_str());
    SendThreeBytes();
    struct stat st;
    EXPECT_NE(::stat(path.c_str(), &st), 0) << "a log without the switch";

    // A log left readable by others is made the user's alone.
    ::mkdir(plat::JoinPath(plat::DataFolder(), "qor").c_str(), 0700);
    ::mkdir(plat::JoinPath(plat::DataFolder(), "qor/tav").c_str(), 0700);
    ASSERT_TRUE(plat::ReplaceFileWith(path, "old\n"));
    ::chmod(path.c_str(), 0644);
    SetTransferLog(true);
    SendThreeBytes();
    SetTransferLog(false);
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(plat::ReadFile(path), "old\nInitPort\n" + far.Path() + "  23\nwrite  10 0D 0A\n");
    plat::SetComDevice(kReadPort, "");
}

}  // namespace
