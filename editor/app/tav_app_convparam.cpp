// The conversion parameter file, which keeps the settings records of the
// editor's four conversions between text and braille, and the names of the
// editor's numbered work files.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "editor/app/tav_app.h"
#include "platform/core/bytes.h"
#include "platform/core/files.h"

namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kRecordSize = 104;
constexpr int kSlots = 4;
constexpr std::size_t kFileSize = kHeaderSize + kSlots * kRecordSize;

std::string ConvParamFolder() { return plat::JoinPath(plat::DataFolder(), "qor/tav"); }

// Offset of a slot's record when the header is whole and sound, else 0.
std::size_t SlotOffset(const std::string& file, int group, int index) {
    if (file.size() < kHeaderSize) return 0;
    const auto* b = reinterpret_cast<const BYTE*>(file.data());
    if (b[0] != 0x1A || b[1] != 0 || plat::GetU32(b + 4) != kRecordSize) return 0;
    const std::size_t off = plat::GetU32(b + 8 + 4 * (group * 2 + index));
    if (off < kHeaderSize || off > file.size() || file.size() - off < kRecordSize) return 0;
    return off;
}

}  // namespace

std::string CTavApp::ConvParamPath() { return plat::JoinPath(ConvParamFolder(), "krinfo.prm"); }

int CTavApp::CreateConvParamFile() {
    std::string file(kFileSize, '\0');
    auto* b = reinterpret_cast<BYTE*>(file.data());
    b[0] = 0x1A;
    plat::PutU32(b + 4, kRecordSize);
    for (int slot = 0; slot < kSlots; ++slot)
        plat::PutU32(b + 8 + 4 * slot, static_cast<DWORD>(kHeaderSize + slot * kRecordSize));
    return plat::ReplaceFileWith(ConvParamPath(), file) ? 1 : 0;
}

void CTavApp::ReadConvParam(int group, int index, BYTE* record) {
    if (!record) return;
    const std::string path = ConvParamPath();
    if (!IsFileExist(path.c_str()) && !CreateConvParamFile()) return;
    const auto file = plat::ReadFile(path);
    if (!file) return;
    const std::size_t off = SlotOffset(*file, group, index);
    if (off) std::memcpy(record, file->data() + off, kRecordSize);
}

void CTavApp::WriteConvParam(int group, int index, const BYTE* record) {
    if (!record) return;
    const std::string path = ConvParamPath();
    if (!IsFileExist(path.c_str()) && !CreateConvParamFile()) return;
    auto file = plat::ReadFile(path);
    if (!file) return;
    const std::size_t off = SlotOffset(*file, group, index);
    if (!off) return;  // a damaged file is left as it is
    std::memcpy(file->data() + off, record, kRecordSize);
    plat::ReplaceFileWith(path, *file);
}

int CTavApp::MakeTempName(const char* name, char* path) {
    if (!name || !*name || !path) return 0;
    // A folder only the user can enter: in the shared temporary folder anyone
    // could take every numbered name first and stop the import.
    std::string folder = plat::PrivateWorkFolder();
    if (folder.empty()) folder = ConvParamFolder();
    for (int n = 0; n <= 999; ++n) {
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, ".%03d", n);
        const std::string candidate = plat::JoinPath(folder, std::string(name) + suffix);
        struct stat st;
        // lstat: a dangling link still holds its name.
        if (lstat(candidate.c_str(), &st) == 0) continue;
        if (candidate.size() >= kMaxPathOut) return 0;
        std::memcpy(path, candidate.c_str(), candidate.size() + 1);
        return 1;
    }
    return 0;
}
