// The input method binding: bound only to a real input method, a no-op
// otherwise, and one context held at a time.
#include <gtest/gtest.h>

#include "editor/app/ime.h"
#include "platform/fakes/fake_ime.h"

namespace {

struct ImeSlot : ::testing::Test {
    plat::FakeIme fake;
    void SetUp() override { plat::SetImeLibrary(&fake); }
    void TearDown() override {
        plat::SetImeLibrary(nullptr);
        for (int n = 1; n <= 3; ++n) plat::SetInputContext(Window(n), false);
    }
    HWND Window(int n) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000 + n)); }
};

TEST_F(ImeSlot, UnusableBindingsAnswerZeroEverywhere) {
    struct Case {
        const char* name;
        bool library;
        std::string missing;
        std::string description;
    } cases[] = {
        {"no library", false, "", "Fake IME"},
        {"basic call missing", true, "ImmReleaseContext", "Fake IME"},
        {"extended call missing", true, "ImmAssociateContext", "Fake IME"},
        {"no input method test", true, "ImmIsIME", "Fake IME"},
        {"layout without an input method", true, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.missingEntry = c.missing;
        fake.description = c.description;
        fake.calls.clear();
        plat::SetImeLibrary(c.library ? &fake : plat::NoImeLibrary());
        CIME ime;
        EXPECT_FALSE(ime.IsBound());
        EXPECT_EQ(ime.GetContext(Window(1)), 0);
        EXPECT_EQ(ime.SetOpenStatusOff(), 0);
        EXPECT_EQ(ime.GetOpenStatus(), 0);
        EXPECT_EQ(ime.ReleaseContext(), 0);
        EXPECT_EQ(ime.AssociateContext(Window(1), nullptr), nullptr);
        DWORD conv = 7, sent = 7;
        EXPECT_EQ(ime.GetConversionStatus(&conv, &sent), 0);
        EXPECT_EQ(conv, 7u);
        char buf[8] = {};
        EXPECT_EQ(ime.GetCompositionString(kGcsResultStr, buf, sizeof buf), 0);
        EXPECT_EQ(fake.openContexts, 0);
        for (const auto& call : fake.calls) EXPECT_EQ(call, "GetDescription");
    }
}

TEST_F(ImeSlot, BasicBindingWorksWithoutTheExtendedTest) {
    fake.missingEntry = "ImmAssociateContext";
    CIMECtrl ctrl;
    ASSERT_TRUE(ctrl.IsBound());
    EXPECT_EQ(ctrl.GetContext(Window(1)), 1);
    EXPECT_EQ(fake.openContexts, 1);
}

TEST_F(ImeSlot, ASecondContextReleasesTheFirstAndTheDestructorTheLast) {
    {
        CIME ime;
        ASSERT_TRUE(ime.IsBound());
        EXPECT_EQ(ime.GetContext(Window(1)), 1);
        EXPECT_EQ(ime.GetContext(Window(2)), 1);
        EXPECT_EQ(fake.openContexts, 1);
        EXPECT_EQ(ime.Window(), Window(2));
        EXPECT_EQ(ime.SetOpenStatusOff(), 1);
        EXPECT_EQ(ime.GetOpenStatus(), 0);
    }
    EXPECT_EQ(fake.openContexts, 0);
    const std::vector<std::string> expected = {"GetDescription", "CreateContext", "DestroyContext",
                                               "CreateContext", "SetOpenStatus 0", "DestroyContext"};
    EXPECT_EQ(fake.calls, expected);
}

TEST_F(ImeSlot, ReleaseForgetsTheWindowOnce) {
    CIME ime;
    ime.GetContext(Window(1));
    EXPECT_EQ(ime.ReleaseContext(), 1);
    EXPECT_EQ(ime.ReleaseContext(), 0);
    EXPECT_EQ(fake.openContexts, 0);
}

TEST_F(ImeSlot, AssociatingNoContextSwitchesAWindowOffAndAnswersThePrevious) {
    CIME ime;
    ime.GetContext(Window(1));
    const plat::HIMC held = ime.Context();
    EXPECT_EQ(ime.AssociateContext(Window(1), nullptr), held);
    EXPECT_EQ(ime.AssociateContext(Window(1), held), nullptr);
    EXPECT_EQ(ime.AssociateContext(Window(3), nullptr), nullptr);
}

TEST_F(ImeSlot, ResultTextComesFromTheInputMethod) {
    fake.convert = [](const std::string&) { return std::string("漢字"); };
    CIME ime;
    ime.GetContext(Window(1));
    fake.SetCompositionString(ime.Context(), plat::kScsSetStr, "かんじ", 6);
    fake.NotifyIme(ime.Context(), plat::kNiCompositionStr, plat::kCpsConvert);
    char buf[16] = {};
    EXPECT_EQ(ime.GetCompositionString(kGcsResultStr, buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "漢字");
    EXPECT_EQ(ime.GetCompositionString(kGcsResultStr, nullptr, 0), 4);  // its length
}

// The context's window holds what the desktop's input method composes and
// commits there, and whether it is open; the binding answers from it, a
// committed text before the library's own.
TEST_F(ImeSlot, CompositionAndOpenStatusAreTheWindows) {
    CIME ime;
    ASSERT_EQ(ime.GetContext(Window(1)), 1);
    EXPECT_TRUE(plat::HasInputContext(Window(1)));
    EXPECT_EQ(ime.GetOpenStatus(), 0);
    plat::SetImeOpenStatus(Window(1), true);  // the Kanji key
    EXPECT_EQ(ime.GetOpenStatus(), 1);
    DWORD conversion = 0, sentence = 0;
    ASSERT_EQ(ime.GetConversionStatus(&conversion, &sentence), 1);
    EXPECT_EQ(conversion, 9u);

    plat::SetImeComposition(Window(1), {"かなカナ", std::string(4, '\0') + std::string(4, '\1'), 4});
    char buf[8] = {};
    EXPECT_EQ(ime.GetCompositionString(GCS_COMPSTR, nullptr, 0), 8);
    EXPECT_EQ(ime.GetCompositionString(GCS_COMPSTR, buf, 4), 8);  // the whole length, 4 bytes copied
    EXPECT_EQ(std::string(buf, 4), "かな");
    EXPECT_EQ(ime.GetCompositionString(GCS_COMPATTR, buf, sizeof buf), 8);
    EXPECT_EQ(std::string(buf, 8), std::string(4, '\0') + std::string(4, '\1'));
    EXPECT_EQ(ime.GetCompositionString(GCS_CURSORPOS, nullptr, 0), 4);
    plat::SetImeResult(Window(1), "仮名");
    EXPECT_EQ(ime.GetCompositionString(kGcsResultStr, buf, sizeof buf), 4);
    EXPECT_EQ(std::string(buf, 4), "仮名");

    EXPECT_EQ(ime.SetOpenStatusOff(), 1);
    EXPECT_FALSE(plat::GetImeOpenStatus(Window(1)));
    // Switched off for the window, the input method cannot open there.
    ime.AssociateContext(Window(1), nullptr);
    EXPECT_FALSE(plat::SetImeOpenStatus(Window(1), true));
    ime.AssociateContext(Window(1), ime.Context());
    EXPECT_TRUE(plat::HasInputContext(Window(1)));
    ime.ReleaseContext();
    EXPECT_FALSE(plat::HasInputContext(Window(1)));
}

}  // namespace
