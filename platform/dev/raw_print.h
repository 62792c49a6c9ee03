// Raw print jobs: bytes for a printer that are passed on unchanged. They go to
// a queue of the system's print service (CUPS) chosen by name, or, when no
// print service runs, into a file of the spool folder.
#pragma once

#include <memory>
#include <string>

#include "platform/core/types.h"

namespace plat {

class RawPrintJob {
public:
    virtual ~RawPrintJob() = default;
    // False when the bytes could not be passed on; the job is then broken.
    virtual bool Write(const BYTE* data, std::size_t length) = 0;
    // Ends the document and hands the job to the printer; false when it was
    // not taken.
    virtual bool Finish() = 0;
    // Drops the job: nothing of it is printed.
    virtual void Cancel() = 0;
    // Where the job went: the queue's job number or the spool file's path.
    virtual std::string Where() const = 0;
};

// The document format of a job's bytes.
enum class PrintFormat { kRaw, kPdf };

// Starts a job on the printer `printer` (Shift-JIS) titled `title`; null
// with `error` set when the printer cannot take it. Without a print service
// the job is written into the spool folder.
std::unique_ptr<RawPrintJob> OpenRawPrintJob(const std::string& printer, const std::string& title,
                                             PrintFormat format = PrintFormat::kRaw, std::string* error = nullptr);

// The folder of jobs written while no print service runs: set by the
// program or a test, else "qor/tav/spool" under the data folder.
std::string SpoolFolder();
void SetSpoolFolder(const std::string& folder);

// The print service's address for this thread ("host:port" or a socket
// path); empty gives back the configured one.
void SetPrintServer(const std::string& server);

// Whether a print service answers now (CUPS at its configured address).
bool PrintServiceRuns();

}  // namespace plat
