// The external read and write: a document received from a note-taker opens
// as a new document, and the whole text or a marked range of the current
// one is sent to it. The transfer itself (settings, work file, display on
// the same port, confirmations, the receive and send dialogs) is
// CExternalTransfer's; the view hands it the editor's boxes, speech,
// display, dialogs and flags.
#include <cstdio>

#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/dialogs/find_string_dlg.h"
#include "editor/dialogs/transfer_dlgs.h"
#include "editor/doc/range_state.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/doc/text_converter.h"
#include "editor/transfer/external_transfer.h"
#include "editor/view/spoken_menu.h"
#include "editor/view/tav_view.h"
#include "editor/view/view_dialog_runner.h"
#include "editor/view/view_ids.h"
#include "platform/afx/cmdtarget.h"
#include "platform/afx/msgbox.h"
#include "platform/afx/winapp.h"

namespace {

// Gives null when there is no main window or when it is of another class, so callers test the
// result.
CMainFrame* Frame() { return dynamic_cast<CMainFrame*>(theApp.m_pMainWnd); }
HWND MainHwnd() { return theApp.m_pMainWnd ? theApp.m_pMainWnd->m_hWnd : nullptr; }

TransferSettings AppSettings() {
    TransferSettings s;
    s.formatId = theApp.m_nExtendInFileID;
    s.port = theApp.m_nExtendComPort;
    s.speedIndex = theApp.m_nExtendComSpeedID;
    s.handshake = theApp.m_bExtendComXFlow;
    s.waits = theApp.m_nExtendComWait;
    s.sendBuffers = theApp.m_nExtendComSendBuffer;
    s.noteTakerMode = theApp.m_nExtendBmSyncMode;
    return s;
}

// Four values go back to the application. The waits, the send buffers and the note-taker mode are
// only read by AppSettings, so a transfer cannot change them for the next one.
void StoreAppSettings(const TransferSettings& s) {
    theApp.m_nExtendInFileID = s.formatId;
    theApp.m_nExtendComPort = s.port;
    theApp.m_nExtendComSpeedID = s.speedIndex;
    theApp.m_bExtendComXFlow = s.handshake;
}

// What the external read and write use of the editor.
class ViewTransferHost : public ExternalTransferHost {
public:
    // The converter gets pointers to the application's own objects, not copies. The host is a
    // local object of one command and holds the view by reference, so it must not outlive either.
    explicit ViewTransferHost(CTavView& view) : m_View(view), m_Converter(&theApp.m_BrStr, &theApp.m_Tenji) {}

    // EditTransferSettings returns 1 for OK and 0 for anything else, in which case the settings
    // are as they were.
    bool EditSettings(TransferSettings& settings, int mode) override {
        return m_View.EditTransferSettings(&settings, mode) == 1;
    }
    bool DialogVoices() override { return theApp.IsDialogDoVoice(0) != 0; }
    bool Confirm(const TransferBox& box) override {
        // The texts for speech and display are set just before the box and cleared just after it,
        // so that a later message box does not come up with them. Notice keeps the same order.
        theApp.SetMessageBoxTextStr(box.spoken, box.display);
        const int answer = AfxShowMessageBox(MainHwnd(), box.text.c_str(), box.caption.c_str(),
                                             MB_OKCANCEL | MB_ICONINFORMATION);
        theApp.ClearMessageBoxText();
        return answer == IDOK;
    }
    void Notice(const TransferBox& box, bool error) override {
        theApp.SetMessageBoxTextStr(box.spoken, box.display);
        AfxShowMessageBox(MainHwnd(), box.text.c_str(), box.caption.c_str(),
                          MB_OK | (error ? MB_ICONSTOP : MB_ICONINFORMATION));
        theApp.ClearMessageBoxText();
    }
    void StopSpeech() override { theApp.m_Speech.Stop(); }
    void Speak(const std::string& text) override { theApp.m_Speech.Speak(text.c_str(), 1); }
    bool QueryDisplay(int* model, int* port) override {
        // Without a driver the device is not asked, and the model and port of the caller stay
        // unchanged.
        if (!theApp.m_Pin.FindDriver()) return false;
        return theApp.m_Pin.QueryDevice(model, port) != 0;
    }
    void SuspendDisplay(bool release) override { theApp.m_Pin.Suspend(release ? 1 : 0, TRUE); }
    int RunReceive(const ReceiveRequest& request) override { return RunReceiveDialog(request, theApp.m_pMainWnd); }
    int RunSend(const SendRequest& request) override { return RunSendDialog(request, theApp.m_pMainWnd); }
    bool OpenReceived(const std::string& path) override {
        // The flag is up only during the call, so code that runs while the document opens can tell
        // a received one from others. It goes down again whether or not a document came back.
        theApp.m_bExternalOpen = 1;
        CDocument* doc = theApp.OpenDocumentFile(path.c_str());
        theApp.m_bExternalOpen = 0;
        return doc != nullptr;
    }
    void SetTransferFlag(bool on) override { theApp.m_bLongJob = on ? 1 : 0; }
    void SetNestedDialog(bool on) override { theApp.m_bNestDialog = on ? 1 : 0; }
    // The search text dialog serves for the title here. If it is not closed with OK, the caller's
    // text stays as it was.
    bool EditTitle(std::string* text) override {
        CFindStringDlg dialog(theApp.m_pMainWnd);
        dialog.m_iMode = 1;
        dialog.m_strFind = *text;
        dialog.m_iCellWidth = m_View.m_ptCharSize.x;
        dialog.m_iCellHeight = m_View.m_ptCharSize.y;
        if (RunViewDialog(dialog) != IDOK) return false;
        *text = dialog.m_strFind;
        return true;
    }
    // Bit 0x80 is the upper of the two mode bits that IsNomalV reads, so it is set exactly when
    // the family there is 2 or 3.
    bool TitleAsKana() override { return theApp.m_nInputCharMode != 0 || (theApp.m_Tenji.m_Mode & 0x80) != 0; }
    TenjiTextConverter& Converter() override { return m_Converter; }
    void FocusMainWindow() override {
        if (theApp.m_pMainWnd && theApp.m_pMainWnd->m_hWnd) theApp.m_pMainWnd->SetFocus();
    }

private:
    CTavView& m_View;
    CTextConverter m_Converter;
};

// The order of the rows is the answer of the menu: OnExternalWrite takes 0 as the whole text, 1 as
// a range and anything else as cancel. A new row also needs the counts there changed.
constexpr SpokenMenuRow kWriteRangeRows[] = {
    {"&1:全文", "1  ｾﾞﾝﾌﾞﾝ"},
    {"&2:範囲指定", "2  ﾊﾝｲ ｼﾃｲ"},
    {"&C:キャンセル", "c  ｷｬﾝｾﾙ"},
};

}  // namespace

// The command is greyed while a range is being marked, so a transfer cannot start in the middle of
// another range operation.
void CTavView::OnUpdateExternal(CCmdUI* ui) { ui->Enable(RangeState().active == 0); }

int CTavView::EditTransferSettings(TransferSettings* settings, int mode) {
    if (!settings) return 0;
    CExternalIoDlg dialog(theApp.m_pMainWnd);
    dialog.m_nPort = settings->port;
    dialog.m_nMode = mode;
    // The dialog works with row numbers and the settings with format ids, so the value is
    // converted on the way in and back again on OK.
    dialog.m_nFormatRow = FormatRowOfId(settings->formatId);
    dialog.m_nSpeedRow = settings->speedIndex;
    dialog.m_nHandshake = settings->handshake;
    dialog.m_nNoteTakerMode = settings->noteTakerMode;
    // Nothing has been written to the settings up to here, so leaving the dialog another way
    // changes nothing.
    if (RunViewDialog(dialog) != IDOK) return 0;
    settings->formatId = FormatIdOfRow(dialog.m_nFormatRow);
    settings->port = dialog.m_nPort;
    settings->speedIndex = dialog.m_nSpeedRow;
    settings->handshake = dialog.m_nHandshake;
    return 1;
}

void CTavView::OnExternalRead() {
    theApp.WriteLog("CTavView::OnExternalRead() Start");
    // The transfer runs dialogs with their own message loops, through which a second editing
    // command could arrive. The busy flag turns such a command away until this one is done.
    if (m_bEditBusy) {
        Refuse();
        return;
    }
    m_bEditBusy = 1;
    ViewTransferHost host(*this);
    CExternalTransfer transfer(host);
    TransferSettings settings = AppSettings();
    transfer.ExternalRead(settings);
    // The settings are stored without looking at how the transfer ended, so a port or speed chosen
    // for it is kept even if the transfer itself fails.
    StoreAppSettings(settings);
    m_bEditBusy = 0;
    theApp.WriteLog("CTavView::OnExternalRead() End");
}

void CTavView::OnExternalWrite() {
    theApp.WriteLog("CTavView::OnExternalWrite() Start");
    CTenjiBuffer* b = Buffer();
    if (!b || !b->HasLines()) return;
    SpokenMenu menu;
    menu.caption = "外部書き込み範囲";
    menu.spoken = "ｶﾞｲﾌﾞ ｶｷｺﾐ ﾊﾝｲ";
    menu.rows = kWriteRangeRows;
    menu.count = 3;
    menu.gridRows = 3;
    menu.gridCols = 1;
    const int chosen = RunSpokenMenu(menu);
    if (chosen != 0 && chosen != 1) {
        theApp.WriteLog("CTavView::OnExternalWrite() Cancel");
        return;
    }
    theApp.m_Speech.Stop();
    // This branch only starts the marking and sends nothing. The 18 given to SetRange is the
    // operation number by which DoExternalWrite recognises a marked range. If the prompt cannot be
    // shown, no marking starts.
    if (chosen == 1) {
        const std::string prompt = ExternalWriteRangePrompt(b->m_nPage, b->m_nLine);
        CMainFrame* frame = Frame();
        if (frame && frame->DoMessageWindow(prompt.c_str(), kExternalWriteRangeSpoken, 1))
            b->SetRange(18, 1, kRangeLines, 3);
        theApp.WriteLog("CTavView::OnExternalWrite() Range");
        return;
    }
    TenjiRangeState& s = RangeState();
    s.range = TenjiRange();
    // The range starts with the node before its first line and ends with its last line. For lines
    // A, B and C that is the list's start node and C, and HasLines above makes sure that there is
    // such a last line.
    s.range.startBefore = b->m_Lines.LineStart();
    s.range.endNode = b->m_Lines.LineEnd()->prev;
    // The range is already filled in at this point, so the refusal has to clear it as well.
    if (m_bEditBusy) {
        Refuse();
        CTenjiBuffer::ClearRange();
        return;
    }
    m_bEditBusy = 1;
    // The send is given the buffer itself and may move its cursor. The node is put back afterwards
    // and its line read again, so that the working copy matches it.
    LineNode* remembered = b->m_Lines.GetCursor();
    DoExternalWrite(&s.range);
    m_bEditBusy = 0;
    CTenjiBuffer::ClearRange();
    b->m_Lines.SetCursor(remembered);
    b->ReadCursorLine();
    theApp.WriteLog("CTavView::OnExternalWrite() End");
}

// The result is 0 in every case and says nothing about success; the user hears of that through the
// host's boxes.
int CTavView::DoExternalWrite(TenjiRange* range) {
    CTenjiBuffer* b = Buffer();
    if (!range || !b) return 0;
    ViewTransferHost host(*this);
    CExternalTransfer transfer(host);
    TransferSettings settings = AppSettings();
    // True only for a range marked under operation 18. For the whole text OnExternalWrite fills in
    // the range but does not set the active state.
    const bool rangeOperation = RangeState().active != 0 && RangeState().operation == 18;
    transfer.ExternalWrite(*b, range, settings, rangeOperation);
    StoreAppSettings(settings);
    return 0;
}
