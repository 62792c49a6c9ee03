#include "platform/fetch/https_download.h"

#include <curl/curl.h>
#include <strings.h>

#include <mutex>

#include "platform/core/files.h"

namespace fetch {

namespace {

constexpr long kMaxRedirects = 5;

struct Transfer {
    const DownloadRequest* request;
    std::function<bool(const char*, std::size_t)> sink;
    std::uint64_t received = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    bool stopped = false;
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    t->received += n;
    if (t->received > t->request->limits.maxBytes) {
        t->tooLarge = true;
        return 0;  // anything but n stops the transfer
    }
    if (!t->sink(data, n)) {
        t->writeFailed = true;
        return 0;
    }
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->request->keepGoing && !t->request->keepGoing()) {
        t->stopped = true;
        return 1;
    }
    return 0;
}

bool Run(const DownloadRequest& request, std::function<bool(const char*, std::size_t)> sink, std::string* why) {
    if (!IsHttpsUrl(request.url)) {
        *why = "not an https address: " + request.url;
        return false;
    }
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) {
        *why = "the download cannot start";
        return false;
    }
    Transfer t{&request, std::move(sink)};
    char error[CURL_ERROR_SIZE] = "";
    const DownloadLimits& limits = request.limits;
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, request.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.totalSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytes);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (code == CURLE_OK) return true;
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        *why = "larger than " + std::to_string(limits.maxBytes) + " bytes: " + request.url;
    } else if (t.writeFailed) {
        *why = "cannot store the download of " + request.url;
    } else if (t.stopped) {
        *why = "stopped: " + request.url;
    } else {
        *why = std::string(error[0] ? error : curl_easy_strerror(code)) + ": " + request.url;
    }
    return false;
}

}  // namespace

bool IsHttpsUrl(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    return url.size() > kScheme.size() && ::strncasecmp(url.data(), kScheme.data(), kScheme.size()) == 0;
}

bool DownloadTo(const DownloadRequest& request, int fd, std::string* why) {
    return Run(request, [fd](const char* data, std::size_t n) { return plat::WriteAll(fd, data, n); }, why);
}

bool DownloadToMemory(const DownloadRequest& request, std::string* out, std::string* why) {
    out->clear();
    return Run(request,
               [out](const char* data, std::size_t n) {
                   out->append(data, n);
                   return true;
               },
               why);
}

}  // namespace fetch
