// Command targets and their message maps.
//
// A class's message map is a constant table of rows, chained to its base
// class's table. A message or command is looked up from the most derived
// class's table to the root, each table from its first row to its last: the
// first row that matches wins, so a row declared earlier in a class hides a
// later one for the same message or id, and any row of a derived class hides
// the base's.
//
// Handlers are named without "&": ON_COMMAND(ID_FILE_NEW, OnFileNew) or, for a
// base class's handler, ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew).
#pragma once

#include "platform/afx/object.h"
#include "platform/win/types.h"

class CCmdTarget;
class CCmdUI;
class CMenu;
class CWnd;

// What one row's handler is called with; it sets `result` for a message.
struct AfxCall {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    UINT nID = 0;            // commands and notifications: the id
    void* pExtra = nullptr;  // update-UI: the CCmdUI; notifications: NMHDR
    LRESULT result = 0;
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND for commands, control notifications and update-UI
    UINT nCode;     // notification code, CN_COMMAND or CN_UPDATE_COMMAND_UI
    UINT nID;       // first id of the range
    UINT nLastID;   // last id of the range
    // Runs the handler; false means "not handled after all" (update-UI rows
    // whose handler asked to continue routing).
    bool (*pfn)(CCmdTarget* target, AfxCall& call);
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// What OnCmdMsg hands a WM_NOTIFY row.
struct NMHDR;
struct AFX_NOTIFY {
    NMHDR* pNMHDR;
    LRESULT* pResult;
};

// Command codes of OnCmdMsg besides control notification codes.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

// Filled by OnCmdMsg when it is only asked whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Looks the command (nCode CN_COMMAND or a control notification; for
    // WM_NOTIFY rows MAKELONG(code, WM_NOTIFY)) or its update-UI (nCode
    // CN_UPDATE_COMMAND_UI, pExtra the CCmdUI) up in this object's maps and
    // runs the handler. With `pHandlerInfo` it only says whether a handler
    // exists. Derived classes route on to other targets (view, document,
    // frame, application).
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The first row of this object's maps for a window message, or null.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// The state of one command's user interface (menu item, status pane, tool
// button, control) as update-UI handlers set it.
class CCmdUI {
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;           // position in the menu or bar
    CMenu* m_pMenu = nullptr;    // the menu holding the item, or null
    CMenu* m_pSubMenu = nullptr; // the popup the item opens, or null
    CWnd* m_pOther = nullptr;    // the bar or control, or null
    UINT m_nIndexMax = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);  // 0 clear, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(const char* text);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks `target` (and whatever it routes to) for the state. With
    // `disableIfNoHandler`, a command nobody handles is disabled.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
};

// A CCmdUI that only records what a handler set: the update-UI gate of a
// command uses it to decide whether the command may run.
class CTestCmdUI : public CCmdUI {
public:
    BOOL m_bEnabled = TRUE;
    int m_nCheck = 0;
    BOOL m_bRadio = FALSE;
    BOOL m_bTextSet = FALSE;
    const char* m_lastText = nullptr;
    void Enable(BOOL bOn) override;
    void SetCheck(int nCheck) override;
    void SetRadio(BOOL bOn) override;
    void SetText(const char* text) override;
};

#include "platform/afx/msgmap.h"
