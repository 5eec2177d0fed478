// CDemoFrame: the demo's main window. A menu (in the frame's menu bar), the main tool bar with a
// button for each shape, a second tool bar with Reset and a colour combo box, a status bar with
// the message pane, a pane that counts the shapes and the key indicators, the docking bar of
// controls at the left, and the scroll view in what is left.
//
// Ownership: made by the document template, deletes itself when its window goes. Bound to the
// user-interface thread.
#pragma once

#include "ControlsBar.h"

#include "mfc/CControls.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CStatusBar.h"
#include "mfc/CToolBar.h"

namespace uidemo {

class CDemoFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CDemoFrame)
public:
    CDemoFrame();
    ~CDemoFrame() override;

    // The width of the colour combo box on the second tool bar.
    static constexpr int kComboWidth = 110;

    CToolBar m_wndToolBar;
    CToolBar m_wndShapeBar;
    CComboBox m_wndColor;
    CStatusBar m_wndStatusBar;
    CControlsBar m_wndControlsBar;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnColorChange();
    afx_msg void OnUpdateColor(CCmdUI* pCmdUI);
    afx_msg void OnUpdateShapeCount(CCmdUI* pCmdUI);
    afx_msg void OnAbout();
    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateToolBars();
    BOOL CreateColorCombo();
    BOOL CreateStatusBar();
};

} // namespace uidemo
