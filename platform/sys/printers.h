// The ink printers of the system's print service (CUPS destinations, when
// the program was built with libcups), as the printer choice shows them:
// name, location, default flag, state and kind; and the set-up a print job
// starts from (orientation and paper of the default printer).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plat {

struct PrinterInfo {
    std::string name;      // Shift-JIS
    std::string location;  // where it is: the print service's location, else its device
    bool isDefault = false;
    bool paused = false;
    bool offline = false;
    bool network = false;  // a printer shared from another machine; else local
    int jobs = 0;          // jobs waiting
};

// The printers, in the print service's order; an empty list when there are
// none. Null with `error` set when the print service cannot be asked.
std::optional<std::vector<PrinterInfo>> EnumPrinters(std::string* error = nullptr);

// Replaces the print service for tests (null gives the real one back).
using PrinterSource = std::function<std::optional<std::vector<PrinterInfo>>(std::string* error)>;
void SetPrinterSource(PrinterSource source);

// Whether the real print service is built in.
bool HavePrintService();

// Paper and orientation of an ink print job (the values of the printer
// set-up of the other system: orientation 1 portrait, 2 landscape; paper 9
// is A4).
inline constexpr int kOrientationPortrait = 1;
inline constexpr int kPaperA4 = 9;
struct PrinterSetup {
    std::string device;  // the printer's name; empty for none
    int orientation = kOrientationPortrait;
    int paper = kPaperA4;
};

}  // namespace plat
