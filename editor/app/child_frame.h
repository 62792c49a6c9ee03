// The document window: the child frame of one document, with its page bar
// (a vertical scroll bar over the document's lines and four page buttons) on
// its right and its ruler (cell scale, tab stops, indent marker) on its top.
#pragma once

#include "platform/afx/bars.h"
#include "platform/afx/frame.h"

inline constexpr UINT kIdRuler = 136;
inline constexpr UINT kIdPageBar = 140;
inline constexpr UINT kIdPageScroll = 1082;
inline constexpr UINT kIdTopButton = 1083;
inline constexpr UINT kIdBottomButton = 1084;
inline constexpr UINT kIdBeforePageButton = 1085;
inline constexpr UINT kIdNextPageButton = 1086;
inline constexpr UINT kIdIndentMarker = 1033;
inline constexpr UINT kIdcRulerDrag = 139;  // the pointer while the indent marker is dragged

class CTavScrollBar : public CDialogBar {
    DECLARE_DYNAMIC(CTavScrollBar)
public:
    int m_nLastMax = 0;
    int m_nLastPos = 0;

    BOOL Create(CWnd* parent, UINT templateId, UINT style, UINT id) override;
    void OnSize(UINT type, int cx, int cy);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    LRESULT OnVScrollMessage(WPARAM wParam, LPARAM lParam);
    void OnSetScroll(int maximum, int position);

    DECLARE_MESSAGE_MAP()
};

class CRulerBar : public CDialogBar {
    DECLARE_DYNAMIC(CRulerBar)
public:
    int m_nDragColumn = 0;
    int m_bDragMode = 0;
    CRect m_rcBand;
    CRect m_rcDragArea;
    int m_nIndentColumn = 0;
    int m_nDisplaySide = 0;
    int m_nColumnCount = 0;
    const BYTE* m_pTabStops = nullptr;

    HCURSOR m_hSavedCursor = nullptr;

    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    BOOL PreTranslateMessage(MSG* msg) override;
    void SetDragMode();
    void MoveIndentMarker(int column);
    // The ruler column of a click at `x` (before the first-shown offset).
    int ColumnAt(int x) const;

    DECLARE_MESSAGE_MAP()
};

class CChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CChildFrame)
public:
    CRulerBar m_wndRuler;
    CTavScrollBar m_wndPageBar;

    int OnCreate(CREATESTRUCT* cs);
    void OnDestroy();
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnSelchangeDispModeCombo();
    void OnSelchangeDispCharCombo();
    void OnSelchangeInputModeCombo();
    void OnSelchangeInputCharCombo();
    void OnTopButton();
    void OnBottomButton();
    void OnBeforePageButton();
    void OnNextPageButton();
    void OnUpdatePageButton(CCmdUI* ui);
    void OnUpdateRulerShow();
    void RedrawRuler();
    void OnVScrollBar(UINT code, UINT position);
    // The document window's own system menu, voiced.
    void OnMenuSelect(UINT item, UINT flags, HMENU menu);
    void OnInitMenu(CMenu* menu);

private:
    void PageButton(UINT buttonId, UINT command);
    int ComboSelection(UINT id);

    DECLARE_MESSAGE_MAP()
};
