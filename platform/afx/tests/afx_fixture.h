// Shared pieces of the framework tests: a log of handler calls and a fresh
// window system on the test clock.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/afxwin.h"

namespace afxtest {

// What handlers did, in order, as short names.
inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

inline std::vector<std::string> TakeLog() {
    std::vector<std::string> out;
    out.swap(Log());
    return out;
}

class AfxTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ResetWindowSystem();
        plat::UseTestClock();
        AfxClearResources();
        Log().clear();
    }
    void TearDown() override {
        AfxDeleteTempObjects();
        AfxClearResources();
        plat::ResetWindowSystem();
    }
};

}  // namespace afxtest
