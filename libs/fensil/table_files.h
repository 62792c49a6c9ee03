// The UTF-16LE line tables of the kanji and symbol braille ("6tenu.dat",
// "8tenu.dat", "kigou.txt"), kept open and read from the start on every look-up.
#pragma once

#include <cstdio>
#include <string>

namespace fensil {

class TableFile {
public:
    TableFile() = default;
    ~TableFile() { Close(); }
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    // Opens the file and checks its byte-order mark FF FE; false (and closed)
    // when it is missing, short or unmarked.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    // Goes back to the first line.
    void Rewind();

    // Reads the next line without its CR LF; a line longer than 255 units is
    // cut there. False at the end of the file.
    bool ReadLine(std::u16string& line);

private:
    std::FILE* m_file = nullptr;
};

}  // namespace fensil
