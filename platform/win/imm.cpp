#include "platform/win/imm.h"

#include "platform/core/sjis.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/system.h"

using namespace plat::win_internal;

namespace plat::win_internal {

bool NoteImeKey(std::unique_lock<std::mutex>& lk, ThreadState& t, HWND target, UINT message, BYTE vk,
                LPARAM keyData) {
    auto it = Sys().inputContexts.find(target);
    if (it == Sys().inputContexts.end()) return false;
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    // Held down, the Kanji key repeats: only its first press switches. With
    // Ctrl it is some other command's key.
    const bool toggles = vk == VK_KANJI && down && !(keyData & KF_REPEAT_BIT) && !(Sys().keyState[VK_CONTROL] & 0x80);
    std::shared_ptr<plat::InputMethod> method = it->second.open ? it->second.method : nullptr;
    if (method) {
        // The method hears of its closing before the window does, so that
        // what it commits comes before the notification.
        lk.unlock();
        bool taken = false;
        if (toggles) method->OnClose(target, true);
        else taken = method->OnKey(target, message, vk, keyData);
        lk.lock();
        if (taken) return true;
        it = Sys().inputContexts.find(target);
        if (it == Sys().inputContexts.end()) return false;
    }
    if (!toggles) return false;
    it->second.open = !it->second.open;
    t.posted.push_back(MSG{target, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0, static_cast<DWORD>(NowLocked())});
    Signal(t);
    return false;
}

}  // namespace plat::win_internal

namespace plat {

void SetInputContext(HWND window, bool has) {
    if (!window) return;
    std::shared_ptr<InputMethod> gone;  // ends outside the lock
    std::lock_guard<std::mutex> lk(Sys().mu);
    if (has) {
        Sys().inputContexts.try_emplace(window);
        return;
    }
    auto it = Sys().inputContexts.find(window);
    if (it == Sys().inputContexts.end()) return;
    gone = std::move(it->second.method);
    Sys().inputContexts.erase(it);
}

bool HasInputContext(HWND window) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    return Sys().inputContexts.count(window) != 0;
}

bool SetImeOpenStatus(HWND window, bool open) {
    std::shared_ptr<InputMethod> closing;
    {
        std::lock_guard<std::mutex> lk(Sys().mu);
        auto it = Sys().inputContexts.find(window);
        if (it == Sys().inputContexts.end()) return false;
        if (it->second.open && !open) closing = it->second.method;
        it->second.open = open;
    }
    if (closing) closing->OnClose(window, false);
    return true;
}

bool GetImeOpenStatus(HWND window) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    auto it = Sys().inputContexts.find(window);
    return it != Sys().inputContexts.end() && it->second.open;
}

bool SetOwnInputMethod(HWND window, std::shared_ptr<InputMethod> method) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    auto it = Sys().inputContexts.find(window);
    if (it == Sys().inputContexts.end()) return false;
    // The one it replaces ends with `method` once the lock is let go.
    std::swap(it->second.method, method);
    return true;
}

bool HasOwnInputMethod(HWND window) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    auto it = Sys().inputContexts.find(window);
    return it != Sys().inputContexts.end() && it->second.method != nullptr;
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

void PostImeResult(HWND window, const std::string& text) {
    SetImeComposition(window, ImeComposition{});
    SetImeResult(window, text);
    PostMessage(window, WM_IME_COMPOSITION, 0, static_cast<LPARAM>(GCS_RESULTSTR));
    PostMessage(window, WM_IME_ENDCOMPOSITION, 0, 0);
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (IsSjisLeadByte(lead) && i + 1 < text.size()) {
            PostMessage(window, WM_IME_CHAR,
                        (static_cast<WPARAM>(lead) << 8) | static_cast<unsigned char>(text[i + 1]), 1);
            i += 2;
        } else {
            PostMessage(window, WM_IME_CHAR, lead, 1);
            ++i;
        }
    }
}

bool SetImeConversionStatus(HWND window, DWORD conversion, DWORD sentence, bool tell) {
    bool conversionChanged = false, sentenceChanged = false;
    {
        std::lock_guard<std::mutex> lk(Sys().mu);
        auto it = Sys().inputContexts.find(window);
        if (it == Sys().inputContexts.end()) return false;
        conversionChanged = it->second.conversion != conversion;
        sentenceChanged = it->second.sentence != sentence;
        it->second.conversion = conversion;
        it->second.sentence = sentence;
    }
    if (tell && conversionChanged) PostMessage(window, WM_IME_NOTIFY, IMN_SETCONVERSIONMODE, 0);
    if (tell && sentenceChanged) PostMessage(window, WM_IME_NOTIFY, IMN_SETSENTENCEMODE, 0);
    return true;
}

bool GetImeConversionStatus(HWND window, DWORD* conversion, DWORD* sentence) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    auto it = Sys().inputContexts.find(window);
    if (it == Sys().inputContexts.end()) return false;
    if (conversion) *conversion = it->second.conversion;
    if (sentence) *sentence = it->second.sentence;
    return true;
}

void SetImeGuideLine(HWND window, const std::string& text, bool tell) {
    {
        std::lock_guard<std::mutex> lk(Sys().mu);
        auto it = Sys().inputContexts.find(window);
        if (it == Sys().inputContexts.end() || it->second.guide == text) return;
        it->second.guide = text;
    }
    if (tell) PostMessage(window, WM_IME_NOTIFY, IMN_GUIDELINE, 0);
}

std::string GetImeGuideLine(HWND window) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    auto it = Sys().inputContexts.find(window);
    return it == Sys().inputContexts.end() ? std::string() : it->second.guide;
}

}  // namespace plat
