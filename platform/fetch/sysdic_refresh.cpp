#include "platform/fetch/sysdic_refresh.h"

#include <stdio.h>
#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/core/files.h"
#include "platform/fetch/signature.h"
#include "platform/fetch/staging.h"
#include "platform/fetch/unzip.h"

namespace fetch {

namespace {

constexpr char kStampFile[] = "setsysdic.txt";
constexpr char kArchiveFile[] = "sysdic.zip";
constexpr int kRefreshDays = 7;
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;
constexpr std::size_t kMaxStampLine = 255;

std::string Trim(std::string text) {
    const char* blanks = " \t\r";
    text.erase(0, text.find_first_not_of(blanks));
    std::size_t end = text.find_last_not_of(blanks);
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

class Tracer {
public:
    explicit Tracer(const std::function<void(const std::string&)>& sink) : sink_(sink) {}
    void operator()(const std::string& line) const {
        if (sink_) sink_(line);
    }
    // Each line the unpacker printed.
    void Lines(const std::string& text) const {
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            (*this)(text.substr(start, end - start));
            start = end + 1;
        }
    }

private:
    const std::function<void(const std::string&)>& sink_;
};

// The lines the unpacker prints, read back for the trace.
class Captured {
public:
    Captured() : stream_(::open_memstream(&buffer_, &size_)) {}
    Captured(const Captured&) = delete;
    Captured& operator=(const Captured&) = delete;
    ~Captured() {
        if (stream_) std::fclose(stream_);
        std::free(buffer_);
    }
    std::FILE* stream() { return stream_; }
    std::string Text() {
        if (!stream_) return {};
        std::fflush(stream_);
        return std::string(buffer_, size_);
    }

private:
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* stream_;
};

RefreshResult Install(const std::string& archive, const std::string& qor, const Tracer& trace) {
    const std::string sysdic = plat::JoinPath(qor, "sysdic");
    StagingFolder staging;
    std::string why;
    if (!staging.Make(sysdic, &why)) {
        trace(why);
        return RefreshResult::Failed;
    }
    Captured out, err;
    // The out stream of a failed open_memstream is null; the unpacker then
    // has nowhere to print, so nothing is unpacked.
    if (!out.stream() || !err.stream()) return RefreshResult::Failed;
    UnzipOptions options;
    options.shownAs = sysdic;
    options.onlyTopFolder = true;
    const bool unpacked = UnzipDictionary(archive, staging.path(), out.stream(), err.stream(), {}, options);
    trace.Lines(out.Text());
    trace.Lines(err.Text());
    if (!unpacked) {
        trace("the archive was not unpacked; the installed dictionary stays");
        return RefreshResult::Refused;
    }
    if (!staging.SwapIn(&why)) {
        trace(why);
        return RefreshResult::Failed;
    }
    trace("the new dictionary is in place: " + sysdic);
    return RefreshResult::Installed;
}

bool Verified(const PublicKey& key, const std::string& archive, const std::string& signature,
              std::uint64_t maxBytes) {
    std::optional<std::string> sig = ReadBounded(signature, kSignatureBytes);
    std::optional<std::string> bytes = ReadBounded(archive, maxBytes);
    return sig && bytes && key.Verifies(*bytes, *sig);
}

}  // namespace

RefreshResult UnpackDictionary(const std::string& archive, const std::string& qorFolder,
                               const std::function<void(const std::string&)>& trace) {
    return Install(archive, qorFolder, Tracer(trace));
}

DownloadSettings ReadDownloadSettings(const std::string& programFolder, std::string* why) {
    DownloadSettings settings;
    const std::string path = plat::JoinPath(programFolder, kDownloadSettingsFile);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        *why = path + " does not exist";
        return settings;
    }
    std::string refusal = plat::LibraryFileRefusal(path);
    std::optional<std::string> text = refusal.empty() ? ReadBounded(path, kMaxSettingsBytes) : std::nullopt;
    if (!text) {
        *why = refusal.empty() ? path + " cannot be read" : refusal;
        return settings;
    }
    std::size_t start = 0;
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        std::string line = text->substr(start, end - start);
        start = end + 1;
        line = Trim(line.substr(0, line.find(';')));
        std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = Trim(line.substr(0, eq));
        std::string value = Trim(line.substr(eq + 1));
        if (::strcasecmp(key.c_str(), "SysDicServer") == 0) settings.server = value;
        if (::strcasecmp(key.c_str(), "CaFile") == 0) settings.caFile = value;
    }
    return settings;
}

int DayStamp(int month, int day) { return month * 30 + day; }

int TodayStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DayStamp(local.tm_mon + 1, local.tm_mday);
}

std::optional<int> ReadStamp(const std::string& path) {
    std::optional<std::string> text = ReadBounded(path, kMaxSettingsBytes);
    if (!text) return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < text->size() && i < kMaxStampLine && std::isdigit(static_cast<unsigned char>((*text)[i]));
         ++i) {
        if (value > 100000) break;  // no stamp is that large; stop before it overflows
        value = value * 10 + ((*text)[i] - '0');
    }
    return value;
}

bool RefreshDue(std::optional<int> lastStamp, int today) {
    return !lastStamp || today < *lastStamp || today > *lastStamp + kRefreshDays;
}

RefreshResult RefreshSystemDictionary(const RefreshSetup& setup) {
    const Tracer trace(setup.trace);
    const std::string qor = plat::JoinPath(setup.dataFolder, "qor");
    const std::string lom = plat::JoinPath(qor, "lom");
    const std::string stampPath = plat::JoinPath(lom, kStampFile);
    if (!RefreshDue(ReadStamp(stampPath), setup.today)) {
        trace("refreshed this week already");
        return RefreshResult::NotDue;
    }
    std::error_code ec;
    std::filesystem::create_directories(lom, ec);
    if (!plat::ReplaceFileWith(stampPath, std::to_string(setup.today))) trace("cannot write " + stampPath);

    std::string why;
    std::optional<PublicKey> key = LoadPublicKey(plat::JoinPath(setup.programFolder, kSigningKeyFile), &why);
    if (!key) {
        trace("no signing key (" + why + "): nothing is downloaded or unpacked");
        return RefreshResult::NothingTaken;
    }
    const std::string archive = plat::JoinPath(lom, kArchiveFile);
    const std::string signature = archive + kSignatureExtension;
    const DownloadSettings settings = ReadDownloadSettings(setup.programFolder, &why);
    if (settings.server.empty()) {
        trace("no download address set (" + (why.empty() ? std::string("no SysDicServer") : why) +
              "): no download");
        if (!std::filesystem::exists(archive, ec)) {
            trace("no archive of our own at " + archive + ": nothing to do");
            return RefreshResult::NothingTaken;
        }
        if (!Verified(*key, archive, signature, setup.limits.maxBytes)) {
            trace("the signature of " + archive + " does not verify: not taken");
            return RefreshResult::Refused;
        }
        trace("taking the archive " + archive);
        return Install(archive, qor, trace);
    }

    std::string server = settings.server;
    while (!server.empty() && server.back() == '/') server.pop_back();
    DownloadRequest request;
    request.url = server + kArchivePathOnServer;
    request.caFile = settings.caFile;
    request.limits = setup.limits;
    request.keepGoing = setup.keepGoing;
    DownloadRequest sigRequest = request;
    sigRequest.url += kSignatureExtension;
    sigRequest.limits.maxBytes = kSignatureBytes;
    std::string sigBytes, bytes;
    if (!DownloadToMemory(sigRequest, &sigBytes, &why) || !DownloadToMemory(request, &bytes, &why)) {
        trace("download failed: " + why);
        return RefreshResult::Failed;
    }
    if (!key->Verifies(bytes, sigBytes)) {
        trace("the signature of " + request.url + " does not verify: not taken");
        return RefreshResult::Refused;
    }
    if (!plat::ReplaceFileWith(archive, bytes) || !plat::ReplaceFileWith(signature, sigBytes)) {
        trace("cannot write " + archive);
        return RefreshResult::Failed;
    }
    trace("downloaded " + request.url);
    return Install(archive, qor, trace);
}

}  // namespace fetch
