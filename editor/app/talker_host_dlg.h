// The Document Talker's control window and the hidden dialog of the main
// frame that holds it for the life of the frame. The control speaks with the
// talker behind it and is busy from a taken text until the talker reports
// the end of the speech; the engine is handed the control by the frame.
#pragma once

#include <memory>

#include "editor/speech/doc_talker_engine.h"
#include "platform/afx/dialog.h"
#include "platform/afx/msgmap.h"
#include "platform/afx/wnd.h"

inline constexpr UINT IDD_TALKER_HOST = 162;

class CDTalkerCtrl : public CWnd, public ITalkerControl {
public:
    // Whether the control took the last text and has not finished it.
    int m_bPending = 0;

    void Attach(std::unique_ptr<ITalkerControl> talker) { m_Talker = std::move(talker); }
    void SetProperty(int id, int value) override;
    BOOL SpeakText(const char* text) override;
    BOOL IsSpeaking() override { return m_bPending; }
    void StopSpeech() override;
    // The talker's "finished" event.
    void OnFinished() { m_bPending = 0; }
    bool TalkerBusy() { return m_Talker && m_Talker->IsSpeaking(); }

private:
    std::unique_ptr<ITalkerControl> m_Talker;
};

class CTalkerHostDlg : public CDialog {
public:
    static constexpr UINT kEventTimer = 1;
    static constexpr UINT kEventPeriodMs = 50;

    CTalkerHostDlg(CWnd* parent, std::unique_ptr<ITalkerControl> talker);
    ~CTalkerHostDlg() override;

    CDTalkerCtrl m_Ctrl;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id);
    void OnDestroy();

private:
    std::unique_ptr<ITalkerControl> m_PendingTalker;
    DECLARE_MESSAGE_MAP()
};

// The host of the installed talker (Open JTalk with a voice, played on the
// sound device), created hidden with `frame` as parent; null when the talker
// is not installed or the dialog cannot be made.
std::unique_ptr<CTalkerHostDlg> MakeTalkerHost(CWnd* frame);
