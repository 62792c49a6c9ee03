// The exports of the loadable module, called through dlopen on a copy of the
// module placed beside fixture tables.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

#include "libs/fensil/fensil_exports.h"
#include "libs/fensil/tests/fixtures.h"
#include "platform/core/files.h"

namespace fensil_test {
namespace {

class ModuleTest : public ::testing::Test {
protected:
    // Each test loads its own copy, so the module starts fresh.
    void Load(bool withTables = true, bool lineTables = true) {
        folder = FreshFolder("fensil_module");
        if (withTables) WriteTables(folder, lineTables);
        std::string path = plat::JoinPath(folder, "Fensil.so");
        ASSERT_TRUE(CopyFile(FENSIL_MODULE, path));
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        init = Bind<FensilInitFn>("FensilInit");
        initError = Bind<FensilGetInitErrorFn>("FensilGetInitError");
        message = Bind<FensilGetErrorMessageFn>("FensilGetErrorMessage");
        maxEditLine = Bind<FensilGetMaxEditLineFn>("FensilGetMaxEditLine");
        maxCol = Bind<FensilGetMaxColFn>("FensilGetMaxCol");
        maxLine = Bind<FensilGetMaxLineFn>("FensilGetMaxLine");
        convert = Bind<FensilKanaToBrailleFn>("FensilKanaToBraille");
        buffer = Bind<FensilGetBrailleBufferFn>("FensilGetBrailleBuffer");
        settings.nLineCells = 4;
    }
    void TearDown() override {
        if (handle) dlclose(handle);
    }
    template <typename F>
    F Bind(const char* name) {
        void* f = dlsym(handle, name);
        EXPECT_NE(f, nullptr) << name;
        return reinterpret_cast<F>(f);
    }
    int Convert(std::u16string text, int* lines) {
        text.resize(4096, u'\0');
        return convert(text.data(), &settings, sizeof settings, lines);
    }

    std::string folder;
    void* handle = nullptr;
    FensilInitFn init{};
    FensilGetInitErrorFn initError{};
    FensilGetErrorMessageFn message{};
    FensilGetMaxEditLineFn maxEditLine{};
    FensilGetMaxColFn maxCol{};
    FensilGetMaxLineFn maxLine{};
    FensilKanaToBrailleFn convert{};
    FensilGetBrailleBufferFn buffer{};
    BrailleSettings settings;
};

TEST_F(ModuleTest, NothingConvertsBeforeInit) {
    Load();
    EXPECT_EQ(initError(), -1);
    int lines = 7;
    EXPECT_EQ(Convert(u"ｱ", &lines), 256);
    EXPECT_EQ(lines, 0);
    char out[64];
    EXPECT_EQ(buffer(out, sizeof out, 0), 256);
}

TEST_F(ModuleTest, ArgumentChecksInTheirOrder) {
    Load();
    ASSERT_EQ(init(), 0);
    std::u16string kana(4096, u'\0');
    kana[0] = u'ｱ';
    int lines = -1;
    struct Row {
        char16_t* kana;
        BrailleSettings* settings;
        unsigned size;
        int width;
        int want;
        const char* why;
    } rows[] = {
        {kana.data(), nullptr, 0, 32, 104, "no record and size 0 asks for the record's size"},
        {kana.data(), nullptr, 104, 32, 129, "no record"},
        {nullptr, nullptr, 0, 32, 104, "the record is checked before the text"},
        {nullptr, &settings, 104, 32, 128, "no text"},
        {kana.data(), &settings, 104, 0, 129, "width 0 is refused"},
        {kana.data(), &settings, 104, 61, 129, "width 61 is refused"},
        {kana.data(), &settings, 104, 1, 0, "width 1 converts"},
        {kana.data(), &settings, 0, 60, 0, "the size is looked at only without a record"},
    };
    for (const Row& r : rows) {
        settings.nLineCells = r.width;
        EXPECT_EQ(convert(r.kana, r.settings, r.size, &lines), r.want) << r.why;
    }
    EXPECT_EQ(lines, 1);
}

// A width refused leaves no result behind: the lines of the conversion
// before it are no longer fetchable.
TEST_F(ModuleTest, RefusedWidthDropsTheLastResult) {
    Load();
    ASSERT_EQ(init(), 0);
    int lines = 0;
    ASSERT_EQ(Convert(u"ｱｲｳｴｵｶｷｸｹｺ", &lines), 0);
    ASSERT_EQ(maxEditLine(), 3);
    settings.nLineCells = 61;
    EXPECT_EQ(Convert(u"ｱ", &lines), 129);
    EXPECT_EQ(maxEditLine(), 0);
    char out[64];
    EXPECT_EQ(buffer(out, sizeof out, 0), 133) << "nothing to fetch";
}

TEST_F(ModuleTest, BufferExportNeededSizeProtocol) {
    Load();
    ASSERT_EQ(init(), 0);
    int lines = 0;
    ASSERT_EQ(Convert(u"ｱｲｳｴｵｶｷｸｹｺ", &lines), 0);
    ASSERT_EQ(lines, 3);
    EXPECT_EQ(maxEditLine(), 3);
    EXPECT_EQ(maxCol(), 64);
    EXPECT_EQ(maxLine(), 64);
    std::vector<char> out(4096, 'x');
    struct Row {
        bool destination;
        unsigned size;
        int line;
        int want;
    } rows[] = {
        {false, 0, -2, 192}, {false, 0, -1, 4096}, {false, 0, 5, 64}, {false, 1, 0, 131},
        {true, 191, -2, 132}, {true, 63, 0, 132},  {true, 64, 3, 134}, {true, 64, 2, 0},
        {true, 64, -9, 0},    {true, 4096, -1, 0}, {true, 192, -2, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(buffer(r.destination ? out.data() : nullptr, r.size, r.line), r.want)
            << "size " << r.size << " line " << r.line;
    }
    ASSERT_EQ(buffer(out.data(), 64, 2), 0);
    const std::string third = Cells(u"⠫⠪"), second = Cells(u"⠊⠡⠣⠩");
    EXPECT_EQ(std::string(out.data()), third) << "the third line holds ｹｺ";
    ASSERT_EQ(buffer(out.data(), 192, -2), 0);
    EXPECT_EQ(std::string(out.data() + 64), second);
}

TEST_F(ModuleTest, ErrorMessages) {
    Load();
    const char* text = "変換情報バッファのサイズが小さすぎます";
    EXPECT_EQ(message(130, nullptr, 0), static_cast<int>(std::strlen(text) + 1));
    EXPECT_EQ(message(135, nullptr, 0), 0);
    EXPECT_EQ(message(-2, nullptr, 0), 0);
    char small[8];
    EXPECT_EQ(message(130, small, sizeof small), -1);
    char out[128];
    ASSERT_EQ(message(130, out, sizeof out), 1);
    EXPECT_STREQ(out, text);
    ASSERT_EQ(message(8, out, sizeof out), 1) << "text 8 answers to 8 and 130";
    EXPECT_STREQ(out, text);
    ASSERT_EQ(message(-1, out, sizeof out), 1);
    EXPECT_STREQ(out, "初期化処理を行っていません");
    ASSERT_EQ(message(256, out, sizeof out), 1);
    EXPECT_STREQ(out, "初期化処理が正常終了していないので、変換できません");
}

TEST_F(ModuleTest, FailedStartUpRefusesConversions) {
    Load(false);
    EXPECT_EQ(init(), 2);
    EXPECT_EQ(initError(), 2);
    int lines = 5;
    EXPECT_EQ(Convert(u"ｱ", &lines), 256);
    EXPECT_EQ(lines, 0);
    char out[64];
    EXPECT_EQ(buffer(out, sizeof out, 0), 256);
}

TEST_F(ModuleTest, StartsWithoutKanjiTables) {
    Load(true, false);
    EXPECT_EQ(init(), 0);
    settings.nBrailleKind = 1;
    settings.nDisplayChars = 2;
    settings.nLineCells = 32;
    int lines = 0;
    EXPECT_EQ(Convert(u"山", &lines), 0);
    EXPECT_EQ(settings.nDisplayChars, 0) << "written back to the caller's record";
    char out[64];
    ASSERT_EQ(buffer(out, sizeof out, 0), 0);
    EXPECT_EQ(out[0], 0) << "no kanji braille without the table";
}

}  // namespace
}  // namespace fensil_test
