// The input method binding: bound only to a real input method, a no-op
// otherwise, and one context held at a time.
#include <gtest/gtest.h>

#include "editor/app/ime.h"
#include "platform/fakes/fake_ime.h"

namespace {

struct ImeSlot : ::testing::Test {
    plat::FakeIme fake;
    void SetUp() override { plat::SetImeLibrary(&fake); }
    void TearDown() override { plat::SetImeLibrary(nullptr); }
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
    EXPECT_EQ(ime.GetCompositionString(8, buf, sizeof buf), 0);  // composition text: not kept
}

}  // namespace
