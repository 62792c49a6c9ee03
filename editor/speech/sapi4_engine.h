// The engine of type 12: a Japanese voice of the in-process synthesiser, with
// the editor's speed, volume and pitch mapped onto the ranges the synthesiser
// reports, its audio played on the sound device. Outside screen readers are
// paused through embedded reader engines while it speaks.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "editor/speech/screen_reader_engines.h"
#include "editor/speech/speech_engine.h"
#include "editor/speech/speech_synth.h"
#include "platform/sys/sound_sdl.h"

class CSapi4Engine : public CSpeechEngine {
public:
    static constexpr int kMaxModes = 256;
    using SynthFactory = std::function<std::unique_ptr<ISpeechSynth>()>;
    using AudioFactory = std::function<std::unique_ptr<plat::IPcmOutput>()>;

    explicit CSapi4Engine(SynthFactory synth = MakeEspeakSynth, AudioFactory audio = plat::OpenSdlAudio);
    ~CSapi4Engine() override;

    BOOL Open(ISpeechConverter* converter) override;
    void Close() override;
    std::vector<std::string> ListVoices(ISpeechConverter* converter) override;
    BOOL SelectVoice(int index) override;
    void Speak(const char* text) override;
    void Stop() override;
    BOOL IsSpeaking() override;
    void SuppressReader(BOOL on) override;

    // Lists the Japanese modes; true when at least one was found.
    BOOL EnumModes();

    struct Attribute {
        int found = 0;  // at selection, put back at Close
        int low = 0;
        int high = 0;
        int last = -1;  // last set; -1 before the first
    };

    int m_nMode = 0;
    int m_bSelected = 0;
    char m_ModeNames[kMaxModes][kVoiceNameSize];
    int m_nModeCount = 0;
    Attribute m_SpeedAttr, m_VolumeAttr, m_PitchAttr;
    // What the last utterance rendered, and whether the synthesiser reported
    // its end.
    std::size_t m_nLastSamples = 0;
    bool m_bLastDone = false;

protected:
    void Utter(const char* utterance) override;

private:
    bool SetUp();
    bool SelectMode();
    void Release();
    void Set(SynthParam param, Attribute& a, int value);

    SynthFactory m_SynthFactory;
    AudioFactory m_AudioFactory;
    std::unique_ptr<ISpeechSynth> m_Synth;
    std::unique_ptr<plat::IPcmOutput> m_Audio;
    std::vector<std::string> m_ModeIds;  // the synthesiser's names (UTF-8)
    CPcTalkerEngine m_PcTalker;
    CReaderSoundEngine m_Reader;
};
