// The UTF-16LE line tables of the kanji and symbol braille ("6tenu.dat",
// "8tenu.dat", "kigou.txt"): opened and checked at start-up, read and
// indexed by their key when a look-up first needs them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fensil {

class TableFile {
  public:
    static constexpr std::uint32_t kNoLine = 0xFFFFFFFF;

    // Opens the file and checks its byte-order mark FF FE; false (and
    // closed) when it is missing, short or unmarked. The lines are read at
    // the first look-up: kana braille never looks anything up, and its
    // start-up stays as quick as the two marks it reads.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return static_cast<bool>(m_file); }

    // The first line whose key (first unit) is `key`, then the next line with
    // the same key after `line`, in file order; kNoLine when there is none.
    std::uint32_t First(char16_t key) const;
    std::uint32_t Next(std::uint32_t line) const;

    // A line without its CR LF, cut at 255 units.
    std::u16string_view Line(std::uint32_t line) const;

  private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    // A line of the text, in the order of its key and then of the file.
    struct Entry {
        char16_t key;
        std::uint32_t start;
        std::uint32_t length;
    };
    void Index() const;

    std::unique_ptr<std::FILE, FileCloser> m_file;
    mutable bool m_indexed = false;
    mutable std::u16string m_text;               // every line, one after the other
    mutable std::vector<Entry> m_entries;        // sorted by key, stable
    mutable std::vector<std::uint32_t> m_first;  // by key: its first entry, kNoLine for none
};

}  // namespace fensil
