// Builds update packages for the updater's tests: an installed suite to
// update (folders, registry entries, the installed key, version file), and a
// package folder with its information file, files, signed list, LZH archives
// and packed files.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "platform/fetch/signature.h"
#include "platform/fetch/tests/test_keys.h"
#include "platform/sys/registry.h"
#include "tools/update/lookups.h"

namespace update::testing {

namespace fs = std::filesystem;

inline constexpr char kMakerKey[] = "SOFTWARE\\ゾルテック（株）\\";
inline constexpr char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// One member of a stored (-lh0-) LZH archive, level-0 header.
struct LzhFile {
    std::string name;  // Shift-JIS bytes, as the header carries them
    std::string data;
    std::time_t time = 0;  // local time of the member; 0: 2020-01-01 00:00
};

inline std::uint16_t Crc16(const std::string& data) {
    std::uint16_t crc = 0;
    for (unsigned char c : data) {
        crc ^= c;
        for (int i = 0; i < 8; ++i) crc = static_cast<std::uint16_t>(crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1);
    }
    return crc;
}

inline std::string Le(std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

inline std::uint32_t DosTime(std::time_t t) {
    std::tm l{};
    localtime_r(&t, &l);
    const std::uint32_t date = static_cast<std::uint32_t>((l.tm_year - 80) << 9 | (l.tm_mon + 1) << 5 | l.tm_mday);
    const std::uint32_t time = static_cast<std::uint32_t>(l.tm_hour << 11 | l.tm_min << 5 | l.tm_sec / 2);
    return date << 16 | time;
}

inline std::string MakeLzh(const std::vector<LzhFile>& files) {
    std::string out;
    for (const LzhFile& f : files) {
        std::string body = "-lh0-" + Le(static_cast<std::uint32_t>(f.data.size()), 4) +
                           Le(static_cast<std::uint32_t>(f.data.size()), 4) +
                           Le(DosTime(f.time ? f.time : 1577836800), 4) + std::string(1, '\x20') +
                           std::string(1, '\0') + static_cast<char>(f.name.size()) + f.name +
                           Le(Crc16(f.data), 2);
        unsigned sum = 0;
        for (unsigned char c : body) sum += c;
        out += static_cast<char>(body.size());
        out += static_cast<char>(sum & 0xFF);
        out += body + f.data;
    }
    out += '\0';
    return out;
}

// A packed file: 577 bytes not read, the header, the payload.
inline std::string MakePacked(const std::string& minVersion, const std::string& name, const std::string& time,
                              const std::string& payload) {
    std::string header(64, '\0');
    header[0] = '\x1A';
    header.replace(1, minVersion.size(), minVersion);
    header.replace(6, name.size(), name);
    header.replace(38, 4, Le(static_cast<std::uint32_t>(payload.size()), 4));
    header.replace(42, time.size(), time);
    return std::string(577, 'x') + header + payload;
}

// The folders of a test: the installed suite, the machine's folders and a
// package folder.
class Suite {
public:
    explicit Suite(const std::string& root) : root_(root) {
        fs::remove_all(root);
        for (const char* f : {"suite", "suite/doc", "pkg", "opt", "var", "sysroot", "menu"})
            fs::create_directories(plat::JoinPath(root, f));
        places.programFiles = Path("opt");
        places.commonData = Path("var");
        places.systemRoot = Path("sysroot");
        places.startMenu = Path("menu");
        plat::RegSetString(plat::RegRoot::LocalMachine, std::string(kMakerKey) + update::kEditorKey,
                           "Install Location", Path("suite"));
        InstallKey(Path("suite"));
        Write("suite/tav", "old tav", 0755);
        Version("suite", "tav", "4, 5, 0, 0");
    }
    std::string Path(const std::string& relative) const { return plat::JoinPath(root_, relative); }
    void Write(const std::string& relative, const std::string& bytes, int mode = 0644, std::time_t time = 0) {
        const std::string path = Path(relative);
        fs::create_directories(fs::path(path).parent_path());
        ASSERT_TRUE(plat::ReplaceFileWith(path, bytes));
        ::chmod(path.c_str(), static_cast<mode_t>(mode));
        if (time) SetTime(relative, time);
    }
    void SetTime(const std::string& relative, std::time_t time) {
        fs::last_write_time(Path(relative), fs::file_time_type::clock::from_sys(
                                                std::chrono::system_clock::from_time_t(time)));
    }
    // The installed key, read-only, of the signer the packages are signed by.
    void InstallKey(const std::string& folder) {
        const std::string key = plat::JoinPath(folder, fetch::kSigningKeyFile);
        ::chmod(key.c_str(), 0644);
        ASSERT_TRUE(plat::ReplaceFileWith(key, signer.PublicPem()));
        ::chmod(key.c_str(), 0444);
    }
    void Version(const std::string& folder, const std::string& program, const std::string& version) {
        Write(folder + "/" + kVersionFile, "[" + program + "]\nFileVersion=" + version + "\n");
    }
    // The editor's uninstall entry, through which the updater finds its version.
    void UninstallEntry() {
        const std::string key = std::string(kUninstallKey) + update::kEditorName;
        plat::RegSetString(plat::RegRoot::LocalMachine, key, "DisplayName", update::kEditorName);
        plat::RegSetString(plat::RegRoot::LocalMachine, key, "UninstallString",
                           "uninst -f\"" + Path("suite") + "/tav.isu\"");
    }
    // Package files, then the signed list over `listed` (all files by default).
    void Package(const std::string& info, const std::map<std::string, std::string>& files) {
        Write("pkg/update.ini", info);
        for (const auto& [name, bytes] : files) Write("pkg/" + name, bytes);
        std::vector<std::string> names = {"update.ini"};
        for (const auto& [name, bytes] : files) names.push_back(name);
        Sign(names);
    }
    void Sign(const std::vector<std::string>& names, const fetch::testing::TestSigner* by = nullptr) {
        std::string list;
        for (const std::string& name : names)
            list += fetch::Sha256Hex(plat::ReadFile(Path("pkg/" + name)).value_or("")) + "  " + name + "\n";
        ASSERT_TRUE(plat::ReplaceFileWith(Path("pkg/update.sha256"), list));
        ASSERT_TRUE(plat::ReplaceFileWith(Path("pkg/update.sha256.sig"), (by ? by : &signer)->Sign(list)));
    }
    // Every file below the suite's folder with its bytes, for "untouched".
    std::map<std::string, std::string> Tree(const std::string& relative = "suite") const {
        std::map<std::string, std::string> tree;
        for (const auto& e : fs::recursive_directory_iterator(Path(relative)))
            tree[fs::relative(e.path(), Path(relative)).string()] =
                e.is_directory() ? "/" : plat::ReadFile(e.path()).value_or("?");
        return tree;
    }

    fetch::testing::TestSigner signer;
    update::Places places;

private:
    std::string root_;
};

}  // namespace update::testing
