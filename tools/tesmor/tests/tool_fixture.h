// Test helper of the shortcut tools: a product folder with a desktop and a
// menu of its own.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/files.h"
#include "platform/core/sjis.h"
#include "tools/tesmor/create_shortcuts.h"
#include "tools/testing/captured.h"

namespace tools::testing {

// A Shift-JIS literal as the terminal sees it.
inline std::string Utf8(const char* cp932) { return plat::Cp932ToUtf8(cp932).value(); }

inline const char kEditorName[] = "ドルフェ for Windows";
inline const char kConverterName[] = "ミルベス for Windows";

// A tool folder, a desktop ($XDG_DESKTOP_DIR) and the data folder's menu.
class ShortcutToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = plat::JoinPath(plat::TempFolder(), ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        folder_ = plat::JoinPath(root_, "product");
        desktop_ = plat::JoinPath(root_, "Desktop");
        std::filesystem::create_directories(folder_);
        std::filesystem::create_directories(desktop_);
        ::setenv("XDG_DESKTOP_DIR", desktop_.c_str(), 1);
        // The menu lives in the data folder: one of the test's own, so that
        // no menu folder a test made is found by the next one.
        if (savedData_.empty()) savedData_ = plat::DataFolder();
        ::setenv("XDG_DATA_HOME", plat::JoinPath(root_, "data").c_str(), 1);
        // The desktop's own metadata is not the tests' to change.
        SetTrustMarker([](const std::string&) {});
    }
    void TearDown() override {
        SetTrustMarker(nullptr);
        ::unsetenv("XDG_DESKTOP_DIR");
        ::setenv("XDG_DATA_HOME", savedData_.c_str(), 1);
        std::filesystem::remove_all(root_);
    }

    void AddProgram(const char* name) { ASSERT_TRUE(plat::ReplaceFileWith(plat::JoinPath(folder_, name), "prog")); }
    static std::string Name(const char* cp932) { return Utf8(cp932); }
    std::string MenuFolder(const char* product) {
        return plat::JoinPath(plat::JoinPath(plat::DataFolder(), "applications"), Name(product));
    }
    void AddMenuFolder(const char* product) { std::filesystem::create_directories(MenuFolder(product)); }
    std::string DesktopFile(const char* product) { return plat::JoinPath(desktop_, Name(product) + ".desktop"); }
    std::string MenuFile(const char* product) {
        return plat::JoinPath(MenuFolder(product), Name(product) + ".desktop");
    }

    std::string root_, folder_, desktop_;
    std::string savedData_;  // the data folder before the test
};

}  // namespace tools::testing
