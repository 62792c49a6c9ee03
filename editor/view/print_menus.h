// The spoken menus and number questions of the print commands' options.
#pragma once

#include <string>

#include "editor/view/spoken_menu.h"

namespace print_menus {

// The chosen item's index, -1 when the menu was cancelled; `prompt` is the
// description line above the items.
int Menu(const char* caption, const char* spoken, const SpokenMenuRow* rows, int count, int gridRows, int gridCols,
         int focus, const std::string& prompt = {});
// A number from the number dialog in `mode` between the bounds; false
// leaves `value` when the dialog was not ended with OK.
bool AskNumber(int mode, int min, int max, int* value);
bool AskNumber(int mode, int min, int max, unsigned* value);

}  // namespace print_menus
