// A menu bar as wide as the editor's document bar (eleven popups, the same
// texts), for tests of how the bar wraps and how the pointer works it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/win/win.h"

namespace wintest {

struct WideBar {
    HMENU bar = nullptr;
    std::vector<HMENU> popups;       // by bar position
    HMENU convert = nullptr;         // the submenu inside the Edit popup
    std::map<HMENU, std::string> names;

    // Bar item widths, 8 pixels a half-width character, 16 a full-width
    // one, '&' not counted, plus 8 each side:
    //   ﾌｧｲﾙ(&F) 72, 編集(&E) 72, 表示(&V) 72, 挿入(&I) 72, ｶｰｿﾙ移動(&J) 104,
    //   書式(&O) 72, 読み上げ(&S) 104, モード設定(&M) 120, 機器設定(&K) 104,
    //   ｳｨﾝﾄﾞｳ(&W) 88, ﾍﾙﾌﾟ(&H) 72; 952 in all.
    static std::vector<const char*> Titles() {
        return {"ﾌｧｲﾙ(&F)", "編集(&E)",   "表示(&V)",      "挿入(&I)",      "ｶｰｿﾙ移動(&J)", "書式(&O)",
                "読み上げ(&S)", "モード設定(&M)", "機器設定(&K)", "ｳｨﾝﾄﾞｳ(&W)", "ﾍﾙﾌﾟ(&H)"};
    }

    WideBar() {
        bar = CreateMenu();
        UINT id = 40000;
        for (const char* title : Titles()) {
            HMENU p = CreatePopupMenu();
            names[p] = title;
            popups.push_back(p);
            AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(p), title);
        }
        // File: two commands, a separator, the exit.
        AppendMenu(popups[0], MF_STRING, 57600, "新規作成(&N)\tCtrl+N");
        AppendMenu(popups[0], MF_STRING, 57601, "開く(&O)...\tCtrl+O");
        AppendMenu(popups[0], MF_SEPARATOR, 0, nullptr);
        AppendMenu(popups[0], MF_STRING, 57665, "終了(&X)");
        // Edit: two commands, a submenu, one more command.
        AppendMenu(popups[1], MF_STRING, 57634, "複写(&C)...");
        AppendMenu(popups[1], MF_STRING, 32799, "移動(&M)...");
        convert = CreatePopupMenu();
        names[convert] = "変換(&X)";
        AppendMenu(convert, MF_STRING, 32803, "点字変換(&B)...");
        AppendMenu(convert, MF_STRING, 32804, "かな変換(&K)...");
        AppendMenu(popups[1], MF_POPUP, reinterpret_cast<UINT_PTR>(convert), "変換(&X)");
        AppendMenu(popups[1], MF_STRING, 32806, "頁付け替え(&R)");
        // The rest: one command each.
        for (std::size_t i = 2; i < popups.size(); ++i) AppendMenu(popups[i], MF_STRING, id++, "項目(&A)");
    }
};

}  // namespace wintest
