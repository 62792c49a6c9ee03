// The view's commands that open the device settings and voice level dialogs.
#include "editor/app/device_settings.h"
#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/view/tav_view.h"
#include "platform/afx/msgbox.h"
#include "platform/afx/winapp.h"

namespace tav_range {
int Box(const char* text, const char* caption, UINT type, const char* spoken, const char* braille);
}  // namespace tav_range

void CTavView::OnEnvVoice() {
    theApp.WriteLog("CTavView::OnEnvVoice() Start");
    RunVoiceSettings();
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    theApp.m_Speech.SetTalkerControl(frame ? frame->GetTalkerCtrl() : nullptr);
    theApp.m_bNestDialog = 0;
    theApp.m_Speech.Stop();
    // A voice that could not be switched to is not passed over in silence:
    // the user hears (or reads) which voice speaks now.
    const VoiceSwitch outcome = LastVoiceSwitch();
    if (outcome == VoiceSwitch::kKept) {
        tav_range::Box("選んだ音声に切り替えられませんでした。\n前の音声のままです。", "音声設定", MB_OK | MB_ICONEXCLAMATION,
                       "ｴﾗﾝﾀﾞ ｵﾝｾｲﾆ ｷﾘｶｴﾗﾚﾏｾﾝﾃﾞｼﾀ  ﾏｴﾉ ｵﾝｾｲﾉ ﾏﾏﾃﾞｽ",
                       "ｴﾗﾝﾀﾞ ｵﾝｾｲﾆ ｷﾘｶｴﾗﾚﾏｾﾝﾃﾞｼﾀ  ﾏｴﾉ ｵﾝｾｲﾉ ﾏﾏﾃﾞｽ");
    } else if (outcome == VoiceSwitch::kNone) {
        tav_range::Box("選んだ音声に切り替えられませんでした。\n音声なしで続けます。", "音声設定", MB_OK | MB_ICONEXCLAMATION,
                       "", "ｴﾗﾝﾀﾞ ｵﾝｾｲﾆ ｷﾘｶｴﾗﾚﾏｾﾝﾃﾞｼﾀ  ｵﾝｾｲ ﾅｼﾃﾞ ﾂﾂﾞｹﾏｽ");
    }
    if (CTenjiBuffer* buf = Buffer()) SpeakCell(buf->m_nCell, 0);
    theApp.WriteLog("CTavView::OnEnvVoice() End");
}

void CTavView::OnEnvPindisplay() {
    theApp.WriteLog("CTavView::OnEnvPindisplay() Start");
    RunDisplaySettings();
    theApp.WriteLog("CTavView::OnEnvPindisplay() End");
}

void CTavView::OnVoiceSpeedDlg() { RunVoiceLevel(0); }
void CTavView::OnVoicePitchDlg() { RunVoiceLevel(1); }
void CTavView::OnVoiceVolumeDlg() { RunVoiceLevel(2); }
