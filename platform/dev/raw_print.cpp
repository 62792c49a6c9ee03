#include "platform/dev/raw_print.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/core/files.h"
#include "platform/core/sjis.h"

#ifdef TAV_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace plat {

namespace {

std::mutex g_mu;
std::string g_spool;

bool MakeFolders(const std::string& path) {
    std::string at;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!at.empty() && ::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
        if (i < path.size()) at += path[i];
    }
    return true;
}

// A queue name as a file name: what is not a plain letter, digit, point,
// dash or underscore becomes an underscore.
std::string FileNamePart(const std::string& name) {
    std::string out;
    for (unsigned char c : name) out += (std::isalnum(c) || c == '.' || c == '-' || c == '_') ? static_cast<char>(c) : '_';
    if (out.empty() || out[0] == '.') out.insert(out.begin(), '_');
    return out;
}

// A job in the spool folder: written under a name of its own, renamed to its
// final ".prn" name only when it is complete.
class SpoolFileJob : public RawPrintJob {
public:
    SpoolFileJob(int fd, std::string part, std::string final) : fd_(fd), part_(std::move(part)), final_(std::move(final)) {}
    ~SpoolFileJob() override { Cancel(); }
    bool Write(const BYTE* data, std::size_t length) override {
        while (fd_ >= 0 && length > 0) {
            const ssize_t n = ::write(fd_, data, length);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            data += n;
            length -= static_cast<std::size_t>(n);
        }
        return fd_ >= 0;
    }
    bool Finish() override {
        if (fd_ < 0) return false;
        const bool ok = ::fsync(fd_) == 0 && ::close(fd_) == 0;
        fd_ = -1;
        if (!ok || ::rename(part_.c_str(), final_.c_str()) != 0) {
            ::unlink(part_.c_str());
            return false;
        }
        done_ = true;
        return true;
    }
    void Cancel() override {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        if (!done_) ::unlink(part_.c_str());
    }
    std::string Where() const override { return final_; }

private:
    int fd_;
    std::string part_, final_;
    bool done_ = false;
};

std::unique_ptr<RawPrintJob> OpenSpoolFile(const std::string& printer, PrintFormat format, std::string* error) {
    const std::string folder = SpoolFolder();
    if (!MakeFolders(folder)) {
        if (error) *error = std::strerror(errno);
        return nullptr;
    }
    const std::string base = folder + "/" + FileNamePart(printer);
    const char* ext = format == PrintFormat::kPdf ? ".pdf" : ".prn";
    for (int n = 1; n < 10000; ++n) {
        char number[16];
        std::snprintf(number, sizeof number, ".%04d", n);
        const std::string final = base + number + ext;
        const std::string part = final + ".part";
        if (::access(final.c_str(), F_OK) == 0) continue;
        const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) return std::make_unique<SpoolFileJob>(fd, part, final);
        if (errno != EEXIST) break;
    }
    if (error) *error = std::strerror(errno);
    return nullptr;
}

#ifdef TAV_HAVE_CUPS
class CupsJob : public RawPrintJob {
public:
    CupsJob(http_t* http, std::string queue, int id) : http_(http), queue_(std::move(queue)), id_(id) {}
    ~CupsJob() override { Cancel(); }
    bool Write(const BYTE* data, std::size_t length) override {
        if (!open_) return false;
        return cupsWriteRequestData(http_, reinterpret_cast<const char*>(data), length) == HTTP_STATUS_CONTINUE;
    }
    bool Finish() override {
        if (!open_) return false;
        open_ = false;
        const ipp_status_t status = cupsFinishDocument(http_, queue_.c_str());
        Close();
        finished_ = status == IPP_STATUS_OK;
        if (!finished_) cupsCancelJob2(CUPS_HTTP_DEFAULT, queue_.c_str(), id_, 0);
        return finished_;
    }
    void Cancel() override {
        if (finished_ || id_ == 0) return;
        if (open_) {
            open_ = false;
            cupsFinishDocument(http_, queue_.c_str());
        }
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue_.c_str(), id_, 0);
        id_ = 0;
        Close();
    }
    std::string Where() const override { return queue_ + "-" + std::to_string(id_); }

private:
    void Close() {
        if (http_) httpClose(http_);
        http_ = nullptr;
    }
    http_t* http_;
    std::string queue_;
    int id_;
    bool open_ = true;
    bool finished_ = false;
};

std::unique_ptr<RawPrintJob> OpenCupsJob(const std::string& queue, const std::string& title, PrintFormat format,
                                         std::string* error) {
    auto fail = [error]() -> std::unique_ptr<RawPrintJob> {
        if (error) {
            auto text = Utf8ToCp932(cupsLastErrorString());
            *error = text ? *text : cupsLastErrorString();
        }
        return nullptr;
    };
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
    if (!dest) return fail();
    cupsFreeDests(1, dest);
    const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), title.c_str(), 0, nullptr);
    if (id == 0) return fail();
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (!http) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), id, 0);
        return fail();
    }
    const char* type = format == PrintFormat::kPdf ? "application/pdf" : CUPS_FORMAT_RAW;
    if (cupsStartDocument(http, queue.c_str(), id, title.c_str(), type, 1) != HTTP_STATUS_CONTINUE) {
        httpClose(http);
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), id, 0);
        return fail();
    }
    return std::make_unique<CupsJob>(http, queue, id);
}
#endif

}  // namespace

std::string SpoolFolder() {
    std::lock_guard<std::mutex> lk(g_mu);
    if (!g_spool.empty()) return g_spool;
    return DataFolder() + "/qor/tav/spool";
}

void SetSpoolFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lk(g_mu);
    g_spool = folder;
}

void SetPrintServer(const std::string& server) {
#ifdef TAV_HAVE_CUPS
    cupsSetServer(server.empty() ? nullptr : server.c_str());
#else
    (void)server;
#endif
}

bool PrintServiceRuns() {
#ifdef TAV_HAVE_CUPS
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 3000,
                                nullptr);
    if (!http) return false;
    httpClose(http);
    return true;
#else
    return false;
#endif
}

std::unique_ptr<RawPrintJob> OpenRawPrintJob(const std::string& printer, const std::string& title, PrintFormat format,
                                             std::string* error) {
    auto utf8 = Cp932ToUtf8(printer);
    const std::string queue = utf8 ? *utf8 : printer;
    auto titleUtf8 = Cp932ToUtf8(title);
#ifdef TAV_HAVE_CUPS
    if (PrintServiceRuns()) return OpenCupsJob(queue, titleUtf8 ? *titleUtf8 : title, format, error);
#endif
    return OpenSpoolFile(queue, format, error);
}

}  // namespace plat
