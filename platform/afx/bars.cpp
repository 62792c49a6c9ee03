/*
 * Runs the bars around a frame's view: creating their windows, sizing them, updating their items
 * at idle time and sending their commands on. A bar made directly under a frame joins that frame's
 * list, which then drives layout through CalcFixedLayout and updates through WM_IDLEUPDATECMDUI.
 * Each update pass walks the bar's panes, buttons or child controls with a CCmdUI object that asks
 * the target frame about one id at a time. Tool bar buttons and dialog templates come from a
 * registry guarded by a mutex, so they must be registered before a bar loads them.
 */
#include "platform/afx/bars.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/afx/menu.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)
IMPLEMENT_DYNAMIC(CReBar, CControlBar)

namespace {

constexpr LONG kStatusHeight = 20;
constexpr LONG kButtonWidth = 23;  // a 16 x 15 image with its frame
constexpr LONG kButtonHeight = 22;
constexpr LONG kSeparatorWidth = 8;
// 22 + 4 = 26: GetItemRect starts buttons at y = 2, which leaves two pixels above and two below.
constexpr LONG kToolBarHeight = kButtonHeight + 4;

// The mutex guards both maps. Readers copy an entry out under the lock and use the copy after
// releasing it.
struct BarResources {
    std::mutex mu;
    std::map<UINT, std::vector<UINT>> toolBars;
    std::map<UINT, DialogTemplateBuilder> templates;
};

// Built on first call, so registration works even from static initializers in other source files.
// It is never deleted, so late callers at exit still find it.
BarResources& BR() {
    static BarResources* r = new BarResources;
    return *r;
}

}  // namespace

// Shared by the Create methods. The bar starts as an empty rectangle; its size comes from the
// frame's layout later.
BOOL CControlBar::CreateBar(CWnd* parent, DWORD windowStyle, DWORD barStyle, UINT id,
                            const char* cls) {
    if (!parent) return FALSE;
    m_dwStyle = barStyle;
    CRect r(0, 0, 0, 0);
    // The CBRS bits sit in the low word, which the window must not see as control styles. Only the
    // high word, with bits such as WS_CHILD and WS_VISIBLE, reaches the window; the bar style is
    // kept in m_dwStyle.
    if (!CreateEx(0, cls, "", (windowStyle | WS_CHILD) & ~CBRS_ALIGN_ANY & 0xFFFF0000u, r, parent,
                  id))
        return FALSE;
    // Under another kind of parent m_pDockSite stays null, and the bar takes part in no frame
    // layout of its own.
    if (parent->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        m_pDockSite = static_cast<CFrameWnd*>(parent);
        m_pDockSite->AddControlBar(this);
        m_pDockSite->RecalcLayout();
    }
    return TRUE;
}

CSize CControlBar::CalcFixedLayout(BOOL, BOOL) { return m_size; }

// A docked bar goes through the frame so that the space it takes is laid out again; an undocked
// one just changes its window.
void CControlBar::Show(BOOL show) {
    if (m_pDockSite)
        m_pDockSite->ShowControlBar(this, show, FALSE);
    else
        ShowWindow(show ? SW_SHOWNA : SW_HIDE);
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY: {
        LRESULT r = 0;
        // The bar's own message map gets the first chance; only what it leaves unhandled is passed
        // on, and the owner's answer becomes the result.
        if (OnWndMsg(message, wParam, lParam, &r)) return r;
        // What the bar's own controls say goes to the frame.
        CWnd* owner = GetOwner();
        return owner && owner->m_hWnd ? owner->SendMessage(message, wParam, lParam) : 0;
    }
    case WM_IDLEUPDATECMDUI:
        // Hidden bars skip the update work. An undocked bar, such as one inside another window,
        // uses the frame found through its parents. wParam carries disableIfNoHandler.
        if (IsWindowVisible()) {
            CFrameWnd* target = m_pDockSite ? m_pDockSite : GetParentFrame();
            if (target) OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
        }
        return 0;
    case WM_DESTROY:
        // The frame must drop its pointer to the bar before the window is gone. Clearing
        // m_pDockSite then keeps later calls such as Show away from the frame.
        if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
        m_pDockSite = nullptr;
        return CWnd::WindowProc(message, wParam, lParam);
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------

namespace {

// Update-UI of one status pane: a disabled pane shows no text.
class CStatusCmdUI : public CCmdUI {
public:
    CStatusBar* bar = nullptr;
    void Enable(BOOL on) override {
        m_bEnableChanged = TRUE;
        bar->EnablePane(static_cast<int>(m_nIndex), on);
    }
    // m_pOther is the whole status bar here, so the base version would send a check message to the
    // bar window. A pane has no check state, and SetRadio ends here too.
    void SetCheck(int) override {}
    void SetText(const char* text) override { bar->SetPaneText(static_cast<int>(m_nIndex), text); }
};

}  // namespace

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateEx(parent, 0, style, id); }

BOOL CStatusBar::CreateEx(CWnd* parent, DWORD, DWORD style, UINT id) {
    m_size = CSize{0, kStatusHeight};
    return CreateBar(parent, style, style & 0xFFFF, id, "msctls_statusbar32");
}

// Replaces the earlier panes, so indexes and texts from before the call no longer hold. Message
// panes start empty.
BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
    m_panes.clear();
    for (int i = 0; i < count; ++i) {
        Pane p;
        p.id = ids[i];
        if (p.id != ID_SEPARATOR) p.text = AfxLoadString(p.id);
        m_panes.push_back(p);
    }
    return TRUE;
}

UINT CStatusBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[static_cast<std::size_t>(index)].id : 0;
}

int CStatusBar::CommandToIndex(UINT id) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_panes[static_cast<std::size_t>(i)].id == id) return i;
    return -1;
}

BOOL CStatusBar::SetPaneText(int index, const char* text, BOOL) {
    if (index < 0 || index >= GetCount()) return FALSE;
    std::string t = text ? text : "";
    Pane& p = m_panes[static_cast<std::size_t>(index)];
    // Idle updates set the same text again and again; comparing first avoids a repaint on each
    // pass.
    if (p.text != t) {
        p.text = t;
        Invalidate();
    }
    return TRUE;
}

std::string CStatusBar::GetPaneText(int index) const {
    if (index < 0 || index >= GetCount()) return std::string();
    const Pane& p = m_panes[static_cast<std::size_t>(index)];
    // The text of a disabled pane is hidden, not erased, so enabling the pane brings it back.
    return p.enabled ? p.text : std::string();
}

BOOL CStatusBar::IsPaneEnabled(int index) const {
    return index >= 0 && index < GetCount() && m_panes[static_cast<std::size_t>(index)].enabled;
}

void CStatusBar::EnablePane(int index, BOOL enable) {
    if (index < 0 || index >= GetCount()) return;
    m_panes[static_cast<std::size_t>(index)].enabled = enable;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL) {
    CStatusCmdUI state;
    state.bar = this;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    // m_nIndex doubles as the pane index that CStatusCmdUI writes to, so it must advance over
    // skipped panes as well.
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = m_panes[state.m_nIndex].id;
        // The message pane belongs to the frame, not to a command.
        if (state.m_nID == ID_SEPARATOR) continue;
        // A pane no one updates keeps its text.
        state.DoUpdate(target, FALSE);
    }
}

// ---------------------------------------------------------------------------

void AfxRegisterToolBar(UINT id, std::vector<UINT> buttons) {
    std::lock_guard<std::mutex> lk(BR().mu);
    // Registering an id again replaces its earlier button list.
    BR().toolBars[id] = std::move(buttons);
}

// Declared outside the unnamed namespace because CToolBar names this global class as its friend;
// inside one it would be a different class without access to m_buttons.
class CToolCmdUI : public CCmdUI {
public:
    CToolBar* bar = nullptr;
    void Enable(BOOL on) override {
        m_bEnableChanged = TRUE;
        bar->m_buttons[m_nIndex].enabled = on;
    }
    void SetCheck(int check) override { bar->m_buttons[m_nIndex].check = check; }
    void SetText(const char*) override {}
};

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) {
    return CreateEx(parent, 0, style, CRect(0, 0, 0, 0), id);
}

BOOL CToolBar::CreateEx(CWnd* parent, DWORD, DWORD style, CRect, UINT id) {
    m_size = CSize{0, kToolBarHeight};
    return CreateBar(parent, style, style & 0xFFFF, id, "ToolbarWindow32");
}

BOOL CToolBar::LoadToolBar(UINT resourceId) {
    std::vector<UINT> ids;
    {
        // The lock ends with this block, before SetButtons calls into the frame's layout. The
        // mutex is not recursive, so reaching the registry again while holding it would deadlock.
        std::lock_guard<std::mutex> lk(BR().mu);
        auto it = BR().toolBars.find(resourceId);
        if (it == BR().toolBars.end()) return FALSE;
        ids = it->second;
    }
    return SetButtons(ids.data(), static_cast<int>(ids.size()));
}

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
    // New buttons start enabled and unchecked; the next idle update brings them to their commands'
    // state.
    m_buttons.clear();
    for (int i = 0; i < count; ++i) {
        Button b;
        b.id = ids[i];
        m_buttons.push_back(b);
    }
    // The bar's width depends on its buttons, so the frame has to place it again.
    if (m_pDockSite) m_pDockSite->RecalcLayout();
    return TRUE;
}

UINT CToolBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? m_buttons[static_cast<std::size_t>(index)].id : 0;
}

// Id 0 gives -1, since separators share that id and name no command.
int CToolBar::CommandToIndex(UINT id) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_buttons[static_cast<std::size_t>(i)].id == id && id != 0) return i;
    return -1;
}

BOOL CToolBar::IsButtonEnabled(int index) const {
    return index >= 0 && index < GetCount() && m_buttons[static_cast<std::size_t>(index)].enabled;
}

BOOL CToolBar::IsButtonChecked(int index) const {
    return index >= 0 && index < GetCount() && m_buttons[static_cast<std::size_t>(index)].check != 0;
}

BOOL CToolBar::PressButton(UINT id) {
    int i = CommandToIndex(id);
    if (i < 0 || !m_buttons[static_cast<std::size_t>(i)].enabled) return FALSE;
    CWnd* owner = GetOwner();
    if (!owner) return FALSE;
    // Posted, so the command runs after the mouse handler has returned. The id travels in the low
    // word of wParam and must fit in 16 bits. TRUE does not mean that a handler ran.
    owner->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
    return TRUE;
}

// Adds up widths from the left, starting at x = 2. With ids {100, 0, 101} the first button spans 2
// to 25, the separator 25 to 33 and the last button 33 to 56.
CRect CToolBar::GetItemRect(int index) const {
    LONG x = 2;
    for (int i = 0; i < GetCount(); ++i) {
        LONG w = m_buttons[static_cast<std::size_t>(i)].id ? kButtonWidth : kSeparatorWidth;
        if (i == index) return CRect(x, 2, x + w, 2 + kButtonHeight);
        x += w;
    }
    return CRect();
}

int CToolBar::HitTest(CPoint point) const {
    // Separators never count as hits. PtInRect leaves out the right and bottom edges, so the
    // border between two adjacent buttons belongs to the right one.
    for (int i = 0; i < GetCount(); ++i)
        if (m_buttons[static_cast<std::size_t>(i)].id && GetItemRect(i).PtInRect(point)) return i;
    return -1;
}

void CToolBar::OnLButtonUp(UINT, CPoint point) {
    int i = HitTest(point);
    if (i >= 0) PressButton(m_buttons[static_cast<std::size_t>(i)].id);
}

// The last item's right edge plus a margin of 2: the three items that end at 56 give a bar 58 wide
// and 26 high.
CSize CToolBar::CalcFixedLayout(BOOL, BOOL) {
    CRect last = GetItemRect(GetCount() - 1);
    return CSize{last.right + 2, kToolBarHeight};
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    CToolCmdUI state;
    state.bar = this;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = m_buttons[state.m_nIndex].id;
        if (state.m_nID == 0) continue;
        state.DoUpdate(target, disableIfNoHandler);
    }
}

// ---------------------------------------------------------------------------

void AfxRegisterDialogTemplate(UINT templateId, DialogTemplateBuilder build) {
    std::lock_guard<std::mutex> lk(BR().mu);
    BR().templates[templateId] = std::move(build);
}

// Returns a copy, so the caller can run the builder without holding the registry lock.
DialogTemplateBuilder AfxFindDialogTemplate(UINT templateId) {
    std::lock_guard<std::mutex> lk(BR().mu);
    auto it = BR().templates.find(templateId);
    return it == BR().templates.end() ? DialogTemplateBuilder() : it->second;
}

BOOL CDialogBar::Create(CWnd* parent, UINT templateId, UINT style, UINT id) {
    // Looked up before any window exists, so a missing template leaves nothing to undo.
    DialogTemplateBuilder build = AfxFindDialogTemplate(templateId);
    if (!build) return FALSE;
    if (!CreateBar(parent, WS_CHILD | WS_VISIBLE, style & 0xFFFF, id, "AfxDialogBar"))
        return FALSE;
    CSize size;
    if (!build(m_hWnd, &size)) {
        // CreateBar may already have added the bar to the frame; destroying the window takes it
        // off again through WM_DESTROY.
        DestroyWindow();
        return FALSE;
    }
    m_size = size;
    // The layout done in CreateBar ran before the template's size was known, so it is repeated.
    if (m_pDockSite) m_pDockSite->RecalcLayout();
    return TRUE;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    CCmdUI state;
    // Visits direct children only. One state object serves them all, since DoUpdate resets the
    // enable flag for each control.
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        int id = ::GetDlgCtrlID(c);
        if (id == 0 || id == 0xFFFF) continue;
        state.m_nID = static_cast<UINT>(id);
        state.m_pOther = CWnd::FromHandle(c);
        bool disable = disableIfNoHandler;
        if (disable) {
            // Only push buttons and plain check and radio buttons go grey by
            // themselves; combos, edits and automatic buttons stay as they are.
            constexpr DWORD kAutoCheck = 3, kAuto3State = 6, kGroupBox = 7, kAutoRadio = 9;
            // The low four bits of a button's style give its kind: 2, a plain check box, may go
            // grey, while 3, an automatic one, may not. A handler can still disable either by
            // calling Enable.
            DWORD kind = static_cast<DWORD>(::GetWindowLong(c, GWL_STYLE)) & 0x0F;
            if (plat::WindowClass(c) != "Button" || kind == kAutoCheck || kind == kAuto3State ||
                kind == kGroupBox || kind == kAutoRadio)
                disable = false;
        }
        state.DoUpdate(target, disable ? TRUE : FALSE);
    }
}

// ---------------------------------------------------------------------------

BOOL CReBar::Create(CWnd* parent, DWORD, DWORD style, UINT id) {
    // Top alignment is added whatever the caller passes.
    return CreateBar(parent, style, (style & 0xFFFF) | CBRS_ALIGN_TOP, id, "ReBarWindow32");
}

BOOL CReBar::AddBar(CWnd* bar, const char*, void*, DWORD) {
    if (!bar || !bar->IsKindOf(RUNTIME_CLASS(CControlBar))) return FALSE;
    CControlBar* b = static_cast<CControlBar*>(bar);
    b->m_pHost = this;
    // Only the pointer is kept: the rebar does not own the bar, which must outlive its use here.
    m_bands.push_back(b);
    if (m_pDockSite) m_pDockSite->RecalcLayout();
    return TRUE;
}

// Widths add up and the tallest band sets the height: visible bands of 58 x 26 and 100 x 22 give
// 158 x 26. Hidden bands take no room.
CSize CReBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
    CSize s;
    for (CControlBar* b : m_bands) {
        if (!b->m_hWnd || !b->IsWindowVisible()) continue;
        CSize bs = b->CalcFixedLayout(stretch, horizontal);
        s.cx += bs.cx;
        s.cy = std::max(s.cy, bs.cy);
    }
    return s;
}

void CReBar::LayoutBands(const CRect& area) {
    LONG x = area.left;
    for (CControlBar* b : m_bands) {
        // Skips the same bands as CalcFixedLayout, so the row fills the width computed there. Each
        // band gets the full height of the area.
        if (!b->m_hWnd || !b->IsWindowVisible()) continue;
        CSize bs = b->CalcFixedLayout(TRUE, TRUE);
        b->MoveWindow(x, area.top, bs.cx, area.Height());
        x += bs.cx;
    }
}
