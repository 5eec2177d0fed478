// Shared parts of the kit's tests: a frame built as the program builds its main frame (menu and
// main tool bar from resources, a second tool bar with a combo box, drop-down lists on two
// buttons, a status bar, a docking bar at the left holding a tab window with two pages and one
// at the bottom holding a work tab), the fixture that loads the tests' resources and makes the
// frame, and pumping, geometry and capture helpers.
#pragma once

#include "guitk/CGuiComboBoxExt.h"
#include "guitk/CGuiControlBar.h"
#include "guitk/CGuiFrameWnd.h"
#include "guitk/CGuiTabWnd.h"
#include "guitk/CGuiToolBarWnd.h"
#include "guitk/GuiDrawLayer.h"

#include "mfc/CDockBar.h"

#include "testsupport/FrameCapture.h"

#include "user/Application.h"
#include "user/DialogHook.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <functional>

namespace guitk_test {

using namespace std::chrono_literals;

// Ids of the tests' resources (resources/GuiTkTest.rcs).
constexpr UINT IDR_MAIN = 128;
constexpr UINT IDR_COMBOBAR = 132;
constexpr UINT IDB_TABICONS = 131;
constexpr UINT ID_TEST_COMMAND = 32771;
constexpr UINT ID_TEST_COMBO = 32772;
constexpr UINT ID_TEST_UNDO = 32773;
constexpr UINT ID_TEST_REDO = 33000;
constexpr UINT ID_LEFT_BAR = 2454;
constexpr UINT ID_BOTTOM_BAR = 2453;
constexpr UINT ID_UNDO_LIST = 1;
constexpr COLORREF kIconMask = RGB(255, 0, 0);

constexpr COLORREF kViewColor = RGB(20, 120, 200);
constexpr COLORREF kPageColors[] = {RGB(200, 60, 60), RGB(60, 180, 60), RGB(230, 200, 40)};

// A child window filled with one colour: the pages and the view.
class CColorWnd : public CWnd {
public:
    explicit CColorWnd(COLORREF clr) : m_clr(clr) {}
    BOOL Create(CWnd* pParent, UINT nID, DWORD dwStyle = WS_CHILD | WS_VISIBLE);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_clr;
};

// A docking bar holding a tab window (bTabsOnTop: a work tab) with two captioned pages with
// icons, created in the bar's virtual creation operation.
class CTabBar : public CGuiControlBar {
public:
    explicit CTabBar(BOOL bWorkTab);
    ~CTabBar() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void StyleDispl(DWORD dwDsp) override;

    CGuiTabWnd& Tabs() { return *m_pTabs; }
    CColorWnd m_wndFirst{kPageColors[0]};
    CColorWnd m_wndSecond{kPageColors[1]};
    int m_nCreates = 0;

private:
    CGuiTabWnd m_wndTab;
    CGuiWorkTab m_wndWorkTab;
    CGuiTabWnd* m_pTabs;
};

class CTestFrame : public CGuiFrameWnd {
public:
    CTestFrame();
    ~CTestFrame() override;

    static int s_nLive;
    CGuiToolBarWnd m_wndComboBar;
    CGuiComboBoxExt m_wndCombo;
    CTabBar m_wndLeftBar{FALSE};
    CTabBar m_wndBottomBar{TRUE};
    CListBox m_wndUndoList;
    CListBox m_wndRedoList;
    CColorWnd m_wndView{kViewColor};
    int m_nCommands = 0;
    int m_nUndoCommands = 0;
    int m_nUndoChoices = 0;
    int m_nComboChanges = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    afx_msg void OnTestCommand() { ++m_nCommands; }
    afx_msg void OnUndo() { ++m_nUndoCommands; }
    afx_msg void OnUndoChoice() { ++m_nUndoChoices; }
    afx_msg void OnComboChange() { ++m_nComboChanges; }
    DECLARE_MESSAGE_MAP()
};

// Dispatches the thread's messages until done() holds or the time runs out.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s);
// Dispatches what is waiting now, until the queue stays empty.
void PumpPending();
using testsupport::CaptureFrameImage;
using testsupport::RectInFrame;
using testsupport::ToQRgb;
// A click (press and release) at a client point of pWnd.
void ClickAt(CWnd* pWnd, CPoint ptClient);
// The pixel of the captured frame at a point of pWnd's client area.
QRgb PixelOf(const QImage& image, CPoint ptClientOrigin, CFrameWnd* pFrame, CWnd* pWnd, CPoint pt);

class GuiTkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A new test frame at (20, 20) with the size, shown.
    CTestFrame* NewFrame(int cx = 900, int cy = 700);

    CTestFrame* m_pFrame = nullptr;
    platform::user::DialogHookScope m_hook;
    HINSTANCE m_hResources = nullptr;
    HINSTANCE m_hOldResources = nullptr;
    DWORD m_dwOldStyle = GUISTYLE_FLAT;
};

} // namespace guitk_test
