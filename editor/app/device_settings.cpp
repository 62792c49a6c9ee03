#include "editor/app/device_settings.h"

#include <utility>

#include "editor/app/tav_app.h"
#include "platform/controls/dialog.h"

namespace {

DeviceSettingRunner g_Device;
VoiceLevelRunner g_Level;
VoiceSwitch g_LastSwitch = VoiceSwitch::kUnchanged;

DeviceSettingRequest CurrentSettings(int kind) {
    DeviceSettingRequest r;
    r.kind = kind;
    r.voiceType = theApp.m_nVoiceID;
    r.voiceName = theApp.m_strMSSAPIName;
    r.pinModel = theApp.m_nPinDisplayID;
    r.port = theApp.m_nPinDisplayPort;
    r.speedIndex = theApp.m_nPinDisplaySpeedAttr;
    return r;
}

}  // namespace

void SetDeviceSettingRunners(DeviceSettingRunner device, VoiceLevelRunner level) {
    g_Device = std::move(device);
    g_Level = std::move(level);
}

bool RunVoiceSettings() {
    if (!g_Device) return false;
    g_LastSwitch = VoiceSwitch::kUnchanged;
    DeviceSettingRequest r = CurrentSettings(1);
    r.title = "音声設定";
    r.titleVoice = "ｵﾝｾｲ ｾｯﾃｲ";
    theApp.m_bNestDialog = 1;
    const bool ok = g_Device(r) == IDOK;
    if (ok) {
        CSpeechManager& speech = theApp.m_Speech;
        if (r.voiceType != theApp.m_nVoiceID || r.voiceName != theApp.m_strMSSAPIName) {
            speech.Stop();
            speech.SuppressReader(0);
            speech.Close();
            if (speech.SelectEngine(r.voiceType, theApp.GetVoiceInfo(), r.voiceName.c_str(), &theApp.m_BrStrLink)) {
                theApp.m_nVoiceID = r.voiceType;
                theApp.m_strMSSAPIName = r.voiceName;
                g_LastSwitch = VoiceSwitch::kSwitched;
            } else if (speech.SelectEngine(theApp.m_nVoiceID, theApp.GetVoiceInfo(), theApp.m_strMSSAPIName.c_str(),
                                           &theApp.m_BrStrLink)) {
                g_LastSwitch = VoiceSwitch::kKept;
            } else {
                theApp.m_strMSSAPIName.clear();
                speech.SelectEngine(0, theApp.GetVoiceInfo(), "", &theApp.m_BrStrLink);
                theApp.m_nVoiceID = 0;
                g_LastSwitch = VoiceSwitch::kNone;
            }
            speech.SuppressReader(1);
        }
        // The display group is hidden here; its values may have fallen back to
        // "none" for want of a serial port, so the stored display is kept.
        theApp.SetVoiceSubInfo(theApp.m_byVoiceSub);
    }
    theApp.m_bNestDialog = 0;
    return ok;
}

VoiceSwitch LastVoiceSwitch() { return g_LastSwitch; }

bool RunDisplaySettings() {
    if (!g_Device) return false;
    DeviceSettingRequest r = CurrentSettings(2);
    r.title = "点字ﾃﾞｨｽﾌﾟﾚｲ設定 - ※次回起動時に設定を反映";
    r.titleVoice = "ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲ ｾｯﾃｲ";
    if (g_Device(r) != IDOK) return false;
    // The voice group is hidden here: an engine whose voices could not be
    // listed just now must not be turned off by a display choice.
    theApp.m_nPinDisplayID = r.pinModel;
    theApp.m_nPinDisplayPort = r.port;
    theApp.m_nPinDisplaySpeedAttr = r.speedIndex;
    return true;
}

void RunVoiceLevel(int mode) {
    if (g_Level) g_Level(mode);
}
