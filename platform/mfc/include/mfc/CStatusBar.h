// CStatusBar: the bar of text panes at the bottom of a frame, custom-drawn over the window
// layer.
//
// Panes: SetIndicators makes one pane per id. A pane of an indicator id shows string id of the
// resource module and is as wide as that text; an ID_SEPARATOR pane starts empty, a quarter of
// the screen wide, and as the first pane it stretches over the room the others leave and has no
// border. SetPaneInfo and SetPaneText change them later. Panes lie from left to right; pane 0
// shows the frame's messages (SetMessageText).
//
// Styles: SBPS_NOBORDERS draws no border, SBPS_POPOUT a raised one instead of the sunken one,
// SBPS_DISABLED hides the pane's text, SBPS_STRETCH takes the room left over. At idle time each
// pane's id runs its update handler: Enable clears or sets SBPS_DISABLED, SetCheck sets
// SBPS_POPOUT, SetText sets the text.
//
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CControlBar.h"
#include "mfc/CString.h"

#include <vector>

#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS 0x0100
#define SBPS_POPOUT 0x0200
#define SBPS_OWNERDRAW 0x1000
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar();
    ~CStatusBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_STATUS_BAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                  UINT nID = AFX_IDW_STATUS_BAR);

    // FALSE when an indicator's string is missing (its pane is then empty); the panes are made
    // all the same.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    int GetCount() const { return static_cast<int>(m_panes.size()); }
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    // The pane's rectangle in the bar's client coordinates.
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    CString GetPaneText(int nIndex) const;
    void GetPaneText(int nIndex, CString& rString) const;
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void DoPaint(CDC* pDC) override;
    void DrawBorders(CDC* pDC, CRect& rect) override;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    struct Pane {
        UINT nID = 0;
        UINT nStyle = SBPS_NORMAL;
        int cxText = 0;
        CString strText;
    };

    // The panes' rectangles for the current width.
    std::vector<CRect> PaneRects() const;
    void InvalidatePane(int nIndex);

    std::vector<Pane> m_panes;
};
