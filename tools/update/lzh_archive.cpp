#include "tools/update/lzh_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include "platform/core/files.h"

namespace update {

namespace {

// An archive reader over the bytes that knows LZH alone; names are
// Shift-JIS unless the archive says otherwise.
struct Reader {
    archive* a = archive_read_new();
    explicit Reader(std::string_view bytes) {
        archive_read_support_format_lha(a);
        archive_read_set_format_option(a, "lha", "hdrcharset", "CP932");
        ok = archive_read_open_memory(a, bytes.data(), bytes.size()) == ARCHIVE_OK;
    }
    ~Reader() { archive_read_free(a); }
    bool ok = false;
};

}  // namespace

LzhResult ListLzh(std::string_view bytes, std::vector<LzhMember>* members) {
    members->clear();
    Reader reader(bytes);
    if (!reader.ok) return LzhResult::kNotArchive;
    archive_entry* entry;
    int r;
    while ((r = archive_read_next_header(reader.a, &entry)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        LzhMember m;
        const char* name = archive_entry_pathname_utf8(entry);
        if (!name) return LzhResult::kFailed;
        m.name = name;
        m.hasTime = archive_entry_mtime_is_set(entry) != 0;
        m.time = archive_entry_mtime(entry);
        const mode_t type = archive_entry_filetype(entry);
        m.regular = type == AE_IFREG && !archive_entry_hardlink(entry) && !archive_entry_symlink(entry);
        m.folder = type == AE_IFDIR;
        members->push_back(std::move(m));
        if (archive_read_data_skip(reader.a) != ARCHIVE_OK) return LzhResult::kFailed;
    }
    return r == ARCHIVE_EOF ? LzhResult::kOk : LzhResult::kFailed;
}

bool ExtractLzhMember(std::string_view bytes, std::size_t index, int fd, std::uint64_t maxBytes) {
    Reader reader(bytes);
    if (!reader.ok) return false;
    archive_entry* entry;
    for (std::size_t i = 0; i <= index; ++i) {
        int r = archive_read_next_header(reader.a, &entry);
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return false;
        if (i < index && archive_read_data_skip(reader.a) != ARCHIVE_OK) return false;
    }
    char buffer[65536];
    std::uint64_t total = 0;
    la_ssize_t got;
    while ((got = archive_read_data(reader.a, buffer, sizeof buffer)) > 0) {
        total += static_cast<std::uint64_t>(got);
        if (total > maxBytes || !plat::WriteAll(fd, buffer, static_cast<std::size_t>(got))) return false;
    }
    // A member whose data does not check (its CRC) ends with an error.
    return got == 0;
}

}  // namespace update
