// The sample document, view, bars and frame of the frame tests, and the fixture.
#include "FrameTestSupport.h"

#include "mfc/CArchive.h"
#include "mfc/CDockBar.h"

#include "win32/module.h"
#include "win32/sync.h"

namespace frame_test {

// --- CSampleDoc ---

int CSampleDoc::s_nLive = 0;

IMPLEMENT_DYNCREATE(CSampleDoc, CDocument)

BEGIN_MESSAGE_MAP(CSampleDoc, CDocument)
ON_COMMAND(ID_TEST_DOCUMENT, &CSampleDoc::OnDocumentCommand)
END_MESSAGE_MAP()

CSampleDoc::CSampleDoc()
{
    // Each constructor raises its class's count and the destructor lowers it, so a nonzero count
    // in FrameTest::TearDown means that an object was leaked.
    ++s_nLive;
}

CSampleDoc::~CSampleDoc()
{
    --s_nLive;
}

BOOL CSampleDoc::OnNewDocument()
{
    ++m_nNewDocuments;
    // A single-document template reuses its document object for the next new document, so the
    // value is reset here and not only by its initializer, while m_nNewDocuments keeps counting.
    m_nValue = 0;
    return CDocument::OnNewDocument();
}

void CSampleDoc::Serialize(CArchive& ar)
{
    if (ar.IsLoading())
        ar >> m_nValue;
    else
        ar << m_nValue;
}

void CSampleDoc::OnDocumentCommand()
{
    ++m_nCommands;
}

// --- CSampleView ---

int CSampleView::s_nLive = 0;

// CView supplies the print handlers but does not map them, so the print and preview commands do
// nothing unless the derived view lists them here.
IMPLEMENT_DYNCREATE(CSampleView, CScrollView)

BEGIN_MESSAGE_MAP(CSampleView, CScrollView)
ON_COMMAND(ID_TEST_TOGGLE, &CSampleView::OnToggle)
ON_UPDATE_COMMAND_UI(ID_TEST_TOGGLE, &CSampleView::OnUpdateToggle)
ON_COMMAND(ID_TEST_SHARED, &CSampleView::OnShared)
ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, &CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview)
END_MESSAGE_MAP()

CSampleView::CSampleView()
{
    ++s_nLive;
}

CSampleView::~CSampleView()
{
    --s_nLive;
}

void CSampleView::OnDraw(CDC* pDC)
{
    // On a printing DC only the block is painted, 600 by 400 units from (100, 100) to (700, 500);
    // the early return keeps the view colour off the page.
    if (pDC->IsPrinting()) {
        pDC->FillSolidRect(&kPrintBlock, kPrintColor);
        return;
    }
    pDC->FillSolidRect(0, 0, kViewTotal.cx, kViewTotal.cy, kViewColor);
}

void CSampleView::OnInitialUpdate()
{
    ++m_nInitialUpdates;
    // The scroll sizes must be set before the view first paints, because CScrollView has no valid
    // mapping mode until then. The base call then runs OnUpdate, which puts a hint of 0 into
    // m_updateHints.
    SetScrollSizes(MM_TEXT, kViewTotal);
    CScrollView::OnInitialUpdate();
}

void CSampleView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    m_updateHints.push_back(lHint);
    CScrollView::OnUpdate(pSender, lHint, pHint);
}

BOOL CSampleView::OnPreparePrinting(CPrintInfo* pInfo)
{
    // The page range is read only after DoPreparePrinting, which may change it, and is recorded
    // even when that call fails. m_bCancelAfterPrepare turns a successful preparation into a
    // refusal, so printing stops before OnBeginPrinting.
    const BOOL bOk = DoPreparePrinting(pInfo);
    m_nPreparedFrom = pInfo->GetFromPage();
    m_nPreparedTo = pInfo->GetToPage();
    return bOk && !m_bCancelAfterPrepare;
}

void CSampleView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    ++m_nBeginPrinting;
    if (m_nPages)
        pInfo->SetMaxPage(m_nPages);
    m_sizePrinterPage = CSize(pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
}

void CSampleView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    // The three vectors grow together, so index i describes the same page in each. They are filled
    // before the base call, which leads to OnDraw.
    m_printedPages.push_back(pInfo->m_nCurPage);
    m_printedOnPrinterDC.push_back(pDC->IsPrinting());
    m_printedInPreview.push_back(pInfo->m_bPreview);
    CScrollView::OnPrint(pDC, pInfo);
}

void CSampleView::OnEndPrinting(CDC*, CPrintInfo*)
{
    ++m_nEndPrinting;
}

void CSampleView::OnToggle()
{
    ++m_nToggles;
    m_bChecked = !m_bChecked;
}

void CSampleView::OnUpdateToggle(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bEnabled);
    pCmdUI->SetCheck(m_bChecked);
}

void CSampleView::OnShared()
{
    ++m_nShared;
}

// --- CSampleDockingBar ---

BOOL CSampleDockingBar::Create(CFrameWnd* pParent, UINT nID)
{
    return CreateBar(0, L"Docking",
                     WS_CHILD | WS_VISIBLE | CBRS_LEFT | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC, pParent,
                     nID);
}

// 32767 stands for "as long as there is room" along the stretched side. A vertical bar, for
// example, gives 120 by 32767 when stretched and 120 by 200 when not.
CSize CSampleDockingBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    if (bHorz)
        return CSize(bStretch ? 32767 : 200, 60);
    return CSize(120, bStretch ? 32767 : 200);
}

CSize CSampleDockingBar::CalcDynamicLayout(int, DWORD dwMode)
{
    // Docked, the bar spans its side; floating, it keeps a small size.
    if (dwMode & LM_VERTDOCK)
        return CSize(120, 32767);
    if (dwMode & LM_HORZDOCK)
        return CSize(32767, 60);
    // Neither dock flag is set here, so LM_HORZ alone picks 200 by 60 or 120 by 200. The requested
    // length is ignored.
    return CalcFixedLayout(FALSE, (dwMode & LM_HORZ) != 0);
}

void CSampleDockingBar::DoPaint(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    // CalcInsideRect shrinks the rectangle in place by the borders and the gripper, so the fill
    // leaves that strip uncovered.
    CalcInsideRect(rect, (m_dwStyle & CBRS_ORIENT_HORZ) != 0);
    pDC->FillSolidRect(&rect, kDockingBarColor);
}

// --- CSampleFrame ---

int CSampleFrame::s_nLive = 0;

IMPLEMENT_DYNCREATE(CSampleFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CSampleFrame, CFrameWnd)
ON_WM_CREATE()
ON_COMMAND(ID_TEST_FRAME, &CSampleFrame::OnFrameCommand)
ON_COMMAND(ID_TEST_SHARED, &CSampleFrame::OnShared)
ON_CBN_SELCHANGE(ID_TEST_COMBO, &CSampleFrame::OnComboChange)
ON_UPDATE_COMMAND_UI(ID_TEST_COMBO, &CSampleFrame::OnUpdateCombo)
ON_NOTIFY(TBN_DROPDOWN, IDR_COMBOBAR, &CSampleFrame::OnDropDown)
ON_COMMAND(ID_TEST_DROPDOWN, &CSampleFrame::OnDropDownCommand)
END_MESSAGE_MAP()

CSampleFrame::CSampleFrame()
{
    ++s_nLive;
}

CSampleFrame::~CSampleFrame()
{
    --s_nLive;
}

int CSampleFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Returning -1 from any step makes the window creation fail, and NewSampleFrame then gets no
    // frame. The base call comes first because it creates the view through the creation context.
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    const DWORD dwBarStyle =
        WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, dwBarStyle) ||
        !m_wndToolBar.LoadToolBar(IDR_SAMPLE))
        return -1;
    // The second bar needs an id other than the default one the first bar takes; the ON_NOTIFY
    // entry for TBN_DROPDOWN matches on this id.
    if (!m_wndComboBar.CreateEx(this, TBSTYLE_FLAT, dwBarStyle, CRect(2, 2, 2, 2), IDR_COMBOBAR) ||
        !m_wndComboBar.LoadToolBar(IDR_COMBOBAR))
        return -1;
    // With this extended style a TBBS_DROPDOWN button is split: its arrow sends TBN_DROPDOWN,
    // while its image part sends the ordinary command. That is why the frame counts the two
    // separately.
    m_wndComboBar.SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
    m_wndComboBar.SetButtonStyle(m_wndComboBar.CommandToIndex(ID_TEST_DROPDOWN), TBBS_DROPDOWN);
    // The combo box takes the place of its button.
    const int nCombo = m_wndComboBar.CommandToIndex(ID_TEST_COMBO);
    // For a separator the last argument is a width in pixels, not an image index. It has to be set
    // before GetItemRect, so that the combo box gets the full 120 pixels.
    m_wndComboBar.SetButtonInfo(nCombo, ID_TEST_COMBO, TBBS_SEPARATOR, 120);
    CRect rectCombo;
    m_wndComboBar.GetItemRect(nCombo, &rectCombo);
    // The height given to a drop-down combo box includes its opened list, so 160 pixels is not the
    // height of the closed box.
    rectCombo.bottom = rectCombo.top + 160;
    if (!m_wndCombo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, rectCombo,
                           &m_wndComboBar, ID_TEST_COMBO))
        return -1;
    m_wndCombo.AddString(L"One");
    m_wndCombo.AddString(L"Two");
    m_wndCombo.SetCurSel(0);

    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                      ID_INDICATOR_SCRL};
    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(indicators, static_cast<int>(std::size(indicators))))
        return -1;
    if (!m_wndDockingBar.Create(this, ID_DOCKINGBAR))
        return -1;

    // Bars and frame must both allow docking before DockControlBar is called; the frame's
    // EnableDocking creates the dock bars that receive them. Without an id, a bar goes to the side
    // its style allows, here the top.
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndComboBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndDockingBar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    DockControlBar(&m_wndComboBar);
    DockControlBar(&m_wndDockingBar, AFX_IDW_DOCKBAR_LEFT);
    return 0;
}

void CSampleFrame::OnFrameCommand()
{
    ++m_nFrameCommands;
}

void CSampleFrame::OnShared()
{
    ++m_nShared;
}

void CSampleFrame::OnComboChange()
{
    ++m_nComboChanges;
}

void CSampleFrame::OnUpdateCombo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bComboEnabled);
}

void CSampleFrame::OnDropDown(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The notification structure belongs to the sender and lasts only for this call, so a copy is
    // kept. The cast holds because NMTOOLBAR begins with its NMHDR.
    m_dropDowns.push_back(*reinterpret_cast<NMTOOLBAR*>(pNMHDR));
    *pResult = TBDDRET_DEFAULT;
}

void CSampleFrame::OnDropDownCommand()
{
    ++m_nDropDownCommands;
}

// --- Helpers ---

void PumpPending()
{
    MSG msg{};
    // Painting and peers answer in rounds: go on until a round finds nothing.
    for (int nQuiet = 0; nQuiet < 3;) {
        // Any message sets the count back to zero: after two empty rounds and then a message,
        // three more empty rounds are needed. Each empty round waits at most 1 ms for new input.
        if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            nQuiet = 0;
            // With a null stop window the walk goes up the whole parent chain. A TRUE result means
            // a window has consumed the message, so it must not be dispatched as well.
            if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        } else {
            ++nQuiet;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        }
    }
}

void IdleUpdate(CFrameWnd* pFrame)
{
    // TRUE asks for items without a handler to be disabled, which is how the ID_TEST_UNHANDLED
    // button turns grey. SendMessageToDescendants leaves out the frame itself, hence the separate
    // send.
    pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
}

// --- Fixture ---

void FrameTest::SetUp()
{
    ASSERT_NE(platform::user::EnsureApplication(), nullptr);
    m_hResources = ::LoadLibraryW(L"MfcFrameTestResources.dll");
    ASSERT_NE(m_hResources, nullptr) << "libMfcFrameTestResources.so not in the program folder";
    m_hOldResources = AfxGetResourceHandle();
    // The template, menu and bars load their resources through this handle, so it must be set
    // before NewSampleFrame runs.
    AfxSetResourceHandle(m_hResources);
}

void FrameTest::TearDown()
{
    // Documents close first and the queue is drained next, so windows finish their destruction
    // while the resource module is still loaded. The live counts are checked last for that reason.
    if (m_pManager) {
        m_pManager->CloseAllDocuments(FALSE);
        m_pManager.reset();
    }
    PumpPending();
    AfxClearPrinterSelection();
    // googletest runs TearDown even after a fatal failure in SetUp, so the handle may be null; the
    // old handle was then never saved and must not be restored.
    if (m_hResources) {
        AfxSetResourceHandle(m_hOldResources);
        ::FreeLibrary(m_hResources);
    }
    // Temporary wrappers are normally deleted in the idle loop, which these tests do not run.
    CWnd::DeleteTempMap();
    CMenu::DeleteTempMap();
    EXPECT_EQ(CSampleDoc::s_nLive, 0) << "a document outlived its frame";
    EXPECT_EQ(CSampleView::s_nLive, 0) << "a view outlived its window";
    EXPECT_EQ(CSampleFrame::s_nLive, 0) << "a frame outlived its window";
}

CSampleFrame* FrameTest::NewSampleFrame(int cx, int cy)
{
    // The manager and its one template are made on the first call and reused by later ones. The
    // manager owns the template and deletes it.
    if (!m_pManager) {
        m_pManager = std::make_unique<CDocManager>();
        m_pManager->AddDocTemplate(new CSingleDocTemplate(IDR_SAMPLE, RUNTIME_CLASS(CSampleDoc),
                                                          RUNTIME_CLASS(CSampleFrame),
                                                          RUNTIME_CLASS(CSampleView)));
    }
    CDocument* pDoc = m_pManager->OnFileNew();
    if (!pDoc)
        return nullptr;
    POSITION pos = pDoc->GetFirstViewPosition();
    CView* pView = pos ? pDoc->GetNextView(pos) : nullptr;
    auto* pFrame = pView ? DYNAMIC_DOWNCAST(CSampleFrame, pView->GetParentFrame()) : nullptr;
    if (!pFrame)
        return nullptr;
    pFrame->SetWindowPos(nullptr, 20, 20, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // Pumping here lets the messages from creation and resizing settle before a test measures or
    // captures anything.
    PumpPending();
    return pFrame;
}

CSampleView* FrameTest::ViewOf(CFrameWnd* pFrame) const
{
    // The result is null when the active view is missing or of another class, but pFrame itself
    // must not be null.
    return DYNAMIC_DOWNCAST(CSampleView, pFrame->GetActiveView());
}

CSampleDoc* FrameTest::DocOf(CFrameWnd* pFrame) const
{
    return DYNAMIC_DOWNCAST(CSampleDoc, pFrame->GetActiveDocument());
}

} // namespace frame_test
