// A fake of KGS's note-taker utility library: installed into a folder (a
// placeholder file and the registry value that names the folder), it answers
// as scripted, keeps the documents a test gives it and records every call.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "editor/transfer/kbdc_util_api.h"

namespace fakes {

class FakeKbdcUtil {
public:
    // `folder` is what the registry value will hold, separator included.
    explicit FakeKbdcUtil(std::string folder);
    ~FakeKbdcUtil();
    FakeKbdcUtil(const FakeKbdcUtil&) = delete;
    FakeKbdcUtil& operator=(const FakeKbdcUtil&) = delete;

    // The path the library is registered under.
    std::string Path() const { return folder_ + kbdc::kLibraryFile; }
    // Writes the registry value naming `folder` (default: the fake's own).
    static void SetInstallDir(const std::string& folder);
    // Re-registers the exports, leaving out `missingExport` (empty: none).
    void Register();

    // Calls the callback bmStart was given, as a thread of the library would;
    // returns what it answered.
    int Report(int status);

    // Script.
    std::string missingExport;
    int startResult = 1;
    std::optional<int> reportInStart = 1;  // status reported before bmStart returns
    int endResult = 1;
    int dataResult = 1;
    DWORD sizeSlack = 0;  // reported size is this much larger than the block
    int sendResult = 1;
    struct Document {
        std::string header;  // up to kHeaderSize bytes
        std::string file;
    };
    std::vector<Document> documents;

    // Record.
    std::vector<std::string> calls;  // "bmStart <device> <port> <speed>", "bmEnd", ...
    std::vector<std::string> sent;   // every image given to bmSendTextData2
    std::vector<HWND> windows;       // the window of every fetch and send

private:
    std::string folder_;
    kbdc::StatusCallback callback_ = nullptr;

    friend struct FakeKbdcExports;
};

}  // namespace fakes
