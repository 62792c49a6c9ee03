#include "platform/sys/clipboard.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/core/sjis.h"

namespace plat {

namespace {

struct Clipboard {
    std::mutex mu;
    bool open = false;
    HWND owner = nullptr;
    std::map<UINT, HGLOBAL> blocks;
    bool changed = false;  // emptied or given data since it was opened
    ClipboardLink link;
    DesktopText::State problem = DesktopText::kUnchanged;  // why the desktop's text is not here
};

Clipboard& C() {
    static Clipboard* c = new Clipboard;
    return *c;
}

void FreeAll(Clipboard& c) {
    for (auto& [f, b] : c.blocks) GlobalFree(b);
    c.blocks.clear();
}

// The bytes of a block up to its terminating zero (or its end).
std::string TextOf(HGLOBAL b) {
    const char* p = static_cast<const char*>(GlobalLock(b));
    std::size_t n = GlobalSize(b);
    std::size_t len = p ? strnlen(p, n) : 0;
    std::string s(p ? p : "", len);
    GlobalUnlock(b);
    return s;
}

std::u16string UnicodeOf(HGLOBAL b) {
    const char* p = static_cast<const char*>(GlobalLock(b));
    std::size_t units = GlobalSize(b) / 2;
    std::u16string s;
    for (std::size_t i = 0; p && i < units; ++i) {
        char16_t u;
        std::memcpy(&u, p + 2 * i, 2);
        if (u == 0) break;
        s.push_back(u);
    }
    GlobalUnlock(b);
    return s;
}

HGLOBAL Block(const void* data, std::size_t bytes, std::size_t zeroBytes) {
    HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes + zeroBytes);
    if (!b) return nullptr;
    if (bytes) std::memcpy(GlobalLock(b), data, bytes);
    GlobalUnlock(b);
    return b;
}

// Takes the desktop's text in when it changed; the caller holds no lock.
void PullLinked(Clipboard& c) {
    std::function<DesktopText()> pull;
    {
        std::lock_guard<std::mutex> lk(c.mu);
        pull = c.link.pull;
    }
    if (!pull) return;
    DesktopText desktop = pull();
    if (desktop.state == DesktopText::kUnchanged) return;
    HGLOBAL b = nullptr;
    if (desktop.state == DesktopText::kText) {
        b = Block(desktop.text.data(), desktop.text.size() * 2, 2);
        if (!b) desktop.state = DesktopText::kTooLarge;
    }
    // Whatever the desktop holds now, the clipboard's earlier text is gone.
    std::lock_guard<std::mutex> lk(c.mu);
    FreeAll(c);
    if (b) c.blocks[CF_UNICODETEXT] = b;
    c.problem = desktop.state == DesktopText::kUnreadable || desktop.state == DesktopText::kTooLarge
                    ? desktop.state
                    : DesktopText::kUnchanged;
}

}  // namespace

void SetClipboardLink(ClipboardLink link) {
    Clipboard& c = C();
    std::lock_guard<std::mutex> lk(c.mu);
    c.link = std::move(link);
}

BOOL OpenClipboard(HWND owner) {
    Clipboard& c = C();
    {
        std::lock_guard<std::mutex> lk(c.mu);
        if (c.open && c.owner != owner) return FALSE;
        c.open = true;
        c.owner = owner;
        c.changed = false;
    }
    PullLinked(c);
    return TRUE;
}

BOOL CloseClipboard() {
    Clipboard& c = C();
    std::function<void(const std::u16string&)> push;
    std::u16string text;
    {
        std::lock_guard<std::mutex> lk(c.mu);
        if (!c.open) return FALSE;
        c.open = false;
        c.owner = nullptr;
        if (c.changed && c.link.push) {
            push = c.link.push;
            auto u = c.blocks.find(CF_UNICODETEXT);
            auto t = c.blocks.find(CF_TEXT);
            if (u != c.blocks.end()) text = UnicodeOf(u->second);
            else if (t != c.blocks.end()) text = Cp932ToUtf16(TextOf(t->second)).value_or(std::u16string());
        }
        c.changed = false;
    }
    if (push) push(text);
    return TRUE;
}

BOOL EmptyClipboard() {
    Clipboard& c = C();
    std::lock_guard<std::mutex> lk(c.mu);
    if (!c.open) return FALSE;
    FreeAll(c);
    c.changed = true;
    c.problem = DesktopText::kUnchanged;
    return TRUE;
}

DesktopText::State DesktopTextProblem() {
    Clipboard& c = C();
    std::lock_guard<std::mutex> lk(c.mu);
    return c.problem;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL block) {
    Clipboard& c = C();
    std::lock_guard<std::mutex> lk(c.mu);
    if (!c.open || !block) return nullptr;
    auto it = c.blocks.find(format);
    if (it != c.blocks.end() && it->second != block) GlobalFree(it->second);
    c.blocks[format] = block;
    c.changed = true;
    c.problem = DesktopText::kUnchanged;
    // A text made from the other kind would be stale now.
    UINT other = format == CF_TEXT ? CF_UNICODETEXT : format == CF_UNICODETEXT ? CF_TEXT : 0;
    if (other) {
        auto o = c.blocks.find(other);
        if (o != c.blocks.end() && o->second != block) {
            GlobalFree(o->second);
            c.blocks.erase(o);
        }
    }
    return block;
}

HGLOBAL GetClipboardData(UINT format) {
    Clipboard& c = C();
    std::lock_guard<std::mutex> lk(c.mu);
    if (!c.open) return nullptr;
    auto it = c.blocks.find(format);
    if (it != c.blocks.end()) return it->second;
    HGLOBAL made = nullptr;
    if (format == CF_UNICODETEXT) {
        auto t = c.blocks.find(CF_TEXT);
        if (t == c.blocks.end()) return nullptr;
        // Bytes that are no Shift-JIS become nothing rather than garbage.
        std::u16string u = Cp932ToUtf16(TextOf(t->second)).value_or(std::u16string());
        made = Block(u.data(), u.size() * 2, 2);
    } else if (format == CF_TEXT) {
        auto u = c.blocks.find(CF_UNICODETEXT);
        if (u == c.blocks.end()) return nullptr;
        std::string s = Utf16ToCp932(UnicodeOf(u->second)).value_or(std::string());
        made = Block(s.data(), s.size(), 1);
    }
    if (made) c.blocks[format] = made;
    return made;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    Clipboard& c = C();
    bool open = false;
    {
        std::lock_guard<std::mutex> lk(c.mu);
        open = c.open;
    }
    // While a window has it open, what it holds is that window's to change.
    if (!open) PullLinked(c);
    std::lock_guard<std::mutex> lk(c.mu);
    if (c.blocks.count(format)) return TRUE;
    if (format == CF_TEXT) return c.blocks.count(CF_UNICODETEXT) ? TRUE : FALSE;
    if (format == CF_UNICODETEXT) return c.blocks.count(CF_TEXT) ? TRUE : FALSE;
    return FALSE;
}

void ResetClipboard() {
    Clipboard& c = C();
    std::lock_guard<std::mutex> lk(c.mu);
    FreeAll(c);
    c.problem = DesktopText::kUnchanged;
    c.open = false;
    c.owner = nullptr;
}

}  // namespace plat
