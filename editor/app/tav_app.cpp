#include "editor/app/tav_app.h"

#include "editor/speech/screen_reader_engines.h"
#include "platform/sys/sound.h"

CTavApp theApp;

namespace {

// The program's own sounds, by wave resource number: short beeps.
constexpr struct {
    int resource;
    plat::Tone tone;
} kWaveResources[] = {
    {158, {440, 150}},   // the error beep
    {160, {1000, 60}},
    {161, {1320, 50}},
    {162, {660, 80}},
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
    // The engines the editor has: none, and the two outside screen readers.
    m_Speech.SetEngineFactory([](int type) -> std::unique_ptr<CSpeechEngine> {
        switch (type) {
        case kEngineNone: return std::make_unique<CSilentEngine>();
        case kEngineReader: return std::make_unique<CReaderSoundEngine>();
        case kEnginePcTalker: return std::make_unique<CPcTalkerEngine>();
        default: return nullptr;
        }
    });
    for (const auto& w : kWaveResources) plat::RegisterSoundResource(w.resource, w.tone);
}

CTavApp::~CTavApp() {
    if (m_hPcTalker) plat::FreeModule(m_hPcTalker);
}
