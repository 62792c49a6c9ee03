// The start-up steps of the application that stand on the services alone:
// the keyboard family, the rights check, the first-run settings, the speech
// engine and display link with their fall-backs, the translator's modes, and
// the small tables read at start.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "editor/app/tav_app.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/key_tables.h"
#include "editor/speech/screen_reader_engines.h"
#include "editor/speech/speech_engine.h"
#include "platform/core/files.h"
#include "platform/sys/drives.h"
#include "platform/sys/registry.h"
#include "platform/win/input.h"

namespace {

constexpr int kSpaceKey = 0x20;

// The voice of the in-process synthesiser a first start prefers: its
// Japanese voice.
constexpr char kPreferredSapi4Voice[] = "Japanese";

}  // namespace

int CTavApp::IsPc98Keyboard(WORD spaceScan) {
    if (spaceScan == 0x34) return 1;
    if (spaceScan == 0x39) return 0;
    // Neither family's space key: a PC-98 has its hard disk as drive A.
    auto drive = plat::GetDrive('A');
    return drive && !drive->removable ? 1 : 0;
}

void CTavApp::ProbeKeyboardFamily() {
    bool extended = false;
    m_bPc98 = IsPc98Keyboard(::VirtualKeyToScan(kSpaceKey, &extended));
    m_wImeKeyScan = m_bPc98 ? 0x35 : 0x79;
    m_Tenji.SetSpaceScanCode(m_bPc98 ? 0x34 : 0x39);
}

// On this system the editor writes only under the user's data folder, so it
// never needs other rights than the user's own: no credentials are read and
// no logon is made.
BOOL CTavApp::RunAsAdmin(int start) {
    if (!start) return 1;
    return IsAdmin();
}

BOOL CTavApp::IsAdmin() { return 1; }

BOOL CTavApp::IsLimitedToken() { return 0; }

std::string CTavApp::ReadingTablesErrorText() const {
    const int status = m_CharReading.m_Status;
    const int index = status >> 8;
    const int kind = status & 0xFF;
    std::string text = "読みデータ";
    const char* name = index >= 1 && index <= CCharReadingTable::kFileCount ? CCharReadingTable::FileName(index) : "";
    text += "(";
    text += name ? name : "";
    text += ")";
    if (kind == CCharReadingTable::kOpenFailed)
        text += "のオープンに失敗しました";
    else if (kind == CCharReadingTable::kNoMemory)
        text += "の読み込み時にメモリ不足で失敗しました";
    else
        text += "エラー";
    return text;
}

int CTavApp::FindSpeechService() {
    // speech-dispatcher with a Japanese voice that opens.
    for (const std::string& voice : m_Speech.ListVoices(kEngineSapi5, &m_BrStrLink)) {
        if (!m_Speech.EngineOpens(kEngineSapi5, voice.c_str(), &m_BrStrLink)) continue;
        m_strMSSAPIName = voice;
        return kEngineSapi5;
    }
    return 0;
}

int CTavApp::FindBrailleService() {
    // The display driver comes up only where the braille service answers;
    // it reports the model of the display it found.
    if (!m_Pin.StartDriver(m_hMainWnd)) return 0;
    int model = 0, port = 0;
    return m_Pin.QueryDevice(&model, &port) ? model : 0;
}

void CTavApp::RunFirstRunSteps() {
    // On this system a speech service that answers stands where a running
    // screen reader does on the maker's.
    m_nVoiceID = FindExcuteScreenReader();
    if (m_nVoiceID == 0) m_nVoiceID = FindSpeechService();
    const std::string folder = plat::JoinPath(plat::JoinPath(plat::DataFolder(), "qor"), "tav");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string dic = plat::JoinPath(folder, "kq.dic");
    if (!std::filesystem::exists(dic)) {
        CWordDic fresh;
        fresh.Create(dic);
        fresh.Close();
    }
    m_strUserDic = dic;
    // The preferred voice of the in-process synthesiser takes over from a
    // screen reader's engine, and speaks where no speech service answers;
    // speech-dispatcher, which answered, keeps its own voice. The voice
    // counts only where it can be heard.
    if (m_nVoiceID != kEngineSapi5 && m_Speech.EngineOpens(kEngineSapi4, kPreferredSapi4Voice, &m_BrStrLink)) {
        m_strMSSAPIName = kPreferredSapi4Voice;
        m_nVoiceID = kEngineSapi4;
        m_byVoice = static_cast<BYTE>((m_byVoice & ~kLevelSpeedMask) | 3);  // speed 4
    }
    if (m_nVoiceID != 0) {
        m_nInputCharMode = 0;
    } else {
        m_nInputCommandMode = 1;
        m_bTenjiKeyCallWord = 1;
        m_byVoice = static_cast<BYTE>((m_byVoice & ~(kLevelVoiceMask | kLevelDetailed)) | kLevelDetailed);
        m_byPin = static_cast<BYTE>(m_byPin & ~0x40);
    }
    // A braille service that answers stands where the maker's braille
    // program does: its display is used and shown on.
    if (const int model = FindBrailleService(); model != 0) {
        m_nPinDisplayID = model;
        m_byPin = static_cast<BYTE>(m_byPin | 0x40);
    }
}

BOOL CTavApp::OpenWordDictionary() {
    if (m_strUserDic.empty()) {
        m_bWordDicOk = 1;
        return 1;
    }
    if (m_WordDic.Open(m_strUserDic)) {
        m_bWordDicOk = 1;
        return 1;
    }
    return 0;
}

int CTavApp::LoadYomiTbl() {
    const std::string path = plat::JoinPath(plat::ProgramFolder(), "KQYOM.TXT");
    std::FILE* f = std::filesystem::exists(path) ? std::fopen(path.c_str(), "rb") : nullptr;
    if (!f) {
        WriteLog("CTavApp::LoadYomiTbl() KQYOMI.TXT Not Found");
        return 0;
    }
    for (auto& line : m_strYomi) line.clear();
    char buf[260];
    for (std::size_t n = 0; n < m_strYomi.size() && std::fgets(buf, sizeof buf, f); ++n) {
        std::string line(buf);
        if (auto cut = line.find('\n'); cut != std::string::npos) line.resize(cut);
        m_strYomi[n] = line;
    }
    std::fclose(f);
    return 1;
}

BOOL CTavApp::StartSpeech() {
    if (m_Speech.SelectEngine(m_nVoiceID, m_byVoice, m_strMSSAPIName.c_str(), &m_BrStrLink)) return 1;
    m_nVoiceID = FindExcuteScreenReader();
    if (m_Speech.SelectEngine(m_nVoiceID, m_byVoice, m_strMSSAPIName.c_str(), &m_BrStrLink)) return 1;
    m_nVoiceID = 0;
    return m_Speech.SelectEngine(0, m_byVoice, m_strMSSAPIName.c_str(), &m_BrStrLink) ? 1 : 0;
}

BOOL CTavApp::StartPinLink(HWND mainWnd) {
    const int speedIndex = m_nPinDisplaySpeedAttr >= 0 && m_nPinDisplaySpeedAttr < 10 ? m_nPinDisplaySpeedAttr : 0;
    const int speed = static_cast<int>(kSpeeds10[static_cast<std::size_t>(speedIndex)]);
    const int cursor = (m_byPin >> 4) & 3;
    m_nPinProblem = PinProblem::kNone;
    if (!m_Pin.Init(mainWnd, m_nPinDisplayID, cursor, m_nPinDisplayPort, speed)) {
        // The editor goes on without the display, but says why once it is up.
        m_nPinProblem = m_Pin.m_nProblem != PinProblem::kNone ? m_Pin.m_nProblem : PinProblem::kDriverFailed;
        if (!m_Pin.Init(mainWnd, 0, cursor, m_nPinDisplayPort, speed)) return 0;
    }
    if (m_Pin.ConnectedModel() != 0 && m_Pin.ConnectedModel() != m_nPinDisplayID)
        m_nPinDisplayID = m_Pin.ConnectedModel();
    return 1;
}

void CTavApp::ApplyVoiceAndDisplay() {
    if ((m_byVoiceSub & kSubPitchMask) == 0)
        m_byVoiceSub = static_cast<BYTE>(m_byVoiceSub | ((m_Speech.GetDefaultLevel() << kSubPitchShift) & kSubPitchMask));
    m_Speech.SetPitch(m_byVoiceSub);
    SetPinInfo(m_byPin);
}

void CTavApp::ApplyTranslatorModes() {
    m_Speech.SetTranslator(&m_TenjiLink);
    DWORD mode = m_Tenji.m_Mode;
    mode = tenji_mode::WithCharKind(mode, m_nInputCharMode & 3);
    mode = tenji_mode::WithBits(mode, tenji_mode::kConcave, m_nDisplayMode != 0);
    mode = tenji_mode::WithBits(mode, tenji_mode::kNoHandSwitch, m_bInputShingleHand != 0);
    mode = tenji_mode::WithBits(mode, tenji_mode::kSpaceCallsWord, m_bTenjiKeyCallWord != 0);
    m_Tenji.m_Mode = mode;
}

void CTavApp::SetInputMode(int method) {
    const int family = FamilyOfMethod(method);
    const int hand = HandOfMethod(method);
    m_nInputMode = method;
    DWORD mode = tenji_mode::WithFamily(m_Tenji.m_Mode, family & 3);
    if (family == kFamilyFullKeyboard) {
        mode = tenji_mode::WithBits(mode, tenji_mode::kRomaji, hand != 0);
    } else {
        mode = tenji_mode::WithBits(mode, tenji_mode::kOneHand, hand != 0);
        mode = tenji_mode::WithBits(mode, tenji_mode::kLeftHand, hand == 2);
    }
    m_Tenji.m_Mode = mode;
    m_Tenji.RebuildKeyTable();
}

void CTavApp::LoadUniTable() {
    m_UniTable.assign(43422, 0);
    const std::string path = plat::JoinPath(plat::ProgramFolder(), "untbl.dat");
    std::FILE* f = std::filesystem::exists(path) ? std::fopen(path.c_str(), "rb") : nullptr;
    if (!f) return;
    const std::size_t n = std::fread(m_UniTable.data(), 1, m_UniTable.size(), f);
    (void)n;
    std::fclose(f);
}
