// The print preview: the document's pages as real-size braille pages with
// the binding holes of braille paper, in a window over the main frame's
// client area, with the buttons Print, Next page, Previous page and Close,
// worked by keys (Tab, Enter, Space, the access letters, Page Down and Page
// Up, Esc) and voiced by the main frame as the focus moves.
#pragma once

#include "editor/print/ink_pages.h"
#include "platform/afx/msgmap.h"
#include "platform/afx/wnd.h"
#include "platform/gdi/gdi.h"

class CTavView;

inline constexpr int IDC_PREVIEW_PRINT = 0xE304;  // the preview's Print
inline constexpr int IDC_PREVIEW_NEXT = 0xE305;
inline constexpr int IDC_PREVIEW_PREV = 0xE306;
inline constexpr int IDC_PREVIEW_CLOSE = 0xE307;
inline constexpr int IDC_PREVIEW_PAGE = 0xE308;

class CPrintPreviewWnd : public CWnd {
public:
    // Shows pages 1 to `total` of the view's document, starting at `page`.
    CPrintPreviewWnd(CTavView* view, unsigned page, unsigned total);
    BOOL Open(HWND frame);

    unsigned Page() const { return m_nPage; }
    void ShowPage(unsigned page);
    // The options the pages are laid out with (before they are scaled).
    static InkOptions LayoutOptions(bool mirror);

    void OnPaint();
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Press(int id);
    void MoveFocus(int step, HWND from = nullptr);
    void DrawPage(HDC dc);

    CTavView* m_pView;
    unsigned m_nPage;
    unsigned m_nTotal;
    InkPage m_Layout;

    DECLARE_MESSAGE_MAP()
};
