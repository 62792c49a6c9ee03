// Drawing objects of the framework over platform/gdi: device contexts (the
// paint context of WM_PAINT, a window's context), fonts, pens, brushes and
// bitmaps that delete their handle when they go.
#pragma once

#include <string>

#include "platform/afx/bars.h"
#include "platform/gdi/gdi.h"

// Holds one GDI handle, or none while m_hObject is null. The derived classes add creation and a
// typed conversion. Their creation calls need an empty object: call DeleteObject or Detach before
// using one again.
class CGdiObject : public CObject {
public:
    HGDIOBJ m_hObject = nullptr;
    // Harmless on an empty or detached object. A GDI object should not be deleted while a context
    // has it selected, so select the old one back before this one goes out of scope.
    ~CGdiObject() override { DeleteObject(); }
    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL DeleteObject();
    BOOL Attach(HGDIOBJ object);
    // Passes ownership to the caller, who must then delete the handle.
    HGDIOBJ Detach();
};

class CFont : public CGdiObject {
public:
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight,
                    BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                    BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, const char* faceName);
    BOOL CreateFontIndirect(const LOGFONT* logFont);
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // A constructor returns no result, so a failed creation shows only as a null GetSafeHandle.
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    BOOL CreatePen(int style, int width, COLORREF color);
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    BOOL CreateSolidBrush(COLORREF color);
};

class CBitmap : public CGdiObject {
public:
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
};

// Wraps one device context. The handle is public and derived classes fill it themselves, so
// whether it is deleted at the end rests on m_owned and not on where it came from.
class CDC : public CObject {
public:
    HDC m_hDC = nullptr;

    CDC() = default;
    ~CDC() override;  // a context made by CreateCompatibleDC is deleted
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    // `own`: the context is deleted with this object, as one it made.
    BOOL Attach(HDC hdc, bool own = false);
    // Also drops ownership, so a context made by CreateCompatibleDC becomes the caller's to
    // delete.
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();

    // The typed overloads return a short-lived wrapper of the object selected before. Use it to
    // select that object back, and do not delete it or store it for long.
    CFont* SelectObject(CFont* font);
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CBitmap* SelectObject(CBitmap* bitmap);
    // Works on raw handles and makes no wrapper, so the result does not depend on the pool and can
    // be kept.
    HGDIOBJ SelectObject(HGDIOBJ object);
    HGDIOBJ SelectStockObject(int index);

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);

    BOOL TextOut(int x, int y, const char* text, int length);
    BOOL TextOut(int x, int y, const std::string& text);
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, const char* text, int length);
    int DrawText(const char* text, int length, RECT* rect, UINT format);
    int DrawText(const std::string& text, RECT* rect, UINT format);
    CSize GetTextExtent(const char* text, int length) const;
    CSize GetTextExtent(const std::string& text) const;
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const;

    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(const RECT* rect);
    void FillRect(const RECT* rect, CBrush* brush);
    void FillSolidRect(const RECT* rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FrameRect(const RECT* rect, CBrush* brush);
    void InvertRect(const RECT* rect);
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF GetPixel(int x, int y) const;
    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, DWORD rop);

protected:
    // Stays false for paint and client contexts, which are released in their own destructors.
    bool m_owned = false;  // made by CreateCompatibleDC or attached to own
};

// The context of one WM_PAINT: BeginPaint when made, EndPaint when gone.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps;

private:
    // Kept as a handle, so EndPaint gets the window that BeginPaint was given without going back
    // to the CWnd.
    HWND m_hWnd;
};

// A window's context outside WM_PAINT.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

private:
    // The window passed to GetDC, needed again for the matching ReleaseDC.
    HWND m_hWnd;
};
