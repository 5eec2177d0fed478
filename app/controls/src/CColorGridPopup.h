// CColorGridPopup: the borderless popup of CColorButton with the 40 colour cells, the optional
// automatic box above them and the optional more-colours box below them, which opens the system
// colour dialog. It captures the mouse while it is open: moving highlights (and reports the
// colour to the button), releasing inside the popup chooses, outside cancels; Enter or Space
// choose, Escape cancels, the arrow keys walk the cells and boxes. Deactivation of the
// application cancels, except while the colour dialog runs: then the dialog's answer ends it.
// It ends once: one SELENDOK or SELENDCANCEL goes to the button, then the window is destroyed.
//
// Ownership: made with new by the button; the object deletes itself when its window is gone.
// Thread context: bound to the user-interface thread.
#pragma once

#include "ColorGrid.h"

#include "mfc/CCommonControls.h"
#include "mfc/CGdiObject.h"
#include "mfc/CString.h"
#include "mfc/CWnd.h"

class CColorButton;
class CDC;

class CColorGridPopup : public CWnd {
public:
    // The class of the popup's window, for finding it.
    static constexpr const wchar_t* kClassName = L"LumivueColorGridPopup";

    CColorGridPopup();
    ~CColorGridPopup() override;

    // Creates the visible popup with its top-left corner at point (screen), for a button of
    // buttonHeight; takes the mouse capture.
    BOOL Create(CPoint point, COLORREF initialColor, CColorButton* pOwner, int buttonHeight,
                LPCTSTR lpszDefaultText, LPCTSTR lpszCustomText);

    int GetCurrent() const { return m_nCurrent; }
    int GetChosen() const { return m_nChosen; }
    const appcontrols::ColorGridLayout& GetLayout() const { return m_layout; }
    BOOL IsDialogOpen() const { return m_bDialogOpen; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void PostNcDestroy() override;
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    DECLARE_MESSAGE_MAP()

private:
    enum class End { Choice, Cancel, Deactivated };

    void Layout(int buttonHeight);
    void CreateToolTips();
    void ChangeSelection(int nCell);
    void EndSelection(End end);
    void DrawCell(CDC* pDC, int nCell);
    void DrawTextBox(CDC* pDC, int nBox);
    RECT BoxOrCellRect(int nCell) const;
    COLORREF CellColor(int nCell) const;

    CColorButton* m_pOwner = nullptr; // the button that opened the popup
    appcontrols::ColorGridLayout m_layout;
    CString m_strDefaultText;
    CString m_strCustomText;
    COLORREF m_initialColor = 0;
    COLORREF m_resultColor = 0;
    int m_nCurrent = appcontrols::kNoCell;
    int m_nChosen = appcontrols::kNoCell;
    BOOL m_bDialogOpen = FALSE;
    BOOL m_bEnded = FALSE;
    CFont m_font;
    CToolTipCtrl m_toolTip;
};
