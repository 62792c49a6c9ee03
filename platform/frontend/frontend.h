// What a person sees and touches: an SDL2 window showing a top-level window
// of the window system (with the dialogs it owns laid over it), real key-down
// and key-up events turned into set-1 scan codes of the Japanese 106-key
// keyboard, mouse buttons and the wheel, resizing and closing. The frontend
// runs on the user-interface thread inside its message loop: it takes over
// the thread's wait for messages (plat::SetMessageWaitHook), so every loop,
// modal ones included, shows the window and takes its events.
#pragma once

#include <memory>
#include <string>

#include "platform/win/win.h"

union SDL_Event;

namespace plat::frontend {

struct Options {
    bool headless = false;  // no window: the program runs on its messages alone
    std::string title;      // the window's caption; empty: the frame's text
    std::string program = "tav";  // how the program was started, for the messages
};

// Takes "--headless" out of the arguments; true when it was there.
bool TakeHeadless(int* argc, char** argv);

// True when a display is there to open a window on (DISPLAY or
// WAYLAND_DISPLAY is set).
bool HaveDisplay();
// What to tell a person who started `program` with no display.
std::string NoDisplayMessage(const std::string& program);

// The set-1 scan code (and E0 prefix) of an SDL scan code on the Japanese
// 106-key keyboard; 0 when the key has none.
WORD ScanCodeOf(int sdlScancode, bool* extended);

class Frontend {
public:
    Frontend();
    ~Frontend();
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    // Opens the window for `frame` on the calling (user-interface) thread and
    // takes over its waits for messages (plat::SetMessageWaitHook), so that
    // the application's own loop, and every modal loop, shows the window and
    // takes its events. False, with the reason, when no window can be
    // opened. In headless mode nothing is opened and this succeeds.
    bool Open(HWND frame, const Options& options, std::string* error);
    // Gives the thread's waits back and closes the window.
    void Close();
    bool IsOpen() const;

    // Turns one SDL event into input of the window system. The desktop
    // input method's composition and committed text go to the focused
    // window when the input method is open on it: the composition into the
    // window system's store for it with WM_IME_STARTCOMPOSITION,
    // WM_IME_COMPOSITION and WM_IME_ENDCOMPOSITION, committed text as the
    // result and then typed as WM_IME_CHAR. The text of a plain key is not
    // typed again: its key-down typed it.
    void Feed(const SDL_Event& event);
    // Text input (the desktop's input method) on while the focused window
    // has the input method open, off everywhere else; the pump calls it
    // before every wait.
    void FollowFocus();
    bool TextInputOn() const;
    // Shows the frame's image now when it changed.
    void Present();
    // What the thread does instead of blocking for messages: shows the
    // frame, then waits for SDL events (at most `timeoutMs`, and never long)
    // and feeds them in.
    void Pump(DWORD timeoutMs);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A plain message loop with the frontend open on `frame`, until WM_QUIT;
// returns its exit code, or 1 when the window cannot be opened (the reason
// goes to standard error).
int Run(HWND frame, const Options& options);

}  // namespace plat::frontend
