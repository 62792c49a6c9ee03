#include "libs/fensil/table_files.h"

#include <cstdio>
#include <memory>

namespace fensil {

namespace {
constexpr std::size_t kMaxLineUnits = 255;
constexpr std::size_t kKeys = 0x10000;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

bool TableFile::Open(const std::string& path) {
    Close();
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    std::string raw;
    char block[1 << 16];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) raw.append(block, got);
    if (raw.size() < 2 || static_cast<unsigned char>(raw[0]) != 0xFF || static_cast<unsigned char>(raw[1]) != 0xFE) {
        return false;
    }
    // Every look-up used to read the file from its start; the lines are read
    // once here instead, and a key finds its lines in the order the file has
    // them, so the first matching line still wins.
    m_first.assign(kKeys, kNoLine);
    std::vector<std::uint32_t> last(kKeys, kNoLine);
    std::u16string line;
    bool any = false;
    auto finish = [&] {
        if (!line.empty() && line.back() == 0x000D) line.pop_back();
        auto n = static_cast<std::uint32_t>(m_lines.size());
        m_lines.push_back(line);
        m_next.push_back(kNoLine);
        if (!line.empty()) {
            char16_t key = line[0];
            if (last[key] == kNoLine) m_first[key] = n;
            else m_next[last[key]] = n;
            last[key] = n;
        }
        line.clear();
        any = false;
    };
    for (std::size_t i = 2; i + 1 < raw.size(); i += 2) {
        auto c = static_cast<char16_t>(static_cast<unsigned char>(raw[i]) |
                                       (static_cast<unsigned char>(raw[i + 1]) << 8));
        any = true;
        if (c == 0x000A) {
            finish();
            continue;
        }
        if (line.size() < kMaxLineUnits) line.push_back(c);
    }
    if (any) finish();
    m_open = true;
    return true;
}

void TableFile::Close() {
    m_open = false;
    m_lines.clear();
    m_first.clear();
    m_next.clear();
}

}  // namespace fensil
