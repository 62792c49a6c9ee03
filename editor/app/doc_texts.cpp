// The document class's texts.
#include "editor/app/doc_texts.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/sys/drives.h"

std::string TitleForFlag(const std::string& title, BOOL modifiedNow, BOOL modified) {
    if (!modifiedNow && modified == 1) return title + kModifiedMark;
    if (modifiedNow && modified == 0) {
        auto at = title.find(kModifiedMark);
        if (at != std::string::npos) return title.substr(0, at);
    }
    return title;
}

std::string TitleWithoutMark(const std::string& title) {
    auto at = title.find(kModifiedMark);
    return at == std::string::npos ? title : title.substr(0, at);
}

namespace {

std::string Format(const char* pattern, const std::string& path) {
    char buf[1200];
    std::snprintf(buf, sizeof buf, pattern, path.c_str());
    return buf;
}

std::string FormatDrive(const char* pattern, const std::string& path) {
    char buf[600];
    const int drive = path.empty() ? ' ' : std::toupper(static_cast<unsigned char>(path[0]));
    std::snprintf(buf, sizeof buf, pattern, drive);
    return buf;
}

// The system's own texts of the codes it explains.
const char* SystemText(DWORD code) {
    switch (code) {
    case kErrAccessDenied: return "アクセスが拒否されました。";
    case kErrDiskFull: return "ディスクに十分な空き領域がありません。";
    default: return nullptr;
    }
}

}  // namespace

FileErrorTexts MakeFileErrorTexts(DWORD code, const std::string& path, bool opening) {
    FileErrorTexts t;
    switch (code) {
    case 2:
    case 6:
        if (opening) {
            t.ink = Format("ファイル %s は、存在しません。", path);
            t.spoken = Format("ﾌｧｲﾙ %s ﾜ､ ｿﾝｻﾞｲｼﾏｾﾝ", path);
        }
        break;
    case 3:
    case 53:
        t.ink = Format("%s は、無効なパス名です。", path);
        t.spoken = Format("ｴﾗｰ  %s ﾜ ﾑｺｰﾅ ﾊﾟｽﾒｲﾃﾞｽ", path);
        break;
    case 11:
    case 26:
    case 27:
    case 31:
        t.ink = FormatDrive("ドライブ %c は、フォーマットされていないか、無効なメディアです。", path);
        t.spoken = FormatDrive("ｴﾗｰ  ﾄﾞﾗｲﾌﾞ %c ﾜ ﾌｫｰﾏｯﾄｻﾚﾃ ｲﾅｲｶ ﾑｺｰﾅ ﾒﾃﾞｨｱﾞﾃﾞｽ", path);
        break;
    case 15:
    case 20:
        t.ink = FormatDrive("ドライブ %c は、無効なドライブです。", path);
        t.spoken = FormatDrive("ｴﾗｰ  ﾄﾞﾗｲﾌﾞ %c ﾜ ﾑｺｰﾅ ﾄﾞﾗｲﾌﾞﾃﾞｽ", path);
        break;
    case 21:
        t.ink = FormatDrive("ドライブ %c の準備ができていません。", path);
        t.spoken = FormatDrive("ｴﾗｰ  ﾄﾞﾗｲﾌﾞ %c ﾉ ｼﾞｭﾝﾋﾞｶﾞ ﾃﾞｷﾃ ｲﾏｾﾝ", path);
        break;
    default:
        if (code != 0 && SystemText(code)) t.ink = t.spoken = SystemText(code);
        break;
    }
    if (t.ink.empty()) {
        char buf[200];
        std::snprintf(buf, sizeof buf, "エラーが発生しました。エラーコード:%lu", static_cast<unsigned long>(code));
        t.ink = buf;
        std::snprintf(buf, sizeof buf, "ｴﾗｰｶﾞ ﾊｯｾｲｼﾏｼﾀ｡  ｴﾗｰ ｺｰﾄﾞ  %lu", static_cast<unsigned long>(code));
        t.spoken = buf;
    }
    return t;
}

DWORD ErrorCodeOfErrno(int err) {
    switch (err) {
    case ENOENT:  // a file being written is missing only when its folder is
    case ENOTDIR:
    case ENAMETOOLONG: return kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return kErrAccessDenied;
    case ENOSPC:
    case EDQUOT: return kErrDiskFull;
    default: return static_cast<DWORD>(err);
    }
}

DWORD ErrorCodeOfMissingFile(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        auto drive = plat::GetDrive(path[0]);
        if (!drive) return kErrInvalidDrive;
        std::error_code ec;
        if (!std::filesystem::is_directory(drive->folder, ec)) return drive->removable ? kErrNotReady : kErrInvalidDrive;
        return kErrFileNotFound;
    }
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) return kErrPathNotFound;
    return kErrFileNotFound;
}
