// The trace log, its debug switch, and the program folder and file tests.
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/app/tav_app.h"
#include "platform/core/files.h"
#include "platform/sys/registry.h"

namespace {

constexpr char kMachineKey[] = "SOFTWARE\\ゾルテック（株）\\ドルフェ for Windows\\1.00.000";
constexpr std::size_t kMaxPath = 260;

}  // namespace

void CTavApp::WriteLog(std::string_view text, int mode, int force) {
    if (!force && !m_bDebugLog) return;
    // The folder is found without logging, or every log line would log twice.
    int saved = m_bDebugLog;
    m_bDebugLog = 0;
    std::string path = plat::JoinPath(plat::ProgramFolder(), "tav.log");
    m_bDebugLog = saved;
    std::FILE* f = std::fopen(path.c_str(), mode == 0 ? "w" : "a");
    if (!f) return;  // the line is lost, nothing more
    std::fwrite(text.data(), 1, text.size(), f);
    std::fputc('\n', f);
    std::fclose(f);
}

BOOL CTavApp::IsDebugLog() {
    std::optional<std::string> v = plat::RegGetString(plat::RegRoot::LocalMachine, kMachineKey, "iQorDebug");
    if (!v) return 0;
    // Read as a number from the start of the text: "01" and "1x" count as 1.
    char* end = nullptr;
    long n = std::strtol(v->c_str(), &end, 10);
    return (end != v->c_str() && n == 1) ? 1 : 0;
}

void CTavApp::GetExcutePath(char* szExcutePath) {
    if (!szExcutePath) {
        WriteLog("CTavApp::GetExcutePath(char *szExcutePath) Prm Err");
        return;
    }
    WriteLog("CTavApp::GetExcutePath(char *szExcutePath) Start");
    std::string folder = plat::ProgramFolder();
    if (folder.empty() || folder.back() != '/') folder += '/';
    // A folder that does not fit the caller's buffer gives an empty text
    // rather than a cut path.
    if (folder.size() >= kMaxPath) folder.clear();
    std::memcpy(szExcutePath, folder.c_str(), folder.size() + 1);
    WriteLog("CTavApp::GetExcutePath(char *szExcutePath) End");
}

BOOL CTavApp::GetLongPath(const char* shortPath, char* longPath, int size) {
    if (!shortPath || !longPath || size <= 0) return 0;
    char resolved[PATH_MAX];
    if (!realpath(shortPath, resolved)) return 0;
    std::size_t n = std::strlen(resolved);
    if (n + 1 > static_cast<std::size_t>(size)) return 0;
    std::memcpy(longPath, resolved, n + 1);
    return 1;
}

BOOL CTavApp::IsFileExist(const char* path) {
    struct stat st;
    return (path && stat(path, &st) == 0 && !S_ISDIR(st.st_mode)) ? 1 : 0;
}
