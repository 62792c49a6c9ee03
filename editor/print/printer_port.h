// The parallel printer ports: finds the LPT ports of the machine, reads their
// status, writes a data byte and pulses the strobe through the port registers.
#pragma once

#include "platform/core/types.h"
#include "platform/dev/port_registers.h"

// What the port detection looks at.
struct PortMachine {
    DWORD platformId = 0;       // plat::kPlatformWin9x or plat::kPlatformNt
    WORD spaceScanCode = 0;     // the scan code of the space key
    bool driveAFixed = false;   // drive A: is a fixed disk
    plat::PortRegisters* registers = nullptr;
};

// This machine, as the platform reports it.
PortMachine ThisMachine();

class CPrinterPort {
public:
    static constexpr int kSlots = 3;  // LPT1-LPT3

    CPrinterPort();
    explicit CPrinterPort(const PortMachine& machine);

    int ReadStatus(BYTE* status, int slot);
    int WriteByte(BYTE value, int slot);
    int IsReady(int slot);
    int Strobe(int slot, DWORD pauseMs, int wait);

    // The port base of a slot; 0 when the slot has no port.
    WORD Base(int slot) const { return HasPort(slot) ? m_Base[slot] : 0; }
    bool IsNt() const { return m_IsNT != 0; }
    bool IsPc98() const { return m_IsPC98 != 0; }

private:
    void Detect(const PortMachine& machine);
    bool HasPort(int slot) const { return slot >= 0 && slot < kSlots && m_Base[slot] != 0; }
    bool ReadRegister(WORD port, BYTE* value);
    bool WriteRegister(WORD port, BYTE value);

    WORD m_Base[kSlots] = {0, 0, 0};
    int m_IsNT = 0;
    int m_IsPC98 = 0;
    plat::PortRegisters* m_Registers = nullptr;
};
