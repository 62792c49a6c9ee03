// The loadable module: start-up, exports before and after it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include "libs/durvin/durvin_exports.h"
#include "platform/fakes/fake_ime.h"

namespace {

template <typename F>
F Bind(void* module, const char* name) {
    return reinterpret_cast<F>(dlsym(module, name));
}

TEST(DurvinModuleTest, ConversionsWaitForTheStartUp) {
    void* module = dlopen(TAV_STAGE_DIR "/Durvin.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto getInitError = Bind<DurvinGetInitErrorFn>(module, "DurvinGetInitError");
    auto tavToKana = Bind<DurvinTavToKanaFn>(module, "DurvinTavToKana");
    auto kanaToKanji = Bind<DurvinKanaToKanjiFn>(module, "DurvinKanaToKanji");
    auto ravkel = Bind<DurvinGetRavkelInfoFn>(module, "DurvinGetRavkelInfo");
    auto message = Bind<DurvinGetErrorMessageFn>(module, "DurvinGetErrorMessage");
    auto init = Bind<DurvinInitFn>(module, "DurvinInit");
    auto nabccToKana = Bind<DurvinNabccToKanaFn>(module, "DurvinNabccToKana");
    ASSERT_TRUE(getInitError && tavToKana && kanaToKanji && ravkel && message && init && nabccToKana);

    BrailleSettings settings;
    settings.nEnglishMode = 3;
    char out[64] = "keep";
    EXPECT_EQ(getInitError(), -1);
    EXPECT_EQ(kanaToKanji("ｱ", out, &settings), 256);
    EXPECT_EQ(ravkel(&settings), -1);
    EXPECT_EQ(settings.nEnglishMode, 3);

    char text[80];
    int needed = message(65, nullptr, 0);
    EXPECT_EQ(message(65, text, static_cast<unsigned>(needed - 1)), -1);
    EXPECT_EQ(message(65, text, sizeof text), 1);
    EXPECT_STREQ(text, "KATA.DICの読み込みに失敗しました");
    EXPECT_EQ(message(66, text, sizeof text), 0);

    // The module's own IME slot is empty: the link cannot load the IME.
    EXPECT_EQ(init(), 130);
    EXPECT_EQ(tavToKana(reinterpret_cast<const unsigned char*>("\x81"), out, &settings), 256);
    dlclose(module);
}

}  // namespace
