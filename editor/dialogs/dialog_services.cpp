#include "editor/dialogs/dialog_services.h"

#include <cstdio>

#include "editor/app/input_mode_dlg.h"
#include "editor/dialogs/ime_voicing.h"
#include "editor/app/tav_app.h"
#include "editor/doc/kana_conv.h"
#include "editor/doc/key_tables.h"

namespace {

CDialogServices g_Default;
CDialogServices* g_pServices = nullptr;

// The editor's input-mode window as the dialogs' bar.
class CInputModeBar : public CDialogModeBar {
public:
    bool Create(CWnd* dialog) override {
        m_Window.m_bCharsEnabled = m_bInputCharsFollow;
        m_Window.m_bCharModeEnabled = m_bCharModeFollow;
        return m_Window.CreateFor(dialog) != 0;
    }
    void Destroy() override {
        if (m_Window.m_hWnd) m_Window.DestroyWindow();
    }
    void SetInputMethod(int method) override {
        if (m_Window.m_hWnd) m_Window.SetInputMethod(method);
    }
    void SetInputChars(int index) override {
        if (m_Window.m_hWnd) m_Window.SetInputChars(index);
    }
    void SetCharMode(int code) override {
        if (m_Window.m_hWnd) m_Window.SetCharMode(code);
    }
    HWND Window() const override { return m_Window.m_hWnd; }

private:
    CInputModeDlg m_Window;
};

const char* const kCharModeNames[6] = {"ｶﾅ", "ｽｰｼﾞ", "", "", "ｴｲｼｮｰ", "ｴｲﾀﾞｲ"};
const char* const kInputCharNames[3] = {"ﾃﾝｼﾞ", "ｶﾅﾃﾝｼﾞ", "ｶﾅ"};
const char* const kFamilyNames[3] = {"ﾊﾟｰｷﾝｽ  ", "ﾗｲﾄﾌﾞﾚｲﾗｰ  ", "ﾌﾙｷｰ  "};
const char* const kHandNames[3] = {"ﾘｮｰﾃ", "ﾐｷﾞﾃ", "ﾋﾀﾞﾘﾃ"};
const char* const kFullKeyNames[2] = {"ﾁｮｸｾﾂ", "ﾛｰﾏｼﾞ"};

std::string MethodPart(int method) {
    return method >= 6 ? kFullKeyNames[method == 7 ? 1 : 0] : kHandNames[method % 3];
}

}  // namespace

CDialogServices& DialogServices() { return g_pServices ? *g_pServices : g_Default; }
void SetDialogServices(CDialogServices* services) { g_pServices = services; }

void CDialogServices::Speak(const std::string& text, int mustHear) { theApp.m_Speech.Speak(text.c_str(), mustHear); }
void CDialogServices::SpeakMixed(const std::string& text, int letterNames, int raw) {
    theApp.m_Speech.SpeakMixed(text.c_str(), letterNames, 1, raw);
}
void CDialogServices::SpeakLine(const std::string& cells, int mustHear) {
    theApp.m_Speech.SpeakLine(reinterpret_cast<const BYTE*>(cells.c_str()), mustHear);
}
BYTE CDialogServices::GetPitch() { return theApp.m_Speech.GetPitch(); }
void CDialogServices::SetPitch(BYTE pitch) { theApp.m_Speech.SetPitch(pitch); }
void CDialogServices::SpeakChar(BYTE c) { theApp.m_Speech.SpeakChar(c); }
void CDialogServices::SpeakMixed(const std::string& text) { theApp.m_Speech.SpeakMixed(text.c_str(), 0, 1, 0); }
bool CDialogServices::SpeakCharDetail(BYTE c) {
    int empty = 0;
    theApp.m_Speech.SpeakCharDetail(c, &empty);
    return empty != 0;
}
void CDialogServices::DescribeChar(int mode, const std::string& text) { theApp.DescribeChar(mode, text.c_str()); }
void CDialogServices::Stop() { theApp.m_Speech.Stop(); }
void CDialogServices::SetBatch(int on) { theApp.m_Speech.SetBatch(on); }
void CDialogServices::SuppressReader(BOOL on) { theApp.m_Speech.SuppressReader(on); }
void CDialogServices::PlayBeep(int index, int wait) { theApp.PlayBeep(index, wait); }
void CDialogServices::ShowText(const std::string& text, int from, int to, int mode) {
    theApp.m_Pin.ShowText(text, from, to, mode);
}
HWND CDialogServices::SetClient(HWND wnd) { return theApp.m_Pin.SetClient(wnd); }
void CDialogServices::AddClient(HWND wnd) { theApp.m_Pin.AddClient(wnd); }
void CDialogServices::RemoveClient(HWND wnd, BOOL clearFirst) { theApp.m_Pin.RemoveClient(wnd, clearFirst); }
void CDialogServices::OnReceive(BYTE byte, int from, int to) { theApp.m_Pin.OnReceive(byte, from, to); }
void CDialogServices::SwitchImeOff(HWND control) { theApp.m_Imm.AssociateContext(control, nullptr); }

void CDialogServices::ChangeInputMode(int updateBar) {
    const int method = theApp.m_nInputMode;
    const int family = (method / 3 + 1) % 3;
    int next = family * 3 + method % 3;
    if (family == 2) next = 6 + ((theApp.m_Tenji.m_Mode & tenji_mode::kRomaji) ? 1 : 0);
    SetInputMethod(next, updateBar, 1);
    DialogServices().ShowText(std::string("ﾆｭｰﾘｮｸ ﾎｰｼｷ  ") + kFamilyNames[family] + MethodPart(next), 0, 0, 0);
}

void CDialogServices::ChangeTenjiInpChar() {
    int code = CurrentCharMode();
    code = code == char_mode::kKana ? char_mode::kNumbers
         : code == char_mode::kNumbers ? char_mode::kLower
         : code == char_mode::kLower ? char_mode::kCapitals
                                     : char_mode::kKana;
    SetCharModeWithLetters(code);
    DialogServices().Speak(kCharModeNames[code], 1);
    DialogServices().ShowText(std::string("ﾓｼﾞ ﾓｰﾄﾞ  ") + kCharModeNames[code], 0, 0, 0);
}

void CDialogServices::ChangeDispChar() {
    const int next = (theApp.m_nInputCharMode + 1) % 3;
    SetInputChars(next, 1);
    DialogServices().ShowText(std::string("ﾆｭｰﾘｮｸ ﾓｼﾞ  ") + kInputCharNames[next], 0, 0, 0);
}

void CDialogServices::SetInputMethod(int method, int, int speak) {
    const int old = theApp.m_nInputMode;
    if (method < 0 || method > 7 || method == old) return;
    if (speak) {
        std::string said;
        if (method / 3 != old / 3) said = kFamilyNames[method / 3];
        said += MethodPart(method);
        DialogServices().Speak(said, 1);
    }
    theApp.SetInputMode(method);
    const bool wasFull = old >= 6;
    const bool isFull = method >= 6;
    if (wasFull != isFull) {
        if (theApp.m_nTenKeyMode == 3) theApp.m_nTenKeyMode = 0;
        else if (theApp.m_nTenKeyMode == 0) theApp.m_nTenKeyMode = 3;
    }
}

void CDialogServices::SetInputChars(int index, int speak) {
    if (index < 0 || index > 2 || index == theApp.m_nInputCharMode) return;
    theApp.m_nInputCharMode = index;
    theApp.m_Tenji.m_Mode = (theApp.m_Tenji.m_Mode & ~tenji_mode::kCharKindMask) | (static_cast<DWORD>(index) << 3);
    if (speak) DialogServices().Speak(kInputCharNames[index], 1);
}

std::unique_ptr<CDialogModeBar> CDialogServices::MakeModeBar() { return std::make_unique<CInputModeBar>(); }
std::unique_ptr<CImeReader> CDialogServices::MakeImeReader(HWND field) { return MakeImeBindingReader(field); }

int CurrentCharMode() { return theApp.m_Tenji.KanaState(); }

void SetCharModeWithLetters(int code) {
    CBrailleKeyTranslator& t = theApp.m_Tenji;
    t.SetKanaState(code);
    BYTE flags = t.ConversionFlags();
    DWORD mode = t.m_Mode & ~tenji_mode::kLatinHeld;
    if (code == char_mode::kLower || code == char_mode::kCapitals) {
        flags |= kana_flag::kQuote;
        flags = code == char_mode::kCapitals ? (flags | kana_flag::kCapsHeld) : (flags & ~kana_flag::kCapsHeld);
        mode |= 1u << 23;
    } else if (code == char_mode::kKana) {
        flags &= ~kana_flag::kQuote;
    } else {
        mode = t.m_Mode;  // numbers leave the letter state
    }
    t.m_Mode = mode;
    t.SetConversionFlags(flags);
}

bool DialogLetters() { return (theApp.m_Tenji.m_Mode & tenji_mode::kNabcc) != 0; }
void SetDialogLetters(bool on) {
    if (on) theApp.m_Tenji.m_Mode |= tenji_mode::kNabcc;
    else theApp.m_Tenji.m_Mode &= ~tenji_mode::kNabcc;
}
int InputFamily() { return static_cast<int>((theApp.m_Tenji.m_Mode & tenji_mode::kFamilyMask) >> tenji_mode::kFamilyShift); }
