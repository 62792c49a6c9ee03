// A private runtime folder for a test: XDG_RUNTIME_DIR points at a fresh
// folder of the test's own (mode 0700) while the object lives, so that the
// named mutexes and links a test makes meet neither another test's nor those
// of programs the user runs. Programs the test starts inherit it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace plat::testkit {

class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder() {
        // Short, so that socket names below it fit an address.
        char pattern[] = "/tmp/tavrun.XXXXXX";
        if (::mkdtemp(pattern)) folder_ = pattern;
        if (const char* old = ::getenv("XDG_RUNTIME_DIR")) {
            old_ = old;
            hadOld_ = true;
        }
        if (!folder_.empty()) ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    }
    ~PrivateRuntimeFolder() {
        if (hadOld_) {
            ::setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;
    // Empty when no folder could be made.
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_, old_;
    bool hadOld_ = false;
};

}  // namespace plat::testkit
