/*
 * Ties GDI handles to the lifetime of objects and forwards drawing calls to the context handle in
 * m_hDC. A creation call passes its new handle to Attach, which takes it only into an empty
 * object, and the destructor deletes it. A context is deleted only when it is marked as owned;
 * paint and client contexts are given back to their window instead. Selecting through a typed
 * overload returns a non-owning wrapper of the previous object from a per-thread pool. The usual
 * order is select, draw, select the old object back, then let the new one go.
 */
#include "platform/afx/dc.h"

#include <memory>
#include <vector>

// The handle is cleared even when GDI reports failure, so neither a second call nor the destructor
// tries it again.
BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    BOOL ok = ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return ok;
}

// A null handle from a failed creation becomes FALSE here, which is how the Create functions
// report failure. A refused handle stays with the caller.
BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (m_hObject || !object) return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                       BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, const char* faceName) {
    return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline,
                               strikeOut, charSet, outPrecision, clipPrecision, quality,
                               pitchAndFamily, faceName));
}

BOOL CFont::CreateFontIndirect(const LOGFONT* logFont) { return Attach(::CreateFontIndirect(logFont)); }
BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    return Attach(::CreatePen(style, width, color));
}
BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

// CPaintDC and CClientDC have already cleared m_hDC by the time this runs, and their m_owned is
// false.
CDC::~CDC() {
    if (m_owned) DeleteDC();
}

BOOL CDC::Attach(HDC hdc, bool own) {
    if (m_hDC || !hdc) return FALSE;
    m_hDC = hdc;
    m_owned = own;
    return TRUE;
}

HDC CDC::Detach() {
    HDC h = m_hDC;
    m_hDC = nullptr;
    m_owned = false;
    return h;
}

// Tests for a held context before creating one, so a refused call makes nothing that would need
// deleting.
BOOL CDC::CreateCompatibleDC(CDC* dc) {
    if (m_hDC) return FALSE;
    m_hDC = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
    m_owned = m_hDC != nullptr;
    return m_hDC != nullptr;
}

// Deletes whatever handle is held without looking at m_owned; to let go of a borrowed context, use
// Detach.
BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    BOOL ok = ::DeleteDC(m_hDC);
    m_hDC = nullptr;
    m_owned = false;
    return ok;
}

namespace {

// The objects handed back by SelectObject live until the next idle time,
// like the framework's other temporary objects: they only name the handle.
// A temporary names a handle it does not own.
template <class T>
struct Loose : T {
    // Runs before ~CGdiObject, whose DeleteObject then finds a null handle. Without it, trimming
    // the pool would delete objects that others still own or have selected.
    ~Loose() override { this->Detach(); }
};

template <class T>
T* Temporary(HGDIOBJ h) {
    if (!h) return nullptr;
    // One pool for each T on each thread, so no lock is needed, and selecting pens does not push
    // out fonts.
    thread_local std::vector<std::unique_ptr<Loose<T>>> pool;
    // Trimmed before adding: at 65 entries the oldest 32 go, 33 stay and the new one makes 34. A
    // returned wrapper is dropped no sooner than the 34th later selection of the same type on this
    // thread.
    if (pool.size() > 64) pool.erase(pool.begin(), pool.begin() + 32);
    auto obj = std::make_unique<Loose<T>>();
    obj->m_hObject = h;
    T* raw = obj.get();
    pool.push_back(std::move(obj));
    return raw;
}

}  // namespace

// A null font passes a null handle, and the result is null when GDI returns no previous object.
CFont* CDC::SelectObject(CFont* font) {
    return Temporary<CFont>(::SelectObject(m_hDC, font ? font->m_hObject : nullptr));
}
CPen* CDC::SelectObject(CPen* pen) {
    return Temporary<CPen>(::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr));
}
CBrush* CDC::SelectObject(CBrush* brush) {
    return Temporary<CBrush>(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    return Temporary<CBitmap>(::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr));
}
HGDIOBJ CDC::SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
HGDIOBJ CDC::SelectStockObject(int index) { return ::SelectObject(m_hDC, ::GetStockObject(index)); }

COLORREF CDC::SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
COLORREF CDC::SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }

BOOL CDC::TextOut(int x, int y, const char* text, int length) {
    return ::TextOut(m_hDC, x, y, text, length);
}
BOOL CDC::TextOut(int x, int y, const std::string& text) {
    return ::TextOut(m_hDC, x, y, text.data(), static_cast<int>(text.size()));
}
BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, const char* text, int length) {
    // The length is made unsigned, so it must be the real count: -1 would turn into 4294967295.
    return ::ExtTextOut(m_hDC, x, y, options, rect, text, static_cast<UINT>(length), nullptr);
}
int CDC::DrawText(const char* text, int length, RECT* rect, UINT format) {
    return ::DrawText(m_hDC, text, length, rect, format);
}
int CDC::DrawText(const std::string& text, RECT* rect, UINT format) {
    return ::DrawText(m_hDC, text.data(), static_cast<int>(text.size()), rect, format);
}
CSize CDC::GetTextExtent(const char* text, int length) const {
    SIZE s;
    ::GetTextExtentPoint32(m_hDC, text, length, &s);
    return CSize{s.cx, s.cy};
}
CSize CDC::GetTextExtent(const std::string& text) const {
    return GetTextExtent(text.data(), static_cast<int>(text.size()));
}
BOOL CDC::GetTextMetrics(TEXTMETRIC* metrics) const { return ::GetTextMetrics(m_hDC, metrics); }

// Returns the position before the move, so a caller can go back to it.
CPoint CDC::MoveTo(int x, int y) {
    POINT old;
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old.x, old.y);
}
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
BOOL CDC::Rectangle(const RECT* r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
void CDC::FillRect(const RECT* rect, CBrush* brush) {
    ::FillRect(m_hDC, rect, brush ? static_cast<HBRUSH>(brush->m_hObject) : nullptr);
}
void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
    // The brush lives for this one fill and is never selected, so the context's own brush is
    // unchanged.
    HBRUSH b = ::CreateSolidBrush(color);
    ::FillRect(m_hDC, rect, b);
    ::DeleteObject(b);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    // Turns the extent into edges: x = 10 and cx = 5 give right = 15, and since FillRect leaves
    // out the right edge, columns 10 to 14 are filled.
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}
void CDC::FrameRect(const RECT* rect, CBrush* brush) {
    ::FrameRect(m_hDC, rect, brush ? static_cast<HBRUSH>(brush->m_hObject) : nullptr);
}
void CDC::InvertRect(const RECT* rect) { ::InvertRect(m_hDC, rect); }
COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
    ::SetPixel(m_hDC, x, y, color);
    return color;
}
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, width, height, src ? src->m_hDC : nullptr, srcX, srcY, rop);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
    // Set directly rather than through Attach, leaving m_owned false so that the base never calls
    // DeleteDC on it.
    m_hDC = ::BeginPaint(m_hWnd, &m_ps);
}

CPaintDC::~CPaintDC() {
    ::EndPaint(m_hWnd, &m_ps);
    m_hDC = nullptr;
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { m_hDC = ::GetDC(m_hWnd); }

// A context from GetDC is returned with ReleaseDC, not deleted, and clearing the handle leaves the
// base destructor nothing to act on.
CClientDC::~CClientDC() {
    ::ReleaseDC(m_hWnd, m_hDC);
    m_hDC = nullptr;
}
