// The demo's template and documents.
#include "DemoSession.h"

#include "DemoDoc.h"
#include "DemoIds.h"
#include "DemoView.h"

namespace uidemo {

// Ties document, frame and view classes together in one template and opens and closes them through
// the manager, which takes ownership of the template allocated here. The destructor closes the
// documents while the manager still exists.
CDemoSession::CDemoSession() : m_pManager(std::make_unique<CDocManager>())
{
    m_pManager->AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CDemoDoc),
                                                      RUNTIME_CLASS(CDemoFrame),
                                                      RUNTIME_CLASS(CDemoView)));
}

CDemoSession::~CDemoSession()
{
    CloseAll();
}

CDemoFrame* CDemoSession::OpenFrame()
{
    CDocument* pDoc = m_pManager->OnFileNew();
    if (!pDoc)
        return nullptr;
    // OnFileNew returns only the document, so the frame is reached through its first view; without
    // a view the result is null.
    POSITION pos = pDoc->GetFirstViewPosition();
    CView* pView = pos ? pDoc->GetNextView(pos) : nullptr;
    return pView ? DYNAMIC_DOWNCAST(CDemoFrame, pView->GetParentFrame()) : nullptr;
}

void CDemoSession::CloseAll()
{
    m_pManager->CloseAllDocuments(FALSE);
}

CDemoView* CDemoSession::ViewOf(CFrameWnd* pFrame)
{
    return pFrame ? DYNAMIC_DOWNCAST(CDemoView, pFrame->GetActiveView()) : nullptr;
}

} // namespace uidemo
