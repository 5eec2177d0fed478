// CToolBar: a bar of command buttons with images, custom-drawn over the window layer.
//
// Buttons come from a tool-bar resource (LoadToolBar: image size, command ids, 0 for a
// separator) and the bitmap of the same id, cut into one image per button; SetButtons and
// SetBitmap do the same from code. The images live in the bar's image list (GetImageList),
// which the caller may replace (SetImageList), with an optional list for disabled buttons;
// without one a disabled button shows its image greyed. RGB(192,192,192) in a bitmap is
// transparent.
//
// Buttons: a click sends WM_COMMAND (the button's id) to the frame; a check box button
// (TBBS_CHECKBOX) toggles first. With TBSTYLE_EX_DRAWDDARROWS a TBBS_DROPDOWN button has an
// arrow part, whose click sends the frame WM_NOTIFY TBN_DROPDOWN (NMTOOLBAR with the button's id
// and rectangle) instead. A separator is 8 pixels wide, or as wide as SetButtonInfo makes it, so
// that a control (a combo box) can sit in its place (GetItemRect). The update handlers of the
// commands enable, disable and check the buttons at idle time. Pressing the bar outside its
// buttons drags it, when it may dock.
//
// Layout: docked at the top or bottom the buttons lie in a row, at the left or right in a
// column, where a separator is 8 pixels high.
//
// Help texts: a button's command string (the string of its id) is "status text\ntip". With
// CBRS_TOOLTIPS the bar shows the tip in a tooltip while the pointer rests on the button; with
// CBRS_FLYBY the frame's message pane shows the status text while the pointer is over the
// button (WM_SETMESSAGESTRING to the owner), and the idle message once it leaves.
//
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CControlBar.h"
#include "mfc/CImageList.h"

#include "win32/commctrl.h"

#include <memory>
#include <vector>

class CToolTipCtrl;

// Button styles (low word) and states (high word) of GetButtonStyle / SetButtonStyle.
#define TBBS_BUTTON 0x0000
#define TBBS_SEPARATOR 0x0001
#define TBBS_CHECKBOX 0x0002
#define TBBS_GROUP 0x0004
#define TBBS_CHECKGROUP (TBBS_GROUP | TBBS_CHECKBOX)
#define TBBS_DROPDOWN 0x0008
#define TBBS_CHECKED 0x00010000L
#define TBBS_PRESSED 0x00020000L
#define TBBS_DISABLED 0x00040000L
#define TBBS_INDETERMINATE 0x00080000L
#define TBBS_HIDDEN 0x00100000L

// Control styles of CreateEx and the extended style.
#ifndef TBSTYLE_FLAT
#define TBSTYLE_BUTTON 0x0000
#define TBSTYLE_SEP 0x0001
#define TBSTYLE_CHECK 0x0002
#define TBSTYLE_GROUP 0x0004
#define TBSTYLE_DROPDOWN 0x0008
#define TBSTYLE_TOOLTIPS 0x0100
#define TBSTYLE_WRAPABLE 0x0200
#define TBSTYLE_FLAT 0x0800
#define TBSTYLE_LIST 0x1000
#define TBSTYLE_TRANSPARENT 0x8000
#define TBSTYLE_EX_DRAWDDARROWS 0x00000001
#endif

#ifndef TBN_DROPDOWN
#define TBN_FIRST (0U - 700U)
#define TBN_DROPDOWN (TBN_FIRST - 10)
#define TBDDRET_DEFAULT 0
#define TBDDRET_NODEFAULT 1
#define TBDDRET_TREATPRESSED 2

typedef struct _TBBUTTON {
    int iBitmap;
    int idCommand;
    BYTE fsState;
    BYTE fsStyle;
    BYTE bReserved[6];
    DWORD_PTR dwData;
    INT_PTR iString;
} TBBUTTON, *LPTBBUTTON;

// TBN_DROPDOWN: iItem is the button's command id, rcButton its rectangle in the tool bar.
typedef struct tagNMTOOLBARW {
    NMHDR hdr;
    int iItem;
    TBBUTTON tbButton;
    int cchText;
    LPWSTR pszText;
    RECT rcButton;
} NMTOOLBARW, *LPNMTOOLBARW;
typedef NMTOOLBARW NMTOOLBAR;
typedef LPNMTOOLBARW LPNMTOOLBAR;
#endif

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT nID = AFX_IDW_TOOLBAR);
    // dwCtrlStyle: TBSTYLE_* (TBSTYLE_FLAT draws buttons flat until the mouse is over them);
    // rcBorders: the bar's borders (left, top, right, bottom).
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  CRect rcBorders = CRect(0, 0, 0, 0), UINT nID = AFX_IDW_TOOLBAR);

    // The buttons and images of tool-bar resource nIDResource (and its bitmap); FALSE when
    // either is missing or does not fit.
    BOOL LoadToolBar(UINT nIDResource);
    BOOL LoadToolBar(LPCTSTR lpszResourceName);
    // The images from bitmap resource nIDResource, one per image width.
    BOOL LoadBitmap(UINT nIDResource);
    BOOL LoadBitmap(LPCTSTR lpszResourceName);
    // The images from a bitmap (not taken over: the bar copies it).
    BOOL SetBitmap(HBITMAP hbmImageWell);
    // lpIDArray NULL makes nIDCount buttons with id 0, to be set with SetButtonInfo.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    // Button size (image plus at least 7 x 6) and image size.
    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    void SetHeight(int cyHeight);

    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    // The button's rectangle in the bar's client coordinates (empty for a hidden button).
    virtual void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    // For a separator iImage is its width.
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);

    DWORD GetExtendedStyle() const { return m_dwExStyle; }
    DWORD SetExtendedStyle(DWORD dwExStyle);
    // The images drawn for the buttons; the bar keeps using pImageList (not owned) until
    // another one is set. NULL goes back to the bar's own list.
    CImageList* GetImageList();
    CImageList* SetImageList(CImageList* pImageList);
    CImageList* GetDisabledImageList() { return m_pDisabledImageList; }
    CImageList* SetDisabledImageList(CImageList* pImageList);
    CSize GetButtonSize() const { return m_sizeButton; }
    CSize GetImageSize() const { return m_sizeImage; }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void DoPaint(CDC* pDC) override;

    // The button under a client point, -1 for none.
    int HitTest(CPoint point) const;
    // The bar's tooltip (CBRS_TOOLTIPS), made when the pointer first comes over a button;
    // NULL before. Its tools are the buttons, with ids index + 1.
    CToolTipCtrl* GetToolTips() const { return m_pToolTip.get(); }

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    struct Button {
        UINT nID = 0;
        UINT nStyle = TBBS_BUTTON;
        int iImage = 0;     // image index, or a separator's width
        mutable CRect rect; // client coordinates, set by the layout
    };

    // Places the buttons for the orientation; returns the extent they need.
    CSize LayoutButtons(BOOL bHorz) const;
    int ButtonWidth(const Button& button) const;
    BOOL HasDropArrow(const Button& button) const;
    BOOL InDropArrow(int nIndex, CPoint point) const;
    void DrawButton(CDC* pDC, int nIndex);
    void DrawImage(CDC* pDC, int iImage, CPoint pt, BOOL bDisabled);
    void DrawDropArrow(CDC* pDC, const CRect& rect, BOOL bDisabled);
    void InvalidateButton(int nIndex);
    // Asks the command's update handler for the button's present state.
    void UpdateButtonState(int nIndex);
    void SendDropDown(int nIndex);
    BOOL ImagesFromBitmap(HBITMAP hbm);
    // The help texts of the button under the pointer (-1: none).
    void ShowFlyBy(int nIndex);
    void SyncToolTips();
    void RelayToToolTip(UINT message, CPoint point);

    std::vector<Button> m_buttons;
    CSize m_sizeButton{23, 22};
    CSize m_sizeImage{16, 15};
    DWORD m_dwCtrlStyle = 0;
    DWORD m_dwExStyle = 0;
    CImageList m_imageList; // the bar's own images
    CImageList* m_pImageList = nullptr;
    CImageList* m_pDisabledImageList = nullptr;
    int m_iPressed = -1; // button held down by the mouse
    int m_iHot = -1;     // button under the mouse
    BOOL m_bTrackingLeave = FALSE;
    std::unique_ptr<CToolTipCtrl> m_pToolTip;
    UINT m_nFlyByID = 0;              // the command whose status text the frame shows, 0 none
    BOOL m_bDisableIfNoHndler = TRUE; // as the last command-UI update was asked
};
