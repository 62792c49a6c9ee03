// The texts of the document class: the " (更新)" title mark and the texts of
// a failed file operation, by the error code of the failure.
#pragma once

#include <string>

#include "platform/core/types.h"

inline constexpr char kModifiedMark[] = " (更新)";

// The title for a flag change: the mark added when the flag goes from 0 to
// exactly 1, the first mark cut (with what follows) when it goes to 0.
std::string TitleForFlag(const std::string& title, BOOL modifiedNow, BOOL modified);

// The title without its mark.
std::string TitleWithoutMark(const std::string& title);

struct FileErrorTexts {
    std::string ink;     // for the box
    std::string spoken;  // half-width katakana
};
// The texts for error `code` on `path`; the not-found row only when opening.
FileErrorTexts MakeFileErrorTexts(DWORD code, const std::string& path, bool opening);

// Error codes of failed file operations, as the texts know them.
inline constexpr DWORD kErrFileNotFound = 2;
inline constexpr DWORD kErrPathNotFound = 3;
inline constexpr DWORD kErrAccessDenied = 5;
inline constexpr DWORD kErrInvalidDrive = 15;
inline constexpr DWORD kErrNotReady = 21;
inline constexpr DWORD kErrDiskFull = 112;

// The code of a failed write, from the system's error number.
DWORD ErrorCodeOfErrno(int err);
// Why `path` cannot be opened: not found, bad path, bad or unready drive.
DWORD ErrorCodeOfMissingFile(const std::string& path);
