#include "editor/app/tav_app.h"

#include <string>

#include "editor/speech/speech_manager.h"
#include "platform/core/files.h"
#include "platform/sys/sound.h"

CTavApp theApp;

namespace {

// The program's own sounds, by wave resource number: short beeps. Plain
// numbers, so that the table is ready before the application object above is
// constructed.
constexpr struct {
    int resource;
    int hertz;
    int millis;
} kWaveResources[] = {
    {158, 440, 150},   // the error beep
    {160, 1000, 60},
    {161, 1320, 50},
    {162, 660, 80},
};

}  // namespace

CTavApp::CTavApp() : CWinApp("ドルフェ"), m_osvi(plat::GetOsVersion()), m_UniTable(43422, 0) {
    for (std::size_t i = 0; i < m_nExtendComSendBuffer.size(); ++i) {
        m_nExtendComSendBuffer[i] = i < 3 ? 4096 : 24;  // 9600-19200, then faster
        m_nExtendComWait[i] = 10;
    }
    static constexpr int kPrinterWaits[5] = {35, 30, 25, 20, 15};  // 300-4800 bit/s
    for (std::size_t i = 0; i < m_nTPrinterComWait.size(); ++i) {
        m_nTPrinterComWait[i] = i < 5 ? kPrinterWaits[i] : 10;
        m_nTPrinterComSendBuffer[i] = i < 8 ? 8 : 4;  // 300-19200, then faster
    }
    ClearWindowPos();
    m_pSpeechLink = &m_SpeechLinkImpl;
    m_pPinLink = &m_Pin;
    m_Speech.SetEngineFactory(MakeBuiltInEngine);
    // The wave files generated beside the program; the same tone made here
    // stands in for one that is missing.
    for (const auto& w : kWaveResources) {
        plat::Tone tone(w.hertz, w.millis);
        plat::LoadWaveFile(plat::JoinPath(plat::ProgramFolder(), "wave" + std::to_string(w.resource) + ".wav"), &tone);
        plat::RegisterSoundResource(w.resource, tone);
    }
}

CTavApp::~CTavApp() {
    if (m_hPcTalker) plat::FreeModule(m_hPcTalker);
}
