// CGuiTabWnd and CGuiWorkTab: tab windows that host child windows as pages, one tab each with
// a caption and an optional icon of the tab window's image list.
//
// Pages: Addtab takes a window that is already a child of the tab window; the first page added
// is shown, every later one hidden until its tab is chosen (a click on the tab, or SetCurtab).
// The shown page fills the client area except the tab strip: at the bottom for CGuiTabWnd, at
// the top for CGuiWorkTab. A tab is as wide as its icon and caption.
//
// Style: StyleDispl sets the display style and the face colour of the strip.
//
// Ownership: the page windows stay their creators'; the tab window only shows and hides them.
//
// Thread context: bound to the user-interface thread.
#pragma once

#include "guitk/GuiDrawLayer.h"

#include "mfc/AfxWin.h"
#include "mfc/CImageList.h"

#include <vector>

class CGuiTabWnd : public CWnd {
    DECLARE_DYNAMIC(CGuiTabWnd)
public:
    CGuiTabWnd();
    ~CGuiTabWnd() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Adds pWnd as the last page with the caption and image nImage of the image list (none when
    // there is no such image). The first page becomes the current one.
    void Addtab(CWnd* pWnd, LPCTSTR lpszCaption, int nImage);
    // The icons of the tabs: bitmap nBitmapID cut into images cx wide, crMask transparent.
    BOOL SetImageList(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
    CImageList* GetImageList() { return &m_imageList; }

    int GetCount() const { return static_cast<int>(m_tabs.size()); }
    int GetCurtab() const { return m_nCurrent; }
    // Shows page nTab and hides the current one; nothing for a bad index.
    void SetCurtab(int nTab);
    CWnd* GetTabWnd(int nTab) const;
    CString GetTabCaption(int nTab) const;
    // The tab's rectangle in client coordinates (empty for a bad index), the tab under a client
    // point (-1 for none), and the room of the pages.
    CRect GetTabRect(int nTab) const;
    int HitTest(CPoint point) const;
    CRect GetPageRect() const;

    virtual void StyleDispl(DWORD dwDsp = GUISTYLE_FLAT);
    DWORD GetStyleDispl() const { return m_StyleDisplay; }

protected:
    // Whether the strip lies along the top (CGuiWorkTab) or the bottom.
    virtual BOOL TabsOnTop() const { return FALSE; }
    void RecalcLayout();

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);

    DWORD m_StyleDisplay;

    DECLARE_MESSAGE_MAP()

private:
    struct Tab {
        CWnd* pWnd; // borrowed
        CString strCaption;
        int nImage;
    };

    int StripHeight() const;
    int TabWidth(const Tab& tab) const;
    BOOL HasImage(int nImage) const;
    void DrawTab(CDC* pDC, int nTab);

    std::vector<Tab> m_tabs;
    int m_nCurrent = -1;
    CImageList m_imageList;
};

class CGuiWorkTab : public CGuiTabWnd {
    DECLARE_DYNAMIC(CGuiWorkTab)
public:
    CGuiWorkTab();
    ~CGuiWorkTab() override;

protected:
    BOOL TabsOnTop() const override { return TRUE; }
};
