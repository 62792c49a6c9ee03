// Services of the converter's application object that the engine and the
// user-dictionary files use: file and folder tests, the program folders, the
// program's sounds, the replacement of a file with a backup while the maker's
// speech program and display driver are paused, the display driver's serial
// port, and a Shift-JIS scan.
#pragma once

#include <string>

#include "platform/sys/link.h"
#include "platform/win/types.h"

namespace lom {

// Sounds by index: 0 the notice (160), 1 the click (158), 2 and 4 (161), 3
// (162); 256 stops what plays. False for any other index.
bool PlayWaveResource(int index, bool wait);
// Registers the four waves of the program folder ("wave158.wav" ...) as the
// program's sound resources; the tones of the data folder's sources when a
// file is missing. The program calls it once at start-up.
void RegisterLomSounds();

// Program text paths (Shift-JIS).
bool IsFileExist(const std::string& path);
// False for an empty path; a drive ("C:" or "C:\") is tested by its configured
// folder; otherwise whether the path is a folder.
bool IsFolderExist(const std::string& path);
// The program's folder with a trailing "/"; empty for a null output.
void GetModuleFolder(std::string* folder);
// The folder of the reading dictionaries the user dictionaries live beside:
// on Linux the program folder, where the build stages the dictionaries it
// generates. True with the folder (ending in "/") when it exists.
bool GetQorProgramFolder(std::string* folder);

// The maker's display driver and speech program, by their mutex and window.
// Found in this process, or in another (the display bridge, the editor's
// speech) through its link.
plat::OutsideWindow FindDisplayDriverWindow();
plat::OutsideWindow FindSpeechWindow();
bool GetSpeechVersion(int* major, int* minor);
// The display driver's serial port (0 when none or no driver), and lending it
// (1) or taking it back (0): the driver's answer, 0 without a driver.
int GetDisplayPort();
int SuspendDisplayPort(int flag);
// Whether "COM<index + 1>" opens.
bool CanOpenComPort(int index);

// Replaces `target` by a copy of `newFile`, keeping the old target as
// "<name>.OLD" and pausing the speech program and the display driver around
// the copy. The target is replaced only once the copy is complete. A target
// that does not exist yet is simply created (there is nothing to keep).
bool ReplaceFileWithBackup(const std::string& newFile, const std::string& target);

// Byte offset of the first byte of a Shift-JIS text, walked two bytes at a
// time, that is not a lead byte; -1 when the text ends first.
int FindSingleByteChar(const char* text);

}  // namespace lom
