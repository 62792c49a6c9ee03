// The UTF-16LE line tables of the kanji and symbol braille ("6tenu.dat",
// "8tenu.dat", "kigou.txt"), read once and kept as lines indexed by their key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fensil {

class TableFile {
public:
    static constexpr std::uint32_t kNoLine = 0xFFFFFFFF;

    // Reads the whole file and checks its byte-order mark FF FE; false (and
    // empty) when it is missing, short or unmarked.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_open; }

    // The first line whose key (first unit) is `key`, then the next line with
    // the same key after `line`, in file order; kNoLine when there is none.
    std::uint32_t First(char16_t key) const { return m_open ? m_first[key] : kNoLine; }
    std::uint32_t Next(std::uint32_t line) const { return m_next[line]; }

    // A line without its CR LF, cut at 255 units.
    const std::u16string& Line(std::uint32_t line) const { return m_lines[line]; }

private:
    bool m_open = false;
    std::vector<std::u16string> m_lines;
    std::vector<std::uint32_t> m_first;  // by key: 65536 entries while open
    std::vector<std::uint32_t> m_next;   // by line
};

}  // namespace fensil
