// Window records: creation and destruction, the relations between windows,
// their class, text, style, id, visibility and enabled state, and look-up by
// class and caption.
#pragma once

#include <string>
#include <vector>

#include "platform/win/constants.h"
#include "platform/win/types.h"

// Creates a window owned by the calling thread. For a WS_CHILD window `parent`
// is its parent; for any other it is the owner (taken to its top-level
// window). `proc` receives WM_CREATE before this returns; a WM_CREATE answer
// of -1 destroys the window again and returns null.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, UINT_PTR id,
                    WindowProc proc, void* createParam = nullptr);

// Destroys the window, the windows it owns and its children: WM_DESTROY from
// the window down to its children, then WM_NCDESTROY from the children up.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// Default handling: WM_SETTEXT/WM_GETTEXT/WM_GETTEXTLENGTH use the record's
// text, WM_CLOSE destroys the window, an activation gives the window the focus
// unless the focus already is inside it.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Top-level windows by class and caption (null matches any).
HWND FindWindow(const char* className, const char* windowName);
// Children of `parent` (top-level windows when null) after `childAfter`.
HWND FindWindowEx(HWND parent, HWND childAfter, const char* className, const char* windowName);

HWND GetParent(HWND hwnd);  // the parent of a child, else the owner
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetAncestor(HWND hwnd, UINT relation);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND hwnd);
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);

// Texts are Shift-JIS; a copy that has to be cut is cut before a whole
// character, never between the two bytes of one.
int GetClassName(HWND hwnd, char* buffer, int size);
int GetWindowText(HWND hwnd, char* buffer, int size);
int GetWindowTextLength(HWND hwnd);
BOOL SetWindowText(HWND hwnd, const char* text);

LONG_PTR GetWindowLong(HWND hwnd, int index);
LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value);

BOOL ShowWindow(HWND hwnd, int command);  // returns whether it was visible
BOOL IsWindowVisible(HWND hwnd);           // it and all its ancestors
BOOL EnableWindow(HWND hwnd, BOOL enable);  // returns whether it was disabled
BOOL IsWindowEnabled(HWND hwnd);

BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
int GetSystemMetrics(int index);

namespace plat {

// Dragging a top-level window by its caption with the mouse: a left button
// going down on `target` asks WM_NCHITTEST of it, and of its parent while the
// answer is HTTRANSPARENT; HTCAPTION starts the drag of that window's
// top-level window, and each mouse position moves it by as much as the mouse
// moved (WM_MOVE). The front end and the test desk drive it alike.
class CaptionDrag {
public:
    // True when the press starts a drag (the press is then the drag's, not
    // the window's).
    bool Begin(HWND target, POINT screen);
    void MoveTo(POINT screen);
    void End() { window_ = nullptr; }
    HWND Window() const { return window_; }

private:
    HWND window_ = nullptr;
    POINT grab_{};  // the mouse position relative to the window's corner
};

// Where a mouse press at a screen point lands among the windows shown for
// the top-level window `frame`: the windows it owns (dialogs, open menus)
// lie over it, the newest on top, and the deepest visible, enabled child
// under the point takes it. A point on the frame's menu bar gives the frame
// with `menuBar` set; null when the point is outside them all.
HWND WindowAtPoint(HWND frame, POINT screen, bool* menuBar = nullptr);

// The window's text and class as strings (empty for a dead handle).
std::string WindowText(HWND hwnd);
std::string WindowClass(HWND hwnd);

// Replaces the window's procedure and returns the one it had (empty for a
// dead handle): a framework object takes over a window made elsewhere, such
// as a control of a dialog, and hands what it does not handle to the old one.
WindowProc SetWindowProc(HWND hwnd, WindowProc proc);

// The size of the screen the windows live on; tests may change it.
void SetScreenSize(int width, int height);

// A top-level popup window with a caption (a dialog, a message box) has a
// band of this height above its client area (and above its menu bar, when it
// has one), where its title is drawn.
constexpr int kCaptionHeight = 20;
int CaptionBandHeight(HWND hwnd);

// The visible and hidden children of `parent` in the order they lie, the
// topmost first: the first child lies on top, except that a child made
// WS_EX_TRANSPARENT (a group box) lies beneath all its siblings, so that what
// it surrounds shows, and takes no mouse presses.
std::vector<HWND> ChildrenTopFirst(HWND parent);

}  // namespace plat
