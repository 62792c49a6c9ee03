#include "tools/update/lookups.h"

#include <sys/stat.h>
#include <strings.h>

#include <cstdio>

#include "editor/speech/pin_messages.h"
#include "platform/core/files.h"
#include "platform/core/sjis.h"
#include "platform/fetch/signature.h"
#include "platform/sys/link.h"
#include "platform/sys/named_mutex.h"
#include "platform/sys/process.h"
#include "platform/sys/registry.h"
#include "platform/win/win.h"

namespace update {

const char kEditorName[] = "ドルフェ for Windows";
const char kConverterName[] = "ミルベス for Windows";
const char kEditorKey[] = "ドルフェ for Windows\\1.00.000";
const char kConverterKey[] = "ミルベス for Windows\\1.00.000";

namespace {

constexpr char kMakerKey[] = "SOFTWARE\\ゾルテック（株）\\";
constexpr char kSpeechKey[] = "Software\\ゾルテック(株)\\Sorvell\\Settings";
constexpr char kInstallLocation[] = "Install Location";
constexpr char kUninstallKeys[][64] = {
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\",
    "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Uninstall\\",
};
constexpr char kSpeechMutex[] = "Sorvell by QOR";
constexpr char kDialogClass[] = "#32770";
constexpr char kSpeechCaption[] = "Sorvell";
constexpr char kSpeechProgram[] = "Sorvell.exe";
constexpr char kEditorProgram[] = "tav";
constexpr char kConverterProgram[] = "lom";
constexpr std::size_t kMaxPath = 260;
constexpr std::size_t kShortcutBytes = 1024;
constexpr std::size_t kMaxVersionFileBytes = 64 * 1024;

// A folder named in the registry: Shift-JIS there, a file-system name here,
// without a trailing separator.
std::string FolderFromRegistry(std::string value) {
    while (value.size() > 1 && (value.back() == '\\' || value.back() == '/')) value.pop_back();
    return plat::Cp932ToUtf8(value).value_or(value);
}

std::string Printf(const char* format, const std::string& text) {
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, format, text.c_str());
    return buffer;
}

std::string Trim(std::string text) {
    const char* blanks = " \t\r";
    text.erase(0, text.find_first_not_of(blanks));
    std::size_t end = text.find_last_not_of(blanks);
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

enum class VersionLookup { kFound, kNoFile, kNoSection, kNoKey };

// The value of `key` in the section of the program file `path` of the
// version file beside it.
VersionLookup ReadVersionValue(const std::string& path, const std::string& key, std::string* value) {
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    std::optional<std::string> text = fetch::ReadBounded(plat::JoinPath(folder, kVersionFile), kMaxVersionFileBytes);
    if (!text) return VersionLookup::kNoFile;
    bool inSection = false, sectionSeen = false;
    std::size_t start = 0;
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        std::string line = Trim(text->substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            inSection = ::strcasecmp(line.substr(1, line.size() - 2).c_str(), file.c_str()) == 0;
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        std::size_t eq = line.find('=');
        if (inSection && eq != std::string::npos && ::strcasecmp(Trim(line.substr(0, eq)).c_str(), key.c_str()) == 0) {
            *value = Trim(line.substr(eq + 1));
            return VersionLookup::kFound;
        }
    }
    return sectionSeen ? VersionLookup::kNoKey : VersionLookup::kNoSection;
}

int ProgramVersion(const std::string& folder, const char* program) {
    const std::string path = plat::JoinPath(folder, program);
    std::string text;
    if (PathKind(path) != -1 || ReadVersionValue(path, kFileVersionKey, &text) != VersionLookup::kFound) return 0;
    return VersionNumber(text);
}

// The program path of a launcher's Exec line, as the shortcut tool writes it:
// a desktop-entry value holding one quoted argument.
std::string ExecProgram(const std::string& entry) {
    std::size_t at = entry.find("\nExec=");
    if (at == std::string::npos) return {};
    at += 6;
    std::size_t end = entry.find('\n', at);
    std::string value = entry.substr(at, end == std::string::npos ? std::string::npos : end - at);
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            char c = value[++i];
            unescaped += c == 's' ? ' ' : c == 't' ? '\t' : c;
        } else {
            unescaped += value[i];
        }
    }
    if (unescaped.empty() || unescaped.front() != '"') return unescaped;
    std::string path;
    for (std::size_t i = 1; i < unescaped.size(); ++i) {
        char c = unescaped[i];
        if (c == '"') break;
        if (c == '\\' && i + 1 < unescaped.size()) c = unescaped[++i];
        else if (c == '%' && i + 1 < unescaped.size() && unescaped[i + 1] == '%') ++i;
        path += c;
    }
    return path;
}

}  // namespace

Places::Places()
    : programFiles(plat::ProgramFilesFolder()),
      commonData("/var/lib"),
      systemRoot("/"),
      startMenu(plat::JoinPath(plat::DataFolder(), "applications")) {}

OutsideWindow FindSpeechWindow() {
    if (plat::NamedMutexExists(kSpeechMutex)) {
        if (HWND local = FindWindow(kDialogClass, kSpeechCaption)) return OutsideWindow(local);
    }
    // On Linux the editor speaks itself, in a process of its own.
    return plat::LinkAnswers(kSpeechLink) ? OutsideWindow::Linked(kSpeechLink) : OutsideWindow();
}

bool GetSpeechVersion(int* major, int* minor) {
    if (!major || !minor) return false;
    const OutsideWindow speech = FindSpeechWindow();
    if (!speech) return false;
    const auto answer = static_cast<unsigned long>(speech.Send(WM_VOICE_CONTROL, kVoiceVersionQuery, kVoiceVersionParam));
    if (answer == 0 || answer == 0x7FFFFFFF) return false;
    *major = static_cast<int>((answer >> 16) & 0xFFFF);
    *minor = static_cast<int>(answer & 0xFFFF);
    return true;
}

OutsideWindow FindDisplayDriverWindow() {
    // The driver holds its mutex under the name it has always had ("Qor");
    // a lookup by any other spelling would never find it.
    if (!plat::NamedMutexExists(kPinDriverMutex)) return {};
    // The display bridge of another process answers on its link.
    return OutsideWindow::Find(kPinDriverClass, kPinDriverCaption, kPinDriverLink);
}

bool GetDisplayDriverVersion(int* major, int* minor) {
    const OutsideWindow driver = FindDisplayDriverWindow();
    if (!driver) return false;
    const auto answer = static_cast<unsigned long>(driver.Send(WM_PIN_VERSION, 0, 0));
    if (answer == 0) return false;
    *major = static_cast<int>((answer >> 16) & 0xFFFF);
    *minor = static_cast<int>(answer & 0xFFFF);
    return true;
}

bool PauseOutsidePrograms(bool restart, PausedPrograms* paused,
                          const std::function<bool(const std::function<bool()>&)>& wait) {
    int major = 0, minor = 0;
    if (const OutsideWindow speech = FindSpeechWindow();
        speech && GetSpeechVersion(&major, &minor) && SpeechVersionPausable(major, minor) &&
        static_cast<WPARAM>(speech.Send(WM_VOICE_CONTROL, kControlPause, 0)) == kControlPause) {
        paused->speech = speech;
    }
    const OutsideWindow driver = FindDisplayDriverWindow();
    if (!driver || !GetDisplayDriverVersion(&major, &minor) || !DriverVersionPausable(major, minor)) return false;
    const bool pausedNow = static_cast<WPARAM>(driver.Send(WM_PIN_CONTROL, kControlPause, 0)) == kControlPause;
    if (restart) {
        paused->driver = driver;  // paused, whatever it answered
        if (static_cast<WPARAM>(driver.Send(WM_PIN_CONTROL, kControlQuit, 0)) == kControlQuit) {
            driver.Quit();
            wait([&driver] { return !driver.Exists(); });
            paused->driver = {};
            return true;
        }
        return false;
    }
    if (pausedNow) paused->driver = driver;
    return false;
}

void ResumeOutsidePrograms(bool driverStopped, PausedPrograms* paused) {
    const LPARAM value = driverStopped && paused->driver ? 2 : 1;
    if (paused->speech && paused->speech.Exists()) paused->speech.Send(WM_VOICE_CONTROL, kControlPause, value);
    if (paused->driver && paused->driver.Exists()) paused->driver.Send(WM_PIN_CONTROL, kControlPause, value);
    *paused = {};
}

bool SpeechVersionPausable(int major, int minor) { return major > 1 || (major == 1 && minor >= 4); }
bool DriverVersionPausable(int major, int minor) { return major > 2 || (major == 2 && minor >= 50); }

int FindDisplayDriverFolders(const Places& places, std::vector<std::string>* folders,
                             const std::function<void(const std::string&)>& trace) {
    folders->clear();
    auto add = [&](const std::string& folder) {
        if (PathKind(folder) == 1) folders->push_back(folder);
    };
    std::string folder;
    if (GetSpeechFolder(&folder)) add(folder);
    const std::pair<const char*, const char*> programs[] = {
        {"ぬえもり Version 4.0", "ぬえもり Version 4.0\\4.00.000"},
        {kEditorName, kEditorKey},
        {"Ostrel", "Ostrel\\1.00.000"},
    };
    for (const auto& [name, key] : programs) {
        if (FindUninstallFolder(name, &folder, trace) || GetInstallLocation(key, &folder)) add(folder);
    }
    for (const char* reader : {"95READER", "98READER", "2000rd", "XPRD"}) add(plat::JoinPath(places.systemRoot, reader));
    add(SharedProgramFolder(places));
    return static_cast<int>(folders->size());
}

bool GetInstallLocation(const std::string& key, std::string* folder) {
    std::optional<std::string> value =
        plat::RegGetString(plat::RegRoot::LocalMachine, std::string(kMakerKey) + key, kInstallLocation);
    if (!value || value->empty() || value->size() >= kMaxPath) return false;
    *folder = FolderFromRegistry(*value);
    return true;
}

bool GetSpeechFolder(std::string* folder) {
    std::optional<std::string> value = plat::RegGetString(plat::RegRoot::CurrentUser, kSpeechKey, kInstallLocation);
    if (!value || value->empty() || value->size() >= kMaxPath) return false;
    std::string found = FolderFromRegistry(*value);
    if (!FileExists(plat::JoinPath(found, kSpeechProgram))) return false;
    *folder = found;
    return true;
}

bool FindUninstallFolder(const std::string& name, std::string* folder,
                         const std::function<void(const std::string&)>& trace) {
    std::string key;
    for (const char* base : kUninstallKeys) {
        const std::string candidate = base + name;
        if (base == kUninstallKeys[0] && trace) trace(candidate);
        if (plat::RegKeyExists(plat::RegRoot::LocalMachine, candidate)) {
            key = candidate;
            break;
        }
    }
    if (key.empty()) return false;
    std::optional<std::string> display = plat::RegGetString(plat::RegRoot::LocalMachine, key, "DisplayName");
    if (!display || *display != name) return false;
    std::optional<std::string> uninstall = plat::RegGetString(plat::RegRoot::LocalMachine, key, "UninstallString");
    if (!uninstall) return false;
    std::size_t at = uninstall->find("-f");
    if (at == std::string::npos) return false;
    std::string path = uninstall->substr(at + 2);
    if (!path.empty() && path.front() == '"') path.erase(0, 1);
    if (!path.empty()) path.pop_back();
    std::size_t slash = plat::SjisFindLast(path, '/');
    std::size_t backslash = plat::SjisFindLast(path, '\\');
    if (slash == std::string::npos || (backslash != std::string::npos && backslash > slash)) slash = backslash;
    if (slash == std::string::npos || slash == 0) return false;
    *folder = FolderFromRegistry(path.substr(0, slash));
    return true;
}

bool GetSharedDicFolder(const Places& places, std::string* folder) {
    if (!places.commonData.empty()) {
        *folder = plat::JoinPath(places.commonData, "QOR");
        return true;
    }
    if (places.programFiles.empty()) return false;
    *folder = plat::JoinPath(places.programFiles, "QOR");
    return true;
}

std::string SharedProgramFolder(const Places& places) { return plat::JoinPath(places.programFiles, "QOR"); }

int GetConverterVersion() {
    std::string folder;
    if (!GetInstallLocation(kConverterKey, &folder) || PathKind(folder) != 1) return 0;
    return ProgramVersion(folder, kConverterProgram);
}

int GetEditorVersion(const Places& places) {
    std::string folder;
    if (!FindUninstallFolder(kEditorName, &folder)) {
        // The launcher in the desktop's menu names the program.
        const std::string name = plat::Cp932ToUtf8(kEditorName).value_or("");
        std::optional<std::string> entry =
            fetch::ReadBounded(plat::JoinPath(plat::JoinPath(places.startMenu, name), name + ".desktop"), 1 << 20);
        if (!entry) return 0;
        const std::string program = ExecProgram(entry->substr(0, kShortcutBytes));
        const std::size_t slash = program.find_last_of('/');
        if (slash == std::string::npos || program.substr(slash + 1) != kEditorProgram) return 0;
        folder = program.substr(0, slash);
    }
    return ProgramVersion(folder, kEditorProgram);
}

int VersionNumber(const std::string& fileVersion) {
    auto digit = [&](std::size_t at) {
        return at < fileVersion.size() && fileVersion[at] >= '0' && fileVersion[at] <= '9' ? fileVersion[at] - '0'
                                                                                             : 0;
    };
    return digit(0) * 100 + digit(3) * 10 + digit(6);
}

bool CheckFileVersion(const std::string& name, const std::string& path, const std::string& key,
                      std::string* version, std::string* reason) {
    if (PathKind(path) != -1) {
        *reason = Printf("%sが存在しません。", name);
        return false;
    }
    switch (ReadVersionValue(path, key, version)) {
    case VersionLookup::kNoFile: *reason = Printf("%sのバージョンサイズ情報取得に失敗しました。", name); return false;
    case VersionLookup::kNoSection:
        *reason = Printf("%sのバージョン情報格納領域取得に失敗しました。", name);
        return false;
    case VersionLookup::kNoKey: *reason = Printf("%sのバージョン情報取得に失敗しました。", name); return false;
    case VersionLookup::kFound: break;
    }
    if (name == kEditorProgram && !version->empty()) {
        const char first = (*version)[0];
        if (first >= '0' && first < '4') {
            *reason = Printf("%sのバージョンが4ではありません。", name);
            return false;
        }
        if (first == '5') {
            *reason = Printf("%sは、既に最新反にアップデートされています。", name);
            return false;
        }
    }
    return true;
}

bool FileExists(const std::string& path) { return PathKind(path) != 0; }

int PathKind(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return 0;
    return S_ISDIR(st.st_mode) ? 1 : -1;
}

}  // namespace update
