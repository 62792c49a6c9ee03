// Window messages between the user's programs. Each program's window system
// lives in its own process, so a window of another program cannot be found or
// sent to directly; a program that answers others opens a link under a short
// name of its own, and others reach it through that name.
//
// A link is a local socket in the user's private folder (mode 0600 in a 0700
// folder), and the listener serves only peers of the same user (the kernel's
// account of the peer, not anything the peer says). A message is a message
// id, wParam, lParam and an optional short text; the listener checks it
// against the program's own list of what it takes from outside, hands it to
// the program's window on that window's thread (sent, or posted when the
// sender asked for that) and returns the window's answer. A text travels as
// the block of WM_COPYDATA (dwData = wParam). Anything else on the socket
// (another user, a frame that is too long, not ours or cut short, a message
// the program does not take) is refused and the connection closed; the
// program never sees it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win/types.h"

namespace plat {

// The longest text a message carries.
inline constexpr std::size_t kLinkTextMax = 1024;

struct LinkMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::string text;   // only with WM_COPYDATA
    bool post = false;  // queued for the window; the answer is whether it was queued
};

// What a program takes from outside; true lets the message through.
using LinkFilter = std::function<bool(const LinkMessage&)>;

// The socket of a link name: names are 1 to 32 of a-z, 0-9 and '-'. Empty
// for any other name or when the user has no private folder.
std::string LinkPath(std::string_view name);

class LinkListener {
public:
    LinkListener();
    ~LinkListener();
    LinkListener(const LinkListener&) = delete;
    LinkListener& operator=(const LinkListener&) = delete;

    // Opens the link `name` for `window` on a thread of its own. False when
    // the name is bad, another program answers on it already, or the socket
    // cannot be made. A socket left behind by a program that ended is
    // replaced.
    bool Start(std::string_view name, HWND window, LinkFilter accept);
    // Closes the link and removes its socket; waits for a message being
    // handed on.
    void Stop();
    bool Listening() const;
    // Messages refused so far (for tests and traces).
    int Refused() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Whether a program answers on the link `name`.
bool LinkAnswers(std::string_view name);

// Sends a message to the program on the link `name` and returns its window's
// answer; nothing when no program answers, it refused the message or did not
// answer within `timeoutMs`.
std::optional<LRESULT> LinkSendMessage(std::string_view name, UINT message, WPARAM wParam, LPARAM lParam,
                                       std::string_view text = {}, int timeoutMs = 5000);
// Queues a message for the program's window; whether it was queued.
bool LinkPostMessage(std::string_view name, UINT message, WPARAM wParam, LPARAM lParam, int timeoutMs = 5000);

// A window of another program as the window system would give it: a window
// of this process (found by FindWindow), or the window of a program in
// another process, reached through the program's link.
class OutsideWindow {
public:
    OutsideWindow() = default;
    explicit OutsideWindow(HWND local) : local_(local) {}
    static OutsideWindow Linked(std::string link);
    // A window of this process when `className`/`windowName` find one, else
    // the program on `link` when it answers; nothing otherwise.
    static OutsideWindow Find(const char* className, const char* windowName, std::string_view link);
    explicit operator bool() const { return local_ || !link_.empty(); }
    bool operator==(const OutsideWindow&) const = default;
    bool IsLocal() const { return local_ != nullptr; }
    // The window's answer; 0 when it does not answer (or refuses).
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const;
    bool Post(UINT message, WPARAM wParam, LPARAM lParam) const;
    // Whether it is still there.
    bool Exists() const;
    // Asks the program to end: a quit message to the thread of a window of
    // this process; a window of another program is closed (its program's
    // loop is its own).
    void Quit() const;

private:
    HWND local_ = nullptr;
    std::string link_;
};

// The wire form, for tests that speak to a listener directly: a 32-byte
// header (magic "TAVL", version 1, kind 0 send or 1 post, text length u16,
// message u32, reserved u32 0, wParam u64, lParam i64, little-endian) and the
// text; the answer is 16 bytes (magic "TAVR", status u32 0 done or 1 refused,
// result i64).
inline constexpr std::size_t kLinkHeaderSize = 32;
inline constexpr std::size_t kLinkAnswerSize = 16;
std::string EncodeLinkMessage(const LinkMessage& message);

}  // namespace plat
