#include "converter/lom_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "converter/work_files.h"
#include "platform/core/files.h"
#include "platform/core/sjis.h"
#include "platform/dev/serial_line.h"
#include "platform/sys/drives.h"
#include "platform/sys/named_mutex.h"
#include "platform/sys/sound.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

namespace lom {

namespace {

// The waves of the program, and the tone that stands in for a missing file
// (the same tones the data folder generates them from).
constexpr struct {
    int resource;
    int hertz;
    int millis;
} kWaves[] = {{158, 440, 150}, {160, 1000, 60}, {161, 1320, 50}, {162, 660, 80}};
constexpr int kWaveOfIndex[5] = {160, 158, 161, 162, 161};

// Messages of the maker's programs.
constexpr UINT kVoiceControl = 0x5955;
constexpr UINT kPinControl = 0x706;
constexpr UINT kPinSuspend = 0x707;
constexpr UINT kPinVersion = 0x709;
constexpr UINT kPinQuery = 0x70A;
constexpr WPARAM kPauseWord = 0x1000;

// The display driver's mutex, as the editor and the driver bridge name it.
constexpr char kDriverMutex[] = "Pelmira Qor";
constexpr char kSpeechMutex[] = "Sorvell by QOR";
// The links of the display bridge and of the editor's speech.
constexpr char kDriverLink[] = "pinbridge";
constexpr char kSpeechLink[] = "tav-speech";

bool IsDrive(const std::string& path) {
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) &&
           path[1] == ':' &&
           (path.size() == 2 || (path.size() == 3 && (path[2] == '\\' || path[2] == '/')));
}

}  // namespace

bool PlayWaveResource(int index, bool wait) {
    // Sounds are short tones that end by themselves: there is nothing left
    // playing to stop.
    if (index == 256) return true;
    if (index < 0 || index > 4) return false;
    return plat::PlaySoundResource(kWaveOfIndex[index], wait);
}

void RegisterLomSounds() {
    for (const auto& w : kWaves) {
        plat::Tone tone(w.hertz, w.millis);
        plat::LoadWaveFile(
            plat::JoinPath(plat::ProgramFolder(), "wave" + std::to_string(w.resource) + ".wav"),
            &tone);
        plat::RegisterSoundResource(w.resource, tone);
    }
}

bool IsFileExist(const std::string& path) {
    if (path.empty()) return false;
    struct stat st {};
    return ::stat(NativePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool IsFolderExist(const std::string& path) {
    if (path.empty()) return false;
    if (IsDrive(path)) {
        std::optional<plat::DriveInfo> drive =
            plat::GetDrive(static_cast<char>(std::toupper(path[0])));
        if (!drive) return false;
        struct stat st {};
        return ::stat(drive->folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    struct stat st {};
    return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void GetModuleFolder(std::string* folder) {
    if (!folder) return;
    std::string native = plat::ProgramFolder();
    *folder = plat::Utf8ToCp932(native).value_or(native);
    if (folder->empty() || folder->back() != '/') *folder += '/';
}

bool GetQorProgramFolder(std::string* folder) {
    if (!folder) return false;
    std::string program;
    GetModuleFolder(&program);
    if (!IsFolderExist(program)) return false;
    *folder = program;
    return true;
}

plat::OutsideWindow FindDisplayDriverWindow() {
    if (!plat::NamedMutexExists(kDriverMutex)) return {};
    return plat::OutsideWindow::Find("#32770", "Tammok", kDriverLink);
}

plat::OutsideWindow FindSpeechWindow() {
    if (plat::NamedMutexExists(kSpeechMutex)) {
        if (HWND local = FindWindow("#32770", "Sorvell")) return plat::OutsideWindow(local);
    }
    // On Linux the editor speaks itself, in a process of its own.
    return plat::LinkAnswers(kSpeechLink) ? plat::OutsideWindow::Linked(kSpeechLink) : plat::OutsideWindow();
}

bool GetSpeechVersion(int* major, int* minor) {
    if (!major || !minor) return false;
    const plat::OutsideWindow speech = FindSpeechWindow();
    if (!speech) return false;
    const auto answer = static_cast<unsigned long>(speech.Send(kVoiceControl, 3, 1024));
    if (answer == 0 || answer == 0x7FFFFFFF) return false;
    *major = static_cast<int>((answer >> 16) & 0xFFFF);
    *minor = static_cast<int>(answer & 0xFFFF);
    return true;
}

int GetDisplayPort() {
    const plat::OutsideWindow driver = FindDisplayDriverWindow();
    if (!driver) return 0;
    return static_cast<int>((static_cast<unsigned long>(driver.Send(kPinQuery, 1, 0)) >> 16) & 0xFFFF);
}

int SuspendDisplayPort(int flag) {
    const plat::OutsideWindow driver = FindDisplayDriverWindow();
    if (!driver) return 0;
    return static_cast<int>(driver.Send(kPinSuspend, static_cast<WPARAM>(flag), 0));
}

bool CanOpenComPort(int index) {
    if (index < 0) return false;
    const std::string device = plat::ComDevicePath(static_cast<unsigned>(index) + 1);
    if (device.empty()) return false;
    int fd = ::open(device.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool ReplaceFileWithBackup(const std::string& newFile, const std::string& target) {
    if (!IsFileExist(newFile)) return false;
    std::optional<std::string> contents = plat::ReadFile(NativePath(newFile));
    if (!contents) return false;
    // The backup keeps the old dictionary; the first one has none to keep.
    const std::string nativeTarget = NativePath(target);
    if (std::optional<std::string> old = plat::ReadFile(nativeTarget)) {
        std::string backup = nativeTarget;
        const std::size_t slash = backup.find_last_of('/');
        const std::size_t dot = backup.find_last_of('.');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            backup.resize(dot);
        backup += ".OLD";
        if (!plat::ReplaceFileWith(backup, *old)) return false;
    } else if (IsFolderExist(target)) {
        return false;
    }

    bool speechPaused = false, driverPaused = false;
    const plat::OutsideWindow speech = FindSpeechWindow();
    int major = 0, minor = 0;
    if (speech && GetSpeechVersion(&major, &minor) && (major > 1 || (major == 1 && minor > 3)))
        speechPaused = speech.Send(kVoiceControl, kPauseWord, 0) == static_cast<LRESULT>(kPauseWord);
    const plat::OutsideWindow driver = FindDisplayDriverWindow();
    if (driver) {
        const auto version = static_cast<unsigned long>(driver.Send(kPinVersion, 0, 0));
        const int vMajor = static_cast<int>((version >> 16) & 0xFFFF),
                  vMinor = static_cast<int>(version & 0xFFFF);
        if (vMajor >= 3 || (vMajor == 2 && vMinor >= 50))
            driverPaused = driver.Send(kPinControl, kPauseWord, 0) == static_cast<LRESULT>(kPauseWord);
    }
    const bool copied = plat::ReplaceFileWith(nativeTarget, *contents);
    if (speechPaused) speech.Send(kVoiceControl, kPauseWord, 1);
    if (driverPaused) driver.Send(kPinControl, kPauseWord, 1);
    return copied;
}

int FindSingleByteChar(const char* text) {
    if (!text) return -1;
    for (int i = 0; text[i]; i += 2) {
        if (!plat::IsSjisLeadByte(static_cast<unsigned char>(text[i]))) return i;
        if (!text[i + 1]) break;  // a lead byte with the text's end after it
    }
    return -1;
}

}  // namespace lom
