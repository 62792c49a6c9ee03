// Numbers of the framework: its private messages, the multiple-document
// messages, the standard command and bar ids, and the control notification
// codes that message maps name.
#pragma once

#include "platform/win/constants.h"
#include "platform/win/menu.h"
#include "platform/afx/afxcodes.h"

// Names the numbers that frames, bars, menus and message maps share: window messages, command ids,
// bar and pane ids, and style bits. A value has meaning within its own group, so the same number
// can appear under two names. Messages and ids are plain numbers, while the styles are bits meant
// to be joined with OR. Code or resources that use a raw number must change together with its
// constant here.
constexpr int SW_MAXIMIZE = 3;

// The multiple-document client's messages.
constexpr UINT WM_CHILDACTIVATE = 0x0022;
constexpr UINT WM_MDICREATE = 0x0220;
constexpr UINT WM_MDIDESTROY = 0x0221;
constexpr UINT WM_MDIACTIVATE = 0x0222;
constexpr UINT WM_MDIRESTORE = 0x0223;
constexpr UINT WM_MDIMAXIMIZE = 0x0225;
constexpr UINT WM_MDITILE = 0x0226;
constexpr UINT WM_MDICASCADE = 0x0227;
constexpr UINT WM_MDIICONARRANGE = 0x0228;
constexpr UINT WM_MDIGETACTIVE = 0x0229;
constexpr UINT WM_MDISETMENU = 0x0230;
// Passed in the wParam of WM_MDITILE. This value is 0, so it shows as the absence of the
// horizontal bit and cannot be found by masking with it.
constexpr UINT MDITILE_VERTICAL = 0x0000;
constexpr UINT MDITILE_HORIZONTAL = 0x0001;

// The framework's own messages.
constexpr UINT WM_SETMESSAGESTRING = 0x0362;  // status bar message pane text
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;   // bars update their buttons and panes
constexpr UINT WM_INITIALUPDATE = 0x0364;     // a new view's first update
// Like the three messages before it, this lies below WM_USER (0x0400), so private messages
// numbered from WM_USER up do not clash with it.
constexpr UINT WM_RECALCPARENT = 0x0368;

// Standard commands.
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_FILE_CLOSE = 0xE102;
constexpr UINT ID_FILE_SAVE = 0xE103;
constexpr UINT ID_FILE_SAVE_AS = 0xE104;
constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;
constexpr UINT ID_FILE_PRINT = 0xE107;
constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109;
constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;
constexpr UINT ID_EDIT_COPY = 0xE122;
constexpr UINT ID_EDIT_CUT = 0xE123;
constexpr UINT ID_EDIT_PASTE = 0xE125;
constexpr UINT ID_WINDOW_NEW = 0xE130;
constexpr UINT ID_WINDOW_ARRANGE = 0xE131;
constexpr UINT ID_WINDOW_CASCADE = 0xE132;
constexpr UINT ID_WINDOW_TILE_HORZ = 0xE133;
constexpr UINT ID_WINDOW_TILE_VERT = 0xE134;
constexpr UINT ID_APP_ABOUT = 0xE140;
constexpr UINT ID_APP_EXIT = 0xE141;
constexpr UINT ID_HELP_FINDER = 0xE143;
constexpr UINT ID_HELP = 0xE146;
constexpr UINT ID_DEFAULT_HELP = 0xE147;
constexpr UINT ID_NEXT_PANE = 0xE150;
constexpr UINT ID_PREV_PANE = 0xE151;
constexpr UINT ID_VIEW_TOOLBAR = 0xE800;
constexpr UINT ID_VIEW_STATUS_BAR = 0xE801;
constexpr UINT ID_INDICATOR_EXT = 0xE700;
constexpr UINT ID_INDICATOR_CAPS = 0xE701;
constexpr UINT ID_INDICATOR_NUM = 0xE702;
constexpr UINT ID_INDICATOR_SCRL = 0xE703;
constexpr UINT ID_INDICATOR_OVR = 0xE704;
constexpr UINT ID_INDICATOR_REC = 0xE705;
constexpr UINT ID_INDICATOR_KANA = 0xE706;
// 0 marks a gap between bar items rather than a command, so a real command must not use it.
constexpr UINT ID_SEPARATOR = 0;

// Bar and pane window ids.
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
// The toolbar and status bar windows have the same numbers as ID_VIEW_TOOLBAR and
// ID_VIEW_STATUS_BAR, so one id can name both the bar and the command that shows or hides it.
// Change them together.
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDW_REBAR = 0xE804;
constexpr UINT AFX_IDW_DIALOGBAR = 0xE805;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDM_FIRST_MDICHILD = 0xFF00;

// Frame styles.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

// Window styles of bars.
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD TBSTYLE_FLAT = 0x0800;
// Belongs to a toolbar's own style word. The same bit means CBRS_ALIGN_BOTTOM in a control bar
// style, so the two kinds must not be mixed.
constexpr DWORD TBSTYLE_TRANSPARENT = 0x8000;
constexpr DWORD RBS_BANDBORDERS = 0x0400;
constexpr DWORD CCS_NODIVIDER = 0x0040;
constexpr DWORD RBBS_FIXEDBMP = 0x0020;
constexpr DWORD RBBS_GRIPPERALWAYS = 0x0080;

// Control bar styles.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
// Also serves as the mask for a bar's side: 0x1000 | 0x2000 | 0x4000 | 0x8000 = 0xF000.
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_HIDE_INPLACE = 0x0008;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0040;
// A side is paired with the border on the opposite edge, the one facing the frame's contents:
// 0x2000 | 0x0800 = 0x2800.
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;

