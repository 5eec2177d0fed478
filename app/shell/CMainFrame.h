// CMainFrame: Lumivue's main window, the frame of the single-document template, as far as the
// start-up needs it: the menu and accelerators of resource 128, the title "Scopyra Viewer"
// (exactly that: a second instance finds the first by it) and the hand-over of a second
// instance's command line to the view. The tool bars, docking bars and rulers come with the
// full main frame.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CFrameWnd.h"

// The main window's title, also the name of the single-instance mutex.
inline constexpr WCHAR kMainWindowTitle[] = L"Scopyra Viewer";

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    // Sends the record to the active view (wParam 0), then the default processing runs.
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    DECLARE_MESSAGE_MAP()
};
