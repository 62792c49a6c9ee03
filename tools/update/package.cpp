#include "tools/update/package.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cctype>

#include "platform/core/files.h"
#include "platform/fetch/safe_names.h"
#include "platform/fetch/signature.h"

namespace update {

namespace {

constexpr std::size_t kMaxListBytes = 1 << 20;
constexpr std::size_t kDigestChars = 64;

// A name in the folder, matched without regard to case when not there exactly.
std::string FindName(const std::string& folder, const std::string& name) {
    if (access(plat::JoinPath(folder, name).c_str(), F_OK) == 0) return name;
    std::string found = name;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            if (::strcasecmp(e->d_name, name.c_str()) == 0) {
                found = e->d_name;
                break;
            }
        }
        ::closedir(dir);
    }
    return found;
}

std::string Stem(const std::string& programName) {
    std::size_t dot = programName.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? programName : programName.substr(0, dot);
}

bool IsHex(std::string_view text) {
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// The list's lines: the digest, a blank, a blank or "*", and the name.
bool ParseList(const std::string& text, std::map<std::string, std::string>* digests, std::string* why) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line.size() < kDigestChars + 3 || !IsHex(line.substr(0, kDigestChars)) || line[kDigestChars] != ' ' ||
            (line[kDigestChars + 1] != ' ' && line[kDigestChars + 1] != '*')) {
            *why = "the signed list has a line that is not a digest and a name";
            return false;
        }
        std::string digest = line.substr(0, kDigestChars);
        for (char& c : digest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string name = line.substr(kDigestChars + 2);
        std::optional<fetch::EntryPath> path = fetch::SplitEntryPath(name, false);
        if (!path) {
            *why = "the signed list names an unsafe file: " + fetch::Printable(name);
            return false;
        }
        std::string relative;
        for (const std::string& part : path->parts) relative += (relative.empty() ? "" : "/") + part;
        if (!digests->emplace(relative, digest).second) {
            *why = "the signed list names a file twice: " + relative;
            return false;
        }
    }
    return true;
}

}  // namespace

std::string InfoFileName(const std::string& folder, const std::string& programName) {
    return FindName(folder, Stem(programName) + kInfoExtension);
}

bool Package::Open(const std::string& folder, const std::string& programName,
                   const std::vector<std::string>& keyFolders, std::string* why) {
    folder_ = folder;
    const std::string listName = FindName(folder, Stem(programName) + kListExtension);
    std::optional<std::string> list = fetch::ReadBounded(plat::JoinPath(folder, listName), kMaxListBytes);
    std::optional<std::string> signature = fetch::ReadBounded(
        plat::JoinPath(folder, FindName(folder, listName + fetch::kSignatureExtension)), fetch::kSignatureBytes);
    if (!list || !signature) {
        *why = "the package has no signed list " + listName;
        return false;
    }
    bool keyFound = false, verified = false;
    std::string keyWhy;
    for (const std::string& keyFolder : keyFolders) {
        if (keyFolder.empty()) continue;
        std::optional<fetch::PublicKey> key =
            fetch::LoadPublicKey(plat::JoinPath(keyFolder, fetch::kSigningKeyFile), &keyWhy);
        keyFound = keyFound || key.has_value();
        if (key && key->Verifies(*list, *signature)) {
            verified = true;
            break;
        }
    }
    if (!verified) {
        *why = keyFound ? "the signature of " + listName + " does not verify"
                        : "no signing key is installed with the programs";
        return false;
    }
    if (!ParseList(*list, &digests_, why)) return false;
    const std::string infoName = InfoFileName(folder, programName);
    std::optional<std::string> info = Read(infoName, kMaxInfoBytes);
    if (!info) {
        *why = "the information file " + infoName + " is missing, too large or not as signed";
        return false;
    }
    info_ = std::move(*info);
    return true;
}

bool Package::Has(const std::string& relative) const {
    return digests_.count(relative) && access(Path(relative).c_str(), R_OK) == 0;
}

std::string Package::Path(const std::string& relative) const { return plat::JoinPath(folder_, relative); }

std::optional<std::string> Package::Read(const std::string& relative, std::size_t maxBytes) const {
    auto it = digests_.find(relative);
    if (it == digests_.end()) return std::nullopt;
    std::optional<std::string> bytes = fetch::ReadBounded(Path(relative), maxBytes);
    if (!bytes || fetch::Sha256Hex(*bytes) != it->second) return std::nullopt;
    return bytes;
}

bool Package::CopyTo(const std::string& relative, int fd) const {
    auto it = digests_.find(relative);
    if (it == digests_.end()) return false;
    int in = ::open(Path(relative).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    fetch::Sha256 sha;
    char buffer[65536];
    ssize_t got;
    std::size_t total = 0;
    bool ok = true;
    while ((got = ::read(in, buffer, sizeof buffer)) > 0) {
        total += static_cast<std::size_t>(got);
        sha.Add(buffer, static_cast<std::size_t>(got));
        if (total > kMaxFileBytes || !plat::WriteAll(fd, buffer, static_cast<std::size_t>(got))) {
            ok = false;
            break;
        }
    }
    ::close(in);
    return ok && got == 0 && sha.HexDigest() == it->second;
}

}  // namespace update
