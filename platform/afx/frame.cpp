/*
 * Runs the frame windows: places bars around a central pane, routes commands and keys from the
 * active view outwards, and keeps document windows inside a multiple-document client. LoadFrame
 * passes a creation context through window creation to OnCreate, which builds the pane and then
 * lays everything out. CMDIClient holds the activation order and the active handle; the main frame
 * drives it by messages and also reads those fields directly. Activating or destroying a child
 * goes through the client, so that menu, title and focus follow. Frames, views and the client
 * delete themselves after their window goes, so they live on the heap and must not be used after a
 * failed creation.
 */
#include "platform/afx/frame.h"

#include "platform/gdi/gdi.h"

#include <algorithm>
#include <cstdio>

#include "platform/afx/bars.h"
#include "platform/afx/doc.h"
#include "platform/afx/menu.h"
#include "platform/afx/winapp.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_ACTIVATE()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_WM_DROPFILES()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_KANA, OnUpdateKeyIndicator)
END_MESSAGE_MAP()

CFrameWnd::~CFrameWnd() {
    // OnDestroy detaches the menu bar, so the frame's own menu does not go with the window and is
    // freed here. A template's menu is a different handle and stays with the template.
    if (m_hMenuDefault && !::GetMenu(m_hWnd)) ::DestroyMenu(m_hMenuDefault);
}

BOOL CFrameWnd::Create(const char* className, const char* title, DWORD style, const RECT& rect,
                       CWnd* parent, UINT menuId, DWORD exStyle, CCreateContext* context) {
    m_strTitle = title ? title : m_strTitle;
    // A menu that LoadFrame has already loaded is kept; LoadFrame passes id 0 for that reason.
    if (menuId && !m_hMenuDefault) m_hMenuDefault = AfxLoadMenu(menuId);
    m_pCreateContext = context;
    // The context comes back in OnCreate as lpCreateParams.
    BOOL ok = CreateEx(exStyle, className ? className : "AfxFrameOrView", m_strTitle.c_str(),
                       style, rect, parent, 0, context);
    return ok;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    m_nIDResource = resourceId;
    bool found = false;
    std::string strings = AfxLoadString(resourceId, &found);
    // The title is the first field: "App\nMemo" gives "App". Without a newline, find returns npos
    // and the whole string is taken. If the resource is missing, the earlier title stays.
    if (found) m_strTitle = strings.substr(0, strings.find('\n'));
    m_hMenuDefault = AfxLoadMenu(resourceId);
    // A table set before the call is kept.
    if (!m_hAccelTable) m_hAccelTable = AfxLoadAccelerators(resourceId);
    RECT r{0, 0, 640, 480};
    if (!Create("AfxFrameOrView", m_strTitle.c_str(), style, r, parent, 0, 0, context))
        return FALSE;
    return TRUE;
}

int CFrameWnd::OnCreate(CREATESTRUCT* cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    // The menu takes room from the client area, so it is attached before anything is laid out.
    if (m_hMenuDefault) ::SetMenu(m_hWnd, m_hMenuDefault);
    CCreateContext* context = static_cast<CCreateContext*>(cs->lpCreateParams);
    // Returning -1 makes window creation fail, so a frame whose pane cannot be built does not
    // stay.
    if (!OnCreateClient(cs, context)) return -1;
    // The pane exists now and can be moved into the area that the bars leave free.
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(CREATESTRUCT*, CCreateContext* context) {
    // A frame without a context or view class is valid and simply has no pane.
    if (context && context->m_pNewViewClass) {
        if (!CreateView(context, AFX_IDW_PANE_FIRST)) return FALSE;
    }
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
    CObject* made = context->m_pNewViewClass->CreateObject();
    if (!made || !made->IsKindOf(RUNTIME_CLASS(CWnd))) {
        delete made;
        return nullptr;
    }
    CWnd* view = static_cast<CWnd*>(made);
    // A provisional size; RecalcLayout at the end of OnCreate sets the final one.
    CRect r = m_freeArea;
    // The context travels on to CView::OnCreate, which attaches the view to the document before
    // Create returns.
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, r, this, id, context)) {
        // A view whose window failed has deleted itself (PostNcDestroy).
        return nullptr;
    }
    return view;
}

CFrameWnd* CFrameWnd::GetActiveFrame() { return this; }

void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
    CView* old = m_pViewActive;
    if (view == old) return;
    // Set before the calls below, so a view that asks for the active view in OnActivateView finds
    // itself and does not activate again. The old view hears first, then the new one.
    m_pViewActive = view;
    if (notify && old) old->OnActivateView(FALSE, view, old);
    if (notify && view) view->OnActivateView(TRUE, view, old);
}

CDocument* CFrameWnd::GetActiveDocument() {
    // GetActiveFrame is virtual: in a multiple-document frame it is the active child, so the
    // answer is that child's document.
    CView* v = GetActiveFrame() ? GetActiveFrame()->GetActiveView() : nullptr;
    return v ? v->GetDocument() : nullptr;
}

void CFrameWnd::ActivateFrame(int cmdShow) {
    // With -1 a minimized frame is restored, and others are shown as they are.
    if (cmdShow == -1) cmdShow = IsIconic() ? SW_RESTORE : SW_SHOW;
    ShowWindow(cmdShow);
    ::SetActiveWindow(m_hWnd);
}

void CFrameWnd::InitialUpdateFrame(CDocument* doc, BOOL makeVisible) {
    CView* first = nullptr;
    if (!GetActiveView()) {
        // A view made by CreateView carries this id. In a multiple-document main frame the id
        // belongs to the client, which is no CView, so `first` stays null.
        CWnd* pane = GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST));
        CWnd* permanent = pane ? CWnd::FromHandlePermanent(pane->m_hWnd) : nullptr;
        if (permanent && permanent->IsKindOf(RUNTIME_CLASS(CView))) {
            first = static_cast<CView*>(permanent);
            // No notice yet: the view hears of its activation further down, after its initial
            // update and once the frame is shown.
            SetActiveView(first, FALSE);
        }
    }
    if (makeVisible) {
        // Sent before the frame is shown, so the views are filled when they first appear. With
        // makeVisible FALSE this step does not run.
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
        int cmdShow = -1;
        CWinApp* app = AfxGetApp();
        if (app && app->m_pMainWnd == this) {
            // The program's start-up show command applies once, to the main window. Setting it to
            // -1 makes later calls use the default choice.
            cmdShow = app->m_nCmdShow;
            app->m_nCmdShow = -1;
        }
        ActivateFrame(cmdShow);
        // A document window hears of its activation from the client.
        if (first && !IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) first->OnActivateView(TRUE, first, first);
    }
    // Numbers the document's frames, this new one included, and refreshes their captions.
    if (doc) doc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
    if (!(GetStyle() & FWS_ADDTOTITLE) || !addToTitle) {
        SetWindowText(m_strTitle);
        return;
    }
    // The document comes first here, as in "Notes - App"; the multiple-document frame puts its own
    // title first.
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->GetTitle().empty())
        SetWindowText(doc->GetTitle() + " - " + m_strTitle);
    else
        SetWindowText(m_strTitle);
}

void CFrameWnd::AddControlBar(CControlBar* bar) {
    // The order of this list is the order of layout, and a bar listed twice would take its space
    // twice.
    if (std::find(m_bars.begin(), m_bars.end(), bar) == m_bars.end()) m_bars.push_back(bar);
}

void CFrameWnd::RemoveControlBar(CControlBar* bar) {
    m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), bar), m_bars.end());
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const {
    for (CControlBar* b : m_bars)
        if (b->m_hWnd && static_cast<UINT>(b->GetDlgCtrlID()) == id) return b;
    return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL) {
    if (!bar || !bar->m_hWnd) return;
    bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    // A hidden bar takes no space, so the pane has to grow or shrink with it.
    RecalcLayout();
}

void CFrameWnd::DockControlBar(CControlBar* bar, UINT, const RECT*) {
    // The bar's own alignment style, not the arguments, decides its side in RecalcLayout.
    AddControlBar(bar);
    RecalcLayout();
}

void CFrameWnd::SetMessageText(const char* text) {
    // SendMessage returns after the text has been handled, so the pointer has to stay valid just
    // for this call.
    SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text));
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM, LPARAM lParam) {
    // Without a status bar the text is dropped.
    if (CControlBar* bar = GetControlBar(AFX_IDW_STATUS_BAR))
        if (bar->IsKindOf(RUNTIME_CLASS(CStatusBar)))
            static_cast<CStatusBar*>(bar)->SetPaneText(0, reinterpret_cast<const char*>(lParam));
    return 0;
}

// A bar counts by its own visible style: the frame itself may still be hidden
// while it is laid out at creation.
void CFrameWnd::RecalcLayout(BOOL) {
    if (!m_hWnd) return;
    CRect area;
    GetClientRect(&area);
    // Each bar cuts a strip off what the earlier ones left. In a 640 by 480 client, a top bar 28
    // high takes 0 to 28, a bottom bar 20 high takes 460 to 480, and the pane gets 640 by 432. A
    // left bar listed after these two would be 432 high.
    for (CControlBar* b : m_bars) {
        // Skipped bars take no space; one with m_pHost set is not placed by the frame.
        if (!b->m_hWnd || !(b->GetStyle() & WS_VISIBLE) || b->m_pHost) continue;
        DWORD s = b->GetBarStyle();
        bool horizontal = (s & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
        CSize size = b->CalcFixedLayout(TRUE, horizontal);
        CRect r = area;
        if (s & CBRS_ALIGN_TOP) {
            // The limit keeps a bar taller than the remaining area from reaching beyond it; the
            // other three sides are limited the same way.
            r.bottom = std::min(area.bottom, area.top + size.cy);
            area.top = r.bottom;
        } else if (s & CBRS_ALIGN_BOTTOM) {
            r.top = std::max(area.top, area.bottom - size.cy);
            area.bottom = r.top;
        } else if (s & CBRS_ALIGN_LEFT) {
            r.right = std::min(area.right, area.left + size.cx);
            area.left = r.right;
        } else if (s & CBRS_ALIGN_RIGHT) {
            r.left = std::max(area.left, area.right - size.cx);
            area.right = r.left;
        } else {
            // A bar with no alignment keeps its position and takes no space.
            continue;
        }
        b->MoveWindow(r);
        // The bands are arranged after the move, inside the bar's new rectangle.
        if (b->IsKindOf(RUNTIME_CLASS(CReBar))) static_cast<CReBar*>(b)->LayoutBands(r);
    }
    // Kept because OnCreateClient and CreateView read it for the first size of the pane.
    m_freeArea = area;
    if (HWND pane = ::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST)))
        ::MoveWindow(pane, area.left, area.top, area.Width(), area.Height(), TRUE);
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
    // The view goes first and passes what it does not handle to its document and the template;
    // then come the frame and the application. The first taker ends the search.
    if (CView* view = GetActiveView())
        if (view->OnCmdMsg(id, code, extra, info)) return TRUE;
    if (CWnd::OnCmdMsg(id, code, extra, info)) return TRUE;
    if (CWinApp* app = AfxGetApp())
        if (app->OnCmdMsg(id, code, extra, info)) return TRUE;
    return FALSE;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hAccelTable &&
        ::TranslateAccelerator(m_hWnd, m_hAccelTable, msg))
        return TRUE;
    return FALSE;
}

// A frame must be created with new, and its pointer is dead once the window has been destroyed.
void CFrameWnd::PostNcDestroy() { delete this; }

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu) {
    // The entries of the system menu are not commands of the program.
    if (sysMenu || !popup) return;
    CCmdUI state;
    state.m_pMenu = popup;
    state.m_nIndexMax = static_cast<UINT>(popup->GetMenuItemCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = popup->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0) continue;  // separator
        if (state.m_nID == static_cast<UINT>(-1)) continue;  // a popup inside: updated when it opens
        state.m_pSubMenu = nullptr;
        // Ids from 0xF000 up are passed with FALSE whatever m_bAutoMenuEnable says. Each item is
        // routed through this frame, so the handlers that take the command also set its state.
        state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
    }
}

void CFrameWnd::OnDropFiles(HDROP drop) {
    SetActiveWindow();
    CWinApp* app = AfxGetApp();
    // The index 0xFFFFFFFF asks for the number of files rather than a name.
    const UINT count = ::DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count && app; ++i) {
        // The length comes without the terminator, but the copy writes one, hence the extra byte.
        // A name of 5 characters uses a buffer of 6, and pop_back brings the string back to 5.
        std::string name(::DragQueryFile(drop, i, nullptr, 0) + 1, '\0');
        ::DragQueryFile(drop, i, name.data(), static_cast<UINT>(name.size()));
        name.pop_back();
        app->OpenDocumentFile(name.c_str());
    }
    ::DragFinish(drop);
}

void CFrameWnd::OnDestroy() {
    // The main window going ends the program.
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) ::PostQuitMessage(0);
    // The menu bar is not the frame's to destroy when it is a template's.
    ::SetMenu(m_hWnd, nullptr);
    CWnd::OnDestroy();
}

void CFrameWnd::OnClose() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // All documents are asked before one is closed, so a single refusal keeps the program as
        // it is, apart from documents already saved.
        if (!app->SaveAllModified()) return;
        app->CloseAllDocuments(FALSE);
        if (!m_hWnd) return;
        DestroyWindow();
        return;
    }
    CDocument* doc = GetActiveDocument();
    if (doc) {
        // Closing the last frame of a document closes the document (after it
        // agreed: a cancelled save keeps everything open).
        bool otherFrame = false;
        // One view in another frame is enough for the document to stay open.
        for (CView* v : doc->GetViews())
            if (v->GetParentFrame() != this) otherFrame = true;
        if (!otherFrame) {
            if (!doc->CanCloseFrame(this)) return;
            doc->OnCloseDocument();
            // Closing the document has destroyed this frame too, so nothing of it may be used
            // here.
            return;
        }
    }
    // Reached with no document, or when another frame still shows it. In the second case just this
    // window goes, and losing its view makes the document renumber the frames that are left.
    DestroyWindow();
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* old) {
    if (m_pViewActive && m_pViewActive->m_hWnd) {
        // The frame does not keep the focus; keys should reach the view.
        m_pViewActive->SetFocus();
        return;
    }
    // The focus of a multiple-document frame goes on to its active document
    // window, and from there to that window's view, so that keys reach it.
    if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(this))
        if (CMDIChildWnd* child = mdi->MDIGetActive(); child && child->m_hWnd) {
            child->SetFocus();
            return;
        }
    CWnd::OnSetFocus(old);
}

void CFrameWnd::OnActivate(UINT state, CWnd* other, BOOL minimized) {
    CWnd::OnActivate(state, other, minimized);
}

void CFrameWnd::OnMenuSelect(UINT, UINT, HMENU) {}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    // Hidden bars are left out, since their state cannot be seen.
    for (CControlBar* b : m_bars)
        if (b->m_hWnd && b->IsWindowVisible()) b->OnUpdateCmdUI(this, TRUE);
    return 0;
}

BOOL CFrameWnd::OnBarCheck(UINT id) {
    // The command id is also the control id of the bar it switches, so one handler serves several
    // bars.
    CControlBar* bar = GetControlBar(id);
    // FALSE lets the command go on to other handlers.
    if (!bar) return FALSE;
    ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* ui) {
    CControlBar* bar = GetControlBar(ui->m_nID);
    if (!bar) {
        ui->ContinueRouting();
        return;
    }
    ui->SetCheck(bar->IsWindowVisible() ? 1 : 0);
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* ui) {
    int vk = 0;
    switch (ui->m_nID) {
    case ID_INDICATOR_CAPS:
        vk = VK_CAPITAL;
        break;
    case ID_INDICATOR_NUM:
        vk = VK_NUMLOCK;
        break;
    case ID_INDICATOR_SCRL:
        vk = VK_SCROLL;
        break;
    case ID_INDICATOR_KANA:
        vk = VK_KANA;
        break;
    default:
        return;
    }
    // The low bit of GetKeyState tells whether the key is toggled on; the high bit would tell
    // whether it is held down. An enabled pane marks a key that is on.
    ui->Enable((::GetKeyState(vk) & 1) != 0);
}

// ---------------------------------------------------------------------------
// The multiple-document client: the window that holds the child frames and
// keeps their activation order.

class CMDIClient : public CWnd {
public:
    // The frame is not owned, and it is called without a null test, so it must be given.
    explicit CMDIClient(CMDIFrameWnd* frame) : m_frame(frame) {}

    std::vector<HWND> order;  // most recently active first
    // Null when no child is active. A child can be in `order` before it becomes active, because
    // LoadFrame adds it and ActivateFrame activates it later.
    HWND active = nullptr;

    void Add(HWND child) {
        // Removing first keeps each handle in the list once. Adding C to [A, B, C] gives [C, A,
        // B].
        order.erase(std::remove(order.begin(), order.end(), child), order.end());
        order.insert(order.begin(), child);
    }

    void Activate(HWND child) {
        // The active child just gets the focus again; no messages are sent and the menu stays.
        if (child == active) {
            if (child) ::SetFocus(child);
            return;
        }
        HWND old = active;
        // Changed before the messages go out, so a handler that calls MDIGetActive already gets
        // the new child.
        active = child;
        if (child) Add(child);
        // The old child hears first. Both messages carry the old handle in wParam and the new one
        // in lParam; the window test covers an old child that is already destroyed.
        if (old && ::IsWindow(old))
            ::SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old),
                          reinterpret_cast<LPARAM>(child));
        if (child)
            ::SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old),
                          reinterpret_cast<LPARAM>(child));
        // Null lets the frame choose: the new child's shared menu, or its own.
        m_frame->OnUpdateFrameMenu(nullptr);
        m_frame->OnUpdateFrameTitle(TRUE);
        // Focus comes last and travels from the child to its view in OnSetFocus.
        if (child && ::IsWindow(child)) ::SetFocus(child);
    }

    void Next(bool forward) {
        if (order.size() < 2) return;
        if (forward) {
            // The front entry is the active child. From [A, B, C], forward moves A to the back and
            // activates B, leaving [B, C, A].
            HWND first = order.front();
            order.erase(order.begin());
            order.push_back(first);
            Activate(order.front());
        } else {
            // From [B, C, A], backward activates A, and Add brings it to the front as [A, B, C],
            // so one step back undoes one step forward.
            Activate(order.back());
        }
    }

    // The child goes: the next one becomes active first (none: the frame
    // shows its own menu again), then its window is destroyed.
    void Destroy(HWND child) {
        // Taken out first, so the child that is going cannot be picked as the next active one.
        order.erase(std::remove(order.begin(), order.end(), child), order.end());
        if (active == child) {
            // Cleared before Activate runs, which would otherwise send the old child a second
            // deactivation.
            active = nullptr;
            if (::IsWindow(child))
                ::SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
            if (!order.empty()) {
                Activate(order.front());
            } else {
                m_frame->OnUpdateFrameMenu(nullptr);
                m_frame->OnUpdateFrameTitle(TRUE);
            }
        }
        // The window is destroyed directly. CMDIChildWnd::DestroyWindow would send WM_MDIDESTROY
        // back to this client. The test covers a child already destroyed by a handler.
        if (::IsWindow(child)) ::DestroyWindow(child);
        m_frame->RefreshWindowMenu();
    }

    void Forget(HWND child) {
        order.erase(std::remove(order.begin(), order.end(), child), order.end());
        if (active == child) active = nullptr;
    }

    void Cascade() {
        CRect area;
        GetClientRect(&area);
        int step = 20;
        int i = 0;
        // Reversed, so the most recently active child is placed last and furthest down and right.
        // In a 900 by 600 client each child is 600 by 400, and the third one starts at 40, 40.
        std::vector<HWND> bottomUp(order.rbegin(), order.rend());
        for (HWND c : bottomUp) {
            // With the maximized bit left set, the next WM_SIZE would stretch the child over the
            // whole client again.
            RestoreStyle(c);
            int w = std::max<LONG>(area.Width() * 2 / 3, 100);
            int h = std::max<LONG>(area.Height() * 2 / 3, 80);
            ::MoveWindow(c, i * step, i * step, w, h, TRUE);
            ++i;
        }
    }

    void Tile(bool horizontal) {
        // Also keeps the divisions below from dividing by zero.
        if (order.empty()) return;
        CRect area;
        GetClientRect(&area);
        int n = static_cast<int>(order.size());
        // Here the most recently active child comes first and gets the top or left strip.
        std::vector<HWND> bottomUp(order.begin(), order.end());
        for (int i = 0; i < n; ++i) {
            RestoreStyle(bottomUp[static_cast<std::size_t>(i)]);
            if (horizontal) {
                // With three children, a height of 600 gives strips at 0, 200 and 400. A remainder
                // stays uncovered: 601 gives the same three strips and one spare row.
                int h = area.Height() / n;
                ::MoveWindow(bottomUp[static_cast<std::size_t>(i)], 0, i * h, area.Width(), h, TRUE);
            } else {
                int w = area.Width() / n;
                ::MoveWindow(bottomUp[static_cast<std::size_t>(i)], i * w, 0, w, area.Height(), TRUE);
            }
        }
    }

    void Maximize(HWND child) {
        CWnd* w = CWnd::FromHandle(child);
        CRect area;
        GetClientRect(&area);
        // Sets the maximized style, by which WM_SIZE later finds the child to refill; the move
        // then fits it to the client area.
        w->ShowWindow(SW_SHOWMAXIMIZED);
        w->MoveWindow(area);
    }

    void Restore(HWND child) {
        CWnd* w = CWnd::FromHandle(child);
        WINDOWPLACEMENT p;
        // The normal rectangle is read before the child is restored and applied afterwards.
        w->GetWindowPlacement(&p);
        w->ShowWindow(SW_RESTORE);
        w->MoveWindow(p.rcNormalPosition);
    }

    // Changes just the style bits. Both callers move the window straight after, which gives it its
    // new size.
    static void RestoreStyle(HWND c) {
        DWORD s = static_cast<DWORD>(::GetWindowLong(c, GWL_STYLE));
        ::SetWindowLong(c, GWL_STYLE, static_cast<LONG_PTR>(s & ~(WS_MAXIMIZE | WS_MINIMIZE)));
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Meaningful for the messages that name a child in wParam; the others do not use it.
        HWND child = reinterpret_cast<HWND>(wParam);
        switch (message) {
        case WM_MDIACTIVATE:
            Activate(child);
            return 0;
        case WM_MDINEXT:
            // Zero goes forward and anything else backward, matching MDINext and MDIPrev. The step
            // starts from the active child, so wParam is not read.
            Next(lParam == 0);
            return 0;
        case WM_MDIGETACTIVE:
            // The caller may pass null when it does not need the maximized state.
            if (lParam) *reinterpret_cast<BOOL*>(lParam) = active && (::GetWindowLong(active, GWL_STYLE) & WS_MAXIMIZE);
            return reinterpret_cast<LRESULT>(active);
        case WM_MDIDESTROY:
            Destroy(child);
            return 0;
        case WM_MDICASCADE:
            Cascade();
            return TRUE;
        case WM_MDITILE:
            Tile((wParam & MDITILE_HORIZONTAL) != 0);
            return TRUE;
        case WM_MDIICONARRANGE:
            return 0;
        case WM_MDIMAXIMIZE:
            Maximize(child);
            return 0;
        case WM_MDIRESTORE:
            Restore(child);
            return 0;
        case WM_SIZE: {
            // A maximised child keeps filling the client area.
            for (HWND c : order)
                if (::GetWindowLong(c, GWL_STYLE) & WS_MAXIMIZE)
                    ::MoveWindow(c, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        }
        default:
            return CWnd::WindowProc(message, wParam, lParam);
        }
    }

    // The client deletes itself, so the main frame holds m_pClient without owning it.
    void PostNcDestroy() override { delete this; }

private:
    CMDIFrameWnd* m_frame;
};

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_COMMAND_EX_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
    ON_UPDATE_COMMAND_UI_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
    ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

BOOL CMDIFrameWnd::OnCreateClient(CREATESTRUCT*, CCreateContext*) {
    m_pClient = new CMDIClient(this);
    CRect r = m_freeArea;
    // With this id RecalcLayout finds the client and sizes it just as it sizes a view in a plain
    // frame.
    if (!m_pClient->CreateEx(0, "MDIClient", "", WS_CHILD | WS_VISIBLE, r, this,
                             AFX_IDW_PANE_FIRST)) {
        // The failed client has deleted itself, so the pointer is dropped and not deleted. FALSE
        // then makes OnCreate fail.
        m_pClient = nullptr;
        return FALSE;
    }
    m_hWndMDIClient = m_pClient->m_hWnd;
    // The workspace behind the document windows is dark, so they stand out.
    plat::gdi::SetWindowBackground(m_hWndMDIClient, GetSysColorBrush(COLOR_BTNSHADOW));
    return TRUE;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
    // Set before the early returns, so the caller reads a valid value even when there is no active
    // child.
    if (maximized) *maximized = FALSE;
    if (!m_pClient || !m_pClient->active) return nullptr;
    // Looks up the existing object for the handle and creates no temporary wrapper, which could
    // not be cast to a child frame.
    CWnd* w = CWnd::FromHandlePermanent(m_pClient->active);
    if (!w || !w->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) return nullptr;
    if (maximized) *maximized = w->IsZoomed();
    return static_cast<CMDIChildWnd*>(w);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    CMDIChildWnd* child = MDIGetActive();
    // This choice lets the inherited GetActiveDocument reach the active child's document from the
    // main frame.
    return child ? static_cast<CFrameWnd*>(child) : this;
}

// The result runs from the most recently active child to the least.
std::vector<CMDIChildWnd*> CMDIFrameWnd::MDIChildren() const {
    std::vector<CMDIChildWnd*> out;
    if (!m_pClient) return out;
    for (HWND h : m_pClient->order) {
        CWnd* w = CWnd::FromHandlePermanent(h);
        if (w && w->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) out.push_back(static_cast<CMDIChildWnd*>(w));
    }
    return out;
}

void CMDIFrameWnd::MDIActivate(CWnd* child) {
    if (m_hWndMDIClient && child)
        ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}
void CMDIFrameWnd::MDINext() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
// The last argument picks the direction: the client takes zero as forward and other values as
// backward.
void CMDIFrameWnd::MDIPrev() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 1); }
void CMDIFrameWnd::MDICascade() { ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
void CMDIFrameWnd::MDITile(int how) {
    ::SendMessage(m_hWndMDIClient, WM_MDITILE, static_cast<WPARAM>(how), 0);
}
void CMDIFrameWnd::MDIIconArrange() { ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }
void CMDIFrameWnd::MDIMaximize(CWnd* child) {
    if (child)
        ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}
void CMDIFrameWnd::MDIRestore(CWnd* child) {
    if (child)
        ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT id) {
    switch (id) {
    case ID_WINDOW_ARRANGE:
        MDIIconArrange();
        return TRUE;
    case ID_WINDOW_CASCADE:
        MDICascade();
        return TRUE;
    case ID_WINDOW_TILE_HORZ:
        // Horizontal tiling gives full-width strips one above the other; vertical gives
        // full-height strips side by side.
        MDITile(MDITILE_HORIZONTAL);
        return TRUE;
    case ID_WINDOW_TILE_VERT:
        MDITile(MDITILE_VERTICAL);
        return TRUE;
    default:
        // Leaves ids not listed here to other handlers.
        return FALSE;
    }
}

void CMDIFrameWnd::OnWindowNew() {
    CMDIChildWnd* active = MDIGetActive();
    CDocument* doc = active ? active->GetActiveDocument() : nullptr;
    CDocTemplate* tmpl = doc ? doc->GetDocTemplate() : nullptr;
    if (!tmpl) return;
    // Opens a second frame on the same document: the context carries the existing document, and
    // the new view attaches to it. InitialUpdateFrame then renumbers, so the captions read
    // "Memo1:1" and "Memo1:2".
    CFrameWnd* frame = tmpl->CreateNewFrame(doc, active);
    if (frame) tmpl->InitialUpdateFrame(frame, doc);
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* ui) { ui->Enable(MDIGetActive() != nullptr); }

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU alternate) {
    HMENU want = alternate;
    if (!want) {
        CMDIChildWnd* child = MDIGetActive();
        // A child without a shared menu leaves the frame's own menu in place.
        want = child && child->m_hMenuShared ? child->m_hMenuShared : m_hMenuDefault;
    }
    // The bar is replaced only when it differs, and with no menu to set the present one stays.
    if (want && ::GetMenu(m_hWnd) != want) ::SetMenu(m_hWnd, want);
    RefreshWindowMenu();
}

void CMDIFrameWnd::RefreshWindowMenu() {
    HMENU bar = ::GetMenu(m_hWnd);
    if (!bar || !m_pClient) return;
    int popups = ::GetMenuItemCount(bar);
    if (popups < 2) return;
    // The list goes into the last menu but one, found by position. For File, Edit, Window, Help
    // the count is 4 and index 2 is Window, so the menu resources must keep that order.
    HMENU window = ::GetSubMenu(bar, popups - 2);
    if (!window) return;
    // Take the old list (and the separator before it) away.
    for (int i = ::GetMenuItemCount(window) - 1; i >= 0; --i) {
        // Running from the end keeps a deletion from shifting entries not yet visited.
        UINT id = ::GetMenuItemID(window, i);
        // A nested popup reports -1, which as an unsigned number would pass the first test.
        if (id >= AFX_IDM_FIRST_MDICHILD && id != static_cast<UINT>(-1)) {
            ::DeleteMenu(window, static_cast<UINT>(i), MF_BYPOSITION);
            // The separator goes only once it has become the last item. With Cascade, separator,
            // child 1, child 2: removing index 3 leaves child 1 before it, then removing index 2
            // leaves two items, and the separator at index 1 is the last.
            if (i > 0 && (::GetMenuState(window, static_cast<UINT>(i - 1), MF_BYPOSITION) & MF_SEPARATOR) &&
                i - 1 == ::GetMenuItemCount(window) - 1)
                ::DeleteMenu(window, static_cast<UINT>(i - 1), MF_BYPOSITION);
        }
    }
    // Creation order, as the list shows them.
    std::vector<HWND> children;
    // Only windows registered in `order` are listed. OnCommand walks the windows in the same way,
    // and the two must agree, or an entry would activate the wrong child.
    for (HWND c = ::GetWindow(m_hWndMDIClient, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if (std::find(m_pClient->order.begin(), m_pClient->order.end(), c) != m_pClient->order.end())
            children.push_back(c);
    // No children means no separator either.
    if (children.empty()) return;
    ::AppendMenu(window, MF_SEPARATOR, 0, nullptr);
    int n = 0;
    for (HWND c : children) {
        char text[300];
        // The first entry reads "&1 Memo1", so the digit works as its access key.
        std::snprintf(text, sizeof text, "&%d %s", n + 1, plat::WindowText(c).c_str());
        UINT flags = c == m_pClient->active ? MF_CHECKED : 0;
        ::AppendMenu(window, flags, AFX_IDM_FIRST_MDICHILD + static_cast<UINT>(n), text);
        // Nine entries at most; OnCommand accepts the same nine ids.
        if (++n == 9) break;
    }
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
    if (!(GetStyle() & FWS_ADDTOTITLE) || !addToTitle) {
        SetWindowText(m_strTitle);
        return;
    }
    CMDIChildWnd* child = MDIGetActive();
    // Taken from the child's caption, window number included, as in "App - Memo1:2". The child
    // therefore sets its caption before it calls this.
    std::string docTitle = child ? child->GetWindowText() : std::string();
    if (!docTitle.empty())
        SetWindowText(m_strTitle + " - " + docTitle);
    else
        SetWindowText(m_strTitle);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
    if (CMDIChildWnd* child = MDIGetActive())
        if (child->OnCmdMsg(id, code, extra, info)) return TRUE;
    // The active child, with its view and document, has had its turn; now the main frame and then
    // the application are asked.
    return CFrameWnd::OnCmdMsg(id, code, extra, info);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    // A zero lParam means a menu entry or accelerator and not a notice from a control.
    if (lParam == 0 && id >= AFX_IDM_FIRST_MDICHILD && id < AFX_IDM_FIRST_MDICHILD + 9) {
        // An entry of the window list.
        std::vector<HWND> children;
        for (HWND c = ::GetWindow(m_hWndMDIClient, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (m_pClient && std::find(m_pClient->order.begin(), m_pClient->order.end(), c) != m_pClient->order.end())
                children.push_back(c);
        std::size_t n = id - AFX_IDM_FIRST_MDICHILD;
        // The third id gives n = 2 and so the third child. An index past the list activates
        // nothing, yet the command still counts as handled.
        if (n < children.size()) MDIActivate(CWnd::FromHandle(children[n]));
        return TRUE;
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* msg) {
    // The high bit of GetKeyState tells that a key is down. These keys are handled before the
    // accelerators, so a table entry for the same combination does not fire while a child is
    // active.
    if (msg->message == WM_KEYDOWN && (::GetKeyState(VK_CONTROL) & 0x8000) &&
        !(::GetKeyState(VK_MENU) & 0x8000) && MDIGetActive()) {
        bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
        // The system keys of the document windows: Ctrl+Tab and Ctrl+F6 go to
        // the next one, Ctrl+F4 closes the active one.
        if (msg->wParam == VK_TAB || msg->wParam == VK_F6) {
            if (shift)
                MDIPrev();
            else
                MDINext();
            return TRUE;
        }
        if (msg->wParam == VK_F4 && !shift) {
            // Posted, so the close runs later through OnClose, where the document may still ask
            // about saving.
            MDIGetActive()->PostMessage(WM_CLOSE);
            return TRUE;
        }
    }
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
        CMDIChildWnd* child = MDIGetActive();
        // The child's table replaces the main frame's and is not added to it. The command still
        // goes to the main frame, whose OnCmdMsg offers it to the child first.
        HACCEL accel = child && child->m_hAccelTable ? child->m_hAccelTable : m_hAccelTable;
        if (accel && ::TranslateAccelerator(m_hWnd, accel, msg)) return TRUE;
    }
    return FALSE;
}

void CMDIFrameWnd::RecalcLayout(BOOL notify) {
    CFrameWnd::RecalcLayout(notify);
}

// ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    // The child's parent is the client, and the client's parent is the main frame, hence two steps
    // up.
    HWND client = ::GetParent(m_hWnd);
    CWnd* frame = CWnd::FromHandlePermanent(::GetParent(client));
    return frame && frame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) ? static_cast<CMDIFrameWnd*>(frame)
                                                                : nullptr;
}

BOOL CMDIChildWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    m_nIDResource = resourceId;
    // The template passes no parent, so the application's main window is used; it must already
    // have its client.
    CWnd* main = parent ? parent : AfxGetMainWnd();
    CMDIFrameWnd* frame = main && main->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))
                              ? static_cast<CMDIFrameWnd*>(main)
                              : nullptr;
    if (!frame || !frame->m_pClient) {
        // As when the window fails: the object goes.
        PostNcDestroy();
        return FALSE;
    }
    CRect area;
    frame->m_pClient->GetClientRect(&area);
    // Each new child starts a step further down and right, as cascaded.
    int step = 20 * static_cast<int>(frame->m_pClient->order.size() % 8);
    // With ten children open, the step is 20 * (10 % 8) = 40. In a 900 by 600 client the window
    // then runs from 40, 40 to 640, 440. After eight children the steps start again at zero.
    CRect r(step, step, step + std::max<LONG>(area.Width() * 2 / 3, 100),
            step + std::max<LONG>(area.Height() * 2 / 3, 80));
    m_pCreateContext = context;
    // A window cannot be both popup and child, so the one bit is removed as the other is set.
    DWORD childStyle = (style & ~WS_POPUP) | WS_CHILD;
    // The caption starts empty and is set by OnUpdateFrameTitle once a document is active in the
    // frame.
    if (!CreateEx(0, "AfxMDIChild", "", childStyle, r, frame->m_pClient, 0, context))
        return FALSE;
    // Registered but not yet active; ActivateFrame does that after the initial update.
    frame->m_pClient->Add(m_hWnd);
    frame->RefreshWindowMenu();
    return TRUE;
}

void CMDIChildWnd::MDIActivate() {
    if (CMDIFrameWnd* f = GetMDIFrame()) f->MDIActivate(this);
}

void CMDIChildWnd::MDIDestroy() {
    // Going through the client lets it activate the next child and rebuild the menu. Without a
    // main frame the window is destroyed directly.
    CMDIFrameWnd* f = GetMDIFrame();
    if (f && f->m_hWndMDIClient)
        ::SendMessage(f->m_hWndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
    else
        CWnd::DestroyWindow();
}

void CMDIChildWnd::MDIMaximize() {
    if (CMDIFrameWnd* f = GetMDIFrame()) f->MDIMaximize(this);
}

void CMDIChildWnd::MDIRestore() {
    if (CMDIFrameWnd* f = GetMDIFrame()) f->MDIRestore(this);
}

BOOL CMDIChildWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    MDIDestroy();
    // The object has normally deleted itself by this point, so no member may be read.
    return TRUE;
}

void CMDIChildWnd::ActivateFrame(int cmdShow) {
    if (cmdShow == -1) cmdShow = SW_SHOW;
    if (cmdShow == SW_SHOWMAXIMIZED) {
        // The client does the maximizing, since the child must fill the client's area and not the
        // screen.
        MDIMaximize();
        cmdShow = SW_SHOW;
    }
    ShowWindow(cmdShow == SW_SHOWMAXIMIZED ? SW_SHOW : cmdShow);
    // The client answers with WM_MDIACTIVATE, through which the view hears of its activation;
    // InitialUpdateFrame leaves that call out for child frames.
    MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle) {
    CDocument* doc = GetActiveDocument();
    // A document "Memo1" gives "Memo1:2" in its second window, and plain "Memo1" when m_nWindow is
    // 0.
    if (addToTitle && (GetStyle() & FWS_ADDTOTITLE) && doc)
        SetWindowText(m_nWindow > 0 ? doc->GetTitle() + ":" + std::to_string(m_nWindow)
                                    : doc->GetTitle());
    if (CMDIFrameWnd* f = GetMDIFrame()) {
        // Both calls read the child's caption, so they follow the change above.
        f->OnUpdateFrameTitle(TRUE);
        f->RefreshWindowMenu();
    }
}

BOOL CMDIChildWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
    // The view (and through it the document), then this frame; the main
    // frame and the application come after, from the main frame.
    if (CView* view = GetActiveView())
        if (view->OnCmdMsg(id, code, extra, info)) return TRUE;
    // Calls CWnd and not CFrameWnd, whose version would ask the view a second time and reach the
    // application before the main frame.
    return CWnd::OnCmdMsg(id, code, extra, info);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG*) {
    // The main frame translates the child's accelerators.
    return FALSE;
}

void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd*, CWnd*) {
    CView* view = GetActiveView();
    // CView::OnActivateView needs just the flag, so the same view is passed for both windows.
    if (view) view->OnActivateView(activate, view, view);
}
