// The weekly refresh of the shared system dictionary folder "qor/sysdic" under
// the data folder, shared by the editor and the converter. An archive is taken
// only when its detached signature verifies against the key installed with
// the programs; it is downloaded only over https from the address that the
// programs' download settings give (none is built in); it is unpacked by the
// suite's unpacker into a staging folder that replaces the installed set in
// one rename, so that a failed or partial refresh leaves that set as it was.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/fetch/https_download.h"

namespace fetch {

// The download settings, in the folder of the installed programs beside the
// key: lines of a key, "=" and a value, ";" starting a comment, keys in any
// case, sections ignored. "SysDicServer" is the https address of the server
// (the archive's path on it, "/data/sysdic.zip", is fixed); "CaFile" names
// certificate authorities to trust for it instead of the system's.
inline constexpr char kDownloadSettingsFile[] = "download.ini";
inline constexpr char kArchivePathOnServer[] = "/data/sysdic.zip";

struct DownloadSettings {
    std::string server;
    std::string caFile;
};

// The settings from `programFolder`; empty ones (with the reason) when the
// file is missing, or when someone else than the user or root could have
// written it or its folder.
DownloadSettings ReadDownloadSettings(const std::string& programFolder, std::string* why);

// The date stamp of the refresh: month × 30 + day of the month (1 January is
// 31, 31 December 391), and today's by the local date.
int DayStamp(int month, int day);
int TodayStamp();

// The stamp kept in the stamp file: its leading digits (0 when it starts with
// anything else); nullopt when the file cannot be read.
std::optional<int> ReadStamp(const std::string& path);

// A refresh is due unless the last stamp is at most 7 days before today.
bool RefreshDue(std::optional<int> lastStamp, int today);

struct RefreshSetup {
    std::string dataFolder;     // the per-user data folder ("qor" lies below it)
    std::string programFolder;  // where the key and the download settings lie
    int today = 0;              // DayStamp of today
    DownloadLimits limits;
    std::function<bool()> keepGoing;                 // see DownloadRequest
    std::function<void(const std::string&)> trace;  // one line per step; may be empty
};

enum class RefreshResult {
    NotDue,        // refreshed this week already
    NothingTaken,  // no key, or no address and no archive of our own
    Refused,       // an archive did not verify, or could not be unpacked safely
    Failed,        // download or disk failure
    Installed,     // the new set is in place
};

// Unpacks a dictionary archive (its top folder "sysdic/") into a staging
// folder beside "`qorFolder`/sysdic" and swaps it in whole; entries outside
// the top folder, unsafe names, links and oversized entries refuse the
// archive. Installed, Refused or Failed; the installed set stays unless
// Installed.
RefreshResult UnpackDictionary(const std::string& archive, const std::string& qorFolder,
                               const std::function<void(const std::string&)>& trace = {});

// The refresh: when one is due, the stamp file "qor/lom/setsysdic.txt" gets
// today's stamp first (so that a failure is not retried until next week),
// then the archive is downloaded to "qor/lom/sysdic.zip" with its signature
// beside it, or, with no address set, that archive (signature beside it) is
// taken when it is there; verified, it is unpacked and swapped in.
RefreshResult RefreshSystemDictionary(const RefreshSetup& setup);

}  // namespace fetch
