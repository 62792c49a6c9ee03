// The mouse pointer's shape and confinement. The window system has no
// pictures of its own: a cursor names one of the standard shapes, which the
// front end shows with the desktop's own pointers. A program's cursor
// resource is registered as the standard shape that stands in for it.
#pragma once

#include "platform/win/types.h"

struct CursorHandleTag;
using HCURSOR = CursorHandleTag*;

// The standard shapes (LoadCursor with no instance).
constexpr UINT IDC_ARROW = 32512;
constexpr UINT IDC_IBEAM = 32513;
constexpr UINT IDC_WAIT = 32514;
constexpr UINT IDC_SIZEWE = 32644;

// The cursor of a standard shape, or of a program's cursor resource (the
// instance is not looked at: there is one module); null for an unknown one.
HCURSOR LoadCursor(HINSTANCE instance, UINT id);
// Makes the cursor current; returns the one it replaces (null for none set).
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Confines the pointer to a rectangle in screen coordinates; null frees it.
BOOL ClipCursor(const RECT* rect);
// The confinement, FALSE when the pointer is free.
BOOL GetClipCursor(RECT* rect);

namespace plat {

// The standard shape a cursor shows (IDC_ARROW for none).
UINT CursorShape(HCURSOR cursor);
// A program's cursor resource, shown as the standard shape given.
void RegisterCursorResource(UINT id, UINT standardShape);
// Back to the arrow, unconfined, with no registered resources.
void ResetCursors();

}  // namespace plat
