#include "tools/update/procedure.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/core/files.h"
#include "platform/core/sjis.h"
#include "platform/fetch/safe_names.h"
#include "tools/update/lzh_archive.h"
#include "tools/update/packed_file.h"

namespace update {

namespace {

constexpr char kManualFolder[] = "テキストマニュアル";
constexpr char kDocFolder[] = "doc";
constexpr std::size_t kPieceBytes = 4096;

std::string Format(const char* format, const std::string& text) {
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, format, text.c_str());
    return buffer;
}

std::string Caption(const char* verb, int percent) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%s中 (%ld%c)", verb, static_cast<long>(percent), '%');
    return buffer;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string BaseOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file's last-write time (to the second, and exactly); false when it
// cannot be read.
bool WriteTime(const std::string& path, std::time_t* time, mode_t* mode = nullptr, timespec* exact = nullptr) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    *time = st.st_mtime;
    if (mode) *mode = st.st_mode;
    if (exact) *exact = st.st_mtim;
    return true;
}

timespec Seconds(std::time_t time) { return {time, 0}; }

// A new file written beside its place under a name of its own, renamed over
// the place only when complete; removed otherwise.
class NewFile {
public:
    ~NewFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!temp_.empty()) ::unlink(temp_.c_str());
    }
    // `mode`: the mode of the file it replaces, else `fresh`.
    bool Create(const std::string& place, mode_t fresh) {
        place_ = place;
        std::string pattern = FolderOf(place) + "/." + BaseOf(place) + ".update.XXXXXX";
        fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd_ < 0) return false;
        temp_ = pattern;
        struct stat st;
        mode_t mode = ::lstat(place.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : fresh;
        // A read-only file is replaced by a writable one, as before.
        return ::fchmod(fd_, (mode | S_IWUSR) & ~(S_ISUID | S_ISGID)) == 0;
    }
    int fd() const { return fd_; }
    // Syncs and closes the file, with its access and write time set when
    // `time` is set.
    bool Finish(const timespec* time) {
        bool ok = true;
        if (time) {
            const timespec times[2] = {*time, *time};
            ok = ::futimens(fd_, times) == 0;
        }
        ok = ::fsync(fd_) == 0 && ok;
        ok = ::close(fd_) == 0 && ok;
        fd_ = -1;
        return ok;
    }
    bool Rename() {
        if (::rename(temp_.c_str(), place_.c_str()) != 0) return false;
        temp_.clear();
        return true;
    }

private:
    std::string place_, temp_;
    int fd_ = -1;
};

// Keeps the installed file under the backup's name: a second name for it, so
// that its place is never empty (moved there where no second name can be
// made). An old backup of that name goes first.
bool MakeBackup(const std::string& installed, const std::string& backup) {
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT) return false;
    if (::link(installed.c_str(), backup.c_str()) == 0) return true;
    return ::rename(installed.c_str(), backup.c_str()) == 0;
}

// Puts an installed file back as it was: the backup renamed over it, or the
// new file removed when there was none.
void TakeBack(const std::string& installed, const std::string& backup, bool backedUp) {
    if (backedUp) {
        ::rename(backup.c_str(), installed.c_str());
    } else {
        ::unlink(installed.c_str());
    }
}

}  // namespace

Procedure::Procedure(UpdateInfo& info, const Package& package, const Places& places, std::string sharedDic,
                     bool dicAgreed, ProgressView& view, std::function<void(const std::string&)> trace)
    : info_(info),
      package_(package),
      places_(places),
      sharedDic_(std::move(sharedDic)),
      dicAgreed_(dicAgreed),
      view_(view),
      trace_(std::move(trace)) {}

std::string Procedure::InstalledPath(const UpdateEntry& entry) const {
    switch (entry.Kind()) {
    case kKindDriver: return entry.installed;
    case kKindDic: return plat::JoinPath(sharedDic_, entry.installed);
    case kKindDoc: return plat::JoinPath(plat::JoinPath(info_.target, kDocFolder), entry.installed);
    case kKindArchive: return info_.target;
    case kKindLink:
        if (info_.appName == kEditorName || info_.appName == kConverterName) {
            const std::string app = plat::Cp932ToUtf8(info_.appName).value_or("");
            const std::string manual = plat::Cp932ToUtf8(kManualFolder).value_or("");
            return plat::JoinPath(plat::JoinPath(plat::JoinPath(places_.startMenu, app), manual), entry.installed);
        }
        return plat::JoinPath(info_.target, entry.installed);
    default: return plat::JoinPath(info_.target, entry.installed);
    }
}

std::string Procedure::BackupPath(std::size_t index) const {
    char name[32];
    std::snprintf(name, sizeof name, "$UPDATE$.%03u", static_cast<unsigned>(index));
    return plat::JoinPath(FolderOf(InstalledPath(info_.entries[index])), name);
}

std::string Procedure::MemberBackupPath(std::size_t index, std::size_t member) const {
    char name[32];
    std::snprintf(name, sizeof name, "$LUP%03d$.%03d", static_cast<int>(index), static_cast<int>(member));
    const std::string path = plat::JoinPath(info_.target, info_.entries[index].members[member].name);
    return plat::JoinPath(FolderOf(path), name);
}

int Procedure::Percent(std::size_t index) const {
    return static_cast<int>(index * 100 / info_.entries.size());
}

int Procedure::Run() {
    for (std::size_t i = 0; i < info_.entries.size(); ++i) {
        view_.Pump();
        const UpdateEntry& entry = info_.entries[i];
        if (entry.kind & (kProcessed | kBackedUp | kSkipped)) continue;
        int code = 0;
        switch (entry.Kind()) {
        case kKindFile:
        case kKindDoc:
        case kKindLink: code = Copy(i); break;
        case kKindDic: code = dicAgreed_ ? Copy(i) : 0; break;
        case kKindDriver: code = Driver(i); break;
        case kKindPacked: code = Packed(i); break;
        case kKindArchive: code = Archive(i); break;
        default: break;
        }
        if (code != 0) {
            if (trace_) trace_("entry " + std::to_string(i) + " failed with " + std::to_string(code));
            return code;
        }
    }
    return 0;
}

int Procedure::Copy(std::size_t index) {
    UpdateEntry& entry = info_.entries[index];
    view_.Show(Format("%sを複写中...", entry.name), Caption("複写", Percent(index)), Percent(index));
    if (!package_.Has(entry.source)) return 1;
    const std::string source = package_.Path(entry.source);
    const std::string installed = InstalledPath(entry);
    if (entry.Kind() == kKindDic) {
        // The shared dictionary folder is made when missing.
        std::error_code ec;
        std::filesystem::create_directories(FolderOf(installed), ec);
    }
    std::time_t sourceTime = 0;
    timespec exact{};
    mode_t sourceMode = 0644;
    const bool sourceTimeRead = WriteTime(source, &sourceTime, &sourceMode, &exact);
    if (FileExists(installed)) {
        if (entry.Kind() == kKindFile) {
            std::time_t installedTime;
            if (!sourceTimeRead) return 2;
            if (!WriteTime(installed, &installedTime)) return 3;
            if (InstalledNotOlder(installedTime, sourceTime)) {
                entry.kind |= kProcessed | kSkipped;
                return 0;
            }
        }
    }
    NewFile file;
    if (!file.Create(installed, (sourceMode & 0755) | S_IWUSR) || !package_.CopyTo(entry.source, file.fd()) ||
        !file.Finish(sourceTimeRead ? &exact : nullptr))
        return 5;
    if (FileExists(installed)) {
        if (!MakeBackup(installed, BackupPath(index))) return 4;
        entry.kind |= kBackedUp;
    }
    entry.kind |= kProcessed;
    return file.Rename() ? 0 : 5;
}

int Procedure::Driver(std::size_t index) {
    UpdateEntry& entry = info_.entries[index];
    view_.Show(Format("%sを更新中...", entry.name), Caption("複写", Percent(index)), Percent(index));
    if (!package_.Has(entry.source)) return 200;
    const std::string installed = InstalledPath(entry);
    if (!FileExists(installed)) return 0;  // no driver in that folder
    std::time_t sourceTime, installedTime;
    timespec exact{};
    mode_t sourceMode = 0755;
    if (!WriteTime(package_.Path(entry.source), &sourceTime, &sourceMode, &exact)) return 201;
    if (!WriteTime(installed, &installedTime)) return 202;
    if (InstalledNotOlder(installedTime, sourceTime)) {
        entry.kind |= kProcessed | kSkipped;
        return 0;
    }
    entry.kind |= kProcessed;
    NewFile file;
    if (!file.Create(installed, (sourceMode & 0755) | S_IWUSR) || !package_.CopyTo(entry.source, file.fd()) ||
        !file.Finish(&exact) || !file.Rename())
        return 203;
    return 0;
}

int Procedure::Packed(std::size_t index) {
    UpdateEntry& entry = info_.entries[index];
    if (!package_.Has(entry.source)) return 100;
    std::optional<std::string> bytes = package_.Read(entry.source);
    if (!bytes) return 101;
    PackedHeader header;
    if (int code = ReadPackedHeader(*bytes, &header)) return code;
    // The name of the file to install comes from the header: a plain name
    // of the target folder, nothing else.
    const std::string name = CheckedRelativePath(header.fileName);
    if (name.empty() || name.find('/') != std::string::npos) return 111;
    entry.name = header.fileName;
    entry.installed = name;
    const std::string installed = InstalledPath(entry);
    std::time_t packedTime;
    bool backup = false;
    if (FileExists(installed)) {
        std::string version, reason;
        if (!CheckFileVersion(header.fileName, installed, kFileVersionKey, &version, &reason)) {
            if (trace_) trace_(plat::Cp932ToUtf8(reason).value_or(reason));
            return 108;
        }
        if (header.minVersion > VersionDigits(version, header.minVersion.size())) return 109;
        std::time_t installedTime;
        if (!WriteTime(installed, &installedTime)) return 123;
        if (int code = PackedTimeToUtc(header.timeText, &packedTime)) return code;
        if (InstalledNotOlder(installedTime, packedTime)) {
            entry.kind |= kProcessed | kSkipped;
            return 0;
        }
        backup = true;
    } else if (int code = PackedTimeToUtc(header.timeText, &packedTime)) {
        return code == 124 || code == 125 ? 113 : 114;
    }
    NewFile file;
    if (!file.Create(installed, 0755)) return 111;
    const char* verb = backup ? "更新" : "複写";
    view_.Show(Format(backup ? "%sを更新中..." : "%sを複写中...", header.fileName), Caption(verb, Percent(index)),
               Percent(index));
    const std::string_view payload = std::string_view(*bytes).substr(kPackedPayloadAt);
    std::size_t done = 0;
    while (done < payload.size()) {
        const std::size_t piece = std::min(kPieceBytes, payload.size() - done);
        if (!plat::WriteAll(file.fd(), payload.data() + done, piece)) return 112;
        done += piece;
        view_.Pump();
        const int percent = static_cast<int>(100 - (payload.size() - done) * 100 / payload.size());
        view_.SetProgress(Caption(verb, percent), percent);
    }
    view_.Hide();
    const timespec packed = Seconds(packedTime);
    if (!file.Finish(&packed)) return 115;
    if (backup) {
        if (!MakeBackup(installed, BackupPath(index))) return 110;
        entry.kind |= kBackedUp;
    }
    entry.kind |= kProcessed;
    return file.Rename() ? 0 : 111;
}

int Procedure::Archive(std::size_t index) {
    UpdateEntry& entry = info_.entries[index];
    if (!package_.Has(entry.source)) return 7;
    std::optional<std::string> bytes = package_.Read(entry.source);
    if (!bytes) return 7;
    std::vector<LzhMember> members;
    const LzhResult listed = ListLzh(*bytes, &members);
    if (listed == LzhResult::kNotArchive) return 0;  // passed over
    if (listed == LzhResult::kFailed) return 8;
    entry.members.clear();
    for (const LzhMember& m : members) {
        ArchiveMember member;
        if (!m.folder) member.name = m.name;
        member.time = m.time;
        entry.members.push_back(member);
    }
    for (std::size_t k = 0; k < members.size(); ++k) {
        view_.Pump();
        if (members[k].folder) continue;
        const int failure = static_cast<int>(256 * (index + 1) + k);
        // A member is a plain file of a checked name below the target.
        std::optional<fetch::EntryPath> path = fetch::SplitEntryPath(members[k].name, false);
        if (!members[k].regular || !path) {
            if (trace_) trace_("refused archive member: " + fetch::Printable(members[k].name));
            return failure;
        }
        std::string relative;
        for (const std::string& part : path->parts) relative += (relative.empty() ? "" : "/") + part;
        ArchiveMember& member = entry.members[k];
        member.name = relative;
        const std::string installed = plat::JoinPath(info_.target, relative);
        if (FileExists(installed)) {
            std::time_t installedTime;
            if (!members[k].hasTime) return 9;
            if (!WriteTime(installed, &installedTime)) return 3;
            if (InstalledNotOlder(installedTime, members[k].time)) {
                member.state |= kProcessed | kSkipped;
                continue;
            }
        }
        view_.Show(Format("%sを複写中...", relative), Caption("複写", Percent(index)), Percent(index));
        NewFile file;
        const timespec memberTime = Seconds(members[k].time);
        if (!file.Create(installed, 0644) || !ExtractLzhMember(*bytes, k, file.fd(), kMaxFileBytes) ||
            !file.Finish(members[k].hasTime ? &memberTime : nullptr))
            return failure;
        if (FileExists(installed)) {
            if (!MakeBackup(installed, MemberBackupPath(index, k))) return 4;
            member.state |= kBackedUp;
        }
        member.state |= kProcessed;
        if (!file.Rename()) return failure;
    }
    entry.kind |= kProcessed;
    return 0;
}

void Procedure::Undo() {
    for (std::size_t i = 0; i < info_.entries.size(); ++i) {
        UpdateEntry& entry = info_.entries[i];
        if (entry.Kind() == kKindArchive) {
            for (std::size_t k = 0; k < entry.members.size(); ++k) {
                const ArchiveMember& m = entry.members[k];
                if ((m.state & kProcessed) && !(m.state & kSkipped))
                    TakeBack(plat::JoinPath(info_.target, m.name), MemberBackupPath(i, k), m.state & kBackedUp);
            }
            entry.members.clear();
            continue;
        }
        if (entry.Kind() == kKindDriver) continue;
        if ((entry.kind & kProcessed) && !(entry.kind & kSkipped))
            TakeBack(InstalledPath(entry), BackupPath(i), entry.kind & kBackedUp);
    }
}

void Procedure::RemoveBackups() {
    for (std::size_t i = 0; i < info_.entries.size(); ++i) {
        const UpdateEntry& entry = info_.entries[i];
        if (entry.Kind() == kKindArchive) {
            for (std::size_t k = 0; k < entry.members.size(); ++k) {
                if (entry.members[k].state & kBackedUp) ::unlink(MemberBackupPath(i, k).c_str());
            }
        } else if (entry.kind & kBackedUp) {
            ::unlink(BackupPath(i).c_str());
        }
    }
}

std::string FailureText(int code) {
    char text[128];
    std::snprintf(text, sizeof text, "更新処理に失敗しました。\nエラーコード:%02u", static_cast<unsigned>(code));
    return text;
}

}  // namespace update
