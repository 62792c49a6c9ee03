// The message-map macros. Rows are written between BEGIN_MESSAGE_MAP and
// END_MESSAGE_MAP in the order they are to be searched; each row turns the
// message's parameters into the handler's arguments.
#pragma once

#define DECLARE_MESSAGE_MAP()                       \
protected:                                          \
    static const AFX_MSGMAP* GetThisMessageMap();   \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                  \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                           \
        typedef theClass ThisClass;                                             \
        typedef baseClass TheBaseClass;                                         \
        static_assert(sizeof(ThisClass) > 0 && sizeof(TheBaseClass) > 0);       \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                           \
    {0, 0, 0, 0, nullptr}};                                                         \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                             \
    }

#define AFX_THIS(t) static_cast<ThisClass*>(t)
#define AFX_ROW(msg, code, id, last, body)                                    \
    {msg, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(last), \
     [](CCmdTarget* t_, AfxCall& c_) -> bool {                                \
         (void)t_;                                                             \
         (void)c_;                                                             \
         body;                                                                 \
         return true;                                                          \
     }},

// A row whose handler says whether it handled the command (BOOL): FALSE
// lets the routing go on to the next target.
#define AFX_ROW_EX(msg, code, id, last, expr)                                 \
    {msg, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(last), \
     [](CCmdTarget* t_, AfxCall& c_) -> bool {                                \
         (void)t_;                                                             \
         (void)c_;                                                             \
         return (expr) != FALSE;                                               \
     }},

// Commands, their update-UI and control notifications.
#define ON_COMMAND_EX(id, fn) AFX_ROW_EX(WM_COMMAND, CN_COMMAND, id, id, AFX_THIS(t_)->fn(c_.nID))
#define ON_COMMAND_EX_RANGE(id, last, fn) \
    AFX_ROW_EX(WM_COMMAND, CN_COMMAND, id, last, AFX_THIS(t_)->fn(c_.nID))
#define ON_COMMAND(id, fn) AFX_ROW(WM_COMMAND, CN_COMMAND, id, id, AFX_THIS(t_)->fn())
#define ON_COMMAND_RANGE(id, last, fn) \
    AFX_ROW(WM_COMMAND, CN_COMMAND, id, last, AFX_THIS(t_)->fn(c_.nID))
#define ON_UPDATE_COMMAND_UI(id, fn) \
    AFX_ROW(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, AFX_THIS(t_)->fn(static_cast<CCmdUI*>(c_.pExtra)))
#define ON_UPDATE_COMMAND_UI_RANGE(id, last, fn) \
    AFX_ROW(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, last, AFX_THIS(t_)->fn(static_cast<CCmdUI*>(c_.pExtra)))
#define ON_CONTROL(code, id, fn) AFX_ROW(WM_COMMAND, code, id, id, AFX_THIS(t_)->fn())
#define ON_CONTROL_RANGE(code, id, last, fn) \
    AFX_ROW(WM_COMMAND, code, id, last, AFX_THIS(t_)->fn(c_.nID))
#define ON_NOTIFY(code, id, fn)                                                      \
    AFX_ROW(WM_NOTIFY, static_cast<WORD>(code), id, id,                              \
            AFX_THIS(t_)->fn(static_cast<AFX_NOTIFY*>(c_.pExtra)->pNMHDR,     \
                             static_cast<AFX_NOTIFY*>(c_.pExtra)->pResult))

#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_BN_SETFOCUS(id, fn) ON_CONTROL(BN_SETFOCUS, id, fn)
#define ON_BN_KILLFOCUS(id, fn) ON_CONTROL(BN_KILLFOCUS, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_DBLCLK(id, fn) ON_CONTROL(CBN_DBLCLK, id, fn)
#define ON_CBN_SETFOCUS(id, fn) ON_CONTROL(CBN_SETFOCUS, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_EDITUPDATE(id, fn) ON_CONTROL(CBN_EDITUPDATE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
#define ON_CBN_SELENDCANCEL(id, fn) ON_CONTROL(CBN_SELENDCANCEL, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_EN_MAXTEXT(id, fn) ON_CONTROL(EN_MAXTEXT, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_LBN_SELCANCEL(id, fn) ON_CONTROL(LBN_SELCANCEL, id, fn)
#define ON_LBN_SETFOCUS(id, fn) ON_CONTROL(LBN_SETFOCUS, id, fn)
#define ON_LBN_KILLFOCUS(id, fn) ON_CONTROL(LBN_KILLFOCUS, id, fn)

// Window messages. LRESULT handler(WPARAM, LPARAM).
#define ON_MESSAGE(msg, fn) \
    AFX_ROW(msg, 0, 0, 0, c_.result = AFX_THIS(t_)->fn(c_.wParam, c_.lParam))
// A message number known only at run time (RegisterWindowMessage).
#define ON_REGISTERED_MESSAGE(msgVar, fn) ON_MESSAGE(msgVar, fn)

#define AFX_WND_ARG(p) CWnd::FromHandle(reinterpret_cast<HWND>(p))
#define AFX_KEY_ARGS static_cast<UINT>(c_.wParam), static_cast<UINT>(LOWORD(c_.lParam)), static_cast<UINT>(HIWORD(c_.lParam))
#define AFX_POINT_ARG CPoint(static_cast<SHORT>(LOWORD(c_.lParam)), static_cast<SHORT>(HIWORD(c_.lParam)))

#define ON_WM_CREATE() \
    AFX_ROW(WM_CREATE, 0, 0, 0, c_.result = AFX_THIS(t_)->OnCreate(reinterpret_cast<CREATESTRUCT*>(c_.lParam)))
#define ON_WM_DESTROY() AFX_ROW(WM_DESTROY, 0, 0, 0, AFX_THIS(t_)->OnDestroy())
#define ON_WM_NCDESTROY() AFX_ROW(WM_NCDESTROY, 0, 0, 0, AFX_THIS(t_)->OnNcDestroy())
#define ON_WM_CLOSE() AFX_ROW(WM_CLOSE, 0, 0, 0, AFX_THIS(t_)->OnClose())
#define ON_WM_TIMER() AFX_ROW(WM_TIMER, 0, 0, 0, AFX_THIS(t_)->OnTimer(static_cast<UINT_PTR>(c_.wParam)))
#define ON_WM_SIZE() \
    AFX_ROW(WM_SIZE, 0, 0, 0, AFX_THIS(t_)->OnSize(static_cast<UINT>(c_.wParam), LOWORD(c_.lParam), HIWORD(c_.lParam)))
#define ON_WM_NCHITTEST() \
    AFX_ROW(WM_NCHITTEST, 0, 0, 0, c_.result = AFX_THIS(t_)->OnNcHitTest(POINT{static_cast<SHORT>(LOWORD(c_.lParam)), static_cast<SHORT>(HIWORD(c_.lParam))}))
#define ON_WM_MOVE() \
    AFX_ROW(WM_MOVE, 0, 0, 0, AFX_THIS(t_)->OnMove(static_cast<SHORT>(LOWORD(c_.lParam)), static_cast<SHORT>(HIWORD(c_.lParam))))
#define ON_WM_SETFOCUS() AFX_ROW(WM_SETFOCUS, 0, 0, 0, AFX_THIS(t_)->OnSetFocus(AFX_WND_ARG(c_.wParam)))
#define ON_WM_KILLFOCUS() AFX_ROW(WM_KILLFOCUS, 0, 0, 0, AFX_THIS(t_)->OnKillFocus(AFX_WND_ARG(c_.wParam)))
#define ON_WM_KEYDOWN() AFX_ROW(WM_KEYDOWN, 0, 0, 0, AFX_THIS(t_)->OnKeyDown(AFX_KEY_ARGS))
#define ON_WM_KEYUP() AFX_ROW(WM_KEYUP, 0, 0, 0, AFX_THIS(t_)->OnKeyUp(AFX_KEY_ARGS))
#define ON_WM_CHAR() AFX_ROW(WM_CHAR, 0, 0, 0, AFX_THIS(t_)->OnChar(AFX_KEY_ARGS))
#define ON_WM_SYSKEYDOWN() AFX_ROW(WM_SYSKEYDOWN, 0, 0, 0, AFX_THIS(t_)->OnSysKeyDown(AFX_KEY_ARGS))
#define ON_WM_SYSKEYUP() AFX_ROW(WM_SYSKEYUP, 0, 0, 0, AFX_THIS(t_)->OnSysKeyUp(AFX_KEY_ARGS))
#define ON_WM_SYSCHAR() AFX_ROW(WM_SYSCHAR, 0, 0, 0, AFX_THIS(t_)->OnSysChar(AFX_KEY_ARGS))
#define ON_WM_ACTIVATE()                                                              \
    AFX_ROW(WM_ACTIVATE, 0, 0, 0,                                                     \
            AFX_THIS(t_)->OnActivate(LOWORD(c_.wParam), AFX_WND_ARG(c_.lParam), HIWORD(c_.wParam) != 0))
#define ON_WM_ACTIVATEAPP() \
    AFX_ROW(WM_ACTIVATEAPP, 0, 0, 0, AFX_THIS(t_)->OnActivateApp(static_cast<BOOL>(c_.wParam), static_cast<DWORD>(c_.lParam)))
#define ON_WM_SHOWWINDOW() \
    AFX_ROW(WM_SHOWWINDOW, 0, 0, 0, AFX_THIS(t_)->OnShowWindow(static_cast<BOOL>(c_.wParam), static_cast<UINT>(c_.lParam)))
#define ON_WM_ENABLE() AFX_ROW(WM_ENABLE, 0, 0, 0, AFX_THIS(t_)->OnEnable(static_cast<BOOL>(c_.wParam)))
#define ON_WM_INITMENU() \
    AFX_ROW(WM_INITMENU, 0, 0, 0, AFX_THIS(t_)->OnInitMenu(CMenu::FromHandle(reinterpret_cast<HMENU>(c_.wParam))))
#define ON_WM_INITMENUPOPUP()                                                                  \
    AFX_ROW(WM_INITMENUPOPUP, 0, 0, 0,                                                         \
            AFX_THIS(t_)->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(c_.wParam)), \
                                          LOWORD(c_.lParam), HIWORD(c_.lParam) != 0))
#define ON_WM_MENUSELECT()                                                          \
    AFX_ROW(WM_MENUSELECT, 0, 0, 0,                                                 \
            AFX_THIS(t_)->OnMenuSelect(LOWORD(c_.wParam), HIWORD(c_.wParam),        \
                                       reinterpret_cast<HMENU>(c_.lParam)))
#define ON_WM_GETMINMAXINFO() \
    AFX_ROW(WM_GETMINMAXINFO, 0, 0, 0, AFX_THIS(t_)->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(c_.lParam)))
#define ON_WM_PAINT() AFX_ROW(WM_PAINT, 0, 0, 0, AFX_THIS(t_)->OnPaint())
#define ON_WM_LBUTTONDOWN() \
    AFX_ROW(WM_LBUTTONDOWN, 0, 0, 0, AFX_THIS(t_)->OnLButtonDown(static_cast<UINT>(c_.wParam), AFX_POINT_ARG))
#define ON_WM_LBUTTONUP() \
    AFX_ROW(WM_LBUTTONUP, 0, 0, 0, AFX_THIS(t_)->OnLButtonUp(static_cast<UINT>(c_.wParam), AFX_POINT_ARG))
#define ON_WM_LBUTTONDBLCLK() \
    AFX_ROW(WM_LBUTTONDBLCLK, 0, 0, 0, AFX_THIS(t_)->OnLButtonDblClk(static_cast<UINT>(c_.wParam), AFX_POINT_ARG))
#define ON_WM_RBUTTONDOWN() \
    AFX_ROW(WM_RBUTTONDOWN, 0, 0, 0, AFX_THIS(t_)->OnRButtonDown(static_cast<UINT>(c_.wParam), AFX_POINT_ARG))
#define ON_WM_RBUTTONUP() \
    AFX_ROW(WM_RBUTTONUP, 0, 0, 0, AFX_THIS(t_)->OnRButtonUp(static_cast<UINT>(c_.wParam), AFX_POINT_ARG))
#define ON_WM_MOUSEMOVE() \
    AFX_ROW(WM_MOUSEMOVE, 0, 0, 0, AFX_THIS(t_)->OnMouseMove(static_cast<UINT>(c_.wParam), AFX_POINT_ARG))
#define ON_WM_MOUSEWHEEL()                                                              \
    AFX_ROW(WM_MOUSEWHEEL, 0, 0, 0,                                                     \
            c_.result = AFX_THIS(t_)->OnMouseWheel(LOWORD(c_.wParam), static_cast<SHORT>(HIWORD(c_.wParam)), AFX_POINT_ARG))
#define ON_WM_SETCURSOR()                                                                \
    AFX_ROW(WM_SETCURSOR, 0, 0, 0,                                                       \
            c_.result = AFX_THIS(t_)->OnSetCursor(AFX_WND_ARG(c_.wParam), LOWORD(c_.lParam), HIWORD(c_.lParam)))
#define ON_WM_VSCROLL()                                                                         \
    AFX_ROW(WM_VSCROLL, 0, 0, 0,                                                                \
            AFX_THIS(t_)->OnVScroll(LOWORD(c_.wParam), static_cast<SHORT>(HIWORD(c_.wParam)),   \
                                    AfxControlArg<CScrollBar>(reinterpret_cast<HWND>(c_.lParam))))
#define ON_WM_HSCROLL()                                                                         \
    AFX_ROW(WM_HSCROLL, 0, 0, 0,                                                                \
            AFX_THIS(t_)->OnHScroll(LOWORD(c_.wParam), static_cast<SHORT>(HIWORD(c_.wParam)),   \
                                    AfxControlArg<CScrollBar>(reinterpret_cast<HWND>(c_.lParam))))
#define ON_WM_SYSCOMMAND() \
    AFX_ROW(WM_SYSCOMMAND, 0, 0, 0, AFX_THIS(t_)->OnSysCommand(static_cast<UINT>(c_.wParam), c_.lParam))
#define ON_WM_MDIACTIVATE()                                                            \
    AFX_ROW(WM_MDIACTIVATE, 0, 0, 0,                                                   \
            AFX_THIS(t_)->OnMDIActivate(AFX_WND_ARG(c_.lParam) == AFX_THIS(t_), AFX_WND_ARG(c_.lParam), AFX_WND_ARG(c_.wParam)))
#define ON_WM_ERASEBKGND() \
    AFX_ROW(WM_ERASEBKGND, 0, 0, 0, c_.result = AFX_THIS(t_)->OnEraseBkgnd(reinterpret_cast<HDC>(c_.wParam)))
#define ON_WM_CONTEXTMENU() \
    AFX_ROW(WM_CONTEXTMENU, 0, 0, 0, AFX_THIS(t_)->OnContextMenu(AFX_WND_ARG(c_.wParam), AFX_POINT_ARG))
#define ON_WM_GETDLGCODE() AFX_ROW(WM_GETDLGCODE, 0, 0, 0, c_.result = AFX_THIS(t_)->OnGetDlgCode())
#define ON_WM_DROPFILES() AFX_ROW(WM_DROPFILES, 0, 0, 0, AFX_THIS(t_)->OnDropFiles(reinterpret_cast<HDROP>(c_.wParam)))
