// CWnd: a framework object over one window of platform/win. Messages reach
// the object's message map through WindowProc; what no row handles goes to
// DefWindowProc (the window's previous procedure for a subclassed window).
//
// Texts are Shift-JIS in std::string; the framework has no string class of its
// own (GetWindowText fills a std::string).
#pragma once

#include <string>

#include "platform/afx/afxconst.h"
#include "platform/afx/cmdtarget.h"
#include "platform/win/win.h"

class CMenu;
class CScrollBar;
struct CCreateContext;

struct CPoint : POINT {
    CPoint() = default;
    CPoint(LONG px, LONG py) {
        x = px;
        y = py;
    }
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
};

struct CRect : RECT {
    CRect() = default;
    CRect(LONG l, LONG t, LONG r, LONG b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    CRect(const RECT& r) : RECT(r) {}
    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void OffsetRect(LONG dx, LONG dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    bool operator==(const CRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// What WM_GETMINMAXINFO asks the window to fill in.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// The window's size, position and show state.
struct WINDOWPLACEMENT {
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    UINT showCmd = SW_SHOWNORMAL;  // SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED or SW_SHOWNORMAL
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    HWND m_hWnd = nullptr;

    CWnd() = default;
    // Destroys a window that is still there (its messages no longer reach
    // this object).
    ~CWnd() override;

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The object of a window: the permanent one made by Create, Attach or
    // SubclassWindow, else a temporary one that lives until the next idle time.
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd);
    // Names the object for the window without taking its messages.
    BOOL Attach(HWND hwnd);
    HWND Detach();
    // Takes the window's messages (its procedure is kept for DefWindowProc).
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL Create(const char* className, const char* windowName, DWORD style,
                        const RECT& rect, CWnd* parent, UINT id, CCreateContext* context = nullptr);
    BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                  int x, int y, int width, int height, HWND parent, UINT_PTR id,
                  void* param = nullptr);
    BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                  const RECT& rect, CWnd* parent, UINT id, void* param = nullptr);
    virtual BOOL DestroyWindow();
    // Called after the window's last message; frames and views delete
    // themselves here.
    virtual void PostNcDestroy();

    // Called for every message the loops take off the queue before it is
    // dispatched, from the window the message is for up to the top-level
    // window; TRUE means the message was handled (accelerators, dialog keys).
    virtual BOOL PreTranslateMessage(MSG* msg);
    static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default handling of the message now being handled.
    LRESULT Default();
    // WM_COMMAND: from a menu or accelerator (no control) the command runs
    // only when its update-UI leaves it enabled; then routed by OnCmdMsg.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);

    // A modal loop over this window: every message of the thread is
    // dispatched (timers and posted messages too) until EndModalLoop. A
    // WM_QUIT ends it with -1 and is posted again for the loop outside.
    virtual int RunModalLoop(DWORD flags = 0);
    virtual void EndModalLoop(int result);
    virtual BOOL ContinueModal();
    BOOL InModalLoop() const { return m_modalDepth > 0; }

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                                  BOOL deep = TRUE) const;

    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    void SetDlgItemText(int id, const char* text);
    std::string GetDlgItemText(int id) const;
    void SetWindowText(const char* text);
    void SetWindowText(const std::string& text) { SetWindowText(text.c_str()); }
    void GetWindowText(std::string& text) const;
    std::string GetWindowText() const;
    int GetWindowTextLength() const;

    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    void SetOwner(CWnd* owner) { m_pOwner = owner; }
    CWnd* GetTopLevelParent() const;
    class CFrameWnd* GetParentFrame() const;
    class CFrameWnd* GetTopLevelFrame() const;
    CWnd* GetWindow(UINT relation) const;
    BOOL IsChild(const CWnd* wnd) const;

    BOOL ShowWindow(int command);
    // Files dropped from the desktop come as WM_DROPFILES (OnDropFiles).
    void DragAcceptFiles(BOOL accept = TRUE) { ::DragAcceptFiles(m_hWnd, accept); }
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetActiveWindow();
    static CWnd* GetActiveWindow();
    BOOL SetForegroundWindow();

    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    void GetWindowRect(RECT* rect) const;
    // The window's own area from (0, 0).
    void GetClientRect(RECT* rect) const;
    void ScreenToClient(RECT* rect) const;
    void ClientToScreen(RECT* rect) const;
    BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement);

    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void UpdateWindow();
    void RedrawWindow();

    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void* unused = nullptr);
    BOOL KillTimer(UINT_PTR id);

    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* menu);
    void DrawMenuBar();

    // Default handlers, for derived classes to call (each runs Default()).
    int OnCreate(CREATESTRUCT* cs);
    void OnDestroy();
    void OnNcDestroy();
    void OnClose();
    void OnTimer(UINT_PTR id);
    void OnSize(UINT type, int cx, int cy);
    void OnMove(int x, int y);
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnSysKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnSysKeyUp(UINT ch, UINT repeat, UINT flags);
    void OnSysChar(UINT ch, UINT repeat, UINT flags);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnActivateApp(BOOL active, DWORD threadId);
    void OnShowWindow(BOOL show, UINT status);
    void OnEnable(BOOL enable);
    void OnInitMenu(CMenu* menu);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    void OnMenuSelect(UINT item, UINT flags, HMENU menu);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnSysCommand(UINT id, LPARAM lParam);

protected:
    // The window procedure bound to this object.
    ::WindowProc MakeProc();
    // Takes the window into the object (first message, Attach, subclass).
    void Bind(HWND hwnd);

    ::WindowProc m_oldProc;  // the procedure before SubclassWindow, if any
    CWnd* m_pOwner = nullptr;
    int m_modalDepth = 0;
    bool m_continueModal = false;
    int m_modalResult = -1;
    bool m_hasNormalRect = false;  // the rectangle before maximising or minimising
    RECT m_normalRect;

    friend LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam,
                                  LPARAM lParam);
};

// Runs a message through the object (and, for WM_NCDESTROY, lets the
// object go).
LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Turns a window handle of a message into the object a handler wants.
template <class T>
T* AfxControlArg(HWND hwnd) {
    return static_cast<T*>(CWnd::FromHandle(hwnd));
}

// The pre-translation of every message loop of the framework: the
// application's PreTranslateMessage, or the walk from the window up.
BOOL AfxPreTranslateMessage(MSG* msg);
// Takes one message and handles it as the framework's loops do; FALSE on
// WM_QUIT (which is left for the caller).
BOOL AfxPumpMessage(MSG* msg);
// Forgets the temporary objects FromHandle made (called at idle time).
void AfxDeleteTempObjects();
