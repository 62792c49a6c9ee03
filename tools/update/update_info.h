// The update-information file of an update package: which program it
// updates, to which version, into which folder, and its entries.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/types.h"
#include "tools/update/lookups.h"

namespace update {

inline constexpr std::size_t kMaxEntries = 64;
inline constexpr std::size_t kMaxLineChars = 510;

// Entry kinds, in the low bits of an entry's kind byte; the procedure adds
// the state bits.
enum : BYTE {
    kKindFile = 0,     // UpdateFile: into the target folder
    kKindArchive = 1,  // UpdateFile with the extension LZH: its members into the target folder
    kKindPacked = 2,   // UpdateFile with the extension _XE: a packed file, named by its header
    kKindDic = 3,      // UpdateDic: into the shared dictionary folder
    kKindDriver = 5,   // UpdateTammok: the display driver, into each driver folder
    kKindDoc = 6,      // UpdateDoc: into the folder "doc" of the target folder
    kKindLink = 7,     // UpdateLink: into the program's manual folder of the menu
};
inline constexpr BYTE kKindMask = 0x1F;
inline constexpr BYTE kProcessed = 0x80;
inline constexpr BYTE kBackedUp = 0x40;
inline constexpr BYTE kSkipped = 0x20;

struct ArchiveMember {
    std::string name;  // the checked relative path (file-system text)
    std::time_t time = 0;
    BYTE state = 0;
};

struct UpdateEntry {
    std::string name;    // as the information file gives it (Shift-JIS), for messages
    std::string source;  // the checked relative path of its file in the package
    // Where it goes: a relative path below its folder, or, for a driver entry,
    // the absolute path of the driver to replace.
    std::string installed;
    BYTE kind = kKindFile;
    std::vector<ArchiveMember> members;  // of an archive entry, once listed

    BYTE Kind() const { return kind & kKindMask; }
};

struct UpdateInfo {
    std::string appName;     // Shift-JIS
    std::string newVersion;  // Shift-JIS
    std::string target;      // the target folder (file-system text)
    bool sharedProgramFolder = false;
    bool hasArchive = false;
    bool hasDic = false;
    std::vector<UpdateEntry> entries;
};

// The suite's own install folders: the only folders an update may name as its
// target (a package names one of them, never a folder of its own choosing).
struct InstallFolders {
    std::string editor;     // from the editor's key (and its uninstall entry)
    std::string converter;  // from the converter's key
    std::string shared;     // the maker's shared program folder
};
InstallFolders FindInstallFolders(const Places& places);

// A name the package gives (Shift-JIS, "\" or "/" between folders) as a
// checked relative file-system path: no absolute names, no "..", no control
// characters. Empty when it is not one.
std::string CheckedRelativePath(std::string_view name);

// Reads the text of an information file. True when it names the program, at
// least one entry, the new version and one of the install folders as its
// target. "%QORDIC%" makes the shared program folder, which is created when
// missing. Display-driver lines add one entry for each driver folder of
// `places` that is one of the suite's own folders. `why` says what was
// missing or refused.
bool ParseUpdateInfo(std::string_view text, const Places& places, const InstallFolders& folders,
                     UpdateInfo* info, std::string* why,
                     const std::function<void(const std::string&)>& trace = {});

}  // namespace update
