#include "platform/win/cursor.h"

#include <map>
#include <mutex>

namespace {

std::mutex g_lock;
std::map<UINT, UINT> g_resources;  // resource id -> standard shape
HCURSOR g_current = nullptr;
bool g_clipped = false;
RECT g_clip{};

bool IsStandard(UINT id) {
    return id == IDC_ARROW || id == IDC_IBEAM || id == IDC_WAIT || id == IDC_SIZEWE;
}

// A cursor handle carries its standard shape; it is never dereferenced.
HCURSOR HandleOf(UINT shape) {
    return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(shape));
}

}  // namespace

// The program's resources live in the one module there is, whatever
// instance handle names it.
HCURSOR LoadCursor(HINSTANCE, UINT id) {
    std::lock_guard<std::mutex> lock(g_lock);
    if (IsStandard(id)) return HandleOf(id);
    auto it = g_resources.find(id);
    return it != g_resources.end() ? HandleOf(it->second) : nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    std::lock_guard<std::mutex> lock(g_lock);
    HCURSOR previous = g_current;
    g_current = cursor;
    return previous;
}

HCURSOR GetCursor() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_current;
}

BOOL ClipCursor(const RECT* rect) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_clipped = rect != nullptr;
    g_clip = rect ? *rect : RECT{};
    return TRUE;
}

BOOL GetClipCursor(RECT* rect) {
    std::lock_guard<std::mutex> lock(g_lock);
    if (rect) *rect = g_clip;
    return g_clipped ? TRUE : FALSE;
}

namespace plat {

UINT CursorShape(HCURSOR cursor) {
    const auto shape = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(cursor));
    return IsStandard(shape) ? shape : IDC_ARROW;
}

void RegisterCursorResource(UINT id, UINT standardShape) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_resources[id] = IsStandard(standardShape) ? standardShape : IDC_ARROW;
}

void ResetCursors() {
    std::lock_guard<std::mutex> lock(g_lock);
    g_resources.clear();
    g_current = nullptr;
    g_clipped = false;
    g_clip = RECT{};
}

}  // namespace plat
