// The condition dialogs on the desk: each mode's layout (groups taken out,
// the rest and the buttons moved up, the dialog shorter) and the refusals of
// their OK, typed and heard.
#include <cstring>
#include <map>

#include "converter/app/cond_dlgs.h"
#include "converter/app/tests/lom_desk.h"

namespace lom_test {
namespace {

class ConditionDesk : public LomDesk {
  protected:
    // Runs the dialog with `members` on the desk; once it ends, `*result`
    // and `*after` hold how it ended and its members.
    template <class Dialog, class Members>
    void Open(const Members& members, int* result, Members* after) {
        desk_.reset();
        desk_ = std::make_unique<Desk>();
        desk_->Start([members, result, after] {
            AfxUseMessageBoxDialogs();
            Dialog dlg;
            dlg.m = members;
            *result = static_cast<int>(dlg.DoModal());
            *after = dlg.m;
            AfxSetMessageBoxProvider(nullptr);
            return 0;
        });
        desk_->RunUntilIdle();
    }
    HWND Shown() const { return Dialog(Sjis(u8"変換条件設定").c_str()); }
    RECT Rect(HWND window) {
        RECT r{};
        desk_->OnUi([&] { ::GetWindowRect(window, &r); });
        return r;
    }
    int Top(int id) { return Rect(Control(Shown(), id)).top; }
    int Height() {
        const RECT r = Rect(Shown());
        return r.bottom - r.top;
    }
    // The layout of a mode: which controls show, where they and OK are,
    // and the dialog's height; then the dialog is cancelled.
    struct Layout {
        std::map<int, bool> visible;
        std::map<int, int> top;
        int height = 0;
    };
    template <class Dialog, class Members>
    Layout LayoutOf(const Members& members, std::initializer_list<int> ids) {
        int result = 0;
        Members after;
        Open<Dialog>(members, &result, &after);
        Layout layout;
        EXPECT_TRUE(Shown());
        if (!Shown()) return layout;
        for (int id : ids) {
            layout.visible[id] = desk_->Visible(Control(Shown(), id));
            layout.top[id] = Top(id);
        }
        layout.top[IDOK] = Top(IDOK);
        layout.height = Height();
        Key(VK_ESCAPE);
        EXPECT_FALSE(desk_->Running());
        EXPECT_EQ(result, IDCANCEL);
        return layout;
    }
    void FocusOn(int id) {
        desk_->OnUi([this, id] { ::SetFocus(Control(Shown(), id)); });
        desk_->RunUntilIdle();
    }
    std::pair<int, int> SelectionIn(int id) {
        DWORD from = 0, to = 0;
        desk_->OnUi([&] {
            ::SendMessage(Control(Shown(), id), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                          reinterpret_cast<LPARAM>(&to));
        });
        return {static_cast<int>(from), static_cast<int>(to)};
    }
    // OK refused with the warning box, heard, the focus on `field`.
    void Refused(const char8_t* text, int field) {
        ForgetSpoken();
        Key(VK_RETURN);
        Box("入力エラー", Sjis(text), IDOK);
        EXPECT_TRUE(Heard(Sjis(text))) << AllSpoken();
        EXPECT_TRUE(desk_->Running()) << "the dialog stays open";
        EXPECT_EQ(desk_->Focus(), Control(Shown(), field)) << Utf8(Sjis(text));
    }
};

TEST_F(ConditionDesk, EachModeTakesOutItsGroupsAndClosesTheGap) {
    // Braille to braille, the page range alone: the layout part goes and
    // the buttons rise by its height.
    {
        lom::Brl2BrlMembers full;
        full.cells = 32;
        full.lines = 22;
        const Layout all = LayoutOf<lom::CBrl2BrlDlg>(full, {1037, 1036, 1028, 1026});
        lom::Brl2BrlMembers range = full;
        range.rangeOnly = 1;
        const Layout part = LayoutOf<lom::CBrl2BrlDlg>(range, {1037, 1036, 1028, 1026});
        for (int id : {1037, 1036, 1028}) EXPECT_FALSE(part.visible.at(id)) << id;
        EXPECT_TRUE(part.visible.at(1026));
        EXPECT_EQ(part.top.at(1026), all.top.at(1026)) << "what stays above does not move";
        EXPECT_LT(part.top.at(IDOK), all.top.at(IDOK));
        EXPECT_EQ(all.top.at(IDOK) - part.top.at(IDOK), all.height - part.height)
            << "the dialog is shorter by what the buttons rose";
    }
    // Braille to kana without the page range: the English group takes the
    // range group's place; without English too, the kana group does.
    {
        const Layout all = LayoutOf<lom::CBrl2KanaDlg>(lom::Brl2KanaMembers{}, {1055, 1058, 1060});
        lom::Brl2KanaMembers noRange;
        noRange.hideRange = 1;
        const Layout a = LayoutOf<lom::CBrl2KanaDlg>(noRange, {1055, 1058, 1060});
        EXPECT_FALSE(a.visible.at(1055));
        EXPECT_EQ(a.top.at(1058), all.top.at(1055));
        EXPECT_EQ(all.height - a.height, all.top.at(1058) - all.top.at(1055));
        noRange.hideEnglish = 1;
        const Layout b = LayoutOf<lom::CBrl2KanaDlg>(noRange, {1055, 1058, 1060});
        EXPECT_FALSE(b.visible.at(1058));
        EXPECT_EQ(b.top.at(1060), all.top.at(1055));
        EXPECT_EQ(all.top.at(IDOK) - b.top.at(IDOK), all.top.at(1060) - all.top.at(1055));
    }
    // Braille text to kanji-kana text: only the alphanumerics group stays,
    // where the page range was.
    {
        lom::Brl2KanjiMembers full;
        const Layout all = LayoutOf<lom::CBrl2KanjiDlg>(full, {1055, 1058, 1060, 1061});
        lom::Brl2KanjiMembers kanji = full;
        kanji.hideRange = 1;
        kanji.sourceIndex = 7;
        kanji.destMark = 0;
        const Layout only = LayoutOf<lom::CBrl2KanjiDlg>(kanji, {1055, 1058, 1060, 1061});
        for (int id : {1055, 1058, 1060}) EXPECT_FALSE(only.visible.at(id)) << id;
        EXPECT_TRUE(only.visible.at(1061));
        EXPECT_EQ(only.top.at(1061), all.top.at(1055));
        EXPECT_EQ(all.height - only.height, all.top.at(1061) - all.top.at(1055));
    }
    // Text to braille document: with the display group and no kind, the
    // display group moves into the kind group's place; the source layout
    // keeps the layout part alone, under its own caption.
    {
        lom::NoBrl2BrlMembers full;
        full.cells = 32;
        full.lines = 22;
        full.kindMode = 2;
        full.display = 1;
        const Layout all = LayoutOf<lom::CNoBrl2BrlDlg>(full, {1060, 1062, 1058, 1066, 1038, 1054});
        lom::NoBrl2BrlMembers noKind = full;
        noKind.kindMode = 0;
        const Layout moved =
            LayoutOf<lom::CNoBrl2BrlDlg>(noKind, {1060, 1062, 1058, 1066, 1038, 1054});
        EXPECT_FALSE(moved.visible.at(1060));
        EXPECT_EQ(moved.top.at(1062), all.top.at(1060));
        lom::NoBrl2BrlMembers source = full;
        source.sourceLayout = 1;
        int result = 0;
        lom::NoBrl2BrlMembers after;
        Open<lom::CNoBrl2BrlDlg>(source, &result, &after);
        HWND dlg = Dialog(Sjis(u8"入力書式設定").c_str());
        ASSERT_TRUE(dlg);
        EXPECT_EQ(desk_->Text(Control(dlg, IDOK)), Sjis(u8"次へ(&N)"));
        EXPECT_EQ(desk_->Text(Control(dlg, 1038)), Sjis(u8"変換元１行文字数(&C)"));
        for (int id : {1066, 1054, 1058, 1060, 1062})
            EXPECT_FALSE(desk_->Visible(Control(dlg, id))) << id;
        EXPECT_EQ(Rect(Control(dlg, 1038)).top, all.top.at(1038));
        EXPECT_EQ(Rect(Control(dlg, IDOK)).top, std::min(all.top.at(1066), all.top.at(1054)))
            << "the buttons rise to where the first page number was";
        Key(VK_ESCAPE);
    }
}

TEST_F(ConditionDesk, APageRangeIsRefusedInTheDialogAndHeard) {
    lom::Brl2KanaMembers members;
    int result = 0;
    lom::Brl2KanaMembers after;
    Open<lom::CBrl2KanaDlg>(members, &result, &after);
    ASSERT_TRUE(Shown());
    FocusOn(1026);
    Type("1a");
    Refused(u8"数値以外の文字は入力できません", 1026);
    EXPECT_EQ(SelectionIn(1026), std::make_pair(1, 2)) << "the offending character";
    Type("5");
    FocusOn(1027);
    Type("3");
    Refused(u8"終了頁が先頭頁の手前に指定されています。", 1027);
    EXPECT_EQ(SelectionIn(1027), std::make_pair(0, 1)) << "the whole text";
    Type("0");  // no last page: any first page passes
    Key(VK_RETURN);
    EXPECT_FALSE(desk_->Running());
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(after.firstPageText, "5");
    EXPECT_EQ(after.lastPageText, "0");
}

TEST_F(ConditionDesk, FoldRowsAreRefusedInTheDialogAndHeard) {
    struct Refusal {
        const char* typed;
        const char8_t* text;
        std::pair<int, int> selected;  // the offending entry
    };
    const Refusal refusals[] = {
        {"5,3", u8"折れ線行の数値は､昇順で入力してください", {2, 3}},
        {"5,6", u8"連続した行に､折れ線行の設定はできません", {2, 3}},
        {"4,2", u8"折れ線行は頁の先頭に設定できません", {2, 3}},
        {"22", u8"指定の行は最大行数を超えています", {0, 2}},
        {"7,0", u8"指定の行には設定できません", {2, 3}},
        {"7,x", u8"数値及びカンマ以外の文字は入力できません", {2, 3}},
    };
    lom::Brl2BrlMembers members;
    members.cells = 32;
    members.lines = 22;
    members.foldFace = 1;
    int result = 0;
    lom::Brl2BrlMembers after;
    Open<lom::CBrl2BrlDlg>(members, &result, &after);
    ASSERT_TRUE(Shown());
    EXPECT_TRUE(desk_->Enabled(Control(Shown(), 1036)));
    for (const Refusal& r : refusals) {
        FocusOn(1036);
        Type(r.typed);
        Refused(r.text, 1036);
        EXPECT_EQ(SelectionIn(1036), r.selected) << r.typed;
    }
    FocusOn(1036);
    Type("3,5,21");
    Key(VK_RETURN);
    EXPECT_FALSE(desk_->Running());
    EXPECT_EQ(result, IDOK);
    const std::uint8_t want[10] = {3, 5, 21};
    EXPECT_EQ(std::memcmp(after.foldRows, want, 10), 0);
}

}  // namespace
}  // namespace lom_test
