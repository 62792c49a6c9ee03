#include "platform/frontend/frontend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/core/sjis.h"
#include "platform/frontend/x11_clipboard.h"
#include "platform/gdi/gdi.h"
#include "platform/sys/clipboard.h"
#include "platform/sys/sound_sdl.h"
#include "platform/win/imm.h"

namespace plat::frontend {

namespace {

// The largest desktop text taken in (UTF-8 bytes), and the longest wait for
// the program that holds it between its answers.
constexpr std::size_t kMaxClipboardText = 64u << 20;
constexpr unsigned kClipboardWaitMs = 3000;

// Mouse messages, as the window system numbers them.
constexpr UINT kMouseMove = 0x0200;
constexpr UINT kLButtonDown = 0x0201;
constexpr UINT kLButtonUp = 0x0202;
constexpr UINT kLButtonDblClk = 0x0203;
constexpr UINT kRButtonDown = 0x0204;
constexpr UINT kRButtonUp = 0x0205;
constexpr UINT kRButtonDblClk = 0x0206;
constexpr UINT kMButtonDown = 0x0207;
constexpr UINT kMButtonUp = 0x0208;
constexpr UINT kMButtonDblClk = 0x0209;
constexpr UINT kMouseWheel = WM_MOUSEWHEEL;
constexpr WPARAM kMkLButton = 0x0001;
constexpr WPARAM kMkRButton = 0x0002;
constexpr WPARAM kMkShift = 0x0004;
constexpr WPARAM kMkControl = 0x0008;
constexpr WPARAM kMkMButton = 0x0010;
constexpr int kWheelDelta = 120;

// The longest the wait may stay in SDL: messages posted or sent from other
// threads are only seen once it returns.
constexpr Uint32 kMaxWaitMs = 10;
constexpr Uint32 kPresentEveryMs = 30;

// The window a click at the point goes to: the dialogs and popups the frame
// owns lie over it, the newest on top.
HWND HitTest(HWND frame, POINT screen, bool* menuBar = nullptr) {
    return plat::WindowAtPoint(frame, screen, menuBar);
}

std::string ToUtf8(const std::string& sjis) {
    auto u = plat::Cp932ToUtf8(sjis);
    return u ? *u : std::string();
}

// What stands in the text for a character that Shift-JIS cannot hold.
constexpr const char* kNoSuchChar = "・";

// Text of the desktop's input method (UTF-8) as the program's Shift-JIS,
// with the byte offsets of every character: the input method counts its
// cursor and selection in characters, the program in bytes.
struct SjisText {
    std::string text;
    std::vector<std::size_t> offsets;  // offset of character i; one more for the end
};

SjisText ToSjis(const std::string& utf8) {
    SjisText out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
        n = std::min(n, utf8.size() - i);
        out.offsets.push_back(out.text.size());
        auto sjis = plat::Utf8ToCp932(std::string_view(utf8).substr(i, n));
        out.text += sjis && !sjis->empty() ? *sjis : std::string(kNoSuchChar);
        i += n;
    }
    out.offsets.push_back(out.text.size());
    return out;
}

std::size_t CharCount(const std::string& sjis) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < sjis.size(); ++n)
        i += plat::IsSjisLeadByte(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size() ? 2 : 1;
    return n;
}

}  // namespace

bool TakeHeadless(int* argc, char** argv) {
    bool found = false;
    int out = 0;
    for (int i = 0; i < *argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--headless") == 0) {
            found = true;
            continue;
        }
        argv[out++] = argv[i];
    }
    *argc = out;
    if (out >= 0) argv[out] = nullptr;
    return found;
}

bool HaveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

std::string NoDisplayMessage(const std::string& program) {
    return "No display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set).\n"
           "Run it under Xvfb:\n"
           "    xvfb-run -a " + program + "\n"
           "or with no window at all:\n"
           "    " + program + " --headless\n";
}

struct Frontend::Impl {
    HWND frame = nullptr;
    Options options;
    bool open = false;
    bool sdl = false;  // SDL's video was started here
    SDL_Window* window = nullptr;
    std::vector<std::uint32_t> shown;
    int shownW = 0, shownH = 0;
    std::string title;
    POINT mouse;  // last pointer position, screen coordinates
    WPARAM buttons = 0;
    HWND pressed = nullptr;  // where the buttons went down: ups go there too
    plat::CaptionDrag drag;  // a window dragged by its caption with the left button
    bool barPress = false;   // the left button went down on the menu bar
    Uint32 lastPresent = 0;
    bool fed = false;  // input went in since the last wait
    std::string desktopText;  // the desktop clipboard's text last seen or given, UTF-8
    std::unique_ptr<X11Clipboard> x11;  // the X clipboard read directly, on X
    UINT pointerShape = IDC_ARROW;     // the standard shape the desktop's pointer shows
    SDL_Cursor* pointer = nullptr;     // made for pointerShape, null for the arrow
    bool clipped = false;              // the pointer is confined to a rectangle
    RECT clip{};
    std::vector<std::string> dropped;  // files of a drop in progress, program code page

    // The desktop's pointer follows the window system's cursor and its
    // confinement.
    void ShowPointer() {
        if (!window) return;
        const UINT shape = plat::CursorShape(GetCursor());
        if (shape != pointerShape) {
            pointerShape = shape;
            SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
            if (shape == IDC_IBEAM) id = SDL_SYSTEM_CURSOR_IBEAM;
            if (shape == IDC_WAIT) id = SDL_SYSTEM_CURSOR_WAIT;
            if (shape == IDC_SIZEWE) id = SDL_SYSTEM_CURSOR_SIZEWE;
            SDL_Cursor* made = SDL_CreateSystemCursor(id);
            if (made) SDL_SetCursor(made);
            if (pointer) SDL_FreeCursor(pointer);
            pointer = made;
        }
        RECT now{};
        const bool confined = GetClipCursor(&now) != FALSE;
        if (confined != clipped || (confined && std::memcmp(&now, &clip, sizeof now) != 0)) {
            clipped = confined;
            clip = now;
            RECT r{};
            GetWindowRect(frame, &r);
            const SDL_Rect area{static_cast<int>(now.left - r.left), static_cast<int>(now.top - r.top),
                                static_cast<int>(now.right - now.left), static_cast<int>(now.bottom - now.top)};
            SDL_SetWindowMouseRect(window, confined ? &area : nullptr);
        }
    }
    bool dropping = false;             // between the desktop's drop begin and complete

    // Hands the dropped files to the window that takes them, the frame or
    // the window under the pointer, in one WM_DROPFILES.
    void DeliverDrop() {
        if (dropped.empty()) return;
        bool onBar = false;
        HWND under = HitTest(frame, mouse, &onBar);
        HWND target = plat::DropTarget(under ? under : frame);
        if (!target) target = plat::DropTarget(frame);
        if (target && IsWindowEnabled(GetAncestor(target, GA_ROOT))) {
            POINT at = mouse;
            ScreenToClient(target, &at);
            PostMessage(target, WM_DROPFILES, reinterpret_cast<WPARAM>(plat::MakeDrop(std::move(dropped), at)), 0);
        }
        dropped.clear();
    }

    // What the desktop's clipboard holds when that changed since it was last
    // looked at. On X the text is read whole through a connection of our
    // own; elsewhere SDL's text, which is empty for any text SDL cannot read.
    plat::DesktopText PullClipboard() {
        std::string text;
        if (x11) {
            X11Clipboard::Read read = x11->Pull(kMaxClipboardText, kClipboardWaitMs);
            switch (read.state) {
            case X11Clipboard::Read::kUnchanged: return {};
            case X11Clipboard::Read::kNoText:
                desktopText.clear();
                return {plat::DesktopText::kNoText, {}};
            case X11Clipboard::Read::kTooLarge:
                desktopText.clear();
                return {plat::DesktopText::kTooLarge, {}};
            case X11Clipboard::Read::kFailed:
                desktopText.clear();
                return {plat::DesktopText::kUnreadable, {}};
            case X11Clipboard::Read::kText: text = std::move(read.bytes); break;
            }
        } else {
            char* raw = SDL_GetClipboardText();
            text = raw ? raw : "";
            SDL_free(raw);
            if (text == desktopText) return {};
        }
        desktopText = text;
        if (text.empty()) return {plat::DesktopText::kNoText, {}};
        // Bytes that are no UTF-8 (an encoded surrogate among them) are not
        // guessed at.
        std::optional<std::u16string> unicode = plat::Utf8ToUtf16(text);
        if (!unicode) return {plat::DesktopText::kUnreadable, {}};
        return {plat::DesktopText::kText, std::move(*unicode)};
    }
    void PushClipboard(const std::u16string& text) {
        auto utf8 = plat::Utf16ToUtf8(text);
        if (!utf8 || SDL_SetClipboardText(utf8->c_str()) != 0) return;
        desktopText = *utf8;
        if (x11) x11->NoteOwnCopy(window);
    }

    WPARAM Flags() const {
        WPARAM f = buttons;
        if (GetAsyncKeyState(VK_SHIFT) & 0x8000) f |= kMkShift;
        if (GetAsyncKeyState(VK_CONTROL) & 0x8000) f |= kMkControl;
        return f;
    }

    POINT ToScreen(int x, int y) const {
        RECT r{};
        GetWindowRect(frame, &r);
        return POINT{r.left + x, r.top + y};
    }

    void Mouse(UINT message, HWND target) {
        if (!target) return;
        HWND top = GetAncestor(target, GA_ROOT);
        if (!IsWindowEnabled(top)) return;  // a modal dialog holds the input
        POINT c = mouse;
        ScreenToClient(target, &c);
        PostMessage(target, message, Flags(),
                    MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)));
    }

    void Button(const SDL_MouseButtonEvent& b, bool down) {
        mouse = ToScreen(b.x, b.y);
        WPARAM bit = 0;
        UINT msgDown = 0, msgUp = 0, msgDbl = 0;
        switch (b.button) {
        case SDL_BUTTON_LEFT: bit = kMkLButton; msgDown = kLButtonDown; msgUp = kLButtonUp; msgDbl = kLButtonDblClk; break;
        case SDL_BUTTON_RIGHT: bit = kMkRButton; msgDown = kRButtonDown; msgUp = kRButtonUp; msgDbl = kRButtonDblClk; break;
        case SDL_BUTTON_MIDDLE: bit = kMkMButton; msgDown = kMButtonDown; msgUp = kMButtonUp; msgDbl = kMButtonDblClk; break;
        default: return;
        }
        if (down) {
            bool onBar = false;
            HWND target = HitTest(frame, mouse, &onBar);
            if (!target) return;
            HWND top = GetAncestor(target, GA_ROOT);
            if (onBar) {
                // The menu bar lies outside the client area: the frame hears
                // of it as a press there, and the release is the menu's.
                if (b.button == SDL_BUTTON_LEFT && IsWindowEnabled(top)) {
                    barPress = true;
                    PostMessage(frame, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTMENU),
                                MAKELPARAM(static_cast<WORD>(mouse.x), static_cast<WORD>(mouse.y)));
                }
                return;
            }
            if (b.button == SDL_BUTTON_LEFT && IsWindowEnabled(top) && drag.Begin(target, mouse)) return;
            // An open menu never takes the activation from its window.
            if (IsWindowEnabled(top) && GetActiveWindow() != top && !plat::IsMenuWindow(top))
                SetActiveWindow(top);
            buttons |= bit;
            pressed = target;
            Mouse(b.clicks >= 2 ? msgDbl : msgDown, target);
        } else {
            if (b.button == SDL_BUTTON_LEFT && drag.Window()) {
                drag.End();
                return;
            }
            if (b.button == SDL_BUTTON_LEFT && barPress) {
                barPress = false;
                // Pressed on the bar and dragged down the open menu: the
                // release on an item chooses it, as on a desktop.
                HWND under = HitTest(frame, mouse);
                if (under && plat::IsMenuWindow(under)) Mouse(msgUp, under);
                return;
            }
            buttons &= ~bit;
            HWND target = pressed && IsWindow(pressed) ? pressed : HitTest(frame, mouse);
            if (buttons == 0) pressed = nullptr;
            Mouse(msgUp, target);
        }
    }

    void Key(const SDL_KeyboardEvent& k, bool down) {
        bool extended = false;
        WORD scan = ScanCodeOf(k.keysym.scancode, &extended);
        if (scan == 0) return;
        if (down) keyTyped = true;
        plat::TypeKey(scan, extended, !down);
    }

    // ---- the desktop's input method

    bool textInput = false;     // SDL's text input is on
    HWND composing = nullptr;   // the window whose composition is in progress
    bool keyTyped = false;      // a key went down since the last text: it typed itself
    SDL_Rect inputRect{};

    // Text input is on exactly while the focused window has the desktop's
    // input method open: everywhere else every key must come as a raw key
    // (the six braille keys are chords of key-downs and key-ups, and the
    // program's own input method takes its keys from the window system).
    void FollowFocus() {
        HWND focus = GetFocus();
        if (composing && composing != focus) EndComposition();
        const bool want = focus && plat::GetImeOpenStatus(focus) && !plat::HasOwnInputMethod(focus);
        if (want != textInput) {
            textInput = want;
            if (window) {
                if (want) SDL_StartTextInput();
                else SDL_StopTextInput();
            }
        }
        if (want) PlaceInputRect(focus);
    }

    // The desktop's candidate window sits by the field, at its caret.
    void PlaceInputRect(HWND field) {
        RECT frameRect{}, fieldRect{};
        GetWindowRect(frame, &frameRect);
        GetWindowRect(field, &fieldRect);
        SDL_Rect r{fieldRect.left - frameRect.left, fieldRect.top - frameRect.top,
                   std::max<int>(1, fieldRect.right - fieldRect.left), std::max<int>(1, fieldRect.bottom - fieldRect.top)};
        POINT caret{};
        if (GetCaretPos(&caret) && ClientToScreen(field, &caret) && caret.x >= fieldRect.left &&
            caret.x < fieldRect.right) {
            r.x = caret.x - frameRect.left;
            r.w = std::max<int>(1, fieldRect.right - caret.x);
        }
        if (r.x == inputRect.x && r.y == inputRect.y && r.w == inputRect.w && r.h == inputRect.h) return;
        inputRect = r;
        if (window) SDL_SetTextInputRect(&inputRect);
    }

    // Where the input method's text goes: the focused window, when the
    // input method is open on it.
    HWND ImeTarget() {
        FollowFocus();
        return textInput ? GetFocus() : nullptr;
    }

    void EndComposition() {
        HWND w = composing;
        composing = nullptr;
        if (!w || !IsWindow(w)) return;
        plat::SetImeComposition(w, plat::ImeComposition{});
        PostMessage(w, WM_IME_ENDCOMPOSITION, 0, 0);
    }

    // The composition changed: `start` and `length` count characters (the
    // selected clause while converting, else the cursor with length 0).
    void Editing(const std::string& utf8, int start, int length) {
        HWND target = ImeTarget();
        if (!target) return;
        if (composing && composing != target) EndComposition();
        const SjisText t = ToSjis(utf8);
        if (t.text.empty()) {
            if (composing != target) return;
            // One character gone is a deletion, heard as that character;
            // several at once is the input method giving the composition
            // up, which the field hears as its end with the text unused.
            const std::string before = plat::GetImeComposition(target).text;
            if (CharCount(before) == 1) {
                plat::SetImeComposition(target, plat::ImeComposition{});
                PostMessage(target, WM_IME_COMPOSITION, 0,
                            static_cast<LPARAM>(GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS));
            }
            EndComposition();
            return;
        }
        if (composing != target) {
            composing = target;
            plat::SetImeResult(target, std::string());
            PostMessage(target, WM_IME_STARTCOMPOSITION, 0, 0);
        }
        const std::size_t chars = t.offsets.size() - 1;
        const std::size_t from = t.offsets[static_cast<std::size_t>(std::clamp<long>(start, 0, static_cast<long>(chars)))];
        const std::size_t to =
            t.offsets[static_cast<std::size_t>(std::clamp<long>(static_cast<long>(start) + std::max(length, 0), 0,
                                                               static_cast<long>(chars)))];
        plat::ImeComposition c;
        c.text = t.text;
        c.cursor = static_cast<int>(from);
        if (to > from) {
            // Converting: the selected clause is the target, the rest is
            // converted text around it.
            c.attributes.assign(t.text.size(), static_cast<char>(ATTR_CONVERTED));
            c.attributes.replace(from, to - from, to - from, static_cast<char>(ATTR_TARGET_CONVERTED));
        } else {
            c.attributes.assign(t.text.size(), static_cast<char>(ATTR_INPUT));
        }
        const plat::ImeComposition before = plat::GetImeComposition(target);
        const bool cursorOnly = before.text == c.text && before.attributes == c.attributes;
        plat::SetImeComposition(target, c);
        PostMessage(target, WM_IME_COMPOSITION, 0,
                    static_cast<LPARAM>(cursorOnly ? GCS_CURSORPOS : GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS));
    }

    // Text the input method committed, or the text of a key it let through.
    void Text(const std::string& utf8) {
        const bool typed = keyTyped;
        keyTyped = false;
        HWND target = ImeTarget();
        if (!target) return;
        const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; });
        // A plain key's text: its key-down typed it already.
        if (composing != target && ascii && typed) return;
        if (composing && composing != target) EndComposition();
        const std::string text = ToSjis(utf8).text;
        if (text.empty()) {
            EndComposition();
            return;
        }
        if (composing != target) PostMessage(target, WM_IME_STARTCOMPOSITION, 0, 0);
        composing = nullptr;
        // The committed characters are typed into the field one by one.
        plat::PostImeResult(target, text);
    }
};

Frontend::Frontend() : impl_(std::make_unique<Impl>()) {}

Frontend::~Frontend() { Close(); }

bool Frontend::IsOpen() const { return impl_->open; }

bool Frontend::Open(HWND frame, const Options& options, std::string* error) {
    Close();
    Impl& m = *impl_;
    m.frame = frame;
    m.options = options;
    if (!IsWindow(frame)) {
        if (error) *error = "no window to show";
        return false;
    }
    if (options.headless) {
        m.open = true;
        return true;
    }
    if (!HaveDisplay()) {
        if (error) *error = NoDisplayMessage(options.program);
        return false;
    }
    // Text input stays off but in a field with the input method open (see
    // FollowFocus); there the desktop's input method shows its candidates
    // itself and hands over compositions of any length.
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // Only the display named; no falling back to a console or an invisible
    // driver, which would leave a person with no window and no word why.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error)
            *error = std::string("Cannot open a window: ") + SDL_GetError() +
                     "\nRun it under Xvfb:\n    xvfb-run -a " + options.program + "\n";
        return false;
    }
    m.sdl = true;
    // The whole frame shows, its menu bar too.
    RECT r{};
    GetWindowRect(frame, &r);
    int w = std::max<int>(r.right - r.left, 64), h = std::max<int>(r.bottom - r.top, 48);
    m.title = options.title.empty() ? ToUtf8(plat::WindowText(frame)) : options.title;
    m.window = SDL_CreateWindow(m.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!m.window) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m.sdl = false;
        return false;
    }
    SDL_StopTextInput();
    // On X the clipboard is read through a connection of our own: SDL's
    // reading gives up on large texts and cannot tell them, or an owner that
    // did not answer, from an empty clipboard.
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::strcmp(driver, "x11") == 0) {
        m.x11 = std::make_unique<X11Clipboard>();
        if (!m.x11->IsOpen()) m.x11.reset();
    }
    // Beeps are heard where a sound device exists; without one they are only
    // recorded.
    plat::UseSdlSoundOutput();
    m.open = true;
    Present();
    // Every wait of this thread for messages, in whatever loop, lets the
    // window in.
    plat::SetMessageWaitHook([this](DWORD timeoutMs) { Pump(timeoutMs); });
    // Text copied in other programs can be pasted here, and text the program
    // copies can be pasted there.
    plat::SetClipboardLink({[&m] { return m.PullClipboard(); },
                            [&m](const std::u16string& text) { m.PushClipboard(text); }});
    return true;
}

void Frontend::Close() {
    Impl& m = *impl_;
    if (m.window) {
        plat::SetClipboardLink({});
        plat::SetMessageWaitHook(nullptr);
        SDL_SetWindowMouseRect(m.window, nullptr);
        SDL_DestroyWindow(m.window);
    }
    m.x11.reset();
    if (m.pointer) SDL_FreeCursor(m.pointer);
    m.pointer = nullptr;
    m.pointerShape = IDC_ARROW;
    m.clipped = false;
    m.window = nullptr;
    if (m.sdl) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The last one out lets SDL close what it opened for itself (its
        // session-bus connection among them).
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
    m.sdl = false;
    m.open = false;
    m.shown.clear();
    m.textInput = false;
    m.composing = nullptr;
    m.inputRect = SDL_Rect{};
}

void Frontend::Feed(const SDL_Event& e) {
    Impl& m = *impl_;
    if (!IsWindow(m.frame)) return;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        m.Key(e.key, e.type == SDL_KEYDOWN);
        break;
    case SDL_TEXTEDITING:
        m.Editing(std::string(e.edit.text, strnlen(e.edit.text, sizeof e.edit.text)), e.edit.start, e.edit.length);
        break;
    case SDL_TEXTEDITING_EXT:
        m.Editing(e.editExt.text ? e.editExt.text : "", e.editExt.start, e.editExt.length);
        break;
    case SDL_TEXTINPUT:
        m.Text(std::string(e.text.text, strnlen(e.text.text, sizeof e.text.text)));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        m.Button(e.button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEMOTION:
        m.mouse = m.ToScreen(e.motion.x, e.motion.y);
        if (m.drag.Window()) {
            m.drag.MoveTo(m.mouse);
            break;
        }
        {
            bool onBar = false;
            HWND target = m.pressed && IsWindow(m.pressed) ? m.pressed : HitTest(m.frame, m.mouse, &onBar);
            if (onBar) {
                // The bar lies outside the client area: the frame (and an
                // open menu, which follows the pointer along the bar) hears
                // of it as a move there.
                if (IsWindowEnabled(m.frame))
                    PostMessage(m.frame, WM_NCMOUSEMOVE, static_cast<WPARAM>(HTMENU),
                                MAKELPARAM(static_cast<WORD>(m.mouse.x), static_cast<WORD>(m.mouse.y)));
                break;
            }
            // The window under the pointer chooses the pointer's shape.
            if (target && IsWindowEnabled(GetAncestor(target, GA_ROOT)))
                SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                            MAKELPARAM(static_cast<WORD>(HTCLIENT), static_cast<WORD>(kMouseMove)));
            m.Mouse(kMouseMove, target);
        }
        break;
    case SDL_MOUSEWHEEL: {
        int notches = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        if (notches == 0) break;
        // The wheel turns what has the keyboard, as on the real system.
        HWND target = GetFocus();
        if (!target) target = m.frame;
        if (!IsWindowEnabled(GetAncestor(target, GA_ROOT))) break;
        auto delta = static_cast<WORD>(static_cast<SHORT>(notches * kWheelDelta));
        PostMessage(target, kMouseWheel, MAKEWPARAM(static_cast<WORD>(m.Flags()), delta),
                    MAKELPARAM(static_cast<WORD>(m.mouse.x), static_cast<WORD>(m.mouse.y)));
        break;
    }
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: {
            RECT r{};
            GetWindowRect(m.frame, &r);
            if (r.right - r.left != e.window.data1 || r.bottom - r.top != e.window.data2)
                MoveWindow(m.frame, r.left, r.top, e.window.data1, e.window.data2, TRUE);
            break;
        }
        case SDL_WINDOWEVENT_CLOSE:
            PostMessage(m.frame, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            m.shown.clear();
            break;
        default:
            break;
        }
        break;
    case SDL_DROPBEGIN:
        m.dropping = true;
        m.dropped.clear();
        break;
    case SDL_DROPFILE:
        if (e.drop.file) {
            // The desktop names files in UTF-8; the program's names are in its
            // code page.
            std::string name = e.drop.file;
            m.dropped.push_back(plat::Utf8ToCp932(name).value_or(name));
            SDL_free(e.drop.file);
        }
        if (!m.dropping) m.DeliverDrop();
        break;
    case SDL_DROPCOMPLETE:
        m.dropping = false;
        m.DeliverDrop();
        break;
    case SDL_QUIT:
        PostMessage(m.frame, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

void Frontend::Present() {
    Impl& m = *impl_;
    if (!m.window || !IsWindow(m.frame)) return;
    m.ShowPointer();
    m.lastPresent = SDL_GetTicks();
    std::string title = m.options.title.empty() ? ToUtf8(plat::WindowText(m.frame)) : m.options.title;
    if (title != m.title) {
        m.title = title;
        SDL_SetWindowTitle(m.window, title.c_str());
    }
    plat::gdi::Image img = plat::gdi::RenderWithPopups(m.frame);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m.window, &ww, &wh);
    if ((img.width != ww || img.height != wh) && img.width > 0 && img.height > 0) {
        // The program sized its frame itself: the window follows.
        SDL_SetWindowSize(m.window, img.width, img.height);
    }
    if (img.width == m.shownW && img.height == m.shownH && img.pixels == m.shown) return;
    SDL_Surface* surface = SDL_GetWindowSurface(m.window);
    if (!surface) return;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(
        img.pixels.data(), img.width, img.height, 32, img.width * 4, SDL_PIXELFORMAT_XRGB8888);
    if (!src) return;
    SDL_BlitSurface(src, nullptr, surface, nullptr);
    SDL_FreeSurface(src);
    SDL_UpdateWindowSurface(m.window);
    m.shown = std::move(img.pixels);
    m.shownW = img.width;
    m.shownH = img.height;
}

void Frontend::FollowFocus() { impl_->FollowFocus(); }

bool Frontend::TextInputOn() const { return impl_->textInput; }

void Frontend::Pump(DWORD timeoutMs) {
    Impl& m = *impl_;
    if (!m.window) return;
    // Laying the windows together costs a little: at most every few
    // milliseconds, and at once after input, which is what changes them.
    if (m.fed || SDL_GetTicks() - m.lastPresent >= kPresentEveryMs) Present();
    m.fed = false;
    m.FollowFocus();
    SDL_Event e;
    Uint32 wait = static_cast<Uint32>(std::min<DWORD>(timeoutMs, kMaxWaitMs));
    bool got = wait == 0 ? SDL_PollEvent(&e) != 0 : SDL_WaitEventTimeout(&e, static_cast<int>(wait)) != 0;
    if (!got) return;
    m.fed = true;
    for (;;) {
        bool ime = false;
        if (e.type == SDL_TEXTINPUT) {
            // A long commit comes in pieces: one text, heard once.
            std::string text(e.text.text, strnlen(e.text.text, sizeof e.text.text));
            SDL_Event next;
            while (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
                   next.type == SDL_TEXTINPUT && SDL_PollEvent(&next))
                text.append(next.text.text, strnlen(next.text.text, sizeof next.text.text));
            m.Text(text);
            ime = true;
        } else {
            Feed(e);
            ime = e.type == SDL_TEXTEDITING || e.type == SDL_TEXTEDITING_EXT;
        }
        if (e.type == SDL_TEXTEDITING_EXT) SDL_free(e.editExt.text);
        // The field reads the composition when it takes the messages: the
        // next step of the input method waits until they are handled.
        if (ime) break;
        if (!SDL_PollEvent(&e)) break;
    }
}

int Run(HWND frame, const Options& options) {
    Frontend fe;
    std::string error;
    if (!fe.Open(frame, options, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace plat::frontend
