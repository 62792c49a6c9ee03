// The voice, display and voice level settings commands. Their dialogs live
// with the voiced dialogs, which build on the application; they hand their
// runners in here when they are registered.
#pragma once

#include <functional>
#include <string>

// What the device settings dialog is given and, after OK, gives back.
struct DeviceSettingRequest {
    int kind = 1;  // 1 the voice group, 2 the display group
    std::string title;
    std::string titleVoice;
    int voiceType = 0;
    std::string voiceName;
    int pinModel = 0;
    int port = 0;
    int speedIndex = 0;
};

// The dialog runners: the device settings dialog answers IDOK or IDCANCEL;
// the voice level dialog applies its level itself.
using DeviceSettingRunner = std::function<int(DeviceSettingRequest&)>;
using VoiceLevelRunner = std::function<void(int mode)>;
void SetDeviceSettingRunners(DeviceSettingRunner device, VoiceLevelRunner level);

// The voice settings: on OK a changed engine or voice is selected (the old
// one again, else none, when it cannot be) and the pitch and volume applied
// again. True on OK.
bool RunVoiceSettings();
// What the last run of the voice settings did to the engine.
enum class VoiceSwitch {
    kUnchanged,  // cancelled, or the same engine and voice chosen
    kSwitched,   // the chosen engine and voice speak now
    kKept,       // the chosen one failed: the previous one speaks again
    kNone,       // neither opened: no speech
};
VoiceSwitch LastVoiceSwitch();
// The display settings, stored only: they take effect at the next start.
bool RunDisplaySettings();
// The speed (0), pitch (1) or volume (2) dialog.
void RunVoiceLevel(int mode);
