// A speech synthesiser in the process as the SAPI 4 engine calls it: its
// voices, its parameter ranges, and synthesis of marked-up text to samples in
// memory. The real one is espeak-ng; tests hand in a recording fake.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SynthVoice {
    std::string name;      // UTF-8
    std::string language;  // e.g. "ja"
};

enum class SynthParam { kRate, kVolume, kPitch };

class ISpeechSynth {
public:
    virtual ~ISpeechSynth() = default;
    // False when the synthesiser or its data cannot be loaded.
    virtual bool Init() = 0;
    virtual std::vector<SynthVoice> Voices() = 0;
    virtual bool SetVoice(const std::string& name) = 0;
    virtual bool SetParam(SynthParam param, int value) = 0;
    virtual int GetParam(SynthParam param) = 0;
    // The range the synthesiser accepts for a parameter.
    virtual void Range(SynthParam param, int* low, int* high) = 0;
    // Synthesises an SSML text (UTF-8) into `samples`; `done` is set when the
    // synthesiser reported the end of the text. False when it refused it.
    virtual bool Synthesize(const std::string& ssml, std::vector<std::int16_t>* samples, bool* done) = 0;
    virtual int SampleRate() = 0;
};

std::unique_ptr<ISpeechSynth> MakeEspeakSynth();
