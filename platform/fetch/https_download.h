// Downloads over https only, with the server's certificate checked, also on
// every redirect; bounded in size and in time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace fetch {

struct DownloadLimits {
    std::uint64_t maxBytes = std::uint64_t{256} << 20;
    long connectSeconds = 30;
    long totalSeconds = 900;
    // Slower than this many bytes a second for `lowSpeedSeconds` gives up.
    long lowSpeedBytes = 256;
    long lowSpeedSeconds = 60;
};

struct DownloadRequest {
    std::string url;
    // Certificate authorities to trust instead of the system's (a PEM file);
    // empty: the system's.
    std::string caFile;
    DownloadLimits limits;
    // Asked now and then while the download runs (on the calling thread); a
    // false answer stops it. May be empty.
    std::function<bool()> keepGoing;
};

// Whether `url` is an https address (the scheme in any case).
bool IsHttpsUrl(std::string_view url);

// Downloads the whole resource into `fd` (written from its current
// position). False, with the reason, for an address that is not https, a
// redirect to anything but https, a certificate that does not check, an HTTP
// error, a body larger than the limit, a download cut short, the time limits
// and a stop asked for by keepGoing.
bool DownloadTo(const DownloadRequest& request, int fd, std::string* why);

// The same into memory.
bool DownloadToMemory(const DownloadRequest& request, std::string* out, std::string* why);

}  // namespace fetch
