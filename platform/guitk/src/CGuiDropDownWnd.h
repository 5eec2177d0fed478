// CGuiDropDownWnd: the pop-up a tool bar drops down from a button: a title line (an image of
// the bar and a text) over the window attached to the button, which it holds as its child.
//
// It closes when it loses activation (to a press on its own button too, which then does not open
// it again), when the window in it (a list box) reports a choice, or
// when asked. Notifications of the window reach the window's object first (reflection), then
// the frame that owns the pop-up.
//
// Ownership: owned by its tool bar, which destroys it; the attached window object stays its
// creator's, its window goes with the pop-up.
//
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/AfxWin.h"
#include "mfc/CImageList.h"
#include "mfc/CToolBar.h"

class CGuiDropDownWnd : public CWnd {
public:
    CGuiDropDownWnd();
    ~CGuiDropDownWnd() override;

    // Creates the hidden pop-up owned by pOwner and moves pContent into it; the title shows
    // image iImage of pBar's image list as it is when painted.
    BOOL Create(CWnd* pOwner, CWnd* pContent, CToolBar* pBar, int iImage, LPCTSTR lpTitle);
    // Shows the pop-up under the button (screen rectangle), its top-left corner at the button's
    // bottom-left.
    void Drop(const CRect& rectButton);
    void CloseUp();
    // Whether the pop-up closed because its button was pressed (it lost activation to that
    // press); reading clears it, so the press that closed it does not open it again.
    BOOL TakeClosedByButton();
    BOOL IsDropped() const;
    CWnd* GetContent() const { return m_pContent; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);

    DECLARE_MESSAGE_MAP()

private:
    int TitleHeight() const;
    // Whether a command from the content ends the choice (a list box's selection).
    static BOOL IsChoice(WPARAM wParam);

    CWnd* m_pContent = nullptr;
    // The image of the title, when the bar's image list has it.
    CImageList* TitleImages() const;

    CToolBar* m_pBar = nullptr; // the tool bar that owns the pop-up
    int m_iImage = -1;
    CString m_strTitle;
    CRect m_rectButton;
    BOOL m_bClosedByButton = FALSE;
};
