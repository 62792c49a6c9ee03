// A fresh data folder (so a registry of its own) and a suite to update for
// each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/core/files.h"
#include "tools/update/tests/package_builder.h"

namespace update::testing {

class UpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedData_ = plat::DataFolder();
        root_ = plat::JoinPath(plat::TempFolder(), ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ + "/data");
        ::setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
        suite_ = std::make_unique<Suite>(root_ + "/s");
    }
    void TearDown() override { ::setenv("XDG_DATA_HOME", savedData_.c_str(), 1); }
    Suite& S() { return *suite_; }

    std::string root_, savedData_;
    std::unique_ptr<Suite> suite_;
};

}  // namespace update::testing
