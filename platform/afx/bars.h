// Control bars of a frame: the status bar with its panes, the tool bar with
// its buttons, the dialog bar holding controls made from a dialog template,
// and the rebar that puts bars side by side in one row.
//
// At idle time the frame asks every visible bar to update: each pane,
// button and dialog-bar control asks for its command's update-UI through the
// frame's routing (so the active view can set a status pane). Commands and
// control notifications of a bar go to its owner frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/afx/frame.h"

struct CSize {
    LONG cx = 0;
    LONG cy = 0;
};

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD style) { m_dwStyle = style; }
    BOOL IsVisible() const { return IsWindowVisible(); }
    // The bar's size in the frame's layout.
    virtual CSize CalcFixedLayout(BOOL stretch, BOOL horizontal);
    virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) = 0;
    // Shows or hides the bar's window; the frame lays its bars out again.
    void Show(BOOL show);
    CFrameWnd* GetDockingFrame() const { return m_pDockSite; }
    // The rebar that holds the bar, or null.
    class CReBar* m_pHost = nullptr;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override {}

protected:
    BOOL CreateBar(CWnd* parent, DWORD windowStyle, DWORD barStyle, UINT id, const char* cls);
    DWORD m_dwStyle = 0;
    CFrameWnd* m_pDockSite = nullptr;
    CSize m_size;
};

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT id = AFX_IDW_STATUS_BAR);
    BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = 0,
                  DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
    // One pane per id; ID_SEPARATOR is the message pane. A pane's starting
    // text is the string of its id.
    BOOL SetIndicators(const UINT* ids, int count);
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    UINT GetItemID(int index) const;
    int CommandToIndex(UINT id) const;
    BOOL SetPaneText(int index, const char* text, BOOL update = TRUE);
    std::string GetPaneText(int index) const;
    // A disabled pane shows no text.
    BOOL IsPaneEnabled(int index) const;
    void EnablePane(int index, BOOL enable);

    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

protected:
    struct Pane {
        UINT id = 0;
        std::string text;
        BOOL enabled = TRUE;
    };
    std::vector<Pane> m_panes;
};

// Tool bar buttons as data under a resource id: command ids in order, 0 for
// a separator.
void AfxRegisterToolBar(UINT id, std::vector<UINT> buttons);

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT id = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = 0, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                  CRect borders = CRect(0, 0, 0, 0), UINT id = AFX_IDW_TOOLBAR);
    // The buttons registered under the id; FALSE when there are none.
    BOOL LoadToolBar(UINT resourceId);
    BOOL SetButtons(const UINT* ids, int count);
    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    UINT GetItemID(int index) const;
    int CommandToIndex(UINT id) const;
    BOOL IsButtonEnabled(int index) const;
    BOOL IsButtonChecked(int index) const;
    // What a click on the button does: its command to the owner frame,
    // when enabled.
    BOOL PressButton(UINT id);
    // The button under a point of the bar's area, or -1.
    int HitTest(CPoint point) const;
    CRect GetItemRect(int index) const;

    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;

protected:
    struct Button {
        UINT id = 0;
        BOOL enabled = TRUE;
        int check = 0;
    };
    std::vector<Button> m_buttons;
    friend class CToolCmdUI;

    void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

// Makes the controls of a dialog template inside `parent` and gives the
// template's size; FALSE when it cannot. The dialog layouts register theirs.
using DialogTemplateBuilder = std::function<BOOL(HWND parent, CSize* size)>;
void AfxRegisterDialogTemplate(UINT templateId, DialogTemplateBuilder build);
// The builder of a template, or an empty function.
DialogTemplateBuilder AfxFindDialogTemplate(UINT templateId);

class CDialogBar : public CControlBar {
    DECLARE_DYNAMIC(CDialogBar)
public:
    // Makes the bar with the controls of the template; FALSE when the
    // template is missing or its controls cannot be made.
    virtual BOOL Create(CWnd* parent, UINT templateId, UINT style, UINT id);
    // Update-UI for every control with an id: a push button or plain check
    // or radio button whose command no one handles is disabled.
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
};

class CReBar : public CControlBar {
    DECLARE_DYNAMIC(CReBar)
public:
    BOOL Create(CWnd* parent, DWORD ctrlStyle = 0,
                DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_REBAR);
    // Puts the bar in the rebar's row, after the bars added before.
    BOOL AddBar(CWnd* bar, const char* text = nullptr, void* bitmap = nullptr, DWORD bandStyle = 0);
    const std::vector<CControlBar*>& Bands() const { return m_bands; }
    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    // Places the bands side by side inside `area` (frame coordinates).
    void LayoutBands(const CRect& area);

protected:
    std::vector<CControlBar*> m_bands;
};
