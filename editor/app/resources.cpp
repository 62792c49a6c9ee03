// The editor's resources.
#include "editor/app/resources.h"

#include "editor/app/about_dlg.h"
#include "editor/app/child_frame.h"
#include "editor/app/input_mode_dlg.h"

#include <string>
#include <vector>

#include "platform/afx/bars.h"
#include "platform/afx/menu.h"
#include "platform/afx/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"

namespace {

struct ControlRow {
    const char* cls;
    int id;
    const char* text;
    int x, y, w, h;
    DWORD style;
};

// Dialog units of the bar templates become pixels at these scales (font 9).
constexpr int kUnitX = 6;
constexpr int kUnitY = 13;

BOOL BuildControls(HWND parent, CSize* size, const std::vector<ControlRow>& rows, int width, int height) {
    for (const auto& r : rows) {
        HWND c = plat::ctl::CreateControl(r.cls, r.text, WS_CHILD | WS_VISIBLE | r.style, 0, r.x, r.y, r.w, r.h,
                                          parent, r.id);
        if (!c) return FALSE;
    }
    if (size) {
        size->cx = width;
        size->cy = height;
    }
    return TRUE;
}

const char* const kInputChars[] = {"点字", "かな点字", "かな"};
const char* const kCharModes[] = {"かな", "数字", "英小", "英大"};
const char* const kDispSides[] = {"凸面", "凹面"};
const char* const kInputMethods[] = {"パーキンス 両手", "パーキンス 右手", "パーキンス 左手",
                                     "ライトブレイラー 両手", "ライトブレイラー 右手", "ライトブレイラー 左手",
                                     "フルキー 直接", "フルキー ローマ字"};

void Fill(HWND parent, int id, const char* const* items, int count) {
    for (int i = 0; i < count; ++i)
        SendDlgItemMessage(parent, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items[i]));
}

BOOL BuildDialogBar(HWND parent, CSize* size) {
    // One row, left to right: input characters, character mode, display side,
    // input method; drop-down lists.
    const DWORD list = CBS_DROPDOWNLIST | WS_TABSTOP;
    if (!BuildControls(parent, size,
                       {{WC_COMBOBOX, 1000, "", 4, 4, 100, 200, list},
                        {WC_COMBOBOX, 1003, "", 108, 4, 70, 200, list},
                        {WC_COMBOBOX, 1001, "", 182, 4, 70, 200, list},
                        {WC_COMBOBOX, 1002, "", 256, 4, 190, 200, list}},
                       450, 30))
        return FALSE;
    Fill(parent, 1000, kInputChars, 3);
    Fill(parent, 1003, kCharModes, 4);
    Fill(parent, 1001, kDispSides, 2);
    Fill(parent, 1002, kInputMethods, 8);
    return TRUE;
}

BOOL BuildFunctionBar(HWND parent, CSize* size) {
    static const int kX[12] = {1, 39, 77, 115, 156, 194, 232, 270, 311, 349, 387, 426};
    std::vector<ControlRow> rows;
    static const char* const kNames[12] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    for (int i = 0; i < 12; ++i)
        rows.push_back({WC_BUTTON, 1004 + i, kNames[i], kX[i] * 3 / 2, 2, 37 * 3 / 2, 14 * 3 / 2, BS_PUSHBUTTON});
    return BuildControls(parent, size, rows, 465 * 3 / 2, 14 * 3 / 2 + 4);
}

BOOL BuildPageBar(HWND parent, CSize* size) {
    const int w = 11 * kUnitX / 4 + 4, h = 12 * kUnitY / 8 + 2;
    return BuildControls(parent, size,
                         {{WC_SCROLLBAR, 1082, "", 0, 2 * h, w, 256 * kUnitY / 8 - 4 * h, SBS_VERT},
                          {WC_BUTTON, 1083, "文書頭", 0, 0, w, h, BS_PUSHBUTTON},
                          {WC_BUTTON, 1085, "前頁", 0, h, w, h, BS_PUSHBUTTON},
                          {WC_BUTTON, 1086, "次頁", 0, 256 * kUnitY / 8 - 2 * h, w, h, BS_PUSHBUTTON},
                          {WC_BUTTON, 1084, "文書末", 0, 256 * kUnitY / 8 - h, w, h, BS_PUSHBUTTON}},
                         w, 256 * kUnitY / 8);
}

BOOL BuildRuler(HWND parent, CSize* size) {
    return BuildControls(parent, size, {{WC_BUTTON, 1033, "", 0, 2, 9, 11, BS_PUSHBUTTON}}, 600, 22);
}

// Tool bar 128: new, open, save; delete, copy, memory copy; ink and braille
// print; speech speed, volume, pitch; version information.
const std::vector<UINT> kToolBarButtons = {57600, 57601, 57603, 0,     57635, 57634, 57637, 0,
                                           57607, 32796, 0,     32925, 32916, 32915, 0,     57664};

// The pictures of the tool bar buttons, drawn here pixel by pixel (16 x 15).
struct ButtonImage {
    UINT id;
    std::vector<std::string> rows;
};
const ButtonImage kButtonImages[] = {
    {57600, {"..kkkkkkkk......", "..kwwwwwwkk.....", "..kwwwwwwkwk....", "..kwwwwwwkkkk...",
             "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...",
             "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...",
             "..kwwwwwwwwwk...", "..kkkkkkkkkkk...", "................"}},
    {57601, {"................", "................", ".kkkkk..........", "kyyyyyk.........",
             "kyyyyyykkkkkkk..", "kyyyyyyyyyyyyk..", "kyyyykkkkkkkkkkk", "kyyykooooooooook",
             "kyykoooooooooook", "kykoooooooooook.", "kkoooooooooook..", "kkkkkkkkkkkkk...",
             "................", "................", "................"}},
    {57603, {"kkkkkkkkkkkkkk..", "kddwwwwwwwwddk..", "kddwwwwwwwwddk..", "kddwwwwwwwwddk..",
             "kddwwwwwwwwddk..", "kddddddddddddk..", "kddddddddddddk..", "kddkkkkkkkkddk..",
             "kddkggggkwkddk..", "kddkggggkwkddk..", "kddkggggkwkddk..", ".kdkkkkkkkkddk..",
             "..kkkkkkkkkkkk..", "................", "................"}},
    {57635, {"................", ".rr.........rr..", "..rr.......rr...", "...rr.....rr....",
             "....rr...rr.....", ".....rr.rr......", "......rrr.......", ".....rr.rr......",
             "....rr...rr.....", "...rr.....rr....", "..rr.......rr...", ".rr.........rr..",
             "................", "................", "................"}},
    {57634, {"kkkkkkk.........", "kwwwwwk.........", "kwkkkwk.........", "kwwwwwkkkkkkk...",
             "kwkkkwkwwwwwk...", "kwwwwwkwkkkwk...", "kwkkkwkwwwwwk...", "kwwwwwkwkkkwk...",
             "kkkkkkkwwwwwk...", "......kwkkkwk...", "......kwwwwwk...", "......kkkkkkk...",
             "................", "................", "................"}},
    {57637, {"....kkkkk.......", ".kkkkyyykkkk....", ".kooooooooook...", ".kooooooooook...",
             ".koooookkkkkkkk.", ".koooookwwwwwwk.", ".koooookwkkkkwk.", ".koooookwwwwwwk.",
             ".koooookwkkkkwk.", ".koooookwwwwwwk.", ".koooookwkkkkwk.", ".koooookwwwwwwk.",
             "..kkkkkkkkkkkkk.", "................", "................"}},
    {57607, {"....kkkkkkkk....", "....kwwwwwwk....", "....kwkkkkwk....", "....kwwwwwwk....",
             "..kkkkkkkkkkkk..", ".kggggggggggggk.", ".kggggggggggGgk.", ".kggggggggggggk.",
             ".kkkkkkkkkkkkkk.", ".kgkwwwwwwwwkgk.", "..kkwkkkkkkwkk..", "....kwwwwwwk....",
             "....kkkkkkkk....", "................", "................"}},
    {32796, {"....kkkkkkkk....", "....kwkwwkwk....", "....kwwwwwwk....", "....kwkwwkwk....",
             "..kkkkkkkkkkkk..", ".kggggggggggggk.", ".kggggggggggGgk.", ".kggggggggggggk.",
             ".kkkkkkkkkkkkkk.", ".kgkwkwwkwwkkgk.", "..kkwwwwwwwwkk..", "....kwkwwkwk....",
             "....kkkkkkkk....", "................", "................"}},
    {32925, {"................", "................", "..n.....n.......", "..nn....nn......",
             "..nnn...nnn.....", "..nnnn..nnnn....", "..nnnnn.nnnnn...", "..nnnnnnnnnnnn..",
             "..nnnnn.nnnnn...", "..nnnn..nnnn....", "..nnn...nnn.....", "..nn....nn......",
             "..n.....n.......", "................", "................"}},
    {32916, {"................", "......k.........", ".....kk.....k...", "....kdk...k..k..",
             "kkkkddk....k.k..", "kddddddk.k..k.k.", "kddddddk..k.k.k.", "kddddddk..k.k.k.",
             "kddddddk.k..k.k.", "kkkkddk....k.k..", "....kdk...k..k..", ".....kk.....k...",
             "......k.........", "................", "................"}},
    {32915, {"................", "......kkkkkk....", "......kkkkkk....", "......k....k....",
             "......k....k....", "......k....k....", "......k....k....", "......k....k....",
             "......k....k....", "...kkkk.kkkk....", "..kkkkkkkkkk....", "..kkkk.kkkkk....",
             "...kk....kk.....", "................", "................"}},
    {57664, {"................", ".....bbbbbb.....", "....bb....bb....", "...bb......bb...",
             "...........bb...", "..........bb....", ".........bb.....", "........bb......",
             ".......bb.......", ".......bb.......", "................", ".......bb.......",
             ".......bb.......", "................", "................"}},
};

struct StringRow {
    UINT id;
    const char* text;
};
const StringRow kStrings[] = {
    {128, "Tav"},
    {129, "\nTav\nTav\n点字文書 (*.kq)\n.kq\nTav.Document\nTav Document"},
    {59143, "----- 頁"},
    {59144, "-- 行"},
    {59145, "-- ﾏｽ"},
    {59140, "上書"},
    {59142, "ｶﾅ"},
    {59137, "CAP"},
    {59138, "NUM"},
    {59139, "SCRL"},
    {57600, "新規に文書を作成\n新規文書"},
    {57601, "既存の文書を開く\n開く"},
    {57603, "作業中の文書を上書きして保存\n保存"},
    {57635, "選択範囲を削除\n削除"},
    {57634, "選択範囲を複写\n複写"},
    {57637, "以前行った複写・削除・移動の内容を貼り付け\nメモリ複写"},
    {57607, "作業中の文書を墨字印刷\n墨字印刷"},
    {32796, "作業中の文書を点字印刷\n点字印刷"},
    {32925, "音声の速度を設定します。\n音声速度"},
    {32916, "音声のボリュームを設定します。\nボリューム"},
    {32915, "音声の高さを設定します。\n音程"},
    {57664, "ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示\nﾊﾞｰｼﾞｮﾝ情報"},
    // Tool tips without prompts: the dialog bar's lists, the page bar and
    // the ruler's indent marker.
    {1000, "\n入力文字の変更"},
    {1001, "\n表示方式の変更"},
    {1002, "\n入力方式の変更"},
    {1003, "\n文字モードの変更"},
    {1082, "\n文書をスクロール"},
    {1083, "\n文書頭"},
    {1084, "\n文書末"},
    {1085, "\n前頁"},
    {1086, "\n次頁"},
    {1033, "\nインデントの変更"},
};

void RegisterMenu(UINT id) {
    const auto rows = MenuRows(id);
    std::vector<MenuRow> out;
    out.reserve(rows.size());
    for (const auto& r : rows) {
        UINT flags = 0;
        if (!r.text) flags |= MF_SEPARATOR;
        if (r.kind == kGrayed) flags |= MF_GRAYED;
        out.push_back({r.depth, r.id, r.text, flags});
    }
    AfxRegisterMenu(id, out.data(), out.size());
}

}  // namespace

void RegisterTavResources() {
    RegisterAboutDialog();
    RegisterMenu(kIdrMainFrame);
    RegisterMenu(kIdrTavType);
    const auto accelerators = FrameAccelerators();
    AfxRegisterAccelerators(kIdrMainFrame, {accelerators.begin(), accelerators.end()});
    AfxRegisterToolBar(kIdrMainFrame, kToolBarButtons);
    for (const auto& image : kButtonImages) AfxRegisterButtonImage(image.id, image.rows);
    AfxRegisterDialogTemplate(kIddDialogBar, BuildDialogBar);
    AfxRegisterDialogTemplate(kIddFuncBar, BuildFunctionBar);
    AfxRegisterDialogTemplate(kIddPageBar, BuildPageBar);
    AfxRegisterDialogTemplate(kIddRuler, BuildRuler);
    // The pointer while the ruler's indent marker is dragged: the desktop's
    // left-right arrows.
    plat::RegisterCursorResource(kIdcRulerDrag, IDC_SIZEWE);
    for (const auto& s : kStrings) AfxRegisterString(s.id, s.text);
    RegisterInputModeLayout();
}

void UseRealMessageBoxes() {
    AfxSetMessageBoxProvider([](HWND owner, const char* text, const char* caption, UINT type) {
        return MessageBox(owner, text, caption, type);
    });
}
