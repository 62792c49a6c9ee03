#include "editor/print/printer_port.h"

#include "platform/sys/drives.h"
#include "platform/sys/os_version.h"
#include "platform/win/clock.h"
#include "platform/win/input.h"

namespace {

// Register layout and bits of the two PC families.
constexpr WORD kAtBases[] = {0x378, 0x278, 0x3BC};  // tried in this order
constexpr WORD kPc98Base = 0x40;
constexpr WORD kAtStatusOffset = 1;
constexpr WORD kAtControlOffset = 2;
constexpr WORD kPc98StatusOffset = 2;
constexpr WORD kPc98StrobeOffset = 6;
constexpr BYTE kAbsentStatus = 0xFF;
constexpr BYTE kAtReadyBits = 0x10 | 0x40 | 0x80;
constexpr BYTE kPc98ReadyBits = 0x04 | 0x10 | 0x80;
constexpr BYTE kAtAckBit = 0x10;
constexpr BYTE kAtStrobeOn = 0x05;
constexpr BYTE kAtStrobeOff = 0x04;
constexpr BYTE kPc98StrobeOn = 0x0E;
constexpr BYTE kPc98StrobeOff = 0x0F;
constexpr int kAckReads = 100;
constexpr UINT kSpaceKey = 0x20;
constexpr WORD kPc98SpaceScan = 0x34;
constexpr WORD kAtSpaceScan = 0x39;

}  // namespace

PortMachine ThisMachine() {
    PortMachine m;
    m.platformId = plat::GetOsVersion().dwPlatformId;
    m.spaceScanCode = VirtualKeyToScan(kSpaceKey, nullptr);
    auto driveA = plat::GetDrive('A');
    m.driveAFixed = driveA && !driveA->removable;
    m.registers = &plat::SystemPortRegisters();
    return m;
}

CPrinterPort::CPrinterPort() : CPrinterPort(ThisMachine()) {}

CPrinterPort::CPrinterPort(const PortMachine& machine) : m_Registers(machine.registers) { Detect(machine); }

void CPrinterPort::Detect(const PortMachine& machine) {
    if (machine.spaceScanCode == kPc98SpaceScan) {
        m_IsPC98 = 1;
    } else if (machine.spaceScanCode != kAtSpaceScan) {
        m_IsPC98 = machine.driveAFixed ? 1 : 0;
    }
    if (machine.platformId == plat::kPlatformNt) {
        // No direct register access on this family: no ports at all.
        m_IsNT = 1;
        return;
    }
    if (m_IsPC98) {
        m_Base[0] = kPc98Base;
        return;
    }
    int next = 0;
    for (WORD base : kAtBases) {
        BYTE status = kAbsentStatus;
        if (ReadRegister(static_cast<WORD>(base + kAtStatusOffset), &status) && status != kAbsentStatus) {
            m_Base[next++] = base;
        }
    }
}

bool CPrinterPort::ReadRegister(WORD port, BYTE* value) { return m_Registers && m_Registers->Read(port, value); }

bool CPrinterPort::WriteRegister(WORD port, BYTE value) { return m_Registers && m_Registers->Write(port, value); }

int CPrinterPort::ReadStatus(BYTE* status, int slot) {
    if (!HasPort(slot) || !status) return 0;
    WORD offset = m_IsPC98 ? kPc98StatusOffset : kAtStatusOffset;
    return ReadRegister(static_cast<WORD>(m_Base[slot] + offset), status) ? 1 : 0;
}

int CPrinterPort::WriteByte(BYTE value, int slot) {
    if (!HasPort(slot)) return 0;
    return WriteRegister(m_Base[slot], value) ? 1 : 0;
}

int CPrinterPort::IsReady(int slot) {
    if (!HasPort(slot)) return 1;
    BYTE status = 0;
    if (!ReadStatus(&status, slot)) return 0;
    BYTE bits = m_IsPC98 ? kPc98ReadyBits : kAtReadyBits;
    return (status & bits) == bits ? 1 : 0;
}

int CPrinterPort::Strobe(int slot, DWORD pauseMs, int wait) {
    if (!HasPort(slot)) return 0;
    WORD base = m_Base[slot];
    if (m_IsPC98) {
        WriteRegister(static_cast<WORD>(base + kPc98StrobeOffset), kPc98StrobeOn);
        if (pauseMs) Sleep(pauseMs);
        WriteRegister(static_cast<WORD>(base + kPc98StrobeOffset), kPc98StrobeOff);
        return 1;
    }
    WriteRegister(static_cast<WORD>(base + kAtControlOffset), kAtStrobeOn);
    if (wait) {
        for (int i = 0; i < kAckReads; ++i) {
            BYTE status = 0;
            if (ReadRegister(static_cast<WORD>(base + kAtStatusOffset), &status) && (status & kAtAckBit)) break;
            if (pauseMs) Sleep(pauseMs);
        }
    } else if (pauseMs) {
        Sleep(pauseMs);
    }
    WriteRegister(static_cast<WORD>(base + kAtControlOffset), kAtStrobeOff);
    if (wait && !(slot == 0 && !HasPort(1) && !HasPort(2))) Sleep(1);
    return 1;
}
