#include "platform/win/drop.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/win/window.h"

struct DropHandleTag {
    std::vector<std::string> files;
    POINT point;
};

namespace {

std::mutex g_lock;
std::set<HWND> g_accepting;

}  // namespace

void DragAcceptFiles(HWND window, BOOL accept) {
    std::lock_guard<std::mutex> lock(g_lock);
    if (accept)
        g_accepting.insert(window);
    else
        g_accepting.erase(window);
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
    if (!drop) return 0;
    if (index == 0xFFFFFFFFu) return static_cast<UINT>(drop->files.size());
    if (index >= drop->files.size()) return 0;
    const std::string& name = drop->files[index];
    if (buffer && size > 0) {
        const std::size_t n = std::min<std::size_t>(name.size(), size - 1);
        std::memcpy(buffer, name.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<UINT>(name.size());
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    if (!drop || !point) return FALSE;
    *point = drop->point;
    return TRUE;
}

void DragFinish(HDROP drop) { delete drop; }

namespace plat {

HWND DropTarget(HWND window) {
    std::lock_guard<std::mutex> lock(g_lock);
    for (HWND w = window; w && IsWindow(w); w = GetParent(w))
        if (g_accepting.count(w)) return w;
    return nullptr;
}

HDROP MakeDrop(std::vector<std::string> files, POINT point) {
    auto* drop = new DropHandleTag;
    drop->files = std::move(files);
    drop->point = point;
    return drop;
}

}  // namespace plat
