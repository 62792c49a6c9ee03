#include "platform/sys/printers.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/core/sjis.h"

#ifdef TAV_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace plat {

namespace {

std::mutex g_mu;
PrinterSource g_source;

std::string ToSjis(const char* utf8) {
    if (!utf8) return {};
    auto s = Utf8ToCp932(utf8);
    return s ? *s : std::string(utf8);
}

#ifdef TAV_HAVE_CUPS
std::optional<std::vector<PrinterInfo>> CupsPrinters(std::string* error) {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    if (count <= 0) {
        const ipp_status_t status = cupsLastError();
        cupsFreeDests(count, dests);
        // No printer is an empty list; a service that cannot be reached is
        // an error with its own text.
        if (status == IPP_STATUS_OK || status == IPP_STATUS_ERROR_NOT_FOUND) return std::vector<PrinterInfo>{};
        if (error) *error = ToSjis(cupsLastErrorString());
        return std::nullopt;
    }
    std::vector<PrinterInfo> out;
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& d = dests[i];
        if (d.instance) continue;  // the same queue again, with other options
        PrinterInfo p;
        p.name = ToSjis(d.name);
        p.isDefault = d.is_default != 0;
        const char* location = cupsGetOption("printer-location", d.num_options, d.options);
        const char* uri = cupsGetOption("device-uri", d.num_options, d.options);
        p.location = ToSjis(location && *location ? location : uri ? uri : "");
        const char* state = cupsGetOption("printer-state", d.num_options, d.options);
        p.paused = state && std::atoi(state) == IPP_PSTATE_STOPPED;
        const char* reasons = cupsGetOption("printer-state-reasons", d.num_options, d.options);
        p.offline = reasons && std::strstr(reasons, "offline") != nullptr;
        const char* type = cupsGetOption("printer-type", d.num_options, d.options);
        p.network = type && (std::strtoul(type, nullptr, 10) & CUPS_PRINTER_REMOTE) != 0;
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, d.name, 0, CUPS_WHICHJOBS_ACTIVE);
        p.jobs = n > 0 ? n : 0;
        cupsFreeJobs(n > 0 ? n : 0, jobs);
        out.push_back(std::move(p));
    }
    cupsFreeDests(count, dests);
    return out;
}
#endif

}  // namespace

bool HavePrintService() {
#ifdef TAV_HAVE_CUPS
    return true;
#else
    return false;
#endif
}

void SetPrinterSource(PrinterSource source) {
    std::lock_guard<std::mutex> lk(g_mu);
    g_source = std::move(source);
}

std::optional<std::vector<PrinterInfo>> EnumPrinters(std::string* error) {
    PrinterSource source;
    {
        std::lock_guard<std::mutex> lk(g_mu);
        source = g_source;
    }
    if (source) return source(error);
#ifdef TAV_HAVE_CUPS
    return CupsPrinters(error);
#else
    // Built without the print service: the system knows no printer.
    return std::vector<PrinterInfo>{};
#endif
}

}  // namespace plat
