#include "platform/afx/wnd.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/afx/frame.h"
#include "platform/afx/menu.h"
#include "platform/afx/tooltip.h"
#include "platform/afx/winapp.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

namespace {

struct HandleMaps {
    std::mutex mu;
    std::map<HWND, CWnd*> permanent;
};

HandleMaps& Maps() {
    static HandleMaps* m = new HandleMaps;
    return *m;
}

// Temporary objects of this thread for windows no object owns.
thread_local std::map<HWND, std::unique_ptr<CWnd>> tTemp;

// The message each nesting level of window procedures is handling, for
// Default().
struct CurrentMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
thread_local std::vector<CurrentMessage> tCurrent;

}  // namespace

LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    tCurrent.push_back(CurrentMessage{hwnd, message, wParam, lParam});
    LRESULT r = wnd->WindowProc(message, wParam, lParam);
    tCurrent.pop_back();
    if (message == WM_NCDESTROY && wnd->m_hWnd == hwnd) {
        {
            std::lock_guard<std::mutex> lk(Maps().mu);
            Maps().permanent.erase(hwnd);
        }
        wnd->m_hWnd = nullptr;
        wnd->m_oldProc = nullptr;
        // The main window may delete itself now; hooks and the idle loop
        // still running until the program ends must not reach it.
        if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == wnd) app->m_pMainWnd = nullptr;
        wnd->PostNcDestroy();
    }
    return r;
}

CWnd::~CWnd() {
    if (!m_hWnd) return;
    HWND h = m_hWnd;
    {
        std::lock_guard<std::mutex> lk(Maps().mu);
        Maps().permanent.erase(h);
    }
    m_hWnd = nullptr;
    // The window must not call into an object that is going away.
    plat::SetWindowProc(h, m_oldProc ? m_oldProc : ::WindowProc(&::DefWindowProc));
    if (!m_oldProc) ::DestroyWindow(h);
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    if (!hwnd) return nullptr;
    std::lock_guard<std::mutex> lk(Maps().mu);
    auto it = Maps().permanent.find(hwnd);
    return it == Maps().permanent.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    if (CWnd* w = FromHandlePermanent(hwnd)) return w;
    auto& slot = tTemp[hwnd];
    if (!slot) {
        slot = std::make_unique<CWnd>();
        slot->m_hWnd = hwnd;
    }
    return slot.get();
}

void AfxDeleteTempObjects() {
    // A temporary object never destroys its window.
    for (auto& [h, w] : tTemp) w->m_hWnd = nullptr;
    tTemp.clear();
    CMenu::DeleteTempMap();
}

void CWnd::Bind(HWND hwnd) {
    m_hWnd = hwnd;
    std::lock_guard<std::mutex> lk(Maps().mu);
    Maps().permanent[hwnd] = this;
}

BOOL CWnd::Attach(HWND hwnd) {
    if (!hwnd || m_hWnd || !::IsWindow(hwnd)) return FALSE;
    Bind(hwnd);
    return TRUE;
}

HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (h) {
        std::lock_guard<std::mutex> lk(Maps().mu);
        Maps().permanent.erase(h);
    }
    m_hWnd = nullptr;
    return h;
}

::WindowProc CWnd::MakeProc() {
    return [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (!m_hWnd) Bind(h);
        return AfxCallWndProc(this, h, m, w, l);
    };
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    if (!Attach(hwnd)) return FALSE;
    m_oldProc = plat::SetWindowProc(hwnd, MakeProc());
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent) return FALSE;
    HWND h = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    if (!m_hWnd) return nullptr;
    plat::SetWindowProc(m_hWnd, m_oldProc ? m_oldProc : ::WindowProc(&::DefWindowProc));
    m_oldProc = nullptr;
    return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, CCreateContext* context) {
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, void* param) {
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top,
                    parent ? parent->m_hWnd : nullptr, id, param);
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, UINT_PTR id, void* param) {
    if (m_hWnd) return FALSE;
    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hwndParent = parent;
    cs.id = id;
    cs.style = style;
    cs.dwExStyle = exStyle;
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    HWND h = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass ? cs.lpszClass : "AfxWnd", cs.lpszName,
                              cs.style, cs.x, cs.y, cs.cx, cs.cy, cs.hwndParent, cs.id,
                              MakeProc(), cs.lpCreateParams);
    // A window whose creation failed has been destroyed (and the object
    // told through PostNcDestroy).
    return h != nullptr;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

void CWnd::PostNcDestroy() {}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
    for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
        CWnd* w = FromHandlePermanent(h);
        if (w && w->PreTranslateMessage(msg)) return TRUE;
        if (h == stop) break;
    }
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT r = 0;
    if (!OnWndMsg(message, wParam, lParam, &r)) r = DefWindowProc(message, wParam, lParam);
    return r;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        *result = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        LRESULT r = 0;
        if (!OnNotify(wParam, lParam, &r)) return FALSE;
        *result = r;
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message);
    if (!e) return FALSE;
    AfxCall call;
    call.message = message;
    call.wParam = wParam;
    call.lParam = lParam;
    if (!e->pfn(this, call)) return FALSE;
    *result = call.result;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_oldProc) return m_oldProc(m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    if (tCurrent.empty()) return 0;
    CurrentMessage m = tCurrent.back();
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    int code = HIWORD(wParam);
    if (!control) {
        // A menu item or accelerator: the command runs only when enabled.
        CTestCmdUI state;
        state.m_nID = id;
        OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled) return TRUE;
        code = CN_COMMAND;
    } else if (id == 0) {
        return FALSE;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr || !hdr->hwndFrom) return FALSE;
    UINT id = static_cast<UINT>(hdr->idFrom);
    int code = static_cast<int>(MAKELPARAM(static_cast<WORD>(hdr->code), static_cast<WORD>(WM_NOTIFY)));
    AFX_NOTIFY notify{hdr, result};
    return OnCmdMsg(id, code, &notify, nullptr);
}

int CWnd::RunModalLoop(DWORD) {
    ++m_modalDepth;
    m_continueModal = true;
    m_modalResult = -1;
    while (ContinueModal()) {
        MSG msg;
        if (!AfxPumpMessage(&msg)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            m_modalResult = -1;
            break;
        }
        if (!m_hWnd) break;
    }
    --m_modalDepth;
    m_continueModal = false;
    return m_modalResult;
}

void CWnd::EndModalLoop(int result) {
    m_modalResult = result;
    if (m_continueModal) {
        m_continueModal = false;
        if (m_hWnd) PostMessage(WM_NULL);
    }
}

BOOL CWnd::ContinueModal() { return m_continueModal; }

BOOL AfxPreTranslateMessage(MSG* msg) {
    if (AfxRelayToolTip(msg)) return TRUE;
    if (CWinApp* app = AfxGetApp()) return app->PreTranslateMessage(msg);
    return CWnd::WalkPreTranslateTree(nullptr, msg);
}

BOOL AfxPumpMessage(MSG* msg) {
    if (!::GetMessage(msg, nullptr, 0, 0)) return FALSE;
    if (!AfxPreTranslateMessage(msg)) {
        ::TranslateMessage(msg);
        ::DispatchMessage(msg);
    }
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) const {
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        ::SendMessage(c, message, wParam, lParam);
        if (deep && ::IsWindow(c)) FromHandle(c)->SendMessageToDescendants(message, wParam, lParam, deep);
    }
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

void CWnd::SetDlgItemText(int id, const char* text) {
    if (HWND h = ::GetDlgItem(m_hWnd, id)) ::SetWindowText(h, text);
}

std::string CWnd::GetDlgItemText(int id) const {
    HWND h = ::GetDlgItem(m_hWnd, id);
    return h ? FromHandle(h)->GetWindowText() : std::string();
}

void CWnd::SetWindowText(const char* text) { ::SetWindowText(m_hWnd, text ? text : ""); }

void CWnd::GetWindowText(std::string& text) const { text = GetWindowText(); }

std::string CWnd::GetWindowText() const {
    // Asked through the window, so that a control with text of its own answers.
    LRESULT n = ::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0);
    if (n <= 0) return plat::WindowText(m_hWnd);
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    LRESULT got = ::SendMessage(m_hWnd, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<std::size_t>(got < 0 ? 0 : got));
    return s;
}

int CWnd::GetWindowTextLength() const {
    return static_cast<int>(::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0));
}

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

CWnd* CWnd::GetOwner() const { return m_pOwner ? m_pOwner : GetParent(); }

CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }

CFrameWnd* CWnd::GetParentFrame() const {
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
        CWnd* w = FromHandlePermanent(h);
        if (w && w->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(w);
    }
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
    CFrameWnd* top = IsKindOf(RUNTIME_CLASS(CFrameWnd))
                         ? const_cast<CFrameWnd*>(static_cast<const CFrameWnd*>(this))
                         : GetParentFrame();
    while (top) {
        CFrameWnd* up = top->GetParentFrame();
        if (!up) break;
        top = up;
    }
    return top;
}

CWnd* CWnd::GetWindow(UINT relation) const { return FromHandle(::GetWindow(m_hWnd, relation)); }

namespace {

// A window's place as MoveWindow takes it: a child's in its parent's client
// area, a top-level window's on the screen.
RECT PlacementRect(HWND h) {
    RECT r{};
    ::GetWindowRect(h, &r);
    HWND parent = (::GetWindowLong(h, GWL_STYLE) & WS_CHILD) ? ::GetParent(h) : nullptr;
    if (parent) {
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        ::ScreenToClient(parent, &a);
        ::ScreenToClient(parent, &b);
        r = RECT{a.x, a.y, b.x, b.y};
    }
    return r;
}

}  // namespace

BOOL CWnd::IsChild(const CWnd* wnd) const { return wnd && ::IsChild(m_hWnd, wnd->m_hWnd); }

BOOL CWnd::ShowWindow(int command) {
    DWORD style = GetStyle();
    if (command == SW_SHOWMAXIMIZED || command == SW_MAXIMIZE)
        style = (style | WS_MAXIMIZE) & ~WS_MINIMIZE;
    else if (command == SW_SHOWMINIMIZED || command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE)
        style = (style | WS_MINIMIZE) & ~WS_MAXIMIZE;
    else if (command == SW_RESTORE || command == SW_SHOWNORMAL)
        style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
    if ((style & (WS_MAXIMIZE | WS_MINIMIZE)) && !IsZoomed() && !IsIconic()) {
        m_normalRect = PlacementRect(m_hWnd);
        m_hasNormalRect = true;
    }
    ::SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(style));
    return ::ShowWindow(m_hWnd, command);
}

BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsIconic() const { return (GetStyle() & WS_MINIMIZE) != 0; }
BOOL CWnd::IsZoomed() const { return (GetStyle() & WS_MAXIMIZE) != 0; }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE)); }

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
    DWORD old = GetStyle();
    DWORD now = (old & ~remove) | add;
    if (now == old) return FALSE;
    ::SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(now));
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT) {
    DWORD old = GetExStyle();
    DWORD now = (old & ~remove) | add;
    if (now == old) return FALSE;
    ::SetWindowLong(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(now));
    return TRUE;
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(const RECT& r, BOOL repaint) {
    MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
}

void CWnd::GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }

void CWnd::GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }

void CWnd::ScreenToClient(RECT* rect) const {
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ::ScreenToClient(m_hWnd, &a);
    ::ScreenToClient(m_hWnd, &b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ClientToScreen(RECT* rect) const {
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ::ClientToScreen(m_hWnd, &a);
    ::ClientToScreen(m_hWnd, &b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* p) const {
    if (!p || !::IsWindow(m_hWnd)) return FALSE;
    p->rcNormalPosition = PlacementRect(m_hWnd);
    if (m_hasNormalRect && (IsZoomed() || IsIconic())) p->rcNormalPosition = m_normalRect;
    p->showCmd = IsZoomed() ? SW_SHOWMAXIMIZED : IsIconic() ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
    return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* p) {
    if (!p || !::IsWindow(m_hWnd)) return FALSE;
    MoveWindow(p->rcNormalPosition);
    ShowWindow(static_cast<int>(p->showCmd));
    return TRUE;
}

void CWnd::Invalidate(BOOL erase) { InvalidateRect(nullptr, erase); }
void CWnd::InvalidateRect(const RECT* rect, BOOL erase) {
    if (m_hWnd) ::InvalidateRect(m_hWnd, rect, erase);
}
void CWnd::UpdateWindow() {
    if (m_hWnd) ::UpdateWindow(m_hWnd);
}
void CWnd::RedrawWindow() {
    InvalidateRect(nullptr, TRUE);
    UpdateWindow();
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void*) { return ::SetTimer(m_hWnd, id, elapse); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
BOOL CWnd::SetMenu(CMenu* menu) { return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr); }
void CWnd::DrawMenuBar() { ::DrawMenuBar(m_hWnd); }

int CWnd::OnCreate(CREATESTRUCT*) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
