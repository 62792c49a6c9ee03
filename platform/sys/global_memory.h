// Movable memory blocks handed between a program and an outside library: the
// library allocates the block, the program reads and frees it. A handle knows
// its own size, so a reader can bound what a library claims the block holds.
#pragma once

#include <cstddef>

#include "platform/core/types.h"

namespace plat {

struct GlobalBlock;
using HGLOBAL = GlobalBlock*;

constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;

// A block of `size` bytes (zero-filled with GMEM_ZEROINIT), or null.
HGLOBAL GlobalAlloc(UINT flags, std::size_t size);
// Frees the block; returns null on success (as the caller's handle should become).
HGLOBAL GlobalFree(HGLOBAL block);
// The block's bytes; null for a null handle or an empty block. Blocks never move here, so
// locking only hands out the address.
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
// The size the block was allocated with; 0 for a null handle.
std::size_t GlobalSize(HGLOBAL block);

}  // namespace plat
