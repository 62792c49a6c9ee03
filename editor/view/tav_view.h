// The editing surface of a document: for now it draws the document's rows as
// braille cells on the page background; key input and editing are not here
// yet.
#pragma once

#include "platform/afx/doc.h"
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

private:
    HFONT m_hTenjiFont = nullptr;

    DECLARE_MESSAGE_MAP()
};
