#include "libs/fensil/table_files.h"

#include <algorithm>

namespace fensil {

namespace {
constexpr std::size_t kMaxLineUnits = 255;
}  // namespace

bool TableFile::Open(const std::string& path) {
    Close();
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    unsigned char mark[2] = {};
    if (std::fread(mark, 1, 2, file.get()) != 2 || mark[0] != 0xFF || mark[1] != 0xFE) return false;
    m_file = std::move(file);
    return true;
}

void TableFile::Close() {
    m_file.reset();
    m_indexed = false;
    m_text.clear();
    m_entries.clear();
    m_first.clear();
}

void TableFile::Index() const {
    m_indexed = true;
    if (!m_file) return;
    std::string raw;
    char block[1 << 16];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, m_file.get())) > 0) raw.append(block, got);
    m_text.reserve(raw.size() / 2);
    std::uint32_t start = 0;
    bool any = false;
    auto finish = [&] {
        auto length = static_cast<std::uint32_t>(m_text.size() - start);
        if (length > 0 && m_text.back() == 0x000D) {
            m_text.pop_back();
            --length;
        }
        if (length > 0) m_entries.push_back({m_text[start], start, length});
        start = static_cast<std::uint32_t>(m_text.size());
        any = false;
    };
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        auto c = static_cast<char16_t>(static_cast<unsigned char>(raw[i]) |
                                       (static_cast<unsigned char>(raw[i + 1]) << 8));
        any = true;
        if (c == 0x000A) {
            finish();
            continue;
        }
        // One unit past the limit keeps a CR that ends a full line.
        if (m_text.size() - start < kMaxLineUnits + 1) m_text.push_back(c);
    }
    if (any) finish();
    for (Entry& e : m_entries) e.length = std::min<std::uint32_t>(e.length, kMaxLineUnits);
    // Every look-up used to read the file from its start; the lines are read
    // once instead, and the lines of one key keep the order the file has
    // them, so the first matching line still wins.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
    m_first.assign(0x10000, kNoLine);
    for (std::size_t n = m_entries.size(); n-- > 0;)
        m_first[m_entries[n].key] = static_cast<std::uint32_t>(n);
}

std::uint32_t TableFile::First(char16_t key) const {
    if (!m_file) return kNoLine;
    if (!m_indexed) Index();
    return m_first.empty() ? kNoLine : m_first[key];
}

std::uint32_t TableFile::Next(std::uint32_t line) const {
    std::uint32_t next = line + 1;
    if (line >= m_entries.size() || next >= m_entries.size() ||
        m_entries[next].key != m_entries[line].key)
        return kNoLine;
    return next;
}

std::u16string_view TableFile::Line(std::uint32_t line) const {
    if (line >= m_entries.size()) return {};
    const Entry& e = m_entries[line];
    return std::u16string_view(m_text).substr(e.start, e.length);
}

}  // namespace fensil
