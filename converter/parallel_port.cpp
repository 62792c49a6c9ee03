#include "converter/parallel_port.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/files.h"
#include "platform/dev/parallel_line.h"
#include "platform/dev/serial_line.h"
#include "platform/win/clock.h"
#include "platform/win/input.h"

namespace lom {

namespace {

constexpr WORD kAtBases[CParallelPort::kSlots] = {0x378, 0x278, 0x3BC};
constexpr WORD kPc98Base = 0x40;
constexpr BYTE kAtReadyBits = 0x10 | 0x40 | 0x80;
constexpr BYTE kPc98ReadyBits = 0x04 | 0x10 | 0x80;
constexpr BYTE kAtAckBit = 0x10;
constexpr int kBusyReads = 100;
constexpr UINT kSpaceKey = 0x20;
constexpr WORD kPc98SpaceScan = 0x34;

// "LPT<n+1>": its configured device, else /dev/parport<n>.
std::string DevicePath(int n) { return plat::LptDevicePath(static_cast<unsigned>(n) + 1); }

// ppdev: the port is claimed for each operation and released after it.
class PpdevDevice : public ParallelDevice {
  public:
    bool Open(int n) override {
        Close();
        fd_ = ::open(DevicePath(n).c_str(), O_RDWR | O_CLOEXEC);
        if (fd_ < 0) return false;
        if (::ioctl(fd_, PPEXCL) != 0 || ::ioctl(fd_, PPCLAIM) != 0) {
            ::close(fd_);
            fd_ = -1;
            return false;
        }
        return true;
    }
    void Close() override {
        if (fd_ < 0) return;
        ::ioctl(fd_, PPRELEASE);
        ::close(fd_);
        fd_ = -1;
    }
    bool ReadStatus(BYTE* status) override {
        unsigned char s = 0;
        if (fd_ < 0 || ::ioctl(fd_, PPRSTATUS, &s) != 0) return false;
        *status = s;
        return true;
    }
    bool WriteData(BYTE value) override {
        unsigned char v = value;
        return fd_ >= 0 && ::ioctl(fd_, PPWDATA, &v) == 0;
    }
    bool WriteControl(BYTE value) override {
        unsigned char v = value;
        return fd_ >= 0 && ::ioctl(fd_, PPWCONTROL, &v) == 0;
    }
    WORD Base(int n) override {
        std::optional<std::string> text =
            plat::ReadFile("/proc/sys/dev/parport/parport" + std::to_string(n) + "/base-addr");
        if (!text) return 0;
        return static_cast<WORD>(std::strtoul(text->c_str(), nullptr, 10));
    }
    ~PpdevDevice() override { Close(); }

  private:
    int fd_ = -1;
};

}  // namespace

ParallelDevice& SystemParallelDevice() {
    static PpdevDevice device;
    return device;
}

CParallelPort::CParallelPort() : m_Device(&SystemParallelDevice()) {
    m_IsPC98 = VirtualKeyToScan(kSpaceKey, nullptr) == kPc98SpaceScan ? 1 : 0;
    Detect();
}

CParallelPort::CParallelPort(ParallelDevice& device, bool pc98)
    : m_IsPC98(pc98 ? 1 : 0), m_Device(&device) {
    Detect();
}

void CParallelPort::Detect() {
    for (int n = 0; n < kSlots; ++n) {
        const WORD candidate = m_IsPC98 && n == 0 ? kPc98Base : kAtBases[n];
        if (!m_Device->Open(n)) {
            std::fprintf(stderr, "Error opening port %d\n", candidate);
            continue;
        }
        BYTE status = 0;
        if (!m_Device->ReadStatus(&status)) {
            std::fprintf(stderr, "Error reading from port %d\n", candidate);
        } else {
            const WORD base = m_Device->Base(n);
            m_Base[n] = base != 0 ? base : candidate;
        }
        m_Device->Close();
    }
}

void CParallelPort::Report(const char* what, int slot) const {
    std::fprintf(stderr, "%s%d\n", what, static_cast<int>(m_Base[slot]));
}

bool CParallelPort::OpenSlot(int slot) {
    if (m_Device->Open(slot)) return true;
    Report("Error opening port ", slot);
    return false;
}

int CParallelPort::ReadStatus(BYTE* status, int slot) {
    if (!status || !Usable(slot) || !OpenSlot(slot)) return 0;
    const bool ok = m_Device->ReadStatus(status);
    if (!ok) Report("Error reading from port ", slot);
    m_Device->Close();
    return ok ? 1 : 0;
}

bool CParallelPort::PortExists(int index, bool com) {
    if (index < 0) return false;
    if (com) {
        const std::string device = plat::ComDevicePath(static_cast<unsigned>(index) + 1);
        if (device.empty()) return false;
        int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        ::close(fd);
        return true;
    }
    ParallelDevice& device = SystemParallelDevice();
    if (!device.Open(index)) return false;
    device.Close();
    return true;
}

int CParallelPort::IsReady(int slot) {
    if (!Usable(slot)) return 1;
    BYTE status = 0;
    if (!ReadStatus(&status, slot)) return 0;
    const BYTE bits = m_IsPC98 ? kPc98ReadyBits : kAtReadyBits;
    return (status & bits) == bits ? 1 : 0;
}

int CParallelPort::WriteByte(BYTE value, int slot) {
    if (!Usable(slot) || !OpenSlot(slot)) return 0;
    const bool ok = m_Device->WriteData(value);
    if (!ok) Report("Error writing to port ", slot);
    m_Device->Close();
    return ok ? 1 : 0;
}

int CParallelPort::Strobe(int slot, DWORD delayMs, int waitBusy) {
    if (!Usable(slot) || !OpenSlot(slot)) return 0;
    bool ok = true;
    auto control = [&](BYTE value) {
        if (!m_Device->WriteControl(value)) {
            Report("Error writing to port ", slot);
            ok = false;
        }
    };
    if (m_IsPC98) {
        control(14);
        if (delayMs) Sleep(delayMs);
        control(15);
    } else {
        control(5);
        if (waitBusy) {
            for (int i = 0; i < kBusyReads; ++i) {
                BYTE status = 0;
                if (m_Device->ReadStatus(&status) && (status & kAtAckBit)) break;
                if (delayMs) Sleep(delayMs);
            }
        } else if (delayMs) {
            Sleep(delayMs);
        }
        control(4);
        if (waitBusy && !(slot == 0 && !Usable(1) && !Usable(2))) Sleep(1);
    }
    m_Device->Close();
    return ok ? 1 : 0;
}

}  // namespace lom
