/*
 * Runs a grid menu and returns the index of the chosen row, or -1, using the replacement answer
 * function when one is set and the modal dialog otherwise.
 */
#include "editor/view/spoken_menu.h"

#include <vector>

#include "editor/dialogs/command_menu_dlg.h"

namespace {

SpokenMenuAnswer& Answer() {
    static SpokenMenuAnswer answer;
    return answer;
}

}  // namespace

void SetSpokenMenuAnswer(SpokenMenuAnswer answer) { Answer() = std::move(answer); }

int RunSpokenMenu(const SpokenMenu& menu) {
    if (Answer()) return Answer()(menu);
    std::vector<CommandMenuItem> items(static_cast<std::size_t>(menu.count));
    for (int i = 0; i < menu.count; ++i) SetCommandMenuItem(items[i], i, menu.rows[i].label, menu.rows[i].speech);
    CCommandMenuDlg dialog(nullptr);
    dialog.m_strCaption = menu.caption;
    dialog.m_strTitleReading = menu.spoken;
    // The dialog is given a bare pointer, so items has to stay alive until DoModal returns.
    dialog.m_pItems = items.data();
    dialog.m_iItems = menu.count;
    dialog.m_iRows = menu.gridRows;
    dialog.m_iCols = menu.gridCols;
    dialog.m_iSelect = menu.focus;
    if (menu.prompt && *menu.prompt) dialog.m_strPrompt = menu.prompt;
    if (dialog.DoModal() != IDOK) return -1;
    // An index outside the rows counts as a cancel.
    return dialog.m_iSelect >= 0 && dialog.m_iSelect < menu.count ? dialog.m_iSelect : -1;
}
