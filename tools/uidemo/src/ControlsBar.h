// CControlsBar: the demo's docking bar, a column of standard controls that change the active
// document: a push button (Reset), a check box (the text shown), an edit field (the caption), a
// slider (the scale) and a list (the highlighted shape). It docks at the left or right edge or
// floats; docked it spans the frame's height. At idle time the controls take the document's
// state, so a change from elsewhere (the tool bars, the menu) shows here too.
//
// Ownership: a member of the frame. Bound to the user-interface thread.
#pragma once

#include "mfc/CCommonControls.h"
#include "mfc/CControlBar.h"
#include "mfc/CControls.h"

namespace uidemo {

class CDemoDoc;

class CControlsBar : public CControlBar {
public:
    // The bar's width docked at a side, and its size floating.
    static constexpr int kDockedWidth = 170;
    static constexpr SIZE kFloatingSize = {170, 300};

    BOOL Create(CFrameWnd* pParent, UINT nID);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    CButton m_wndReset;
    CButton m_wndShowText;
    CEdit m_wndCaption;
    CSliderCtrl m_wndScale;
    CListBox m_wndShapes;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnResetClicked();
    afx_msg void OnShowTextClicked();
    afx_msg void OnCaptionChange();
    afx_msg void OnShapeSelected();
    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateControls();
    void LayoutControls();
    CDemoDoc* ActiveDocument() const;
};

} // namespace uidemo
