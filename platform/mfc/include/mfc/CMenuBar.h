// CMenuBar: the bar at the top of a frame that shows the frame's menu (the window layer keeps a
// window's menu but leaves drawing it to the frame). Each top-level item is a title; pressing a
// popup's title opens the popup below it (TrackPopupMenu owned by the frame, so the frame's
// WM_INITMENUPOPUP runs the update handlers first); a top-level command item sends its command
// to the frame. The bar reads the frame's menu (GetMenu) whenever it lays out or paints, so a
// new menu shows once the bar is repainted (the frame invalidates it whenever it lays out).
//
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CControlBar.h"
#include "mfc/CString.h"

class CMenuBar : public CControlBar {
    DECLARE_DYNAMIC(CMenuBar)
public:
    CMenuBar();
    ~CMenuBar() override;

    BOOL Create(CFrameWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT nID = AFX_IDW_MENUBAR);

    // The menu shown: the frame's.
    HMENU GetMenu() const;
    int GetItemCount() const;
    // The title rectangle of top-level item nIndex in client coordinates (empty when there is
    // no such item).
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    // The item under a client point, -1 for none.
    int HitTest(CPoint point) const;
    // Opens item nIndex: tracks its popup, or sends its command. Returns when the popup closed.
    void TrackItem(int nIndex);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void DoPaint(CDC* pDC) override;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    // The title of item nIndex without its mnemonic markers.
    CString ItemTitle(int nIndex) const;
    int ItemWidth(CDC* pDC, int nIndex) const;

    int m_iTracking = -1;
};
