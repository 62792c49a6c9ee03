// A scratch folder for the fuzz targets that save files, removed at exit.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/files.h"

// Saves sync their file to disk; a memory file system keeps that cheap when
// there is one. One folder per process, named after the target.
inline const std::string& FuzzWorkFolder(const char* target) {
    // Never freed, so that the clean-up at exit still has it.
    static const std::string* folder = [target] {
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : plat::TempFolder();
        std::string pattern = plat::JoinPath(base, std::string(target) + ".XXXXXX");
        char* made = mkdtemp(pattern.data());
        auto* path = new std::string(made ? made : plat::TempFolder());
        if (made) std::atexit([] { std::filesystem::remove_all(*folder); });
        return path;
    }();
    return *folder;
}
