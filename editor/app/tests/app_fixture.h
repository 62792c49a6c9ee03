// A fresh data folder and program folder for each test, so that the settings
// file, the registry and the trace log of one test never meet another's.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/files.h"

class AppFolders : public ::testing::Test {
protected:
    void SetUp() override {
        savedData_ = plat::DataFolder();
        root_ = plat::JoinPath(plat::TempFolder(),
                               std::string("app-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ + "/data/qor/tav");
        std::filesystem::create_directories(root_ + "/prog");
        setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
        plat::SetProgramFolder(root_ + "/prog");
    }
    void TearDown() override {
        setenv("XDG_DATA_HOME", savedData_.c_str(), 1);
        plat::SetProgramFolder("");
        std::filesystem::remove_all(root_);
    }
    std::string LogPath() const { return root_ + "/prog/tav.log"; }
    std::string savedData_;
    std::string root_;
};
