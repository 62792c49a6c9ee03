// A recording stand-in for what the dialogs say and show, and the
// application's modes set to a known state with the staged key tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/tav_app.h"
#include "editor/dialogs/dialog_services.h"
#include "editor/dialogs/ime_voicing.h"
#include "platform/core/files.h"
#include "platform/win/win.h"

namespace dialogs_test {

// Every call as one line: "say <text>", "char <hex>", "detail <hex>",
// "describe <text>", "beep <n>", "show <text>|<from>|<to>", "stop", "batch n",
// "client <set|add|remove>", "ime off", "bar <what> <value>".
class RecordingServices : public CDialogServices {
public:
    void Speak(const std::string& text, int) override { Log("say " + text); }
    void SpeakMixed(const std::string& text) override { Log("say " + text); }
    void SpeakChar(BYTE c) override { Log("char " + Hex(c)); }
    void SpeakMixed(const std::string& text, int) override { Log("mixed " + text); }
    BYTE GetPitch() override { return pitch; }
    void SetPitch(BYTE p) override {
        pitch = p;
        Log("pitch " + Hex(p));
    }
    // No input method unless a test scripts one.
    std::unique_ptr<CImeReader> MakeImeReader(HWND field) override { return makeIme ? makeIme(field) : nullptr; }
    bool SpeakCharDetail(BYTE c) override {
        Log("detail " + Hex(c));
        return false;
    }
    void DescribeChar(int, const std::string& text) override { Log("describe " + text); }
    void Stop() override { Log("stop"); }
    void SetBatch(int on) override { Log(on ? "batch 1" : "batch 0"); }
    void SuppressReader(BOOL) override {}
    void PlayBeep(int index, int) override { Log("beep " + std::to_string(index)); }
    void ShowText(const std::string& text, int from, int to, int) override {
        Log("show " + text + "|" + std::to_string(from) + "|" + std::to_string(to));
    }
    HWND SetClient(HWND wnd) override {
        HWND old = client;
        client = wnd;
        return old;
    }
    void AddClient(HWND) override { ++clients; }
    void RemoveClient(HWND, BOOL) override { --clients; }
    void OnReceive(BYTE byte, int from, int to) override {
        Log("receive " + Hex(byte) + "|" + std::to_string(from) + "|" + std::to_string(to));
    }
    void SwitchImeOff(HWND) override { ++imeOff; }

    static std::string Hex(BYTE c) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02X", c);
        return buf;
    }
    void Log(const std::string& line) { events.push_back(line); }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
    // Only the lines that start with `prefix`.
    std::vector<std::string> Take(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& e : Take()) {
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        }
        return out;
    }

    std::vector<std::string> events;
    HWND client = nullptr;
    int clients = 0;
    int imeOff = 0;
    BYTE pitch = 0x55;
    std::function<std::unique_ptr<CImeReader>(HWND field)> makeIme;
};

// Hex of a byte string, for readable failures.
inline std::string Hex(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (!out.empty()) out += ' ';
        out += RecordingServices::Hex(c);
    }
    return out;
}

// The application's modes as a fresh start has them: Perkins both hands,
// kana input characters, keypad numbers, insert mode, kana character mode.
inline void ResetModes() {
    theApp.m_Tenji.m_Mode = 0;
    CBrailleKeyTranslator::ResetChord();
    CBrailleKeyTranslator::ResetRomaji();
    theApp.m_nInputCharMode = 2;
    theApp.ApplyTranslatorModes();
    theApp.SetInputMode(0);
    theApp.m_nTenKeyMode = 0;
    theApp.m_bInsertMode = 1;
    theApp.m_nDlgMaxLen = 256;
    theApp.m_bDlgQuote = 0;
    theApp.m_nDlgImeState = 0;
    theApp.m_nInputCommandMode = 0;
    theApp.m_bTenKey = 0;
    theApp.m_bNoRomaji = 0;
    theApp.m_byVoice = 0x42;
    theApp.m_Tenji.SetKanaState(0);
    BYTE keys[256] = {};
    SetKeyboardState(keys);
}

// Holds modifier keys for the thread's key state while it lives.
class Held {
public:
    explicit Held(const std::vector<BYTE>& vks) {
        BYTE keys[256] = {};
        for (BYTE vk : vks) keys[vk] = 0x80;
        SetKeyboardState(keys);
    }
    ~Held() {
        BYTE keys[256] = {};
        SetKeyboardState(keys);
    }
};

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetProgramFolder(TAV_STAGE_DIR);
        static bool loaded = false;
        if (!loaded) loaded = theApp.m_Tenji.Init();
        ASSERT_TRUE(loaded) << "the staged key tables";
        SetDialogServices(&rec);
        ResetModes();
    }
    void TearDown() override {
        SetDialogServices(nullptr);
        plat::SetProgramFolder("");
    }
    RecordingServices rec;
};

}  // namespace dialogs_test
