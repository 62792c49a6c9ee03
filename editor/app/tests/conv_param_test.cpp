#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "editor/app/tav_app.h"
#include "editor/app/tests/app_fixture.h"

class ConvParam : public AppFolders {};

TEST_F(ConvParam, MissingFileIsCreatedWithZeroRecordsThenWrittenPerSlot) {
    CTavApp app;
    BYTE rec[104];
    std::memset(rec, 0x55, sizeof rec);
    app.ReadConvParam(0, 0, rec);
    BYTE zero[104] = {};
    EXPECT_EQ(std::memcmp(rec, zero, 104), 0);
    auto file = plat::ReadFile(CTavApp::ConvParamPath());
    ASSERT_TRUE(file);
    ASSERT_EQ(file->size(), 448u);
    const BYTE header[32] = {0x1A, 0, 0, 0, 104, 0, 0, 0, 32, 0, 0, 0, 136, 0, 0, 0,
                             240, 0, 0, 0, 88, 1, 0, 0};
    EXPECT_EQ(std::memcmp(file->data(), header, 32), 0);

    for (int slot = 0; slot < 4; ++slot) {
        std::memset(rec, slot + 1, sizeof rec);
        app.WriteConvParam(slot / 2, slot % 2, rec);
    }
    for (int slot = 0; slot < 4; ++slot) {
        BYTE back[104] = {};
        app.ReadConvParam(slot / 2, slot % 2, back);
        EXPECT_EQ(back[0], slot + 1);
        EXPECT_EQ(back[103], slot + 1);
        file = plat::ReadFile(CTavApp::ConvParamPath());
        EXPECT_EQ(static_cast<BYTE>((*file)[32 + slot * 104]), slot + 1);
    }
}

TEST_F(ConvParam, DamagedFilesAreNeitherReadNorWritten) {
    struct Case {
        const char* what;
        std::size_t at;
        BYTE value;
        std::size_t size;
    } cases[] = {
        {"first byte not 0x1A", 0, 0x1B, 448},
        {"record size not 104", 4, 100, 448},
        {"slot offset below the header", 8, 16, 448},
        {"short last record", 0, 0x1A, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTavApp app;
        ASSERT_EQ(app.CreateConvParamFile(), 1);
        auto file = *plat::ReadFile(CTavApp::ConvParamPath());
        std::memset(file.data() + 32, 7, 416);
        file[c.at] = static_cast<char>(c.value);
        file.resize(c.size);
        ASSERT_TRUE(plat::ReplaceFileWith(CTavApp::ConvParamPath(), file));
        BYTE rec[104];
        std::memset(rec, 0x55, sizeof rec);
        const int slot = c.size < 448 ? 3 : 0;
        app.ReadConvParam(slot / 2, slot % 2, rec);
        EXPECT_EQ(rec[0], 0x55);
        BYTE other[104] = {};
        app.WriteConvParam(slot / 2, slot % 2, other);
        EXPECT_EQ(*plat::ReadFile(CTavApp::ConvParamPath()), file);
    }
}

TEST_F(ConvParam, TempNamesLieInAFolderOnlyTheUserCanEnter) {
    CTavApp app;
    char out[kMaxPathOut];
    ASSERT_EQ(app.MakeTempName("TAV$FENSIL", out), 1);
    const std::string folder = std::filesystem::path(out).parent_path().string();
    EXPECT_EQ(folder, plat::PrivateWorkFolder());
    EXPECT_NE(folder, plat::TempFolder());
    struct stat st;
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, getuid());
}

TEST_F(ConvParam, TempNameTakesTheFirstFreeNumberAndCountsLinksAsTaken) {
    CTavApp app;
    const std::string tmp = plat::PrivateWorkFolder();
    for (int n = 0; n < 4; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "TAV$TEST.%03d", n);
        std::ofstream(plat::JoinPath(tmp, name)).put('x');
    }
    // A dangling link still holds its name.
    ASSERT_EQ(symlink("/nonexistent/target", plat::JoinPath(tmp, "TAV$TEST.004").c_str()), 0);
    char out[kMaxPathOut];
    ASSERT_EQ(app.MakeTempName("TAV$TEST", out), 1);
    EXPECT_EQ(std::string(out), plat::JoinPath(tmp, "TAV$TEST.005"));
    EXPECT_EQ(app.MakeTempName("", out), 0);
    EXPECT_EQ(app.MakeTempName(nullptr, out), 0);
    EXPECT_EQ(app.MakeTempName("TAV$TEST", nullptr), 0);
    for (int n = 0; n <= 4; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "TAV$TEST.%03d", n);
        std::filesystem::remove(plat::JoinPath(tmp, name));
    }
}
