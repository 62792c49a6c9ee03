// Small table fixtures for the kana-to-braille tests, written in a fresh folder.
#pragma once

#include <string>
#include <string_view>

namespace fensil_test {

// Cell codes of a string of braille glyphs (U+2800 + pattern); a blank or
// U+2800 is the blank cell, "\r" the paragraph end, "\f" the page end.
std::string Cells(std::u16string_view glyphs);

// The same cells as bare eight-dot patterns, blank 0x40; "\r" and "\f" are
// the eight-dot paragraph and page ends 0x80 and 0xC0.
std::string EightDot(std::u16string_view glyphs);

// A 3015-byte kana table holding what the tests use, written from the
// Japanese braille rules (kana, digits, letters, a few symbols, voiced and
// semi-voiced kana and the contracted sounds the tests name).
std::string KanaTable();

// Line tables in their file form: UTF-16LE with the byte-order mark, lines
// ended by CR LF.
std::string LineTable(std::u16string_view lines);

// A fresh folder under the test's temporary folder.
std::string FreshFolder(const std::string& name);

// Writes tf.dat, bzen.dat and the three line tables into `folder`.
void WriteTables(const std::string& folder, bool lineTables = true);

// Copies a file; false when it cannot.
bool CopyFile(const std::string& from, const std::string& to);

}  // namespace fensil_test
