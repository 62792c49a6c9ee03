// The editing surface of a document: for now it draws the document's rows as
// braille cells on the page background; key input and editing are not here
// yet.
#pragma once

#include "platform/afx/doc.h"
#include "platform/afx/wnd.h"
#include "platform/gdi/gdi.h"

class CTavDoc;

class CTavView : public CView {
    DECLARE_DYNCREATE(CTavView)
public:
    CTavView();
    ~CTavView() override;

    CTavDoc* GetDocument() const;
    void OnDraw(CDC* dc) override;
    void OnInitialUpdate() override;

    // Paints the rows into `hdc` from the document's top line.
    void DrawRows(HDC hdc);
    void OnPaint();
    int OnCreate(CREATESTRUCT* cs);
    void OnDestroy();

    int m_nCellWidth = 0;
    int m_nRowHeight = 0;

    // ==== Line editing and typed input (line_edit / typing files) ====
    // Line editing: all int results are 1 done, 0 refused or nothing done.
    void OnInsLine();
    void OnInsPage();
    void OnUpdateInsLine(CCmdUI* cmdUI);
    int OnCrCur();
    int OnCrLine();
    int OnCrPage();
    int OnDelInput();
    int OnBsInput();
    void OnDelLogiLine(BOOL bSave);
    int OnPageDelInput();
    // Cursor-line editing and typed input.
    void OnDelLogiBottom(BOOL bSave);
    int OnDelToBottom(BOOL bSave);
    int OnBsToTop(BOOL bSave);
    int OnBsLogiTop(BOOL bSave);
    int OnWordAdd();
    int OnWordSep();
    int OnTabInput();
    int OnSetDac(int position, int smallKana);
    // Bits 0-7 the character; bits 8-11 quiet flags (0x200 alone also keeps
    // the page and line announcements back). 0 refused or on a page-number
    // line, 1 inserted, 2 inserted with a wrap.
    int OnNomalInput(int code);
    void PageLineEdit(const BYTE* cells, const BYTE* info);
    // -1 no memory, 0 fitted, 1 wrapped with the cursor on the new line, 2
    // wrapped with the cursor on its line, 3 the line was emptied and removed.
    int InsData(const BYTE* cells, const BYTE* info, int column);
    void DeleteAfterWordLap();

    // The view state and primitives the editing above leans on.
    int m_bEditBusy = 0;
    int m_bKeyDown = 0;
    int m_bLineEndBell = 1;
    CPoint m_ptCaretPos{};
    CPoint m_ptCaretSize{};
    void MoveCaretPos(int x, int y);
    void CurSw(BOOL bCurSw);
    void SpeakCell(int column, int flags);
    BOOL PostPinRefresh();
    void RedrawCursorLine();
    BOOL IsNomalV();
    void OnCurHome();
    void OnCurEnd();
    int OnCurLeft();
    int OnCurNext();
    int OnCurBefore();
    void OnCurTopPage();
    void OnCurBeforeSection();
    // ==== end of line editing and typed input ====

private:
    HFONT m_hTenjiFont = nullptr;

    DECLARE_MESSAGE_MAP()
};
