#include "editor/dialogs/dialog_layouts.h"

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/afx/dialog.h"

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kField = WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL | WS_BORDER;
constexpr DWORD kOk = BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP;
constexpr DWORD kCancel = BS_PUSHBUTTON | WS_TABSTOP;

const DialogTemplate kNumberInput = {
    131,
    "カーソル移動 - 任意頁",
    RECT{0, 0, 260, 110},
    kDialogStyle,
    {
        {WC_STATIC, 1064, "頁数(&P):", RECT{10, 12, 80, 28}, 0},
        {WC_EDIT, 1005, "", RECT{84, 10, 150, 28}, kField},
        {WC_STATIC, 1006, "頁単位：", RECT{10, 40, 240, 56}, 0},
        {WC_BUTTON, IDOK, "OK", RECT{90, 74, 160, 98}, kOk},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{170, 74, 240, 98}, kCancel},
    },
};

const DialogTemplate kUserPos = {
    132,
    "カーソル移動 - 位置指定",
    RECT{0, 0, 280, 150},
    kDialogStyle,
    {
        {WC_STATIC, IDC_STATIC, "頁数(&P):", RECT{10, 12, 90, 28}, 0},
        {WC_EDIT, 1007, "", RECT{94, 10, 160, 28}, kField},
        {WC_STATIC, IDC_STATIC, "行数(&L):", RECT{10, 38, 90, 54}, 0},
        {WC_EDIT, 1008, "", RECT{94, 36, 160, 54}, kField},
        {WC_STATIC, IDC_STATIC, "マス数(&C):", RECT{10, 64, 90, 80}, 0},
        {WC_EDIT, 1009, "", RECT{94, 62, 160, 80}, kField},
        {WC_BUTTON, IDOK, "OK", RECT{190, 10, 270, 34}, kOk},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{190, 40, 270, 64}, kCancel},
        {WC_STATIC, 1006, "", RECT{10, 100, 270, 116}, 0},
    },
};

const DialogTemplate kLineInput = {
    141,
    "備考入力",
    RECT{0, 0, 360, 100},
    kDialogStyle,
    {
        {WC_STATIC, 1024, "文書の備考(&S)", RECT{10, 10, 200, 26}, 0},
        {WC_EDIT, 1023, "", RECT{10, 30, 350, 48}, kField},
        {WC_BUTTON, IDOK, "OK", RECT{190, 64, 260, 88}, kOk},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{270, 64, 350, 88}, kCancel},
    },
};

const DialogTemplate kDocFile = {
    182,
    "開く",
    RECT{0, 0, 600, 440},
    kDialogStyle,
    {
        {WC_STATIC, IDC_STATIC, "ファイル名(&N):", RECT{10, 10, 130, 26}, 0},
        {WC_EDIT, 1047, "", RECT{134, 8, 590, 26}, kField},
        {WC_STATIC, 1053, "文書の種類(&T):", RECT{10, 36, 130, 52}, 0},
        {WC_COMBOBOX, 1044, "", RECT{134, 34, 590, 200}, CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP},
        {WC_STATIC, 1122, "ドライブおよびネットワークリソース(&D):", RECT{10, 62, 300, 78}, 0},
        {WC_COMBOBOX, 1130, "", RECT{10, 80, 290, 240}, CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP},
        {WC_STATIC, IDC_STATIC, "フォルダ(&F):", RECT{10, 108, 290, 124}, 0},
        {WC_TREEVIEW, 1124, "", RECT{10, 126, 290, 300}, TVS_HASBUTTONS | WS_TABSTOP | WS_GROUP | WS_BORDER},
        {WC_STATIC, 1052, "文書一覧(&L):", RECT{10, 310, 290, 326}, 0},
        {WC_LISTVIEW, 1046, "", RECT{10, 328, 590, 400}, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP | WS_GROUP | WS_BORDER},
        {WC_BUTTON, 1102, "削除(&E)", RECT{10, 408, 100, 432}, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, 1107, "文書基本パスとして登録(&H)", RECT{300, 126, 590, 152}, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDOK, "OK", RECT{410, 408, 490, 432}, kOk},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{500, 408, 590, 432}, kCancel},
    },
};

// The command menu: a prompt and 6 rows of 4 buttons, 1061 + 4 x row + column.
DialogTemplate CommandMenuLayout() {
    DialogTemplate t{160, "メニュー", RECT{0, 0, 500, 206}, kDialogStyle, {}};
    t.items.push_back({WC_STATIC, 1085, "選択してください", RECT{20, 8, 480, 24}, 0});
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 4; ++col) {
            const int x = 10 + col * 120, y = 30 + row * 28;
            t.items.push_back({WC_BUTTON, 1061 + row * 4 + col, "", RECT{x, y, x + 112, y + 22},
                               BS_PUSHBUTTON | WS_TABSTOP});
        }
    }
    return t;
}
const DialogTemplate kCommandMenu = CommandMenuLayout();

}  // namespace

void RegisterDialogLayouts() {
    for (const DialogTemplate* t : {&kNumberInput, &kUserPos, &kLineInput, &kDocFile, &kCommandMenu}) AfxRegisterDialogLayout(t->id, t);
}
