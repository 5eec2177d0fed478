// CAnchoredDialog: a dialog whose controls follow its size. Each anchored control keeps its
// corners at fixed distances from two anchor points (AnchorLayout.h); after every size change
// the controls are laid out again in one deferred batch. The dialog shows a size grip in its
// lower right corner (a sizing handle), cannot be made smaller than it was when it
// initialised, and can save its placement ("%d,%d,%d,%d,%d,%d": the normal rectangle, the show
// command and the flags) into the application profile when it is destroyed (off unless a
// dialog turns it on).
//
// Use: derived dialogs call CAnchoredDialog::OnInitDialog first and anchor their controls
// afterwards; a control moved by other means keeps its new place after ReanchorControl.
// Thread context: bound to the user-interface thread.
#pragma once

#include "AnchorLayout.h"

#include "mfc/CDialog.h"

#include <vector>

class CAnchoredDialog : public CDialog {
    DECLARE_DYNAMIC(CAnchoredDialog)
public:
    CAnchoredDialog(UINT nIDTemplate, CWnd* pParent = NULL);
    ~CAnchoredDialog() override;

    BOOL OnInitDialog() override;
    void AnchorControl(HWND hControl, AnchorPoint topLeft, AnchorPoint bottomRight = ANCHOR_NONE);
    void AnchorControl(HWND hControl, int topLeftX, int topLeftY, int bottomRightX,
                       int bottomRightY);
    // Anchors the control again from where it is now, with the same anchors; the record goes
    // to the end. A window without a record is ignored.
    void ReanchorControl(HWND hControl);
    virtual void LayoutControls();

    // The placement is written under section and entry when the dialog is destroyed.
    void SavePlacement(LPCTSTR lpszSection, LPCTSTR lpszEntry);
    const std::vector<ControlAnchor>& GetAnchors() const { return m_anchors; }
    CRect GetGripRect() const { return m_rectGrip; }
    CSize GetMinimumSize() const { return m_sizeMinimum; }

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    BOOL m_bShowGrip = TRUE;
    BOOL m_bKeepMinimum = TRUE;

private:
    CSize ClientSize() const;
    void UpdateGripRect();
    void WritePlacement();

    BOOL m_bSavePlacement = FALSE;
    CString m_strPlacementSection;
    CString m_strPlacementEntry;
    BOOL m_bReady = FALSE;
    int m_cxGrip;
    int m_cyGrip;
    CRect m_rectGrip;
    CSize m_sizeMinimum;
    std::vector<ControlAnchor> m_anchors;
};
