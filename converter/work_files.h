// The converter's folder and work files, the clipboard moved into work files
// and back, and a few small operations on the document core that the
// converter carries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/types.h"
#include "platform/win/types.h"

class CBrStr;
class CLineList;

namespace lom {

// "qor/lom" under the per-user data folder (a file-system path).
std::string LomFolder();
// Makes the folder (and "qor" above it) for the user alone when missing;
// false when it cannot be made or is not a folder.
bool EnsureLomFolder();

// Paths handed around the converter are program text (Shift-JIS); the file
// system takes them through this.
std::string NativePath(std::string_view path);

// A free work name in the converter's folder: the base name, then "%03d.%s"
// with the extension or ".%03d" without one, the first of 000-999 that no file
// or folder holds. The file is created there at once, empty, for the user
// alone and never through an existing name, so that nothing planted in the
// folder is opened as a work file. The path (program text) goes to `path`.
// 1 on success, 0 for an empty base, a missing output or no free name.
int MakeWorkFileName(std::string_view base, std::string* path, const char* extension = nullptr);

// Removes every file of the folder whose name begins with "LOM$" (folders of
// such a name stay).
void DeleteWorkFiles();

// The clipboard's Unicode text into a work file as UTF-16LE with FF FE, or
// (the "2" form) its Shift-JIS text as it is. 1, or 0 with the reason in `error`.
int GetClipboardDataToFile(HWND owner, const std::string& path, std::string& error);
int GetClipboardDataToFile2(HWND owner, const std::string& path, std::string& error);
// A work file onto the clipboard: Unicode text when it begins with FF FE,
// else Shift-JIS text. 1, or 0 with the reason in `error`.
int PutClipboardFromFile(HWND owner, const std::string& path, std::string& error);

// ---- Small operations ----------------------------------------------------------

// Overwrites the record at the line store's cursor with one filled with
// `byte`, and clears the cursor node's flag byte; the write's result, 0 when
// the store is not ready.
int FillCurrent(CLineList& lines, BYTE byte);
// Moves to the next record and writes `record` there; 0 at the end.
int NextAndWrite(CLineList& lines, const void* record);
// NABCC text of kana and ASCII text: cells by the string converter, each
// cell then as its NABCC character, the blank as a blank.
void TextToNabcc(CBrStr& converter, std::string_view text, std::string* output);
// The file of the loaded outside braille converter module "Sefarin", else the
// program itself; the length written.
int GetSefarinPath(std::string* path);

// Three operations of the document core that the converter's copy keeps with
// nothing behind them: each takes one 32-bit value and answers -1 whatever
// it is, so that a caller of the editor's core meets no missing entry.
int ConstantOperation1(std::int32_t value);
int ConstantOperation2(std::int32_t value);
int ConstantOperation3(std::int32_t value);

}  // namespace lom
