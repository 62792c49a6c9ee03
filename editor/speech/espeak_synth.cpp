// espeak-ng in the process, synthesising to memory. The library is one per
// process, so every synthesiser object shares it under one lock.
#include <espeak-ng/speak_lib.h>

#include <mutex>

#include "editor/speech/speech_synth.h"

namespace {

std::mutex g_lock;
int g_rate = 0;  // 0: not initialised; -1: failed
std::vector<std::int16_t>* g_out = nullptr;
bool* g_done = nullptr;

int OnSynth(short* wav, int count, espeak_EVENT* events) {
    if (wav && count > 0 && g_out) g_out->insert(g_out->end(), wav, wav + count);
    // Synchronous output ends a text with a call without samples (an
    // asynchronous one with the message-terminated event).
    if (!wav && g_done) *g_done = true;
    for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        if (e->type == espeakEVENT_MSG_TERMINATED && g_done) *g_done = true;
    }
    return 0;
}

espeak_PARAMETER ParamOf(SynthParam p) {
    switch (p) {
    case SynthParam::kRate: return espeakRATE;
    case SynthParam::kVolume: return espeakVOLUME;
    default: return espeakPITCH;
    }
}

class CEspeakSynth : public ISpeechSynth {
public:
    bool Init() override {
        std::lock_guard<std::mutex> lock(g_lock);
        if (g_rate == 0) {
            int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, espeakINITIALIZE_DONT_EXIT);
            g_rate = rate > 0 ? rate : -1;
            if (g_rate > 0) espeak_SetSynthCallback(OnSynth);
        }
        return g_rate > 0;
    }
    std::vector<SynthVoice> Voices() override {
        std::vector<SynthVoice> out;
        std::lock_guard<std::mutex> lock(g_lock);
        if (g_rate <= 0) return out;
        const espeak_VOICE** voices = espeak_ListVoices(nullptr);
        for (const espeak_VOICE** v = voices; v && *v; ++v) {
            // The languages field is a list of (priority byte, name, NUL).
            const char* langs = (*v)->languages;
            std::string language = langs && langs[0] ? langs + 1 : "";
            out.push_back({(*v)->name ? (*v)->name : "", language});
        }
        return out;
    }
    bool SetVoice(const std::string& name) override {
        std::lock_guard<std::mutex> lock(g_lock);
        return g_rate > 0 && espeak_SetVoiceByName(name.c_str()) == EE_OK;
    }
    bool SetParam(SynthParam p, int value) override {
        std::lock_guard<std::mutex> lock(g_lock);
        return g_rate > 0 && espeak_SetParameter(ParamOf(p), value, 0) == EE_OK;
    }
    int GetParam(SynthParam p) override {
        std::lock_guard<std::mutex> lock(g_lock);
        return g_rate > 0 ? espeak_GetParameter(ParamOf(p), 1) : 0;
    }
    void Range(SynthParam p, int* low, int* high) override {
        switch (p) {
        case SynthParam::kRate: *low = espeakRATE_MINIMUM; *high = espeakRATE_MAXIMUM; break;
        case SynthParam::kVolume: *low = 0; *high = 200; break;
        default: *low = 0; *high = 100; break;
        }
    }
    bool Synthesize(const std::string& ssml, std::vector<std::int16_t>* samples, bool* done) override {
        std::lock_guard<std::mutex> lock(g_lock);
        if (g_rate <= 0) return false;
        g_out = samples;
        g_done = done;
        *done = false;
        // Synchronous output: the call returns when the whole text is rendered.
        espeak_ERROR rc = espeak_Synth(ssml.c_str(), ssml.size() + 1, 0, POS_CHARACTER, 0,
                                       espeakCHARS_UTF8 | espeakSSML, nullptr, nullptr);
        g_out = nullptr;
        g_done = nullptr;
        return rc == EE_OK;
    }
    int SampleRate() override { return g_rate > 0 ? g_rate : 0; }
};

}  // namespace

std::unique_ptr<ISpeechSynth> MakeEspeakSynth() { return std::make_unique<CEspeakSynth>(); }
