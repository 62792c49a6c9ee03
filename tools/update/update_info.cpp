#include "tools/update/update_info.h"

#include <limits.h>
#include <stdlib.h>
#include <strings.h>

#include <filesystem>

#include "platform/core/files.h"
#include "platform/core/sjis.h"
#include "platform/fetch/safe_names.h"

namespace update {

namespace {

constexpr char kSharedMarker[] = "%QORDIC%";
constexpr char kDriverProgram[] = "Tammok.exe";

std::string RealFolder(const std::string& path) {
    if (path.empty()) return {};
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return {};
    std::string out = real;
    std::free(real);
    return PathKind(out) == 1 ? out : std::string();
}

bool EqualNoCase(std::string_view a, std::string_view b) { return plat::SjisEqualNoCase(a, b); }

// The extension after the last '.' of the name (not of a folder).
std::string_view Extension(std::string_view name) {
    const std::size_t dot = plat::SjisFindLast(name, '.');
    if (dot == std::string_view::npos) return {};
    for (char separator : {'\\', '/'}) {
        const std::size_t at = plat::SjisFindLast(name, separator);
        if (at != std::string_view::npos && at > dot) return {};
    }
    return name.substr(dot + 1);
}

}  // namespace

InstallFolders FindInstallFolders(const Places& places) {
    InstallFolders folders;
    std::string folder;
    if (GetInstallLocation(kEditorKey, &folder) || FindUninstallFolder(kEditorName, &folder))
        folders.editor = RealFolder(folder);
    if (GetInstallLocation(kConverterKey, &folder)) folders.converter = RealFolder(folder);
    folders.shared = SharedProgramFolder(places);
    return folders;
}

std::string CheckedRelativePath(std::string_view name) {
    std::optional<std::string> utf8 = plat::Cp932ToUtf8(name);
    if (!utf8 || utf8->empty()) return {};
    for (char& c : *utf8) {
        if (c == '\\') c = '/';  // in UTF-8 no character holds the byte of "\"
    }
    std::optional<fetch::EntryPath> path = fetch::SplitEntryPath(*utf8, false);
    if (!path) return {};
    std::string out;
    for (const std::string& part : path->parts) out += (out.empty() ? "" : "/") + part;
    return out;
}

bool ParseUpdateInfo(std::string_view text, const Places& places, const InstallFolders& folders,
                     UpdateInfo* info, std::string* why, const std::function<void(const std::string&)>& trace) {
    *info = UpdateInfo();
    const std::string suiteFolders[] = {folders.editor, folders.converter};
    auto add = [&](std::string name, std::string source, std::string installed, BYTE kind) {
        if (info->entries.size() >= kMaxEntries) return;
        UpdateEntry entry;
        entry.name = std::move(name);
        entry.source = std::move(source);
        entry.installed = std::move(installed);
        entry.kind = kind;
        info->entries.push_back(std::move(entry));
    };
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool lineFeed = end != std::string_view::npos;
        if (!lineFeed) end = text.size();
        // Lines are read at most 510 characters at a time; the rest of a
        // longer line is read as a line of its own.
        if (end - start > kMaxLineChars) end = start + kMaxLineChars;
        std::string line(text.substr(start, end - start));
        start = end + ((lineFeed && text[end] == '\n') ? 1 : 0);
        std::size_t comment = line.find(';');
        if (comment != std::string::npos) line.erase(comment);
        // Trailing blanks and tabs go, and the carriage return of a line
        // written on Windows.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.pop_back();
        if (line.empty()) continue;
        std::size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        if (EqualNoCase(key, "AppName")) {
            std::size_t backslash = plat::SjisFind(value, '\\');
            if (backslash != std::string::npos) {
                // The value names the program's key below the maker's key;
                // only the suite's own programs give a target this way.
                std::string folder;
                if ((EqualNoCase(value, kEditorKey) || EqualNoCase(value, kConverterKey)) &&
                    GetInstallLocation(value, &folder) && PathKind(folder) == 1) {
                    info->target = RealFolder(folder);
                } else if (trace) {
                    trace("AppName names no install folder of the suite");
                }
                info->appName = value.substr(0, backslash);
            } else {
                info->appName = value;
            }
        } else if (EqualNoCase(key, "AppNewVer")) {
            info->newVersion = value;
        } else if (EqualNoCase(key, "TargetDir")) {
            if (EqualNoCase(value, kSharedMarker)) {
                std::error_code ec;
                std::filesystem::create_directories(folders.shared, ec);
                info->target = RealFolder(folders.shared);
                if (info->target.empty()) {
                    *why = "the shared program folder " + folders.shared + " cannot be made";
                    return false;
                }
                info->sharedProgramFolder = true;
            } else {
                const std::string named = RealFolder(plat::Cp932ToUtf8(value).value_or(""));
                const std::string shared = RealFolder(folders.shared);
                if (named.empty() ||
                    (named != suiteFolders[0] && named != suiteFolders[1] && named != shared)) {
                    *why = "TargetDir names no install folder of the suite";
                    return false;
                }
                info->target = named;
                info->sharedProgramFolder = false;
            }
        } else if (EqualNoCase(key, "UpdateFile") || EqualNoCase(key, "UpdateDoc") ||
                   EqualNoCase(key, "UpdateLink") || EqualNoCase(key, "UpdateDic")) {
            const std::string relative = CheckedRelativePath(value);
            if (relative.empty()) {
                *why = "unsafe file name: " + fetch::Printable(plat::Cp932ToUtf8(value).value_or(value));
                return false;
            }
            BYTE kind = kKindFile;
            if (EqualNoCase(key, "UpdateDoc")) {
                kind = kKindDoc;
            } else if (EqualNoCase(key, "UpdateLink")) {
                kind = kKindLink;
            } else if (EqualNoCase(key, "UpdateDic")) {
                kind = kKindDic;
                info->hasDic = true;
            } else if (EqualNoCase(Extension(value), "_XE")) {
                kind = kKindPacked;
            } else if (EqualNoCase(Extension(value), "LZH")) {
                kind = kKindArchive;
                info->hasArchive = true;
            }
            add(value, relative, relative, kind);
        } else if (EqualNoCase(key, "UpdateTammok") && EqualNoCase(value, kDriverProgram)) {
            std::vector<std::string> driverFolders;
            FindDisplayDriverFolders(places, &driverFolders, trace);
            for (const std::string& folder : driverFolders) {
                // Only a folder of the suite's own: never another program's.
                const std::string real = RealFolder(folder);
                if (real.empty() || (real != suiteFolders[0] && real != suiteFolders[1] && real != RealFolder(folders.shared))) {
                    if (trace) trace("not the suite's folder, left alone: " + folder);
                    continue;
                }
                add(plat::JoinPath(folder, kDriverProgram), kDriverProgram, plat::JoinPath(real, kDriverProgram),
                    kKindDriver);
            }
        }
    }
    if (info->appName.empty() || info->newVersion.empty() || info->entries.empty()) {
        *why = "the information names no program, version or file";
        return false;
    }
    if (info->target.empty()) {
        *why = "the information names no install folder of the suite";
        return false;
    }
    return true;
}

}  // namespace update
