#include "platform/win/imm.h"

#include "platform/win/constants.h"
#include "platform/win/system.h"

using namespace plat::win_internal;

namespace plat::win_internal {

void NoteImeKey(ThreadState& t, HWND target, UINT message, BYTE vk, LPARAM keyData) {
    if (vk != VK_KANJI || (message != WM_KEYDOWN && message != WM_SYSKEYDOWN)) return;
    // Held down, the key repeats: only its first press switches.
    if (keyData & KF_REPEAT_BIT) return;
    if (Sys().keyState[VK_CONTROL] & 0x80) return;
    auto it = Sys().inputContexts.find(target);
    if (it == Sys().inputContexts.end()) return;
    it->second.open = !it->second.open;
    t.posted.push_back(MSG{target, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0, static_cast<DWORD>(NowLocked())});
    Signal(t);
}

}  // namespace plat::win_internal

namespace plat {

void SetInputContext(HWND window, bool has) {
    if (!window) return;
    std::lock_guard<std::mutex> lk(Sys().mu);
    if (has) Sys().inputContexts.try_emplace(window);
    else Sys().inputContexts.erase(window);
}

bool HasInputContext(HWND window) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    return Sys().inputContexts.count(window) != 0;
}

bool SetImeOpenStatus(HWND window, bool open) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    auto it = Sys().inputContexts.find(window);
    if (it == Sys().inputContexts.end()) return false;
    it->second.open = open;
    return true;
}

bool GetImeOpenStatus(HWND window) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    auto it = Sys().inputContexts.find(window);
    return it != Sys().inputContexts.end() && it->second.open;
}

void SetImeComposition(HWND window, const ImeComposition& composition) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    auto it = Sys().inputContexts.find(window);
    if (it == Sys().inputContexts.end()) return;
    InputContext& c = it->second;
    c.composition = composition.text;
    // Every byte has its attribute, and the cursor stays inside the text.
    c.attributes = composition.attributes;
    c.attributes.resize(c.composition.size(), static_cast<char>(ATTR_INPUT));
    c.cursor = composition.cursor < 0 ? 0
               : composition.cursor > static_cast<int>(c.composition.size())
                   ? static_cast<int>(c.composition.size())
                   : composition.cursor;
}

ImeComposition GetImeComposition(HWND window) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    auto it = Sys().inputContexts.find(window);
    if (it == Sys().inputContexts.end()) return {};
    return ImeComposition{it->second.composition, it->second.attributes, it->second.cursor};
}

void SetImeResult(HWND window, const std::string& text) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    auto it = Sys().inputContexts.find(window);
    if (it != Sys().inputContexts.end()) it->second.result = text;
}

std::string GetImeResult(HWND window) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    auto it = Sys().inputContexts.find(window);
    return it == Sys().inputContexts.end() ? std::string() : it->second.result;
}

}  // namespace plat
