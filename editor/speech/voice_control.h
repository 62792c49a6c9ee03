// The speech program's control message, which the updater sends to pause
// the speech while files are replaced. On Linux the editor speaks itself and
// answers it on its main frame; the updater reaches it through the link.
#pragma once

#include "platform/win/types.h"

inline constexpr UINT WM_VOICE_CONTROL = 0x5955;
inline constexpr WPARAM kVoiceControlPause = 0x1000;  // lParam 0 pause, 1 or 2 resume
inline constexpr WPARAM kVoiceVersionQuery = 3;       // with kVoiceVersionParam: major << 16 | minor
inline constexpr LPARAM kVoiceVersionParam = 1024;
// The version the editor answers: one that knows how to pause.
inline constexpr LRESULT kVoiceControlVersion = (1 << 16) | 4;
inline constexpr char kSpeechLink[] = "tav-speech";
