/*
 * Runs documents and their views from creation to closing, with templates that build both by
 * run-time class. OpenDocumentFile makes the document first, then a frame whose creation context
 * carries the document down to CView::OnCreate, which attaches the view. Document and view point
 * at each other, so AddView, RemoveView and both destructors keep the two sides in step. Losing
 * the last view closes and deletes the document while m_bAutoDelete is on; code that must keep the
 * document through such a loss turns the flag off first. Commands travel from view to document to
 * template.
 */
#include "platform/afx/doc.h"

#include <algorithm>
#include <cstdio>

#include "platform/afx/dc.h"
#include "platform/afx/menu.h"
#include "platform/afx/msgbox.h"
#include "platform/afx/winapp.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::~CDocument() {
    // Views may outlive the document. With the pointer cleared, ~CView does not call RemoveView on
    // a deleted object.
    for (CView* v : m_viewList) v->m_pDocument = nullptr;
    // Virtual: a CMultiDocTemplate also drops the document from m_docList here.
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const char* title) {
    m_strTitle = title ? title : "";
    // Frame captions are built from the title, so they are refreshed at once.
    UpdateFrameCounts();
}

void CDocument::SetPathName(const char* path, BOOL) {
    m_strPathName = path ? path : "";
    // The title is the file's name without its folder.
    std::string name = m_strPathName;
    // "/data/a.txt" gives "a.txt"; a path with no slash is used whole.
    std::size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    SetTitle(name.c_str());
}

void CDocument::AddView(CView* view) {
    // A view is listed once; a second entry would get each update twice.
    if (std::find(m_viewList.begin(), m_viewList.end(), view) != m_viewList.end()) return;
    m_viewList.push_back(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
    auto it = std::find(m_viewList.begin(), m_viewList.end(), view);
    if (it == m_viewList.end()) return;
    m_viewList.erase(it);
    view->m_pDocument = nullptr;
    // This must come last: losing the last view can delete the document, and no member may be
    // touched after that.
    OnChangedViewList();
}

void CDocument::OnChangedViewList() {
    if (m_viewList.empty() && m_bAutoDelete) {
        // May delete this object, hence the return straight after it.
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
    // The loop runs over a copy, so an OnUpdate that attaches or detaches a view does not upset
    // the iteration.
    for (CView* v : std::vector<CView*>(m_viewList))
        if (v != sender) v->OnUpdate(sender, hint, hintObject);
}

void CDocument::UpdateFrameCounts() {
    // Several views can share a frame, so each frame is collected once, in the order of its first
    // view. Views in frames A, A, B number A as 1 and B as 2; a lone frame gets 0, which means no
    // number in its caption.
    std::vector<CFrameWnd*> frames;
    for (CView* v : m_viewList)
        if (CFrameWnd* f = v->GetParentFrame();
            f && std::find(frames.begin(), frames.end(), f) == frames.end())
            frames.push_back(f);
    // Windows are numbered only while the document has more than one.
    for (std::size_t i = 0; i < frames.size(); ++i)
        frames[i]->m_nWindow = frames.size() > 1 ? static_cast<int>(i) + 1 : 0;
    // Runs after the numbering because a child frame's caption includes m_nWindow.
    for (CFrameWnd* f : frames) f->OnUpdateFrameTitle(TRUE);
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    // With no path, the first save asks for a name (see DoFileSave).
    m_strPathName.clear();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const char*) {
    // The document's own class reads the file; the base only starts empty.
    DeleteContents();
    SetModifiedFlag(FALSE);
    // The path is not recorded here; OpenDocumentFile sets it once this has returned TRUE.
    return TRUE;
}

BOOL CDocument::OnSaveDocument(const char*) {
    // The base writes nothing. Clearing the flag is what stops SaveModified from asking again.
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() {
    BOOL autoDelete = m_bAutoDelete;
    // Closing the frames would delete the document on the way.
    m_bAutoDelete = FALSE;
    // Destroying a frame deletes its views, and ~CView takes them off the list through RemoveView,
    // so the list is read afresh on each pass.
    while (!m_viewList.empty()) {
        CView* v = m_viewList.front();
        CFrameWnd* f = v->GetParentFrame();
        if (f) {
            PreCloseFrame(f);
            f->DestroyWindow();
        }
        // A view with no frame, or one that stayed behind, is detached by hand so that the loop
        // ends. By now v may be deleted, so it is compared before it is used.
        if (!m_viewList.empty() && m_viewList.front() == v) RemoveView(v);
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    // Callers must not touch the document after OnCloseDocument returns.
    if (m_bAutoDelete) delete this;
}

// TRUE means that closing may go on.
BOOL CDocument::SaveModified() {
    if (!IsModified()) return TRUE;
    std::string prompt = m_strTitle + " への変更を保存しますか?";
    switch (AfxMessageBox(prompt.c_str(), MB_YESNOCANCEL)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        // A cancelled name prompt or a failed write returns FALSE, which keeps the document open
        // just as Cancel does.
        return DoFileSave();
    default:
        return TRUE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd*) { return SaveModified(); }

BOOL CDocument::DoSave(const char* path, BOOL replace) {
    std::string name = path ? path : "";
    if (name.empty()) {
        CWinApp* app = AfxGetApp();
        name = m_strPathName;
        // The prompt starts from the current path, and the name it leaves in `name` is the one
        // saved under.
        if (!app || !app->DoPromptFileName(name, 0, 0, FALSE, m_pDocTemplate)) return FALSE;
    }
    if (!OnSaveDocument(name.c_str())) return FALSE;
    // The path changes only after a successful save, so a failed one leaves the document's name
    // and title as they were.
    if (replace) SetPathName(name.c_str());
    return TRUE;
}

BOOL CDocument::DoFileSave() {
    return DoSave(m_strPathName.empty() ? nullptr : m_strPathName.c_str());
}

void CDocument::OnFileClose() {
    if (!SaveModified()) return;
    OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }
// Null forces the prompt even when the document has a path, and the chosen name then becomes the
// document's.
void CDocument::OnFileSaveAs() { DoSave(nullptr); }

BOOL CDocument::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
    if (CCmdTarget::OnCmdMsg(id, code, extra, info)) return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(id, code, extra, info);
}

// ---------------------------------------------------------------------------

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* docClass,
                           const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId),
      m_pDocClass(docClass),
      m_pFrameClass(frameClass),
      m_pViewClass(viewClass) {}

CDocTemplate::~CDocTemplate() {
    // The template owns this menu; child frames only borrow the handle.
    if (m_hMenuShared) ::DestroyMenu(m_hMenuShared);
}

void CDocTemplate::LoadTemplate() {
    m_strDocStrings = AfxLoadString(m_nIDResource);
    // A second call reads the strings again but keeps the handles, since frames may already use
    // them. CreateNewFrame copies the handles, so loading has to come before it.
    if (!m_hMenuShared) m_hMenuShared = AfxLoadMenu(m_nIDResource);
    if (!m_hAccelTable) m_hAccelTable = AfxLoadAccelerators(m_nIDResource);
}

CDocument* CDocTemplate::CreateNewDocument() {
    CObject* made = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    // The class is checked before the cast. Deleting a null pointer does nothing, so both failures
    // share one path.
    if (!made || !made->IsKindOf(RUNTIME_CLASS(CDocument))) {
        delete made;
        return nullptr;
    }
    CDocument* doc = static_cast<CDocument*>(made);
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other) {
    // Lives on the stack and is meant for the LoadFrame call below, which hands it on to the
    // frame's and the view's OnCreate.
    CCreateContext context;
    context.m_pCurrentFrame = other;
    context.m_pCurrentDoc = doc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* made = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    if (!made || !made->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        delete made;
        return nullptr;
    }
    CFrameWnd* frame = static_cast<CFrameWnd*>(made);
    if (frame->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) {
        // CMDIChildWnd::LoadFrame loads no menu or accelerators of its own, so the child gets the
        // template's here.
        static_cast<CMDIChildWnd*>(frame)->m_hMenuShared = m_hMenuShared;
        frame->m_hAccelTable = m_hAccelTable;
    }
    // A frame that fails to load is gone (it deleted itself).
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible) {
    frame->InitialUpdateFrame(doc, makeVisible);
}

void CDocTemplate::AddDocument(CDocument* doc) { doc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* doc) {
    if (doc->m_pDocTemplate == this) doc->m_pDocTemplate = nullptr;
}

BOOL CDocTemplate::GetDocString(std::string& out, DocStringIndex index) const {
    out.clear();
    std::size_t start = 0;
    // Each pass steps over one newline. For "A\nB\nC" and index 1, start becomes 2 and end 3,
    // giving "B". A missing field and an empty one both return FALSE.
    for (int i = 0; i < index; ++i) {
        std::size_t nl = m_strDocStrings.find('\n', start);
        if (nl == std::string::npos) return FALSE;
        start = nl + 1;
    }
    std::size_t end = m_strDocStrings.find('\n', start);
    out = m_strDocStrings.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return !out.empty();
}

BOOL CDocTemplate::SaveAllModified() {
    // The first refusal stops the round; documents saved before it stay saved.
    for (CDocument* d : GetDocuments())
        if (!d->SaveModified()) return FALSE;
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    // GetDocuments returns a copy, which matters because closing a document removes it from
    // m_docList.
    for (CDocument* d : GetDocuments()) d->OnCloseDocument();
}

CMultiDocTemplate::~CMultiDocTemplate() {
    for (CDocument* d : std::vector<CDocument*>(m_docList)) {
        // Cleared first so that ~CDocument does not call back into a template that is being
        // destroyed.
        d->m_pDocTemplate = nullptr;
        // The documents' frames are gone with the main window by now.
        d->m_bAutoDelete = FALSE;
        delete d;
    }
}

void CMultiDocTemplate::AddDocument(CDocument* doc) {
    CDocTemplate::AddDocument(doc);
    m_docList.push_back(doc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* doc) {
    CDocTemplate::RemoveDocument(doc);
    m_docList.erase(std::remove(m_docList.begin(), m_docList.end(), doc), m_docList.end());
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* doc) {
    std::string name;
    if (!GetDocString(name, docName) || name.empty()) name = "Untitled";
    char title[300];
    // With the name "Memo" the first title is "Memo1" and the next "Memo2". The count does not go
    // down when documents close, and snprintf cuts an overlong name to the buffer.
    std::snprintf(title, sizeof title, "%s%u", name.c_str(), ++m_nUntitledCount);
    doc->SetTitle(title);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible) {
    CDocument* doc = CreateNewDocument();
    if (!doc) return nullptr;
    BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;  // the frame failing must not delete it yet
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
        // The flag was off while the frame failed, so the document still exists and has to be
        // deleted here.
        delete doc;
        return nullptr;
    }
    if (!path) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            // The document is not deleted by hand: the frame takes its view along, and losing the
            // last view closes the document.
            frame->DestroyWindow();
            return nullptr;
        }
    } else {
        if (!doc->OnOpenDocument(path)) {
            frame->DestroyWindow();
            return nullptr;
        }
        doc->SetPathName(path);
    }
    // Comes last, so the first update of the view finds the document filled.
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

// ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::~CView() {
    // Removing the last view here can close and delete the document.
    if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) cs.lpszClass = "AfxView";
    return TRUE;
}

int CView::OnCreate(CREATESTRUCT* cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    CCreateContext* context = static_cast<CCreateContext*>(cs->lpCreateParams);
    // Attaches while the window is still being created, so the document knows the view before its
    // initial update.
    if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy() {
    CFrameWnd* frame = GetParentFrame();
    // The frame must not keep a pointer to a view that is going. FALSE avoids activation calls
    // during the teardown.
    if (frame && frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

void CView::OnPaint() {
    CPaintDC dc(this);
    OnDraw(&dc);
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
    OnInitialUpdate();
    return 0;
}

// A null sender and zero hint ask for a full update.
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL activate, CView*, CView*) {
    if (activate) {
        CFrameWnd* frame = GetParentFrame();
        // FALSE keeps SetActiveView from calling OnActivateView again from inside this call.
        if (frame && frame->GetActiveView() != this) frame->SetActiveView(this, FALSE);
    }
}

BOOL CView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
    if (CWnd::OnCmdMsg(id, code, extra, info)) return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(id, code, extra, info);
}

// The view owns itself and must be created with new.
void CView::PostNcDestroy() { delete this; }
