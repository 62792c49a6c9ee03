// Parallel printer ports through Linux's ppdev: "LPTn" is /dev/parport(n-1)
// (or the device configured for n), claimed for the program alone; bytes go
// out with the port's compatibility handshake, and a printer's answers are
// read back in nibble mode.
#pragma once

#include <memory>
#include <string>

#include "platform/dev/serial_line.h"

namespace plat {

std::string LptDevicePath(unsigned n);
// Configures the device of "LPTn"; an empty path removes the configuration.
void SetLptDevice(unsigned n, const std::string& path);

// Opens and claims the port of "LPTn"; null (errno set) when it does not
// exist, is no parallel port or is claimed by another program.
std::unique_ptr<SerialLine> OpenLptPort(unsigned n);

}  // namespace plat
