#include "platform/afx/msgbox.h"

#include <mutex>

#include "platform/afx/menu.h"
#include "platform/afx/winapp.h"

namespace {

std::mutex gMu;
MessageBoxProvider& Provider() {
    static MessageBoxProvider* p = new MessageBoxProvider;
    return *p;
}

}  // namespace

void AfxSetMessageBoxProvider(MessageBoxProvider provider) {
    std::lock_guard<std::mutex> lk(gMu);
    Provider() = std::move(provider);
}

int AfxDefaultMessageBoxAnswer(UINT type) {
    static const int first[] = {IDOK, IDOK, IDABORT, IDYES, IDYES, IDRETRY};
    static const int second[] = {IDOK, IDCANCEL, IDRETRY, IDNO, IDNO, IDCANCEL};
    static const int third[] = {IDOK, IDCANCEL, IDIGNORE, IDCANCEL, IDNO, IDCANCEL};
    UINT kind = type & MB_TYPEMASK;
    if (kind > 5) kind = 0;
    switch (type & MB_DEFMASK) {
    case MB_DEFBUTTON2:
        return second[kind];
    case MB_DEFBUTTON3:
        return third[kind];
    default:
        return first[kind];
    }
}

int AfxShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    MessageBoxProvider p;
    {
        std::lock_guard<std::mutex> lk(gMu);
        p = Provider();
    }
    if (p) return p(owner, text ? text : "", caption ? caption : "", type);
    return AfxDefaultMessageBoxAnswer(type);
}

int AfxMessageBox(const char* text, UINT type, UINT) {
    CWinApp* app = AfxGetApp();
    CWnd* main = AfxGetMainWnd();
    std::string caption = app ? app->m_pszAppName : std::string();
    return AfxShowMessageBox(main ? main->m_hWnd : nullptr, text, caption.c_str(), type);
}

int AfxMessageBox(const std::string& text, UINT type, UINT helpId) {
    return AfxMessageBox(text.c_str(), type, helpId);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId) {
    return AfxMessageBox(AfxLoadString(promptId).c_str(), type, helpId);
}
