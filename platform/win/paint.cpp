#include "platform/win/paint.h"

#include <algorithm>

#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/system.h"

using namespace plat::win_internal;

namespace {

RECT ClientOf(const Window& w) {
    return RECT{0, 0, w.rect.right - w.rect.left, std::max<LONG>(w.rect.bottom - w.rect.top - BandOf(w), 0)};
}

bool VisibleLocked(const Window* w) {
    for (; w; w = w->parent ? Find(w->parent) : nullptr)
        if ((w->style & WS_VISIBLE) == 0) return false;
    return true;
}

HWND PaintTargetIn(HWND h, DWORD thread, HWND filter) {
    Window* w = Find(h);
    if (!w || w->dying || (w->style & WS_VISIBLE) == 0) return nullptr;
    if (w->thread == thread && w->invalid &&
        (!filter || filter == h || IsDescendant(filter, h)))
        return h;
    for (HWND c : w->children)
        if (HWND found = PaintTargetIn(c, thread, filter)) return found;
    return nullptr;
}

// The window's offset from the screen origin.
POINT ScreenOrigin(HWND h) {
    POINT p;
    for (Window* w = Find(h); w; w = w->parent ? Find(w->parent) : nullptr) {
        p.x += w->rect.left;
        p.y += w->rect.top + BandOf(*w);
    }
    return p;
}

void CollectInvalid(HWND h, std::vector<HWND>* out) {
    Window* w = Find(h);
    if (!w) return;
    if (w->invalid) out->push_back(h);
    for (HWND c : w->children) CollectInvalid(c, out);
}

}  // namespace

namespace plat::win_internal {

POINT ClientOriginLocked(HWND h) { return ScreenOrigin(h); }

void InvalidateLocked(Window* w, const RECT* rect, bool erase) {
    RECT client = ClientOf(*w);
    RECT area = client;
    if (rect && !IntersectRect(&area, rect, &client)) return;
    if (w->invalid)
        UnionRect(&w->update, &w->update, &area);
    else
        w->update = area;
    w->invalid = true;
    w->erase = w->erase || erase;
    if (auto t = FindThread(w->thread)) Signal(*t);
}

void InvalidateTreeLocked(Window* w) {
    InvalidateLocked(w, nullptr, true);
    for (HWND c : w->children)
        if (Window* cw = Find(c)) InvalidateTreeLocked(cw);
}

HWND FindPaintTarget(const ThreadState& t, HWND filter) {
    if (filter == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1))) return nullptr;
    for (HWND top : Sys().topLevels)
        if (HWND found = PaintTargetIn(top, t.id, filter)) return found;
    return nullptr;
}

}  // namespace plat::win_internal

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    if (!hwnd) {
        for (auto& [h, w] : Sys().windows) InvalidateLocked(w.get(), nullptr, erase != FALSE);
        return TRUE;
    }
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    InvalidateLocked(w, rect, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    w->paintUnanswered = false;
    if (!w->invalid) return TRUE;
    RECT left = w->update;
    bool all = !rect || (rect->left <= left.left && rect->top <= left.top &&
                         rect->right >= left.right && rect->bottom >= left.bottom);
    if (!all) {
        // A band cut off one side of the box shrinks it; any other cut keeps it.
        if (rect->left <= left.left && rect->right >= left.right) {
            if (rect->top <= left.top && rect->bottom > left.top) left.top = rect->bottom;
            else if (rect->bottom >= left.bottom && rect->top < left.bottom) left.bottom = rect->top;
        } else if (rect->top <= left.top && rect->bottom >= left.bottom) {
            if (rect->left <= left.left && rect->right > left.left) left.left = rect->right;
            else if (rect->right >= left.right && rect->left < left.right) left.right = rect->left;
        }
        all = IsRectEmpty(&left);
    }
    if (all) {
        w->invalid = false;
        w->erase = false;
        w->update = RECT{};
    } else {
        w->update = left;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    if (rect) *rect = w->invalid ? w->update : RECT{};
    return w->invalid ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
    std::vector<HWND> due;
    {
        std::lock_guard<std::mutex> lk(Sys().mu);
        Window* w = Find(hwnd);
        if (!w) return FALSE;
        if (w->thread != CurrentId()) return FALSE;
        if (!VisibleLocked(w)) return TRUE;
        CollectInvalid(hwnd, &due);
    }
    for (HWND h : due) {
        MSG m{h, WM_PAINT, 0, 0, 0};
        {
            std::lock_guard<std::mutex> lk(Sys().mu);
            Window* w = Find(h);
            if (!w || !w->invalid || !VisibleLocked(w)) continue;
        }
        DispatchMessage(&m);
    }
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Window* w = Find(hwnd);
    if (!w || !rect) return FALSE;
    *rect = ClientOf(*w);
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    if (!Find(hwnd) || !point) return FALSE;
    POINT o = ScreenOrigin(hwnd);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    if (!Find(hwnd) || !point) return FALSE;
    POINT o = ScreenOrigin(hwnd);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
    if (!rect) return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* rect) {
    if (!rect) return FALSE;
    *rect = RECT{};
    return TRUE;
}

BOOL CopyRect(RECT* dst, const RECT* src) {
    if (!dst || !src) return FALSE;
    *dst = *src;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect) {
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top ? TRUE : FALSE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
    if (!a || !b) return FALSE;
    return a->left == b->left && a->top == b->top && a->right == b->right &&
                   a->bottom == b->bottom
               ? TRUE
               : FALSE;
}

BOOL PtInRect(const RECT* rect, POINT p) {
    if (!rect) return FALSE;
    return p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom
               ? TRUE
               : FALSE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL InflateRect(RECT* rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *dst = RECT{};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    if (IsRectEmpty(a)) {
        *dst = *b;
    } else if (IsRectEmpty(b)) {
        *dst = *a;
    } else {
        *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top),
                    std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    }
    return IsRectEmpty(dst) ? FALSE : TRUE;
}

namespace plat {

bool TakeUpdate(HWND hwnd, RECT* area, bool* erase) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Window* w = Find(hwnd);
    if (!w) return false;
    if (area) *area = w->invalid ? w->update : RECT{};
    if (erase) *erase = w->invalid && w->erase;
    w->invalid = false;
    w->erase = false;
    w->update = RECT{};
    w->paintUnanswered = false;
    return true;
}

}  // namespace plat
