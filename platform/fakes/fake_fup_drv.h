// A fake of the USB embosser driver library: registered where the library
// would be loaded from, it answers as scripted and records every call.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "editor/print/fup_drv_api.h"

namespace fakes {

class FakeFupDrv {
public:
    FakeFupDrv();
    ~FakeFupDrv();
    FakeFupDrv(const FakeFupDrv&) = delete;
    FakeFupDrv& operator=(const FakeFupDrv&) = delete;

    // The path the library is registered under.
    static std::string Path();
    // Re-registers the exports, leaving out `missingExport` (empty: none).
    void Register();

    // Script.
    std::string missingExport;
    int openResult = 0;
    std::deque<int> closeAnswers;  // answered in turn; closeResult once empty
    int closeResult = 0;
    int busyResult = 0;
    int writeResult = 0;
    int versionResult = 0;
    std::string version = "FUP 1.00";  // written into the version buffer

    // Record.
    std::vector<std::string> calls;    // "FUP_Open 7", "FUP_Close", "FUP_Write 12", ...
    std::vector<std::string> written;  // the data of every write
    std::vector<HWND> windows;         // the window of every open
};

}  // namespace fakes
