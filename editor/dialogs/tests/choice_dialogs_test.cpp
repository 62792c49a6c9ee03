// The two-way choice dialogs of the table-of-contents and page-renumbering
// commands, by keys alone: the title reading on the first voicing, access
// letters by braille chord, radio cycling with Space, OK and Cancel.
#include <vector>

#include "editor/dialogs/process_range_dlg.h"
#include "editor/dialogs/tests/desk_fixture.h"
#include "editor/dialogs/toc_method_dlg.h"

namespace {

using namespace dialogs_test;
using Lines = std::vector<std::string>;

class ChoiceTest : public DialogDesk {};

TEST_F(ChoiceTest, TocMethodOpensOnAutomaticAndOkGivesIt) {
    Open([] { return new CTocMethodDlg(nullptr); });
    ASSERT_TRUE(Open());
    EXPECT_EQ(desk().Text(hwnd), "目次作成");
    EXPECT_EQ(FocusId(), 1038);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "say ﾓｸｼﾞ ｻｸｾｲｼﾞﾄﾞｰ ｶｲｾｷ  a", "show ﾓｸｼﾞ ｻｸｾｲ  ｼﾞﾄﾞｰ ｶｲｾｷ  a|0|0"}));
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Dialog<CTocMethodDlg>().m_iMethod, 0);
}

// Chord M chooses the heading lines; the focus on OK speaks and shows only
// "ｵｰｹｰ"; a letter no control has is refused.
TEST_F(ChoiceTest, TocMethodByLetters) {
    Open([] { return new CTocMethodDlg(nullptr); });
    rec.Take();
    desk().Chord({kDot1, kDot3, kDot4});  // ⠍ m
    EXPECT_EQ(FocusId(), 1039);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "say ﾐﾀﾞｼ ｾｯﾃｲｷﾞｮｰ  m", "show ﾓｸｼﾞ ｻｸｾｲ  ﾐﾀﾞｼ ｾｯﾃｲｷﾞｮｰ  m|0|0"}));
    desk().Chord({kDot1, kDot2, kDot3, kDot4});  // ⠏ p: no such control
    EXPECT_EQ(rec.Take("beep"), (Lines{"beep 1"}));
    EXPECT_EQ(FocusId(), 1039);
    desk().PressKey(VK_TAB);
    EXPECT_EQ(FocusId(), IDOK);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "say ｵｰｹｰ", "show ｵｰｹｰ|0|0"}));
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Dialog<CTocMethodDlg>().m_iMethod, 1);
}

// Both titles, the first focus on "カーソル以降" whatever the caller preset,
// Space with Shift cycling the two radios, the range read back; Cancel.
TEST_F(ChoiceTest, ProcessRangeTitlesCyclingAndCancel) {
    struct Case {
        int toc;
        const char* title;
        const char* reading;
    };
    const Case cases[] = {{0, "頁付け替え", "ﾍﾟｰｼﾞ ﾂｹｶｴ"}, {1, "目次作成", "ﾓｸｼﾞ ｻｸｾｲ"}};
    for (const Case& c : cases) {
        rec.Take();
        Open([&] {
            auto* d = new CProcessRangeDlg(nullptr);
            d->m_bToc = c.toc;
            d->m_iRange = 1;
            return d;
        });
        ASSERT_TRUE(Open());
        EXPECT_EQ(desk().Text(hwnd), c.title);
        EXPECT_EQ(FocusId(), 1034);
        const std::string r = c.reading;
        EXPECT_EQ(rec.Take(), (Lines{"stop", "say " + r + "  ｶｰｿﾙ ｲｺｰ  a", "show " + r + "  ｶｰｿﾙ ｲｺｰ  a|0|0"}));
        desk().PressKey(VK_SPACE, {VK_SHIFT});
        EXPECT_EQ(FocusId(), 1035);
        EXPECT_EQ(rec.Take(), (Lines{"stop", "say ﾊﾝｲ ｼﾃｲ  r", "show " + r + "  ﾊﾝｲ ｼﾃｲ  r|0|0"}));
        desk().PressKey(VK_SPACE, {VK_SHIFT});
        EXPECT_EQ(FocusId(), 1034);
        desk().Chord({kDot1, kDot2, kDot3, kDot5});  // ⠗ r
        EXPECT_EQ(FocusId(), 1035);
        if (c.toc) {
            desk().PressKey(VK_ESCAPE);
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(Dialog<CProcessRangeDlg>().m_iRange, 1);  // the caller's, untouched
        } else {
            desk().PressKey(VK_RETURN);
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(Dialog<CProcessRangeDlg>().m_iRange, 1);
        }
        EXPECT_EQ(rec.client, nullptr);
    }
}

TEST_F(ChoiceTest, ProcessRangeLetterABringsTheCursorChoiceBack) {
    Open([] { return new CProcessRangeDlg(nullptr); });
    desk().Chord({kDot1, kDot2, kDot3, kDot5});  // ⠗ r
    desk().Chord({kDot1});                       // ⠁ a
    EXPECT_EQ(FocusId(), 1034);
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(Dialog<CProcessRangeDlg>().m_iRange, 0);
}

}  // namespace
