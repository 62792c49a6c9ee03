// The copy, delete and conversion unit dialogs by keys alone: the title
// reading spoken once before the first unit, the arrow keys wrapping around
// the group, units chosen by braille letters and Space, and the modes back
// after OK and Cancel.
#include "editor/dialogs/unit_dlgs.h"

#include <vector>

#include "editor/dialogs/tests/desk_fixture.h"

namespace {

using namespace dialogs_test;

class UnitDlgTest : public DialogDesk {
protected:
    void OpenCopy(const char* title, const char* reading) {
        Open([=] {
            auto* d = new CCopyUnitDlg(nullptr);
            d->m_strTitle = title;
            d->m_strTitleReading = reading;
            return d;
        });
        ASSERT_TRUE(Open());
    }
    void OpenDelete() {
        Open([] { return new CDeleteUnitDlg(nullptr); });
        ASSERT_TRUE(Open());
    }
    void OpenExchange() {
        Open([] {
            auto* d = new CExchangeUnitDlg(nullptr);
            d->m_strTitle = "かな変換";
            d->m_strTitleReading = "ｶﾅ ﾍﾝｶﾝ";
            return d;
        });
        ASSERT_TRUE(Open());
    }
    int Unit() { return static_cast<CUnitDlg&>(Dialog<CUnitDlg>()).m_iUnit; }
};

TEST_F(UnitDlgTest, CopyOpensWithTitleAndFirstUnit) {
    OpenCopy("複写", "ﾌｸｼｬ");
    EXPECT_EQ(desk().Text(hwnd), "複写");
    EXPECT_EQ(FocusId(), 1026);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "say ﾌｸｼｬ  ｷﾞｮｰﾀﾝｲ  l", "show ﾌｸｼｬ  ｷﾞｮｰﾀﾝｲ  l|0|0"}));
    EXPECT_EQ(rec.client, hwnd);
    // A choice dialog runs in capitals with the dialog letters on.
    EXPECT_EQ(CurrentCharMode(), 5);
    EXPECT_TRUE(DialogLetters());
    // Later moves speak only the unit; the display keeps the title.
    desk().PressKey(VK_DOWN);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "say ﾍﾟｰｼﾞ ﾀﾝｲ  p", "show ﾌｸｼｬ  ﾍﾟｰｼﾞ ﾀﾝｲ  p|0|0"}));
    // ⠉ c: text units.
    desk().Chord({kDot1, kDot4});
    EXPECT_EQ(FocusId(), 1028);
    EXPECT_EQ(rec.Take("say"), (std::vector<std::string>{"say ﾓｼﾞ ﾀﾝｲ  c"}));
    desk().PressKey(VK_TAB);
    EXPECT_EQ(rec.Take("say"), (std::vector<std::string>{"say ｵｰｹｰ"}));
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Dialog<CCopyUnitDlg>().m_iUnit, 2);
    EXPECT_EQ(rec.client, nullptr);
    EXPECT_EQ(CurrentCharMode(), 0);
    EXPECT_FALSE(DialogLetters());
}

// Up on the first radio wraps to the last and Down on the last back to the
// first; the unit follows the focus.
TEST_F(UnitDlgTest, DeleteArrowsWrapAroundTheGroup) {
    OpenDelete();
    EXPECT_EQ(desk().Text(hwnd), "削除");
    EXPECT_EQ(rec.Take("say"), (std::vector<std::string>{"say ｻｸｼﾞｮ  ｷﾞｮｰﾀﾝｲ  l"}));
    desk().PressKey(VK_UP);
    EXPECT_EQ(FocusId(), 1035);
    EXPECT_EQ(Unit(), 8);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "say ｷﾞｮｰﾏﾂ ｻｸｼﾞｮ  e", "show ｻｸｼﾞｮ  ｷﾞｮｰﾏﾂ ｻｸｼﾞｮ  e|0|0"}));
    desk().PressKey(VK_DOWN);
    EXPECT_EQ(FocusId(), 1033);
    EXPECT_EQ(Unit(), 0);
    // Inside the group the arrows move as ever.
    desk().PressKey(VK_DOWN);
    desk().PressKey(VK_DOWN);
    EXPECT_EQ(FocusId(), 1028);
    desk().PressKey(VK_UP);
    EXPECT_EQ(FocusId(), 1027);
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Dialog<CDeleteUnitDlg>().m_iUnit, 1);
}

// Letters chosen with the six keys: each access letter selects its unit,
// any other letter beeps and changes nothing.
TEST_F(UnitDlgTest, DeleteLettersSelectUnits) {
    struct Case {
        std::initializer_list<WORD> chord;
        int unit;  // -1: refused
    };
    const Case cases[] = {
        {{kDot1, kDot3}, 2},                       // ⠅ k
        {{kDot2, kDot3, kDot4, kDot5}, 3},         // ⠞ t
        {{kDot1, kDot2}, 4},                       // ⠃ b
        {{kDot1}, 7},                              // ⠁ a
        {{kDot1, kDot2, kDot3, kDot5}, 1},         // ⠗ r
        {{kDot1, kDot3, kDot4, kDot6}, -1},        // ⠭ x
        {{kDot1, kDot2, kDot4}, -1},               // ⠋ f
    };
    for (const Case& c : cases) {
        OpenDelete();
        rec.Take();
        desk().Chord(c.chord);
        if (c.unit < 0) {
            EXPECT_EQ(rec.Take(), (std::vector<std::string>{"beep 1"}));
            EXPECT_EQ(Unit(), 0);
        } else {
            EXPECT_EQ(Unit(), c.unit);
        }
        desk().PressKey(VK_RETURN);
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(Dialog<CDeleteUnitDlg>().m_iUnit, c.unit < 0 ? 0 : c.unit);
    }
}

// Space with Ctrl steps through the radios and wraps from the last to the
// first; Cancel returns IDCANCEL and puts the modes back.
TEST_F(UnitDlgTest, ExchangeSpaceWrapsAndCancelRestores) {
    theApp.SetInputMode(7);
    theApp.m_nTenKeyMode = 2;
    theApp.m_nInputCharMode = 1;
    theApp.ApplyTranslatorModes();
    OpenExchange();
    EXPECT_EQ(desk().Text(hwnd), "かな変換");
    EXPECT_EQ(theApp.m_nInputMode, 6);
    EXPECT_EQ(theApp.m_nTenKeyMode, 0);
    EXPECT_EQ(rec.Take("say"), (std::vector<std::string>{"say ｶﾅ ﾍﾝｶﾝ  ｾﾞﾝﾌﾞﾝ  a"}));
    desk().PressKey(VK_SPACE, {VK_CONTROL});
    desk().PressKey(VK_SPACE, {VK_CONTROL});
    EXPECT_EQ(FocusId(), 1037);
    EXPECT_EQ(Unit(), 2);
    desk().PressKey(VK_SPACE, {VK_CONTROL});
    EXPECT_EQ(FocusId(), 1035);
    EXPECT_EQ(Unit(), 0);
    EXPECT_EQ(rec.Take("say").back(), "say ｾﾞﾝﾌﾞﾝ  a");
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(theApp.m_nInputMode, 7);
    EXPECT_EQ(theApp.m_nTenKeyMode, 2);
    EXPECT_EQ(theApp.m_nInputCharMode, 1);
    EXPECT_EQ(rec.client, nullptr);
}

}  // namespace
