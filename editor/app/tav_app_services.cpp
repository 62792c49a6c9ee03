// Small services of the application: beeps, message-box texts, window
// placement, the free space of a removable disk and the display form of text.
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "editor/app/tav_app.h"
#include "editor/doc/tenji_line.h"
#include "platform/sys/drives.h"
#include "platform/sys/registry.h"
#include "platform/sys/sound.h"
#include "platform/win/input.h"
#include "platform/win/window.h"

namespace {

// Wave resource played for each beep index; 2 and 4 share a sound.
constexpr int kBeepResources[5] = {160, 158, 161, 162, 161};

constexpr char kPlacementKey[] = "Software\\ゾルテック(株)\\ドルフェ\\Settings";
constexpr const char* kPlacementNames[8] = {"Left",      "Top",     "Right",      "Bottom",
                                            "ChildLeft", "ChildTop", "ChildRight", "ChildBottom"};

// Full-width forms of the characters 0x20-0x7E and of the half-width kana
// 0xA1-0xDF (katakana given as hiragana); each is two bytes.
constexpr char kFullAscii[] =
    "　！”＃＄％＆’（）＊＋，－．／０１２３４５６７８９：；＜＝＞？"
    "＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［￥］＾＿"
    "｀ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝￣";
constexpr char kFullKana[] =
    "。「」、・をぁぃぅぇぉゃゅょっーあいうえおかきくけこさしすせそたちつてと"
    "なにぬねのはひふへほまみむめもやゆよらりるれろわん゛゜";
// The packed voiced kana 0x16-0x1F.
constexpr char kPackedKana[] = "ずぐヴぎじぢでどびぴ";
constexpr char kFullSpace[] = "　";
static_assert(sizeof kFullAscii == 95 * 2 + 1);
static_assert(sizeof kFullKana == 63 * 2 + 1);
static_assert(sizeof kPackedKana == 10 * 2 + 1);

void AppendTwo(std::string& dest, const char* table, int index) { dest.append(table + 2 * index, 2); }

}  // namespace

BOOL CTavApp::PlayBeep(int index, int wait) {
    if (index < 0 || index > 4) return 0;
    return plat::PlaySoundResource(kBeepResources[index], wait != 0) ? 1 : 0;
}

void CTavApp::SetMessageBoxText(const char* voiceText, const char* tenjiText) {
    ClearMessageBoxText();
    m_strMsgVoice = voiceText ? voiceText : "";
    m_strMsgTenji = tenjiText ? tenjiText : "";
    m_bMsgBox = 1;
}

void CTavApp::SetMessageBoxTextStr(std::string voiceText, std::string tenjiText) {
    SetMessageBoxText(voiceText.c_str(), tenjiText.c_str());
}

void CTavApp::ClearMessageBoxText() {
    m_bMsgBox = 0;
    m_strMsgVoice.clear();
    m_strMsgTenji.clear();
    // So that the next focus is voiced afresh.
    if (m_pFrameVoicing) m_pFrameVoicing->ResetFocusVoicing();
}

BOOL CTavApp::IsDialogDoVoice(int tenji) {
    if (tenji) return 1;
    // The 95Reader/98Reader engine reads dialogs by itself.
    if (m_pSpeechLink && m_pSpeechLink->IsEngineSelected() && m_pSpeechLink->EngineType() == 10) return 0;
    return 1;
}

void CTavApp::ClearWindowPos() {
    m_rcFrame.fill(0);
    m_rcChild.fill(0);
}

void CTavApp::LoadWindowPos() {
    const long long screenW = GetSystemMetrics(SM_CXFULLSCREEN);
    const long long screenH = GetSystemMetrics(SM_CYFULLSCREEN);
    int* slots[8] = {&m_rcFrame[0], &m_rcFrame[1], &m_rcFrame[2], &m_rcFrame[3],
                     &m_rcChild[0], &m_rcChild[1], &m_rcChild[2], &m_rcChild[3]};
    for (int i = 0; i < 8; ++i) {
        std::optional<DWORD> v = plat::RegGetDword(plat::RegRoot::CurrentUser, kPlacementKey, kPlacementNames[i]);
        *slots[i] = v ? static_cast<int>(*v) : 0;
    }
    // The stored numbers may be anything (an edited or damaged settings
    // file): sizes are worked out wide, so that no extreme value overflows,
    // and a rectangle with no area is as good as none.
    auto width = [](const std::array<int, 4>& r) { return static_cast<long long>(r[2]) - r[0]; };
    auto height = [](const std::array<int, 4>& r) { return static_cast<long long>(r[3]) - r[1]; };
    auto isSet = [](const std::array<int, 4>& r) { return r[0] || r[1] || r[2] || r[3]; };
    // A stored window that no longer fits the screen, or lies wholly off it,
    // is forgotten.
    const auto& f = m_rcFrame;
    if (isSet(f) && (width(f) >= screenW || height(f) >= screenH || f[2] >= screenW || f[3] >= screenH ||
                     width(f) <= 0 || height(f) <= 0 || f[2] <= 0 || f[3] <= 0)) {
        m_rcFrame.fill(0);
    }
    // A document window must be smaller than the main window, or than the
    // screen when the main window has no stored place; all -1 stands for a
    // maximised one.
    const auto& c = m_rcChild;
    const bool maximised = c[0] == -1 && c[1] == -1 && c[2] == -1 && c[3] == -1;
    const bool frameSet = isSet(f);
    const long long roomW = frameSet ? width(f) : screenW;
    const long long roomH = frameSet ? height(f) : screenH;
    if (isSet(c) && !maximised && (width(c) >= roomW || height(c) >= roomH || width(c) <= 0 || height(c) <= 0))
        m_rcChild.fill(0);
}

void CTavApp::SaveWindowPos() {
    const int values[8] = {m_rcFrame[0], m_rcFrame[1], m_rcFrame[2], m_rcFrame[3],
                           m_rcChild[0], m_rcChild[1], m_rcChild[2], m_rcChild[3]};
    for (int i = 0; i < 8; ++i) {
        plat::RegSetDword(plat::RegRoot::CurrentUser, kPlacementKey, kPlacementNames[i],
                          static_cast<DWORD>(values[i]));
    }
}

BOOL CTavApp::IsLeadByte(BYTE c) { return IsCellCode(c) ? 1 : 0; }

BOOL CTavApp::IsImeProcessKey(const MSG* msg) const {
    if (!msg) return 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    return IsImeKeyData(static_cast<UINT>(msg->wParam), msg->lParam, alt, ctrl);
}

BOOL CTavApp::IsImeKeyData(UINT vk, LPARAM keyData, bool altHeld, bool ctrlHeld) const {
    return (vk == VK_PROCESSKEY && ((static_cast<DWORD>(keyData) >> 16) & 0x7F) == m_wImeKeyScan &&
            !altHeld && !ctrlHeld)
               ? 1
               : 0;
}

void CTavApp::GetDiskFreeText(const char* path, std::string& text) {
    text.clear();
    if (!path || !std::isalpha(static_cast<unsigned char>(path[0])) || path[1] != ':') return;
    std::optional<plat::DriveInfo> drive = plat::GetDrive(path[0]);
    if (!drive || !drive->removable) return;
    char buf[64];
    const DWORD id = m_osvi.dwPlatformId;
    if (id == plat::kPlatformWin9x && m_osvi.dwMinorVersion == 0 && (m_osvi.dwBuildNumber & 0xFFFF) < 1000) {
        std::optional<plat::ClusterSpace> cs = plat::FreeClusters(drive->folder);
        if (!cs) return;
        std::uint64_t wide = std::uint64_t{cs->freeClusters} * cs->sectorsPerCluster * cs->bytesPerSector;
        unsigned count = static_cast<unsigned>(std::min<std::uint64_t>(wide, UINT32_MAX));
        if (count >= 1024) {
            std::snprintf(buf, sizeof buf, "%uｷﾛ ﾊﾞｲﾄ", count / 1024);
        } else {
            std::snprintf(buf, sizeof buf, "%uﾊﾞｲﾄ", count);
        }
    } else if (id == plat::kPlatformWin9x || (id == plat::kPlatformNt && m_osvi.dwMajorVersion >= 4)) {
        std::optional<std::uint64_t> bytes = plat::FreeBytesAvailable(drive->folder);
        if (!bytes) return;
        // Counted in 64 bits, so that 4 GiB and more show their true figure.
        if (*bytes >= 1024) {
            std::snprintf(buf, sizeof buf, "%lluｷﾛ ﾊﾞｲﾄ", static_cast<unsigned long long>(*bytes / 1024));
        } else {
            std::snprintf(buf, sizeof buf, "%lluﾊﾞｲﾄ", static_cast<unsigned long long>(*bytes));
        }
    } else {
        return;
    }
    text = buf;
}

void CTavApp::StrToDispStr(std::string& dest, const char* src) const {
    dest.clear();
    if (!src) return;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(src); *p; ++p) {
        const BYTE c = *p;
        if (IsLeadByte(c)) {
            dest.append(reinterpret_cast<const char*>(m_szCellMark), 2);
        } else if (c == kPageEnd) {
            dest += "→";
        } else if (c == kLineEnd) {
            dest += "↓";
        } else if (c >= 0x16 && c <= 0x1F) {
            AppendTwo(dest, kPackedKana, c - 0x16);
        } else if (c >= 0x20 && c <= 0x7E) {
            AppendTwo(dest, kFullAscii, c - 0x20);
        } else if (c >= 0xA1 && c <= 0xDF) {
            AppendTwo(dest, kFullKana, c - 0xA1);
        } else {
            dest += kFullSpace;  // other control bytes, and 0x7F, 0x80, 0xA0
        }
    }
}

void CTavApp::SetPinCursorStyle(int style) {
    if (style < 0 || style > 2) {
        WriteLog("CTavApp::SetPinCursorStyle(int iCursor) Prm Err");
        return;
    }
    m_byPin = static_cast<BYTE>((m_byPin & ~0x30) | (style << 4));
    if (m_pPinLink) m_pPinLink->SetCursorStyle(style);
}

int FindLastString(const char* text, const char* sub) {
    if (!text || !sub || !*text || !*sub) return -1;
    const std::size_t len = std::strlen(sub);
    int last = -1;
    for (const char* p = std::strstr(text, sub); p; p = std::strstr(p + len, sub)) {
        last = static_cast<int>(p - text);
    }
    return last;
}
