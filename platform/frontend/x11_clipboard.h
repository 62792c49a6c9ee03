// The X clipboard's text, read through a connection of our own: whole
// however large (the owner hands a large text over in pieces), with the
// owner's refusal and a silent owner told apart from an empty clipboard,
// and read again only when the clipboard changed hands.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

struct SDL_Window;

namespace plat::frontend {

class X11Clipboard {
  public:
    // Connects to `display` (null: $DISPLAY); IsOpen() tells whether it could.
    explicit X11Clipboard(const char* display = nullptr);
    ~X11Clipboard();
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;
    bool IsOpen() const;

    struct Read {
        enum State {
            kUnchanged,  // the same owner as when last read
            kText,       // `bytes` are the text as the owner gave it (UTF-8 asked for)
            kNoText,     // no owner, or an owner without text
            kTooLarge,   // longer than the limit
            kFailed,     // the owner did not answer in time or answered garbage
        };
        State state = kUnchanged;
        std::string bytes;
    };
    // The clipboard's text when it changed hands since the last call (the
    // first call always reads). Texts longer than `limit` bytes are not
    // kept; an owner is waited for at most `timeoutMs` between its answers.
    Read Pull(std::size_t limit, unsigned timeoutMs);

    // The program put its own text on the clipboard through SDL (whose
    // window `sdlWindow` is): the owner that holds it now is not read back.
    void NoteOwnCopy(SDL_Window* sdlWindow);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat::frontend
