// CDocTemplate and CSingleDocTemplate: document strings, creating documents and their frames.
#include "FrameInternal.h"

#include "mfc/CCreateContext.h"
#include "mfc/CDocTemplate.h"
#include "mfc/CDocument.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CView.h"
#include "mfc/CWinApp.h"

#include <cstdint>

namespace {

// The one position of a single-document template's list.
POSITION OnlyDocPosition()
{
    // Only a non-null marker that is compared and never dereferenced. Loops over positions need it
    // because null means the end.
    return reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(1));
}

void ReportCreateFailure()
{
    const CString strText = platform::mfc::LoadResourceString(AFX_IDP_FAILED_TO_CREATE_DOC);
    platform::mfc::ReportError(strText.IsEmpty() ? CString(L"Failed to create empty document.")
                                                 : strText);
}

} // namespace

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass)
{}

CDocTemplate::~CDocTemplate() = default;

// Loads the string once. The flag is set even if the resource is empty, so a missing string is not
// looked up again.
void CDocTemplate::LoadTemplate()
{
    if (m_bStringsLoaded)
        return;
    m_strDocStrings = platform::mfc::LoadResourceString(m_nIDResource);
    m_bStringsLoaded = TRUE;
}

// Returns FALSE for an empty or absent part, and rString is overwritten either way. LoadTemplate
// must have run before, or every part is empty.
BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const
{
    rString = platform::mfc::ExtractSubString(m_strDocStrings, index);
    return !rString.IsEmpty();
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = this;
}

// The back pointer is cleared only if it still names this template, so a document since added to
// another one keeps its link.
void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    if (pDoc->m_pDocTemplate == this)
        pDoc->m_pDocTemplate = nullptr;
}

// Makes the document from its runtime class and links it to this template. The derivation check is
// what makes the static_cast below valid; CreateObject gives null for a class without dynamic
// creation.
CDocument* CDocTemplate::CreateNewDocument()
{
    if (!m_pDocClass || !m_pDocClass->IsDerivedFrom(RUNTIME_CLASS(CDocument))) {
        qCWarning(lcMfcFrame) << "template: no document class";
        return nullptr;
    }
    auto* pDocument = static_cast<CDocument*>(m_pDocClass->CreateObject());
    if (!pDocument) {
        qCWarning(lcMfcFrame) << "template: the document class cannot be created dynamically";
        return nullptr;
    }
    AddDocument(pDocument);
    return pDocument;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    if (!m_pFrameClass || !m_pFrameClass->IsDerivedFrom(RUNTIME_CLASS(CFrameWnd))) {
        qCWarning(lcMfcFrame) << "template: no frame class";
        return nullptr;
    }
    // Tells the frame which view class to create and which document to connect it to. It lives on
    // the stack, so it must not be used after LoadFrame returns.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    auto* pFrame = static_cast<CFrameWnd*>(m_pFrameClass->CreateObject());
    if (!pFrame) {
        qCWarning(lcMfcFrame) << "template: the frame class cannot be created dynamically";
        return nullptr;
    }
    // A frame whose creation fails deletes itself.
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Stops at the first document whose SaveModified refuses, so the caller can give up closing.
BOOL CDocTemplate::SaveAllModified()
{
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        if (!GetNextDoc(pos)->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    // The position moves past a document before it closes (and leaves the list).
    for (POSITION pos = GetFirstDocPosition(); pos;)
        GetNextDoc(pos)->OnCloseDocument();
}

// --- CSingleDocTemplate ---

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass,
                                       CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{}

CSingleDocTemplate::~CSingleDocTemplate()
{
    // A document outliving its template no longer refers to it.
    if (m_pOnlyDoc)
        CDocTemplate::RemoveDocument(m_pOnlyDoc);
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const
{
    return m_pOnlyDoc ? OnlyDocPosition() : nullptr;
}

// Clears the position whatever it was, so a loop runs once at most. A position other than the
// template's own yields null.
CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const
{
    CDocument* pDoc = rPos == OnlyDocPosition() ? m_pOnlyDoc : nullptr;
    rPos = nullptr;
    return pDoc;
}

// Replaces the remembered document without a check; OpenDocumentFile creates a new one only while
// m_pOnlyDoc is null.
void CSingleDocTemplate::AddDocument(CDocument* pDoc)
{
    m_pOnlyDoc = pDoc;
    CDocTemplate::AddDocument(pDoc);
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc)
{
    if (m_pOnlyDoc == pDoc)
        m_pOnlyDoc = nullptr;
    CDocTemplate::RemoveDocument(pDoc);
}

// Tries the template's own name, then the "untitled" resource, then a fixed text, so the title is
// never empty.
void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString strDocName;
    if (!GetDocString(strDocName, docName)) {
        strDocName = platform::mfc::LoadResourceString(AFX_IDS_UNTITLED);
        if (strDocName.IsEmpty())
            strDocName = L"Untitled";
    }
    pDocument->SetTitle(strDocName);
}

// Reuses the one document and its frame if there is one, else creates both, then loads the file
// or, for a null path, starts an empty document. Returns null if the user keeps the current
// document or a step fails.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    LoadTemplate();
    CDocument* pDocument = m_pOnlyDoc;
    CFrameWnd* pFrame = nullptr;
    const BOOL bCreated = pDocument == nullptr;
    if (pDocument) {
        // Asked before anything changes, so a refusal leaves the current document as it was.
        if (!pDocument->SaveModified())
            return nullptr;
        POSITION pos = pDocument->GetFirstViewPosition();
        // Stays null for a document without views; the frame update at the end is then skipped.
        pFrame = pos ? pDocument->GetNextView(pos)->GetParentFrame() : nullptr;
    } else {
        pDocument = CreateNewDocument();
        if (!pDocument) {
            ReportCreateFailure();
            return nullptr;
        }
        // The document stays whatever happens to the views while the frame is made.
        const BOOL bAutoDelete = pDocument->m_bAutoDelete;
        pDocument->m_bAutoDelete = FALSE;
        pFrame = CreateNewFrame(pDocument, nullptr);
        pDocument->m_bAutoDelete = bAutoDelete;
        if (!pFrame) {
            ReportCreateFailure();
            // Auto-deletion was off while the frame was made, so the document still exists and is
            // deleted here exactly once.
            delete pDocument;
            return nullptr;
        }
    }
    if (!LoadIntoDocument(pDocument, lpszPathName)) {
        if (bCreated) {
            // The frame takes its view and so the document along; a frame without views
            // leaves the document to us.
            pFrame->DestroyWindow();
            // Compares pointers without touching the document, which may be gone by now. One that
            // closed along with its view is no longer m_pOnlyDoc; one still recorded was left
            // over.
            if (m_pOnlyDoc == pDocument)
                delete pDocument;
        }
        return nullptr;
    }
    CWinThread* pThread = AfxGetThread();
    // Done only after loading succeeded, so a frame destroyed above does not become the main
    // window. An existing main window is kept.
    if (bCreated && pThread && !pThread->m_pMainWnd)
        pThread->m_pMainWnd = pFrame;
    if (pFrame)
        InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}

// Returns TRUE when the document is ready. For a file, the path is set only after a successful
// read, so a failed one does not give the document that path.
BOOL CSingleDocTemplate::LoadIntoDocument(CDocument* pDocument, LPCTSTR lpszPathName)
{
    if (!lpszPathName) {
        SetDefaultTitle(pDocument);
        return pDocument->OnNewDocument();
    }
    CWaitCursor wait;
    const BOOL bWasModified = pDocument->IsModified();
    // Cleared to act as a probe: if the flag is set again when OnOpenDocument fails, reading had
    // begun. For a modified document and a missing file it stays FALSE and the old TRUE is put
    // back; after a failure midway it is TRUE and the document is emptied.
    pDocument->SetModifiedFlag(FALSE);
    if (!pDocument->OnOpenDocument(lpszPathName)) {
        // A failed open of the existing document leaves it as it was, or empties it when
        // the reading had started.
        if (!pDocument->IsModified()) {
            pDocument->SetModifiedFlag(bWasModified);
        } else {
            SetDefaultTitle(pDocument);
            pDocument->OnNewDocument();
        }
        // The open has failed even if the emptied document was set up successfully, so the caller
        // gets FALSE in both cases.
        return FALSE;
    }
    pDocument->SetPathName(lpszPathName);
    return TRUE;
}
