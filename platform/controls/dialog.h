// The dialog manager: dialogs made from layouts kept as data, the keys that
// move between their controls, modal runs with their own message loop, and
// message boxes built as real dialogs.
//
// Keys in a dialog (IsDialogMessage), unless the focused control claims them
// through WM_GETDLGCODE:
// - Tab and Shift+Tab move to the next and previous WS_TABSTOP control in
//   child order (visible and enabled ones only, wrapping); an edit field
//   reached this way gets its whole text selected;
// - the arrow keys move within the group (a WS_GROUP control starts one);
//   arriving on a radio button clicks it;
// - Enter clicks the focused push button, else the default button
//   (DM_GETDEFID, IDOK when none is set), when it is enabled;
// - Esc sends IDCANCEL unless the dialog's Cancel button is disabled;
// - Alt+letter, and a bare letter when the focused control takes no
//   characters, go to the control whose caption has that letter after '&':
//   a push button is clicked, a check box or radio button gets the focus and
//   is clicked, a static text or group box passes the focus to the next
//   control that can take it; with no such control Alt+letter beeps.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/controls/controls.h"

// The window class of dialogs.
inline constexpr char WC_DIALOG[] = "#32770";

// Dialog styles.
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_CENTER = 0x800;

// Dialog procedure: nonzero when it handled the message (for WM_INITDIALOG:
// nonzero lets the dialog manager give the focus to the first tab stop).
using DLGPROC = std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>;

// One control of a dialog layout. `kind` is a control class; `style` holds
// the class's own bits and WS_TABSTOP, WS_GROUP, WS_DISABLED; WS_CHILD is
// implied and WS_VISIBLE too unless `hidden`.
struct DialogItem {
    const char* kind = WC_STATIC;
    int id = IDC_STATIC;
    const char* text = "";
    RECT rect;  // in pixels of the dialog's client area
    DWORD style = 0;
    bool hidden = false;
};

// A dialog layout: one constant table per dialog.
struct DialogTemplate {
    int id = 0;  // the resource number the program knows it by
    const char* caption = "";
    RECT rect;   // size of the dialog (left/top: position relative to the owner)
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    std::vector<DialogItem> items;
};

// Builds the dialog window and its controls, sends WM_INITDIALOG (wParam the
// control the focus goes to, lParam `param`) and gives the focus to the first
// tab stop unless the procedure answers 0. The dialog is shown when its style
// has WS_VISIBLE. Null when a control cannot be made.
HWND CreateDialogIndirectParam(const DialogTemplate& tmpl, HWND owner, DLGPROC proc, LPARAM param);

// Runs the dialog modally: the owner (its top-level window) is disabled, the
// dialog shown and its messages pumped, with timers and posted messages of
// the thread delivered, until EndDialog; then the owner is enabled again and
// the dialog destroyed. Returns EndDialog's result, -1 when the dialog could
// not be made. A WM_QUIT ends the run with IDCANCEL and is posted again for
// the loop outside.
INT_PTR DialogBoxIndirectParam(const DialogTemplate& tmpl, HWND owner, DLGPROC proc, LPARAM param);

// Ends a modal dialog's run with `result` (after the message being handled).
// A modeless dialog is only hidden; its owner destroys it.
BOOL EndDialog(HWND dlg, INT_PTR result);

// The dialog manager's key handling for one message; TRUE when the message
// belonged to the dialog (it is then handled, dispatched included).
BOOL IsDialogMessage(HWND dlg, MSG* msg);

// The default procedure of a dialog window: WM_CLOSE as IDCANCEL, the default
// button (DM_GETDEFID/DM_SETDEFID), WM_NEXTDLGCTL, keeping the focus control
// while the dialog is inactive.
LRESULT DefDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

HWND GetNextDlgTabItem(HWND dlg, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dlg, HWND control, BOOL previous);

// Message boxes.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;

// The ids of a message box's parts besides its buttons.
constexpr int IDC_MSGBOX_TEXT = 0xFFFF;
constexpr int IDC_MSGBOX_ICON = 0xFFFE;

// A modal dialog with the text, an icon and the buttons of `type`; the
// default button follows MB_DEFBUTTONn. Esc answers IDCANCEL where a Cancel
// button exists (IDOK for a box with OK alone) and is ignored otherwise.
// Null `caption` gives "エラー". Returns the id of the button chosen.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

namespace plat::ctl {

// The modal loop with a filter that sees each message first (a framework's
// PreTranslateMessage); a filter answering true has handled it. Returns the
// result given to EndDialog. The dialog must exist; it is shown and its owner
// disabled for the run, and it is not destroyed at the end.
INT_PTR RunModalLoop(HWND dlg, const std::function<bool(MSG*)>& filter = nullptr);

// Whether EndDialog was called for the dialog (its run is ending).
bool IsDialogEnding(HWND dlg);

// The dialog window with the layout's controls, using `proc` as the whole
// window procedure (it passes what it does not handle to DefDlgProc). Sends no
// WM_INITDIALOG: the caller does, with InitDialog.
HWND CreateDialogWindow(const DialogTemplate& tmpl, HWND owner, WindowProc proc,
                        void* createParam = nullptr);
// Sends WM_INITDIALOG and places the focus as CreateDialogIndirectParam does.
void InitDialog(HWND dlg, LPARAM param);

// A message box as a layout (what MessageBox shows), for tests and readers.
DialogTemplate MessageBoxTemplate(const char* text, const char* caption, UINT type);
// Whether a window is a message box, and the text it shows.
bool IsMessageBox(HWND hwnd);

}  // namespace plat::ctl
