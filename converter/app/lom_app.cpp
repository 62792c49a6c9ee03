/*
 * Keeps the converter to one running copy and supplies the tables and file tests its main dialog
 * draws on. InitInstance fixes the time zone, registers layouts and sounds, then looks for the
 * named mutex. If it exists, the request goes to the running copy, by window or by link, and this
 * start ends; otherwise the mutex is taken and the main dialog runs until it closes. The version
 * flag must be set before that check, because the handover reads it. ExitInstance gives up the
 * link and the mutex.
 */
#include "converter/app/lom_app.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "converter/app/lom_voice.h"
#include "converter/app/small_dlgs.h"
#include "converter/lom_formats.h"
#include "converter/lom_services.h"
#include "converter/work_files.h"
#include "platform/controls/controls.h"
#include "platform/core/files.h"
#include "platform/core/sjis.h"
#include "platform/sys/registry.h"
#include "platform/win/win.h"

namespace lom {

// Runs parallel to kListIndexes: position 5 shows "BMT" and stands for format index 6, so an entry
// added or moved here needs the same change there.
const char* const kListTexts[10] = {"漢字かなテキスト",
                                    "ドルフェ for Windows",
                                    "BES",
                                    "BET",
                                    "BASE",
                                    "BMT",
                                    "かなテキスト",
                                    "NABCC",
                                    "書式付きNABCC",
                                    "コータクン"};

int ListPositionOfIndex(int index) {
    for (int i = 0; i < 10; ++i) {
        if (kListIndexes[i] == index) return i;
    }
    return -1;
}

int IndexOfListPosition(int position) {
    // A position of -1 or 10 gives 14, one past the last slot of the 14-entry extension and folder
    // tables, so test for it before indexing.
    return position >= 0 && position < 10 ? kListIndexes[position] : 14;
}

LocationRule LocationOf(int index) {
    switch (index) {
        case 6:
            return {false, true, false, false};
        case 8:
        case 9:
            return {true, true, true, true};
        case 10:
        case 11:
            return {false, false, false, true};
        default:
            return {false, false, false, false};
    }
}

bool HasVersionSwitch(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        // Stopping one short of the end keeps a[i + 1] inside the string and passes over an empty
        // argument. The pair may stand in the middle, so "x/v2" counts too.
        for (std::size_t i = 0; i + 1 < a.size(); ++i) {
            if ((a[i] == '-' || a[i] == '/') && (a[i + 1] == 'V' || a[i + 1] == 'v')) return true;
        }
    }
    return false;
}

bool IsSourceFileOfFormat(int index, const std::string& path, const std::string& extension) {
    if (index != kIndexKanjiText && index != kIndexKanaText) {
        // The dot must come after the last slash: in "/a.b/file" the dot at 2 lies before the
        // slash at 4, so the file has no extension and is refused.
        const std::size_t dot = path.find_last_of('.');
        const std::size_t slash = path.find_last_of('/');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
        return plat::SjisEqualNoCase(path.substr(dot + 1), extension);
    }
    const int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char head[4096];
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    if (n <= 0) return false;
    for (ssize_t i = 0; i < n; ++i) {
        const unsigned char b = head[i];
        // Bytes from 0x20 up pass, so both halves of a Shift-JIS character are accepted, while a
        // single zero byte is enough to refuse the file.
        if (b <= 0x08 || b == 0x0B || (b >= 0x0E && b <= 0x19) || (b >= 0x1B && b <= 0x1F))
            return false;
    }
    return true;
}

CLomApp::CLomApp() : CWinApp(kLomCaption) { ResetExtensions(); }

CLomApp::~CLomApp() = default;

void CLomApp::ResetExtensions() {
    for (int i = 0; i < kFormatIndexCount; ++i)
        m_aExtension[static_cast<std::size_t>(i)] = std::string(DefaultExtension(i));
}

void CLomApp::RegisterInstalled() {
    plat::RegCreateKey(plat::RegRoot::LocalMachine, kLomMachineKey);
    plat::RegSetString(plat::RegRoot::LocalMachine, kLomMachineKey, kLomInstallValue,
                       plat::ProgramFolder());
}

std::string CLomApp::DocumentsFolder() {
    // The desktop's documents folder: XDG_DOCUMENTS_DIR of the user's
    // folder settings, else "Documents" in the home folder when it exists.
    const std::string home = plat::HomeFolder();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string dirs = plat::JoinPath(
        config && *config ? config : plat::JoinPath(home, ".config"), "user-dirs.dirs");
    std::string folder;
    if (std::optional<std::string> text = plat::ReadFile(dirs)) {
        std::string_view rest = *text;
        while (!rest.empty()) {
            const std::size_t nl = rest.find('\n');
            std::string_view line = rest.substr(0, nl);
            rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
            constexpr std::string_view key = "XDG_DOCUMENTS_DIR=\"";
            // The loop goes on after a hit, so the last usable entry wins. A commented or indented
            // entry does not begin with the key and is passed over.
            if (line.substr(0, key.size()) != key) continue;
            line.remove_prefix(key.size());
            line = line.substr(0, line.find('"'));
            // "$HOME/Docs" becomes the home folder plus "/Docs". Any other value counts only as an
            // absolute path; otherwise the folder found so far stays.
            if (line.substr(0, 5) == "$HOME")
                folder = home + std::string(line.substr(5));
            else if (!line.empty() && line[0] == '/')
                folder = std::string(line);
        }
    }
    if (folder.empty()) folder = plat::JoinPath(home, "Documents");
    std::string program = plat::Utf8ToCp932(folder).value_or("");
    return IsFolderExist(program) ? program : std::string();
}

void CLomApp::Trace(const std::string& line) const {
    if (!m_bDebugTrace || !EnsureLomFolder()) return;
    // Appended and closed again for every line; a file that cannot be
    // opened (or a link planted in its place) loses the line.
    const std::string path = plat::JoinPath(LomFolder(), "log3.txt");
    // The mode 0600 applies only when the file is created here; O_APPEND puts each line at the
    // current end even if another process wrote in between.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const ssize_t written = ::write(fd, line.data(), line.size());
    (void)written;
    ::close(fd);
}

BOOL CLomApp::InitInstance() {
    // The program's times are the maker's local times.
    setenv("TZ", "JST-9", 1);
    tzset();
    RegisterLomAppLayouts();
    RegisterLomSounds();
    // Nothing here needs another user's rights: the converter writes only
    // below the user's own data folder, so it logs on as no one.
    m_bShowVersion = HasVersionSwitch(m_args) ? 1 : 0;
    // Only a value that reads as the number 1 turns tracing on; "0", "2", a word or a missing
    // value leaves it off.
    if (std::optional<std::string> debug =
            plat::RegGetString(plat::RegRoot::LocalMachine, kLomMachineKey, kLomDebugValue))
        m_bDebugTrace = std::atoi(debug->c_str()) == 1;

    // Must come before m_Mutex.Create, or this start would find its own mutex and take itself for
    // a second copy.
    if (plat::NamedMutexExists(kLomCaption)) {
        HWND running = ::FindWindow(WC_DIALOG, kLomCaption);
        if (running) {
            ::SetForegroundWindow(running);
            ::PostMessage(running, WM_RESTORE_INSTANCE, 0, 0);
            if (m_bShowVersion) ::PostMessage(running, WM_SYSCOMMAND, kSysAbout, 0);
        } else if (!BringRunningCopyForward()) {
            LomMessageBox(
                nullptr,
                m_bShowVersion ? "バージョン情報表示に失敗しました。" : "すでに起動しています。",
                kLomCaption, MB_OK);
        }
        return FALSE;
    }
    m_Mutex.Create(kLomCaption);
    RegisterInstalled();
    CLomDlg dlg(*this);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}

bool CLomApp::BringRunningCopyForward() {
    // The restore is sent and the version box posted, matching the filter in OpenLink, which turns
    // down either message when it arrives the other way.
    if (!plat::LinkSendMessage(kLomLink, WM_RESTORE_INSTANCE, 0, 0)) return false;
    return !m_bShowVersion || plat::LinkPostMessage(kLomLink, WM_SYSCOMMAND, kSysAbout, 0);
}

void CLomApp::OpenLink(HWND dialog) {
    m_Link.Start(kLomLink, dialog, [](const plat::LinkMessage& m) {
        return (m.message == WM_RESTORE_INSTANCE && !m.post && m.wParam == 0 && m.lParam == 0) ||
               (m.message == WM_SYSCOMMAND && m.post && m.wParam == kSysAbout && m.lParam == 0);
    });
}

int CLomApp::ExitInstance() {
    // The link goes first: once the mutex is released a new copy may start and open a link under
    // the same name.
    m_Link.Stop();
    m_Mutex.Close();
    return CWinApp::ExitInstance();
}

}  // namespace lom
