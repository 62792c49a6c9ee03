// The view's spoken grid menus: a caption, a spoken title and rows of items,
// each a label with its access letter and the text read out for it, shown
// by the spoken command menu. A test can answer them in place of the dialog.
#pragma once

#include <functional>

struct SpokenMenuRow {
    const char* label;   // "&Q:終了"
    const char* speech;  // "q  ｼｭｰﾘｮｰ"
};

struct SpokenMenu {
    const char* caption = "";
    const char* spoken = "";
    const SpokenMenuRow* rows = nullptr;
    int count = 0;
    int gridRows = 1;
    int gridCols = 1;
    int focus = 0;
    const char* prompt = "";  // the description line above the items
};

// The chosen item's id (its position in the rows), or -1 when the menu was
// cancelled.
using SpokenMenuAnswer = std::function<int(const SpokenMenu& menu)>;

// Replaces the dialog (an empty function puts it back).
void SetSpokenMenuAnswer(SpokenMenuAnswer answer);
int RunSpokenMenu(const SpokenMenu& menu);
