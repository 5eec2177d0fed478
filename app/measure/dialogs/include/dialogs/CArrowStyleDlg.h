// CArrowStyleDlg: the arrow tool's modeless style popup (template 229): eight direction
// buttons, the size list (25x25 to 100x100) and the colour button. Every change goes straight
// into the arrow prototype given by SetArrow, so later arrows take it. White is the arrows'
// transparent colour: choosing white stores 0xFEFEFE, which the button shows as white.
// Thread context: bound to the user-interface thread.
#pragma once

#include "CColorButton.h"

#include "mfc/CControls.h"
#include "mfc/CDialog.h"

class CCLArrow;

class CArrowStyleDlg : public CDialog {
public:
    enum { IDD = 229 };
    static constexpr int IDC_FIRST_DIRECTION = 1136; // T, B, L, R, TL, TR, BL, BR
    static constexpr int IDC_LAST_DIRECTION = 1143;
    static constexpr int IDC_SIZE = 1002;
    static constexpr int IDC_COLOR = 1064;
    static constexpr COLORREF kWhite = 0xFFFFFF;
    static constexpr COLORREF kNearWhite = 0xFEFEFE;

    explicit CArrowStyleDlg(CWnd* pParent = NULL);
    ~CArrowStyleDlg() override;

    // The prototype the popup edits; borrowed for the popup's life.
    void SetArrow(CCLArrow* pArrow) { m_pArrow = pArrow; }

    CCLArrow* m_pArrow = nullptr;
    int m_nDirection = 0;
    int m_nWidth = 25;
    int m_nHeight = 25;
    CComboBox m_sizeCombo;
    CColorButton m_colorButton;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Closing the popup hides it; it lives as long as its canvas.
    void OnCancel() override;
    void OnOK() override {}
    afx_msg void OnDirection(UINT nID);
    afx_msg void OnSizeChosen();
    afx_msg LRESULT OnColorChosen(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    DECLARE_MESSAGE_MAP()

private:
    void DrawDirectionButton(LPDRAWITEMSTRUCT lpDrawItemStruct);
};
