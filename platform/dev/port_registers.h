// Direct access to the machine's I/O port registers. The platform runs as the
// NT family does: programs get no direct access, so every read and write of
// the system's registers fails. Tests stand a register bank in through the
// interface.
#pragma once

#include "platform/core/types.h"

namespace plat {

class PortRegisters {
public:
    virtual ~PortRegisters() = default;
    // False when the register cannot be reached; `value` is then untouched.
    virtual bool Read(WORD port, BYTE* value) = 0;
    virtual bool Write(WORD port, BYTE value) = 0;
};

// The system's registers: none can be reached.
PortRegisters& SystemPortRegisters();

}  // namespace plat
