#include "converter/progress_host.h"

#include "platform/afx/wnd.h"
#include "platform/afx/winapp.h"

namespace lom {

bool StopRunOnEscape(int& running, const MSG& msg) {
    if (!running) return false;
    if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_CHAR) return false;
    if (msg.wParam != VK_ESCAPE) return false;
    running = 0;
    return true;
}

DialogEngineHost::~DialogEngineHost() { CloseProgress(); }

void DialogEngineHost::OpenProgress() {
    CloseProgress();
    auto box = std::make_unique<CMsgDlg>();
    if (!box->Create(main_)) return;
    if (main_ && main_->m_hWnd) {
        RECT over{}, own{};
        main_->GetWindowRect(&over);
        box->GetWindowRect(&own);
        const int width = own.right - own.left, height = own.bottom - own.top;
        box->MoveWindow(over.left + (over.right - over.left - width) / 2,
                        over.top + (over.bottom - over.top - height) / 2, width, height);
    }
    box->ShowWindow(SW_SHOW);
    box_ = std::move(box);
}

void DialogEngineHost::SetProgressTexts(const std::string& first, const std::string& second,
                                        bool cancelEnabled) {
    if (box_) box_->SetTexts(first, second, cancelEnabled ? TRUE : FALSE);
}

void DialogEngineHost::CloseProgress() {
    if (!box_) return;
    if (box_->m_hWnd) box_->DestroyWindow();
    box_.reset();
}

bool DialogEngineHost::PreTranslate(MSG* message) {
    if (box_ && box_->m_hWnd &&
        (message->hwnd == box_->m_hWnd || ::IsChild(box_->m_hWnd, message->hwnd)))
        return box_->PreTranslateMessage(message) != FALSE;
    if (StopRunOnEscape(m_bRunning, *message)) return true;
    return AfxPreTranslateMessage(message) != FALSE;
}

}  // namespace lom
