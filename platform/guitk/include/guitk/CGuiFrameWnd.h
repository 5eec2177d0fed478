// CGuiFrameWnd: the kit's main frame: a frame window (see CFrameWnd) with the kit's menu bar,
// a main tool bar, a status bar and auto-hide strips, all in the kit's look.
//
// A derived frame builds its bars in OnCreate after the base: InitMenu loads the menu of a
// resource module and shows it in m_wndMenuBar; m_wndToolBar is there for the main tool bar
// (the derived frame creates and loads it); InitStatusBar makes m_wndStatusBar with its panes;
// EnableDocking creates, on each side asked for, the dock bar and the auto-hide strip of the
// side (the strip lies outside the dock bar; see CGuiControlBar). The menu bar and the tool bars
// are docked like any bar; GetMainDockBar is the top dock bar they usually share.
//
// StyleDispl sets the display style of the frame and of every kit bar it holds.
//
// Ownership: as CFrameWnd; the bars here are members, the strips delete themselves with their
// windows.
//
// Thread context: bound to the user-interface thread.
#pragma once

#include "guitk/CGuiMenuBar.h"
#include "guitk/CGuiToolBarWnd.h"
#include "guitk/GuiDrawLayer.h"

#include "mfc/CFrameWnd.h"
#include "mfc/CStatusBar.h"

class CDockBar;
class CGuiAutoHideStrip;

class CGuiFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CGuiFrameWnd)
public:
    CGuiFrameWnd();
    ~CGuiFrameWnd() override;

    // Shows menu uIDMenu of hResource (NULL: the current resource module) in the menu bar,
    // replacing the frame's menu. FALSE when the menu cannot be loaded or the bar not created.
    BOOL InitMenu(HINSTANCE hResource, UINT uIDMenu);
    // Creates the status bar with one pane per id. FALSE when the bar cannot be created or an
    // indicator's string is missing (its pane is then empty).
    BOOL InitStatusBar(const UINT* lpIDArray, int nSize);
    // Dock bars and auto-hide strips on the CBRS_ALIGN_* sides of dwDockStyle.
    void EnableDocking(DWORD dwDockStyle);
    // The auto-hide strip of side nSide (AFX_IDW_DOCKBAR_*), NULL when docking is not enabled
    // there.
    CGuiAutoHideStrip* GetAutoHideStrip(UINT nSide) const;
    CDockBar* GetMainDockBar() const;

    virtual void StyleDispl(DWORD dwDsp = GUISTYLE_FLAT);
    DWORD GetStyleDispl() const { return m_StyleDisplay; }

    CGuiMenuBar m_wndMenuBar;
    CGuiToolBarWnd m_wndToolBar;
    CStatusBar m_wndStatusBar;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    // The kit's menu bar comes from InitMenu: the frame makes none of its own.
    BOOL OnCreateMenuBar() override;

    DWORD m_StyleDisplay;

    DECLARE_MESSAGE_MAP()
};
