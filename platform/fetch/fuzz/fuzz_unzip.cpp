// Feeds any bytes to the dictionary unpacker as its archive, unpacking into a
// scratch folder that is emptied after each input.
#include <stdio.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/files.h"
#include "platform/fetch/unzip.h"

namespace {

struct Scratch {
    std::string root, archive, target;
    std::FILE* sink;
    Scratch() {
        std::string pattern = plat::JoinPath(plat::TempFolder(), "fuzz_unzip.XXXXXX");
        if (!::mkdtemp(pattern.data())) std::abort();
        root = pattern;
        archive = root + "/sysdic.zip";
        target = root + "/sysdic";
        sink = std::fopen("/dev/null", "w");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scratch scratch;
    std::filesystem::create_directories(scratch.target);
    if (!plat::ReplaceFileWith(scratch.archive, std::string(reinterpret_cast<const char*>(data), size))) std::abort();
    fetch::UnzipLimits limits;
    limits.maxEntryBytes = 1 << 20;
    limits.maxTotalBytes = 4 << 20;
    fetch::UnzipDictionary(scratch.archive, scratch.target, scratch.sink, scratch.sink, limits);
    std::error_code ignored;
    std::filesystem::remove_all(scratch.target, ignored);
    // Nothing may land beside the target folder.
    for (const auto& e : std::filesystem::directory_iterator(scratch.root)) {
        if (e.path() != scratch.archive) std::abort();
    }
    return 0;
}
