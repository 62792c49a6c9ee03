// Byte-level access to the machine's parallel printer ports through Linux's
// parallel port device (ppdev): a status byte, a ready test, a data byte and
// a strobe pulse. Each operation opens and claims the port, works and lets it
// go, so that the port is held only while it is used.
#pragma once

#include <memory>
#include <string>

#include "platform/core/types.h"

namespace lom {

// One parallel port device; the system's speaks to the device of "LPT<n+1>"
// (/dev/parport<n> unless configured), tests stand in their own.
class ParallelDevice {
  public:
    virtual ~ParallelDevice() = default;
    // Opens and claims port n (from 0) for one operation.
    virtual bool Open(int n) = 0;
    virtual void Close() = 0;
    virtual bool ReadStatus(BYTE* status) = 0;
    virtual bool WriteData(BYTE value) = 0;
    virtual bool WriteControl(BYTE value) = 0;
    // The port's I/O base as the system reports it, 0 when unknown.
    virtual WORD Base(int n) = 0;
};

// The system's ports (/dev/parport0-2 through ppdev).
ParallelDevice& SystemParallelDevice();

class CParallelPort {
  public:
    static constexpr int kSlots = 3;

    // Detects the machine's family (PC-98 by its space key's scan code) and
    // fills a slot for each port that opens.
    CParallelPort();
    CParallelPort(ParallelDevice& device, bool pc98);

    int ReadStatus(BYTE* status, int slot);
    // True when "COM<index+1>" (com set) or the parallel port `index` opens.
    static bool PortExists(int index, bool com);
    int IsReady(int slot);
    int WriteByte(BYTE value, int slot);
    int Strobe(int slot, DWORD delayMs, int waitBusy);

    WORD SlotBase(int slot) const { return slot >= 0 && slot < kSlots ? m_Base[slot] : 0; }
    bool IsPc98() const { return m_IsPC98 != 0; }

  private:
    void Detect();
    bool Usable(int slot) const { return slot >= 0 && slot < kSlots && m_Base[slot] != 0; }
    bool OpenSlot(int slot);
    void Report(const char* what, int slot) const;

    WORD m_Base[kSlots] = {0, 0, 0};
    int m_IsPC98 = 0;
    ParallelDevice* m_Device;
};

}  // namespace lom
