// The hot keys that change the voice and the braille display on the fly. Each
// confirms its new state at once: a short form spoken, a longer form on the
// display, so that a user without sight knows where the setting stands.
#include <cstdio>
#include <string>

#include "editor/app/tav_app.h"
#include "editor/doc/editor_modes.h"
#include "editor/speech/speech_engine.h"
#include "editor/view/tav_view.h"
#include "platform/afx/cmdtarget.h"

namespace {

void Trace(const char* text) { theApp.WriteLog(text); }

void SayAndShow(const std::string& spoken, const std::string& shown) {
    theApp.m_Speech.Speak(spoken.c_str(), 1);
    theApp.m_Pin.ShowText(shown, 0, 0, 0);
}

std::string Format(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The engines whose pitch can be set: SAPI 4 and SAPI 5.
bool EngineHasPitch() {
    const int type = theApp.m_Speech.GetType();
    return type == 12 || type == 14;
}

void ConfirmSpeed() {
    const int speed = (theApp.GetVoiceInfo() & kLevelSpeedMask) + 1;
    SayAndShow(Format("ｽﾋﾟｰﾄﾞ %d", speed), Format("ｵﾝｾｲ ｿｸﾄﾞ %d", speed));
}

void ConfirmVolume() {
    const int volume = (theApp.m_byVoiceSub & kSubVolumeMask) + 1;
    SayAndShow(Format("ﾎﾞﾘｭｰﾑ %d", volume), Format("ｵﾝｾｲ ﾎﾞﾘｭｰﾑ %d", volume));
}

void ConfirmTone() {
    const int tone = (theApp.m_byVoiceSub >> kSubPitchShift) - 2;
    SayAndShow(Format("ﾀｶｻ %d", tone), Format("ｵﾝｾｲ ﾀｶｻ %d", tone));
}

void StepVolume(int step) {
    const int volume = theApp.m_byVoiceSub & kSubVolumeMask;
    const int next = volume + step;
    if (next >= 0 && next <= 9)
        theApp.SetVoiceSubInfo(static_cast<BYTE>((theApp.m_byVoiceSub & kSubPitchMask) | next));
    ConfirmVolume();
}

// False (with the error beep) when the engine has no pitch.
bool StepTone(int step, const char* noSapi) {
    if (!EngineHasPitch()) {
        theApp.PlayBeep(beep::kError, beep::kWaitEnd);
        Trace(noSapi);
        return false;
    }
    const int tone = theApp.m_byVoiceSub >> kSubPitchShift;
    if ((step > 0 && tone < 11) || (step < 0 && tone >= 4))
        theApp.SetVoiceSubInfo(static_cast<BYTE>(((tone + step) << kSubPitchShift) | (theApp.m_byVoiceSub & kSubVolumeMask)));
    ConfirmTone();
    return true;
}

}  // namespace

void CTavView::OnVoiceModeChange() {
    static const char* const kNames[3] = {"ｵﾌ", "ｵﾝ", "ｶﾞｲﾄﾞ"};
    const BYTE voice = theApp.GetVoiceInfo();
    int mode = ((voice >> kLevelVoiceShift) & 3) + 1;
    if (mode > 2) mode = 0;
    const std::string text = std::string("ｵﾝｾｲ  ") + kNames[mode];
    const BYTE next = static_cast<BYTE>((voice & ~kLevelVoiceMask) | (mode << kLevelVoiceShift));
    // Going off, the words are said while the voice is still on.
    if (mode == 0) theApp.m_Speech.Speak(text.c_str(), 1);
    theApp.SetVoiceInfo(next);
    if (mode != 0) theApp.m_Speech.Speak(text.c_str(), 1);
    theApp.m_Pin.ShowText(text, 0, 0, 0);
}

void CTavView::OnVoiceSpeedChange() {
    const int speed = theApp.GetVoiceInfo() & kLevelSpeedMask;
    theApp.SetVoiceSpeed(speed >= 4 ? 0 : speed + 1);
    ConfirmSpeed();
}

void CTavView::OnVoiceSpeedUp() {
    const int speed = theApp.GetVoiceInfo() & kLevelSpeedMask;
    if (speed < 4) theApp.SetVoiceSpeed(speed + 1);
    ConfirmSpeed();
}

void CTavView::OnVoiceSpeedDown() {
    const int speed = theApp.GetVoiceInfo() & kLevelSpeedMask;
    if (speed > 0) theApp.SetVoiceSpeed(speed - 1);
    ConfirmSpeed();
}

void CTavView::OnVoiceVolumeUp() { StepVolume(1); }
void CTavView::OnVoiceVolumeDown() { StepVolume(-1); }

void CTavView::OnVoiceToneUp() {
    if (StepTone(1, "CTavView::OnVoiceToneUp() No SAPI End")) Trace("CTavView::OnVoiceToneUp() End");
}

void CTavView::OnVoiceToneDown() {
    if (StepTone(-1, "CTavView::OnVoiceToneDown() No SAPI End")) Trace("CTavView::OnVoiceToneDown() End");
}

void CTavView::OnVoiceAutoReadChange() {
    const BYTE voice = static_cast<BYTE>(theApp.GetVoiceInfo() ^ kLevelDetailed);
    theApp.SetVoiceInfo(voice);
    const char* word = (voice & kLevelDetailed) ? "ｼｮｰｻｲ" : "ﾅﾒﾗｶ";
    SayAndShow(word, std::string("ﾚﾝｿﾞｸﾖﾐ  ") + word);
}

void CTavView::OnPinModeChange() {
    const BYTE pin = static_cast<BYTE>(theApp.GetPinInfo() ^ 0x40);
    const bool on = (pin & 0x40) != 0;
    if (!on) theApp.m_Pin.Clear();
    theApp.SetPinInfo(pin);
    theApp.m_Speech.Speak(on ? "ﾋﾟﾝﾋｮｰｼﾞ  ｵﾝ" : "ﾋﾟﾝﾋｮｰｼﾞ  ｵﾌ", 1);
    if (on) PostPinRefresh();
}

void CTavView::OnVoiceLineReadChange() {
    theApp.m_bVoiceLineRead = theApp.m_bVoiceLineRead ? 0 : 1;
    const std::string text = std::string("ｷﾞｮｰﾖﾐ  ") + (theApp.m_bVoiceLineRead ? "ｵﾝ" : "ｵﾌ");
    SayAndShow(text, text);
}

void CTavView::OnPinWaitChange() {
    int wait = theApp.m_nPinDisplayWait + 1;
    if (wait > 3 || wait < 0) wait = 0;
    theApp.m_nPinDisplayWait = wait;
    SayAndShow(Format("ｳｴｰﾄ %dﾋﾞｮｰ", wait + 2), Format("ﾚﾝｿﾞｸﾖﾐﾏﾁ  %dﾋﾞｮｰ", wait + 2));
}

// These two change exactly as their chords do.
void CTavView::OnViceTenyomiChange() { ::PostMessage(m_hWnd, WM_TENJI_KEY_COMMAND, 14, 0); }
void CTavView::OnPinCurChange() { ::PostMessage(m_hWnd, WM_TENJI_KEY_COMMAND, 25, 1); }

// The pitch dialog only for the engines that have a pitch.
void CTavView::OnUpdateVoicePitchDlg(CCmdUI* ui) { ui->Enable(EngineHasPitch() ? TRUE : FALSE); }
