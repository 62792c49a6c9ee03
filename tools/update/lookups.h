// What the updater finds out about the machine before it replaces files: the
// maker's running speech program and display driver (by named mutex and
// window, talked to by window messages), the folders that hold a display
// driver, install locations from the registry and from uninstall entries, the
// versions of installed programs (from the version file installed beside
// them), and the shared dictionary folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/speech/pin_messages.h"
#include "editor/speech/voice_control.h"
#include "platform/sys/link.h"
#include "platform/win/types.h"

namespace update {

// The folders of this machine that the updater's lookups start from; tests
// point them elsewhere.
struct Places {
    Places();
    std::string programFiles;  // the system's program-files folder
    std::string commonData;    // the common application-data folder; empty: none
    std::string systemRoot;    // the root of the system drive
    std::string startMenu;     // the Start menu's programs folder (the desktop's applications menu)
};

// The product names the suite's programs are registered under.
extern const char kEditorName[];     // "ドルフェ for Windows"
extern const char kConverterName[];  // "ミルベス for Windows"
// Their keys below the maker's machine-wide key.
extern const char kEditorKey[];
extern const char kConverterKey[];

// The version file installed beside the programs: a section for each program
// file, named as the file, holding FileVersion=X, Y, Z, W.
inline constexpr char kVersionFile[] = "version.ini";
inline constexpr char kFileVersionKey[] = "FileVersion";

// Window messages of the speech program and the display driver.
inline constexpr WPARAM kControlPause = kPinControlPause;  // lParam 0 pause, 1 or 2 resume
inline constexpr WPARAM kControlQuit = kPinControlQuit;    // lParam 0 may it quit; 1 to a freshly started driver

// Windows of outside programs, in this process or reached through their
// links.
using plat::OutsideWindow;

OutsideWindow FindSpeechWindow();
// The speech program's version; false when it is not found or does not answer.
bool GetSpeechVersion(int* major, int* minor);
OutsideWindow FindDisplayDriverWindow();
// The display driver's version (WM_PIN_VERSION); false when it does not answer.
bool GetDisplayDriverVersion(int* major, int* minor);
// The version rules of the callers: the speech program above 1.3, the display
// driver 2.50 or later.
bool SpeechVersionPausable(int major, int minor);
bool DriverVersionPausable(int major, int minor);

// The speech program and the display driver paused while files are
// replaced, to be resumed afterwards.
struct PausedPrograms {
    OutsideWindow speech;
    OutsideWindow driver;
};
// Pauses the speech program and the display driver of the versions that
// know how; with `restart` the driver is asked to quit and, when it may,
// told to and waited for (`wait` bounds the wait). Returns whether the
// driver was stopped.
bool PauseOutsidePrograms(bool restart, PausedPrograms* paused,
                          const std::function<bool(const std::function<bool()>&)>& wait);
// Resumes what was paused (2 to a driver that was stopped and started again,
// else 1) and forgets it.
void ResumeOutsidePrograms(bool driverStopped, PausedPrograms* paused);

// The folders that hold (or would hold) a display driver, in the order of the
// lookup; only folders that exist. Returns how many.
int FindDisplayDriverFolders(const Places& places, std::vector<std::string>* folders,
                             const std::function<void(const std::string&)>& trace = {});

bool GetInstallLocation(const std::string& key, std::string* folder);
bool GetSpeechFolder(std::string* folder);
// The folder of an uninstall entry whose display name is exactly `name`; the
// key path tried first goes to `trace`.
bool FindUninstallFolder(const std::string& name, std::string* folder,
                         const std::function<void(const std::string&)>& trace = {});
bool GetSharedDicFolder(const Places& places, std::string* folder);
// The maker's shared program folder ("QOR" in the program-files folder).
std::string SharedProgramFolder(const Places& places);

// Installed versions as X × 100 + Y × 10 + Z; 0 when not installed.
int GetConverterVersion();
int GetEditorVersion(const Places& places);
// The number of a FileVersion text "X, Y, Z, W": its characters 0, 3 and 6.
int VersionNumber(const std::string& fileVersion);

// The FileVersion (or other `key`) of the program file at `path`, from the
// version file beside it. False with the reason (a Shift-JIS text naming
// `name`, the file's name as the package gives it) when the file or its
// version is missing, or when the file is the editor's program and its
// version is below 4 or 5.
bool CheckFileVersion(const std::string& name, const std::string& path, const std::string& key,
                      std::string* version, std::string* reason);

bool FileExists(const std::string& path);
// 1 for a folder, -1 for a file, 0 when missing.
int PathKind(const std::string& path);

}  // namespace update
