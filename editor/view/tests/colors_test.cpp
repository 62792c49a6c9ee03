// The colour commands by keys alone: each opens the colour dialog with its
// title on the colour in force; a new colour is stored and every view
// repainted in it without a word; Esc or the same colour announces the
// cursor and refreshes the display, unless a dialog runs inside another.
#include "editor/view/tests/view_fixture.h"

#include "editor/view/view_ids.h"
#include "platform/gdi/gdi.h"
#include "platform/win/constants.h"

namespace view_test {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kMaroon = RGB(128, 0, 0);  // the colour after black in the dialog

class ColorsDesk : public ViewDesk {
protected:
    void SetUp() override {
        ViewDesk::SetUp();
        Load({Para(u8"⠁⠃⠉"), Para(u8"⠙⠑")}, 32, 22, false);
        MoveTo({1, 2, 1});
    }
    void Command(UINT id) {
        Ui([&] { view_->PostMessage(WM_COMMAND, id, 0); });
    }
    HWND Dialog() { return desk_->ActiveWindow(); }
    bool DialogOpen() { return Dialog() != Frame()->m_hWnd; }
    // Colours of the text runs the view drew with this glyph.
    std::vector<COLORREF> GlyphColors(char16_t glyph) {
        std::vector<COLORREF> out;
        Ui([&] {
            for (const plat::gdi::DrawOp& op : plat::gdi::Drawn(view_->m_hWnd))
                if (op.kind == plat::gdi::DrawOp::Kind::Text && op.wide.find(glyph) != std::u16string::npos)
                    out.push_back(op.color);
        });
        return out;
    }
};

struct ColorCommand {
    UINT id;
    const char* title;
    DWORD CTavApp::*setting;
};

const ColorCommand kCommands[] = {
    {kIdViewCharColor, "通常行の文字色設定", &CTavApp::m_clrNomalLine},
    {kIdViewPageColor, "頁行の文字色設定", &CTavApp::m_clrPageLine},
    {kIdViewTocColor, "見出し行の文字色設定", &CTavApp::m_clrTocLine},
    {kIdViewRevColor, "折れ線行の文字色設定", &CTavApp::m_clrRevLine},
    {kIdViewBgColor, "背景色設定", &CTavApp::m_clrScreen},
    {kIdViewGridGuideColor, "マス目ガイド色設定", &CTavApp::m_clrColGuide},
};

// Each command opens its dialog on the colour in force (black here); Right
// and Enter choose the next colour, which is stored; after the dialog
// nothing more is spoken, and the other settings are left alone.
TEST_F(ColorsDesk, NewColourIsStoredSilently) {
    for (const ColorCommand& c : kCommands) {
        SCOPED_TRACE(c.title);
        DWORD before[6];
        Ui([&] {
            theApp.*c.setting = kBlack;
            for (int i = 0; i < 6; ++i) before[i] = theApp.*kCommands[i].setting;
        });
        Command(c.id);
        ASSERT_TRUE(DialogOpen());
        EXPECT_EQ(desk_->Text(Dialog()), c.title);
        desk_->PressKey(VK_RIGHT);
        Forget();
        desk_->PressKey(VK_RETURN);
        EXPECT_FALSE(DialogOpen());
        EXPECT_EQ(Said(), std::vector<std::string>{});
        Ui([&] {
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(theApp.*kCommands[i].setting, &kCommands[i] == &c ? kMaroon : before[i]) << i;
            EXPECT_EQ(view_->m_bFocusQuiet, 0);
        });
        EXPECT_EQ(Where(), (Pos{1, 2, 1}));
    }
}

// A new text colour for ordinary lines repaints the view: its cells are
// drawn in the colour chosen.
TEST_F(ColorsDesk, NewColourRepaintsTheView) {
    Ui([&] { theApp.m_clrNomalLine = kBlack; });
    Command(kIdViewCharColor);
    desk_->PressKey(VK_RIGHT);
    Ui([&] { plat::gdi::ForgetDrawn(view_->m_hWnd); });
    desk_->PressKey(VK_RETURN);
    const std::vector<COLORREF> colors = GlyphColors(u'⠃');  // ⠃ of the first line
    ASSERT_FALSE(colors.empty());
    for (COLORREF c : colors) EXPECT_EQ(c, kMaroon);
}

// Esc, or Enter on the colour in force, changes nothing and announces the
// cursor cell (⠑ of the second line) and shows the cursor line on the
// display; with a dialog running inside another only the display follows.
TEST_F(ColorsDesk, CancelOrSameColourAnnouncesTheCursor) {
    AttachDisplay();
    struct Case {
        const char* name;
        BYTE key;
        bool nested;
        bool spoken;
    };
    const Case cases[] = {
        {"escape", VK_ESCAPE, false, true},
        {"same colour", VK_RETURN, false, true},
        {"escape nested", VK_ESCAPE, true, false},
    };
    const std::string cell = Reading(Cells(u8"⠑")[0]);
    // The display's dots of the cursor line: ⠙⠑ (dots 1-4-5, 1-5).
    const std::string shown = {'\x19', '\x11'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ui([&] {
            theApp.m_clrScreen = RGB(255, 255, 255);
            theApp.m_bNestDialog = c.nested ? 1 : 0;
        });
        Command(kIdViewBgColor);
        ASSERT_TRUE(DialogOpen());
        Forget();
        DisplayLines();
        desk_->PressKey(c.key);
        EXPECT_FALSE(DialogOpen());
        const std::vector<std::string> said = Said();
        if (c.spoken) {
            ASSERT_FALSE(said.empty());
            EXPECT_EQ(said.back(), cell);
        } else {
            EXPECT_EQ(said, std::vector<std::string>{});
        }
        bool found = false;
        for (const std::string& b : DisplayLines())
            if (b.size() > 4 && b.find(shown, 4) != std::string::npos) found = true;
        EXPECT_TRUE(found);
        Ui([&] {
            EXPECT_EQ(theApp.m_clrScreen, RGB(255, 255, 255));
            theApp.m_bNestDialog = 0;
        });
        EXPECT_EQ(Where(), (Pos{1, 2, 1}));
    }
}

}  // namespace
}  // namespace view_test
