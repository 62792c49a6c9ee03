// The view's commands that open the device settings and voice level dialogs.
#include "editor/app/device_settings.h"
#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/view/tav_view.h"
#include "platform/afx/winapp.h"

void CTavView::OnEnvVoice() {
    theApp.WriteLog("CTavView::OnEnvVoice() Start");
    RunVoiceSettings();
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    theApp.m_Speech.SetTalkerControl(frame ? frame->GetTalkerCtrl() : nullptr);
    theApp.m_bNestDialog = 0;
    theApp.m_Speech.Stop();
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
