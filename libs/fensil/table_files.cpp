#include "libs/fensil/table_files.h"

namespace fensil {

namespace {
constexpr std::size_t kMaxLineUnits = 255;
}

bool TableFile::Open(const std::string& path) {
    Close();
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file) return false;
    unsigned char mark[2];
    if (std::fread(mark, 1, 2, m_file) != 2 || mark[0] != 0xFF || mark[1] != 0xFE) {
        Close();
        return false;
    }
    return true;
}

void TableFile::Close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

void TableFile::Rewind() {
    if (m_file) std::fseek(m_file, 2, SEEK_SET);
}

bool TableFile::ReadLine(std::u16string& line) {
    line.clear();
    if (!m_file) return false;
    bool any = false;
    unsigned char unit[2];
    while (std::fread(unit, 1, 2, m_file) == 2) {
        any = true;
        char16_t c = static_cast<char16_t>(unit[0] | (unit[1] << 8));
        if (c == 0x000A) break;
        if (line.size() < kMaxLineUnits) line.push_back(c);
    }
    if (!line.empty() && line.back() == 0x000D) line.pop_back();
    return any;
}

}  // namespace fensil
