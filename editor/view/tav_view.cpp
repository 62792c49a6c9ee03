// The editing surface's drawing.
#include "editor/view/tav_view.h"

#include <string>

#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/doc/tenji_line.h"

IMPLEMENT_DYNCREATE(CTavView, CView)

BEGIN_MESSAGE_MAP(CTavView, CView)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

// The braille glyph of a cell code: 0x80+p below pattern 0x20, 0xC0+p above,
// a blank 0x20.
char16_t BrailleGlyph(BYTE cell) {
    if (cell >= 0x80 && cell < 0xA0) return static_cast<char16_t>(0x2800 + (cell - 0x80));
    if (cell >= 0xC0) return static_cast<char16_t>(0x2800 + (cell - 0xC0));
    return 0x2800;
}

}  // namespace

CTavView::CTavView() = default;

CTavView::~CTavView() = default;

CTavDoc* CTavView::GetDocument() const { return dynamic_cast<CTavDoc*>(m_pDocument); }

int CTavView::OnCreate(CREATESTRUCT* cs) {
    if (CView::OnCreate(cs) == -1) return -1;
    const int size = static_cast<int>(theApp.m_lFontSize);
    m_nCellWidth = size + 1;
    m_nRowHeight = size + 4;
    m_hTenjiFont = CreateFont(-size, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    return 0;
}

void CTavView::OnDestroy() {
    if (m_hTenjiFont) DeleteObject(m_hTenjiFont);
    m_hTenjiFont = nullptr;
    CView::OnDestroy();
    if (auto* main = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd)) main->ResetStatusBar();
}

void CTavView::OnInitialUpdate() { CView::OnInitialUpdate(); }

void CTavView::OnPaint() {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(m_hWnd, &ps);
    DrawRows(hdc);
    EndPaint(m_hWnd, &ps);
}

void CTavView::OnDraw(CDC*) {}

void CTavView::DrawRows(HDC hdc) {
    CRect client;
    GetClientRect(&client);
    HBRUSH screen = CreateSolidBrush(theApp.m_clrScreen);
    FillRect(hdc, &client, screen);
    DeleteObject(screen);
    CTavDoc* doc = GetDocument();
    if (!doc || !m_hTenjiFont) return;
    CTenjiBuffer& buf = doc->m_Buffer;
    HGDIOBJ old = SelectObject(hdc, m_hTenjiFont);
    SetBkMode(hdc, TRANSPARENT);
    LineNode* node = buf.m_pViewTop ? buf.m_pViewTop : buf.m_Lines.LineStart()->next;
    int y = 2;
    for (; node && node->IsData() && y < client.bottom; node = node->next, y += m_nRowHeight) {
        const BYTE* text = node->record + 2;
        std::u16string cells;
        for (int i = 0; i < 46 && text[i] && text[i] != 0x0D && text[i] != 0x0C; ++i) cells += BrailleGlyph(text[i]);
        SetTextColor(hdc, IsPageNumberLine(node->flags) ? theApp.m_clrPageLine : theApp.m_clrNomalLine);
        if (!cells.empty()) TextOutW(hdc, 4, y, cells.c_str(), static_cast<int>(cells.size()));
    }
    // The end mark below the last line.
    if (y < client.bottom && buf.m_nFirstCell == 0) {
        SetTextColor(hdc, theApp.m_clrNomalLine);
        TextOut(hdc, 4, y, "◎", 2);
    }
    SelectObject(hdc, old);
}
