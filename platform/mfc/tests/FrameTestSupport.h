// Shared parts of the frame, view, document and printing tests: a sample document, scroll view,
// docking bar and frame (menu, two tool bars, one with a combo box and a drop-down button, a
// status bar and a docking bar) built from the tests' resource module, a fixture that makes
// them through a single-document template, and pumping with a deadline.
#pragma once

#include "mfc/AfxWin.h"
#include "mfc/CControlBar.h"
#include "mfc/CDocTemplate.h"
#include "mfc/CDocument.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CPrintInfo.h"
#include "mfc/CScrollView.h"
#include "mfc/CStatusBar.h"
#include "mfc/CToolBar.h"

#include "testsupport/FrameCapture.h"
#include "testsupport/MessagePump.h"
#include "user/Application.h"
#include "user/DialogHook.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace frame_test {

using namespace std::chrono_literals;

// Ids of the tests' resources (tests/resources/MfcFrameTest.rcs).
constexpr UINT IDR_SAMPLE = 128;
constexpr UINT IDR_COMBOBAR = 129;
constexpr UINT ID_TEST_TOGGLE = 32771;    // the view's, with an update handler
constexpr UINT ID_TEST_SHARED = 32772;    // the view's and the frame's
constexpr UINT ID_TEST_FRAME = 32773;     // the frame's
constexpr UINT ID_TEST_DOCUMENT = 32774;  // the document's
constexpr UINT ID_TEST_UNHANDLED = 32775; // nobody's
constexpr UINT ID_TEST_DROPDOWN = 32776;  // the drop-down button of the second bar
constexpr UINT ID_TEST_COMBO = 32777;     // the combo box on the second bar
constexpr UINT ID_DOCKINGBAR = 2454;

constexpr COLORREF kViewColor = RGB(20, 120, 200);
constexpr COLORREF kDockingBarColor = RGB(40, 160, 60);
constexpr COLORREF kPrintColor = RGB(200, 30, 30);
// Where the view prints its coloured block on every page, in printer pixels.
constexpr RECT kPrintBlock = {100, 100, 700, 500};
constexpr SIZE kViewTotal = {2000, 1500};

class CSampleDoc : public CDocument {
    DECLARE_DYNCREATE(CSampleDoc)
public:
    CSampleDoc();
    ~CSampleDoc() override;
    BOOL OnNewDocument() override;
    void Serialize(CArchive& ar) override;

    static int s_nLive;
    int m_nNewDocuments = 0;
    int m_nCommands = 0;
    int m_nValue = 0;

protected:
    afx_msg void OnDocumentCommand();
    DECLARE_MESSAGE_MAP()
};

class CSampleView : public CScrollView {
    DECLARE_DYNCREATE(CSampleView)
public:
    CSampleView();
    ~CSampleView() override;

    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

    static int s_nLive;
    // Command state and what reached the view.
    BOOL m_bEnabled = TRUE;
    BOOL m_bChecked = FALSE;
    int m_nToggles = 0;
    int m_nShared = 0;
    int m_nInitialUpdates = 0;
    std::vector<LPARAM> m_updateHints;
    // Printing: the page count the view announces (0: unknown), and what it saw.
    UINT m_nPages = 0;
    BOOL m_bCancelAfterPrepare = FALSE;
    int m_nBeginPrinting = 0;
    int m_nEndPrinting = 0;
    std::vector<UINT> m_printedPages;
    std::vector<BOOL> m_printedOnPrinterDC;
    std::vector<BOOL> m_printedInPreview;
    UINT m_nPreparedFrom = 0;
    UINT m_nPreparedTo = 0;
    CSize m_sizePrinterPage;

protected:
    afx_msg void OnToggle();
    afx_msg void OnUpdateToggle(CCmdUI* pCmdUI);
    afx_msg void OnShared();
    DECLARE_MESSAGE_MAP()
};

// A docking bar: 120 pixels wide (or 60 high) along its whole side, filled with one colour.
class CSampleDockingBar : public CControlBar {
public:
    BOOL Create(CFrameWnd* pParent, UINT nID);
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    void DoPaint(CDC* pDC) override;
};

class CSampleFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CSampleFrame)
public:
    CSampleFrame();
    ~CSampleFrame() override;

    static int s_nLive;
    CToolBar m_wndToolBar;
    CToolBar m_wndComboBar;
    CStatusBar m_wndStatusBar;
    CSampleDockingBar m_wndDockingBar;
    CComboBox m_wndCombo;
    int m_nFrameCommands = 0;
    int m_nShared = 0;
    int m_nComboChanges = 0;
    BOOL m_bComboEnabled = TRUE;
    std::vector<NMTOOLBAR> m_dropDowns;
    int m_nDropDownCommands = 0; // clicks on the drop-down button's image part

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnFrameCommand();
    afx_msg void OnShared();
    afx_msg void OnComboChange();
    afx_msg void OnUpdateCombo(CCmdUI* pCmdUI);
    afx_msg void OnDropDown(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDropDownCommand();
    DECLARE_MESSAGE_MAP()
};

using testsupport::CaptureFrameImage;
using testsupport::RectInFrame;
using testsupport::ToQRgb;

// Dispatches the thread's messages (through the windows' PreTranslateMessage, as the class
// library's loop does) until done() holds or the time runs out.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s)
{
    return testsupport::PumpMessagesUntil(done, timeout);
}
// Dispatches what is waiting now, until the queue stays empty. Unlike
// testsupport::PumpPendingMessages, every message goes through the windows'
// PreTranslateMessage first, as in the frame's own loop.
void PumpPending();
// What the idle loop does for the frame: its bars run their update handlers.
void IdleUpdate(CFrameWnd* pFrame);

// The Qt application, a strict dialog hook and the tests' resource module; NewSampleFrame makes
// the sample document with its frame and view through a single-document template.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new document of the sample template and its frame, placed at (20, 20) with the size.
    CSampleFrame* NewSampleFrame(int cx = 800, int cy = 600);
    CSampleView* ViewOf(CFrameWnd* pFrame) const;
    CSampleDoc* DocOf(CFrameWnd* pFrame) const;

    std::unique_ptr<CDocManager> m_pManager;
    platform::user::DialogHookScope m_hook;
    HINSTANCE m_hResources = nullptr;
    HINSTANCE m_hOldResources = nullptr;
};

} // namespace frame_test
