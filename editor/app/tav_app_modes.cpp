// The input settings of the whole editor: the input method, the input
// characters and the character state of braille input, cycled from the keys
// of the view, the dialogs and the keyboard hook, and announced.
#include <string>

#include "editor/app/input_modes.h"
#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/key_tables.h"

namespace {

constexpr BYTE kFlagCapitals = 0x1;
constexpr BYTE kFlagEnglish = 0x4;

CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(theApp.m_pMainWnd); }

}  // namespace

const char* InputMethodName(int method) {
    static const char* const kNames[8] = {"ﾊﾟｰｷﾝｽ ﾘｮｰﾃ",     "ﾊﾟｰｷﾝｽ ﾐｷﾞﾃ",     "ﾊﾟｰｷﾝｽ ﾋﾀﾞﾘﾃ",
                                          "ﾗｲﾄﾌﾞﾚｲﾗｰ ﾘｮｰﾃ", "ﾗｲﾄﾌﾞﾚｲﾗｰ ﾐｷﾞﾃ", "ﾗｲﾄﾌﾞﾚｲﾗｰ ﾋﾀﾞﾘﾃ",
                                          "ﾌﾙｷｰ ﾁｮｸｾﾂ",      "ﾌﾙｷｰ ﾛｰﾏｼﾞ"};
    return method >= 0 && method < kInputMethodCount ? kNames[method] : "";
}

const char* InputCharsName(int index) {
    static const char* const kNames[3] = {"ﾃﾝｼﾞ", "ｶﾅﾃﾝｼﾞ", "ｶﾅ"};
    return index >= 0 && index < 3 ? kNames[index] : "";
}

int CharModeEntry(int state) {
    switch (state) {
    case 1: return 1;
    case 4: return 2;
    case 5: return 3;
    default: return 0;
    }
}

int MethodOfMode(DWORD mode) {
    const int family = tenji_mode::FamilyOf(mode);
    if (family == kFamilyFullKeyboard) return kMethodFullDirect + ((mode & tenji_mode::kRomaji) ? 1 : 0);
    int method = family * kHandsPerFamily;
    if ((mode & tenji_mode::kOneHand) && !(mode & tenji_mode::kLeftHand)) method += 1;
    if ((mode & tenji_mode::kOneHand) && (mode & tenji_mode::kLeftHand)) method += 2;
    return method;
}

void SetCharModeState(CBrailleKeyTranslator& tenji, int state) {
    tenji.SetKanaState(state);
    BYTE flags = tenji.ConversionFlags();
    switch (state) {
    case 0:
        tenji.m_Mode &= ~(tenji_mode::kLatinOption | tenji_mode::kLatinByCommand);
        flags = static_cast<BYTE>(flags & ~kFlagEnglish);
        break;
    case 4:
        tenji.m_Mode = (tenji.m_Mode | tenji_mode::kLatinOption) & ~tenji_mode::kLatinByCommand;
        flags = static_cast<BYTE>((flags | kFlagEnglish) & ~kFlagCapitals);
        break;
    case 5:
        tenji.m_Mode = (tenji.m_Mode | tenji_mode::kLatinOption) & ~tenji_mode::kLatinByCommand;
        flags = static_cast<BYTE>(flags | kFlagEnglish | kFlagCapitals);
        break;
    default:
        break;
    }
    tenji.SetConversionFlags(flags);
}

void CTavApp::OnChangeInputMode(int updateBar) {
    const DWORD mode = m_Tenji.m_Mode;
    const int family = tenji_mode::FamilyOf(mode);
    int hand = 0;
    if (mode & tenji_mode::kOneHand) hand = (mode & tenji_mode::kLeftHand) ? 2 : 1;
    int next;
    if (family == kFamilyPerkins)
        next = kMethodLightBoth + hand;
    else if (family == kFamilyLightBrailler)
        next = kMethodFullDirect + ((mode & tenji_mode::kRomaji) ? 1 : 0);
    else
        next = hand;
    SelectInputMethod(next, updateBar, 1);
    m_Pin.ShowText(std::string("ﾆｭｰﾘｮｸ ﾎｰｼｷ  ") + InputMethodName(next), 0, 0, 0);
}

bool CTavApp::SwitchInputMethod(int method, int speak) {
    const int current = m_nInputMode;
    if (method < 0 || method >= kInputMethodCount || method == current) return false;
    const int family = FamilyOfMethod(method), oldFamily = FamilyOfMethod(current);
    std::string text;
    if (family != oldFamily) {
        static const char* const kFamilies[3] = {"ﾊﾟｰｷﾝｽ  ", "ﾗｲﾄﾌﾞﾚｲﾗｰ  ", "ﾌﾙｷｰ  "};
        text += kFamilies[family];
    }
    static const char* const kHands[3] = {"ﾘｮｰﾃ", "ﾐｷﾞﾃ", "ﾋﾀﾞﾘﾃ"};
    if (family == kFamilyFullKeyboard)
        text += IsFullDirectMethod(method) ? "ﾁｮｸｾﾂ" : "ﾛｰﾏｼﾞ";
    else
        text += kHands[HandOfMethod(method)];
    if (speak) m_Speech.Speak(text.c_str(), 1);
    SetInputMode(method);
    // One-handed input on the keypad belongs to the braille methods.
    if (oldFamily != kFamilyFullKeyboard && family == kFamilyFullKeyboard && m_nTenKeyMode == 3) m_nTenKeyMode = 0;
    if (oldFamily == kFamilyFullKeyboard && family != kFamilyFullKeyboard && m_nTenKeyMode == 0) m_nTenKeyMode = 3;
    return true;
}

int CTavApp::SelectInputMethod(int method, int updateBar, int speak) {
    if (CMainFrame* frame = MainFrame()) return frame->SetInputMethod(method, updateBar, speak);
    if (method < 0 || method >= kInputMethodCount) return method == -1 || method == -2 ? m_nInputMode : -1;
    SwitchInputMethod(method, speak);
    return method;
}

int CTavApp::SelectInputChars(int index, int speak) {
    if (CMainFrame* frame = MainFrame()) return frame->SetInputChars(index, speak);
    if (index < 0) return m_nInputCharMode;
    if (index > 2) return -1;
    if (index != m_nInputCharMode) {
        if (speak) m_Speech.Speak(InputCharsName(index), 1);
        m_nInputCharMode = index;
        m_Tenji.m_Mode = tenji_mode::WithCharKind(m_Tenji.m_Mode, index);
    }
    return index;
}

void CTavApp::SelectCharMode(int state) {
    SetCharModeState(m_Tenji, state);
    if (CMainFrame* frame = MainFrame()) frame->SetCharModeCombo(CharModeEntry(state));
}

void CTavApp::OnChangeTenjiInpChar() {
    static const char* const kStateNames[4] = {"ｶﾅ", "ｽｰｼﾞ", "ｴｲｼｮｰ", "ｴｲﾀﾞｲ"};
    const int state = m_Tenji.KanaState();
    int next;
    if (state == 0)
        next = 1;
    else if (state == 1)
        next = 4;
    else if (state == 4)
        next = 5;
    else
        next = 0;
    SetCharModeState(m_Tenji, next);
    const int entry = CharModeEntry(next);
    if (CMainFrame* frame = MainFrame()) frame->SetCharModeCombo(entry);
    m_Speech.Speak(kStateNames[entry], 1);
    m_Pin.ShowText(std::string("ﾓｼﾞ ﾓｰﾄﾞ  ") + kStateNames[entry], 0, 0, 0);
}

void CTavApp::OnChangeDispChar() {
    const int next = (m_nInputCharMode + 1) % 3;
    SelectInputChars(next, 1);
    m_Pin.ShowText(std::string("ﾆｭｰﾘｮｸ ﾓｼﾞ  ") + InputCharsName(next), 0, 0, 0);
}
