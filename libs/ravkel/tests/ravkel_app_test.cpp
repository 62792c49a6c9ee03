#include <gtest/gtest.h>
#include <dlfcn.h>

#include <filesystem>
#include <vector>

#include "libs/ravkel/ravkel_app.h"
#include "libs/ravkel/tests/fixtures.h"
#include "platform/core/files.h"

namespace {

using ravkel::CRavkelApp;
using ravkel_test::Fixture;

Fixture Dictionaries() {
    Fixture f;
    f.tan2 = {{u"一", u"ｲﾁ"}};
    return f;
}

// A record as the callers fill it, with marks in the fields a reading call
// must leave alone.
struct Call {
    std::u16string text;
    std::uint8_t cells[4] = {9, 9, 9, 9};
    std::uint8_t positions[4] = {9, 9, 9, 9};
    RavkelParams params;
    explicit Call(std::u16string t) : text(std::move(t)) {
        params.text = text.c_str();
        params.cells = cells;
        params.cellSources = positions;
        params.mode = kRavkelReadingOnly;
        params.linesUsed = params.caretLine = 77;
        params.nextLineSource = params.caretLineLastSource = 77;
    }
};

TEST(RavkelApp, RefusesCallsUntilReady) {
    CRavkelApp app;
    Call call(u"一");
    EXPECT_EQ(app.KanjiToKana(&call.params), 1);
    EXPECT_EQ(call.params.reading, nullptr);
    EXPECT_EQ(call.cells[0], 9);
    // a failed initialisation leaves it not ready
    std::string folder = ravkel_test::WriteFixture("session_fail", Dictionaries());
    std::filesystem::remove(plat::JoinPath(folder, "tan2u.dic"));
    EXPECT_EQ(app.Init(folder, "/opt/host"), 11);
    EXPECT_EQ(app.KanjiToKana(&call.params), 1);
}

TEST(RavkelApp, InitFailuresGiveTheirCodes) {
    struct Case { const char* file; std::string bytes; bool remove; int code; };
    const Case cases[] = {
        {"6tenu.dat", "", true, 15},   {"6tenu.dat", "", false, 16},   {"6tenu.dat", "ab", false, 17},
        {"8tenu.dat", "", true, 18},   {"8tenu.dat", "", false, 19},   {"8tenu.dat", "ab", false, 20},
        {"btf.dat", "", true, 21},     {"btf.dat", std::string(3014, 'x'), false, 22},
        {"ravkel_u_kwa.dic", "", true, 1},
    };
    for (const Case& c : cases) {
        std::string folder = ravkel_test::WriteFixture("session_codes", Dictionaries());
        std::string path = plat::JoinPath(folder, c.file);
        if (c.remove) std::filesystem::remove(path);
        else ravkel_test::WriteBytes(path, c.bytes);
        CRavkelApp app;
        EXPECT_EQ(app.Init(folder, "/opt/host"), c.code) << c.file;
        EXPECT_FALSE(app.Ready());
    }
}

TEST(RavkelApp, HostOfTheKanjiBrailleProductCannotBeServed) {
    CRavkelApp app;
    std::string folder = ravkel_test::WriteFixture("session_host", Dictionaries());
    EXPECT_EQ(app.Init(folder, "/opt/Quillmere/bin"), 26);
    EXPECT_EQ(app.Init(folder, "/opt/host"), 0);  // no userdic.txt: still ready
}

TEST(RavkelApp, ReadingModeReturnsTheReadingOnly) {
    CRavkelApp app;
    ASSERT_EQ(app.Init(ravkel_test::WriteFixture("session_read", Dictionaries()), "/opt/host"), 0);
    struct Case { std::u16string text; std::u16string reading; };
    const Case cases[] = {
        {u"", u""},
        {u"一", u"ｲﾁ"},
        {u"\u2F00", u"ｲﾁ"},  // a Kangxi radical reads as its ideograph
    };
    for (const Case& c : cases) {
        Call call(c.text);
        ASSERT_EQ(app.KanjiToKana(&call.params), 0);
        ASSERT_NE(call.params.reading, nullptr);
        EXPECT_EQ(std::u16string(call.params.reading), c.reading);
        EXPECT_EQ(call.cells[0], 0);
        EXPECT_EQ(call.cells[1], 0);
        EXPECT_EQ(call.positions[0], 0);
        EXPECT_EQ(call.cells[2], 9);
        EXPECT_EQ(call.text, c.text);  // the caller's text is not rewritten
        const RavkelParams& out = call.params;
        for (std::int32_t field :
             {out.linesUsed, out.caretLine, out.nextLineSource, out.caretLineLastSource})
            EXPECT_EQ(field, 77);
    }
}

TEST(RavkelApp, BrailleModesLayOutKanaBraille) {
    CRavkelApp app;
    ASSERT_EQ(app.Init(ravkel_test::WriteFixture("session_braille", Dictionaries()), "/opt/host"), 0);
    std::vector<std::uint8_t> cells(kRavkelOutputSize, 9), positions(kRavkelOutputSize, 9);
    std::u16string text = u"一一";
    RavkelParams params;
    params.text = text.c_str();
    params.cells = cells.data();
    params.cellSources = positions.data();
    params.lineWidth = 32;
    params.caretLine = 77;
    ASSERT_EQ(app.KanjiToKana(&params), 0);
    EXPECT_EQ(params.linesUsed, 1);  // one line
    EXPECT_EQ(params.caretLine, 0);  // no caret
    EXPECT_EQ(params.reading, nullptr);
    EXPECT_NE(cells[0], 0);
    EXPECT_EQ(positions[0], 1);  // the first cell came from the first character
    params.lineWidth = 1;
    std::u16string longText(5000, u'一');
    params.text = longText.c_str();
    EXPECT_EQ(app.KanjiToKana(&params), 2);  // more than the buffer holds
}

TEST(RavkelApp, LineWiderThanTheBufferGivesOutputTooLong) {
    CRavkelApp app;
    ASSERT_EQ(app.Init(ravkel_test::WriteFixture("session_wide", Dictionaries()), "/opt/host"), 0);
    std::vector<std::uint8_t> cells(kRavkelOutputSize, 9), positions(kRavkelOutputSize, 9);
    RavkelParams params;
    params.cells = cells.data();
    params.cellSources = positions.data();
    params.lineWidth = 20000;
    // a short text still fits on the first line
    std::u16string shortText = u"A ";
    params.text = shortText.c_str();
    EXPECT_EQ(app.KanjiToKana(&params), 0);
    EXPECT_EQ(params.linesUsed, 1);
    // "A " is four cells or more: 5000 of them cannot fit 9600 cells, and the
    // one line of 20000 cells never ends inside them
    std::u16string text;
    for (int i = 0; i < 5000; ++i) text += u"A ";
    params.text = text.c_str();
    EXPECT_EQ(app.KanjiToKana(&params), 2);
}

TEST(RavkelModule, ExportsRefuseUntilInitialised) {
    void* module = dlopen(RAVKEL_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto init = reinterpret_cast<RavkelInitFn>(dlsym(module, "RavkelInit"));
    auto convert = reinterpret_cast<RavkelKanjiToKanaFn>(dlsym(module, "RavkelKanjiToKana"));
    auto ex = reinterpret_cast<int (*)()>(dlsym(module, "RavkelKanjiToKanaEx"));
    ASSERT_TRUE(init && convert && ex);
    Call call(u"一");
    EXPECT_EQ(convert(&call.params), 1);
    EXPECT_EQ(ex(), 0);
    // whatever data lies beside the module, a refused init keeps refusing
    if (init(1) != 0) {
        EXPECT_EQ(convert(&call.params), 1);
    }
    dlclose(module);
}

}  // namespace
