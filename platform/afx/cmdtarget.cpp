/*
 * Routes commands, notifications and update requests to handlers by searching message maps from
 * the most derived class to its bases. CCmdUI carries an update request to a handler, which
 * answers by calling Enable, SetCheck, SetRadio or SetText on it; these act on a menu item or a
 * window. DoUpdate ties the two together and can disable an item whose command has no handler.
 * CTestCmdUI only records the answers.
 */
#include "platform/afx/cmdtarget.h"

#include "platform/afx/menu.h"
#include "platform/afx/wnd.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // The root of the chain: an entry with a null pfn ends each list, and the null base function
    // ends the walk.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

namespace {

bool CodeMatches(const AFX_MSGMAP_ENTRY& e, UINT message, UINT code) {
    if (e.nMessage != message) return false;
    // Notification codes are often negative and arrive cut to 16 bits: -2 is 0xFFFFFFFE in a map
    // entry but 0xFFFE here, so only low words are compared.
    if (message == WM_NOTIFY) return LOWORD(e.nCode) == LOWORD(code);
    return e.nCode == code;
}

}  // namespace

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    UINT message = WM_COMMAND;
    UINT code = static_cast<UINT>(nCode);
    // A notification packs WM_NOTIFY into the high word of nCode and its own code into the low
    // word.
    if (nCode != CN_UPDATE_COMMAND_UI && HIWORD(static_cast<UINT>(nCode)) == WM_NOTIFY) {
        message = WM_NOTIFY;
        code = LOWORD(static_cast<UINT>(nCode));
    }
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            if (!CodeMatches(*e, message, code) || nID < e->nID || nID > e->nLastID) continue;
            // With pHandlerInfo the call is only a question: it names the target and does not run
            // the handler.
            if (pHandlerInfo) {
                pHandlerInfo->pTarget = this;
                return TRUE;
            }
            AfxCall call;
            call.message = message;
            call.nID = nID;
            call.pExtra = pExtra;
            if (nCode == CN_UPDATE_COMMAND_UI) {
                CCmdUI* ui = static_cast<CCmdUI*>(pExtra);
                // Cleared before the call; a handler that sets it again makes the result FALSE, so
                // the caller can try another target.
                ui->m_bContinueRouting = FALSE;
                e->pfn(this, call);
                return !ui->m_bContinueRouting;
            }
            // The first match decides. A handler that returns 0 ends the search here, without
            // trying base class maps.
            if (e->pfn(this, call)) return TRUE;
            return FALSE;
        }
    }
    return FALSE;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e)
            if (e->nMessage == message && message != WM_COMMAND && message != WM_NOTIFY)
                return e;
    return nullptr;
}

void CCmdUI::Enable(BOOL bOn) {
    if (m_pMenu) {
        // An item that opens a submenu is left alone, yet the change is still recorded below.
        if (!m_pSubMenu)
            m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
    } else if (m_pOther) {
        m_pOther->EnableWindow(bOn);
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
    if (m_pMenu) {
        if (!m_pSubMenu)
            m_pMenu->CheckMenuItem(m_nIndex,
                                   MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther) {
        constexpr UINT kSetCheck = 0x00F1;  // a button's check-state message
        m_pOther->SendMessage(kSetCheck, static_cast<WPARAM>(nCheck), 0);
    }
}

void CCmdUI::SetRadio(BOOL bOn) {
    if (m_pMenu) {
        if (!m_pSubMenu)
            m_pMenu->SetItemRadio(m_nIndex, bOn);
    } else {
        // SetCheck is virtual, so a derived class's own version receives this.
        SetCheck(bOn ? 1 : 0);
    }
}

void CCmdUI::SetText(const char* text) {
    if (m_pMenu) {
        if (!m_pSubMenu) m_pMenu->SetItemText(m_nIndex, text ? text : "");
    } else if (m_pOther) {
        m_pOther->SetWindowText(text ? text : "");
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
    if (!target) return FALSE;
    m_bEnableChanged = FALSE;
    BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // An explicit Enable from the handler wins. Otherwise the item is enabled exactly when the
    // target has a command handler; passing info keeps that command from running.
    if (disableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        BOOL hasHandler = target->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(hasHandler);
    }
    return handled;
}

void CTestCmdUI::Enable(BOOL bOn) {
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
}
void CTestCmdUI::SetCheck(int nCheck) { m_nCheck = nCheck; }
// Also sets m_nCheck, so a radio mark reads as checked.
void CTestCmdUI::SetRadio(BOOL bOn) {
    m_bRadio = bOn;
    m_nCheck = bOn ? 1 : 0;
}
void CTestCmdUI::SetText(const char* text) {
    m_bTextSet = TRUE;
    m_lastText = text;
}
