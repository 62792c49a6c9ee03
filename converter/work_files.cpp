#include "converter/work_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <link.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "editor/doc/br_str.h"
#include "editor/doc/line_list.h"
#include "editor/doc/tenji_buffer.h"
#include "platform/core/files.h"
#include "platform/core/sjis.h"
#include "platform/sys/clipboard.h"

namespace lom {

namespace {

bool MakeFolder(const std::string& dir) {
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The file descriptor of a work file opened for writing from its start,
// never through a link.
int OpenForWriting(const std::string& path) {
    return ::open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                  0600);
}

bool StartsWithWorkPrefix(const char* name) { return std::strncmp(name, "LOM$", 4) == 0; }

}  // namespace

std::string LomFolder() { return plat::JoinPath(plat::JoinPath(plat::DataFolder(), "qor"), "lom"); }

bool EnsureLomFolder() {
    const std::string data = plat::DataFolder();
    if (data.empty() || data[0] != '/') return false;
    std::string dir;
    for (std::size_t slash = data.find('/', 1);; slash = data.find('/', slash + 1)) {
        dir = slash == std::string::npos ? data : data.substr(0, slash);
        if (!MakeFolder(dir)) return false;
        if (slash == std::string::npos) break;
    }
    return MakeFolder(plat::JoinPath(data, "qor")) && MakeFolder(LomFolder());
}

std::string NativePath(std::string_view path) { return FileSystemPath(std::string(path)); }

int MakeWorkFileName(std::string_view base, std::string* path, const char* extension) {
    if (!path || base.empty()) return 0;
    if (!EnsureLomFolder()) return 0;
    std::optional<std::string> folder = plat::Utf8ToCp932(LomFolder());
    if (!folder) return 0;
    const std::string stem = plat::JoinPath(*folder, base);
    for (int i = 0; i <= 999; ++i) {
        char tail[64];
        if (extension)
            std::snprintf(tail, sizeof tail, "%03d.%.40s", i, extension);
        else
            std::snprintf(tail, sizeof tail, ".%03d", i);
        const std::string candidate = stem + tail;
        int fd = ::open(NativePath(candidate).c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            *path = candidate;
            return 1;
        }
        if (errno != EEXIST) return 0;
    }
    return 0;
}

void DeleteWorkFiles() {
    const std::string folder = LomFolder();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> files;
    while (dirent* entry = ::readdir(dir)) {
        if (!StartsWithWorkPrefix(entry->d_name)) continue;
        const std::string path = plat::JoinPath(folder, entry->d_name);
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) files.push_back(path);
    }
    ::closedir(dir);
    for (const std::string& path : files) ::unlink(path.c_str());
}

// ---- Clipboard --------------------------------------------------------------------

namespace {

int ClipboardToFile(HWND owner, const std::string& path, std::string& error, bool unicode) {
    int fd = OpenForWriting(path);
    if (fd < 0) {
        error = "クリップボード作業ファイルのオープンに失敗しました。";
        return 0;
    }
    auto drop = [&](const char* message) {
        ::close(fd);
        ::unlink(NativePath(path).c_str());
        error = message;
        return 0;
    };
    if (!plat::OpenClipboard(owner)) return drop("クリップボードのオープンに失敗しました。");
    plat::HGLOBAL block = plat::GetClipboardData(unicode ? CF_UNICODETEXT : CF_TEXT);
    if (!block) {
        plat::CloseClipboard();
        return drop("クリップボードにデータがないか、テキストデータではありません。");
    }
    const auto* bytes = static_cast<const char*>(plat::GlobalLock(block));
    if (!bytes) {
        plat::CloseClipboard();
        return drop("クリップボードのデータ取得に失敗しました。");
    }
    // Up to the terminating zero, and never past the block.
    const std::size_t size = plat::GlobalSize(block);
    std::string data;
    if (unicode) {
        data = "\xFF\xFE";
        for (std::size_t i = 0; i + 1 < size && (bytes[i] || bytes[i + 1]); i += 2)
            data.append(bytes + i, 2);
    } else {
        data.assign(bytes, strnlen(bytes, size));
    }
    const bool written = plat::WriteAll(fd, data.data(), data.size());
    plat::GlobalUnlock(block);
    plat::CloseClipboard();
    ::close(fd);
    if (!written) {
        error = "クリップボード作業ファイルの書き込みに失敗しました";
        return 0;
    }
    return 1;
}

}  // namespace

int GetClipboardDataToFile(HWND owner, const std::string& path, std::string& error) {
    return ClipboardToFile(owner, path, error, true);
}

int GetClipboardDataToFile2(HWND owner, const std::string& path, std::string& error) {
    return ClipboardToFile(owner, path, error, false);
}

int PutClipboardFromFile(HWND owner, const std::string& path, std::string& error) {
    std::optional<std::string> file = plat::ReadFile(NativePath(path));
    if (!file) {
        error = "クリップボード出力作業ファイルのオープンに失敗しました";
        return 0;
    }
    const bool unicode = file->size() >= 2 && static_cast<BYTE>((*file)[0]) == 0xFF &&
                         static_cast<BYTE>((*file)[1]) == 0xFE;
    const std::string_view data =
        unicode ? std::string_view(*file).substr(2) : std::string_view(*file);
    if (data.empty()) {
        error = "変換結果のデータがありません";
        return 0;
    }
    plat::HGLOBAL block = plat::GlobalAlloc(plat::GMEM_MOVEABLE | plat::GMEM_ZEROINIT,
                                            data.size() + (unicode ? 2 : 1));
    if (!block) {
        error = "クリップボード出力バッファの取得に失敗しました";
        return 0;
    }
    void* bytes = plat::GlobalLock(block);
    if (!bytes) {
        plat::GlobalFree(block);
        error = "クリップボード出力バッファのロックに失敗しました";
        return 0;
    }
    std::memcpy(bytes, data.data(), data.size());
    plat::GlobalUnlock(block);
    if (!plat::OpenClipboard(owner)) {
        plat::GlobalFree(block);
        error = "クリップボードのオープンに失敗しました";
        return 0;
    }
    if (!plat::EmptyClipboard()) {
        plat::CloseClipboard();
        plat::GlobalFree(block);
        error = "クリップボードの初期化に失敗しました";
        return 0;
    }
    if (!plat::SetClipboardData(unicode ? CF_UNICODETEXT : CF_TEXT, block)) {
        plat::CloseClipboard();
        plat::GlobalFree(block);
        error = "クリップボードへの転送に失敗しました";
        return 0;
    }
    plat::CloseClipboard();
    return 1;
}

// ---- Small operations -------------------------------------------------------------

int FillCurrent(CLineList& lines, BYTE byte) {
    if (!lines.IsValid() || !lines.GetCursor() || !lines.GetCursor()->IsData()) return 0;
    std::vector<BYTE> record(lines.RecordSize(), byte);
    int result = lines.Write(record.data());
    lines.GetCursor()->flags = 0;
    return result;
}

int NextAndWrite(CLineList& lines, const void* record) {
    if (!lines.Next()) return 0;
    return lines.Write(record);
}

void TextToNabcc(CBrStr& converter, std::string_view text, std::string* output) {
    std::string cells;
    converter.KanaToBraille(text, cells, 1, 0);
    output->clear();
    for (char ch : cells) {
        const BYTE c = static_cast<BYTE>(ch);
        if (c == kMarkBlank)
            *output += ' ';
        else if (c >= 0x81 && c <= 0x9F)
            *output += static_cast<char>(converter.GetNabcc(c - 129));
        else if (c >= 0xE0)
            *output += static_cast<char>(converter.GetNabcc(c - 193));
    }
}

namespace {

int FindSefarin(dl_phdr_info* info, std::size_t, void* data) {
    const char* name = info->dlpi_name;
    if (!name || !*name) return 0;
    const char* base = std::strrchr(name, '/');
    base = base ? base + 1 : name;
    if (::strcasecmp(base, "Sefarin.dll") == 0 || ::strcasecmp(base, "Sefarin.so") == 0) {
        *static_cast<std::string*>(data) = name;
        return 1;
    }
    return 0;
}

}  // namespace

int GetSefarinPath(std::string* path) {
    if (!path) return 0;
    std::string found;
    ::dl_iterate_phdr(FindSefarin, &found);
    if (found.empty()) {
        char buf[4096];
        ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n > 0) found.assign(buf, static_cast<std::size_t>(n));
    }
    if (found.size() > 259) found.resize(259);
    *path = found;
    return static_cast<int>(found.size());
}

int ConstantOperation1(std::int32_t) { return -1; }
int ConstantOperation2(std::int32_t) { return -1; }
int ConstantOperation3(std::int32_t) { return -1; }

}  // namespace lom
