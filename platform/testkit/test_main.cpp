// Entry point of every test program. CTest runs each test as its own process,
// many at once, and all tests of one program share the folders CTest names in
// XDG_DATA_HOME and TMPDIR: settings, registry and clipboard files written by
// one test would reach another. Each process therefore works in fresh folders
// of its own below those, removed again when all its tests passed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Makes a new folder below the one `name` points at and points `name` at it.
std::string Isolate(const char* name, const char* fallback) {
    const char* base = std::getenv(name);
    std::string pattern = std::string(base && *base ? base : fallback) + "/run.XXXXXX";
    if (!::mkdtemp(pattern.data())) return std::string();
    ::setenv(name, pattern.c_str(), 1);
    return pattern;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::string data = Isolate("XDG_DATA_HOME", "/tmp");
    std::string temp = Isolate("TMPDIR", "/tmp");
    int result = RUN_ALL_TESTS();
    if (result == 0) {
        std::error_code ignored;
        if (!data.empty()) std::filesystem::remove_all(data, ignored);
        if (!temp.empty()) std::filesystem::remove_all(temp, ignored);
    }
    return result;
}
