// Files dragged from the desktop and dropped on a window: a window says it
// takes them (DragAcceptFiles), the front end hands the dropped names to it
// in one WM_DROPFILES, and the window reads them and frees the list.
#pragma once

#include <string>
#include <vector>

#include "platform/win/types.h"

struct DropHandleTag;
using HDROP = DropHandleTag*;

constexpr UINT WM_DROPFILES = 0x0233;

void DragAcceptFiles(HWND window, BOOL accept);
// With index 0xFFFFFFFF the number of files; else the length of the name
// (without its end), copied into buffer (cut to size - 1, ended) when one is
// given.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
// Where the files were dropped, in the window's client coordinates.
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);

namespace plat {

// The window itself or its nearest ancestor that takes dropped files, or
// null.
HWND DropTarget(HWND window);
// A list of dropped files (names in the program's code page) for
// WM_DROPFILES; freed by DragFinish.
HDROP MakeDrop(std::vector<std::string> files, POINT point);

}  // namespace plat
