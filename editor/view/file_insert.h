// What the file insert and the range write share: the choice of a file's
// format and the path texts kept in the settings.
#pragma once

#include <cstddef>
#include <string>

// The kanji-kana text: not a document format, read by the text import.
inline constexpr int kFormatKanjiText = 14;
// The format menu was closed without a choice.
inline constexpr int kFormatMenuCancelled = -2;
// The longest path the settings keep, in bytes, cut at a whole character.
inline constexpr std::size_t kMaxPathChars = 259;

// The format of `path`: the one its extension names, else the text type
// chosen in the file dialog (7, 8 or 9), else the one chosen in the spoken
// format menu of its first `menuItems` items (kFormatMenuCancelled when
// closed).
int ChooseFileFormat(const std::string& path, int dialogType, int menuItems);

// A typed document base folder as it is stored: at most kMaxPathChars
// bytes, without a separator at its end unless it is a root ("A:\", "/").
std::string DocumentFolderText(const std::string& typed);
