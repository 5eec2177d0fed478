// The view tests' shared fixture.
#include "ViewTestSupport.h"

#include "CLumivueDoc.h"
#include "CLumivueView.h"
#include "CameraFactoryDouble.h"
#include "LumivueApp.h"
#include "NeighbourDoubles.h"

#include "canvas/CImageCanvas.h"
#include "cximage/CxImage.h"
#include "user/Application.h"

#include <algorithm>
#include <unistd.h>

namespace shelltest {

IMPLEMENT_DYNCREATE(CRecordingView, CView)

BOOL CRecordingView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message >= WM_USER)
        m_messages.push_back(message);
    if (message == WM_COMMAND)
        m_commands.push_back(LOWORD(wParam));
    return CView::OnWndMsg(message, wParam, lParam, pResult);
}

void ViewFixture::SetUp()
{
    platform::user::EnsureApplication();
    testdoubles::ResetNeighbours();
    testdoubles::ResetCameraFactory();
    theApp.SetAppFolderForTesting(Folder());
    // An application object of an earlier test may have ended, leaving this thread without
    // one; the frames made here need one to be the main window of.
    if (!AfxGetThread())
        m_pThreadApp = std::make_unique<CWinApp>(L"ViewTests");
    m_language = std::make_unique<ScopedLanguage>(1);
    ASSERT_TRUE(m_language->Loaded());
}

void ViewFixture::TearDown()
{
    // The frame deletes itself with its window, which a test may have destroyed already.
    if (m_hFrame && ::IsWindow(m_hFrame))
        ::DestroyWindow(m_hFrame);
    m_pFrame = nullptr;
    m_hFrame = nullptr;
    m_pManager.reset();
    PumpPending();
    if (CWinThread* pThread = AfxGetThread())
        pThread->m_pMainWnd = nullptr;
    m_language.reset();
    m_pThreadApp.reset();
    theApp.SetAppFolderForTesting(CString());
}

CView* ViewFixture::NewFrame(CRuntimeClass* pViewClass)
{
    m_pManager = std::make_unique<CDocManager>();
    m_pManager->AddDocTemplate(new CSingleDocTemplate(128, RUNTIME_CLASS(CLumivueDoc),
                                                      RUNTIME_CLASS(CFrameWnd), pViewClass));
    // The template makes the new frame the thread's main window when it has none.
    if (CWinThread* pThread = AfxGetThread())
        pThread->m_pMainWnd = nullptr;
    CDocument* pDoc = m_pManager->OnFileNew();
    if (!pDoc)
        return nullptr;
    POSITION pos = pDoc->GetFirstViewPosition();
    CView* pView = pos ? pDoc->GetNextView(pos) : nullptr;
    m_pFrame = pView ? pView->GetParentFrame() : nullptr;
    if (!m_pFrame)
        return nullptr;
    m_hFrame = m_pFrame->m_hWnd;
    m_pFrame->SetActiveView(pView);
    m_pFrame->SetWindowPos(nullptr, 10, 10, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE);
    PumpPending();
    return pView;
}

CImageCanvas* ViewFixture::OpenCanvasInView(CLumivueView* pView, const std::wstring& path,
                                            int nDocument)
{
    auto* pCanvas = new CImageCanvas(CString(path.c_str()), pView->m_hWnd);
    // A history folder of this process's own, apart from other test processes'.
    pCanvas->documentNumber = static_cast<int>(::getpid() % 100000) * 1000 + nDocument;
    pCanvas->history.SetDocument(pCanvas->documentNumber);
    pCanvas->imageType = 1;
    pCanvas->Reset();
    // The view owns its current canvas itself only while the canvas is not one of its list
    // (the empty canvas); a listed one stays for the view to delete.
    CImageCanvas* pCurrent = pView->m_pCanvas;
    const auto& listed = pView->m_canvases;
    if (std::find(listed.begin(), listed.end(), pCurrent) == listed.end())
        delete pCurrent;
    pView->m_canvases.push_back(pCanvas);
    pView->m_pCanvas = pCanvas;
    return pCanvas;
}

std::wstring ViewFixture::WritePicture(const std::string& name, int w, int h, COLORREF color) const
{
    CxImage image(static_cast<DWORD>(w), static_cast<DWORD>(h), 24, CXIMAGE_FORMAT_BMP);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixelColor(x, y, color);
    const std::wstring path = m_dir.WidePath(name);
    image.Save(path.c_str(), CXIMAGE_FORMAT_BMP);
    return path;
}

} // namespace shelltest
