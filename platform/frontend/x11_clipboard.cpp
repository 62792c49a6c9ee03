#include "platform/frontend/x11_clipboard.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

#include <chrono>
#include <climits>
#include <functional>

namespace plat::frontend {

struct X11Clipboard::Impl {
    Display* dpy = nullptr;
    ::Window window = 0;  // ours: where the owner puts the text
    Atom clipboard = 0, utf8 = 0, incr = 0, property = 0;
    int fixesEvent = -1;    // XFixes' first event number, -1 without it
    bool changed = true;    // the clipboard changed hands since it was read
    ::Window ownOwner = 0;  // the owner holding the program's own text

    using Clock = std::chrono::steady_clock;

    // Takes every waiting event; a change of the clipboard's owner is noted.
    // True when one of them matched `want`, which is stored in `out`.
    bool Take(const std::function<bool(const XEvent&)>& want, XEvent* out) {
        while (XPending(dpy) > 0) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (fixesEvent >= 0 && ev.type == fixesEvent + XFixesSelectionNotify) {
                changed = true;
                continue;
            }
            if (want && want(ev)) {
                *out = ev;
                return true;
            }
        }
        return false;
    }

    // Waits until an event matches `want`; false when `timeoutMs` passes.
    bool Wait(const std::function<bool(const XEvent&)>& want, XEvent* out, unsigned timeoutMs) {
        const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (Take(want, out)) return true;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0) return false;
            pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left));
        }
    }

    // The property's value, taken away so that the owner can send the next
    // piece; false when there is none.
    bool TakeProperty(Atom* type, std::string* bytes) {
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, window, property, 0, LONG_MAX / 4, True, AnyPropertyType, type,
                               &format, &count, &after, &data) != Success)
            return false;
        bytes->clear();
        if (data) {
            if (format == 8) bytes->assign(reinterpret_cast<const char*>(data), count);
            XFree(data);
        }
        return true;
    }

    Read ReadText(std::size_t limit, unsigned timeoutMs) {
        Read out;
        if (XGetSelectionOwner(dpy, clipboard) == None) {
            out.state = Read::kNoText;
            return out;
        }
        XDeleteProperty(dpy, window, property);
        XConvertSelection(dpy, clipboard, utf8, property, window, CurrentTime);
        XEvent ev;
        if (!Wait(
                [&](const XEvent& e) {
                    return e.type == SelectionNotify && e.xselection.requestor == window;
                },
                &ev, timeoutMs)) {
            out.state = Read::kFailed;
            return out;
        }
        if (ev.xselection.property == None) {
            out.state = Read::kNoText;  // nothing the owner can give as text
            return out;
        }
        Atom type = None;
        std::string piece;
        if (!TakeProperty(&type, &piece)) {
            out.state = Read::kFailed;
            return out;
        }
        if (type == incr) {
            // A large text comes in pieces: each one is put in the property
            // once the last was taken, and an empty one ends it. Pieces past
            // the limit are still taken, so that the owner finishes.
            bool tooLarge = false;
            for (;;) {
                if (!Wait(
                        [&](const XEvent& e) {
                            return e.type == PropertyNotify && e.xproperty.window == window &&
                                   e.xproperty.atom == property &&
                                   e.xproperty.state == PropertyNewValue;
                        },
                        &ev, timeoutMs) ||
                    !TakeProperty(&type, &piece)) {
                    out.state = Read::kFailed;
                    out.bytes.clear();
                    return out;
                }
                if (piece.empty()) break;
                if (!tooLarge && out.bytes.size() + piece.size() > limit) {
                    tooLarge = true;
                    out.bytes.clear();
                    out.bytes.shrink_to_fit();
                }
                if (!tooLarge) out.bytes += piece;
            }
            out.state = tooLarge ? Read::kTooLarge : Read::kText;
            return out;
        }
        if (type != utf8) {
            out.state = Read::kFailed;
            return out;
        }
        if (piece.size() > limit) {
            out.state = Read::kTooLarge;
            return out;
        }
        out.state = Read::kText;
        out.bytes = std::move(piece);
        return out;
    }
};

X11Clipboard::X11Clipboard(const char* display) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.dpy = XOpenDisplay(display);
    if (!m.dpy) return;
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    m.window = XCreateWindow(m.dpy, DefaultRootWindow(m.dpy), -10, -10, 1, 1, 0, CopyFromParent,
                             InputOnly, CopyFromParent, CWEventMask, &attributes);
    m.clipboard = XInternAtom(m.dpy, "CLIPBOARD", False);
    m.utf8 = XInternAtom(m.dpy, "UTF8_STRING", False);
    m.incr = XInternAtom(m.dpy, "INCR", False);
    m.property = XInternAtom(m.dpy, "TAV_CLIPBOARD", False);
    int error = 0;
    if (XFixesQueryExtension(m.dpy, &m.fixesEvent, &error)) {
        XFixesSelectSelectionInput(m.dpy, m.window, m.clipboard,
                                   XFixesSetSelectionOwnerNotifyMask |
                                       XFixesSelectionWindowDestroyNotifyMask |
                                       XFixesSelectionClientCloseNotifyMask);
    } else {
        m.fixesEvent = -1;  // without it every pull reads
    }
    XFlush(m.dpy);
}

X11Clipboard::~X11Clipboard() {
    if (impl_->dpy) XCloseDisplay(impl_->dpy);
}

bool X11Clipboard::IsOpen() const { return impl_->dpy != nullptr; }

X11Clipboard::Read X11Clipboard::Pull(std::size_t limit, unsigned timeoutMs) {
    Impl& m = *impl_;
    if (!m.dpy) return {Read::kFailed, {}};
    XEvent unused;
    m.Take(nullptr, &unused);
    if (!m.changed && m.fixesEvent >= 0) return {};
    m.changed = false;
    const ::Window owner = XGetSelectionOwner(m.dpy, m.clipboard);
    if (owner != None && owner == m.ownOwner) return {};  // the program's own text
    return m.ReadText(limit, timeoutMs);
}

void X11Clipboard::NoteOwnCopy(SDL_Window* sdlWindow) {
    Impl& m = *impl_;
    if (!m.dpy) return;
    // SDL's request to take the clipboard must have reached the server
    // before the owner is asked for.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (sdlWindow && SDL_GetWindowWMInfo(sdlWindow, &info) && info.subsystem == SDL_SYSWM_X11)
        XSync(info.info.x11.display, False);
    m.ownOwner = XGetSelectionOwner(m.dpy, m.clipboard);
}

}  // namespace plat::frontend
