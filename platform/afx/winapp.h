// The application object: start-up (InitInstance), the message loop with its
// idle time, shutdown (ExitInstance), document templates and the standard
// file commands.
//
// The loop: take a message, let PreTranslateMessage have it (the window it is
// for and its parents, then the main window: accelerators, dialog keys),
// otherwise translate and dispatch it; when the queue is empty, run OnIdle
// (count 0 updates the bars' panes and buttons through their update-UI
// handlers) until it asks for no more, then wait. Waiting goes through the
// window system's wait, which a front end can take over
// (plat::SetMessageWaitHook): every loop of the framework then lets the
// front end in, modal loops and menu loops included.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/afx/cmdtarget.h"
#include "platform/afx/wnd.h"

class CDocTemplate;
class CDocument;

// What the command line asks for.
class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FilePrint, FileNothing = -1 } m_nShellCommand = FileNew;
    std::string m_strFileName;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    virtual ~CCommandLineInfo() = default;
    // One argument: a switch ("-x" or "--x", without the signs) or a parameter.
    virtual void ParseParam(const char* param, BOOL flag, BOOL last);
};

// Told after RegisterShellFileTypes changed the desktop's records under the
// data folder (MIME types, desktop entries), so that the desktop's caches can
// be brought up to date; none is installed unless a front end installs one.
using ShellTypesNotifier = std::function<void(const std::string& dataFolder, bool typesChanged, bool entriesChanged)>;
void SetShellTypesNotifier(ShellTypesNotifier notifier);

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;

    std::string m_pszAppName;
    CWnd* m_pMainWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    std::vector<std::string> m_args;  // the command line after the program name

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop; returns ExitInstance's code after WM_QUIT.
    virtual int Run();
    virtual BOOL OnIdle(LONG count);
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual BOOL IsIdleMessage(MSG* msg);
    CWnd* GetMainWnd() const { return m_pMainWnd; }

    void AddDocTemplate(CDocTemplate* docTemplate);
    std::vector<CDocTemplate*> GetDocTemplates() const { return m_templates; }
    // Opens the file as a document of the first template (activating it when
    // it is open already); null when it cannot be opened.
    virtual CDocument* OpenDocumentFile(const char* path);
    // Asks every document to save its changes; FALSE when the user cancels.
    virtual BOOL SaveAllModified();
    void CloseAllDocuments(BOOL endSession);
    // Asks the user for a file name; the framework has no file dialog of its
    // own, so this says no unless a program provides one.
    virtual BOOL DoPromptFileName(std::string& fileName, UINT titleId, DWORD flags,
                                  BOOL openFileDialog, CDocTemplate* docTemplate);

    void ParseCommandLine(CCommandLineInfo& info);
    // FileNew makes a new document, FileOpen opens the named file.
    BOOL ProcessShellCommand(CCommandLineInfo& info);
    void LoadStdProfileSettings(UINT maxRecent = 4) { m_nMaxRecent = maxRecent; }
    void EnableShellOpen() {}
    // Registers each template's document type with the desktop: a MIME type
    // for its extension and a desktop entry that opens such files with this
    // program (see SetShellTypesNotifier).
    void RegisterShellFileTypes(BOOL compat = FALSE);

    // The standard commands.
    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();

    // Exit code of the loop (WM_QUIT's wParam).
    int m_nExitCode = 0;

protected:
    std::vector<CDocTemplate*> m_templates;
    UINT m_nMaxRecent = 0;

private:
    // The application object that was current before this one; a second,
    // short-lived one hands the place back when it goes.
    CWinApp* m_pPreviousApp = nullptr;

    DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The framework's entry: InitInstance, then Run when it succeeded, else
// ExitInstance; returns the exit code.
int AfxWinMain(int argc, char** argv);
