#include "converter/lom_layouts.h"

#include "platform/afx/dialog.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"

namespace {

constexpr DWORD kLine = SS_LEFTNOWORDWRAP | SS_NOPREFIX;

// The progress box: no title bar; the two lines of what the run is doing
// with the icon (icon 146) between them, and the stop button.
const DialogTemplate kMsg = {
    static_cast<int>(IDD_LOM_MSG),
    "",
    RECT{0, 0, 380, 140},
    WS_POPUP | WS_BORDER,
    {
        {WC_STATIC, IDC_MSG_FIRST_LINE, "", RECT{12, 10, 368, 30}, kLine},
        {WC_STATIC, IDC_MSG_ICON, "", RECT{174, 38, 206, 70}, SS_ICON},
        {WC_STATIC, IDC_MSG_SECOND_LINE, "", RECT{12, 78, 368, 98}, kLine},
        {WC_BUTTON, IDCANCEL, "中止", RECT{150, 106, 230, 130}, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP},
    },
};

}  // namespace

void RegisterLomDialogLayouts() {
    static const bool registered = [] {
        AfxRegisterDialogLayout(IDD_LOM_MSG, &kMsg);
        return true;
    }();
    (void)registered;
}
