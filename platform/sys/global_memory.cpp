#include "platform/sys/global_memory.h"

#include <new>
#include <vector>

namespace plat {

struct GlobalBlock {
    std::vector<BYTE> bytes;
};

HGLOBAL GlobalAlloc(UINT, std::size_t size) {
    // Bytes are always zeroed: a block is never handed out with stale contents.
    auto* block = new (std::nothrow) GlobalBlock;
    if (!block) return nullptr;
    try {
        block->bytes.assign(size, 0);
    } catch (const std::bad_alloc&) {
        delete block;
        return nullptr;
    }
    return block;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    delete block;
    return nullptr;
}

void* GlobalLock(HGLOBAL block) {
    return block && !block->bytes.empty() ? block->bytes.data() : nullptr;
}

BOOL GlobalUnlock(HGLOBAL block) { return block ? 1 : 0; }

std::size_t GlobalSize(HGLOBAL block) { return block ? block->bytes.size() : 0; }

}  // namespace plat
