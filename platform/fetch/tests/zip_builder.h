// Builds small archives for the unpacker's tests, hostile ones included.
#pragma once

#include <minizip/zip.h>

#include <string>
#include <vector>

namespace fetch::testing {

struct ZipEntry {
    std::string name;
    std::string data;
    unsigned long externalAttributes = 0;  // high 16 bits: a Unix file mode
    unsigned long flags = 0;               // 0x800: the name is UTF-8
};

inline bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const ZipEntry& e : entries) {
        zip_fileinfo info{};
        info.external_fa = e.externalAttributes;
        constexpr unsigned long kMadeOnUnix = (3ul << 8) | 20;
        ok = ok &&
             zipOpenNewFileInZip4(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                  0, kMadeOnUnix, e.flags) == ZIP_OK &&
             (e.data.empty() ||
              zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size())) == ZIP_OK) &&
             zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

}  // namespace fetch::testing
