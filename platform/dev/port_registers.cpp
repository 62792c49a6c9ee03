#include "platform/dev/port_registers.h"

namespace plat {

namespace {

class NoPortRegisters : public PortRegisters {
public:
    bool Read(WORD, BYTE*) override { return false; }
    bool Write(WORD, BYTE) override { return false; }
};

}  // namespace

PortRegisters& SystemPortRegisters() {
    static NoPortRegisters registers;
    return registers;
}

}  // namespace plat
