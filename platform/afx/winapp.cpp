#include "platform/afx/winapp.h"

#include <algorithm>

#include "platform/afx/doc.h"
#include "platform/afx/frame.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {

CWinApp* gApp = nullptr;

}  // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName ? appName : ""), m_pPreviousApp(gApp) { gApp = this; }

CWinApp::~CWinApp() {
    for (CDocTemplate* t : m_templates) delete t;
    m_templates.clear();
    if (gApp == this) gApp = m_pPreviousApp;
}

CWinApp* AfxGetApp() { return gApp; }

CWnd* AfxGetMainWnd() { return gApp ? gApp->m_pMainWnd : nullptr; }

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return m_nExitCode; }

BOOL CWinApp::IsIdleMessage(MSG* msg) {
    // The paint request comes by itself after idle work that draws; idle
    // work after it would never end.
    return msg->message != WM_PAINT;
}

int CWinApp::Run() {
    bool idle = true;
    LONG idleCount = 0;
    MSG msg;
    for (;;) {
        while (idle && !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++)) idle = false;
        }
        do {
            if (!AfxPumpMessage(&msg)) {
                m_nExitCode = static_cast<int>(msg.wParam);
                return ExitInstance();
            }
            if (IsIdleMessage(&msg)) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinApp::OnIdle(LONG count) {
    if (count <= 0) {
        if (m_pMainWnd && m_pMainWnd->m_hWnd) {
            m_pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
            if (m_pMainWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
                CFrameWnd* frame = static_cast<CFrameWnd*>(m_pMainWnd);
                if (CFrameWnd* active = frame->GetActiveFrame(); active && active != frame)
                    active->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
            }
        }
        return TRUE;
    }
    AfxDeleteTempObjects();
    return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
    CWnd* main = m_pMainWnd;
    HWND stop = main ? main->m_hWnd : nullptr;
    if (CWnd::WalkPreTranslateTree(stop, msg)) return TRUE;
    // A window outside the main window's tree (a modeless dialog) still
    // gets the main window's accelerators.
    if (main && main->m_hWnd && msg->hwnd &&
        ::GetAncestor(msg->hwnd, GA_ROOTOWNER) != ::GetAncestor(main->m_hWnd, GA_ROOTOWNER))
        return main->PreTranslateMessage(msg);
    return FALSE;
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
    docTemplate->LoadTemplate();
    m_templates.push_back(docTemplate);
}

CDocument* CWinApp::OpenDocumentFile(const char* path) {
    if (m_templates.empty() || !path) return nullptr;
    // A document already open under the name comes to the front.
    for (CDocTemplate* t : m_templates)
        for (CDocument* d : t->GetDocuments())
            if (d->GetPathName() == path) {
                if (!d->GetViews().empty())
                    if (CFrameWnd* f = d->GetViews().front()->GetParentFrame()) f->ActivateFrame();
                return d;
            }
    return m_templates.front()->OpenDocumentFile(path);
}

BOOL CWinApp::SaveAllModified() {
    for (CDocTemplate* t : m_templates)
        if (!t->SaveAllModified()) return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
    for (CDocTemplate* t : m_templates) t->CloseAllDocuments(endSession);
}

BOOL CWinApp::DoPromptFileName(std::string&, UINT, DWORD, BOOL, CDocTemplate*) { return FALSE; }

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL) {
    if (flag) {
        std::string p = param;
        if (p == "p" || p == "P") m_nShellCommand = FilePrint;
        if (p == "Embedding") m_bRunEmbedded = TRUE;
        if (p == "Automation") m_bRunAutomated = TRUE;
        return;
    }
    if (m_strFileName.empty()) {
        m_strFileName = param;
        if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
    }
}

// On this system an argument that begins with "/" is an absolute path, never
// a switch: switches begin with "-" or "--", and a lone "--" ends them.
void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    bool switches = true;
    for (std::size_t i = 0; i < m_args.size(); ++i) {
        const std::string& a = m_args[i];
        const bool last = i + 1 == m_args.size();
        if (switches && a == "--") {
            switches = false;
            continue;
        }
        const bool flag = switches && a.size() > 1 && a[0] == '-';
        const std::size_t skip = !flag ? 0 : (a.size() > 2 && a[1] == '-' ? 2 : 1);
        info.ParseParam(a.c_str() + skip, flag, last);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        if (!m_templates.empty())
            return m_templates.front()->OpenDocumentFile(nullptr) != nullptr;
        return TRUE;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(info.m_strFileName.c_str()) != nullptr;
    default:
        return TRUE;
    }
}

void CWinApp::OnFileNew() {
    if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    std::string name;
    if (!DoPromptFileName(name, 0, 0, TRUE, nullptr)) return;
    OpenDocumentFile(name.c_str());
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

int AfxWinMain(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    if (!app) return -1;
    app->m_args.clear();
    for (int i = 1; i < argc; ++i) app->m_args.emplace_back(argv[i]);
    if (!app->InitInstance()) {
        // The loop never runs; the main window, if any was made, goes.
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
