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
#include "editor/speech/speech_engine.h"
#include "editor/speech/speech_manager.h"
#include "platform/core/files.h"
#include "platform/fakes/recording_speech_engine.h"
#include "platform/win/win.h"

namespace dialogs_test {

// Every call as one line: "say <text>" (Speak), "mixed <text>" (SpeakMixed),
// "line <cells>" (SpeakLine), "char <hex>", "detail <hex>", "describe <mode> <text>",
// "beep <n>", "show <text>|<from>|<to>", "stop", "batch n", "client
// <set|add|remove>", "ime off", "bar <what> <value>". The speaking calls also
// go on to the application's speech manager, whose engine (a recording one,
// set up by the fixture) keeps what it would have spoken: Heard() reads it.
class RecordingServices : public CDialogServices {
public:
    void Speak(const std::string& text, int mustHear) override {
        Log("say " + text);
        CDialogServices::Speak(text, mustHear);
    }
    void SpeakMixed(const std::string& text) override {
        Log("mixed " + text);
        CDialogServices::SpeakMixed(text);
    }
    void SpeakChar(BYTE c) override {
        Log("char " + Hex(c));
        CDialogServices::SpeakChar(c);
    }
    void SpeakMixed(const std::string& text, int letterNames, int raw) override {
        Log("mixed " + text);
        CDialogServices::SpeakMixed(text, letterNames, raw);
    }
    void SpeakLine(const std::string& cells, int mustHear) override {
        Log("line " + cells);
        CDialogServices::SpeakLine(cells, mustHear);
    }
    // The utterances the speech engine was handed since the last call.
    std::vector<std::string> Heard() {
        std::vector<std::string> out;
        auto* engine = dynamic_cast<fakes::CRecordingSpeechEngine*>(theApp.m_Speech.GetEngine());
        if (!engine) return out;
        for (const std::string& u : engine->m_Utterances)
            if (!u.empty()) out.push_back(u);
        engine->m_Utterances.clear();
        return out;
    }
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
    // The description depends on the mode (1 names half-width characters,
    // as the file dialog's input method reading wants): it is logged with
    // the mode and goes on to the application, like the other speaking calls.
    void DescribeChar(int mode, const std::string& text) override {
        Log("describe " + std::to_string(mode) + " " + text);
        CDialogServices::DescribeChar(mode, text);
    }
    void Stop() override {
        Log("stop");
        CDialogServices::Stop();
    }
    void SetBatch(int on) override {
        Log(on ? "batch 1" : "batch 0");
        CDialogServices::SetBatch(on);
    }
    void SuppressReader(BOOL) override {}
    void PlayBeep(int index, int) override { Log("beep " + std::to_string(index)); }
    void ShowText(const std::string& text, int from, int to, int) override {
        Log("show " + text + "|" + std::to_string(from) + "|" + std::to_string(to));
    }
    void ClearDisplay() override { Log("clear"); }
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
        // A speech engine that keeps what it is handed: the SAPI 5 kind,
        // with the staged reading table and the application's translator.
        theApp.m_Speech.SetEngineFactory(
            [](int) -> std::unique_ptr<CSpeechEngine> { return std::make_unique<fakes::CRecordingSpeechEngine>(); });
        theApp.m_Speech.SetTranslator(&theApp.m_TenjiLink);
        ASSERT_TRUE(theApp.m_Speech.SelectEngine(kEngineSapi5, theApp.m_byVoice, "voice", &theApp.m_BrStrLink));
    }
    void TearDown() override {
        SetDialogServices(nullptr);
        theApp.m_Speech.DeleteEngine();
        theApp.m_Speech.SetTranslator(nullptr);
        theApp.m_Speech.SetEngineFactory(MakeBuiltInEngine);
        plat::SetProgramFolder("");
    }
    RecordingServices rec;
};

}  // namespace dialogs_test
