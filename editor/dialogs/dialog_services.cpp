#include "editor/dialogs/dialog_services.h"

#include <cstdio>

#include "editor/app/input_mode_dlg.h"
#include "editor/dialogs/ime_voicing.h"
#include "editor/app/tav_app.h"
#include "editor/doc/kana_conv.h"
#include "editor/doc/key_tables.h"

namespace {

CDialogServices g_Default;
CDialogServices* g_pServices = nullptr;

// The editor's input-mode window as the dialogs' bar.
class CInputModeBar : public CDialogModeBar {
public:
    bool Create(CWnd* dialog) override {
        m_Window.m_bCharsEnabled = m_bInputCharsFollow;
        m_Window.m_bCharModeEnabled = m_bCharModeFollow;
        if (!m_Window.CreateFor(dialog)) return false;
        PlaceBeside(dialog);
        return true;
    }
    void Destroy() override {
        if (m_Window.m_hWnd) m_Window.DestroyWindow();
    }
    void SetInputMethod(int method) override {
        if (m_Window.m_hWnd) m_Window.SetInputMethod(method);
    }
    void SetInputChars(int index) override {
        if (m_Window.m_hWnd) m_Window.SetInputChars(index);
    }
    void SetCharMode(int code) override {
        if (m_Window.m_hWnd) m_Window.SetCharMode(code);
    }
    HWND Window() const override { return m_Window.m_hWnd; }

private:
    // The bar is seen beside the dialog, never over it: below it, else to
    // its right, else above it, wherever the main window's client area has
    // room; with no room anywhere, in the corner of that area where it
    // covers least of the dialog.
    void PlaceBeside(CWnd* dialog) {
        CWnd* main = theApp.m_pMainWnd;
        if (!dialog || !dialog->m_hWnd || !main || !main->m_hWnd) return;
        RECT d{}, bar{}, area{};
        ::GetWindowRect(dialog->m_hWnd, &d);
        ::GetWindowRect(m_Window.m_hWnd, &bar);
        ::GetClientRect(main->m_hWnd, &area);
        POINT corner{0, 0};
        ::ClientToScreen(main->m_hWnd, &corner);
        ::OffsetRect(&area, corner.x, corner.y);
        const int w = bar.right - bar.left, h = bar.bottom - bar.top;
        const POINT tries[] = {{d.left, d.bottom}, {d.right, d.top}, {d.left, d.top - h},
                               {area.right - w, area.top}, {area.right - w, area.bottom - h},
                               {area.left, area.bottom - h}, {area.left, area.top}};
        int best = -1;
        long bestCover = 0;
        for (int i = 0; i < static_cast<int>(sizeof tries / sizeof tries[0]); ++i) {
            const RECT at{tries[i].x, tries[i].y, tries[i].x + w, tries[i].y + h};
            RECT inside{};
            ::IntersectRect(&inside, &at, &area);
            if (!::EqualRect(&inside, &at)) continue;
            RECT over{};
            const long cover = ::IntersectRect(&over, &at, &d) ? (over.right - over.left) * (over.bottom - over.top) : 0;
            if (best < 0 || cover < bestCover) {
                best = i;
                bestCover = cover;
            }
            if (cover == 0) break;
        }
        if (best >= 0) ::MoveWindow(m_Window.m_hWnd, tries[best].x, tries[best].y, w, h, TRUE);
    }

    CInputModeDlg m_Window;
};

}  // namespace

CDialogServices& DialogServices() { return g_pServices ? *g_pServices : g_Default; }
void SetDialogServices(CDialogServices* services) { g_pServices = services; }

void CDialogServices::Speak(const std::string& text, int mustHear) { theApp.m_Speech.Speak(text.c_str(), mustHear); }
void CDialogServices::SpeakMixed(const std::string& text, int letterNames, int raw) {
    theApp.m_Speech.SpeakMixed(text.c_str(), letterNames, 1, raw);
}
void CDialogServices::SpeakLine(const std::string& cells, int mustHear) {
    theApp.m_Speech.SpeakLine(reinterpret_cast<const BYTE*>(cells.c_str()), mustHear);
}
BYTE CDialogServices::GetPitch() { return theApp.m_Speech.GetPitch(); }
void CDialogServices::SetPitch(BYTE pitch) { theApp.m_Speech.SetPitch(pitch); }
void CDialogServices::SpeakChar(BYTE c) { theApp.m_Speech.SpeakChar(c); }
void CDialogServices::SpeakMixed(const std::string& text) { theApp.m_Speech.SpeakMixed(text.c_str(), 0, 1, 0); }
bool CDialogServices::SpeakCharDetail(BYTE c) {
    int empty = 0;
    theApp.m_Speech.SpeakCharDetail(c, &empty);
    return empty != 0;
}
void CDialogServices::DescribeChar(int mode, const std::string& text) { theApp.DescribeChar(mode, text.c_str()); }
void CDialogServices::Stop() { theApp.m_Speech.Stop(); }
void CDialogServices::SetBatch(int on) { theApp.m_Speech.SetBatch(on); }
void CDialogServices::SuppressReader(BOOL on) { theApp.m_Speech.SuppressReader(on); }
void CDialogServices::PlayBeep(int index, int wait) { theApp.PlayBeep(index, wait); }
void CDialogServices::ShowText(const std::string& text, int from, int to, int mode) {
    theApp.m_Pin.ShowText(text, from, to, mode);
}
void CDialogServices::ClearDisplay() { theApp.m_Pin.Clear(); }
HWND CDialogServices::SetClient(HWND wnd) { return theApp.m_Pin.SetClient(wnd); }
void CDialogServices::AddClient(HWND wnd) { theApp.m_Pin.AddClient(wnd); }
void CDialogServices::RemoveClient(HWND wnd, BOOL clearFirst) { theApp.m_Pin.RemoveClient(wnd, clearFirst); }
void CDialogServices::OnReceive(BYTE byte, int from, int to) { theApp.m_Pin.OnReceive(byte, from, to); }
void CDialogServices::SwitchImeOff(HWND control) { theApp.m_Imm.AssociateContext(control, nullptr); }

// The mode setters are the editor's own: the dialogs switch and announce the
// modes as the view does, and the main frame's lists follow.
void CDialogServices::ChangeInputMode(int updateBar) { theApp.OnChangeInputMode(updateBar); }
void CDialogServices::ChangeTenjiInpChar() { theApp.OnChangeTenjiInpChar(); }
void CDialogServices::ChangeDispChar() { theApp.OnChangeDispChar(); }
void CDialogServices::SetInputMethod(int method, int enableLists, int speak) {
    theApp.SelectInputMethod(method, enableLists, speak);
}
void CDialogServices::SetInputChars(int index, int speak) { theApp.SelectInputChars(index, speak); }

std::unique_ptr<CDialogModeBar> CDialogServices::MakeModeBar() { return std::make_unique<CInputModeBar>(); }
std::unique_ptr<CImeReader> CDialogServices::MakeImeReader(HWND field) { return MakeImeBindingReader(field); }

int CurrentCharMode() { return theApp.m_Tenji.KanaState(); }

void SetCharModeWithLetters(int code) { theApp.SelectCharMode(code); }

bool DialogLetters() { return (theApp.m_Tenji.m_Mode & tenji_mode::kNabcc) != 0; }
void SetDialogLetters(bool on) {
    if (on) theApp.m_Tenji.m_Mode |= tenji_mode::kNabcc;
    else theApp.m_Tenji.m_Mode &= ~tenji_mode::kNabcc;
}
int InputFamily() { return static_cast<int>((theApp.m_Tenji.m_Mode & tenji_mode::kFamilyMask) >> tenji_mode::kFamilyShift); }
